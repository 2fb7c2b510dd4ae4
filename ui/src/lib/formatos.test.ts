// The shared table of cases, run against the page helpers; the core's tests run
// the same file, so the two cannot drift apart.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import {
  arredondar,
  data_digitada,
  formatar_data,
  formatar_moeda,
  formatar_numero,
  formatar_tamanho,
  ler_valor,
  ler_valor_estrito,
  mascara_data,
  mascara_documento,
  mascara_telefone,
  nomes_meses,
  so_digitos,
  separador_de_pastas,
  somar_dias,
  valor_aceito,
} from './formatos';
import {
  cores_situacao,
  dias_entre,
  equivalente_mensal,
  formas_pagamento,
  ler_qtd_ciclo,
  proximo_vencimento,
  qtd_ao_trocar_tipo,
  rotulo_ciclo,
  rotulo_forma,
  somar_meses,
  unidade_ciclo,
  type Estado,
  type TipoCiclo,
} from './ciclo';
import { valor_pelas_telas } from './telas';

type Linha = any[];
const casos: Record<string, Linha[]> = JSON.parse(
  readFileSync(new URL('../../../tests/casos/regras.json', import.meta.url), 'utf8'),
);

const especiais: Record<string, number> = { NaN: NaN, Infinity: Infinity, '-Infinity': -Infinity };
const numero = (v: unknown): number | null =>
  typeof v === 'string' && v in especiais ? especiais[v] : (v as number | null);

// Each table with the check that runs one of its rows.
const verificacoes: Record<string, (c: Linha) => void> = {
  formatar_moeda: ([v, e]) => expect(formatar_moeda(numero(v))).toBe(e),
  formatar_numero: ([v, e]) => expect(formatar_numero(numero(v))).toBe(e),
  ler_valor: ([t, e]) => {
    const v = ler_valor(t);
    expect(v).toBeCloseTo(e, 12);
    expect(Number.isNaN(v)).toBe(false);
  },
  ler_valor_estrito: ([t, e]) => expect(ler_valor_estrito(t)).toBe(numero(e)),
  valor_aceito: ([v, e]) => expect(valor_aceito(numero(v) as number)).toBe(e),
  ler_valor_numero: ([v, e]) => expect(ler_valor(numero(v) as number)).toBe(e),
  arredondar: ([x, e]) => expect(arredondar(x)).toBe(e),
  formatar_data: ([t, e]) => expect(formatar_data(t)).toBe(e),
  somar_dias: ([d, n, e]) => expect(somar_dias(d, n)).toBe(e),
  dias_entre: ([a, b, e]) => expect(dias_entre(a, b)).toBe(e),
  somar_meses: ([d, n, base, e]) => expect(somar_meses(d, n, base)).toBe(e),
  proximo_vencimento: ([d, tipo, qtd, base, e]) => expect(proximo_vencimento(d, tipo, qtd, base)).toBe(e),
  rotulo_ciclo: ([tipo, qtd, e]) => expect(rotulo_ciclo(tipo, qtd)).toBe(e),
  equivalente_mensal: ([v, tipo, qtd, e]) => expect(equivalente_mensal(v, tipo, qtd)).toBeCloseTo(e, 12),
  so_digitos: ([t, e]) => expect(so_digitos(t)).toBe(e),
  mascara_telefone: ([t, e]) => expect(mascara_telefone(t)).toBe(e),
  // The page only masks; the kind, the stored form and the WhatsApp number are the core's.
  telefones: ([t, mascara]) => expect(mascara_telefone(t)).toBe(mascara),
  mascara_documento: ([t, e]) => expect(mascara_documento(t)).toBe(e),
  rotulo_forma: ([k, e]) => expect(rotulo_forma(k)).toBe(e),
  cores_situacao: ([estado, e]) => expect(cores_situacao[estado as Estado]).toBe(e),
  qtd_ao_trocar_tipo: ([a, b, q, e]) => expect(qtd_ao_trocar_tipo(a as TipoCiclo, b as TipoCiclo, q)).toBe(e),
  ler_qtd_ciclo: ([t, e]) => expect(ler_qtd_ciclo(t)).toBe(e),
  unidade_ciclo: ([tipo, q, e]) => expect(unidade_ciclo(tipo as TipoCiclo, q)).toBe(e),
  valor_pelas_telas: ([v, t, por_tela, e]) => expect(valor_pelas_telas(v, t, por_tela)).toBe(e),
};

// Rules the page does not compute: WhatsApp numbers are the core's business.
const soNoNucleo = new Set(['_', 'telefone_whatsapp', 'nomes_meses', 'formas_pagamento']);

describe('tabela de casos compartilhada', () => {
  it('cobre todas as tabelas do arquivo', () => {
    const semVerificacao = Object.keys(casos).filter((k) => !(k in verificacoes) && !soNoNucleo.has(k));
    expect(semVerificacao).toEqual([]);
  });

  for (const [nome, verificar] of Object.entries(verificacoes)) {
    it(nome, () => {
      expect(casos[nome]?.length ?? 0).toBeGreaterThan(0);
      for (const caso of casos[nome]) {
        try {
          verificar(caso);
        } catch (e) {
          throw new Error(`${nome} ${JSON.stringify(caso)}: ${(e as Error).message}`);
        }
      }
    });
  }

  it('nomes dos meses e formas de pagamento', () => {
    expect(nomes_meses).toEqual(casos.nomes_meses);
    expect(formas_pagamento.map((f) => [f.chave, f.rotulo])).toEqual(casos.formas_pagamento);
  });
});

describe('formatos', () => {
  it('pastas com a barra do sistema: "\\" no Windows, "/" nos outros', () => {
    for (const [agente, barra] of [
      ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120.0', '\\'],
      ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', '/'],
    ])
      expect(separador_de_pastas(agente), agente).toBe(barra);
  });

  it('o espaço depois de R$ é um espaço sem quebra', () => {
    expect(formatar_moeda(35).charCodeAt(2)).toBe(0xa0);
  });

  it.each([
    [0, '0 bytes'],
    [1, '1 byte'],
    [1023, '1023 bytes'],
    [1024, '1 KB'],
    [1536, '1,5 KB'],
    [839_680, '820 KB'],
    [1_048_064, '1 MB'],
    [1_572_864, '1,5 MB'],
    [62_914_560, '60 MB'],
  ])('tamanho de arquivo %d → %s', (bytes, texto) => {
    expect(formatar_tamanho(bytes)).toBe(texto);
  });

  it('valores enormes continuam legíveis', () => {
    expect(formatar_moeda(1e21)).toBe('R$\u00a01.000.000.000.000.000.000.000,00');
  });

  it.each([
    ['', ''],
    ['1', '1'],
    ['10', '10'],
    ['100', '10/0'],
    ['10/04/2025', '10/04/2025'],
    ['1004202599', '10/04/2025'],
    ['10-04-2025', '10/04/2025'],
    ['ab1c0/', '10'],
  ])('a caixa de data mostra %j como %j', (digitado, mostrado) => {
    expect(mascara_data(digitado)).toBe(mostrado);
  });

  it.each([
    ['10/04/2025', '2025-04-10'],
    ['29/02/2024', '2024-02-29'],
    [' 31/12/2025 ', '2025-12-31'],
    ['29/02/2025', null],
    ['31/04/2025', null],
    ['00/04/2025', null],
    ['10/13/2025', null],
    ['10/04/0000', null],
    ['10/04/25', null],
    ['10/04', null],
    ['', null],
  ])('a data digitada %j vale %j', (digitado, valor) => {
    expect(data_digitada(digitado)).toBe(valor);
  });
});
