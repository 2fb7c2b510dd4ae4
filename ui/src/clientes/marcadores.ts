import { useCallback } from 'react';
import type { PerguntaMarcadores } from '../lib/whatsapp';
import { useAplicacao } from '../shell/contexto';
import { useRetorno } from '../shell/retorno';

// "{a}", "{a} e {b}", "{a}, {b} e {c}".
const em_lista = (itens: string[]) =>
  itens.length < 2 ? (itens[0] ?? '') : itens.slice(0, -1).join(', ') + ' e ' + itens[itens.length - 1];

// The question asked before a text with markers nothing fills goes to WhatsApp: send it as
// it is, or go and edit that template (`antesDeEditar` closes what is open first).
export function usePerguntaMarcadores(antesDeEditar?: () => void): PerguntaMarcadores {
  const { confirmar } = useRetorno();
  const { navegar } = useAplicacao();
  return useCallback(
    (marcadores: string[], modelo: string) => {
      const um = marcadores.length === 1;
      return confirmar({
        titulo: um ? 'Marcador desconhecido no texto' : 'Marcadores desconhecidos no texto',
        texto:
          'Esta mensagem tem ' +
          em_lista(marcadores) +
          (um
            ? ', que não é um marcador conhecido: vai para o cliente como está escrito.'
            : ', que não são marcadores conhecidos: vão para o cliente como estão escritos.') +
          '\n\nCorrija o texto em Mensagens ou envie assim mesmo.',
        acao: 'Enviar assim',
        alternativa: {
          rotulo: 'Editar o texto',
          fazer: () => {
            antesDeEditar?.();
            navegar({ pagina: 'mensagens', mensagem: modelo });
          },
        },
      });
    },
    [confirmar, navegar, antesDeEditar],
  );
}
