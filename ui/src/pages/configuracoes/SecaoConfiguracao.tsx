import type { ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';

interface PropsSecaoConfiguracao {
  icone: LucideIcon;
  titulo: string;
  descricao: ReactNode;
  children: ReactNode;
}

// One settings card: title and description on the left third, controls on the rest.
export function SecaoConfiguracao({ icone: Icone, titulo, descricao, children }: PropsSecaoConfiguracao) {
  return (
    <section className="cartao p-6" aria-label={titulo}>
      <div className="grid grid-cols-3 gap-8">
        <div>
          <h2 className="flex items-center gap-2 font-semibold text-slate-900">
            <Icone size={16} className="shrink-0 text-marca-600" />
            {titulo}
          </h2>
          <p className="mt-1 text-slate-500">{descricao}</p>
        </div>
        <div className="col-span-2 min-w-0">{children}</div>
      </div>
    </section>
  );
}
