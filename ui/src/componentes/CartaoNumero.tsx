import type { ComponentType, ReactNode } from 'react';

export interface PropsCartaoNumero {
  rotulo: ReactNode;
  valor: ReactNode;
  detalhe?: ReactNode;
  // A text colour class for the value, e.g. "text-red-600".
  cor?: string;
  icone?: ComponentType<{ size?: number; className?: string }>;
}

// A label that doesn't fit goes on to a second line (then "…", whole in its tooltip).
const dica = (n: ReactNode) => (typeof n === 'string' || typeof n === 'number' ? String(n) : undefined);

export function CartaoNumero({ rotulo, valor, detalhe, cor = 'text-slate-900', icone: Icone }: PropsCartaoNumero) {
  return (
    <div className="cartao @container min-w-0 p-4">
      <div className="flex items-start justify-between gap-2">
        <span className="line-clamp-2 min-w-0 text-xs font-medium break-words text-slate-500" title={dica(rotulo)} data-rotulo-cartao>
          {rotulo}
        </span>
        {Icone && <Icone size={16} className="shrink-0 text-slate-400" />}
      </div>
      {/* The figure shrinks with a narrow card instead of being cut: R$ 999.999.999,99 fits whole. */}
      <div
        className={`mt-1 font-semibold whitespace-nowrap tabular-nums ${cor}`}
        style={{ fontSize: 'min(1.25rem, 9cqi)', lineHeight: 1.75 }}
      >
        {valor}
      </div>
      {/* Wraps rather than cutting the amount it may hold. */}
      {detalhe != null && detalhe !== '' && (
        <div className="mt-0.5 text-xs break-words text-slate-500">
          {detalhe}
        </div>
      )}
    </div>
  );
}
