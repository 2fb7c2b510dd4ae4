// The list's further choices as the page keeps them, and as the core reads them.
export interface MaisFiltros {
  vencimento_de: string; // AAAA-MM-DD or ''
  vencimento_ate: string;
  valor_min: number; // 0: no limit
  valor_max: number;
  sem_telefone: boolean;
  telefone_suspeito: boolean;
  com_promessa: boolean;
}

export const SEM_MAIS_FILTROS: MaisFiltros = {
  vencimento_de: '',
  vencimento_ate: '',
  valor_min: 0,
  valor_max: 0,
  sem_telefone: false,
  telefone_suspeito: false,
  com_promessa: false,
};

export interface ArgumentosMaisFiltros {
  vencimento_de?: string | null;
  vencimento_ate?: string | null;
  valor_min?: number | null;
  valor_max?: number | null;
  sem_telefone?: boolean;
  telefone_suspeito?: boolean;
  com_promessa?: boolean;
}

// What is wrong with the ranges as typed (an end before its start), or ''.
export function erro_dos_intervalos(m: MaisFiltros): string {
  if (m.vencimento_de && m.vencimento_ate && m.vencimento_de > m.vencimento_ate)
    return 'O início do vencimento é depois do fim.';
  if (m.valor_min && m.valor_max && m.valor_min > m.valor_max) return 'O valor mínimo é maior que o máximo.';
  return '';
}

// While an end is still being typed it may come before its start: the list is then
// asked without that end (the panel says why) instead of failing at each keystroke.
export function argumentos_mais_filtros(m: MaisFiltros): ArgumentosMaisFiltros {
  const datas = !(m.vencimento_de && m.vencimento_ate && m.vencimento_de > m.vencimento_ate);
  const valores = !(m.valor_min && m.valor_max && m.valor_min > m.valor_max);
  return {
    vencimento_de: m.vencimento_de || null,
    vencimento_ate: (datas && m.vencimento_ate) || null,
    valor_min: m.valor_min || null,
    valor_max: (valores && m.valor_max) || null,
    sem_telefone: m.sem_telefone,
    telefone_suspeito: m.telefone_suspeito,
    com_promessa: m.com_promessa,
  };
}

// A saved view's choices back as the page keeps them (absent: not chosen).
export function mais_filtros_de(e: ArgumentosMaisFiltros): MaisFiltros {
  return {
    vencimento_de: e.vencimento_de ?? '',
    vencimento_ate: e.vencimento_ate ?? '',
    valor_min: e.valor_min ?? 0,
    valor_max: e.valor_max ?? 0,
    sem_telefone: e.sem_telefone ?? false,
    telefone_suspeito: e.telefone_suspeito ?? false,
    com_promessa: e.com_promessa ?? false,
  };
}

// How many of them are on: the count on the button that shows them.
export function quantos_ligados(m: MaisFiltros): number {
  return [
    m.vencimento_de || m.vencimento_ate,
    m.valor_min || m.valor_max,
    m.sem_telefone,
    m.telefone_suspeito,
    m.com_promessa,
  ].filter(Boolean).length;
}
