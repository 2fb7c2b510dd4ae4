import { MessageCircle, RotateCw } from 'lucide-react';
import type { AcoesClientes } from './acoes';
import type { ClienteRef } from './tipos';

// The WhatsApp and Renovar buttons of a client row (client list, charges, dashboard).
// The actions come from the caller, so a memoised row does not follow the context.

export function BotaoWhatsApp({
  acoes,
  cliente,
  titulo,
  rotulo,
  realce = true,
}: {
  acoes: AcoesClientes;
  cliente: ClienteRef & { pode_avisar: boolean };
  titulo: string;
  rotulo?: string; // the accessible name, where the title alone is not it
  realce?: boolean; // a green background under the pointer
}) {
  return (
    <button
      type="button"
      className={'btn-icone text-emerald-600' + (realce ? ' hover:bg-emerald-50 hover:text-emerald-700' : '')}
      title={titulo}
      aria-label={rotulo}
      disabled={!cliente.pode_avisar}
      onClick={() => acoes.whatsapp(cliente)}
    >
      <MessageCircle size={16} />
    </button>
  );
}

export function BotaoRenovar({ acoes, id, soIcone = false }: { acoes: AcoesClientes; id: number; soIcone?: boolean }) {
  if (soIcone)
    return (
      <button type="button" className="btn-icone" title="Renovar" aria-label="Renovar" onClick={() => acoes.renovar(id)}>
        <RotateCw size={16} />
      </button>
    );
  return (
    <button type="button" className="btn-secundario px-2.5 py-1 text-xs" title="Renovar" onClick={() => acoes.renovar(id)}>
      <RotateCw size={14} />
      {/* In a narrow window only the icon shows; the name stays for the tooltip and readers. */}
      <span className="@max-[56rem]:sr-only">Renovar</span>
    </button>
  );
}
