import { useState, type FormEvent } from 'react';
import { KeyRound } from 'lucide-react';
import { invocar, texto_do_erro } from '../../lib/ponte';
import { MolduraBoasVindas } from '../../componentes/MolduraBoasVindas';
import { CampoRotulado } from '../../componentes/CampoRotulado';
import { useRetorno } from '../../shell/retorno';

interface PropsTelaRecuperacao {
  aoEntrar: () => void;
  aoVoltar: () => void;
}

export function TelaRecuperacao({ aoEntrar, aoVoltar }: PropsTelaRecuperacao) {
  const { avisar } = useRetorno();
  const [codigo, setCodigo] = useState('');
  const [erro, setErro] = useState('');
  const [enviando, setEnviando] = useState(false);

  const enviar = async (e: FormEvent) => {
    e.preventDefault();
    if (enviando) return;
    setErro('');
    setEnviando(true);
    try {
      // Sent as typed: the core ignores case, hyphens and spaces.
      await invocar('recuperar_acesso', { codigo });
    } catch (falha) {
      setErro(texto_do_erro(falha));
      setEnviando(false);
      return;
    }
    setEnviando(false);
    avisar('Senha removida. Se quiser, defina uma nova em Configurações.');
    aoEntrar();
  };

  return (
    <MolduraBoasVindas largura="28rem">
      <form onSubmit={enviar}>
        <div className="flex flex-col items-center text-center">
          <div className="flex h-11 w-11 items-center justify-center rounded-full bg-destaque-50 text-marca-600">
            <KeyRound size={20} />
          </div>
          <h1 className="mt-3 text-lg font-semibold text-slate-900">Recuperar acesso</h1>
          <p className="mt-1 text-slate-600">A senha será removida. Seus dados continuam intactos.</p>
        </div>
        <CampoRotulado
          className="mt-5"
          rotulo="Código de recuperação"
          dica="Mostrado quando a senha foi criada (formato XXXX-XXXX-XXXX)."
        >
          <input
            className="campo font-mono tracking-wider uppercase"
            placeholder="XXXX-XXXX-XXXX"
            autoFocus
            required
            spellCheck={false}
            autoComplete="off"
            value={codigo}
            onChange={(e) => setCodigo(e.target.value)}
          />
        </CampoRotulado>
        {erro && <div className="mt-4 rounded-md border border-red-200 bg-red-50 px-3 py-2 text-red-700">{erro}</div>}
        <div className="mt-5 flex justify-end gap-2">
          <button type="button" className="btn-secundario" onClick={aoVoltar}>
            Voltar
          </button>
          <button type="submit" className="btn-primario" disabled={enviando}>
            Remover senha e entrar
          </button>
        </div>
      </form>
    </MolduraBoasVindas>
  );
}
