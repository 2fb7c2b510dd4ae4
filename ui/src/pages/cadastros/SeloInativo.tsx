// The small grey mark after the name of a switched-off plan or supplier.
export function SeloInativo() {
  return (
    <span className="ml-2 inline-block shrink-0 rounded bg-slate-100 px-1.5 py-0.5 align-middle text-[11px] font-medium text-slate-500">
      inativo
    </span>
  );
}
