import { useEffect, useRef, useState, type InputHTMLAttributes } from 'react';
import { formatar_moeda, formatar_numero, ler_valor_estrito, valor_aceito, valor_maximo } from '../lib/formatos';

export interface PropsCampoDinheiro
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  valor: number;
  aoMudar: (valor: number) => void;
}

function mostrar(valor: number): string {
  return valor ? formatar_numero(valor) : '';
}

// What is wrong with a typed amount, or '' when it is one the core keeps.
export function erro_do_valor(texto: string): string {
  const v = ler_valor_estrito(texto);
  if (v === null) return 'Valor inválido. Digite só o número, como 1.234,56.';
  if (valor_aceito(v)) return '';
  if (v < 0) return 'O valor não pode ser negativo.';
  return `O valor pode ser de no máximo ${formatar_moeda(valor_maximo)}.`;
}

export function CampoDinheiro({ valor, aoMudar, className, onFocus, onBlur, ...resto }: PropsCampoDinheiro) {
  // While focused the box keeps the text as typed and ignores outside changes.
  const [editando, setEditando] = useState<string | null>(null);
  const erro = editando === null ? '' : erro_do_valor(editando);
  const caixa = useRef<HTMLInputElement>(null);

  // A wrong amount keeps the form from being sent; the box says why.
  useEffect(() => {
    caixa.current?.setCustomValidity(erro);
  }, [erro]);

  return (
    <div>
      <div className="relative">
        <span className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-slate-500">R$</span>
        <input
          {...resto}
          ref={caixa}
          type="text"
          inputMode="decimal"
          aria-invalid={erro ? true : undefined}
          className={`campo pl-10 text-right tabular-nums ${erro ? 'border-red-500' : ''} ${className ?? ''}`}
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
            const texto = e.target.value;
            setEditando(texto);
            // An unreadable or out-of-range text is not an amount: the last good one stays.
            if (!erro_do_valor(texto)) aoMudar(ler_valor_estrito(texto) ?? 0);
          }}
          onBlur={(e) => {
            // A wrong text stays on show with its error until the user mends it.
            if (!erro_do_valor(e.currentTarget.value)) setEditando(null);
            onBlur?.(e);
          }}
        />
      </div>
      {erro && (
        <span role="alert" className="mt-1 block text-xs text-red-600">
          {erro}
        </span>
      )}
    </div>
  );
}
