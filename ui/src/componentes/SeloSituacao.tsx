import { Handshake } from 'lucide-react';
import { cores_situacao, type SituacaoVencimento } from '../lib/ciclo';

// The core adds the status record to every client row it returns.
export interface ClienteComSituacao {
  situacao_vencimento: SituacaoVencimento;
  rotulo_promessa?: string; // "Promessa para 12/03", "Promessa não cumprida": only with a promise
}

// A trial's states, beside the clients' ones.
const CORES_TESTE: Readonly<Record<string, string>> = {
  teste: 'bg-violet-50 text-violet-700 ring-violet-200',
  teste_acabou: 'bg-violet-100 text-violet-800 ring-violet-300',
};

// `compacto`: a line's height, to sit under another text in a dense row.
export function SeloSituacao({ cliente, compacto = false }: { cliente: ClienteComSituacao; compacto?: boolean }) {
  const { estado, rotulo } = cliente.situacao_vencimento;
  const selo = (
    <span
      className={`inline-flex items-center rounded-full px-2 text-xs font-medium whitespace-nowrap ring-1 ring-inset ${
        compacto ? 'py-0 leading-4' : 'py-0.5'
      } ${
        cores_situacao[estado] ?? CORES_TESTE[estado] ?? cores_situacao.pausado
      }`}
    >
      {rotulo}
    </span>
  );
  if (!cliente.rotulo_promessa) return selo;
  const quebrada = cliente.rotulo_promessa === 'Promessa não cumprida';
  // In a dense row a second pill would make the row taller: the promise is an icon
  // beside the status, its words in the tooltip and for screen readers.
  if (compacto)
    return (
      <span className="inline-flex items-center gap-1">
        {selo}
        <span data-promessa title={cliente.rotulo_promessa} className={quebrada ? 'text-red-700' : 'text-sky-700'}>
          <Handshake size={14} aria-hidden="true" />
          <span className="sr-only">{cliente.rotulo_promessa}</span>
        </span>
      </span>
    );
  // One above the other: side by side they would squeeze the name beside them to nothing.
  return (
    <span className="inline-flex shrink-0 flex-col items-start gap-1">
      {selo}
      <span
        data-promessa
        className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap ring-1 ring-inset ${
          quebrada ? 'bg-red-50 text-red-800 ring-red-200' : 'bg-sky-50 text-sky-800 ring-sky-200'
        }`}
      >
        {cliente.rotulo_promessa}
      </span>
    </span>
  );
}
