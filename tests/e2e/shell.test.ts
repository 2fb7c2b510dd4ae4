import { describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { EMPRESA, configuracaoNoArquivo, esperarNoLog, sessaoDeTeste, type Instancia, type OpcoesPagina } from './servidor';

const SAUDACAO = /^(Bom dia|Boa tarde|Boa noite)!$/;

describe('shell, primeiro uso e senha de acesso', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  async function abrir(v: Instancia, opcoes?: OpcoesPagina): Promise<Page> {
    vencora = v;
    return sessao.abrir(v, opcoes);
  }

  // A password only locks the next start, so it is set on one run and the page opens on the next.
  async function iniciarComSenha(senha: string): Promise<{ v: Instancia; codigo: string }> {
    const dados = path.join(sessao.pasta('vencora-senha-'), 'dados');
    const preparo = await sessao.iniciar({ dados });
    let codigo: string;
    try {
      await preparo.chamar('salvar_empresa', EMPRESA);
      ({ codigo } = await preparo.chamar<{ codigo: string }>('definir_senha', { senha, confirmacao: senha }));
    } finally {
      await preparo.parar();
    }
    return { v: await sessao.iniciar({ dados }), codigo };
  }

  const barraLateral = (p: Page) => p.locator('aside');
  const avisos = (p: Page) => p.locator('[data-tipo]');

  it('um banco novo mostra o primeiro uso; o nome com espaços em volta abre o shell com o nome limpo', async () => {
    const p = await abrir(await sessao.iniciar());
    await p.getByRole('heading', { name: 'Vamos configurar seu negócio' }).waitFor();
    const nome = p.locator('input[name=nome]');
    await expect.poll(() => nome.evaluate((el) => el === document.activeElement)).toBe(true);

    // Only spaces pass the required mark but not the check; nothing is written.
    await nome.fill('   ');
    await p.getByRole('button', { name: 'Começar a usar' }).click();
    await p.getByText('Informe o nome do negócio.').waitFor();
    await expect.poll(() => v().chamar('ler_empresa')).toBeNull();

    await nome.fill('  Loja do Zé  ');
    await p.locator('input[name=email]').fill('  ze@exemplo.com ');
    await p.locator('input[name=estado]').fill('pr');
    await expect.poll(() => p.locator('input[name=estado]').inputValue()).toBe('PR');
    await p.locator('input[name=cidade]').fill(' Maringá ');
    // The masks reshape the whole box at every keystroke.
    await p.locator('input[name=telefone]').pressSequentially('44999990000');
    await expect.poll(() => p.locator('input[name=telefone]').inputValue()).toBe('(44) 99999-0000');
    await p.locator('input[name=cpf_cnpj]').pressSequentially('12345678901');
    await expect.poll(() => p.locator('input[name=cpf_cnpj]').inputValue()).toBe('123.456.789-01');
    await p.getByRole('button', { name: 'Começar a usar' }).click();

    await barraLateral(p).getByText('Loja do Zé', { exact: true }).waitFor();
    await expect.poll(() => barraLateral(p).getByText('Loja do Zé').getAttribute('title')).toBe('Loja do Zé');
    // The dashboard greets by the hour of the day.
    await expect.poll(() => p.locator('#conteudo h1').textContent()).toMatch(SAUDACAO);
    const empresa = await v().chamar<Record<string, unknown>>('ler_empresa');
    expect(empresa).toMatchObject({
      id: 1,
      nome: 'Loja do Zé',
      email: 'ze@exemplo.com',
      estado: 'PR',
      cidade: ' Maringá ',
      telefone: '(44) 99999-0000',
      cpf_cnpj: '123.456.789-01',
      logo: '',
      rodape: '',
    });
  });

  it('um e-mail que não é endereço impede o envio do primeiro uso', async () => {
    const p = await abrir(await sessao.iniciar());
    await p.locator('input[name=nome]').fill('Loja');
    await p.locator('input[name=email]').fill('sem-arroba');
    await p.getByRole('button', { name: 'Começar a usar' }).click();
    // Our own check, in Portuguese: the box is a text box so an accented address stays as typed.
    await p.getByRole('alert').filter({ hasText: 'Digite um e-mail válido, como nome@exemplo.com.br.' }).waitFor();
    await expect.poll(() => p.locator('input[name=email]').evaluate((el: HTMLInputElement) => el.validity.valid)).toBe(false);
    await expect.poll(() => v().chamar('ler_empresa')).toBeNull();
    await expect.poll(() => p.locator('aside').count()).toBe(0);
  });

  it('o formulário vazio fala português, sem o balão do navegador', async () => {
    const p = await abrir(await sessao.iniciar());
    await p.getByRole('heading', { name: 'Vamos configurar seu negócio' }).waitFor();
    await p.locator('input[name=cidade]').focus();
    await p.getByRole('button', { name: 'Começar a usar' }).click();
    const nome = p.locator('input[name=nome]');
    await p.getByRole('alert').filter({ hasText: 'Preencha este campo.' }).waitFor();
    await expect.poll(() => nome.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await nome.getAttribute('aria-describedby')).toBe('validacao-bolha');
    // Typing takes the message away.
    await nome.pressSequentially('L');
    await expect.poll(() => p.getByRole('alert').filter({ hasText: 'Preencha este campo.' }).count()).toBe(0);
    await expect.poll(() => v().chamar('ler_empresa')).toBeNull();
  });

  it('com senha guardada pede a senha; a errada avisa e limpa o campo, a certa abre o shell', async () => {
    const { v: inst } = await iniciarComSenha('segredo1');
    const p = await abrir(inst);
    await p.getByRole('heading', { name: 'Digite sua senha' }).waitFor();
    const campo = p.locator('input[type=password]');
    await expect.poll(() => campo.evaluate((el) => el === document.activeElement)).toBe(true);

    await campo.fill('errada');
    await campo.press('Enter');
    await p.getByText('Senha incorreta.').waitFor();
    await expect.poll(() => campo.inputValue()).toBe('');
    // The message goes as soon as the user types again.
    await campo.pressSequentially('s');
    await expect.poll(() => p.getByText('Senha incorreta.').count()).toBe(0);

    await campo.fill('segredo1');
    await p.getByRole('button', { name: 'Entrar' }).click();
    await barraLateral(p).getByText('Loja Teste').waitFor();
    // The core keeps the session open: a reload does not lock again.
    await p.reload();
    await barraLateral(p).getByText('Loja Teste').waitFor();
    await expect.poll(() => p.getByRole('heading', { name: 'Digite sua senha' }).count()).toBe(0);
  });

  it('bloqueia por Ctrl+L, por "Bloquear agora" e sozinho após os minutos escolhidos sem uso', async () => {
    const { v: inst } = await iniciarComSenha('segredo1');
    const p = await abrir(inst, { antes: (c) => c.clock.install() });
    const senha = p.getByRole('heading', { name: 'Digite sua senha' });
    const entrar = async () => {
      await senha.waitFor();
      await p.locator('input[type=password]').fill('segredo1');
      await p.keyboard.press('Enter');
      await barraLateral(p).getByText('Loja Teste').waitFor();
    };
    await entrar();
    await p.keyboard.press('Control+L');
    await senha.waitFor();
    // The core refuses every call until the password is typed again.
    await expect(inst.chamar('ler_configuracoes')).rejects.toThrow('Digite a senha de acesso para continuar.');
    await entrar();
    await barraLateral(p).getByRole('button', { name: 'Bloquear agora' }).click();
    await entrar();

    // Off by default; chosen in Settings.
    await barraLateral(p).getByRole('button', { name: 'Configurações' }).click();
    const escolha = p.locator('select[name=bloqueio_minutos]');
    await expect.poll(() => escolha.inputValue()).toBe('0');
    await p.clock.runFor(3_600_000);
    await expect.poll(() => senha.count()).toBe(0);
    await escolha.selectOption({ label: '5 minutos' });
    await expect.poll(() => inst.chamar<Record<string, string>>('ler_configuracoes').then((c) => c.bloqueio_minutos)).toBe('5');
    // The choice shows once the page has read the settings again, which is when its idle
    // count starts: moving the clock before that would start the count late.
    await expect.poll(() => escolha.inputValue()).toBe('5');
    await p.clock.runFor(4 * 60_000);
    await expect.poll(() => senha.count()).toBe(0);
    await p.clock.runFor(60_000 + 10_000);
    await senha.waitFor();
    await esperarNoLog(inst, 'bloqueado pelo usuário');
  });

  it('abre o shell com uma leitura de cada; depois de bloquear e entrar, lê de novo o que mudou', async () => {
    // The business row is saved on an earlier run, so the page is this run's first caller.
    const dados = path.join(sessao.pasta('vencora-abertura-'), 'dados');
    const preparo = await sessao.iniciar({ dados });
    try {
      await preparo.chamar('salvar_empresa', EMPRESA);
    } finally {
      await preparo.parar();
    }
    const inst = await sessao.iniciar({ dados });
    const pedidos: string[] = [];
    const p = await abrir(inst, {
      antes: async (c) => {
        c.on('request', (r) => void pedidos.push(new URL(r.url()).pathname));
      },
    });
    await barraLateral(p).getByText('Loja Teste').waitFor();
    await expect.poll(() => pedidos.includes('/api/resumo_painel')).toBe(true);
    const abertura = pedidos.slice(0, pedidos.indexOf('/api/resumo_painel'));
    for (const nome of ['fase_inicial', 'ler_configuracoes', 'ler_empresa', 'tem_senha'])
      expect(abertura.filter((c) => c === `/api/${nome}`), nome).toHaveLength(1);
    // The page's start is in the log before the database's opening.
    const log = inst.log().slice(inst.log().lastIndexOf('programa iniciado'));
    expect(log.indexOf('tela carregada')).toBeGreaterThanOrEqual(0);
    expect(log.indexOf('tela carregada')).toBeLessThan(log.indexOf('banco aberto'));
    // Without the lock button: no password yet.
    await expect.poll(() => barraLateral(p).getByRole('button', { name: 'Bloquear agora' }).count()).toBe(0);

    // Changed behind the page's back: a password and the business's name.
    await inst.chamar('definir_senha', { senha: 'segredo1', confirmacao: 'segredo1' });
    await inst.chamar('salvar_empresa', { ...EMPRESA, nome: 'Loja Renomeada' });
    await p.keyboard.press('Control+L');
    await p.getByRole('heading', { name: 'Digite sua senha' }).waitFor();
    await p.locator('input[type=password]').fill('segredo1');
    await p.keyboard.press('Enter');
    await barraLateral(p).getByText('Loja Renomeada').waitFor();
    await barraLateral(p).getByRole('button', { name: 'Bloquear agora' }).waitFor();
  });

  it('o código de recuperação em minúsculas e sem hífens remove a senha', async () => {
    const { v: inst, codigo } = await iniciarComSenha('segredo1');
    const p = await abrir(inst);
    await p.getByRole('button', { name: 'Esqueci minha senha' }).click();
    await p.getByRole('heading', { name: 'Recuperar acesso' }).waitFor();
    const campo = p.getByLabel('Código de recuperação');
    await expect.poll(() => campo.evaluate((el) => el === document.activeElement)).toBe(true);

    await campo.fill('aaaa-aaaa-aaaa');
    await p.getByRole('button', { name: 'Remover senha e entrar' }).click();
    await p.getByText('Código de recuperação incorreto.').waitFor();
    await expect.poll(() => campo.inputValue()).toBe('aaaa-aaaa-aaaa');

    // "Voltar" leads back to the lock screen and "Esqueci minha senha" here again.
    await p.getByRole('button', { name: 'Voltar' }).click();
    await p.getByRole('heading', { name: 'Digite sua senha' }).waitFor();
    await p.getByRole('button', { name: 'Esqueci minha senha' }).click();

    await p.getByLabel('Código de recuperação').fill(codigo.replace(/-/g, '').toLowerCase());
    await p.getByRole('button', { name: 'Remover senha e entrar' }).click();
    await barraLateral(p).getByText('Loja Teste').waitFor();
    await expect.poll(() => avisos(p).allTextContents()).toContain('Senha removida. Se quiser, defina uma nova em Configurações.');
    await expect.poll(() => v().chamar('tem_senha')).toEqual({ tem_senha: false });
  });

  it('uma senha guardada num banco sem empresa: primeiro uso, depois a senha', async () => {
    const dados = path.join(sessao.pasta('vencora-senha-'), 'dados');
    const preparo = await sessao.iniciar({ dados });
    await preparo.chamar('definir_senha', { senha: 'segredo1', confirmacao: 'segredo1' });
    await preparo.parar();

    const p = await abrir(await sessao.iniciar({ dados }));
    await p.getByRole('heading', { name: 'Vamos configurar seu negócio' }).waitFor();
    await p.locator('input[name=nome]').fill('Loja');
    await p.getByRole('button', { name: 'Começar a usar' }).click();
    await p.getByRole('heading', { name: 'Digite sua senha' }).waitFor();
  });

  it('"Cobranças" aparece só enquanto usar_cobranca não é "0"', async () => {
    const inst = await sessao.iniciar();
    await inst.chamar('salvar_empresa', EMPRESA);
    const p = await abrir(inst);
    for (const [valor, aparece] of [
      ['0', false],
      ['1', true],
      ['', true],
      ['nao', true],
    ] as const) {
      configuracaoNoArquivo(inst, 'usar_cobranca', valor);
      await p.reload();
      await barraLateral(p).getByRole('button', { name: 'Clientes' }).waitFor();
      await expect.poll(() => barraLateral(p).getByRole('button', { name: 'Cobranças' }).count(), { message: `usar_cobranca "${valor}"` }).toBe(
        aparece ? 1 : 0,
      );
    }
  });

  it('o menu leva a cada página e marca o item escolhido', async () => {
    const inst = await sessao.iniciar();
    await inst.chamar('salvar_empresa', EMPRESA);
    const p = await abrir(inst);
    const marcado = () => barraLateral(p).locator('[aria-current=page]').textContent();
    await barraLateral(p).getByRole('button', { name: 'Painel' }).waitFor();
    await expect.poll(() => marcado()).toBe('Painel');
    for (const item of ['Clientes', 'Planos', 'Faturamento', 'Configurações', 'Painel']) {
      await barraLateral(p).getByRole('button', { name: item }).click();
      await p.locator('#conteudo h1', { hasText: item === 'Painel' ? SAUDACAO : item }).waitFor();
      await expect.poll(() => marcado()).toBe(item);
    }
  });

  it('um erro que ninguém tratou vira aviso "Erro: " e vai para o log', async () => {
    const inst = await sessao.iniciar();
    await inst.chamar('salvar_empresa', EMPRESA);
    const p = await abrir(inst);
    await barraLateral(p).getByText('Loja Teste').waitFor();
    await p.evaluate(() => {
      void Promise.reject(new Error('falha de teste'));
    });
    const aviso = avisos(p).filter({ hasText: 'Erro: falha de teste' });
    await aviso.waitFor();
    await expect.poll(() => aviso.getAttribute('data-tipo')).toBe('erro');
    await esperarNoLog(inst, 'ERRO não tratado: falha de teste');
  });

  it('um banco que não abre deixa a janela vazia, avisa e registra o erro', async () => {
    const dados = path.join(sessao.pasta('vencora-quebrado-'), 'dados');
    // A folder where the database file should be cannot be opened as a database.
    mkdirSync(path.join(dados, 'vencora.db'), { recursive: true });
    // The page notes, on its own clock, when the first notice comes and goes.
    const p = await abrir(await sessao.iniciar({ dados }), {
      antes: async (c) => {
        await c.addInitScript(() => {
          const w = window as unknown as { avisoVeio?: number; avisoFoi?: number };
          new MutationObserver(() => {
            const ha = document.querySelector('[data-tipo]') !== null;
            if (ha) w.avisoVeio ??= performance.now();
            else if (w.avisoVeio !== undefined) w.avisoFoi ??= performance.now();
          }).observe(document, { childList: true, subtree: true });
        });
      },
    });
    const aviso = avisos(p).filter({ hasText: 'Erro: Não foi possível abrir o banco de dados: ' });
    await aviso.waitFor();
    await expect.poll(() => aviso.getAttribute('data-tipo')).toBe('erro');
    await esperarNoLog(v(), 'ERRO não tratado: Não foi possível abrir o banco de dados: ');
    await expect.poll(() => p.locator('#root').innerHTML()).toBe('');
    // An error notice stays 7 seconds, then goes. Its timer starts before the notice is
    // painted, and a loaded machine can delay that paint; 5 s still tells it from the 3 s
    // of a success notice.
    await aviso.waitFor({ state: 'detached', timeout: 20000 });
    const [veio, foi] = await p.evaluate(() => {
      const w = window as unknown as { avisoVeio?: number; avisoFoi?: number };
      return [w.avisoVeio!, w.avisoFoi!];
    });
    expect(foi - veio).toBeGreaterThanOrEqual(5000);
    expect(foi - veio).toBeLessThan(10000);
  });

  function v(): Instancia {
    if (!vencora) throw new Error('sem instância');
    return vencora;
  }
});
