import { startTransition, useCallback, useEffect, useRef, useState } from 'react';
import { Download, FileUp, Plus, SlidersHorizontal, X } from 'lucide-react';
import { CabecalhoPagina, CampoBusca } from '../../componentes';
import { useClientes } from '../../clientes/acoes';
import { usePlanosEFornecedores } from '../cadastros/leitura';
import { invocar } from '../../lib/ponte';
import { origens_da_configuracao, rotulo_origem } from '../../lib/origens';
import { useAplicacao, type GrupoDeClientes } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { FILTROS, ORDENS, type FiltroId, type OrdemId, type ResultadoLista } from './escolhas';
import { ImportarPlanilha, type PlanilhaEscolhida } from './ImportarPlanilha';
import { DialogoExportarClientes } from './ExportarClientes';
import { acesso_ligado } from '../../clientes/DadosAcesso';
import { TabelaClientes } from './TabelaClientes';
import { BarraSelecao } from './lote/BarraSelecao';
import { MeusFiltros } from './filtros/MeusFiltros';
import { PainelMaisFiltros } from './filtros/PainelMaisFiltros';
import {
  SEM_MAIS_FILTROS,
  argumentos_mais_filtros,
  mais_filtros_de,
  quantos_ligados,
  type MaisFiltros,
} from './filtros/maisFiltros';
import type { EscolhasSalvas } from '../../lib/operacoes';
import { useSelecao } from './lote/selecao';

// Long lists come from the core in parts of this many rows, the next part as the end nears.
const LOTE = 100;

// Of what came, only the rows near the screen are drawn: a whole part at every keystroke
// made typing lag. An answer first paints the rows on screen, then, once they are painted,
// those down to MARGEM below it; once the end of the drawn rows comes within PERTO of the
// screen, another screenful is drawn.
const MARGEM = 250;
const PERTO = 200;
// A little under a row's height, so a screenful is never short.
const ALTURA_LINHA = 48;

function linhasDeUmaTela(): number {
  return Math.ceil((window.innerHeight + MARGEM) / ALTURA_LINHA);
}

// From the top of the table (the window's top while none is drawn) to `margem` below the screen.
function linhasAteOFimDaTela(tabela: HTMLElement | null, margem: number): number {
  const topo = tabela?.getBoundingClientRect().top ?? 0;
  return Math.min(LOTE, Math.ceil((window.innerHeight - topo + margem) / ALTURA_LINHA));
}

export interface PropsClientes {
  filtroInicial?: string;
  planoInicial?: number;
  origemInicial?: string;
  indicadoPorInicial?: { id: number; nome: string };
  grupoInicial?: GrupoDeClientes;
}

export function Clientes({ filtroInicial, planoInicial, origemInicial, indicadoPorInicial, grupoInicial }: PropsClientes) {
  const { versao, cfg } = useAplicacao();
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const acoes = useClientes();
  const [planilha, setPlanilha] = useState<PlanilhaEscolhida | null>(null);

  // The core opens the file dialogs itself; a sheet it cannot read is refused here.
  const escolherPlanilha = () =>
    executar_e_avisar(async () => {
      setPlanilha(await invocar('escolher_planilha_clientes'));
    });

  const exportar = async (incluirAcesso = false) => {
    let salvo = false;
    const ok = await executar_e_avisar(async () => {
      salvo = (await invocar('exportar_clientes', incluirAcesso ? { incluir_acesso: true } : {})) != null;
    });
    if (ok && salvo) avisar('Planilha exportada.');
  };
  // While access data is kept, a dialog asks first whether the sheet takes it.
  const [perguntaExportar, setPerguntaExportar] = useState(false);

  const [filtro, setFiltro] = useState<FiltroId>((filtroInicial as FiltroId | undefined) ?? 'ativos');
  const [plano, setPlano] = useState<number | null>(planoInicial ?? null);
  const [fornecedor, setFornecedor] = useState<number | null>(null);
  // null: any origin; "": clients without one.
  const [origem, setOrigem] = useState<string | null>(origemInicial ?? null);
  const [indicadoPor, setIndicadoPor] = useState(indicadoPorInicial ?? null);
  const [grupo, setGrupo] = useState(grupoInicial ?? null);
  const origens = origens_da_configuracao(cfg);
  const [busca, setBusca] = useState('');
  const [mais, setMais] = useState<MaisFiltros>(SEM_MAIS_FILTROS);
  const [vendoMais, setVendoMais] = useState(false);
  const argsMais = argumentos_mais_filtros(mais);
  // Until the user picks one, the core applies the stored order.
  const [ordemEscolhida, setOrdemEscolhida] = useState<OrdemId | null>(null);
  // Rows asked of the core; a new choice starts again from the first part.
  const [limite, setLimite] = useState(LOTE);

  const [lista, setLista] = useState<ResultadoLista | null>(null);
  const [desenhadas, setDesenhadas] = useState(0);
  // Rows to draw once those of a new answer are painted.
  const [aCompletar, setACompletar] = useState(0);
  // The choices whose rows are on screen: a further part of them keeps what is drawn.
  const consultaMostrada = useRef('');
  const cartao = useRef<HTMLDivElement>(null);
  const cadastros = usePlanosEFornecedores();
  const planos = cadastros.planos ?? [];
  const { fornecedores } = cadastros;

  // Answers to earlier keystrokes may arrive late: only the newest request is shown.
  const consulta = JSON.stringify([filtro, plano, fornecedor, origem, indicadoPor?.id, grupo, busca, ordemEscolhida, argsMais]);
  useLeitura(
    () =>
      invocar('lista_clientes', {
        filtro,
        plano_id: plano,
        fornecedor_id: fornecedor,
        origem,
        indicado_por: indicadoPor?.id ?? null,
        grupo: grupo?.tipo ?? null,
        mes: grupo?.mes ?? null,
        busca,
        ordem: ordemEscolhida,
        limite,
        ...argsMais,
      }),
    (r) => {
      if (consulta !== consultaMostrada.current) {
        consultaMostrada.current = consulta;
        setDesenhadas(linhasAteOFimDaTela(cartao.current, 0));
        setACompletar(linhasAteOFimDaTela(cartao.current, MARGEM));
      }
      setLista(r);
    },
    erro_nao_tratado,
    [versao, filtro, plano, fornecedor, origem, indicadoPor, grupo, busca, ordemEscolhida, limite, mais, erro_nao_tratado],
  );

  // A choice shows the list from its first part again.
  const escolher = useCallback(<T,>(definir: (v: T) => void) => (v: T) => {
    definir(v);
    setLimite(LOTE);
  }, []);

  // When the end of the drawn rows comes near the screen, more are drawn; the next part
  // is asked for a screenful before the rows that came run out.
  const fimDasLinhas = useRef<HTMLTableRowElement>(null);
  const chegaram = lista?.linhas.length ?? 0;
  const faltamLinhas = lista != null && (desenhadas < chegaram || chegaram < lista.quantidade);
  const faltamPartes = lista != null && chegaram < lista.quantidade;
  const completando = aCompletar > desenhadas && desenhadas < chegaram;
  useEffect(() => {
    if (!completando) return;
    // The task after the next frame's animation callbacks runs once that frame is painted.
    // Drawn as a transition: a keystroke meanwhile is handled first, not after these rows.
    let tarefa = 0;
    const quadro = requestAnimationFrame(() => {
      tarefa = window.setTimeout(() => startTransition(() => setDesenhadas((d) => Math.max(d, aCompletar))));
    });
    return () => {
      cancelAnimationFrame(quadro);
      clearTimeout(tarefa);
    };
  }, [completando, aCompletar]);
  useEffect(() => {
    const fim = fimDasLinhas.current;
    if (!faltamLinhas || !fim || completando) return;
    const observador = new IntersectionObserver(
      (entradas) => {
        if (!entradas.some((e) => e.isIntersecting)) return;
        const tela = linhasDeUmaTela();
        const proximas = desenhadas < chegaram ? desenhadas + tela : desenhadas;
        if (proximas !== desenhadas) setDesenhadas(proximas);
        if (faltamPartes && proximas + tela > chegaram) setLimite((l) => Math.max(l, chegaram + LOTE));
      },
      { root: document.getElementById('conteudo'), rootMargin: `${PERTO}px 0px` },
    );
    observador.observe(fim);
    return () => observador.disconnect();
  }, [faltamLinhas, faltamPartes, desenhadas, chegaram, completando]);

  const ordem: OrdemId = ordemEscolhida ?? lista?.ordem ?? 'vencimento_asc';

  const escolherOrdem = useCallback((nova: OrdemId) => {
    setOrdemEscolhida(nova);
    setLimite(LOTE);
    // Remembered for the next visit; a failure to store goes unreported.
    invocar('gravar_configuracao', { chave: 'ordem_clientes', valor: nova }).catch(() => {});
  }, []);

  const contagens = lista?.contagens;

  // Alt+N opens a new client's form and Ctrl+F goes to the search, from anywhere on the
  // page but an open window.
  const novoCliente = acoes.novoCliente;
  useEffect(() => {
    const aoTeclar = (e: KeyboardEvent) => {
      if (e.metaKey || document.querySelector('[role=dialog]')) return;
      const tecla = e.key.toLowerCase();
      if (e.altKey && !e.ctrlKey && !e.shiftKey && tecla === 'n') {
        e.preventDefault();
        novoCliente();
      } else if (e.ctrlKey && !e.altKey && !e.shiftKey && tecla === 'f') {
        const caixa = document.getElementById('busca-clientes') as HTMLInputElement | null;
        if (!caixa) return;
        e.preventDefault();
        caixa.focus();
        caixa.select();
      }
    };
    window.addEventListener('keydown', aoTeclar);
    return () => window.removeEventListener('keydown', aoTeclar);
  }, [novoCliente]);
  // Selecting many clients is turned on by its button; until then the table is as always.
  const [selecionando, setSelecionando] = useState(false);
  const linhasRef = useRef<ResultadoLista | null>(null);
  linhasRef.current = lista;
  const selecao = useSelecao(() => linhasRef.current?.linhas.map((c) => c.id) ?? []);
  const { limpar: limparSelecao, definir: definirSelecao } = selecao;
  // A new choice of filter, plan, supplier, search or order starts a new selection:
  // what is acted on is always in sight.
  useEffect(() => limparSelecao(), [consulta, limparSelecao]);
  const marcarTodas = useCallback(
    (marcar: boolean) => definirSelecao(marcar ? (linhasRef.current?.linhas.map((c) => c.id) ?? []) : []),
    [definirSelecao],
  );
  // The list's choices as "select all", the export and the saved views send them.
  const escolhasDaLista = {
    filtro,
    plano_id: plano,
    fornecedor_id: fornecedor,
    origem,
    indicado_por: indicadoPor?.id ?? null,
    grupo: grupo?.tipo ?? null,
    mes: grupo?.mes ?? null,
    busca,
    ordem: ordemEscolhida,
    ...argsMais,
  };
  const selecionarTodos = () =>
    executar_e_avisar(async () => {
      const r = await invocar('ids_da_lista', escolhasDaLista);
      definirSelecao(r.ids);
    });
  const exportarLista = async (ids?: number[]) => {
    let salvo: { quantidade: number } | null = null;
    const ok = await executar_e_avisar(async () => {
      salvo = await invocar('exportar_lista_clientes', ids ? { ids } : escolhasDaLista);
    });
    if (ok && salvo) avisar(`${(salvo as { quantidade: number }).quantidade} cliente(s) exportado(s).`);
  };
  const salvas: EscolhasSalvas = {
    ...escolhasDaLista,
    ordem: undefined,
    indicado_por: undefined,
    grupo: undefined,
    mes: undefined,
  } as EscolhasSalvas;
  // A saved view replaces every choice; a plan or supplier deleted since is left out.
  const aplicarSalvas = (e: EscolhasSalvas) => {
    setFiltro((e.filtro as FiltroId | undefined) ?? 'ativos');
    setPlano(planos.some((p) => p.id === e.plano_id) ? (e.plano_id ?? null) : null);
    setFornecedor(fornecedores.some((f) => f.id === e.fornecedor_id) ? (e.fornecedor_id ?? null) : null);
    setOrigem(e.origem ?? null);
    setIndicadoPor(null);
    setGrupo(null);
    setBusca(e.busca ?? '');
    const m = mais_filtros_de(e);
    setMais(m);
    if (quantos_ligados(m) > 0) setVendoMais(true);
    setLimite(LOTE);
  };
  const ligados = quantos_ligados(mais);

  return (
    <>
      <CabecalhoPagina
        titulo="Clientes"
        subtitulo={
          contagens ? `${contagens.ativos} ativo(s) · ${contagens.atencao} precisam de atenção` : undefined
        }
        acoes={
          <>
            <button type="button" className="btn-secundario" onClick={escolherPlanilha}>
              <FileUp size={16} />
              Importar planilha
            </button>
            <button
              type="button"
              className="btn-secundario"
              onClick={() => (acesso_ligado(cfg) ? setPerguntaExportar(true) : void exportar())}
            >
              <Download size={16} />
              Exportar clientes
            </button>
            <button type="button" className="btn-primario" title="Novo cliente (Alt+N)" onClick={acoes.novoCliente}>
              <Plus size={16} />
              Novo cliente
            </button>
          </>
        }
      />
      {planilha && <ImportarPlanilha planilha={planilha} aoFechar={() => setPlanilha(null)} />}
      {perguntaExportar && (
        <DialogoExportarClientes
          aoFechar={() => setPerguntaExportar(false)}
          aoExportar={(incluir) => {
            setPerguntaExportar(false);
            void exportar(incluir);
          }}
        />
      )}
      {lista && (
        <div className="space-y-3 px-8 py-4">
          {/* The order goes beside the chips, where a narrow window leaves room, so the
              filters take no line of their own and more rows stay in sight. */}
          <div className="flex flex-wrap items-center gap-1.5">
            {FILTROS.filter((f) => f.id !== 'testes' || lista.contagens.testes != null).map((f) => {
              const escolhido = f.id === filtro;
              return (
                <button
                  key={f.id}
                  type="button"
                  data-filtro={f.id}
                  aria-pressed={escolhido}
                  className={
                    'inline-flex items-center gap-1.5 rounded-full border px-2.5 py-1 text-xs font-medium ' +
                    (escolhido
                      ? 'border-marca-600 bg-marca-600 text-white'
                      : 'border-slate-200 bg-white text-slate-600 hover:bg-slate-50')
                  }
                  onClick={() => escolher(setFiltro)(f.id)}
                >
                  {/* On the chosen chip the dot gets a light ring: "Ativos" has the chip's own colour. */}
                  <span className={'h-1.5 w-1.5 rounded-full ' + f.cor + (escolhido ? ' ring-1 ring-white' : '')} />
                  {f.rotulo}
                  <span className={'tabular-nums ' + (escolhido ? 'text-white/70' : 'text-slate-500')}>
                    {lista.contagens[f.id]}
                  </span>
                </button>
              );
            })}
            {/* Icons beside the chips, so a narrow window gives them no line of their own. */}
            <button
              type="button"
              className={'btn-secundario px-2 py-1 text-xs' + (ligados > 0 ? ' border-marca-600 text-marca-700' : '')}
              aria-label={ligados > 0 ? `Mais filtros (${ligados})` : 'Mais filtros'}
              title="Mais filtros"
              aria-expanded={vendoMais}
              onClick={() => setVendoMais((v) => !v)}
            >
              <SlidersHorizontal size={14} />
              {ligados > 0 && <span className="tabular-nums">{ligados}</span>}
            </button>
            <MeusFiltros escolhas={salvas} aplicar={aplicarSalvas} />
            <button
              type="button"
              className="btn-secundario px-2 py-1 text-xs"
              aria-label="Planilha desta lista"
              title="Exportar os clientes desta lista, na ordem dela (CSV ou XLSX)"
              onClick={() => void exportarLista()}
            >
              <Download size={14} />
            </button>
            <select
              className="campo ml-auto w-auto py-1.5"
              name="ordem"
              aria-label="Ordenar por"
              title="Ordenar por"
              value={ordem}
              onChange={(e) => escolherOrdem(e.target.value as OrdemId)}
            >
              {ORDENS.map((o) => (
                <option key={o.id} value={o.id}>
                  {o.rotulo}
                </option>
              ))}
            </select>
          </div>

          <div className="flex flex-wrap items-center gap-3">
            <div className="max-w-md min-w-[23rem] flex-1">
              <CampoBusca
                id="busca-clientes"
                title="Buscar (Ctrl+F)"
                valor={busca}
                aoMudar={escolher(setBusca)}
                placeholder="Buscar por nome, telefone, e-mail ou observação"
              />
            </div>
            {/* Long names don't widen the filters: the box keeps its width, the name shows in its tooltip. */}
            <select
              className="campo w-auto max-w-52"
              name="plano"
              aria-label="Plano"
              title={planos.find((p) => p.id === plano)?.nome ?? 'Todos os planos'}
              value={plano ?? ''}
              onChange={(e) => escolher(setPlano)(e.target.value === '' ? null : Number(e.target.value))}
            >
              <option value="">Todos os planos</option>
              {planos.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.nome}
                </option>
              ))}
            </select>
            <select
              className="campo w-auto max-w-52"
              name="fornecedor"
              aria-label="Fornecedor"
              title={fornecedores.find((f) => f.id === fornecedor)?.nome ?? 'Todos os fornecedores'}
              value={fornecedor ?? ''}
              onChange={(e) => escolher(setFornecedor)(e.target.value === '' ? null : Number(e.target.value))}
            >
              <option value="">Todos os fornecedores</option>
              {fornecedores.map((f) => (
                <option key={f.id} value={f.id}>
                  {f.nome}
                </option>
              ))}
            </select>
            {(lista.com_origem || origem != null) && (
            <select
              className="campo w-auto max-w-52"
              name="origem"
              aria-label="Origem"
              title={origem == null ? 'Todas as origens' : rotulo_origem(origem)}
              value={origem ?? '*'}
              onChange={(e) => escolher(setOrigem)(e.target.value === '*' ? null : e.target.value)}
            >
              <option value="*">Todas as origens</option>
              <option value="">Não informada</option>
              {(origem && !origens.includes(origem) ? [...origens, origem] : origens).map((o) => (
                <option key={o} value={o}>
                  {o}
                </option>
              ))}
            </select>
            )}
            {indicadoPor && (
              <span className="inline-flex max-w-72 items-center gap-1 rounded-full border border-marca-600 bg-marca-50 py-0.5 pr-1 pl-2.5 text-xs font-medium text-marca-700">
                <span className="truncate" title={'Indicados por ' + indicadoPor.nome}>
                  Indicados por {indicadoPor.nome}
                </span>
                <button
                  type="button"
                  className="rounded-full p-0.5 hover:bg-slate-200"
                  title="Tirar este filtro"
                  aria-label="Tirar este filtro"
                  onClick={() => escolher(setIndicadoPor)(null)}
                >
                  <X size={12} />
                </button>
              </span>
            )}
            {grupo && (
              <span
                className="inline-flex max-w-72 items-center gap-1 rounded-full border border-marca-600 bg-marca-50 py-0.5 pr-1 pl-2.5 text-xs font-medium text-marca-700"
                data-grupo
              >
                <span className="truncate" title={grupo.rotulo}>
                  {grupo.rotulo}
                </span>
                <button
                  type="button"
                  className="rounded-full p-0.5 hover:bg-slate-200"
                  title="Tirar este filtro"
                  aria-label={'Tirar o filtro: ' + grupo.rotulo}
                  onClick={() => escolher(setGrupo)(null)}
                >
                  <X size={12} />
                </button>
              </span>
            )}
          </div>

          {vendoMais && <PainelMaisFiltros valor={mais} aoMudar={escolher(setMais)} />}

          {selecionando && (
            <BarraSelecao
              selecionados={selecao.selecionados}
              quantidade={lista.quantidade}
              selecionarTodos={() => void selecionarTodos()}
              exportar={(ids) => void exportarLista(ids)}
              limpar={limparSelecao}
              sair={() => {
                setSelecionando(false);
                limparSelecao();
              }}
            />
          )}
          <div ref={cartao} className="cartao @container overflow-hidden">
            <TabelaClientes
              lista={lista}
              desenhadas={desenhadas}
              faltamLinhas={faltamLinhas}
              fimDasLinhas={fimDasLinhas}
              ordem={ordem}
              escolherOrdem={escolherOrdem}
              acoes={acoes}
              selecionar={filtro === 'testes' ? undefined : () => setSelecionando(true)}
              {...(selecionando && {
                selecionados: selecao.selecionados,
                marcar: selecao.marcar,
                marcarTodas,
              })}
            />
          </div>
        </div>
      )}
    </>
  );
}
