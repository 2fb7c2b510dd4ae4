import { describe, expect, it } from 'vitest';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { empresa, JANELA_MINIMA, salvarTela, sessaoDeTeste, type Instancia } from './servidor';

const EMPRESA = empresa({ nome: 'Loja do Zé' });

interface Registro {
  tipo: string;
  detalhe: unknown;
}

describe('configurações', () => {
  const sessao = sessaoDeTeste();
  let vencora: Instancia | undefined;

  const v = () => vencora!;
  const aviso = (p: Page, texto: string) => p.locator('[data-tipo]', { hasText: texto });
  const secao = (p: Page, titulo: string) => p.getByRole('region', { name: titulo });
  const dialogo = (p: Page, titulo: string) =>
    p.getByRole('dialog').filter({ has: p.getByRole('heading', { name: titulo, exact: true }) });
  const barraLateral = (p: Page) => p.locator('aside');

  async function abrir(
    antes?: (v: Instancia) => Promise<void>,
    dados?: string,
    janela?: { largura: number; altura: number },
  ): Promise<Page> {
    vencora = await sessao.iniciar({ hoje: '2025-03-08', dados });
    await vencora.chamar('salvar_empresa', EMPRESA);
    await antes?.(vencora);
    const p = await sessao.abrir(vencora, janela);
    // The shell's weekly backup of the first opening, so the page reads its date.
    await expect.poll(() => configuracao('backup_ultimo')).toBe('2025-03-08');
    await barraLateral(p).getByRole('button', { name: 'Configurações' }).click();
    await p.locator('#conteudo h1', { hasText: 'Configurações' }).waitFor();
    // The version and the log path arrive last.
    await p.getByText('Vencora Pro versão 1.0.1').waitFor();
    await p.getByText('diagnostico.log').waitFor();
    return p;
  }

  const tela = (p: Page, nome: string, inteira = false) => salvarTela(p, `configuracoes-${nome}`, { inteira });

  async function configuracao(chave: string): Promise<string | undefined> {
    return (await v().chamar<Record<string, string>>('ler_configuracoes'))[chave];
  }

  async function esperarConfiguracao(chave: string, valor: string | undefined) {
    await expect.poll(() => configuracao(chave)).toBe(valor);
  }

  // A picture made by the browser itself, handed to the page's own file picker.
  async function imagem(p: Page, largura: number, altura: number, tipo: 'image/png' | 'image/jpeg'): Promise<Buffer> {
    const url = await p.evaluate(
      ([w, h, t]) => {
        const c = document.createElement('canvas');
        c.width = w as number;
        c.height = h as number;
        const g = c.getContext('2d')!;
        g.fillStyle = '#fcca23';
        g.fillRect(0, 0, c.width, c.height);
        g.fillStyle = '#1f2430';
        g.fillRect(0, 0, c.width / 2, c.height / 2);
        return c.toDataURL(t as string);
      },
      [largura, altura, tipo] as const,
    );
    return Buffer.from(url.split(',')[1], 'base64');
  }

  async function tamanhoDoLogo(p: Page, logo: string): Promise<[number, number]> {
    return p.evaluate(async (src) => {
      const i = new Image();
      i.src = src;
      await i.decode();
      return [i.naturalWidth, i.naturalHeight] as [number, number];
    }, logo);
  }

  it('mostra as seções na ordem, com os valores guardados', async () => {
    const p = await abrir();
    await expect.poll(() => p.locator('#conteudo section h2').allTextContents()).toEqual(['Seu negócio', 'Preferências', 'Origens dos clientes', 'Senha de acesso', 'Backup', 'Diagnóstico']);
    await expect.poll(() => p.locator('input[name=nome]').inputValue()).toBe('Loja do Zé');
    // A settings map without forma_padrao shows Pix.
    await expect.poll(() => configuracao('forma_padrao')).toBeUndefined();
    await expect.poll(() => p.locator('select[name=forma_padrao] option:checked').textContent()).toBe('Pix');
    await expect.poll(() => p.locator('input[name=dias_alerta]').inputValue()).toBe('5');
    await expect.poll(() => p.locator('[data-backup-automatico]').textContent()).toBe(
      'Backup automático semanalPasta: Documentos/Vencora Pro/Backups (padrão)' +
        'Último: 08/03/2025 · são mantidas as 8 cópias mais recentes.Escolher pasta',
    );
    expect(existsSync(path.join(v().documentos, 'Vencora Pro', 'Backups', 'vencora_auto_2025-03-08.db'))).toBe(true);
    const log = await v().chamar<string>('arquivo_log');
    await p.getByText('Arquivo: ' + log).waitFor();
    await tela(p, 'pagina', true);

    await p.getByRole('button', { name: 'Mostrar o arquivo' }).click();
    await expect
      .poll(async () => (await v().chamar<Registro[]>('teste_registro')).find((r) => r.tipo === 'mostrar_na_pasta'))
      .toEqual({ tipo: 'mostrar_na_pasta', detalhe: log });
  });

  it('salva os dados do negócio com o logo reduzido', async () => {
    const p = await abrir();
    const seu = secao(p, 'Seu negócio');

    // Only spaces: the check, not the browser, refuses it; nothing is written.
    await p.locator('input[name=nome]').fill('   ');
    await seu.getByRole('button', { name: 'Salvar dados' }).click();
    await aviso(p, 'Informe o nome do negócio.').waitFor();
    await expect.poll(async () => (await v().chamar<typeof EMPRESA>('ler_empresa')).nome).toBe('Loja do Zé');

    await p.locator('input[name=nome]').fill('  Zé Telas  ');
    await p.locator('input[name=cpf_cnpj]').pressSequentially('12345678000199');
    await expect.poll(() => p.locator('input[name=cpf_cnpj]').inputValue()).toBe('12.345.678/0001-99');
    await p.locator('input[name=estado]').fill('sp');
    await p.locator('input[name=rodape]').fill('Obrigado pela preferência!');

    // A 4000 × 1000 picture becomes 400 × 100; a 300 × 200 JPEG keeps its size as PNG.
    const seletor = p.locator('input[type=file]');
    await expect.poll(() => seletor.getAttribute('accept')).toBe('image/png,image/jpeg');
    const previa = p.locator('[data-previa-logo] img');
    await seletor.setInputFiles({ name: 'largo.png', mimeType: 'image/png', buffer: await imagem(p, 4000, 1000, 'image/png') });
    await previa.waitFor();
    let logo = (await previa.getAttribute('src'))!;
    expect(logo.startsWith('data:image/png;base64,')).toBe(true);
    await expect.poll(() => tamanhoDoLogo(p, logo)).toEqual([400, 100]);
    await seletor.setInputFiles({ name: 'foto.jpg', mimeType: 'image/jpeg', buffer: await imagem(p, 300, 200, 'image/jpeg') });
    await expect.poll(() => previa.getAttribute('src')).not.toBe(logo);
    logo = (await previa.getAttribute('src'))!;
    expect(logo.startsWith('data:image/png;base64,')).toBe(true);
    await expect.poll(() => tamanhoDoLogo(p, logo)).toEqual([300, 200]);
    await tela(p, 'negocio-com-logo');
    // A file that is not a picture leaves the logo as it was.
    await seletor.setInputFiles({ name: 'falso.png', mimeType: 'image/png', buffer: Buffer.from('não é imagem') });
    await aviso(p, 'Erro: Não foi possível ler a imagem escolhida.').waitFor();
    await expect.poll(() => previa.getAttribute('src')).toBe(logo);

    // An e-mail that is not an address keeps the form from being sent.
    await p.locator('input[name=email]').fill('zé arroba');
    await seu.getByRole('button', { name: 'Salvar dados' }).click();
    await expect.poll(() => p.locator('input[name=email]').evaluate((e: HTMLInputElement) => e.validity.valid)).toBe(false);
    await expect.poll(async () => (await v().chamar<typeof EMPRESA>('ler_empresa')).nome).toBe('Loja do Zé');
    await p.locator('input[name=email]').fill('ze@exemplo.com');

    await seu.getByRole('button', { name: 'Salvar dados' }).click();
    await aviso(p, 'Dados do negócio salvos.').waitFor();
    await barraLateral(p).getByText('Zé Telas', { exact: true }).waitFor();
    const salva = await v().chamar<typeof EMPRESA>('ler_empresa');
    expect(salva).toMatchObject({
      nome: 'Zé Telas',
      cpf_cnpj: '12.345.678/0001-99',
      email: 'ze@exemplo.com',
      estado: 'SP',
      rodape: 'Obrigado pela preferência!',
      logo,
    });

    // "Remover" empties the preview at once; the stored logo stays until saved.
    await seu.getByRole('button', { name: 'Remover' }).click();
    await expect.poll(() => previa.count()).toBe(0);
    await expect.poll(async () => (await v().chamar<typeof EMPRESA>('ler_empresa')).logo).toBe(logo);
    await seu.getByRole('button', { name: 'Salvar dados' }).click();
    await expect.poll(async () => (await v().chamar<typeof EMPRESA>('ler_empresa')).logo).toBe('');
  });

  it('guarda cada preferência na hora', async () => {
    const p = await abrir();
    const dias = p.locator('input[name=dias_alerta]');
    for (const [digitado, guardado] of [
      ['75', '60'],
      ['', '0'],
      ['-3', '0'],
      ['12', '12'],
      ['2.5', '2.5'],
    ]) {
      await dias.fill(digitado);
      await esperarConfiguracao('dias_alerta', guardado);
      await expect.poll(() => dias.inputValue(), { message: digitado }).toBe(guardado);
    }
    // Key by key, 75 passes through 7 and ends as 60.
    await dias.fill('');
    await dias.pressSequentially('75');
    await esperarConfiguracao('dias_alerta', '60');
    await expect.poll(() => dias.inputValue()).toBe('60');

    const dicaCopiar = p.getByText('O texto pronto vai para a área de transferência', { exact: false });
    await expect.poll(() => dicaCopiar.count()).toBe(0);
    await p.locator('select[name=whatsapp_modo]').selectOption('copiar');
    await dicaCopiar.waitFor();
    await esperarConfiguracao('whatsapp_modo', 'copiar');
    await p.locator('select[name=whatsapp_modo]').selectOption('app');
    await expect.poll(() => dicaCopiar.count()).toBe(0);
    await esperarConfiguracao('whatsapp_modo', 'app');

    await p.locator('select[name=renovar_base]').selectOption('hoje');
    await esperarConfiguracao('renovar_base', 'hoje');
    await p.locator('select[name=forma_padrao]').selectOption({ label: 'Boleto' });
    await esperarConfiguracao('forma_padrao', 'boleto');

    // Unticking "Usar a fila de Cobranças" takes the item off the sidebar.
    await expect.poll(() => barraLateral(p).getByRole('button', { name: 'Cobranças' }).count()).toBe(1);
    await p.getByText('Usar a fila de Cobranças').click();
    await expect.poll(() => barraLateral(p).getByRole('button', { name: 'Cobranças' }).count()).toBe(0);
    await expect.poll(() => configuracao('usar_cobranca')).toBe('0');
    await p.getByRole('checkbox', { name: /Usar recibo em PDF/ }).uncheck();
    await esperarConfiguracao('usar_recibo', '0');
    await p.getByRole('checkbox', { name: /Usar a fila de Cobranças/ }).check();
    await esperarConfiguracao('usar_cobranca', '1');
    await expect.poll(() => barraLateral(p).getByRole('button', { name: 'Cobranças' }).count()).toBe(1);

    // Fee boxes are stored on leaving them; what the law does not allow is refused and not stored.
    for (const [nome, digitado, guardado, recusa] of [
      ['multa_percentual', '3', undefined, 'A multa por atraso deve ser de 0 a 2% (o limite da lei para o consumidor).'],
      // Decimals as written in Brazil, with a comma.
      ['multa_percentual', '0,5', '0.5', ''],
      ['multa_percentual', '2,5', '0.5', 'A multa por atraso deve ser de 0 a 2% (o limite da lei para o consumidor).'],
      ['multa_percentual', '1.5', '1.5', ''],
      ['juros_mensal_percentual', '1.01', undefined, 'Os juros de mora devem ser de 0 a 1% ao mês.'],
      ['juros_mensal_percentual', '1', '1', ''],
      ['juros_mensal_percentual', '0,33', '0.33', ''],
      ['tolerancia_dias', '2.5', undefined, 'Os dias de tolerância devem ser um número inteiro de 0 a 30.'],
      ['tolerancia_dias', '', '0', ''],
    ] as const) {
      const caixa = p.locator(`input[name=${nome}]`);
      await caixa.fill(digitado);
      await caixa.press('Enter');
      // A refusal repeated: the newest notice (the earlier one may still show).
      if (recusa) await aviso(p, recusa).last().waitFor();
      await expect.poll(() => configuracao(nome), { message: `${nome} ${digitado}` }).toBe(guardado);
    }
    // The stored percentages show with the comma.
    await expect.poll(() => p.locator('input[name=multa_percentual]').inputValue()).toBe('1,5');
  });

  it('define a senha, mostra o código uma vez, gera outro e remove', async () => {
    const p = await abrir();
    await p.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: v().base });
    const senha = secao(p, 'Senha de acesso');
    const nova = p.locator('input[name=nova_senha]');
    const repetida = p.locator('input[name=repita_senha]');

    for (const [a, b, erro] of [
      ['abc', 'abc', 'A senha precisa ter pelo menos 4 caracteres.'],
      ['abcd', 'abce', 'As senhas não conferem.'],
    ]) {
      await nova.fill(a);
      await repetida.fill(b);
      await senha.getByRole('button', { name: 'Definir senha' }).click();
      await aviso(p, erro).waitFor();
    }
    await expect.poll(() => v().chamar('tem_senha')).toEqual({ tem_senha: false });

    await nova.fill('ab d');
    await repetida.fill('ab d');
    await senha.getByRole('button', { name: 'Definir senha' }).click();
    const d = dialogo(p, 'Anote seu código de recuperação');
    await d.waitFor();
    await expect.poll(() => d.textContent()).toContain(
      'Se você esquecer a senha, este código permite entrar no Vencora Pro. Anote em papel ou guarde no celular. Ele não será mostrado novamente.',
    );
    const codigo = (await d.locator('[data-codigo]').textContent())!;
    expect(codigo).toMatch(/^[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}$/);
    await d.getByText('Senha definida.', { exact: true }).waitFor();
    // Only its button closes it: Escape leaves the code on show, and there is no close button.
    await p.keyboard.press('Escape');
    await senha.getByText('Uma senha é pedida ao abrir o Vencora Pro.').waitFor();
    expect(await d.count()).toBe(1);
    expect(await d.getByRole('button', { name: 'Fechar' }).count()).toBe(0);
    await d.getByRole('button', { name: 'Já anotei' }).click();
    await aviso(p, 'Senha definida. Ela será pedida ao abrir o Vencora Pro.').waitFor();
    await expect.poll(() => d.count()).toBe(0);
    await expect.poll(() => v().chamar('tem_senha')).toEqual({ tem_senha: true });
    await tela(p, 'senha-definida');

    // A new code replaces the old one.
    await senha.getByRole('button', { name: 'Novo código de recuperação' }).click();
    const pergunta = dialogo(p, 'Novo código de recuperação');
    await expect.poll(() => pergunta.textContent()).toContain('Um novo código será gerado e o anterior deixará de funcionar.');
    await pergunta.getByRole('button', { name: 'Gerar novo código' }).click();
    await d.waitFor();
    expect(await d.getByText('Senha definida.', { exact: true }).count()).toBe(0);  // the same password
    const outro = (await d.locator('[data-codigo]').textContent())!;
    expect(outro).toMatch(/^[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}$/);
    expect(outro).not.toBe(codigo);
    await tela(p, 'codigo');
    await d.getByRole('button', { name: 'Copiar' }).click();
    await aviso(p, 'Código copiado.').waitFor();
    await expect.poll(() => p.evaluate(() => navigator.clipboard.readText())).toBe(outro);
    await d.getByRole('button', { name: 'Já anotei' }).click();
    // The notice of the first code may still show beside this one.
    await aviso(p, 'Senha definida. Ela será pedida ao abrir o Vencora Pro.').last().waitFor();
    await expect.poll(() => d.count()).toBe(0);
    await expect(v().chamar('recuperar_acesso', { codigo })).rejects.toThrow('Código de recuperação incorreto.');

    // Removing asks first, then the form is back.
    await senha.getByRole('button', { name: 'Remover senha' }).click();
    const remover = dialogo(p, 'Remover senha');
    await expect.poll(() => remover.textContent()).toContain('O Vencora Pro passará a abrir sem pedir senha.');
    await remover.getByRole('button', { name: 'Remover', exact: true }).click();
    await aviso(p, 'Senha removida.').waitFor();
    await expect.poll(() => nova.inputValue()).toBe('');
    await expect.poll(() => v().chamar('tem_senha')).toEqual({ tem_senha: false });
    await expect(v().chamar('recuperar_acesso', { codigo: outro })).rejects.toThrow('Código de recuperação incorreto.');
  });

  it('faz o backup manual pelo diálogo de salvar e escolhe a pasta do automático', async () => {
    const p = await abrir();
    const backup = secao(p, 'Backup');
    const destino = path.join(v().documentos, 'pendrive', 'meu backup.db');
    mkdirSync(path.dirname(destino), { recursive: true });

    // Cancelled: no notice, no file.
    await backup.getByRole('button', { name: 'Fazer backup agora' }).click();
    await expect
      .poll(async () => (await v().chamar<Registro[]>('teste_registro')).filter((r) => r.tipo === 'dialogo_salvar').length)
      .toBe(1);
    await v().chamar('teste_responder_dialogo', { caminho: destino });
    await backup.getByRole('button', { name: 'Fazer backup agora' }).click();
    await aviso(p, 'Backup salvo com sucesso.').waitFor();
    expect(readFileSync(destino).subarray(0, 15).toString()).toBe('SQLite format 3');
    const pedidos = (await v().chamar<Registro[]>('teste_registro')).filter((r) => r.tipo === 'dialogo_salvar');
    expect(pedidos.map((r) => r.detalhe)).toEqual([
      { nome: 'vencora_backup_2025-03-08.db', filtros: [{ nome: 'Backup Vencora', extensoes: ['db'] }] },
      { nome: 'vencora_backup_2025-03-08.db', filtros: [{ nome: 'Backup Vencora', extensoes: ['db'] }] },
    ]);
    await expect.poll(() => aviso(p, 'Backup salvo com sucesso.').count()).toBe(1);

    // A destination that cannot be replaced is an error notice.
    mkdirSync(path.join(v().documentos, 'pasta.db'));
    await v().chamar('teste_responder_dialogo', { caminho: path.join(v().documentos, 'pasta.db') });
    await backup.getByRole('button', { name: 'Fazer backup agora' }).click();
    await aviso(p, 'Não foi possível substituir o arquivo: ').waitFor();

    const pasta = path.join(v().documentos, 'Google Drive');
    mkdirSync(pasta);
    await v().chamar('teste_responder_dialogo', { caminho: pasta });
    await backup.getByRole('button', { name: 'Escolher pasta' }).click();
    await aviso(p, 'Pasta de backup automático definida. O próximo backup será feito ao abrir o programa.').waitFor();
    await expect.poll(() => p.locator('[data-backup-automatico]').textContent()).toContain(
      `Pasta: ${pasta}Último: ainda não realizado · são mantidas as 8 cópias mais recentes.`,
    );
    await expect.poll(() => configuracao('backup_pasta')).toBe(pasta);
    await expect.poll(() => configuracao('backup_ultimo')).toBe('');
    await tela(p, 'backup-pasta-escolhida');

    // The next opening backs up into the new folder.
    // The core joins the name with its system's separator (a backslash on Windows).
    await expect
      .poll(async () => String(await v().chamar('backup_automatico')).replaceAll('\\', '/'))
      .toBe(path.join(pasta, 'vencora_auto_2025-03-08.db'));
    expect(existsSync(path.join(pasta, 'vencora_auto_2025-03-08.db'))).toBe(true);
  });

  it('restaura um backup escolhido e reinicia com os dados dele', async () => {
    const raiz = sessao.pasta('vencora-restaurar-');
    const backupArquivo = path.join(raiz, 'antigo.db');
    const p = await abrir(async (inst) => {
      await inst.chamar('teste_responder_dialogo', { caminho: backupArquivo });
      await inst.chamar('fazer_backup');
      await inst.chamar('salvar_empresa', { ...EMPRESA, nome: 'Nome depois do backup' });
    }, path.join(raiz, 'dados'));
    await barraLateral(p).getByText('Nome depois do backup').waitFor();
    const backup = secao(p, 'Backup');

    // Declining the confirmation changes nothing.
    await v().chamar('teste_responder_dialogo', { caminho: backupArquivo });
    await backup.getByRole('button', { name: 'Restaurar backup' }).click();
    const pergunta = dialogo(p, 'Restaurar backup');
    await expect.poll(() => pergunta.textContent()).toContain(
      'Todos os dados atuais serão substituídos pelos do backup escolhido (uma cópia de segurança dos dados atuais é guardada). O Vencora Pro será reiniciado.',
    );
    await tela(p, 'restaurar-confirmacao');
    await pergunta.getByRole('button', { name: 'Cancelar' }).click();
    expect(existsSync(path.join(v().dados, 'restaurar.db'))).toBe(false);
    const abertos = (await v().chamar<Registro[]>('teste_registro')).filter((r) => r.tipo === 'dialogo_abrir');
    expect(abertos.map((r) => r.detalhe)).toEqual([{ filtros: [{ nome: 'Backup Vencora', extensoes: ['db'] }] }]);

    // Confirmed: the process starts again and prints its new address.
    const novoEndereco = new Promise<string>((resolver) => {
      let saida = '';
      v().processo.stdout!.on('data', (pedaco: Buffer) => {
        saida += pedaco.toString();
        const achado = saida.match(/http:\/\/127\.0\.0\.1:\d+\/#[0-9a-f]{64}/);
        if (achado) resolver(achado[0]);
      });
    });
    await v().chamar('teste_responder_dialogo', { caminho: backupArquivo });
    await backup.getByRole('button', { name: 'Restaurar backup' }).click();
    await pergunta.getByRole('button', { name: 'Restaurar e reiniciar' }).click();
    const endereco = await novoEndereco;
    expect(endereco).not.toBe(v().endereco);

    const nova = await sessao.abrir(v(), { endereco });
    await barraLateral(nova).getByText('Loja do Zé', { exact: true }).waitFor();
    // The old tab stops calling the old address and says where the program went on.
    await p.getByText('O Vencora Pro foi reiniciado nesta outra aba', { exact: true }).waitFor();
    // The data before the restore is kept beside it.
    expect(readdirSync(v().dados).filter((n) => n.startsWith('antes_da_restauracao_'))).toHaveLength(1);
    expect(existsSync(path.join(v().dados, 'restaurar.db'))).toBe(false);
    // The old page shows no error notice for the restore call (notices of unhandled
    // errors, "Erro: …", come from other pages' reads).
    await expect
      .poll(async () => (await p.locator('[data-tipo=erro]').allTextContents()).filter((t) => !t.startsWith('Erro: ')))
      .toEqual([]);
  });

  it('um backup que não pode ser usado é recusado antes de pedir confirmação, não reinicia e diz por quê', async () => {
    const p = await abrir();
    mkdirSync(v().documentos, { recursive: true });
    const falso = path.join(v().documentos, 'foto.db');
    writeFileSync(falso, 'não é um banco de dados');
    // A good backup whose header says a text encoding the program never writes.
    const danificado = path.join(v().documentos, 'danificado.db');
    await v().chamar('teste_responder_dialogo', { caminho: danificado });
    await v().chamar('fazer_backup');
    const bytes = readFileSync(danificado);
    bytes.writeUInt32BE(7, 56);
    writeFileSync(danificado, bytes);
    const casos = [
      [falso, 'O arquivo escolhido não pode ser restaurado: ele não é um backup do Vencora Pro.'],
      [
        danificado,
        'O arquivo escolhido não pode ser restaurado: o cabeçalho do arquivo tem um valor que o Vencora Pro nunca grava (codificação de texto).',
      ],
    ];
    for (const [arquivo, texto] of casos) {
      await v().chamar('teste_responder_dialogo', { caminho: arquivo });
      await secao(p, 'Backup').getByRole('button', { name: 'Restaurar backup' }).click();
      // Checked first: the refusal comes before any confirmation, and not as an unhandled error.
      await aviso(p, texto).last().waitFor();
      expect(await dialogo(p, 'Restaurar backup').count()).toBe(0);
      expect(await p.locator('[data-tipo=erro]', { hasText: 'Erro: ' }).count()).toBe(0);
    }
    await tela(p, 'restaurar-recusado');
    const registro = await v().chamar<Registro[]>('teste_registro');
    expect(registro.some((r) => r.tipo === 'reiniciar')).toBe(false);
    expect(existsSync(path.join(v().dados, 'restaurar.db'))).toBe(false);
    // Backups still work after a refused one.
    await v().chamar('teste_responder_dialogo', { caminho: path.join(v().documentos, 'depois.db') });
    await v().chamar('fazer_backup');
    expect(existsSync(path.join(v().documentos, 'depois.db'))).toBe(true);
  });

  it('lista as cópias de antes da restauração, exclui uma e restaura outra', async () => {
    const raiz = sessao.pasta('vencora-copias-');
    const dados = path.join(raiz, 'dados');
    const antes = await sessao.iniciar({ hoje: '2025-03-08', dados });
    await antes.chamar('salvar_empresa', { ...EMPRESA, nome: 'Loja de antes' });
    const copiaFeita = path.join(raiz, 'copia.db');
    await antes.chamar('teste_responder_dialogo', { caminho: copiaFeita });
    await antes.chamar('fazer_backup');
    await antes.parar();
    const velha = 'antes_da_restauracao_2025-03-01_10-15-00.db';
    const nova = 'antes_da_restauracao_2025-03-07_18-40-09.db';
    for (const nome of [velha, nova]) copyFileSync(copiaFeita, path.join(dados, nome));

    const p = await abrir(undefined, dados, JANELA_MINIMA);
    const copias = p.locator('[data-copias-restauracao]');
    await expect.poll(() => copias.locator('li').allTextContents()).toEqual([
      expect.stringMatching(/^07\/03\/2025 às 18:40\d+ KBRestaurarExcluir$/),
      expect.stringMatching(/^01\/03\/2025 às 10:15\d+ KBRestaurarExcluir$/),
    ]);
    expect(await copias.locator('div').first().textContent()).toBe('Cópias de antes da restauração');
    await copias.scrollIntoViewIfNeeded();
    await tela(p, 'copias-de-restauracao');

    // Deleting asks first, then the file is gone.
    const linhaVelha = copias.locator(`[data-copia="${velha}"]`);
    await linhaVelha.getByRole('button', { name: 'Excluir' }).click();
    const excluir = dialogo(p, 'Excluir cópia');
    await expect.poll(() => excluir.textContent()).toContain(
      'A cópia de 01/03/2025 às 10:15 será apagada deste computador. Os dados que só ela guarda não poderão ser recuperados.',
    );
    await excluir.getByRole('button', { name: 'Excluir' }).click();
    await aviso(p, 'Cópia excluída.').waitFor();
    await expect.poll(() => copias.locator('li').count()).toBe(1);
    expect(existsSync(path.join(dados, velha))).toBe(false);

    // Restoring one: a new copy keeps the data of now, and the program starts on the copy's.
    const novoEndereco = new Promise<string>((resolver) => {
      let saida = '';
      v().processo.stdout!.on('data', (pedaco: Buffer) => {
        saida += pedaco.toString();
        const achado = saida.match(/http:\/\/127\.0\.0\.1:\d+\/#[0-9a-f]{64}/);
        if (achado) resolver(achado[0]);
      });
    });
    await copias.locator(`[data-copia="${nova}"]`).getByRole('button', { name: 'Restaurar' }).click();
    const restaurar = dialogo(p, 'Restaurar cópia');
    await expect.poll(() => restaurar.textContent()).toContain(
      'Todos os dados atuais serão substituídos pelos desta cópia, de 07/03/2025 às 18:40 (uma cópia de segurança dos dados atuais é guardada). O Vencora Pro será reiniciado.',
    );
    await restaurar.getByRole('button', { name: 'Restaurar e reiniciar' }).click();
    const nova_pagina = await sessao.abrir(v(), { endereco: await novoEndereco, ...JANELA_MINIMA });
    await barraLateral(nova_pagina).getByText('Loja de antes', { exact: true }).waitFor();
    const guardadas = readdirSync(dados).filter((n) => n.startsWith('antes_da_restauracao_'));
    expect(guardadas).toHaveLength(2);
    expect(guardadas).toContain(nova);
  });

  it('mostra a falha do backup automático e a restauração que não pôde ser aberta', async () => {
    const raiz = sessao.pasta('vencora-falhas-');
    const dados = path.join(raiz, 'dados');
    // A restore that this version cannot open waits for the next start.
    const antes = await sessao.iniciar({ hoje: '2025-03-08', dados });
    await antes.chamar('salvar_empresa', EMPRESA);
    await antes.parar();
    writeFileSync(path.join(dados, 'restaurar.db'), 'não é um banco de dados');

    const p = await abrir(undefined, dados);
    const backup = secao(p, 'Backup');
    // The start put the data back and the page says why.
    await barraLateral(p).getByText('Loja do Zé', { exact: true }).waitFor();
    const restauracao = backup.locator('[data-restauracao-falhou]');
    expect(await restauracao.textContent()).toMatch(
      /^O backup escolhido não pôde ser restaurado \(Não foi possível abrir o banco de dados: .+\)\. Os dados de antes da restauração foram mantidos\.$/,
    );

    // An automatic backup into a folder that cannot take it.
    const pendrive = path.join(raiz, 'pendrive');
    mkdirSync(path.join(pendrive, 'vencora_auto_2025-03-08.db'), { recursive: true });
    await v().chamar('teste_responder_dialogo', { caminho: pendrive });
    await backup.getByRole('button', { name: 'Escolher pasta' }).click();
    await aviso(p, 'Pasta de backup automático definida. O próximo backup será feito ao abrir o programa.').waitFor();
    await expect(v().chamar('backup_automatico')).rejects.toThrow('Não foi possível substituir o arquivo: ');
    await barraLateral(p).getByRole('button', { name: 'Painel' }).click();
    await barraLateral(p).getByRole('button', { name: 'Configurações' }).click();
    const falha = backup.locator('[data-backup-falhou]');
    await expect
      .poll(() => falha.textContent())
      .toMatch(/^O último backup automático \(08\/03\/2025\) falhou e será tentado de novo ao abrir o programa: Não foi possível substituir o arquivo: /);
    expect(await p.locator('[data-backup-automatico]').textContent()).toContain('Último: ainda não realizado');
    await tela(p, 'backup-falhas', true);
  });
});
