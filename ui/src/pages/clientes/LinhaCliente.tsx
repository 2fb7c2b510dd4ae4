import { memo } from 'react';
import { Ban, CalendarClock, Clock, MessageCircle, Pause, Pencil, Play, Trash2, UserCheck } from 'lucide-react';
import { Cortado, MenuOpcoes, Quantia, SeloSituacao } from '../../componentes';
import type { AcoesClientes } from '../../clientes/acoes';
import { BotaoRenovar, BotaoWhatsApp } from '../../clientes/BotoesDaLinha';
import { formatar_data, formatar_moeda } from '../../lib/formatos';
import type { LinhaLista } from './escolhas';

// In a narrow table (the smallest window) the cost goes under the amount and the status
// under the due date, so the name keeps room for two dozen letters.
export const SO_LARGO = '@max-[56rem]:hidden';
const SO_ESTREITO = '@min-[56rem]:hidden';

interface PropsLinha {
  c: LinhaLista;
  acoes: AcoesClientes;
  // With the selection on: whether the row is marked, and what marks it (`faixa`: Shift held).
  marcado?: boolean;
  marcar?: (id: number, faixa: boolean) => void;
}

function Linha({ c, acoes, marcado, marcar }: PropsLinha) {
  const vencido = c.situacao_vencimento.estado === 'vencido';
  return (
    <tr
      className={'cursor-pointer ' + (marcado ? 'bg-slate-100' : 'hover:bg-slate-50')}
      data-cliente={c.id}
      aria-selected={marcar ? marcado : undefined}
      onClick={() => acoes.historico(c.id)}
    >
      {marcar && (
        <td className="w-8 pr-0" onClick={(e) => e.stopPropagation()}>
          <input
            type="checkbox"
            className="h-4 w-4 cursor-pointer align-middle"
            aria-label={'Selecionar ' + c.nome}
            checked={marcado ?? false}
            onChange={() => {}}
            onClick={(e) => marcar(c.id, e.shiftKey)}
            onKeyDown={(e) => {
              // Shift+Space marks the range, as Shift+click does.
              if (e.key === ' ' && e.shiftKey) {
                e.preventDefault();
                marcar(c.id, true);
              }
            }}
          />
        </td>
      )}
      {/* Long names end in "…" and show whole in the tooltip; the row keeps one line each. */}
      <td className="max-w-0">
        {/* The name opens the client's panel and history by keyboard too. */}
        <button
          type="button"
          className="block w-full min-w-0 truncate rounded text-left font-medium text-slate-900 focus-visible:ring-2 focus-visible:ring-destaque-600 focus-visible:outline-none"
          title={c.nome}
          onClick={(e) => {
            e.stopPropagation();
            acoes.historico(c.id);
          }}
        >
          {c.nome}
        </button>
        <div
          className="mt-0.5 truncate text-xs text-slate-500"
          title={(c.telefone !== '' ? c.telefone : 'sem telefone') + (c.avisado_hoje ? ' · avisado hoje' : '')}
        >
          {c.telefone !== '' ? c.telefone : 'sem telefone'}
          {c.avisado_hoje && <span className="text-emerald-700"> · avisado hoje</span>}
        </div>
      </td>
      <td className="max-w-0">
        {c.plano != null ? (
          <Cortado texto={c.plano} />
        ) : (
          <div className="text-slate-500">Sem plano</div>
        )}
        <div className="mt-0.5 truncate text-xs text-slate-500" title={c.rotulo_ciclo + (c.fornecedor != null ? ' · ' + c.fornecedor : '')}>
          {c.rotulo_ciclo}
          {c.fornecedor != null && ' · ' + c.fornecedor}
        </div>
      </td>
      {/* An amount no fee reaches is cut, so the other columns keep their room. */}
      <td className="text-right font-medium tabular-nums">
        {/* Beside the fee, not under it: the row keeps its height. */}
        {c.nova_mensalidade != null && (
          <span
            role="img"
            className="mr-1 inline-block align-[-2px] text-amber-600"
            title={`Nova mensalidade a partir da próxima renovação: ${formatar_moeda(c.nova_mensalidade)}`}
            aria-label={`Nova mensalidade a partir da próxima renovação: ${formatar_moeda(c.nova_mensalidade)}`}
          >
            <CalendarClock size={13} />
          </span>
        )}
        <Quantia valor={c.valor} />
        <div className={'mt-0.5 text-xs font-normal whitespace-nowrap text-slate-500 ' + SO_ESTREITO}>
          custo <Quantia valor={c.custo} />
        </div>
      </td>
      <td className={'text-right text-slate-500 tabular-nums ' + SO_LARGO}>
        <Quantia valor={c.custo} />
      </td>
      <td className={'whitespace-nowrap tabular-nums' + (vencido ? ' font-medium text-red-600' : '')}>
        {formatar_data(c.vencimento)}
        <div className={'mt-0.5 flex font-normal ' + SO_ESTREITO}>
          <SeloSituacao cliente={c} compacto />
        </div>
      </td>
      <td className={SO_LARGO}>
        <SeloSituacao cliente={c} />
      </td>
      {/* The buttons act on the client; a click here never opens its panel. */}
      <td onClick={(e) => e.stopPropagation()}>
        <div className="flex items-center justify-end gap-1">
          {c.teste_ate != null ? (
            <>
              {c.situacao_vencimento.estado === ('teste_acabou' as string) && (
                <button
                  type="button"
                  className="btn-secundario px-2.5 py-1 text-xs"
                  title="Enviar a mensagem de fim do teste pelo WhatsApp"
                  aria-label="Fim do teste"
                  onClick={() => void acoes.fimDoTeste(c)}
                >
                  <MessageCircle size={14} />
                  {/* In a narrow table only the icon: the name keeps its room. */}
                  <span className={SO_LARGO}>Fim do teste</span>
                </button>
              )}
              <button type="button" className="btn-primario px-2.5 py-1 text-xs" onClick={() => acoes.virouCliente(c.id)}>
                <UserCheck size={14} />
                Virou cliente
              </button>
            </>
          ) : c.situacao === 'ativo' ? (
            <>
              <BotaoWhatsApp
                acoes={acoes}
                cliente={c}
                titulo={c.pode_avisar ? 'WhatsApp: ' + c.situacao_vencimento.rotulo.toLowerCase() : 'Cliente sem telefone'}
                realce={false}
              />
              <BotaoRenovar acoes={acoes} id={c.id} />
            </>
          ) : (
            <button type="button" className="btn-secundario px-2.5 py-1 text-xs" onClick={() => acoes.reativar(c.id)}>
              <Play size={14} />
              Reativar
            </button>
          )}
          <MenuOpcoes
            opcoes={[
              { rotulo: 'Editar', icone: Pencil, acao: () => acoes.editarCliente(c.id) },
              { rotulo: 'Histórico', icone: Clock, acao: () => acoes.historico(c.id) },
              c.teste_ate == null && c.situacao === 'ativo' && { rotulo: 'Pausar', icone: Pause, acao: () => void acoes.pausar(c) },
              c.teste_ate == null &&
                c.situacao !== 'cancelado' && { rotulo: 'Cancelar', icone: Ban, acao: () => void acoes.cancelar(c) },
              { rotulo: 'Excluir', icone: Trash2, acao: () => void acoes.excluir(c), perigo: true },
            ]}
          />
        </div>
      </td>
    </tr>
  );
}

// Each keystroke brings every row anew from the core: rows whose contents didn't
// change are not drawn again.
function mesmaLinha(a: LinhaLista, b: LinhaLista): boolean {
  const chaves = Object.keys(a) as (keyof LinhaLista)[];
  if (chaves.length !== Object.keys(b).length) return false;
  for (const k of chaves) {
    if (a[k] === b[k]) continue;
    if (k !== 'situacao_vencimento') return false;
    const x = a.situacao_vencimento;
    const y = b.situacao_vencimento;
    if (x.estado !== y.estado || x.dias !== y.dias || x.rotulo !== y.rotulo) return false;
  }
  return true;
}

export const LinhaCliente = memo(
  Linha,
  (antes, depois) =>
    antes.acoes === depois.acoes &&
    antes.marcado === depois.marcado &&
    antes.marcar === depois.marcar &&
    mesmaLinha(antes.c, depois.c),
);
