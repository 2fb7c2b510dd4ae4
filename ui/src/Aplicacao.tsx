// Holding screen until the application shell is built.
export function Aplicacao() {
  return (
    <div className="flex h-full items-center justify-center text-slate-500">Vencora Pro</div>
  );
}
