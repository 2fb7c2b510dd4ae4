import { useState } from 'react';
import { invocar } from '../../lib/ponte';
import type { LinhaLista } from '../clientes/escolhas';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import type { LancamentoExtrato } from './tipos';

export interface ClienteEscolhido {
  cliente: number;
  nome: string;
  motivo: string;
}

const BUSCAR = 'buscar';
// Clients shown for a search: the first ones, as the client list finds them.
const ACHADOS = 6;

// The client a credit renews: the suggestion, the other candidates, or any client found
// by a search as in the client list.
export function EscolhaCliente({
  lancamento,
  escolhido,
  aoEscolher,
}: {
  lancamento: LancamentoExtrato;
  escolhido: ClienteEscolhido | null;
  aoEscolher: (c: ClienteEscolhido | null) => void;
}) {
  const { erro_nao_tratado } = useRetorno();
  const [buscando, setBuscando] = useState(false);
  const [busca, setBusca] = useState('');
  const [achados, setAchados] = useState<LinhaLista[]>([]);
  const opcoes = [...(lancamento.sugestao ? [lancamento.sugestao] : []), ...lancamento.candidatos];
  const fora = escolhido && !opcoes.some((o) => o.cliente === escolhido.cliente) ? [escolhido] : [];

  const procurar = buscando && busca.trim() !== '';
  useLeitura(
    () =>
      procurar
        ? invocar('lista_clientes', {
            busca,
            filtro: 'todos',
            plano_id: null,
            fornecedor_id: null,
            ordem: null,
            limite: ACHADOS,
          })
        : null,
    (r) => setAchados(r.linhas),
    (e, atual) => atual && erro_nao_tratado(e),
    [procurar, busca],
  );
  const mostrados = procurar ? achados : [];

  if (buscando)
    return (
      <div className="space-y-1" data-busca-cliente>
        <input
          type="text"
          className="campo h-8 py-1 text-sm"
          placeholder="Buscar cliente"
          aria-label="Buscar cliente"
          autoFocus
          value={busca}
          onChange={(e) => setBusca(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              e.stopPropagation();
              e.preventDefault();
              setBuscando(false);
            }
          }}
        />
        {mostrados.map((c) => (
          <button
            key={c.id}
            type="button"
            className="block w-full truncate rounded px-2 py-1 text-left text-sm hover:bg-slate-100 focus:bg-slate-100"
            onClick={() => {
              aoEscolher({ cliente: c.id, nome: c.nome, motivo: 'escolhido' });
              setBuscando(false);
            }}
          >
            {c.nome}
            {c.telefone && <span className="ml-1 text-xs text-slate-500">{c.telefone}</span>}
          </button>
        ))}
      </div>
    );

  return (
    <select
      className="campo h-8 py-1 text-sm"
      aria-label="Cliente"
      value={escolhido ? String(escolhido.cliente) : ''}
      onChange={(e) => {
        const v = e.target.value;
        if (v === BUSCAR) {
          setBusca('');
          setBuscando(true);
          return;
        }
        const o = [...opcoes, ...fora].find((x) => String(x.cliente) === v);
        aoEscolher(o ? { cliente: o.cliente, nome: o.nome, motivo: o.motivo } : null);
      }}
    >
      <option value="">Nenhum cliente</option>
      {[...opcoes, ...fora].map((o) => (
        <option key={o.cliente} value={o.cliente}>
          {o.nome + ' — ' + o.motivo}
        </option>
      ))}
      <option value={BUSCAR}>Buscar outro cliente…</option>
    </select>
  );
}
