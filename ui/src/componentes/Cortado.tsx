// For amounts in a table: room for R$ 1.000.000,00, less in a narrow card (the
// card needs the `@container` class); bigger sums end in "…".
export const QUANTIA = 'ml-auto max-w-28 @max-[52rem]:max-w-20';

// One line of text that ends in "…" when its box is too narrow, whole in its tooltip.
// In a table cell, give the cell `max-w-0` (and a width) so the column can narrow.
export function Cortado({ texto, className = '' }: { texto: string; className?: string }) {
  return (
    <div className={`truncate ${className}`} title={texto}>
      {texto}
    </div>
  );
}
