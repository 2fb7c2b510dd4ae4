import { reais_vezes } from './centavos';

export const TELAS_MAXIMO = 99;

// A plan's fee or its supplier's cost for a client with `telas` screens: the figure is
// for one screen only when the plan is priced per screen.
export const valor_pelas_telas = (valor: number, telas: number, por_tela: boolean) =>
  por_tela ? reais_vezes(valor, telas) : valor;

// The screens typed in the form: a whole number from 1 to 99, or null.
export function ler_telas(texto: string): number | null {
  const t = texto.trim();
  if (!/^\d{1,2}$/.test(t)) return null;
  const n = Number(t);
  return n >= 1 && n <= TELAS_MAXIMO ? n : null;
}
