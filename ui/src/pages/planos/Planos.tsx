import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export function Planos() {
  return <PaginaIndisponivel titulo="Planos" />;
}
