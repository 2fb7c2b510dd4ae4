import { cores_situacao, type SituacaoVencimento } from '../lib/ciclo';

// The core adds the status record to every client row it returns.
export interface ClienteComSituacao {
  situacao_vencimento: SituacaoVencimento;
}

export function SeloSituacao({ cliente }: { cliente: ClienteComSituacao }) {
  const { estado, rotulo } = cliente.situacao_vencimento;
  return (
    <span
      className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium whitespace-nowrap ring-1 ring-inset ${
        cores_situacao[estado] ?? cores_situacao.pausado
      }`}
    >
      {rotulo}
    </span>
  );
}
