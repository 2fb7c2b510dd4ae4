// Display and typing helpers: money, numbers, dates, digits and input masks. They
// mirror the core's own, case for case (tests/casos/regras.json), and never throw.

export const nomes_meses: readonly string[] = [
  'Janeiro',
  'Fevereiro',
  'Março',
  'Abril',
  'Maio',
  'Junho',
  'Julho',
  'Agosto',
  'Setembro',
  'Outubro',
  'Novembro',
  'Dezembro',
];

// Absolute amount with two decimals, halves away from zero on the exact value of
// the number, with pt-BR separators.
function duasCasas(a: number): string {
  const texto = a >= 1e21 ? `${BigInt(a).toString()}.00` : a.toFixed(2);
  const [inteiro, decimais] = texto.split('.');
  const agrupado = inteiro.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  return `${agrupado},${decimais}`;
}

// A negative amount that rounds to zero shows no sign.
function comSinal(valor: number | null | undefined, prefixo: string): string {
  const v = typeof valor === 'number' && Number.isFinite(valor) ? valor : 0;
  const corpo = duasCasas(Math.abs(v));
  const negativo = v < 0 && corpo !== '0,00';
  return `${negativo ? '-' : ''}${prefixo}${corpo}`;
}

export function formatar_moeda(valor?: number | null): string {
  return comSinal(valor, 'R$\u00a0');
}

export function formatar_numero(valor?: number | null): string {
  return comSinal(valor, '');
}

// The reading of ler_valor without its fallback: null when the text is not a number
// (where ler_valor gives 0); digits too many for a number give ±Infinity.
export function ler_valor_estrito(entrada: string): number | null {
  let t = (entrada ?? '').trim();
  if (t === '') return 0;
  if (t.includes(',')) t = t.replace(/\./g, '').replace(',', '.');
  const resto = t.replace(/[^0-9.-]/g, '');
  if (!/^-?(\d+\.?\d*|\.\d+)$/.test(resto)) return null;
  return Number(resto);
}

export function ler_valor(entrada: string | number | null | undefined): number {
  if (typeof entrada === 'number') return Number.isNaN(entrada) ? 0 : entrada;
  const v = ler_valor_estrito(entrada ?? '');
  return v !== null && Number.isFinite(v) ? v : 0;
}

// The largest amount the core keeps (fees, costs, renewals, plan prices).
export const valor_maximo = 1_000_000;

export function valor_aceito(valor: number): boolean {
  return Number.isFinite(valor) && valor >= 0 && valor <= valor_maximo;
}

export function arredondar(x: number): number {
  return Math.round((x + Number.EPSILON) * 100) / 100;
}

export function formatar_data(texto?: string | null): string {
  if (!texto) return '\u2014';
  const [ano = '', mes = '', dia = ''] = Array.from(texto).slice(0, 10).join('').split('-');
  return `${dia}/${mes}/${ano}`;
}

// ---- plain calendar arithmetic (no time zones, no daylight saving) ----

export interface Data {
  ano: number;
  mes: number;
  dia: number;
}

export function ler_data(texto: string): Data | null {
  const m = /^(\d{1,6})-(\d{1,2})-(\d{1,2})(?!\d)/.exec(texto ?? '');
  return m ? { ano: Number(m[1]), mes: Number(m[2]), dia: Number(m[3]) } : null;
}

export function dias_no_mes(ano: number, mes: number): number {
  if (mes === 2) return (ano % 4 === 0 && ano % 100 !== 0) || ano % 400 === 0 ? 29 : 28;
  return [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][mes - 1];
}

function diasCivis(y: number, m: number, d: number): number {
  y -= m <= 2 ? 1 : 0;
  const era = Math.floor(y / 400);
  const yoe = y - era * 400;
  const doy = Math.floor((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5) + d - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

// Months and days may overflow; they carry like a calendar's.
export function numero_do_dia(d: Data): number {
  const total = d.ano * 12 + (d.mes - 1);
  const ano = Math.floor(total / 12);
  return diasCivis(ano, total - ano * 12 + 1, 1) + d.dia - 1;
}

export function data_do_numero(n: number): Data {
  const z = n + 719468;
  const era = Math.floor(z / 146097);
  const doe = z - era * 146097;
  const yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36524) - Math.floor(doe / 146096)) / 365);
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const dia = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const mes = mp + (mp < 10 ? 3 : -9);
  return { ano: yoe + era * 400 + (mes <= 2 ? 1 : 0), mes, dia };
}

export function texto_da_data(d: Data): string {
  return `${String(d.ano).padStart(4, '0')}-${String(d.mes).padStart(2, '0')}-${String(d.dia).padStart(2, '0')}`;
}

// What a date box shows while typing: the digits grouped as dd/mm/aaaa.
export function mascara_data(texto: string): string {
  const d = (texto ?? '').replace(/\D/g, '').slice(0, 8);
  return [d.slice(0, 2), d.slice(2, 4), d.slice(4)].filter((p) => p !== '').join('/');
}

// A typed dd/mm/aaaa as AAAA-MM-DD; null while incomplete or not a day of the calendar.
export function data_digitada(texto: string): string | null {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec((texto ?? '').trim());
  if (!m) return null;
  const [dia, mes, ano] = [Number(m[1]), Number(m[2]), Number(m[3])];
  if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > dias_no_mes(ano, mes)) return null;
  return texto_da_data({ ano, mes, dia });
}

// An unreadable date comes back as it was.
export function somar_dias(data: string, n: number): string {
  const d = ler_data(data);
  if (!d) return data;
  return texto_da_data(data_do_numero(numero_do_dia(d) + n));
}

// ---- digits and masks ----

export function so_digitos(texto: string): string {
  return (texto ?? '').replace(/[^0-9]/g, '');
}

// A phone's digits without Brazil's 55 when it came with it: 12 or 13 digits
// starting with 55 are the country code plus a 10- or 11-digit number.
export function digitos_do_telefone(texto: string): string {
  const d = so_digitos(texto);
  return (d.length === 12 || d.length === 13) && d.startsWith('55') ? d.slice(2) : d;
}

function mascara_nacional(d: string): string {
  const n = d.length;
  if (n <= 2) return d;
  if (n <= 6) return `(${d.slice(0, 2)}) ${d.slice(2)}`;
  if (n <= 10) return `(${d.slice(0, 2)}) ${d.slice(2, 6)}-${d.slice(6)}`;
  return `(${d.slice(0, 2)}) ${d.slice(2, 7)}-${d.slice(7)}`;
}

// The live mask of the phone boxes, the same reading as the core's: a Brazilian
// number as "(44) 99999-0000" once it reads without guessing; with the long-distance
// 0 or a foreign "+" it stays as typed (the core reads it on saving); a digit is
// never cut.
export function mascara_telefone(texto: string): string {
  const t = (texto ?? '').trim();
  const d = so_digitos(t);
  const com55 = (d.length === 12 || d.length === 13) && d.startsWith('55');
  if (t.startsWith('+')) return com55 ? mascara_nacional(d.slice(2)) : `+${d}`;
  // The space just typed stays: the next group of digits follows it.
  if (d.startsWith('0')) return (texto ?? '').replace(/[^0-9 ()xX-]/g, '').trimStart();
  if (com55) return mascara_nacional(d.slice(2));
  if ((d.startsWith('300') || d.startsWith('400')) && d.length <= 8)
    return d.length > 4 ? `${d.slice(0, 4)}-${d.slice(4)}` : d;
  if (d.length > 11) return d;
  return mascara_nacional(d);
}

export function mascara_documento(texto: string): string {
  const a = (texto ?? '').toUpperCase().replace(/[^0-9A-Z]/g, '');
  if (/[A-Z]/.test(a)) {
    // An alphanumeric CNPJ: "12.ABC.345/01DE-35", its letters kept.
    return Array.from(a.slice(0, 14))
      .map((c, i) => (i === 2 || i === 5 ? '.' : i === 8 ? '/' : i === 12 ? '-' : '') + c)
      .join('');
  }
  const d = so_digitos(texto).slice(0, 14);
  if (d.length <= 11) {
    return d
      .replace(/(\d{3})(\d)/, '$1.$2')
      .replace(/(\d{3})(\d)/, '$1.$2')
      .replace(/(\d{3})(\d{1,2})$/, '$1-$2');
  }
  return d
    .replace(/^(\d{2})(\d)/, '$1.$2')
    .replace(/^(\d{2})\.(\d{3})(\d)/, '$1.$2.$3')
    .replace(/\.(\d{3})(\d)/, '.$1/$2')
    .replace(/(\d{4})(\d)/, '$1-$2');
}

// Folders are shown as the system writes them: "\" on Windows, "/" elsewhere.
export function separador_de_pastas(agente: string = navigator.userAgent): string {
  return /Windows/i.test(agente) ? '\\' : '/';
}

// "1 cliente", "2 clientes", "0 clientes": the count with the word that agrees with it.
export function plural(n: number, um: string, varios: string): string {
  return `${n} ${n === 1 ? um : varios}`;
}

// A file's size as people read it: "512 bytes", "820 KB", "1,5 MB" (units of 1024).
export function formatar_tamanho(bytes: number): string {
  if (bytes < 1024) return plural(bytes, 'byte', 'bytes');
  const unidades = ['KB', 'MB', 'GB', 'TB'];
  let valor = bytes / 1024;
  let i = 0;
  while (valor >= 1024 && i < unidades.length - 1) {
    valor /= 1024;
    i++;
  }
  // One decimal below 10, none above: "1,5 MB", "820 KB".
  const casas = valor < 10 ? 1 : 0;
  const arredondado = Number(valor.toFixed(casas));
  if (arredondado >= 1024 && i < unidades.length - 1) return `1 ${unidades[i + 1]}`;
  return `${arredondado.toLocaleString('pt-BR', { maximumFractionDigits: casas })} ${unidades[i]}`;
}
