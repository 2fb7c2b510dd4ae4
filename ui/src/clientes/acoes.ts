import { createContext, useContext } from 'react';
import type { ClienteRef } from './tipos';

// The client operations every page of the main shell uses. Those that open a
// dialog replace whichever client dialog is open; the others ask first and write.
export interface AcoesClientes {
  novoCliente: () => void;
  editarCliente: (id: number) => void;
  historico: (id: number) => void;
  renovar: (id: number) => void;
  reativar: (id: number) => void;
  // A trial that became a client: the form as for a new one, with its first payment.
  virouCliente: (id: number) => void;
  // Hands the "Fim do teste" message to WhatsApp; true when handed over.
  fimDoTeste: (cliente: ClienteRef) => Promise<boolean>;
  // Each gives true when the client was changed.
  pausar: (cliente: ClienteRef) => Promise<boolean>;
  cancelar: (cliente: ClienteRef) => Promise<boolean>;
  excluir: (cliente: ClienteRef) => Promise<boolean>;
  // Hands the client's reminder to WhatsApp and records the day; true when handed over,
  // null when the user chose not to send it (its template has unknown markers).
  whatsapp: (cliente: ClienteRef) => Promise<boolean | null>;
}

export type TipoDialogoCliente = 'form' | 'renovar' | 'historico' | 'reativar' | 'converter';

export interface DialogoCliente {
  tipo: TipoDialogoCliente;
  id?: number; // none for a new client
}

export const ContextoClientes = createContext<AcoesClientes | null>(null);

export function useClientes(): AcoesClientes {
  const acoes = useContext(ContextoClientes);
  if (!acoes) throw new Error('useClientes fora do shell principal.');
  return acoes;
}
