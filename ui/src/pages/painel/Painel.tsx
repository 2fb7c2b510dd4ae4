import { useCallback, useEffect, useState } from 'react';
import { Bell, CalendarCheck, DatabaseBackup, CalendarClock, Plus, Repeat, TrendingUp, TriangleAlert, Users, Wallet } from 'lucide-react';
import { CartaoNumero } from '../../componentes';
import { useClientes } from '../../clientes/acoes';
import { formatar_data, formatar_moeda } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { opcao_ligada } from '../../shell/opcoes';
import { useRetorno } from '../../shell/retorno';
import { ListaPainel } from './ListaPainel';
import { RESUMO_VAZIO, type ResumoPainel } from './tipos';

// Rows of each list asked of the core at a time.
const LOTE = 50;

// The hour of the local clock, followed while the page is open so the greeting
// (and, past midnight, the day and the month) are read anew.
function useHora(): number {
  const [hora, setHora] = useState(() => new Date().getHours());
  useEffect(() => {
    const id = window.setInterval(() => setHora(new Date().getHours()), 30_000);
    return () => window.clearInterval(id);
  }, []);
  return hora;
}

export function Painel() {
  const { cfg, empresa, versao, navegar } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  const acoes = useClientes();
  const hora = useHora();
  const [r, setResumo] = useState<ResumoPainel>(RESUMO_VAZIO);
  // Rows of each list asked of the core; grows as the end of a list nears.
  const [limite, setLimite] = useState(LOTE);

  useLeitura(() => invocar('resumo_painel', { hora, limite }), setResumo, erro_nao_tratado, [
    versao,
    hora,
    limite,
    erro_nao_tratado,
  ]);

  const maisLinhas = useCallback(
    (desenhadas: number) => setLimite((l) => Math.max(l, desenhadas + LOTE)),
    [],
  );

  const verClientes = (filtro: string) => navegar({ pagina: 'clientes', filtro });

  return (
    <div className="space-y-6 px-8 py-7">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="min-w-0">
          <h1 className="min-h-8 text-2xl font-semibold text-slate-900">{r.saudacao && r.saudacao + '!'}</h1>
          <p className="text-slate-500">{(empresa?.nome ?? '') + ' · resumo de ' + r.mes}</p>
        </div>
        <div className="flex items-center gap-2">
          {opcao_ligada(cfg, 'usar_cobranca') && (
            <button type="button" className="btn-secundario" onClick={() => navegar({ pagina: 'cobrancas' })}>
              <Bell size={16} />
              Cobranças
            </button>
          )}
          <button type="button" className="btn-primario" onClick={acoes.novoCliente}>
            <Plus size={16} />
            Novo cliente
          </button>
        </div>
      </div>

      {r.creditos_acabando && r.creditos_acabando.length > 0 && (
        <div
          className="rounded-lg border border-amber-300 bg-amber-50 px-4 py-3 text-sm text-amber-900"
          data-creditos-acabando
        >
          <div className="font-semibold">Créditos acabando</div>
          <ul className="mt-1 space-y-0.5">
            {r.creditos_acabando.map((c) => (
              <li key={c.fornecedor} className="break-words">
                {c.nome}:{' '}
                {c.dias_restantes <= 0
                  ? `acabaram (saldo ${c.saldo}).`
                  : `${c.saldo} crédito(s), dura(m) ${c.dias_restantes} dia(s) no ritmo dos últimos 30 dias.`}
              </li>
            ))}
          </ul>
          <button type="button" className="link mt-1" onClick={() => navegar({ pagina: 'fornecedores' })}>
            Comprar créditos em Fornecedores
          </button>
        </div>
      )}

      {r.testes_do_mes && (
        <div
          className="flex flex-wrap items-center gap-x-4 gap-y-1 rounded-lg border border-violet-200 bg-violet-50 px-4 py-2.5 text-sm text-violet-900"
          data-testes-do-mes
        >
          <span className="font-semibold">Testes em {r.mes}</span>
          <span>
            {r.testes_do_mes.dados} teste(s) dado(s) · {r.testes_do_mes.convertidos} virou(aram) cliente
          </span>
          <button type="button" className="link" onClick={() => navegar({ pagina: 'clientes', filtro: 'testes' })}>
            Ver os testes
          </button>
        </div>
      )}

      <div className="grid grid-cols-4 gap-4" data-cartoes>
        <CartaoNumero
          rotulo={'Recebido em ' + r.mes}
          valor={formatar_moeda(r.recebido)}
          cor="text-emerald-700"
          icone={Wallet}
          detalhe={r.qtd + ' renovação(ões)'}
        />
        <CartaoNumero
          rotulo={'Lucro em ' + r.mes}
          valor={formatar_moeda(r.lucro)}
          icone={TrendingUp}
          detalhe={'Custos: ' + formatar_moeda(r.custo)}
        />
        <CartaoNumero
          rotulo="Receita recorrente (30 dias)"
          valor={formatar_moeda(r.recorrente)}
          icone={Repeat}
          detalhe={'Lucro recorrente: ' + formatar_moeda(r.lucro_recorrente)}
        />
        <CartaoNumero
          rotulo="Clientes ativos"
          valor={r.ativos}
          icone={Users}
          detalhe={
            r.pausados > 0
              ? r.pausados + ' pausado(s)'
              : formatar_moeda(r.a_receber_mes) + ' ainda a vencer em ' + r.mes
          }
        />
      </div>

      {(r.avisos_hoje || r.promessas) && (
        <div className="grid grid-cols-4 gap-4" data-cartoes-cobranca>
          {r.avisos_hoje && (
            <CartaoNumero
              rotulo="Avisos de hoje"
              valor={r.avisos_hoje.enviados + ' / ' + r.avisos_hoje.devidos}
              icone={Bell}
              detalhe={
                r.avisos_hoje.devidos > r.avisos_hoje.enviados
                  ? r.avisos_hoje.devidos - r.avisos_hoje.enviados + ' ainda a avisar'
                  : 'Todos os avisos de hoje enviados'
              }
            />
          )}
          {r.promessas && (
            <CartaoNumero
              rotulo="Promessas"
              valor={r.promessas.hoje + ' para hoje'}
              icone={CalendarCheck}
              detalhe={r.promessas.nao_cumpridas + ' não cumprida(s)'}
            />
          )}
        </div>
      )}

      {cfg.backup_falha && (
        <button
          type="button"
          className="flex w-full items-center gap-3 rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-left hover:bg-red-100"
          onClick={() => navegar({ pagina: 'configuracoes' })}
          role="alert"
          data-faixa-backup-falhou
        >
          <DatabaseBackup size={18} className="shrink-0 text-red-600" />
          <span className="min-w-0 break-words text-red-900">
            <strong>
              O backup automático
              {cfg.backup_falha_data ? ` de ${formatar_data(cfg.backup_falha_data)}` : ''} falhou.
            </strong>{' '}
            {/[.!?]$/.test(cfg.backup_falha) ? cfg.backup_falha : cfg.backup_falha + '.'} Ele será tentado de novo ao abrir o programa; um backup feito em Configurações também
            resolve este aviso.
          </span>
        </button>
      )}

      {r.qtd_vencidos > 0 && (
        <button
          type="button"
          className="flex w-full items-center gap-3 rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-left hover:bg-red-100"
          onClick={() => verClientes('vencido')}
          data-faixa-vencidos
        >
          <TriangleAlert size={18} className="shrink-0 text-red-600" />
          <span className="text-red-900">
            <strong>{r.qtd_vencidos}</strong>
            {' cliente(s) vencido(s), somando '}
            <strong>{formatar_moeda(r.valor_vencido)}</strong>
            {r.valor_vencido_com_encargos != null && (
              <>
                {' ('}
                <strong>{formatar_moeda(r.valor_vencido_com_encargos)}</strong>
                {' com multa e juros)'}
              </>
            )}
            .
          </span>
          <span className="ml-auto shrink-0 text-xs font-medium text-red-700">Ver vencidos →</span>
        </button>
      )}

      <div className="grid grid-cols-2 items-start gap-4">
        <ListaPainel
          titulo="Vencidos"
          icone={TriangleAlert}
          corIcone="text-red-600"
          clientes={r.vencidos}
          quantidade={r.qtd_vencidos}
          aoChegarAoFim={maisLinhas}
          vazio="Nenhum cliente vencido. 👍"
          aoVerTodos={() => verClientes('vencido')}
        />
        <ListaPainel
          titulo={'Vencem hoje e nos próximos ' + r.dias_alerta + ' dias'}
          icone={CalendarClock}
          corIcone="text-amber-600"
          clientes={r.proximos}
          quantidade={r.qtd_proximos}
          aoChegarAoFim={maisLinhas}
          vazio="Nada vencendo nos próximos dias."
          aoVerTodos={() => verClientes('atencao')}
        />
      </div>
    </div>
  );
}
