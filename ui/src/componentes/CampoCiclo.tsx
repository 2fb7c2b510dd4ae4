import {
  dica_ciclo,
  ler_qtd_ciclo,
  maximo_ciclo,
  qtd_ao_trocar_tipo,
  unidade_ciclo,
  type TipoCiclo,
} from '../lib/ciclo';

export type { TipoCiclo };

export interface PropsCampoCiclo {
  tipo: TipoCiclo;
  qtd: number;
  aoMudar: (tipo: TipoCiclo, qtd: number) => void;
}

// A count of 0 shows as an empty box and reaches the owning form, which refuses it
// with its own message; a count above the maximum keeps the form from submitting.
export function CampoCiclo({ tipo, qtd, aoMudar }: PropsCampoCiclo) {
  const botao = (valor: TipoCiclo, texto: string) => (
    <button
      type="button"
      aria-pressed={tipo === valor}
      className={`rounded px-3 py-1 text-sm font-medium ${
        tipo === valor ? 'bg-white text-slate-900 shadow-sm' : 'text-slate-500 hover:text-slate-800'
      }`}
      onClick={() => aoMudar(valor, qtd_ao_trocar_tipo(tipo, valor, qtd))}
    >
      {texto}
    </button>
  );

  return (
    <div className="flex items-center gap-2">
      <div className="flex shrink-0 rounded-md bg-slate-100 p-0.5">
        {botao('mensal', 'Meses')}
        {botao('dias', 'Dias')}
      </div>
      <input
        type="number"
        className="campo w-16 text-center"
        min={1}
        max={maximo_ciclo(tipo)}
        step={1}
        title={dica_ciclo(tipo)}
        aria-label={dica_ciclo(tipo)}
        value={qtd === 0 ? '' : qtd}
        onChange={(e) => aoMudar(tipo, ler_qtd_ciclo(e.target.value))}
      />
      <span className="text-slate-600">{unidade_ciclo(tipo, qtd)}</span>
    </div>
  );
}
