import type { Cliente } from '../../clientes/tipos';

export interface ClienteCobranca extends Cliente {
  rotulo_aviso: string; // "Lembrete", "Vence hoje", "Cobrança de atraso"
}

// What `listar_cobrancas` answers.
export interface Cobrancas {
  hoje: string;
  dias_alerta: number;
  copiar: boolean;
  a_avisar: ClienteCobranca[];
  avisados_hoje: ClienteCobranca[];
  valor_a_avisar: number;
  valor_avisados: number;
  sem_telefone: number;
  fila: number[]; // ids of the "A avisar" clients that can be reminded, in order
  clientes: Cliente[]; // every client, where the running queue finds its clients
}
