import { readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const invocar = vi.fn();
vi.mock('./ponte', () => ({ invocar: (...args: unknown[]) => invocar(...args) }));

const { copiar_texto, enviar_agradecimento, enviar_aviso, textos_padrao, chaves_mensagem, ERRO_COPIA } = await import(
  './whatsapp'
);

// A minimal page: a clipboard that may refuse, and a copy command that may fail.
function pagina({ clipboard, comando }: { clipboard: 'aceita' | 'recusa' | 'ausente'; comando: boolean }) {
  const copiados: string[] = [];
  const caixas: Array<{ value: string; removida: boolean; style: Record<string, string> }> = [];
  let selecionado = '';
  const nav =
    clipboard === 'ausente'
      ? {}
      : {
          clipboard: {
            writeText: async (t: string) => {
              if (clipboard === 'recusa') throw new Error('NotAllowedError');
              copiados.push(t);
            },
          },
        };
  const doc = {
    createElement: () => {
      const caixa = {
        value: '',
        removida: false,
        style: {} as Record<string, string>,
        setAttribute: () => {},
        select: () => {
          selecionado = caixa.value;
        },
        remove: () => {
          caixa.removida = true;
        },
      };
      caixas.push(caixa);
      return caixa;
    },
    body: { appendChild: () => {} },
    execCommand: (nome: string) => {
      if (nome === 'copy' && comando) copiados.push(selecionado);
      return comando;
    },
  };
  vi.stubGlobal('navigator', nav);
  vi.stubGlobal('document', doc);
  return { copiados, caixas };
}

beforeEach(() => invocar.mockReset());
afterEach(() => vi.unstubAllGlobals());

describe('copiar_texto', () => {
  it('usa a área de transferência quando ela aceita', async () => {
    const p = pagina({ clipboard: 'aceita', comando: false });
    await copiar_texto('Olá\nMaria');
    expect(p.copiados).toEqual(['Olá\nMaria']);
    expect(p.caixas).toHaveLength(0);
  });

  for (const clipboard of ['recusa', 'ausente'] as const) {
    it(`recorre ao comando de cópia quando a área de transferência ${clipboard === 'recusa' ? 'recusa' : 'falta'}`, async () => {
      const p = pagina({ clipboard, comando: true });
      await copiar_texto('texto');
      expect(p.copiados).toEqual(['texto']);
      expect(p.caixas).toHaveLength(1);
      expect(p.caixas[0].style.opacity).toBe('0');
      expect(p.caixas[0].style.position).toBe('fixed');
      expect(p.caixas[0].removida).toBe(true);
    });
  }

  it('falha com a mensagem certa quando nada copia', async () => {
    const p = pagina({ clipboard: 'recusa', comando: false });
    await expect(copiar_texto('texto')).rejects.toThrow(ERRO_COPIA);
    expect(ERRO_COPIA).toBe('Não foi possível copiar o texto.');
    expect(p.caixas[0].removida).toBe(true);
  });
});

describe('entrega pelo núcleo', () => {
  const aviso = 'Ana: Mensagem copiada! Abra a conversa do cliente no WhatsApp e cole com Ctrl+V.';

  it('link aberto: nada a copiar nem a registrar pela página', async () => {
    invocar.mockResolvedValueOnce({ acao: 'aberto', texto: 't', link: 'https://x', aviso: null });
    expect(await enviar_aviso(7)).toEqual({ enviado: true, copiado: false, aviso: null });
    expect(invocar.mock.calls).toEqual([['enviar_aviso', { id: 7 }]]);
  });

  it('aberto no WhatsApp Web por falta do aplicativo: o aviso do núcleo chega à página', async () => {
    const web = 'O aplicativo WhatsApp não foi encontrado neste computador: a conversa foi aberta no WhatsApp Web, no navegador.';
    invocar.mockResolvedValueOnce({ acao: 'aberto', texto: 't', link: 'https://web.whatsapp.com/send', aviso: web });
    expect(await enviar_aviso(7)).toEqual({ enviado: true, copiado: false, aviso: web });
  });

  it('copiado pela janela: o núcleo já registrou', async () => {
    invocar.mockResolvedValueOnce({ acao: 'copiado', texto: 't', link: null, aviso });
    expect(await enviar_aviso(7)).toEqual({ enviado: true, copiado: true, aviso });
    expect(invocar).toHaveBeenCalledTimes(1);
  });

  it('a página copia e só então registra o aviso', async () => {
    const p = pagina({ clipboard: 'aceita', comando: false });
    invocar.mockResolvedValueOnce({ acao: 'copiar', texto: 'Oi Ana', link: null, aviso }).mockResolvedValueOnce(null);
    expect(await enviar_aviso(7)).toEqual({ enviado: true, copiado: true, aviso });
    expect(p.copiados).toEqual(['Oi Ana']);
    expect(invocar.mock.calls[1]).toEqual(['registrar_aviso', { id: 7 }]);
  });

  it('cópia que falha não registra o aviso', async () => {
    pagina({ clipboard: 'recusa', comando: false });
    invocar.mockResolvedValueOnce({ acao: 'copiar', texto: 'Oi Ana', link: null, aviso });
    await expect(enviar_aviso(7)).rejects.toThrow(ERRO_COPIA);
    expect(invocar).toHaveBeenCalledTimes(1);
  });

  it('o agradecimento copiado vai para o histórico só depois da cópia', async () => {
    const p = pagina({ clipboard: 'aceita', comando: false });
    invocar.mockResolvedValueOnce({ acao: 'copiar', texto: 'Obrigado', link: null, aviso: 'x' }).mockResolvedValueOnce(null);
    expect(await enviar_agradecimento(3)).toEqual({ enviado: true, copiado: true, aviso: 'x' });
    expect(p.copiados).toEqual(['Obrigado']);
    expect(invocar.mock.calls).toEqual([
      ['enviar_agradecimento', { id: 3 }],
      ['registrar_agradecimento', { id: 3 }],
    ]);
  });
});

describe('marcadores desconhecidos antes de entregar', () => {
  const parada = { acao: 'marcadores', marcadores: ['{nome_do_cliente}'], modelo: 'vencido', texto: 't', link: null, aviso: null };

  it('sem a escolha do usuário nada é entregue nem pedido de novo', async () => {
    const perguntar = vi.fn().mockResolvedValue(false);
    invocar.mockResolvedValueOnce(parada);
    expect(await enviar_aviso(7, perguntar)).toEqual({ enviado: false, copiado: false, aviso: null });
    expect(perguntar).toHaveBeenCalledWith(['{nome_do_cliente}'], 'vencido');
    expect(invocar.mock.calls).toEqual([['enviar_aviso', { id: 7 }]]);
    // Nobody to ask: the same.
    invocar.mockResolvedValueOnce(parada);
    expect((await enviar_aviso(7)).enviado).toBe(false);
  });

  it('"Enviar assim" pede de novo com enviar_assim e segue a entrega', async () => {
    const p = pagina({ clipboard: 'aceita', comando: false });
    invocar
      .mockResolvedValueOnce(parada)
      .mockResolvedValueOnce({ acao: 'copiar', texto: 'Oi {nome_do_cliente}', link: null, aviso: 'x' })
      .mockResolvedValueOnce(null);
    expect(await enviar_agradecimento(3, async () => true)).toEqual({ enviado: true, copiado: true, aviso: 'x' });
    expect(p.copiados).toEqual(['Oi {nome_do_cliente}']);
    expect(invocar.mock.calls).toEqual([
      ['enviar_agradecimento', { id: 3 }],
      ['enviar_agradecimento', { id: 3, enviar_assim: true }],
      ['registrar_agradecimento', { id: 3 }],
    ]);
  });
});

describe('modelos', () => {
  it('os textos padrão são os que a migração grava', () => {
    const sql = readFileSync(new URL('../../../storage/migracao_1.sql', import.meta.url), 'utf8').replace(/\r\n/g, '\n');
    for (const [tipo, chave] of Object.entries(chaves_mensagem)) {
      expect(sql).toContain(`('${chave}', '${textos_padrao[tipo as keyof typeof textos_padrao]}')`);
    }
  });
});
