import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export function Painel() {
  return <PaginaIndisponivel titulo="Painel" />;
}
