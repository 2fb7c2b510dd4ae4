import type { ReactNode } from 'react';

export interface PropsCabecalhoPagina {
  titulo: ReactNode;
  subtitulo?: ReactNode;
  acoes?: ReactNode;
}

export function CabecalhoPagina({ titulo, subtitulo, acoes }: PropsCabecalhoPagina) {
  return (
    <header className="flex flex-wrap items-center justify-between gap-x-6 gap-y-3 border-b border-slate-200 bg-white px-8 py-4">
      <div className="min-w-0">
        <h1 className="text-xl font-semibold text-slate-900">{titulo}</h1>
        {subtitulo != null && subtitulo !== '' && <p className="mt-0.5 text-slate-500">{subtitulo}</p>}
      </div>
      {acoes != null && <div className="flex flex-wrap items-center gap-2">{acoes}</div>}
    </header>
  );
}
