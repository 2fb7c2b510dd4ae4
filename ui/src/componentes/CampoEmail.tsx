import { useEffect, useRef, type InputHTMLAttributes } from 'react';

// Something before and after one "@", no spaces: accents stay as typed ("dávila.com.br"),
// which a native e-mail box would turn into its "xn--" form.
export function email_aceito(texto: string): boolean {
  const t = texto.trim();
  return t === '' || /^[^\s@]+@[^\s@]+$/u.test(t);
}

export const ERRO_EMAIL = 'Digite um e-mail válido, como nome@exemplo.com.br.';

type Props = Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'value' | 'onChange'> & {
  valor: string;
  aoMudar: (texto: string) => void;
};

export function CampoEmail({ valor, aoMudar, className, ...resto }: Props) {
  const caixa = useRef<HTMLInputElement>(null);
  const erro = email_aceito(valor) ? '' : ERRO_EMAIL;
  // The form is not sent with a wrong address; the page's own message says why.
  useEffect(() => {
    caixa.current?.setCustomValidity(erro);
  }, [erro]);
  return (
    <input
      {...resto}
      ref={caixa}
      type="text"
      inputMode="email"
      autoComplete="off"
      spellCheck={false}
      className={`campo ${className ?? ''}`}
      value={valor}
      onChange={(e) => aoMudar(e.target.value)}
    />
  );
}
