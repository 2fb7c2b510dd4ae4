import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export function Fornecedores() {
  return <PaginaIndisponivel titulo="Fornecedores" />;
}
