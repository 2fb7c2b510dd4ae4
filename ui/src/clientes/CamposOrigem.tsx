import { useState } from 'react';
import { X } from 'lucide-react';
import { CampoRotulado } from '../componentes';
import { invocar } from '../lib/ponte';
import { ORIGEM_INDICACAO } from '../lib/origens';
import { useLeitura } from '../shell/leitura';
import { useRetorno } from '../shell/retorno';

export interface Indicador {
  id: number;
  nome: string;
}

interface PropsCamposOrigem {
  origens: string[];
  origem: string;
  indicador: Indicador | null;
  // The client being edited: it cannot refer itself.
  proprio?: number;
  aoMudarOrigem: (origem: string) => void;
  aoMudarIndicador: (indicador: Indicador | null) => void;
}

const SUGESTOES = 6;

// Where the client came from and, for a referral, who referred them (found by name).
export function CamposOrigem({ origens, origem, indicador, proprio, aoMudarOrigem, aoMudarIndicador }: PropsCamposOrigem) {
  // A stored origin no longer in the list stays selectable.
  const opcoes = origem !== '' && !origens.includes(origem) ? [...origens, origem] : origens;
  const mostrarIndicador = origem === ORIGEM_INDICACAO || indicador != null;
  return (
    <div className="grid grid-cols-6 gap-3">
      <CampoRotulado className="col-span-2" rotulo="Origem" dica="Por onde o cliente chegou.">
        <select className="campo" name="origem" value={origem} onChange={(e) => aoMudarOrigem(e.target.value)}>
          <option value="">Não informada</option>
          {opcoes.map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
        </select>
      </CampoRotulado>
      {mostrarIndicador && (
        <div className="col-span-4">
          <BuscaIndicador indicador={indicador} proprio={proprio} aoMudar={aoMudarIndicador} />
        </div>
      )}
    </div>
  );
}

function BuscaIndicador({
  indicador,
  proprio,
  aoMudar,
}: {
  indicador: Indicador | null;
  proprio?: number;
  aoMudar: (i: Indicador | null) => void;
}) {
  const [busca, setBusca] = useState('');
  const [achados, setAchados] = useState<Indicador[]>([]);
  const { erro_nao_tratado } = useRetorno();
  useLeitura(
    () =>
      busca.trim() === ''
        ? null
        : invocar('lista_clientes', {
            filtro: 'todos',
            plano_id: null,
            fornecedor_id: null,
            busca,
            ordem: 'nome_asc',
            limite: SUGESTOES + 1,
          }),
    (r) => setAchados(r.linhas.filter((l) => l.id !== proprio).slice(0, SUGESTOES)),
    erro_nao_tratado,
    [busca, proprio, erro_nao_tratado],
  );

  if (indicador) {
    return (
      <div>
        <span className="rotulo">Indicado por</span>
        <div className="flex items-center gap-2 rounded-md border border-slate-200 bg-slate-50 px-3 py-1.5">
          <span className="min-w-0 flex-1 truncate font-medium text-slate-800" title={indicador.nome} data-indicador>
            {indicador.nome}
          </span>
          <button
            type="button"
            className="btn-icone"
            title="Tirar a indicação"
            aria-label="Tirar a indicação"
            onClick={() => aoMudar(null)}
          >
            <X size={14} />
          </button>
        </div>
      </div>
    );
  }
  const mostrar = busca.trim() !== '';
  return (
    <div>
      <CampoRotulado rotulo="Indicado por" dica="Digite parte do nome de quem indicou.">
        <input
          className="campo"
          name="indicado_por"
          type="search"
          autoComplete="off"
          value={busca}
          onChange={(e) => setBusca(e.target.value)}
        />
      </CampoRotulado>
      {mostrar && (
        <ul className="mt-1 max-h-40 overflow-y-auto rounded-md border border-slate-200 bg-white" aria-label="Clientes encontrados">
          {achados.length === 0 ? (
            <li className="px-3 py-1.5 text-xs text-slate-500">Nenhum cliente encontrado.</li>
          ) : (
            achados.map((a) => (
              <li key={a.id}>
                <button
                  type="button"
                  className="w-full truncate px-3 py-1.5 text-left hover:bg-slate-50"
                  onClick={() => {
                    aoMudar({ id: a.id, nome: a.nome });
                    setBusca('');
                  }}
                >
                  {a.nome}
                </button>
              </li>
            ))
          )}
        </ul>
      )}
    </div>
  );
}
