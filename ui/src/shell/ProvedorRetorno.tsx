import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { CircleCheck, TriangleAlert } from 'lucide-react';
import { registrar_no_log, texto_do_erro } from '../lib/ponte';
import { Modal } from '../componentes/Modal';
import { ContextoRetorno, type AcaoAviso, type PedidoConfirmacao, type Retorno, type TipoAviso } from './retorno';

interface Aviso {
  id: number;
  texto: string;
  tipo: TipoAviso;
  acao?: AcaoAviso;
}

interface ConfirmacaoAberta extends PedidoConfirmacao {
  responder: (sim: boolean) => void;
}

const DURACAO_OK = 3000;
const DURACAO_ERRO = 7000;
// Long enough to read what was done to how many clients and change one's mind.
const DURACAO_COM_ACAO = 12000;

function editavel(alvo: EventTarget | null): boolean {
  return (
    alvo instanceof HTMLElement &&
    (alvo.isContentEditable || alvo instanceof HTMLInputElement || alvo instanceof HTMLTextAreaElement || alvo instanceof HTMLSelectElement)
  );
}

export function ProvedorRetorno({ children }: { children: ReactNode }) {
  const [avisos, setAvisos] = useState<Aviso[]>([]);
  const [confirmacao, setConfirmacao] = useState<ConfirmacaoAberta | null>(null);
  const proximoId = useRef(1);

  const avisar = useCallback((texto: string, tipo: TipoAviso = 'ok', acao?: AcaoAviso) => {
    const id = proximoId.current++;
    setAvisos((lista) => [...lista, { id, texto, tipo, acao }]);
    window.setTimeout(
      () => setAvisos((lista) => lista.filter((a) => a.id !== id)),
      acao ? DURACAO_COM_ACAO : tipo === 'erro' ? DURACAO_ERRO : DURACAO_OK,
    );
  }, []);

  // A notice's button is pressed once: it goes with the notice.
  const acionar = useCallback((aviso: Aviso) => {
    setAvisos((lista) => lista.filter((a) => a.id !== aviso.id));
    aviso.acao?.fazer();
  }, []);
  const comAcao = avisos.filter((a) => a.acao?.desfaz).at(-1);
  useEffect(() => {
    if (!comAcao) return;
    const aoTeclar = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.shiftKey || e.altKey || e.key.toLowerCase() !== 'z' || editavel(e.target)) return;
      e.preventDefault();
      acionar(comAcao);
    };
    window.addEventListener('keydown', aoTeclar);
    return () => window.removeEventListener('keydown', aoTeclar);
  }, [comAcao, acionar]);

  const aberta = useRef<ConfirmacaoAberta | null>(null);

  const confirmar = useCallback(
    (pedido: PedidoConfirmacao) =>
      new Promise<boolean>((resolver) => {
        // A newer question replaces one still open; the older one is answered no.
        aberta.current?.responder(false);
        aberta.current = { ...pedido, responder: resolver };
        setConfirmacao(aberta.current);
      }),
    [],
  );

  const responder = (sim: boolean) => {
    const atual = aberta.current;
    if (!atual) return;
    aberta.current = null;
    setConfirmacao(null);
    atual.responder(sim);
  };

  const executar_e_avisar = useCallback(
    async (acao: () => Promise<unknown>, textoSucesso?: string) => {
      try {
        await acao();
      } catch (e) {
        const mensagem = texto_do_erro(e);
        registrar_no_log('erro mostrado ao usuário: ' + mensagem);
        avisar(mensagem, 'erro');
        return false;
      }
      if (textoSucesso) avisar(textoSucesso, 'ok');
      return true;
    },
    [avisar],
  );

  const erro_nao_tratado = useCallback(
    (e: unknown) => {
      const mensagem = texto_do_erro(e);
      registrar_no_log('ERRO não tratado: ' + mensagem);
      avisar('Erro: ' + mensagem, 'erro');
    },
    [avisar],
  );

  useEffect(() => {
    const aoRejeitar = (e: PromiseRejectionEvent) => erro_nao_tratado(e.reason);
    const aoFalhar = (e: ErrorEvent) => erro_nao_tratado(e.error ?? e.message);
    window.addEventListener('unhandledrejection', aoRejeitar);
    window.addEventListener('error', aoFalhar);
    return () => {
      window.removeEventListener('unhandledrejection', aoRejeitar);
      window.removeEventListener('error', aoFalhar);
    };
  }, [erro_nao_tratado]);

  const valor = useMemo<Retorno>(
    () => ({ avisar, confirmar, executar_e_avisar, erro_nao_tratado }),
    [avisar, confirmar, executar_e_avisar, erro_nao_tratado],
  );

  return (
    <ContextoRetorno.Provider value={valor}>
      {children}
      {confirmacao && (
        <Modal titulo={confirmacao.titulo} largura="28rem" aoFechar={() => responder(false)}>
          <p className="whitespace-pre-line text-slate-600">{confirmacao.texto}</p>
          <div className="mt-5 flex justify-end gap-2">
            <button type="button" className="btn-secundario" onClick={() => responder(false)}>
              Cancelar
            </button>
            {confirmacao.alternativa && (
              <button
                type="button"
                autoFocus
                className="btn-secundario"
                onClick={() => {
                  const fazer = confirmacao.alternativa?.fazer;
                  responder(false);
                  fazer?.();
                }}
              >
                {confirmacao.alternativa.rotulo}
              </button>
            )}
            <button
              type="button"
              autoFocus={!confirmacao.alternativa}
              className={confirmacao.perigo ? 'btn-perigo-cheio' : 'btn-primario'}
              onClick={() => responder(true)}
            >
              {confirmacao.acao}
            </button>
          </div>
        </Modal>
      )}
      {createPortal(
        // Notices stay live while a window makes the page behind it inert.
        <div
          aria-live="polite"
          data-sempre-ativo
          // In the empty lower part of the sidebar, above "Configurações": over no row's
          // buttons and no header action, whatever the page.
          className="pointer-events-none fixed bottom-16 left-2 z-[60] flex w-48 flex-col-reverse gap-2 xl:w-56"
        >
          {/* The newest three: more would climb over the sidebar's items. */}
          {avisos.slice(-3).map((a) => (
            <div
              key={a.id}
              role={a.tipo === 'erro' ? 'alert' : 'status'}
              data-tipo={a.tipo}
              className={`flex items-start gap-2 rounded-lg border px-3 py-2.5 text-sm shadow-lg ${
                a.tipo === 'erro'
                  ? 'border-red-200 bg-red-50 text-red-700'
                  : 'border-emerald-200 bg-white text-slate-700'
              }`}
            >
              {a.tipo === 'erro' ? (
                <TriangleAlert size={18} className="mt-px shrink-0 text-red-600" />
              ) : (
                <CircleCheck size={18} className="mt-px shrink-0 text-emerald-600" />
              )}
              {/* The button under the text: beside it, a long text in this narrow box
                  would go one syllable a line. */}
              <div className="min-w-0 flex-1">
                <span className="break-words">{a.texto}</span>
                {a.acao && (
                  <button
                    type="button"
                    className="pointer-events-auto -mx-1.5 mt-1 block rounded px-1.5 py-0.5 font-semibold text-marca-600 underline hover:bg-slate-100"
                    title={a.acao.desfaz ? a.acao.rotulo + ' (Ctrl+Z)' : undefined}
                    onClick={() => acionar(a)}
                  >
                    {a.acao.rotulo}
                  </button>
                )}
              </div>
            </div>
          ))}
        </div>,
        document.body,
      )}
    </ContextoRetorno.Provider>
  );
}
