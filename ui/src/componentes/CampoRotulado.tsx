import type { ReactNode } from 'react';

export interface PropsCampoRotulado {
  rotulo: ReactNode;
  dica?: ReactNode;
  className?: string;
  children: ReactNode;
}

// One <label> around caption and control, so clicking the caption focuses the control.
export function CampoRotulado({ rotulo, dica, className, children }: PropsCampoRotulado) {
  return (
    <label className={`block ${className ?? ''}`}>
      <span className="rotulo">{rotulo}</span>
      {children}
      {dica != null && dica !== '' && <span className="mt-1 block text-xs text-slate-500">{dica}</span>}
    </label>
  );
}

// A box's warning under it: what was typed is kept, but cannot be what it should.
export function AvisoDoCampo({ texto, teste }: { texto: string; teste: string }) {
  return (
    <span className="text-amber-700" data-testid={teste} role="status">
      {texto}
    </span>
  );
}
