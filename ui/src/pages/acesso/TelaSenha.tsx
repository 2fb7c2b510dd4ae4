import { useState, type FormEvent } from 'react';
import { Lock } from 'lucide-react';
import { invocar, texto_do_erro } from '../../lib/ponte';
import { MolduraBoasVindas } from '../../componentes/MolduraBoasVindas';

interface PropsTelaSenha {
  aoEntrar: () => void;
  aoEsquecer: () => void;
}

export function TelaSenha({ aoEntrar, aoEsquecer }: PropsTelaSenha) {
  const [senha, setSenha] = useState('');
  const [erro, setErro] = useState('');
  const [enviando, setEnviando] = useState(false);

  const enviar = async (e: FormEvent) => {
    e.preventDefault();
    if (enviando) return;
    setEnviando(true);
    try {
      // The core compares the hash; the page never sees it.
      const r = await invocar('entrar', { senha });
      if (r?.ok) {
        aoEntrar();
        return;
      }
      setErro('Senha incorreta.');
      setSenha('');
    } catch (falha) {
      setErro(texto_do_erro(falha));
    } finally {
      setEnviando(false);
    }
  };

  return (
    <MolduraBoasVindas largura="24rem">
      <form onSubmit={enviar} className="flex flex-col items-center text-center">
        <div className="flex h-11 w-11 items-center justify-center rounded-full bg-destaque-50 text-marca-600">
          <Lock size={20} />
        </div>
        <h1 className="mt-3 text-lg font-semibold text-slate-900">Digite sua senha</h1>
        <div className="mt-5 w-full text-left">
          <input
            type="password"
            className="campo"
            aria-label="Senha"
            autoFocus
            autoComplete="current-password"
            value={senha}
            onChange={(e) => {
              setSenha(e.target.value);
              setErro('');
            }}
          />
          {erro && <p className="mt-1.5 text-xs text-red-600">{erro}</p>}
        </div>
        <button type="submit" className="btn-primario mt-4 w-full" disabled={enviando}>
          Entrar
        </button>
        <button type="button" className="mt-3 text-xs font-medium text-marca-600 hover:underline" onClick={aoEsquecer}>
          Esqueci minha senha
        </button>
      </form>
    </MolduraBoasVindas>
  );
}
