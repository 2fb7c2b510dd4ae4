import type { Cliente } from '../../clientes/tipos';

export interface ClienteCobranca extends Cliente {
  rotulo_aviso: string; // "Lembrete", "Vence hoje", "Cobrança de atraso"
  etapa: string | null; // the reminder schedule's step ("D-3", "D0", "D+7"), when it is on
}

// What `listar_cobrancas` answers: the first part of each tab, with the length and
// the sum of the whole tab.
export interface Cobrancas {
  hoje: string;
  dias_alerta: number;
  copiar: boolean;
  a_avisar: ClienteCobranca[];
  avisados_hoje: ClienteCobranca[];
  qtd_a_avisar: number;
  qtd_avisados_hoje: number;
  valor_a_avisar: number;
  valor_avisados: number;
  sem_telefone: number;
  qtd_fila: number; // "A avisar" clients that can be reminded (`fila_cobrancas` gives their ids)
}
