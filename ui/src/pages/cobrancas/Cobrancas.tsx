import { useEffect, useRef, useState } from 'react';
import { Bell, CircleCheck, Play } from 'lucide-react';
import { CabecalhoPagina, CartaoNumero, Cortado, EstadoVazio, Quantia, SeloSituacao } from '../../componentes';
import { useClientes } from '../../clientes/acoes';
import { BotaoRenovar, BotaoWhatsApp } from '../../clientes/BotoesDaLinha';
import { BotaoPix } from '../../clientes/Pix';
import { formatar_data, formatar_moeda } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { BotoesExtrato } from '../extratos/BotoesExtrato';
import { FilaAvisos, type FilaDeAvisos } from './FilaAvisos';
import type { ClienteCobranca, Cobrancas as DadosCobrancas } from './tipos';

type Aba = 'a_avisar' | 'avisados_hoje';
const ABAS: readonly Aba[] = ['a_avisar', 'avisados_hoje'];

// Rows of each tab asked of the core at a time.
const LOTE = 50;

export function Cobrancas() {
  const { versao } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  const acoes = useClientes();
  const [dados, setDados] = useState<DadosCobrancas | null>(null);
  const [aba, setAba] = useState<Aba>('a_avisar');
  const [fila, setFila] = useState<FilaDeAvisos | null>(null);
  // Rows of each tab asked of the core; grows as the end of the table nears.
  const [limite, setLimite] = useState(LOTE);

  useLeitura(() => invocar('listar_cobrancas', { limite }), setDados, erro_nao_tratado, [
    versao,
    limite,
    erro_nao_tratado,
  ]);

  const d = dados;
  const linhas: ClienteCobranca[] = d ? d[aba] : [];
  const quantidade = d ? (aba === 'a_avisar' ? d.qtd_a_avisar : d.qtd_avisados_hoje) : 0;

  // The next part is asked for when the end of the drawn rows comes near the screen.
  const fimDasLinhas = useRef<HTMLTableRowElement>(null);
  const faltamLinhas = linhas.length < quantidade;
  useEffect(() => {
    const fim = fimDasLinhas.current;
    if (!faltamLinhas || !fim) return;
    const desenhadas = linhas.length;
    const observador = new IntersectionObserver(
      (entradas) => {
        if (entradas.some((e) => e.isIntersecting)) setLimite((l) => Math.max(l, desenhadas + LOTE));
      },
      { root: document.getElementById('conteudo'), rootMargin: '800px 0px' },
    );
    observador.observe(fim);
    return () => observador.disconnect();
  }, [faltamLinhas, linhas.length]);

  return (
    <>
      <CabecalhoPagina
        titulo="Cobranças"
        subtitulo={
          d &&
          'Clientes vencidos, que vencem hoje ou nos próximos ' +
            d.dias_alerta +
            ' dias. Avise um por um, sem procurar.'
        }
        acoes={
          <>
            <BotoesExtrato />
            <button
              type="button"
              className="btn-whats"
              disabled={!d || d.qtd_fila === 0}
              onClick={() => invocar('fila_cobrancas').then(setFila, erro_nao_tratado)}
            >
              <Play size={16} />
              Iniciar fila de avisos
            </button>
          </>
        }
      />
      {d && (
        <div className="space-y-6 px-8 py-6">
          <div className="grid grid-cols-3 gap-4" data-cartoes>
            <CartaoNumero
              rotulo="A avisar hoje"
              valor={d.qtd_a_avisar}
              detalhe={formatar_moeda(d.valor_a_avisar) + ' em mensalidades'}
            />
            <CartaoNumero
              rotulo="Já avisados hoje"
              valor={d.qtd_avisados_hoje}
              detalhe={formatar_moeda(d.valor_avisados)}
            />
            <CartaoNumero
              rotulo="Sem telefone"
              valor={d.sem_telefone}
              detalhe={d.sem_telefone > 0 ? 'Complete o cadastro para avisar' : 'Todos com WhatsApp'}
            />
          </div>

          <div>
            <div className="flex gap-1 border-b border-slate-200" role="tablist" aria-label="Clientes da cobrança">
              {ABAS.map((id, i) => (
                <button
                  key={id}
                  id={'aba-' + id}
                  type="button"
                  role="tab"
                  aria-selected={aba === id}
                  aria-controls="painel-cobrancas"
                  // One tab in the Tab order; the arrow keys move between them.
                  tabIndex={aba === id ? 0 : -1}
                  className={
                    '-mb-px border-b-2 px-4 py-2 font-medium ' +
                    (aba === id
                      ? 'border-marca-600 text-slate-900'
                      : 'border-transparent text-slate-500 hover:text-slate-800')
                  }
                  onClick={() => setAba(id)}
                  onKeyDown={(e) => {
                    const n = ABAS.length;
                    const destino =
                      e.key === 'ArrowRight' ? (i + 1) % n
                      : e.key === 'ArrowLeft' ? (i + n - 1) % n
                      : e.key === 'Home' ? 0
                      : e.key === 'End' ? n - 1
                      : null;
                    if (destino === null) return;
                    e.preventDefault();
                    setAba(ABAS[destino]);
                    document.getElementById('aba-' + ABAS[destino])?.focus();
                  }}
                >
                  {id === 'a_avisar' ? 'A avisar (' + d.qtd_a_avisar + ')' : 'Avisados hoje (' + d.qtd_avisados_hoje + ')'}
                </button>
              ))}
            </div>

            <div
              className="cartao @container mt-4 overflow-hidden"
              id="painel-cobrancas"
              role="tabpanel"
              aria-labelledby={'aba-' + aba}
            >
              {quantidade === 0 ? (
                aba === 'a_avisar' ? (
                  <EstadoVazio icone={CircleCheck} texto="Tudo em dia! Nenhum cliente para avisar agora." />
                ) : (
                  <EstadoVazio icone={Bell} texto="Ninguém foi avisado hoje ainda." />
                )
              ) : (
                <table className="tabela">
                  <thead>
                    <tr>
                      <th>Cliente</th>
                      {/* In a narrow card the date goes under the status, so names keep their room. */}
                      <th className="@max-[56rem]:hidden">Vencimento</th>
                      <th>Situação</th>
                      <th className="text-right">Valor</th>
                      <th>Mensagem</th>
                      <th className="text-right">Ações</th>
                    </tr>
                  </thead>
                  <tbody>
                    {linhas.map((c) => (
                      <tr key={c.id}>
                        <td className="w-full max-w-0">
                          <Cortado texto={c.nome} className="font-medium text-slate-900" />
                          <Cortado
                            texto={(c.telefone || 'sem telefone') + ' · ' + (c.plano || 'sem plano')}
                            className="text-xs text-slate-500"
                          />
                        </td>
                        <td className="whitespace-nowrap @max-[56rem]:hidden">{formatar_data(c.vencimento)}</td>
                        <td>
                          <SeloSituacao cliente={c} />
                          <span className="mt-0.5 hidden text-xs text-slate-500 @max-[56rem]:block">
                            {formatar_data(c.vencimento)}
                          </span>
                        </td>
                        <td className="text-right whitespace-nowrap tabular-nums">
                          <Quantia valor={c.valor_atualizado ?? c.valor} />
                          {/* One short line: the whole sum stays in the tooltip. */}
                          {c.rotulo_valor_atualizado && (
                            <span className="block text-xs text-slate-500" title={c.rotulo_valor_atualizado}>
                              {'+ ' + formatar_moeda((c.multa ?? 0) + (c.juros ?? 0)) + ' multa e juros'}
                            </span>
                          )}
                        </td>
                        <td className="whitespace-nowrap text-slate-600 @max-[56rem]:max-w-[7.5rem] @max-[56rem]:whitespace-normal">
                          {c.rotulo_aviso}
                          {/* In the smallest window the step goes under the message, so names keep room. */}
                          {c.etapa && (
                            <span
                              className="ml-2 rounded bg-slate-100 px-1.5 py-0.5 text-xs text-slate-700 @max-[56rem]:mt-0.5 @max-[56rem]:ml-0 @max-[56rem]:block @max-[56rem]:w-fit"
                              data-etapa
                            >
                              {c.etapa}
                            </span>
                          )}
                        </td>
                        <td>
                          <div className="flex items-center justify-end gap-1">
                            <BotaoWhatsApp
                              acoes={acoes}
                              cliente={c}
                              titulo="Enviar pelo WhatsApp"
                              rotulo="Enviar pelo WhatsApp"
                            />
                            <BotaoRenovar acoes={acoes} id={c.id} />
                            <BotaoPix cliente={c} pequeno />
                          </div>
                        </td>
                      </tr>
                    ))}
                    {faltamLinhas && (
                      <tr ref={fimDasLinhas} aria-hidden="true">
                        <td colSpan={6} className="py-6" />
                      </tr>
                    )}
                  </tbody>
                </table>
              )}
            </div>
          </div>
        </div>
      )}
      {fila && d && <FilaAvisos ids={fila.fila} fora={fila.fora} copiar={d.copiar} aoFechar={() => setFila(null)} />}
    </>
  );
}
