import { beforeEach, describe, expect, it } from 'vitest';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { esperarNoLog, sessaoDeTeste, type Instancia } from './servidor';

describe('início da aplicação', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia;

  beforeEach(async () => {
    vencora = await sessao.iniciar();
  });

  it('carrega a página, registra "tela carregada" e cria o banco com as configurações iniciais', async () => {
    const pagina = await sessao.abrir(vencora);
    await expect.poll(() => pagina.title()).toBe('Vencora Pro');
    await expect.poll(() => pagina.getAttribute('html', 'lang')).toBe('pt-BR');
    await esperarNoLog(vencora, 'tela carregada');
    // The token leaves the address bar as soon as the page has it.
    await expect.poll(() => pagina.url()).not.toContain(vencora.token);

    await esperarNoLog(vencora, 'banco aberto: migração 8, 0 clientes');
    expect(existsSync(path.join(vencora.dados, 'vencora.db'))).toBe(true);
    const cfg = await vencora.chamar<Record<string, string>>('ler_configuracoes');
    expect(Object.keys(cfg).sort()).toEqual(
      [
        'agradecer_ao_renovar', 'dias_alerta', 'msg_agradecimento', 'msg_antes', 'msg_hoje',
        'msg_vencido', 'renovar_base', 'usar_cobranca', 'usar_recibo', 'whatsapp_modo',
      ].sort(),
    );
    expect(vencora.log()).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  programa iniciado, versão 1\.0\.1; banco .*vencora\.db \(não existe; wal não existe\)$/m);
  });

  it('a página recarregada continua falando com o núcleo', async () => {
    const pagina = await sessao.abrir(vencora);
    await esperarNoLog(vencora, 'tela carregada');
    await pagina.reload();
    const resposta = await pagina.evaluate(async () => {
      const token = sessionStorage.getItem('vencora.token') ?? '';
      const r = await fetch('/api/versao', { method: 'POST', headers: { 'X-Vencora-Token': token }, body: '{}' });
      return r.json();
    });
    expect(resposta).toBe('1.0.1');
  });

  it('recusa chamadas de outra origem mesmo com o token', async () => {
    const r = await fetch(`${vencora.base}/api/versao`, {
      method: 'POST',
      headers: { 'X-Vencora-Token': vencora.token, Origin: 'http://exemplo.com' },
      body: '{}',
    });
    expect(r.status).toBe(403);
    expect((await r.json()).erro).toMatch(/origem/);
  });
});
