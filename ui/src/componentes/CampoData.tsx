import { useEffect, useRef, useState, type InputHTMLAttributes } from 'react';
import { createPortal } from 'react-dom';
import { CalendarDays, ChevronLeft, ChevronRight } from 'lucide-react';
import {
  data_digitada,
  data_do_numero,
  dias_no_mes,
  formatar_data,
  ler_data,
  mascara_data,
  nomes_meses,
  numero_do_dia,
  texto_da_data,
} from '../lib/formatos';

// A date typed and shown as dd/mm/aaaa whatever the engine's or the system's
// language (the native date box follows them), with a month calendar beside it.
export interface PropsCampoData
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type' | 'defaultValue'> {
  valor: string; // AAAA-MM-DD, or '' while empty or incomplete
  aoMudar: (valor: string) => void;
}

const INVALIDA = 'Data incompleta ou inexistente: use dd/mm/aaaa.';
const mostrar = (valor: string) => (ler_data(valor) ? formatar_data(valor) : '');

export function CampoData({ valor, aoMudar, className, disabled, ...resto }: PropsCampoData) {
  const [texto, setTexto] = useState(() => mostrar(valor));
  const [visto, setVisto] = useState(valor);
  const [calendario, setCalendario] = useState<DOMRect | null>(null);
  const caixa = useRef<HTMLDivElement>(null);

  // A change from outside (a plan that moves the due date) replaces the text.
  if (valor !== visto) {
    setVisto(valor);
    if (valor !== (data_digitada(texto) ?? '')) setTexto(mostrar(valor));
  }

  const trocar = (t: string) => {
    setTexto(t);
    const iso = data_digitada(t) ?? '';
    setVisto(iso);
    aoMudar(iso);
  };
  const invalido = texto !== '' && data_digitada(texto) === null;
  // The form is not sent with half a date; the engine shows this text in its bubble.
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => {
    campo.current?.setCustomValidity(invalido ? INVALIDA : '');
  }, [invalido]);

  return (
    <div ref={caixa} className="relative">
      <input
        {...resto}
        disabled={disabled}
        type="text"
        inputMode="numeric"
        autoComplete="off"
        placeholder="dd/mm/aaaa"
        maxLength={10}
        aria-invalid={invalido || undefined}
        ref={campo}
        title={invalido ? INVALIDA : undefined}
        className={`campo pr-9 tabular-nums ${invalido ? 'border-red-300' : ''} ${className ?? ''}`}
        value={texto}
        onChange={(e) => trocar(mascara_data(e.target.value))}
      />
      <button
        type="button"
        className="absolute top-1/2 right-1 inline-flex h-7 w-7 -translate-y-1/2 items-center justify-center rounded text-slate-400 hover:bg-slate-100 hover:text-slate-700 disabled:opacity-40"
        title="Escolher no calendário"
        aria-label="Escolher no calendário"
        disabled={disabled}
        onClick={(e) => {
          e.preventDefault();
          setCalendario((c) => (c ? null : caixa.current!.getBoundingClientRect()));
        }}
      >
        <CalendarDays size={16} />
      </button>
      {calendario && (
        <Calendario
          junto={calendario}
          valor={data_digitada(texto) ?? ''}
          aoEscolher={(iso) => {
            trocar(formatar_data(iso));
            setCalendario(null);
          }}
          aoFechar={() => setCalendario(null)}
        />
      )}
    </div>
  );
}

const DIAS_SEMANA = ['D', 'S', 'T', 'Q', 'Q', 'S', 'S'];

interface PropsCalendario {
  junto: DOMRect; // the box it opens under (or above, near the window's bottom)
  valor: string;
  aoEscolher: (iso: string) => void;
  aoFechar: () => void;
}

// Drawn above everything (a dialog's scrolling body would cut it), closed by
// Escape, a click outside or any scroll.
function Calendario({ junto, valor, aoEscolher, aoFechar }: PropsCalendario) {
  const hoje = new Date();
  const inicial = ler_data(valor) ?? { ano: hoje.getFullYear(), mes: hoje.getMonth() + 1, dia: hoje.getDate() };
  const [mes, setMes] = useState({ ano: inicial.ano, mes: inicial.mes });
  const raiz = useRef<HTMLDivElement>(null);
  const fechar = useRef(aoFechar);
  fechar.current = aoFechar;

  useEffect(() => {
    const fora = (e: MouseEvent) => {
      if (!raiz.current?.contains(e.target as Node)) fechar.current();
    };
    const tecla = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      // Only the calendar closes, not the dialog under it.
      e.stopPropagation();
      fechar.current();
    };
    const rolagem = (e: Event) => {
      if (!raiz.current?.contains(e.target as Node)) fechar.current();
    };
    document.addEventListener('mousedown', fora);
    window.addEventListener('keydown', tecla, true);
    window.addEventListener('scroll', rolagem, true);
    return () => {
      document.removeEventListener('mousedown', fora);
      window.removeEventListener('keydown', tecla, true);
      window.removeEventListener('scroll', rolagem, true);
    };
  }, []);

  const primeiro = numero_do_dia({ ano: mes.ano, mes: mes.mes, dia: 1 });
  // 1970-01-01 was a Thursday.
  const semana = (((primeiro + 4) % 7) + 7) % 7;
  const total = dias_no_mes(mes.ano, mes.mes);
  const hojeIso = texto_da_data({ ano: hoje.getFullYear(), mes: hoje.getMonth() + 1, dia: hoje.getDate() });
  const mover = (n: number) =>
    setMes((m) => {
      const d = data_do_numero(numero_do_dia({ ano: m.ano, mes: m.mes + n, dia: 1 }));
      return { ano: d.ano, mes: d.mes };
    });

  const ALTURA = 290;
  const acima = junto.bottom + ALTURA > window.innerHeight && junto.top > ALTURA;
  const estilo = {
    left: Math.max(8, Math.min(junto.left, window.innerWidth - 264)),
    top: acima ? junto.top - ALTURA - 4 : junto.bottom + 4,
  };

  return createPortal(
    <div
      ref={raiz}
      role="group"
      aria-label="Calendário"
      className="cartao fixed z-50 w-64 p-3 shadow-xl"
      style={estilo}
      onMouseDown={(e) => e.stopPropagation()}
    >
      <div className="mb-2 flex items-center justify-between">
        <button type="button" className="btn-icone h-7 w-7" title="Mês anterior" onClick={() => mover(-1)}>
          <ChevronLeft size={16} />
        </button>
        <span className="text-sm font-medium text-slate-800">
          {nomes_meses[mes.mes - 1]} de {mes.ano}
        </span>
        <button type="button" className="btn-icone h-7 w-7" title="Próximo mês" onClick={() => mover(1)}>
          <ChevronRight size={16} />
        </button>
      </div>
      <div className="grid grid-cols-7 gap-0.5 text-center text-xs">
        {DIAS_SEMANA.map((d, i) => (
          <span key={i} className="py-1 font-medium text-slate-500">
            {d}
          </span>
        ))}
        {Array.from({ length: semana }, (_, i) => (
          <span key={'v' + i} />
        ))}
        {Array.from({ length: total }, (_, i) => {
          const iso = texto_da_data({ ano: mes.ano, mes: mes.mes, dia: i + 1 });
          const escolhido = iso === valor;
          return (
            <button
              key={iso}
              type="button"
              data-dia={iso}
              className={
                'rounded py-1 tabular-nums ' +
                (escolhido
                  ? 'bg-marca-600 font-semibold text-white'
                  : iso === hojeIso
                    ? 'font-semibold text-marca-600 ring-1 ring-slate-300 hover:bg-slate-100'
                    : 'text-slate-700 hover:bg-slate-100')
              }
              onClick={() => aoEscolher(iso)}
            >
              {i + 1}
            </button>
          );
        })}
      </div>
    </div>,
    document.body,
  );
}
