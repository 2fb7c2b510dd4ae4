import { useEffect, useRef, useState } from 'react';
import { Copy, Paperclip, Send, SkipForward } from 'lucide-react';
import { FilaConcluida, Modal } from '../../componentes';
import { formatar_data, formatar_moeda } from '../../lib/formatos';
import { enviar_agradecimento } from '../../lib/whatsapp';
import { useRetorno } from '../../shell/retorno';
import { useAplicacao } from '../../shell/contexto';
import { useEnviarRecibo } from '../../clientes/recibo';
import type { PagamentoConciliado } from './tipos';
import { usePerguntaMarcadores } from '../../clientes/marcadores';

// The thank-you of each renewal, one after the other, handed to WhatsApp only when the
// user clicks; nothing is sent by itself.
export function FilaAgradecimentos({
  pagamentos,
  copiar,
  aoFechar,
}: {
  pagamentos: PagamentoConciliado[];
  copiar: boolean;
  aoFechar: () => void;
}) {
  const { executar_e_avisar, avisar } = useRetorno();
  const perguntarMarcadores = usePerguntaMarcadores();
  const { cfg } = useAplicacao();
  // Off only when stored as "0", as the core reads it.
  const comRecibo = cfg.usar_recibo !== '0';
  const recibo = useEnviarRecibo();
  const [posicao, setPosicao] = useState(0);
  const [entregues, setEntregues] = useState(0);
  const [enviando, setEnviando] = useState(false);
  const botao = useRef<HTMLButtonElement>(null);
  const total = pagamentos.length;
  const atual = posicao < total ? pagamentos[posicao] : undefined;

  useEffect(() => {
    botao.current?.focus();
  }, [posicao]);

  const enviar = async () => {
    if (!atual || enviando) return;
    setEnviando(true);
    let aviso: string | null = null;
    let enviado = true;
    const ok = await executar_e_avisar(async () => {
      const r = await enviar_agradecimento(atual.id, perguntarMarcadores);
      enviado = r.enviado;
      if (r.copiado) aviso = r.aviso;
    });
    // Not sent by choice: the same payment stays in its turn.
    if (ok && !enviado) {
      setEnviando(false);
      return;
    }
    if (ok) {
      setEntregues((n) => n + 1);
      if (aviso) avisar(aviso, 'ok', comRecibo ? recibo.acao(atual.id) : undefined);
    }
    setPosicao((p) => p + 1);
    setEnviando(false);
  };

  if (!atual)
    return (
      <FilaConcluida
        entregues={entregues}
        total={total}
        copiar={copiar}
        itens="agradecimento(s)"
        botao={botao}
        aoFechar={aoFechar}
      />
    );

  return (
    <Modal titulo={'Agradecimento ' + (posicao + 1) + ' de ' + total} aoFechar={aoFechar} largura="36rem">
      <div className="space-y-4">
        <div className="h-1.5 overflow-hidden rounded-full bg-slate-100">
          <div className="h-full rounded-full bg-emerald-500" style={{ width: (posicao / total) * 100 + '%' }} />
        </div>
        <div>
          <div className="truncate font-bold text-slate-900" title={atual.nome} data-cliente>
            {atual.nome}
          </div>
          <div className="text-xs text-slate-500">
            {formatar_moeda(atual.valor) + ' recebido · próximo vencimento ' + formatar_data(atual.vencimento_novo)}
          </div>
        </div>
        <p className="text-xs text-slate-500">
          A mensagem de agradecimento é a de Mensagens, com o valor e o novo vencimento deste cliente.
        </p>
        <div className="flex justify-between gap-2">
          <div className="flex gap-2">
            <button type="button" className="btn-secundario" onClick={() => setPosicao((p) => p + 1)}>
              <SkipForward size={16} />
              Pular
            </button>
            {comRecibo && (
              <button type="button" className="btn-secundario" onClick={() => recibo.enviar(atual.id)}>
                <Paperclip size={16} />
                Enviar recibo
              </button>
            )}
          </div>
          <button type="button" ref={botao} className="btn-whats" disabled={enviando} onClick={enviar}>
            {copiar ? <Copy size={16} /> : <Send size={16} />}
            {copiar ? 'Copiar e ir para o próximo' : 'Enviar e ir para o próximo'}
          </button>
        </div>
      </div>
    </Modal>
  );
}
