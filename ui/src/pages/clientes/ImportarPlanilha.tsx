import { useEffect, useRef, useState } from 'react';
import { AlertTriangle, Download, Upload } from 'lucide-react';
import { CampoCiclo, CampoDinheiro, Modal } from '../../componentes';
import { formatar_data, formatar_moeda, plural } from '../../lib/formatos';
import { rotulo_ciclo } from '../../lib/ciclo';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';

// The sheet stays in the core; the page holds only its handle.
export interface PlanilhaEscolhida {
  escolha: string;
  nome: string;
  // A workbook's visible sheets and the one being read.
  abas?: string[];
  aba?: number;
}

interface LinhaPrevia {
  linha: number;
  cliente: {
    nome: string;
    telefone: string;
    valor: number;
    ciclo_tipo: string;
    ciclo_qtd: number;
    vencimento: string;
    situacao: string;
  };
  plano_nome: string;
  problemas: string[];
  avisos: string[];
  duplicado: string;
}

export interface Previa {
  colunas: { titulo: string; campo: string }[];
  campos: { campo: string; rotulo: string }[];
  linhas: LinhaPrevia[];
  contagens: { linhas: number; com_erros: number; duplicados: number; validas: number };
  separador: string;
  codificacao: string;
  falta_nome: boolean;
  cpf_sem_zeros: number;
  planos_novos: PlanoNovo[];
}

// A plan the sheet creates: the first row's value and cycle until the user sets them.
interface PlanoNovo {
  nome: string;
  valor: number;
  ciclo_tipo: string;
  ciclo_qtd: number;
}

// Every row is shown, drawn in parts as the table scrolls: a sheet of thousands opens at once.
const PARTE = 100;

const NOME_SEPARADOR: Record<string, string> = { ';': 'ponto e vírgula', ',': 'vírgula', '\t': 'tabulação' };
const SITUACAO: Record<string, string> = { ativo: 'Ativo', pausado: 'Pausado', cancelado: 'Cancelado' };

export interface ResultadoImportacao {
  importados: number;
  duplicados: number;
  recusados: number;
}

interface Props {
  planilha: PlanilhaEscolhida;
  aoFechar: () => void;
}

export function ImportarPlanilha({ planilha, aoFechar }: Props) {
  const { recarregar } = useAplicacao();
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  // Null until the core has guessed the columns from their titles.
  const [mapeamento, setMapeamento] = useState<string[] | null>(null);
  const [criarPlanos, setCriarPlanos] = useState(true);
  const [pularDuplicados, setPularDuplicados] = useState(true);
  // Off until asked: a document is never changed without the user's word.
  const [completarZeros, setCompletarZeros] = useState(false);
  const [previa, setPrevia] = useState<Previa | null>(null);
  const [importando, setImportando] = useState(false);
  const [resultado, setResultado] = useState<ResultadoImportacao | null>(null);
  const [aba, setAba] = useState(planilha.aba ?? 0);
  const [planosDefinidos, setPlanosDefinidos] = useState<Record<string, PlanoNovo>>({});
  const [desenhadas, setDesenhadas] = useState(PARTE);
  const fimDasLinhas = useRef<HTMLTableRowElement>(null);
  const rolagem = useRef<HTMLDivElement>(null);
  const primeiroCampo = useRef<HTMLSelectElement>(null);
  const focado = useRef(false);
  useLeitura(
    () =>
      invocar('previa_importacao', {
        escolha: planilha.escolha,
        mapeamento,
        criar_planos: criarPlanos,
        completar_zeros: completarZeros,
        planos_definidos: planosDefinidos,
      }),
    (p) => {
      setPrevia(p);
      if (mapeamento === null) setMapeamento(p.colunas.map((c) => c.campo));
    },
    erro_nao_tratado,
    [planilha.escolha, aba, mapeamento, criarPlanos, completarZeros, planosDefinidos, erro_nao_tratado],
  );

  // Another sheet has other columns: its mapping is guessed again from its titles.
  const escolherAba = (nova: number) =>
    executar_e_avisar(async () => {
      await invocar('escolher_aba_planilha', { escolha: planilha.escolha, aba: nova });
      setMapeamento(null);
      setPrevia(null);
      setAba(nova);
    });

  // Once the sheet is read, the focus goes to its first column's choice (not the close button).
  useEffect(() => {
    if (!previa || focado.current) return;
    focado.current = true;
    primeiroCampo.current?.focus();
  }, [previa]);

  // More rows are drawn as the end of the drawn ones nears the bottom of the table's box.
  const totalLinhas = previa?.linhas.length ?? 0;
  useEffect(() => {
    const fim = fimDasLinhas.current;
    if (!fim || desenhadas >= totalLinhas) return;
    const observador = new IntersectionObserver(
      (entradas) => {
        if (entradas.some((e) => e.isIntersecting)) setDesenhadas((d) => d + PARTE * 2);
      },
      { root: rolagem.current, rootMargin: '400px 0px' },
    );
    observador.observe(fim);
    return () => observador.disconnect();
  }, [desenhadas, totalLinhas]);

  const definirPlano = (p: PlanoNovo, mudanca: Partial<PlanoNovo>) =>
    setPlanosDefinidos((atuais) => ({ ...atuais, [p.nome]: { ...p, ...atuais[p.nome], ...mudanca } }));

  // A field feeds one column only: choosing it elsewhere frees the old column.
  const escolherCampo = (coluna: number, campo: string) => {
    if (!mapeamento) return;
    setMapeamento(mapeamento.map((c, i) => (i === coluna ? campo : campo !== '' && c === campo ? '' : c)));
  };

  const contagens = previa?.contagens;
  const aImportar = contagens ? contagens.validas + (pularDuplicados ? 0 : contagens.duplicados) : 0;

  const importar = async () => {
    if (!mapeamento) return;
    setImportando(true);
    let r: ResultadoImportacao | null = null;
    const ok = await executar_e_avisar(async () => {
      r = await invocar('importar_clientes', {
        escolha: planilha.escolha,
        mapeamento,
        criar_planos: criarPlanos,
        incluir_duplicados: !pularDuplicados,
        completar_zeros: completarZeros,
        planos_definidos: planosDefinidos,
      });
    });
    setImportando(false);
    if (!ok || !r) return;
    const feito: ResultadoImportacao = r;
    avisar(plural(feito.importados, 'cliente importado', 'clientes importados') + '.');
    recarregar();
    // What was left out stays on show, with its rows to save.
    if (feito.duplicados + feito.recusados === 0) aoFechar();
    else setResultado(feito);
  };

  const salvarRecusadas = async () => {
    let caminho: string | null = null;
    const ok = await executar_e_avisar(async () => {
      const r = await invocar('salvar_linhas_recusadas', { escolha: planilha.escolha });
      caminho = r?.caminho ?? null;
    });
    if (ok && caminho) avisar('Linhas recusadas salvas em ' + caminho + '.');
  };

  if (resultado) {
    return (
      <Modal
        titulo="Importação concluída"
        largura="34rem"
        aoFechar={aoFechar}
        rodape={
          <>
            {resultado.recusados > 0 && (
              <button type="button" className="btn-secundario" onClick={salvarRecusadas}>
                <Download size={16} />
                Salvar linhas recusadas
              </button>
            )}
            <button type="button" className="btn-primario" autoFocus onClick={aoFechar}>
              Concluir
            </button>
          </>
        }
      >
        <ul className="space-y-1.5 text-slate-700" data-resultado>
          <li>{plural(resultado.importados, 'cliente importado', 'clientes importados')}</li>
          <li>
            {plural(
              resultado.duplicados,
              'linha pulada por já estar cadastrada ou repetida',
              'linhas puladas por já estarem cadastradas ou repetidas',
            )}
          </li>
          <li>{plural(resultado.recusados, 'linha recusada por erros', 'linhas recusadas por erros')}</li>
        </ul>
        {resultado.recusados > 0 && (
          <p className="mt-3 text-xs text-slate-500">
            Salve as linhas recusadas numa planilha com o motivo de cada uma, corrija e importe de novo.
          </p>
        )}
      </Modal>
    );
  }

  return (
    <Modal
      titulo="Importar clientes da planilha"
      largura="60rem"
      aoFechar={aoFechar}
      // Kept below the scrolling body: in a short window the table never hides them.
      rodape={
        <>
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button
            type="button"
            className="btn-primario"
            disabled={importando || aImportar === 0 || !previa || !mapeamento || previa.falta_nome}
            onClick={importar}
          >
            <Upload size={16} />
            Importar {plural(aImportar, 'cliente', 'clientes')}
          </button>
        </>
      }
    >
      {!previa || !mapeamento ? (
        <p className="text-slate-500">Lendo a planilha…</p>
      ) : (
        <div className="space-y-4" data-importacao>
          {previa.separador ? (
            <p className="text-slate-600">
              <span className="font-medium break-all text-slate-800">{planilha.nome}</span> ·{' '}
              {previa.contagens.linhas} linha(s) · separada por {NOME_SEPARADOR[previa.separador] ?? previa.separador} ·{' '}
              {previa.codificacao}
            </p>
          ) : (
            <div className="flex flex-wrap items-center gap-x-2 gap-y-1 text-slate-600">
              <p>
                <span className="font-medium break-all text-slate-800">{planilha.nome}</span> ·{' '}
                {previa.contagens.linhas} linha(s)
                {planilha.abas && planilha.abas.length === 1 && <> · aba “{planilha.abas[0]}”</>}
              </p>
              {planilha.abas && planilha.abas.length > 1 && (
                <label className="inline-flex items-center gap-2">
                  · Aba
                  <select
                    className="campo w-auto max-w-[16rem] py-1"
                    name="aba"
                    value={aba}
                    onChange={(e) => void escolherAba(Number(e.target.value))}
                  >
                    {planilha.abas.map((nome, i) => (
                      <option key={i} value={i}>
                        {nome}
                      </option>
                    ))}
                  </select>
                </label>
              )}
            </div>
          )}

          <section>
            <h3 className="rotulo">Colunas da planilha</h3>
            <div className="grid grid-cols-2 gap-2 sm:grid-cols-3 lg:grid-cols-4">
              {previa.colunas.map((c, i) => (
                <label key={i} className="block rounded-md border border-slate-200 bg-slate-50 px-2.5 py-2">
                  <span className="block truncate text-xs font-medium text-slate-500" title={c.titulo}>
                    {c.titulo}
                  </span>
                  <select
                    ref={i === 0 ? primeiroCampo : undefined}
                    className="campo mt-1"
                    data-coluna={i}
                    value={mapeamento[i] ?? ''}
                    onChange={(e) => escolherCampo(i, e.target.value)}
                  >
                    <option value="">Ignorar</option>
                    {previa.campos.map((f) => (
                      <option key={f.campo} value={f.campo}>
                        {f.rotulo}
                      </option>
                    ))}
                  </select>
                </label>
              ))}
            </div>
          </section>

          {previa.falta_nome && (
            <p className="flex items-start gap-2 rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-amber-800">
              <AlertTriangle size={16} className="mt-0.5 shrink-0" />
              Nenhuma coluna foi reconhecida como o nome do cliente. Escolha acima a coluna que tem o nome.
            </p>
          )}

          <div className="flex flex-wrap items-center gap-2 text-xs font-medium" data-contagens>
            <span className="rounded-full bg-emerald-50 px-2.5 py-1 text-emerald-700">{aImportar} para importar</span>
            <span className="rounded-full bg-red-50 px-2.5 py-1 text-red-700">{previa.contagens.com_erros} com erros</span>
            <span className="rounded-full bg-amber-50 px-2.5 py-1 text-amber-700">
              {previa.contagens.duplicados} já cadastrado(s) ou repetido(s)
            </span>
          </div>

          <div className="flex flex-wrap gap-x-6 gap-y-2">
            <label className="inline-flex items-center gap-2">
              <input
                type="checkbox"
                name="pular_duplicados"
                checked={pularDuplicados}
                onChange={(e) => setPularDuplicados(e.target.checked)}
              />
              Pular clientes já cadastrados ou repetidos
            </label>
            <label className="inline-flex items-center gap-2">
              <input
                type="checkbox"
                name="criar_planos"
                checked={criarPlanos}
                onChange={(e) => setCriarPlanos(e.target.checked)}
              />
              Criar os planos e fornecedores que ainda não existem
            </label>
            {(previa.cpf_sem_zeros > 0 || completarZeros) && (
              <label className="inline-flex items-center gap-2">
                <input
                  type="checkbox"
                  name="completar_zeros"
                  checked={completarZeros}
                  onChange={(e) => setCompletarZeros(e.target.checked)}
                />
                Completar com zeros à esquerda{' '}
                {plural(previa.cpf_sem_zeros, 'CPF que confere assim', 'CPFs que conferem assim')}
              </label>
            )}
          </div>

          {criarPlanos && previa.planos_novos.length > 0 && (
            <section data-planos-novos>
              <h3 className="rotulo">Planos novos: confira o valor e o ciclo</h3>
              <ul className="space-y-2">
                {previa.planos_novos.map((p) => (
                  <li key={p.nome} className="flex flex-wrap items-center gap-3 rounded-md border border-slate-200 px-3 py-2">
                    <span className="min-w-0 flex-1 font-medium break-words text-slate-800">{p.nome}</span>
                    <label className="flex items-center gap-2 text-xs text-slate-500">
                      Valor
                      <span className="w-28">
                        <CampoDinheiro
                          name={'valor_plano_' + p.nome}
                          valor={p.valor}
                          aoMudar={(valor) => definirPlano(p, { valor })}
                        />
                      </span>
                    </label>
                    <CampoCiclo
                      tipo={p.ciclo_tipo === 'dias' ? 'dias' : 'mensal'}
                      qtd={p.ciclo_qtd}
                      aoMudar={(ciclo_tipo, ciclo_qtd) => definirPlano(p, { ciclo_tipo, ciclo_qtd })}
                    />
                  </li>
                ))}
              </ul>
            </section>
          )}

          {/* Every row, in a box of its own that scrolls under a fixed head. */}
          <div ref={rolagem} className="max-h-[24rem] overflow-y-auto rounded-md border border-slate-200" data-rolagem-previa>
            {/* Fixed widths: long names and notes wrap or cut instead of pushing the result out of view. */}
            <table className="tabela table-fixed text-sm [&_td]:px-2.5 [&_td]:py-2 [&_th]:px-2.5" data-previa>
              <thead className="sticky top-0 z-10 bg-slate-50">
                <tr>
                  <th className="w-14">Linha</th>
                  <th className="w-[17%]">Nome</th>
                  <th className="w-36">Telefone</th>
                  <th className="w-[13%]">Plano</th>
                  <th className="w-28 text-right">Valor</th>
                  <th className="w-28">Vencimento</th>
                  <th>Resultado</th>
                </tr>
              </thead>
              <tbody>
                {previa.linhas.slice(0, desenhadas).map((l) => (
                  <tr key={l.linha} data-linha={l.linha} className="align-top">
                    <td className="text-slate-500 tabular-nums">{l.linha}</td>
                    <td className="truncate font-medium" title={l.cliente.nome}>
                      {l.cliente.nome || '—'}
                    </td>
                    <td className="truncate">{l.cliente.telefone || '—'}</td>
                    <td className="truncate" title={l.plano_nome}>
                      {l.plano_nome || '—'}
                    </td>
                    <td className="text-right tabular-nums">
                      <div className="truncate">{formatar_moeda(l.cliente.valor)}</div>
                      <div className="truncate text-xs text-slate-500">
                        {rotulo_ciclo(l.cliente.ciclo_tipo, l.cliente.ciclo_qtd)}
                      </div>
                    </td>
                    <td>
                      {formatar_data(l.cliente.vencimento)}
                      {l.cliente.situacao !== 'ativo' && (
                        <div className="text-xs text-slate-500">{SITUACAO[l.cliente.situacao]}</div>
                      )}
                    </td>
                    <td className="text-xs break-words">
                      <Observacao linha={l} pular={pularDuplicados} />
                    </td>
                  </tr>
                ))}
                {desenhadas < previa.linhas.length && (
                  <tr ref={fimDasLinhas} aria-hidden="true">
                    <td colSpan={7} className="py-4" />
                  </tr>
                )}
              </tbody>
            </table>
          </div>
          {desenhadas < previa.linhas.length && (
            <p className="text-xs text-slate-500">Role a tabela para ver as outras linhas.</p>
          )}
        </div>
      )}
    </Modal>
  );
}

// What happens to the row: its errors, the client it repeats, or notes on plans.
function Observacao({ linha, pular }: { linha: LinhaPrevia; pular: boolean }) {
  const uma_por_linha = (textos: string[], cor: string) => (
    <ul className={cor}>
      {textos.map((t) => (
        <li key={t}>{t}</li>
      ))}
    </ul>
  );
  if (linha.problemas.length > 0) return uma_por_linha(linha.problemas, 'text-red-700');
  if (linha.duplicado)
    return (
      <span className="text-amber-700">
        {linha.duplicado}
        {pular ? ' (será pulado)' : ''}
      </span>
    );
  if (linha.avisos.length > 0) return uma_por_linha(linha.avisos, 'text-slate-500');
  return <span className="text-emerald-700">Pronto para importar</span>;
}
