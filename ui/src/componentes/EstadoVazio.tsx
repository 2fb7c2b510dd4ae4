import type { ComponentType, ReactNode } from 'react';

export interface PropsEstadoVazio {
  icone: ComponentType<{ size?: number; className?: string }>;
  texto: ReactNode;
  acao?: ReactNode;
}

export function EstadoVazio({ icone: Icone, texto, acao }: PropsEstadoVazio) {
  return (
    <div className="flex flex-col items-center py-16 text-center">
      <div className="flex h-11 w-11 items-center justify-center rounded-full bg-slate-100 text-slate-400">
        <Icone size={20} />
      </div>
      <p className="mt-3 text-slate-500">{texto}</p>
      {acao != null && <div className="mt-4">{acao}</div>}
    </div>
  );
}
