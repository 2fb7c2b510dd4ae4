import { cores_situacao, type SituacaoVencimento } from '../lib/ciclo';

// The core adds the status record to every client row it returns.
export interface ClienteComSituacao {
  situacao_vencimento: SituacaoVencimento;
}

// `compacto`: a line's height, to sit under another text in a dense row.
export function SeloSituacao({ cliente, compacto = false }: { cliente: ClienteComSituacao; compacto?: boolean }) {
  const { estado, rotulo } = cliente.situacao_vencimento;
  return (
    <span
      className={`inline-flex items-center rounded-full px-2 text-xs font-medium whitespace-nowrap ring-1 ring-inset ${
        compacto ? 'py-0 leading-4' : 'py-0.5'
      } ${
        cores_situacao[estado] ?? cores_situacao.pausado
      }`}
    >
      {rotulo}
    </span>
  );
}
