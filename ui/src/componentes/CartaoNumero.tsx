import type { ComponentType, ReactNode } from 'react';

export interface PropsCartaoNumero {
  rotulo: ReactNode;
  valor: ReactNode;
  detalhe?: ReactNode;
  // A text colour class for the value, e.g. "text-red-600".
  cor?: string;
  icone?: ComponentType<{ size?: number; className?: string }>;
}

// A text that doesn't fit ends in "…" and shows whole in its tooltip.
const dica = (n: ReactNode) => (typeof n === 'string' || typeof n === 'number' ? String(n) : undefined);

export function CartaoNumero({ rotulo, valor, detalhe, cor = 'text-slate-900', icone: Icone }: PropsCartaoNumero) {
  return (
    <div className="cartao min-w-0 p-4">
      <div className="flex items-center justify-between gap-2">
        <span className="min-w-0 truncate text-xs font-medium text-slate-500" title={dica(rotulo)}>
          {rotulo}
        </span>
        {Icone && <Icone size={16} className="shrink-0 text-slate-400" />}
      </div>
      <div className={`mt-1 truncate text-xl font-semibold tabular-nums ${cor}`} title={dica(valor)}>
        {valor}
      </div>
      {detalhe != null && detalhe !== '' && (
        <div className="mt-0.5 truncate text-xs text-slate-500" title={dica(detalhe)}>
          {detalhe}
        </div>
      )}
    </div>
  );
}
