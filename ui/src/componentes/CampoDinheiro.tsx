import { useState, type InputHTMLAttributes } from 'react';
import { formatar_numero, ler_valor } from '../lib/formatos';

export interface PropsCampoDinheiro
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  valor: number;
  aoMudar: (valor: number) => void;
}

function mostrar(valor: number): string {
  return valor ? formatar_numero(valor) : '';
}

export function CampoDinheiro({ valor, aoMudar, className, onFocus, onBlur, ...resto }: PropsCampoDinheiro) {
  // While focused the box keeps the text as typed and ignores outside changes.
  const [editando, setEditando] = useState<string | null>(null);

  return (
    <div className="relative">
      <span className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-400">R$</span>
      <input
        {...resto}
        type="text"
        inputMode="decimal"
        className={`campo pl-10 text-right tabular-nums ${className ?? ''}`}
        value={editando ?? mostrar(valor)}
        onFocus={(e) => {
          const campo = e.currentTarget;
          setEditando(campo.value);
          campo.select();
          // A click would otherwise put the caret back after the selection is made.
          const manterSelecao = (m: MouseEvent) => m.preventDefault();
          campo.addEventListener('mouseup', manterSelecao, { once: true });
          window.setTimeout(() => campo.removeEventListener('mouseup', manterSelecao), 500);
          onFocus?.(e);
        }}
        onChange={(e) => {
          setEditando(e.target.value);
          aoMudar(ler_valor(e.target.value));
        }}
        onBlur={(e) => {
          setEditando(null);
          onBlur?.(e);
        }}
      />
    </div>
  );
}
