import { useMemo, useState } from 'react';
import { CircleCheck } from 'lucide-react';
import { Cortado, Modal } from '../../componentes';
import { formatar_data, formatar_moeda, plural } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useRetorno } from '../../shell/retorno';
import { EscolhaCliente, type ClienteEscolhido } from './EscolhaCliente';
import { FilaAgradecimentos } from './FilaAgradecimentos';
import type { EstadoLancamento, LancamentoExtrato, ResultadoConciliacao, RevisaoExtrato } from './tipos';

interface Marca {
  marcado: boolean;
  ignorado: boolean;
  cliente: ClienteEscolhido | null;
}

const GRUPOS: { estado: EstadoLancamento; titulo: string }[] = [
  { estado: 'certo', titulo: 'Certos' },
  { estado: 'conferir', titulo: 'Conferir' },
  { estado: 'sem_cliente', titulo: 'Sem cliente' },
  { estado: 'ja_lancado', titulo: 'Já lançados' },
  { estado: 'debito', titulo: 'Saídas' },
];

function marcaInicial(l: LancamentoExtrato): Marca {
  const s = l.sugestao;
  return {
    // Only the sure ones are ticked: a best guess waits for the user.
    marcado: l.estado === 'certo' && !!s,
    ignorado: false,
    cliente: s && (l.estado === 'certo' || l.estado === 'conferir') ? { cliente: s.cliente, nome: s.nome, motivo: s.motivo } : null,
  };
}

function podeRenovar(l: LancamentoExtrato): boolean {
  return !l.futuro && (l.estado === 'certo' || l.estado === 'conferir' || l.estado === 'sem_cliente');
}

export function periodo(inicio: string | null, fim: string | null): string {
  if (!inicio && !fim) return '—';
  return formatar_data(inicio) + ' a ' + formatar_data(fim);
}

// "Conciliar extrato": the statement's credits grouped by state, each with the client it
// renews and why; one button renews every ticked one.
export function ConciliarExtrato({ revisao, aoFechar }: { revisao: RevisaoExtrato; aoFechar: () => void }) {
  const { recarregar, cfg } = useAplicacao();
  const { executar_e_avisar } = useRetorno();
  const [marcas, setMarcas] = useState<Record<number, Marca>>(() =>
    Object.fromEntries(revisao.lancamentos.map((l) => [l.id, marcaInicial(l)])),
  );
  const [gravando, setGravando] = useState(false);
  const [feito, setFeito] = useState<ResultadoConciliacao | null>(null);
  const [agradecendo, setAgradecendo] = useState(false);

  const porEstado = useMemo(() => {
    const m = new Map<EstadoLancamento, LancamentoExtrato[]>();
    for (const l of revisao.lancamentos) m.set(l.estado, [...(m.get(l.estado) ?? []), l]);
    return m;
  }, [revisao]);

  const confirmar = revisao.lancamentos.filter((l) => {
    const m = marcas[l.id];
    return podeRenovar(l) && m.marcado && !m.ignorado && m.cliente;
  });
  const mudar = (id: number, parte: Partial<Marca>) => setMarcas((ms) => ({ ...ms, [id]: { ...ms[id], ...parte } }));

  const renovar = async () => {
    setGravando(true);
    let r: ResultadoConciliacao | null = null;
    const ok = await executar_e_avisar(async () => {
      r = await invocar('conciliar_extrato', {
        escolha: revisao.escolha,
        confirmar: confirmar.map((l) => ({ lancamento: l.id, cliente: marcas[l.id].cliente!.cliente })),
      });
    });
    setGravando(false);
    if (ok && r) {
      setFeito(r);
      recarregar();
    }
  };

  const desfazer = async () => {
    const extrato = feito?.extrato;
    if (extrato == null) return;
    const ok = await executar_e_avisar(
      () => invocar('desfazer_conciliacao', { extrato }),
      'Renovações do extrato desfeitas. Os vencimentos voltaram aos anteriores.',
    );
    if (ok) {
      recarregar();
      aoFechar();
    }
  };

  if (feito && agradecendo)
    return (
      <FilaAgradecimentos
        pagamentos={feito.pagamentos.filter((p) => p.pode_avisar)}
        copiar={cfg.whatsapp_modo === 'copiar'}
        aoFechar={aoFechar}
      />
    );

  if (feito) {
    const comTelefone = feito.pagamentos.filter((p) => p.pode_avisar).length;
    return (
      <Modal titulo="Extrato conciliado" aoFechar={aoFechar} largura="30rem">
        <div className="flex flex-col items-center gap-3 py-2 text-center" data-conciliado>
          <CircleCheck size={40} className="text-emerald-600" />
          <p className="text-slate-700">
            <strong>{plural(feito.renovados, 'cliente renovado', 'clientes renovados')}</strong>
            {' com o extrato ' + revisao.arquivo + '.'}
          </p>
          {feito.ja_lancados > 0 && (
            <p className="text-sm text-slate-500">
              {plural(feito.ja_lancados, 'lançamento já estava lançado', 'lançamentos já estavam lançados') +
                ' e não renovou de novo.'}
            </p>
          )}
          <div className="mt-2 flex flex-wrap justify-center gap-2">
            {comTelefone > 0 && (
              <button type="button" className="btn-whats" onClick={() => setAgradecendo(true)}>
                {(cfg.whatsapp_modo === 'copiar' ? 'Copiar' : 'Enviar') + ' agradecimentos (' + comTelefone + ')'}
              </button>
            )}
            {feito.extrato != null && (
              <button type="button" className="btn-perigo" onClick={desfazer}>
                Desfazer
              </button>
            )}
            <button type="button" className="btn-primario" autoFocus onClick={aoFechar}>
              Concluir
            </button>
          </div>
        </div>
      </Modal>
    );
  }

  const n = confirmar.length;
  return (
    <Modal
      titulo="Conciliar extrato"
      aoFechar={aoFechar}
      largura="min(72rem, 96vw)"
      rodape={
        <div className="flex items-center justify-between gap-3">
          <span className="text-sm text-slate-500">
            {'Marque os créditos que pagaram uma mensalidade. Os de “Conferir” esperam a sua escolha.'}
          </span>
          <div className="flex shrink-0 gap-2">
            <button type="button" className="btn-secundario" onClick={aoFechar}>
              Cancelar
            </button>
            <button type="button" className="btn-primario" disabled={n === 0 || gravando} onClick={renovar} data-renovar>
              {'Renovar ' + n + (n === 1 ? ' cliente' : ' clientes')}
            </button>
          </div>
        </div>
      }
    >
      <div className="space-y-5" data-conciliar>
        <div className="grid grid-cols-4 gap-3 text-sm" data-resumo>
          <Resumo rotulo="Banco" valor={revisao.banco} detalhe={revisao.conta ? 'Conta ' + revisao.conta : revisao.formato} />
          <Resumo rotulo="Período" valor={periodo(revisao.inicio, revisao.fim)} detalhe={revisao.arquivo} />
          <Resumo
            rotulo="Créditos"
            valor={formatar_moeda(revisao.soma_creditos)}
            detalhe={plural(revisao.creditos, 'crédito', 'créditos')}
          />
          <Resumo
            rotulo="Saídas"
            valor={formatar_moeda(-revisao.soma_debitos)}
            detalhe={plural(revisao.debitos, 'lançamento', 'lançamentos') + ', listados à parte'}
          />
        </div>
        {GRUPOS.map(({ estado, titulo }) => {
          const linhas = porEstado.get(estado) ?? [];
          if (linhas.length === 0) return null;
          return (
            <section key={estado} data-grupo={estado}>
              <h3 className="mb-1 text-sm font-semibold text-slate-700">{titulo + ' (' + linhas.length + ')'}</h3>
              <div className="cartao divide-y divide-slate-100">
                {linhas.map((l) => (
                  <Linha key={l.id} l={l} marca={marcas[l.id]} mudar={(p) => mudar(l.id, p)} />
                ))}
              </div>
            </section>
          );
        })}
      </div>
    </Modal>
  );
}

function Resumo({ rotulo, valor, detalhe }: { rotulo: string; valor: string; detalhe: string }) {
  return (
    <div className="min-w-0 rounded-md border border-slate-200 px-3 py-2">
      <div className="text-xs text-slate-500">{rotulo}</div>
      <Cortado texto={valor} className="font-semibold text-slate-900" />
      <Cortado texto={detalhe} className="text-xs text-slate-500" />
    </div>
  );
}

function Linha({ l, marca, mudar }: { l: LancamentoExtrato; marca: Marca; mudar: (p: Partial<Marca>) => void }) {
  const renova = podeRenovar(l);
  const quem = l.pagador || l.descricao;
  return (
    <div
      className={'grid grid-cols-[1.5rem_5.5rem_7rem_minmax(0,1fr)_minmax(0,1.2fr)_5rem] items-center gap-3 px-3 py-2 ' + (marca.ignorado ? 'opacity-50' : '')}
      data-lancamento={l.id}
    >
      <div>
        {renova && (
          <input
            type="checkbox"
            aria-label={'Renovar com o crédito de ' + quem}
            checked={marca.marcado && !marca.ignorado && !!marca.cliente}
            disabled={marca.ignorado || !marca.cliente}
            onChange={(e) => mudar({ marcado: e.target.checked })}
          />
        )}
      </div>
      <div className="text-sm whitespace-nowrap text-slate-600">{formatar_data(l.data)}</div>
      <div className={'text-right text-sm font-medium tabular-nums ' + (l.valor < 0 ? 'text-rose-700' : 'text-slate-900')}>
        {formatar_moeda(l.valor)}
      </div>
      <div className="min-w-0">
        <Cortado texto={quem} className="text-sm text-slate-900" />
        {l.pagador && <Cortado texto={l.descricao} className="text-xs text-slate-500" />}
      </div>
      <div className="min-w-0 text-sm">
        {l.futuro ? (
          <span className="rounded bg-amber-50 px-1.5 py-0.5 text-xs text-amber-800" data-futuro>
            Lançamento futuro: não renova
          </span>
        ) : renova && !marca.ignorado ? (
          <>
            <EscolhaCliente
              lancamento={l}
              escolhido={marca.cliente}
              aoEscolher={(c) => mudar({ cliente: c, marcado: !!c })}
            />
            {/* A long name hides the end of the chosen option: the reason stays in sight. */}
            {marca.cliente && (
              <div className="mt-0.5 truncate text-xs text-slate-500" data-motivo>
                {marca.cliente.motivo}
              </div>
            )}
          </>
        ) : l.estado === 'ja_lancado' ? (
          <span className="text-xs text-slate-500">Já conciliado em outro extrato</span>
        ) : null}
      </div>
      <div className="text-right">
        {renova && (
          <button
            type="button"
            className="btn-secundario px-2 py-1 text-xs"
            onClick={() => mudar({ ignorado: !marca.ignorado, marcado: marca.ignorado && !!marca.cliente })}
          >
            {marca.ignorado ? 'voltar' : 'ignorar'}
          </button>
        )}
      </div>
    </div>
  );
}
