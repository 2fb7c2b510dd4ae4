// The browser's own check of a form (required fields, number limits) keeps its rules,
// but its bubble speaks the machine's language: the page shows its own, in Portuguese.

type Campo = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;

export function mensagem_de_validacao(el: Campo): string {
  const v = el.validity;
  if (v.customError) return el.validationMessage;
  if (v.valueMissing) return el instanceof HTMLSelectElement ? 'Escolha uma opção.' : 'Preencha este campo.';
  if (el instanceof HTMLInputElement) {
    const numero = (t: string) => Number(t).toLocaleString('pt-BR');
    if (v.rangeUnderflow) return `Use um valor de no mínimo ${numero(el.min)}.`;
    if (v.rangeOverflow) return `Use um valor de no máximo ${numero(el.max)}.`;
    if (v.stepMismatch) return 'Use um número inteiro.';
    if (v.badInput) return 'Digite um número.';
    if (v.tooShort) return `Use pelo menos ${el.minLength} caracteres.`;
    if (v.tooLong) return `Use no máximo ${el.maxLength} caracteres.`;
    if (v.typeMismatch && el.type === 'email') return 'Digite um e-mail válido, como nome@exemplo.com.br.';
  }
  return 'Confira este campo.';
}

const ID_BOLHA = 'validacao-bolha';

function tirarBolha() {
  document.getElementById(ID_BOLHA)?.remove();
}

function mostrarBolha(el: Campo, texto: string) {
  tirarBolha();
  const bolha = document.createElement('div');
  bolha.id = ID_BOLHA;
  bolha.setAttribute('role', 'alert');
  bolha.className =
    'fixed z-[70] max-w-xs rounded-md border border-red-200 bg-red-50 px-3 py-1.5 text-xs font-medium text-red-700 shadow-md';
  bolha.textContent = texto;
  const q = el.getBoundingClientRect();
  bolha.style.left = `${Math.max(8, q.left)}px`;
  bolha.style.top = `${q.bottom + 4}px`;
  // Inside a window, so the page behind (inert) does not swallow it.
  (el.closest('[role=dialog]') ?? document.body).appendChild(bolha);
  el.setAttribute('aria-describedby', ID_BOLHA);
  const sair = () => {
    tirarBolha();
    if (el.getAttribute('aria-describedby') === ID_BOLHA) el.removeAttribute('aria-describedby');
  };
  el.addEventListener('input', sair, { once: true });
  el.addEventListener('blur', sair, { once: true });
}

// One submission fires "invalid" at every wrong field: the first one is shown and focused.
let mostrando = false;

export function instalar_validacao_em_portugues() {
  document.addEventListener(
    'invalid',
    (e) => {
      e.preventDefault();
      if (mostrando) return;
      mostrando = true;
      queueMicrotask(() => (mostrando = false));
      const el = e.target as Campo;
      el.focus();
      // A field that shows its own message beside it needs no bubble.
      if (el.getAttribute('aria-invalid') === 'true') return;
      mostrarBolha(el, mensagem_de_validacao(el));
    },
    true,
  );
}
