import { DuasLinhas, Quantia } from '../../componentes';
import type { Grupo } from './tipos';

export function TabelaGrupos({ titulo, grupos, comLucro = false }: { titulo: string; grupos: Grupo[]; comLucro?: boolean }) {
  return (
    <section className="cartao @container min-w-0" data-grupos={titulo}>
      <h2 className="titulo-secao border-b border-slate-200 px-4 py-3">{titulo}</h2>
      {grupos.length === 0 ? (
        <p className="px-4 py-6 text-center text-slate-500">—</p>
      ) : (
        // Three of these share a row: tighter cells than the page's wide tables.
        <table className="tabela [&_td]:px-3 [&_td:first-child]:pl-4 [&_th]:px-3 [&_th:first-child]:pl-4">
          <thead>
            <tr>
              <th className="w-full">Nome</th>
              <th className="text-right">Qtd</th>
              <th className="text-right">Receita</th>
              {comLucro && <th className="text-right">Lucro</th>}
            </tr>
          </thead>
          <tbody>
            {grupos.map((g) => (
              <tr key={g.nome}>
                <td className="max-w-0">
                  <DuasLinhas texto={g.nome} className="font-medium text-slate-900" />
                </td>
                <td className="text-right tabular-nums">{g.qtd}</td>
                <td className="text-right tabular-nums">
                  <Quantia valor={g.receita} />
                </td>
                {comLucro && (
                  <td className="text-right tabular-nums">
                    <Quantia valor={g.lucro ?? 0} />
                  </td>
                )}
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
