import { invocar } from '../lib/ponte';
import { useRetorno, type AcaoAviso } from '../shell/retorno';

// What `enviar_recibo` answers: the receipt on the clipboard as a file (or its folder
// opened with it selected), the chat opened or not, and the notice that says what to do.
export interface EnvioRecibo {
  acao: 'copiado' | 'pasta';
  caminho: string;
  conversa: boolean;
  no_whatsapp_web: boolean;
  aviso: string;
}

// "Enviar recibo" of a payment: the action, and the same as a notice's button.
export function useEnviarRecibo() {
  const { avisar, executar_e_avisar } = useRetorno();
  const enviar = async (idPagamento: number) => {
    let aviso = '';
    const ok = await executar_e_avisar(async () => {
      aviso = (await invocar('enviar_recibo', { id: idPagamento })).aviso;
    });
    if (ok) avisar(aviso);
  };
  const acao = (idPagamento: number): AcaoAviso => ({ rotulo: 'Enviar recibo', fazer: () => void enviar(idPagamento) });
  return { enviar, acao };
}
