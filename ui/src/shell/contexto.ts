import { createContext, useContext } from 'react';

export type Pagina =
  | 'painel'
  | 'clientes'
  | 'cobrancas'
  | 'planos'
  | 'fornecedores'
  | 'faturamento'
  | 'indicadores'
  | 'mensagens'
  | 'configuracoes'
  | 'painel_fornecedor';

export interface GrupoDeClientes {
  tipo: 'criados' | 'ativos' | 'perdidos' | 'recuperados' | 'novos';
  mes: string;
  rotulo: string;
}

export interface Rota {
  pagina: Pagina;
  // A status filter id of the client list.
  filtro?: string;
  planoId?: number;
  // The client list's origin ("" = none) and referrer choices.
  origem?: string;
  indicadoPor?: { id: number; nome: string };
  // The clients behind a bar of the indicators page (lista_clientes' grupo and mes), and
  // the chip's text naming them.
  grupo?: GrupoDeClientes;
  // A month (AAAA-MM) the revenue page opens on.
  mes?: string;
  // The template the message editor opens on: a kind, a step's key or "boas_vindas".
  mensagem?: string;
}

// The single business row, as the core returns it.
export interface Empresa {
  id?: number;
  nome: string;
  cpf_cnpj: string;
  telefone: string;
  email: string;
  cidade: string;
  estado: string;
  pix: string;
  logo: string;
  rodape: string;
}

export type Configuracoes = Record<string, string>;

export interface ContextoAplicacao {
  cfg: Configuracoes;
  empresa: Empresa | null;
  versao: number;
  recarregar: () => void;
  rota: Rota;
  navegar: (rota: Rota) => void;
}

export const ContextoAplicacaoReact = createContext<ContextoAplicacao | null>(null);

export function useAplicacao(): ContextoAplicacao {
  const contexto = useContext(ContextoAplicacaoReact);
  if (!contexto) throw new Error('useAplicacao fora do shell principal.');
  return contexto;
}
