import { useState, type FormEvent } from 'react';
import { ArrowLeft, Check, ClipboardCopy, ListChecks } from 'lucide-react';
import { CabecalhoPagina, EstadoVazio } from '../../componentes';
import { formatar_data } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { copiar_texto } from '../../lib/whatsapp';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { ROTULO_TAREFA, type FornecedorComTarefas, type Tarefa, type TarefasPainel, type TipoTarefa } from './tipos';

const COR_TAREFA: Readonly<Record<TipoTarefa, string>> = {
  criar: 'bg-sky-50 text-sky-800 ring-sky-200',
  renovar: 'bg-emerald-50 text-emerald-800 ring-emerald-200',
  bloquear: 'bg-red-50 text-red-700 ring-red-200',
  desbloquear: 'bg-amber-50 text-amber-800 ring-amber-300',
  encerrar: 'bg-slate-100 text-slate-600 ring-slate-200',
};

// What to do today in each supplier's panel, each task checked off as it is done there.
export function PainelFornecedor() {
  const { versao, recarregar, navegar } = useAplicacao();
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [dados, setDados] = useState<TarefasPainel | null>(null);
  useLeitura(() => invocar('tarefas_painel'), setDados, erro_nao_tratado, [versao, erro_nao_tratado]);

  const feito = async (t: Tarefa) => {
    if (await executar_e_avisar(() => invocar('concluir_tarefa', { cliente: t.cliente, tipo: t.tipo }), 'Marcado como feito.'))
      recarregar();
  };
  const copiar = (f: FornecedorComTarefas) =>
    copiar_texto(f.texto).then(() => avisar(`Lista de ${f.nome} copiada.`), erro_nao_tratado);

  const total = dados?.fornecedores.reduce((n, f) => n + f.tarefas.length, 0) ?? 0;
  return (
    <>
      <CabecalhoPagina
        titulo="Painel do fornecedor"
        subtitulo="O que fazer hoje no painel de cada fornecedor. Marque cada tarefa como feita depois de fazê-la lá."
        acoes={
          <>
            {dados && <BloquearApos dias={dados.bloquear_apos_dias} />}
            <button type="button" className="btn-secundario" onClick={() => navegar({ pagina: 'fornecedores' })}>
              <ArrowLeft size={16} />
              Fornecedores
            </button>
          </>
        }
      />
      <div className="space-y-4 px-8 py-6">
        {dados && total === 0 && <EstadoVazio icone={ListChecks} texto="Nada a fazer nos painéis dos fornecedores hoje." />}
        {dados?.fornecedores.map((f) => (
          <section key={f.fornecedor} className="cartao overflow-hidden" data-painel-fornecedor={f.fornecedor} aria-label={f.nome}>
            <div className="flex items-center gap-3 border-b border-slate-200 px-4 py-2.5">
              <h2 className="min-w-0 flex-1 truncate font-semibold text-slate-900" title={f.nome}>
                {f.nome}
              </h2>
              <span className="shrink-0 text-xs text-slate-500 tabular-nums">{f.tarefas.length} tarefa(s)</span>
              <button type="button" className="btn-secundario shrink-0 px-2.5 py-1 text-xs" onClick={() => void copiar(f)}>
                <ClipboardCopy size={14} />
                Copiar lista
              </button>
            </div>
            <table className="tabela tabela-compacta">
              <thead>
                <tr>
                  <th style={{ width: '9rem' }}>Tarefa</th>
                  <th>Cliente</th>
                  <th className="text-right" style={{ width: '5rem' }}>
                    Telas
                  </th>
                  <th style={{ width: '7rem' }}>Desde</th>
                  <th className="w-px text-right">Feito</th>
                </tr>
              </thead>
              <tbody>
                {f.tarefas.map((t) => (
                  <tr key={t.cliente + t.tipo} data-tarefa={t.tipo} data-cliente={t.cliente}>
                    <td>
                      <span
                        className={
                          'inline-flex rounded-full px-2 py-0.5 text-xs font-medium ring-1 ring-inset ' + COR_TAREFA[t.tipo]
                        }
                      >
                        {ROTULO_TAREFA[t.tipo]}
                      </span>
                    </td>
                    <td className="max-w-0">
                      <div className="truncate font-medium text-slate-900" title={t.nome}>
                        {t.nome}
                      </div>
                    </td>
                    <td className="text-right tabular-nums">{t.telas}</td>
                    <td className="whitespace-nowrap tabular-nums">{formatar_data(t.desde)}</td>
                    <td className="text-right">
                      <button
                        type="button"
                        className="btn-secundario px-2.5 py-1 text-xs whitespace-nowrap"
                        aria-label={`Feito: ${ROTULO_TAREFA[t.tipo]} ${t.nome}`}
                        onClick={() => void feito(t)}
                      >
                        <Check size={14} />
                        Feito
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </section>
        ))}
      </div>
    </>
  );
}

// The days overdue after which a line is to be blocked (0: never), saved on Enter or on leaving.
function BloquearApos({ dias }: { dias: number }) {
  const { recarregar } = useAplicacao();
  const { executar_e_avisar } = useRetorno();
  const [texto, setTexto] = useState(String(dias));
  const salvar = async (e?: FormEvent) => {
    e?.preventDefault();
    if (texto.trim() === String(dias)) return;
    if (await executar_e_avisar(() => invocar('gravar_configuracao', { chave: 'bloquear_apos_dias', valor: texto.trim() })))
      recarregar();
    else setTexto(String(dias));
  };
  return (
    <form onSubmit={(e) => void salvar(e)} className="flex items-center gap-2 text-slate-600">
      <label htmlFor="bloquear-apos">Bloquear após</label>
      <input
        id="bloquear-apos"
        name="bloquear_apos_dias"
        className="campo w-16 py-1 text-right"
        inputMode="numeric"
        title="Dias de atraso para bloquear a linha (0 = nunca)"
        value={texto}
        onChange={(e) => setTexto(e.target.value)}
        onBlur={() => void salvar()}
      />
      <span>dias de atraso</span>
    </form>
  );
}
