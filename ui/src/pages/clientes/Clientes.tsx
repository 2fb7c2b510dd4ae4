import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export interface PropsClientes {
  filtroInicial?: string;
  planoInicial?: number;
}

export function Clientes(_props: PropsClientes) {
  return <PaginaIndisponivel titulo="Clientes" />;
}
