// Focus kept inside the window on top: what can take it, and the page behind made inert.

const FOCAVEIS = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type=hidden])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

// In document order, only what is shown (a closed <details> or a hidden box takes no focus).
export function focaveis(raiz: HTMLElement): HTMLElement[] {
  return Array.from(raiz.querySelectorAll<HTMLElement>(FOCAVEIS)).filter(
    (el) => el.tabIndex >= 0 && el.getClientRects().length > 0 && !el.closest('[inert]'),
  );
}

// Tab and Shift+Tab from the last or the first element go round to the other end.
export function ciclarTab(raiz: HTMLElement, e: KeyboardEvent) {
  if (e.key !== 'Tab' || e.altKey || e.ctrlKey || e.metaKey) return;
  const lista = focaveis(raiz);
  if (lista.length === 0) {
    e.preventDefault();
    raiz.focus();
    return;
  }
  const primeiro = lista[0];
  const ultimo = lista[lista.length - 1];
  const ativo = document.activeElement as HTMLElement | null;
  const dentro = ativo != null && raiz.contains(ativo);
  if (e.shiftKey && (!dentro || ativo === primeiro || ativo === raiz)) {
    e.preventDefault();
    ultimo.focus();
  } else if (!e.shiftKey && (!dentro || ativo === ultimo)) {
    e.preventDefault();
    primeiro.focus();
  }
}

// Everything in <body> but the window on top and what must stay live (notices)
// becomes inert; the attribute is taken back only from what this code marked.
const MARCA = 'data-inerte-por-janela';

export function tornarInerteFora(janela: HTMLElement | null) {
  for (const el of Array.from(document.body.querySelectorAll<HTMLElement>(`[${MARCA}]`))) {
    el.removeAttribute(MARCA);
    el.inert = false;
  }
  if (janela == null) return;
  let topo: HTMLElement = janela;
  while (topo.parentElement && topo.parentElement !== document.body) topo = topo.parentElement;
  for (const filho of Array.from(document.body.children) as HTMLElement[]) {
    if (filho === topo || filho.inert || filho.hasAttribute('data-sempre-ativo')) continue;
    if (filho.tagName === 'SCRIPT' || filho.tagName === 'STYLE') continue;
    filho.inert = true;
    filho.setAttribute(MARCA, '');
  }
}
