import { useState } from 'react';
import { ArrowRightLeft, CircleDollarSign, Download, Pause, Play, RefreshCw, Send, X } from 'lucide-react';
import { invocar } from '../../../lib/ponte';
import { useAplicacao } from '../../../shell/contexto';
import { useRetorno } from '../../../shell/retorno';
import { FilaAvisos, type FilaDeAvisos } from '../../cobrancas/FilaAvisos';
import { desfazer_lote } from './desfazerLote';
import { DialogoMensalidadeLote } from './DialogoMensalidadeLote';
import { DialogoMoverLote } from './DialogoMoverLote';
import { DialogoRenovacaoLote } from './DialogoRenovacaoLote';

export interface PropsBarraSelecao {
  selecionados: ReadonlySet<number>;
  // How many rows the list's choices show, and a way to select them all.
  quantidade: number;
  selecionarTodos: () => void;
  // Exports the selected clients (the list's sheet).
  exportar: (ids: number[]) => void;
  limpar: () => void;
  // Turns the selection off.
  sair: () => void;
}

// What can be done to the selected clients at once; each says first what it will do to
// how many, and ends with one notice that undoes it.
export function BarraSelecao({ selecionados, quantidade, selecionarTodos, exportar, limpar, sair }: PropsBarraSelecao) {
  const { cfg, recarregar } = useAplicacao();
  const { avisar, confirmar, executar_e_avisar } = useRetorno();
  // The dialog works on the clients selected when it opened.
  const [dialogo, setDialogo] = useState<{ tipo: 'renovar' | 'mensalidade' | 'mover'; ids: number[] } | null>(null);
  const [fila, setFila] = useState<FilaDeAvisos | null>(null);
  const ids = [...selecionados];

  // The reminder queue of the moment, limited to the selection, in its own order.
  const iniciarFila = () =>
    executar_e_avisar(async () => {
      const r = await invocar('fila_cobrancas');
      const fila = r.fila.filter((id) => selecionados.has(id));
      const fora = r.fora.filter((f) => selecionados.has(f.id));
      const semAviso = n - fila.length - fora.length;
      if (semAviso > 0) avisar(`${semAviso} dos selecionados ${semAviso === 1 ? 'não precisa' : 'não precisam'} de aviso agora.`);
      if (fila.length === 0) {
        avisar('Nenhum dos selecionados pode ser avisado agora.', 'erro');
        return;
      }
      setFila({ fila, fora });
    });
  const n = ids.length;

  const avisarComDesfazer = (texto: string, lote: number | null) =>
    avisar(
      texto,
      'ok',
      lote == null
        ? undefined
        : {
            rotulo: 'Desfazer',
            desfaz: true,
            fazer: () =>
              void executar_e_avisar(() => desfazer_lote(lote, avisar)).then((feito) => feito && recarregar()),
          },
    );

  const mudarSituacao = async (op: 'pausar_lote' | 'reativar_lote') => {
    const pausar = op === 'pausar_lote';
    let quantos = 0;
    if (!(await executar_e_avisar(async () => void (quantos = (await invocar(op, { ids, simular: true })).alterados))))
      return;
    if (quantos === 0) {
      avisar(pausar ? 'Nenhum dos selecionados está ativo.' : 'Nenhum dos selecionados está pausado ou cancelado.', 'erro');
      return;
    }
    const outros = n - quantos;
    const sim = await confirmar({
      titulo: pausar ? `Pausar ${quantos} cliente(s)?` : `Reativar ${quantos} cliente(s)?`,
      texto:
        (pausar
          ? `${quantos} cliente(s) saem das cobranças até serem reativados.`
          : `${quantos} cliente(s) voltam a ser cobrados, cada um com o vencimento que a reativação propõe para ele.`) +
        (outros > 0 ? `\n${outros} dos selecionados não mudam.` : ''),
      acao: pausar ? 'Pausar' : 'Reativar',
    });
    if (!sim) return;
    let r = { alterados: 0, lote: null as number | null };
    if (!(await executar_e_avisar(async () => void (r = await invocar(op, { ids }))))) return;
    recarregar();
    limpar();
    avisarComDesfazer(`${r.alterados} cliente(s) ${pausar ? 'pausado(s)' : 'reativado(s)'}.`, r.lote);
  };

  return (
    <div
      role="toolbar"
      aria-label="Ações dos selecionados"
      className="flex flex-wrap items-center gap-2 rounded-lg border border-slate-200 bg-white px-3 py-2 text-sm"
    >
      <span className="font-medium text-slate-800 tabular-nums" aria-live="polite">
        {n} selecionado(s)
      </span>
      {/* Turning the selection on brings the focus here, from its button that is gone. */}
      {n < quantidade && (
        <button type="button" className="link text-sm underline" autoFocus onClick={selecionarTodos}>
          Selecionar todos os {quantidade} do filtro
        </button>
      )}
      {n > 0 && (
        <button type="button" className="btn-secundario px-2 py-1 text-xs" onClick={limpar}>
          <X size={14} />
          Limpar seleção
        </button>
      )}
      <div className="ml-auto flex flex-wrap gap-1.5">
        <button type="button" className="btn-primario px-2.5 py-1 text-xs" disabled={n === 0} onClick={() => setDialogo({ tipo: 'renovar', ids })}>
          <RefreshCw size={14} />
          Renovar
        </button>
        <button type="button" className="btn-whats px-2.5 py-1 text-xs" disabled={n === 0} onClick={() => void iniciarFila()}>
          <Send size={14} />
          Fila de avisos
        </button>
        <button type="button" className="btn-secundario px-2.5 py-1 text-xs" disabled={n === 0} onClick={() => setDialogo({ tipo: 'mensalidade', ids })}>
          <CircleDollarSign size={14} />
          Mudar mensalidade
        </button>
        <button type="button" className="btn-secundario px-2.5 py-1 text-xs" disabled={n === 0} onClick={() => setDialogo({ tipo: 'mover', ids })}>
          <ArrowRightLeft size={14} />
          Plano ou fornecedor
        </button>
        <button type="button" className="btn-secundario px-2.5 py-1 text-xs" disabled={n === 0} onClick={() => void mudarSituacao('pausar_lote')}>
          <Pause size={14} />
          Pausar
        </button>
        <button type="button" className="btn-secundario px-2.5 py-1 text-xs" disabled={n === 0} onClick={() => void mudarSituacao('reativar_lote')}>
          <Play size={14} />
          Reativar
        </button>
        <button type="button" className="btn-secundario px-2.5 py-1 text-xs" disabled={n === 0} onClick={() => exportar(ids)}>
          <Download size={14} />
          Exportar
        </button>
        <button type="button" className="btn-secundario px-1.5 py-1" title="Fechar a seleção" aria-label="Fechar a seleção" onClick={sair}>
          <X size={14} />
        </button>
      </div>
      {fila && (
        <FilaAvisos
          ids={fila.fila}
          fora={fila.fora}
          copiar={cfg.whatsapp_modo === 'copiar'}
          aoFechar={() => setFila(null)}
        />
      )}
      {dialogo?.tipo === 'renovar' && (
        <DialogoRenovacaoLote ids={dialogo.ids} aoFechar={() => setDialogo(null)} aoRenovar={limpar} />
      )}
      {dialogo?.tipo === 'mover' && (
        <DialogoMoverLote
          ids={dialogo.ids}
          aoFechar={() => setDialogo(null)}
          aoMudar={(texto, lote) => {
            limpar();
            avisarComDesfazer(texto, lote);
          }}
        />
      )}
      {dialogo?.tipo === 'mensalidade' && (
        <DialogoMensalidadeLote
          ids={dialogo.ids}
          aoFechar={() => setDialogo(null)}
          aoMudar={(texto, lote) => {
            limpar();
            avisarComDesfazer(texto, lote);
          }}
        />
      )}
    </div>
  );
}
