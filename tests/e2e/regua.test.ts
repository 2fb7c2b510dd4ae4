// A month of mornings with the reminder schedule on, in Chromium against one core: each
// day the queue holds exactly the clients whose step came due, and running it empties
// "A avisar". Renewals in the middle start a client's schedule anew; a promise holds
// one back. The history of each client is in its panel.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { EMPRESA, dadosDeCliente, salvarTela, sessaoDeTeste } from './servidor';

const ETAPAS = [-3, 0, 1, 3, 7];
const REPETIR = 7;

// The step label due exactly on `hoje` for a due date, or null.
function etapaDoDia(vencimento: string, hoje: string): string | null {
  const d = (Date.parse(hoje) - Date.parse(vencimento)) / 86400000;
  const ultima = ETAPAS[ETAPAS.length - 1];
  if (!ETAPAS.includes(d) && !(d > ultima && (d - ultima) % REPETIR === 0)) return null;
  return d === 0 ? 'D0' : d > 0 ? 'D+' + d : 'D' + d;
}

const dia = (n: number) => '2025-03-' + String(n).padStart(2, '0');

describe('régua de cobrança', () => {
  const sessao = sessaoDeTeste();

  it('um mês de manhãs: a fila de cada dia é exatamente quem chegou a uma etapa', async () => {
    const v = await sessao.iniciar({ hoje: dia(1) });
    const chamar = <T = unknown>(op: string, args: Record<string, unknown> = {}) => v.chamar<T>(op, args);
    await chamar('salvar_empresa', EMPRESA);
    // Due dates: kept (never paid), paid on a day of its own (renewed a month on).
    const clientes: Record<string, { id: number; vencimento: string; paga?: string }> = {};
    const novos: Array<[string, string, string?]> = [
      ['Ana Lima', dia(5), dia(11)],
      ['Bruno Reis', dia(4)],
      ['Carla Dias', dia(14)],
      ['Davi Souza', dia(20), dia(23)],
      ['Eva Prado', dia(28)],
    ];
    for (const [nome, vencimento, paga] of novos) {
      const { id } = await chamar<{ id: number }>('cadastrar_cliente', dadosDeCliente(nome, vencimento));
      clientes[nome] = { id, vencimento, paga };
    }
    const p: Page = await sessao.abrir(v);

    // The schedule is turned on in Settings, where its steps show.
    await p.locator('aside').getByRole('button', { name: 'Configurações' }).click();
    const secao = p.getByRole('group', { name: 'Cobrança' });
    await secao.getByRole('checkbox', { name: /Régua de cobrança/ }).check();
    await expect.poll(() => secao.locator('input[name="regua_etapas"]').inputValue()).toBe('-3, 0, 1, 3, 7');
    await expect.poll(async () => (await chamar<Record<string, string>>('ler_configuracoes')).regua_ativa).toBe('1');

    const enviados: Record<string, number> = {};
    for (let n = 1; n <= 31; n++) {
      const hoje = dia(n);
      await chamar('teste_fixar_hoje', { data: hoje });
      // Payments of the morning, before the queue.
      for (const [nome, c] of Object.entries(clientes)) {
        if (c.paga !== hoje) continue;
        const novo = '2025-04-' + c.vencimento.slice(8);
        await chamar('registrar_renovacao', {
          cliente: c.id,
          valor: 35,
          custo: 10,
          forma: 'pix',
          vencimentoNovo: novo,
          data: hoje,
        });
        clientes[nome] = { ...c, vencimento: novo, paga: undefined };
      }
      // Carla promises on the 16th to pay on the 18th: held back until then.
      if (hoje === dia(16))
        await chamar('registrar_promessa', { id: clientes['Carla Dias'].id, data: dia(18) });
      const esperados = Object.entries(clientes)
        .map(([nome, c]) => {
          const etapa = etapaDoDia(c.vencimento, hoje);
          const prometido = nome === 'Carla Dias' && hoje >= dia(16) && hoje <= dia(18);
          // The broken promise brings Carla back the day after, whatever the step.
          if (nome === 'Carla Dias' && hoje === dia(19)) return [nome, 'D+3'];
          return etapa && !prometido ? [nome, etapa] : null;
        })
        .filter((x): x is string[] => x != null)
        .sort((a, b) => clientes[a[0]].vencimento.localeCompare(clientes[b[0]].vencimento));

      await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
      await p.locator('aside').getByRole('button', { name: 'Cobranças' }).click();
      const aAvisar = p.getByRole('tab', { name: /^A avisar/ });
      await expect.poll(() => aAvisar.innerText(), { message: hoje }).toBe(`A avisar (${esperados.length})`);
      await expect.poll(() => p.getByRole('tab', { name: /^Avisados hoje/ }).innerText()).toBe('Avisados hoje (0)');
      if (esperados.length === 0) continue;
      const linhas = p.locator('#conteudo tbody tr');
      await expect
        .poll(async () =>
          (await linhas.all()).length === esperados.length
            ? Promise.all(
                (await linhas.all()).map(async (l) => [
                  await l.locator('td').first().locator('.font-medium').innerText(),
                  await l.locator('[data-etapa]').innerText(),
                ]),
              )
            : null,
        { message: hoje })
        .toEqual(esperados);
      if (hoje === dia(19)) await salvarTela(p, 'regua-cobrancas');

      await p.getByRole('button', { name: 'Iniciar fila de avisos' }).click();
      const fila = p.getByRole('dialog');
      for (let i = 1; i <= esperados.length; i++) {
        await fila.getByRole('heading', { name: `Aviso ${i} de ${esperados.length}` }).waitFor();
        await expect.poll(() => fila.locator('[data-cliente]').innerText()).toBe(esperados[i - 1][0]);
        await fila.getByRole('button', { name: 'Enviar e ir para o próximo' }).click();
        enviados[esperados[i - 1][0]] = (enviados[esperados[i - 1][0]] ?? 0) + 1;
      }
      await fila.locator('[data-fila-concluida]').getByRole('button', { name: 'Fechar' }).click();
      await expect.poll(() => aAvisar.innerText()).toBe('A avisar (0)');
    }

    // Each reminder handed over is in the client's history, with its step.
    for (const [nome, c] of Object.entries(clientes)) {
      const h = await chamar<{ quantidade: number; avisos: Array<{ tipo: string }> }>('historico_avisos', { id: c.id });
      expect(h.avisos.filter((a) => a.tipo !== 'promessa').length, nome).toBe(enviados[nome] ?? 0);
    }
    await p.locator('aside').getByRole('button', { name: 'Clientes' }).click();
    await p.locator('#conteudo').getByText('Bruno Reis').click();
    const painel = p.getByRole('dialog');
    const avisos = painel.locator('[data-avisos-enviados] tbody tr');
    await expect.poll(() => avisos.count()).toBe(enviados['Bruno Reis']);
    await expect.poll(() => avisos.first().locator('td').nth(2).innerText()).toBe('D+21');
    await avisos.first().getByRole('button', { name: 'Ver texto' }).click();
    await painel.getByText('Olá, Bruno Reis! Sua mensalidade venceu há 21 dias').waitFor();
    await salvarTela(p, 'regua-painel-avisos');
  });
});
