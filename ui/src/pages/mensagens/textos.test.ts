import { describe, expect, it, vi } from 'vitest';

// whatsapp.ts reaches the bridge, which needs a window.
vi.mock('../../lib/ponte', () => ({ invocar: vi.fn() }));
import { marcadores_encargos, marcadores_mensagem, textos_padrao, texto_vencido_com_encargos } from '../../lib/whatsapp';
import { alterado, com_marcador, copias_iniciais, guardado, marcadores_desconhecidos, mesmo_texto } from './textos';

const SEMEADO = {
  msg_antes: textos_padrao.antes.replace(/\n/g, '\r\n'),
  msg_hoje: textos_padrao.hoje.replace(/\n/g, '\r\n'),
  msg_vencido: textos_padrao.vencido.replace(/\n/g, '\r\n'),
  msg_agradecimento: textos_padrao.agradecimento.replace(/\n/g, '\r\n'),
};

describe('textos do editor de mensagens', () => {
  it('usa o texto guardado, o padrão quando a chave falta, e mantém um texto vazio', () => {
    expect(guardado({ msg_antes: 'Oi {nome}' }, 'antes')).toBe('Oi {nome}');
    expect(guardado({}, 'vencido')).toBe(textos_padrao.vencido);
    expect(guardado({ msg_hoje: '' }, 'hoje')).toBe('');
    expect(copias_iniciais({ msg_hoje: '' })).toEqual({ ...textos_padrao, hoje: '' });
  });

  it('CR LF e LF são o mesmo texto: o modelo semeado não conta como alterado', () => {
    expect(mesmo_texto('a\r\nb', 'a\nb')).toBe(true);
    expect(mesmo_texto('a\rb', 'a\nb')).toBe(false);
    const copias = copias_iniciais(SEMEADO);
    expect(alterado(copias, SEMEADO)).toBe(false);
    // What the text area hands back after a keystroke has LF.
    expect(alterado({ ...copias, antes: textos_padrao.antes }, SEMEADO)).toBe(false);
    expect(alterado({ ...copias, antes: textos_padrao.antes + ' ' }, SEMEADO)).toBe(true);
    expect(alterado({ ...copias, hoje: '' }, SEMEADO)).toBe(true);
  });

  it('uma chave ausente só conta como alterada depois de editada', () => {
    const cfg = { ...SEMEADO } as Record<string, string>;
    delete cfg.msg_vencido;
    const copias = copias_iniciais(cfg);
    expect(copias.vencido).toBe(textos_padrao.vencido);
    expect(alterado(copias, cfg)).toBe(false);
    expect(alterado({ ...copias, vencido: 'novo' }, cfg)).toBe(true);
  });

  it('insere no cursor ou no lugar da seleção', () => {
    expect(com_marcador('Olá, !', 5, 5, '{nome}')).toEqual({ texto: 'Olá, {nome}!', cursor: 11 });
    expect(com_marcador('Olá, Maria!', 5, 10, '{nome}')).toEqual({ texto: 'Olá, {nome}!', cursor: 11 });
    expect(com_marcador('', 0, 0, '{pix}')).toEqual({ texto: '{pix}', cursor: 5 });
  });
});

describe('marcadores desconhecidos', () => {
  const conhecidos = marcadores_mensagem.map((m) => m.marcador);
  it('aponta o que nenhum valor preenche, uma vez cada, e nada nos textos prontos', () => {
    expect(marcadores_desconhecidos('Oi {nome_errado}, {nome}! {nome_errado} {Valor} {}', conhecidos)).toEqual([
      '{nome_errado}',
      '{Valor}',
    ]);
    for (const t of Object.values(textos_padrao)) expect(marcadores_desconhecidos(t, conhecidos)).toEqual([]);
    // The updated amount is filled only with fees on.
    expect(marcadores_desconhecidos(texto_vencido_com_encargos, conhecidos)).toEqual(['{valor_atualizado}']);
    const com_encargos = [...conhecidos, ...marcadores_encargos.map((m) => m.marcador)];
    expect(marcadores_desconhecidos(texto_vencido_com_encargos, com_encargos)).toEqual([]);
  });
});
