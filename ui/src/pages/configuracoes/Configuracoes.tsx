import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export function Configuracoes() {
  return <PaginaIndisponivel titulo="Configurações" />;
}
