// A supplier row as `listar_fornecedores` returns it.
export interface Fornecedor {
  id: number;
  nome: string;
  custo: number;
  contato: string;
  observacao: string;
  ativo: number;
  criado_em: string;
  // Active clients linked to the supplier.
  clientes: number;
}
