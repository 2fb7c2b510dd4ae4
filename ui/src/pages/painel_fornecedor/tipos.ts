// The supplier panel's to-do list as the core gives it (tarefas_painel).
export type TipoTarefa = 'criar' | 'renovar' | 'bloquear' | 'desbloquear' | 'encerrar';

export interface Tarefa {
  cliente: number;
  nome: string;
  tipo: TipoTarefa;
  desde: string; // AAAA-MM-DD
  telas: number;
}

export interface FornecedorComTarefas {
  fornecedor: number;
  nome: string;
  tarefas: Tarefa[];
  texto: string; // the list as text, to paste into the panel's support chat
}

export interface TarefasPainel {
  fornecedores: FornecedorComTarefas[];
  bloquear_apos_dias: number;
}

export interface TarefaFeita {
  id: number;
  tipo: TipoTarefa;
  data: string;
  hora: string;
}

export const ROTULO_TAREFA: Readonly<Record<TipoTarefa, string>> = {
  criar: 'Criar',
  renovar: 'Renovar',
  bloquear: 'Bloquear',
  desbloquear: 'Desbloquear',
  encerrar: 'Encerrar',
};
