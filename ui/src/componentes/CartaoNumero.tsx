import type { ComponentType, ReactNode } from 'react';

export interface PropsCartaoNumero {
  rotulo: ReactNode;
  valor: ReactNode;
  detalhe?: ReactNode;
  // A text colour class for the value, e.g. "text-red-600".
  cor?: string;
  icone?: ComponentType<{ size?: number; className?: string }>;
}

export function CartaoNumero({ rotulo, valor, detalhe, cor = 'text-slate-900', icone: Icone }: PropsCartaoNumero) {
  return (
    <div className="cartao p-4">
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs font-medium text-slate-500">{rotulo}</span>
        {Icone && <Icone size={16} className="shrink-0 text-slate-400" />}
      </div>
      <div className={`mt-1 text-xl font-semibold tabular-nums ${cor}`}>{valor}</div>
      {detalhe != null && detalhe !== '' && <div className="mt-0.5 text-xs text-slate-500">{detalhe}</div>}
    </div>
  );
}
