import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export function Mensagens() {
  return <PaginaIndisponivel titulo="Mensagens" />;
}
