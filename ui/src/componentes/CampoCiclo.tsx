export type TipoCiclo = 'mensal' | 'dias';

export interface PropsCampoCiclo {
  tipo: TipoCiclo;
  qtd: number;
  aoMudar: (tipo: TipoCiclo, qtd: number) => void;
}

// Typed text is cut to the whole number below it; negative or unreadable gives 0,
// which the owning form refuses with its own message.
function lerQuantidade(texto: string): number {
  const n = Math.floor(Number(texto));
  if (texto.trim() === '' || !Number.isFinite(n) || n < 0) return 0;
  return n;
}

export function CampoCiclo({ tipo, qtd, aoMudar }: PropsCampoCiclo) {
  const dias = tipo === 'dias';
  const escolher = (novo: TipoCiclo) => {
    if (novo === tipo) aoMudar(tipo, qtd);
    else aoMudar(novo, novo === 'dias' ? 30 : 1);
  };
  const botao = (valor: TipoCiclo, texto: string) => (
    <button
      type="button"
      aria-pressed={tipo === valor}
      className={`rounded px-3 py-1 text-sm font-medium ${
        tipo === valor ? 'bg-white text-slate-900 shadow-sm' : 'text-slate-500 hover:text-slate-800'
      }`}
      onClick={() => escolher(valor)}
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
        max={dias ? 3650 : 120}
        step={1}
        title={dias ? 'Vence a cada quantos dias' : 'Vence a cada quantos meses'}
        value={qtd === 0 ? '' : qtd}
        onChange={(e) => aoMudar(tipo, lerQuantidade(e.target.value))}
      />
      <span className="text-slate-600">{dias ? (qtd === 1 ? 'dia' : 'dias') : qtd === 1 ? 'mês' : 'meses'}</span>
    </div>
  );
}
