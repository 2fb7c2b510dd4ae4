import { useEffect, useRef, useState } from 'react';
import { CalendarCheck, Copy, Send, SkipForward } from 'lucide-react';
import { FilaConcluida, Modal, SeloSituacao } from '../../componentes';
import { useClientes } from '../../clientes/acoes';
import { BotaoPix } from '../../clientes/Pix';
import { DialogoPromessa } from '../../clientes/DialogoPromessa';
import type { Cliente } from '../../clientes/tipos';
import { formatar_data, formatar_moeda, plural } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useRetorno } from '../../shell/retorno';

// What the core answers when the queue starts: who goes in it and who is left out, and why.
export interface FilaDeAvisos {
  fila: number[];
  fora: { id: number; nome: string; motivo: string }[];
}

export interface PropsFilaAvisos {
  ids: number[]; // fixed when the queue starts
  fora?: FilaDeAvisos['fora'];
  copiar: boolean;
  aoFechar: () => void;
}

// Names of the clients left out that the queue lists; the rest are counted.
const MOSTRAR_FORA = 5;

// The reminder queue: each client's finished message in turn, handed to WhatsApp
// with one click. The ids never change while it runs; each client is read anew when
// its turn comes and whenever the data changes, so a client that was deleted
// meanwhile ends the queue.
export function FilaAvisos({ ids, fora = [], copiar, aoFechar }: PropsFilaAvisos) {
  const acoes = useClientes();
  const { cfg, versao } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  const [posicao, setPosicao] = useState(0);
  const [entregues, setEntregues] = useState(0);
  const [enviando, setEnviando] = useState(false);
  const [mensagem, setMensagem] = useState<{
    id: number;
    texto: string;
    etapa: string | null;
    desconhecidos: string[];
  } | null>(null);
  const [lido, setLido] = useState<{ id: number; cliente: Cliente | null } | null>(null);
  const botao = useRef<HTMLButtonElement>(null);
  const [promessa, setPromessa] = useState(false);

  const total = ids.length;
  const idDaVez = posicao < total ? ids[posicao] : undefined;
  useEffect(() => {
    if (idDaVez == null) return;
    let vale = true;
    invocar('buscar_cliente', { id: idDaVez })
      .then((c) => {
        if (vale) setLido({ id: idDaVez, cliente: c });
      })
      .catch(erro_nao_tratado);
    return () => {
      vale = false;
    };
  }, [idDaVez, versao, erro_nao_tratado]);

  // Until the client of this turn is read, the last one stays in sight with the buttons off.
  const lendo = idDaVez != null && lido?.id !== idDaVez;
  const atual = idDaVez == null ? undefined : (lido?.cliente ?? undefined);
  const idAtual = lendo ? undefined : atual?.id;

  useEffect(() => {
    if (idAtual == null) return;
    let vale = true;
    invocar('mensagem_aviso', { id: idAtual })
      .then((m) => {
        if (vale)
          setMensagem({
            id: idAtual,
            texto: m.texto,
            etapa: m.modelo_etapa ?? null,
            desconhecidos: m.marcadores_desconhecidos ?? [],
          });
      })
      .catch(erro_nao_tratado);
    return () => {
      vale = false;
    };
  }, [idAtual, erro_nao_tratado]);

  // The button that moves on keeps the focus from one client to the next.
  useEffect(() => {
    botao.current?.focus();
  }, [posicao, idAtual]);

  const enviar = async () => {
    if (!atual || lendo || enviando) return;
    setEnviando(true);
    const ok = await acoes.whatsapp(atual);
    setEnviando(false);
    // Not sent by choice (unknown markers): the same client stays in its turn.
    if (ok === null) return;
    if (ok) setEntregues((n) => n + 1);
    setPosicao((p) => p + 1);
  };

  if (lendo && !atual) return null;
  if (!atual) {
    return (
      <FilaConcluida
        entregues={entregues}
        total={total}
        copiar={copiar}
        itens="aviso(s)"
        botao={botao}
        aoFechar={aoFechar}
      />
    );
  }

  const texto = mensagem?.id === atual.id ? mensagem.texto : '';
  return (
    <Modal titulo={'Aviso ' + (posicao + 1) + ' de ' + total} aoFechar={aoFechar} largura="36rem">
      <div className="space-y-4">
        {fora.length > 0 && (
          <p className="rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-xs text-amber-800" data-fora>
            {plural(fora.length, 'cliente ficou fora da fila', 'clientes ficaram fora da fila') + ': '}
            {fora
              .slice(0, MOSTRAR_FORA)
              .map((f) => `${f.nome} (${f.motivo})`)
              .join(', ')}
            {fora.length > MOSTRAR_FORA ? ` e mais ${fora.length - MOSTRAR_FORA}` : ''}.
          </p>
        )}
        <div className="h-1.5 overflow-hidden rounded-full bg-slate-100" data-progresso>
          <div className="h-full rounded-full bg-emerald-500" style={{ width: (posicao / total) * 100 + '%' }} />
        </div>
        <div className="flex items-start justify-between gap-3">
          <div className="min-w-0">
            <div className="truncate font-bold text-slate-900" title={atual.nome} data-cliente>
              {atual.nome}
            </div>
            <div className="text-xs text-slate-500">
              {atual.telefone +
                ' · vence ' +
                formatar_data(atual.vencimento) +
                ' · ' +
                formatar_moeda(atual.valor)}
            </div>
          </div>
          <SeloSituacao cliente={atual} />
        </div>
        <div
          className="selecionavel min-h-24 rounded-md border border-emerald-200 bg-emerald-50 p-3 whitespace-pre-wrap [overflow-wrap:anywhere] text-slate-800"
          data-mensagem
        >
          {texto}
        </div>
        {mensagem?.id === atual.id && mensagem.etapa && (
          <p className="text-xs font-medium text-slate-600" data-modelo-etapa>
            Texto próprio da {mensagem.etapa === 'repetição' ? 'repetição da régua' : 'etapa ' + mensagem.etapa}.
          </p>
        )}
        {mensagem?.id === atual.id && mensagem.desconhecidos.length > 0 && (
          <p className="text-xs font-medium text-amber-700" role="status" data-marcadores-desconhecidos>
            {(mensagem.desconhecidos.length === 1 ? 'Marcador desconhecido no texto: ' : 'Marcadores desconhecidos no texto: ') +
              mensagem.desconhecidos.join(', ') +
              (mensagem.desconhecidos.length === 1 ? '. Ele vai como está escrito.' : '. Eles vão como estão escritos.')}
          </p>
        )}
        <p className="text-xs text-slate-500">Para mudar o texto, edite em Mensagens.</p>
        {/* With the promise and Pix buttons the row may not fit: the send button then goes
            under the others, whole, instead of out of the window. */}
        <div className="flex flex-wrap items-center justify-between gap-2">
          <div className="flex flex-wrap items-center gap-2">
            <button
              type="button"
              className="btn-secundario"
              disabled={enviando || lendo}
              onClick={() => setPosicao((p) => p + 1)}
            >
              <SkipForward size={16} />
              Pular
            </button>
            {cfg.regua_ativa === '1' && (
              <button
                type="button"
                className="btn-secundario"
                disabled={enviando || lendo}
                onClick={() => setPromessa(true)}
              >
                <CalendarCheck size={16} />
                Prometeu pagar em…
              </button>
            )}
            <BotaoPix key={atual.id} cliente={atual} />
          </div>
          <button type="button" ref={botao} className="btn-whats ml-auto" disabled={enviando || lendo} onClick={enviar}>
            {copiar ? <Copy size={16} /> : <Send size={16} />}
            {copiar ? 'Copiar e ir para o próximo' : 'Enviar e ir para o próximo'}
          </button>
        </div>
      </div>
      {promessa && (
        <DialogoPromessa
          cliente={atual}
          aoFechar={() => setPromessa(false)}
          aoGravar={() => setPosicao((p) => p + 1)}
        />
      )}
    </Modal>
  );
}
