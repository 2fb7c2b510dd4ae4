import { CampoData, CampoDinheiro } from '../../../componentes';
import { SEM_MAIS_FILTROS, erro_dos_intervalos, quantos_ligados, type MaisFiltros } from './maisFiltros';

export interface PropsPainelMaisFiltros {
  valor: MaisFiltros;
  aoMudar: (valor: MaisFiltros) => void;
}

// The due-date and fee ranges and the phone and promise filters, in one line where the
// window has room.
export function PainelMaisFiltros({ valor, aoMudar }: PropsPainelMaisFiltros) {
  const mudar = <K extends keyof MaisFiltros>(chave: K) => (v: MaisFiltros[K]) => aoMudar({ ...valor, [chave]: v });
  const marca = (chave: 'sem_telefone' | 'telefone_suspeito' | 'com_promessa', texto: string) => (
    <label className="flex items-center gap-1.5 text-sm whitespace-nowrap text-slate-700">
      <input type="checkbox" name={chave} checked={valor[chave]} onChange={(e) => mudar(chave)(e.target.checked)} />
      {texto}
    </label>
  );
  return (
    <div
      role="group"
      aria-label="Mais filtros"
      className="flex flex-wrap items-center gap-x-4 gap-y-2 rounded-lg border border-slate-200 bg-white px-3 py-2"
    >
      <div className="flex items-center gap-1.5 text-sm text-slate-600">
        <span>Vencimento de</span>
        <div className="w-36">
          <CampoData name="vencimento_de" aria-label="Vencimento de" valor={valor.vencimento_de} aoMudar={mudar('vencimento_de')} />
        </div>
        <span>até</span>
        <div className="w-36">
          <CampoData name="vencimento_ate" aria-label="Vencimento até" valor={valor.vencimento_ate} aoMudar={mudar('vencimento_ate')} />
        </div>
      </div>
      <div className="flex items-center gap-1.5 text-sm text-slate-600">
        <span>Valor de</span>
        <div className="w-32">
          <CampoDinheiro name="valor_min" aria-label="Valor de" valor={valor.valor_min} aoMudar={mudar('valor_min')} />
        </div>
        <span>até</span>
        <div className="w-32">
          <CampoDinheiro name="valor_max" aria-label="Valor até" valor={valor.valor_max} aoMudar={mudar('valor_max')} />
        </div>
      </div>
      {marca('sem_telefone', 'Sem telefone')}
      {marca('telefone_suspeito', 'Telefone que não parece existir')}
      {marca('com_promessa', 'Com promessa')}
      {erro_dos_intervalos(valor) && (
        <span role="status" className="text-sm text-amber-700">
          {erro_dos_intervalos(valor)}
        </span>
      )}
      {quantos_ligados(valor) > 0 && (
        <button type="button" className="link text-sm underline" onClick={() => aoMudar(SEM_MAIS_FILTROS)}>
          Limpar estes filtros
        </button>
      )}
    </div>
  );
}
