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

// Up to two lines, broken between words (or inside a word too long for one), then "…":
// a name keeps its first and last words where one line would cut it.
export function DuasLinhas({ texto, className = '' }: { texto: string; className?: string }) {
  return (
    <div className={`line-clamp-2 break-words ${className}`} title={texto}>
      {texto}
    </div>
  );
}
