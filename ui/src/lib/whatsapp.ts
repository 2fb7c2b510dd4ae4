// Messages handed to WhatsApp: the template keys, default texts and placeholders
// (for the template editor), the page's side of copying, and delivery through the
// core, which builds the text and opens the link or says that the page must copy.
import { invocar } from './ponte';

export type TipoMensagem = 'antes' | 'hoje' | 'vencido' | 'agradecimento';

export const chaves_mensagem: Readonly<Record<TipoMensagem, string>> = {
  antes: 'msg_antes',
  hoje: 'msg_hoje',
  vencido: 'msg_vencido',
  agradecimento: 'msg_agradecimento',
};

export const textos_padrao: Readonly<Record<TipoMensagem, string>> = {
  antes:
    'Olá, {nome}! Passando para lembrar que sua mensalidade vence {quando} ({vencimento}).\n\nPlano: {plano}\nValor: {valor}{pix_linha}\n\nQualquer dúvida, estou à disposição.',
  hoje: 'Olá, {nome}! Sua mensalidade vence hoje ({vencimento}).\n\nPlano: {plano}\nValor: {valor}{pix_linha}\n\nAssim que pagar, me envie o comprovante, por favor.',
  vencido:
    'Olá, {nome}! Sua mensalidade venceu {quando} ({vencimento}).\n\nPlano: {plano}\nValor: {valor}{pix_linha}\n\nVamos regularizar? Assim que pagar, me envie o comprovante.',
  agradecimento:
    'Olá, {nome}! Recebemos seu pagamento de {valor}. Muito obrigado!\n\nPlano: {plano}\nPróximo vencimento: {vencimento}\n\n{empresa}',
};

// The overdue text for fees on: it states the updated amount, the one its Pix code charges.
export const texto_vencido_com_encargos =
  'Olá, {nome}! Sua mensalidade venceu {quando} ({vencimento}).\n\nPlano: {plano}\nValor atualizado: {valor_atualizado}{pix_linha}\n\nVamos regularizar? Assim que pagar, me envie o comprovante.';

export const marcadores_mensagem: ReadonlyArray<{ marcador: string; descricao: string }> = [
  { marcador: '{nome}', descricao: 'Nome completo do cliente' },
  { marcador: '{primeiro_nome}', descricao: 'Só o primeiro nome' },
  { marcador: '{dias}', descricao: 'Quantidade de dias (ex.: 3)' },
  { marcador: '{quando}', descricao: '“amanhã”, “em 3 dias”, “ontem”, “há 2 dias”' },
  { marcador: '{vencimento}', descricao: 'Data do vencimento (dd/mm/aaaa)' },
  { marcador: '{valor}', descricao: 'Valor da mensalidade' },
  { marcador: '{plano}', descricao: 'Nome do plano' },
  { marcador: '{pix}', descricao: 'Sua chave Pix' },
  { marcador: '{pix_linha}', descricao: 'Linha “Chave Pix: …” (some se não houver Pix)' },
  { marcador: '{empresa}', descricao: 'Nome do seu negócio' },
  { marcador: '{pix_copia_e_cola}', descricao: 'Pix copia e cola com o valor da mensalidade' },
];

// Shown in the editor only while late fee or interest is on (the core fills them only then).
export const marcadores_encargos: ReadonlyArray<{ marcador: string; descricao: string }> = [
  { marcador: '{valor_atualizado}', descricao: 'Valor com multa e juros (vencido após a tolerância)' },
  { marcador: '{multa}', descricao: 'Valor da multa por atraso' },
  { marcador: '{juros}', descricao: 'Valor dos juros de mora' },
];

// Late fee and interest are on when either percentage is above 0.
export function encargos_ligados(cfg: Record<string, string | undefined>): boolean {
  return Number(cfg.multa_percentual ?? '0') > 0 || Number(cfg.juros_mensal_percentual ?? '0') > 0;
}

export const ERRO_COPIA = 'Não foi possível copiar o texto.';

// The clipboard first; when it refuses (no permission, no user gesture, no secure
// context), a transparent text box and the page's copy command.
export async function copiar_texto(texto: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(texto);
    return;
  } catch {
    // fall through to the copy command
  }
  const caixa = document.createElement('textarea');
  caixa.value = texto;
  caixa.setAttribute('readonly', '');
  caixa.style.position = 'fixed';
  caixa.style.top = '0';
  caixa.style.left = '0';
  caixa.style.opacity = '0';
  document.body.appendChild(caixa);
  let copiou = false;
  try {
    caixa.select();
    copiou = document.execCommand('copy');
  } catch {
    copiou = false;
  } finally {
    caixa.remove();
  }
  if (!copiou) throw new Error(ERRO_COPIA);
}

// What `enviar_aviso` and `enviar_agradecimento` answer.
export interface Entrega {
  // `marcadores`: nothing was handed over; the template has the markers named in `marcadores`.
  acao: 'aberto' | 'copiado' | 'copiar' | 'marcadores';
  marcadores?: string[];
  modelo?: string; // which template: a kind, a step's key or "boas_vindas"
  texto: string;
  link: string | null;
  no_whatsapp_web?: boolean; // opened in WhatsApp Web because the application is missing
  aviso: string | null; // the notice to show once the text is on the clipboard, or that WhatsApp Web opened instead
}

export interface ResultadoEntrega {
  enviado: boolean; // false: the user chose not to send (a template with unknown markers)
  copiado: boolean; // true: tell the user to paste; false: a WhatsApp window is opening
  aviso: string | null; // to show: how to paste, or that WhatsApp Web opened in place of the application
}

// Asked when the template has markers nothing fills: true sends the text as it is.
export type PerguntaMarcadores = (marcadores: string[], modelo: string) => Promise<boolean>;

// Runs a delivery operation; when the core asks the page to copy, copies and then
// runs `depoisDeCopiar` (a failed copy throws before it, so nothing is recorded). A
// template with unknown markers is sent only when `perguntar` says so.
export async function entregar(
  operacao: 'enviar_aviso' | 'enviar_agradecimento' | 'enviar_boas_vindas' | 'enviar_fim_do_teste' | 'enviar_dados_acesso',
  args: { id: number },
  depoisDeCopiar?: () => Promise<unknown>,
  perguntar?: PerguntaMarcadores,
): Promise<ResultadoEntrega> {
  let r = await invocar(operacao, args);
  if (r.acao === 'marcadores') {
    if (!perguntar || !(await perguntar(r.marcadores ?? [], r.modelo ?? ''))) return { enviado: false, copiado: false, aviso: null };
    r = await invocar(operacao, { ...args, enviar_assim: true });
  }
  if (r.acao === 'copiar') {
    await copiar_texto(r.texto);
    if (depoisDeCopiar) await depoisDeCopiar();
  }
  return { enviado: true, copiado: r.acao !== 'aberto', aviso: r.aviso };
}

// The client action `whatsapp`: the reminder, then the day recorded.
export function enviar_aviso(id: number, perguntar?: PerguntaMarcadores): Promise<ResultadoEntrega> {
  return entregar('enviar_aviso', { id }, () => invocar('registrar_aviso', { id }), perguntar);
}

// The thank-you of a payment; once copied by the page it goes to the client's history
// (it never touches the day of the last reminder).
export function enviar_agradecimento(idPagamento: number, perguntar?: PerguntaMarcadores): Promise<ResultadoEntrega> {
  return entregar(
    'enviar_agradecimento',
    { id: idPagamento },
    () => invocar('registrar_agradecimento', { id: idPagamento }),
    perguntar,
  );
}

// The welcome of a client just registered; once copied by the page it goes to the history.
export function enviar_boas_vindas(id: number, perguntar?: PerguntaMarcadores): Promise<ResultadoEntrega> {
  return entregar('enviar_boas_vindas', { id }, () => invocar('registrar_boas_vindas', { id }), perguntar);
}

// The end of a trial; once copied by the page it goes to the history.
export function enviar_fim_do_teste(id: number, perguntar?: PerguntaMarcadores): Promise<ResultadoEntrega> {
  return entregar('enviar_fim_do_teste', { id }, () => invocar('registrar_fim_do_teste', { id }), perguntar);
}

// A client's access data; kept in no history.
export function enviar_dados_acesso(id: number, perguntar?: PerguntaMarcadores): Promise<ResultadoEntrega> {
  return entregar('enviar_dados_acesso', { id }, undefined, perguntar);
}
