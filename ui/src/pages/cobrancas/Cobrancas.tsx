import { PaginaIndisponivel } from '../../componentes/PaginaIndisponivel';

export function Cobrancas() {
  return <PaginaIndisponivel titulo="Cobranças" />;
}
