import { CabecalhoPagina } from './CabecalhoPagina';

// Stands in for a page that a later version brings.
export function PaginaIndisponivel({ titulo }: { titulo: string }) {
  return (
    <>
      <CabecalhoPagina titulo={titulo} />
      <div className="px-8 py-6">
        <p className="text-slate-500">Esta página ainda não está disponível nesta versão.</p>
      </div>
    </>
  );
}
