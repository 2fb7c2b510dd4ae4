import { formatar_moeda } from '../lib/formatos';

// An amount is never cut: its column takes the width it needs and names take the rest.
export function Quantia({ valor, className = '' }: { valor: number; className?: string }) {
  return <span className={`whitespace-nowrap tabular-nums ${className}`}>{formatar_moeda(valor)}</span>;
}

// One line of text that ends in "…" when its box is too narrow, whole in its tooltip.
// In a table cell, give the cell `max-w-0` (and a width) so the column can narrow.
export function Cortado({ texto, className = '' }: { texto: string; className?: string }) {
  return (
    <div className={`truncate ${className}`} title={texto}>
      {texto}
    </div>
  );
}
