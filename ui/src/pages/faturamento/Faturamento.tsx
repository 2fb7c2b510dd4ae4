import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export function Faturamento() {
  return <PaginaIndisponivel titulo="Faturamento" />;
}
