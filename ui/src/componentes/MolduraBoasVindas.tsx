import type { ReactNode } from 'react';
import { Logo } from './Logo';

export interface PropsMolduraBoasVindas {
  largura?: string;
  children: ReactNode;
}

export function MolduraBoasVindas({ largura = '42rem', children }: PropsMolduraBoasVindas) {
  return (
    <main className="flex min-h-full items-center justify-center overflow-y-auto bg-linear-to-br from-slate-50 to-destaque-50 px-4 py-10">
      <div className="w-full" style={{ maxWidth: largura }}>
        <div className="mb-6 flex items-center gap-3">
          <Logo tamanho={40} />
          <div>
            <div className="text-lg font-semibold text-slate-900">
              Vencora <span className="text-destaque-700">Pro</span>
            </div>
            <div className="text-xs text-slate-500">Gerencie suas mensalidades com facilidade</div>
          </div>
        </div>
        <div className="cartao p-7 shadow-sm">{children}</div>
      </div>
    </main>
  );
}
