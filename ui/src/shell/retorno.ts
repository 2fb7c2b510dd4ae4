import { createContext, useContext } from 'react';

export type TipoAviso = 'ok' | 'erro';

export interface PedidoConfirmacao {
  titulo: string;
  texto: string;
  acao: string;
  perigo?: boolean;
  // A second way out beside Cancelar (answers no, then runs `fazer`); it takes the focus.
  alternativa?: { rotulo: string; fazer: () => void };
}

// A button in a notice; Ctrl+Z outside a text box presses the newest one that undoes.
export interface AcaoAviso {
  rotulo: string;
  fazer: () => void;
  desfaz?: boolean;
}

export interface Retorno {
  avisar: (texto: string, tipo?: TipoAviso, acao?: AcaoAviso) => void;
  confirmar: (pedido: PedidoConfirmacao) => Promise<boolean>;
  executar_e_avisar: (acao: () => Promise<unknown>, textoSucesso?: string) => Promise<boolean>;
  // Reports an error that no one else shows, like the catcher of unhandled errors.
  erro_nao_tratado: (e: unknown) => void;
}

// Outside the provider nothing can be shown: confirmations answer no.
const semProvedor: Retorno = {
  avisar: () => {},
  confirmar: async () => false,
  executar_e_avisar: async (acao, _texto) => {
    try {
      await acao();
      return true;
    } catch {
      return false;
    }
  },
  erro_nao_tratado: () => {},
};

export const ContextoRetorno = createContext<Retorno>(semProvedor);

export function useRetorno(): Retorno {
  return useContext(ContextoRetorno);
}
