import { useState, type FormEvent, type MouseEvent } from 'react';
import { Copy, KeyRound, Lock, Trash2 } from 'lucide-react';
import { invocar } from '../../lib/ponte';
import { copiar_texto } from '../../lib/whatsapp';
import { useRetorno } from '../../shell/retorno';
import { CampoRotulado } from '../../componentes/CampoRotulado';
import { Modal } from '../../componentes/Modal';
import { SecaoConfiguracao } from './SecaoConfiguracao';
import { MINUTOS_BLOQUEIO } from '../../shell/bloqueio';

interface PropsSecaoSenha {
  // null until the core has answered.
  temSenha: boolean | null;
  // The stored "bloqueio_minutos", or undefined (off).
  minutosBloqueio?: string;
  salvar_preferencia: (chave: string, valor: string) => void;
  // Reads the page's copy of the settings again and calls recarregar.
  recarregar_configuracoes: () => Promise<void>;
}

const AVISO_SENHA_DEFINIDA = 'Senha definida. Ela será pedida ao abrir o Vencora Pro.';

export function SecaoSenha({ temSenha, minutosBloqueio, salvar_preferencia, recarregar_configuracoes }: PropsSecaoSenha) {
  const { avisar, confirmar, executar_e_avisar } = useRetorno();
  const [nova, setNova] = useState('');
  const [repetida, setRepetida] = useState('');
  const [codigo, setCodigo] = useState<string | null>(null);
  // The code comes with a password just set, or alone (a new code for the same password).
  const [comSenhaNova, setComSenhaNova] = useState(false);
  const [ocupado, setOcupado] = useState(false);

  const definir = async (e: FormEvent) => {
    e.preventDefault();
    if (ocupado) return;
    if (Array.from(nova).length < 4) {
      avisar('A senha precisa ter pelo menos 4 caracteres.', 'erro');
      return;
    }
    if (nova !== repetida) {
      avisar('As senhas não conferem.', 'erro');
      return;
    }
    setOcupado(true);
    const ok = await executar_e_avisar(async () => {
      const r = await invocar('definir_senha', { senha: nova, confirmacao: repetida });
      setComSenhaNova(true);
      setCodigo(r.codigo);
    });
    if (ok) {
      setNova('');
      setRepetida('');
    }
    await recarregar_configuracoes();
    setOcupado(false);
  };

  const novoCodigo = async () => {
    const sim = await confirmar({
      titulo: 'Novo código de recuperação',
      texto: 'Um novo código será gerado e o anterior deixará de funcionar.',
      acao: 'Gerar novo código',
    });
    if (!sim) return;
    await executar_e_avisar(async () => {
      const r = await invocar('novo_codigo_recuperacao');
      setComSenhaNova(false);
      setCodigo(r.codigo);
    });
  };

  const remover = async () => {
    const sim = await confirmar({
      titulo: 'Remover senha',
      texto: 'O Vencora Pro passará a abrir sem pedir senha.',
      acao: 'Remover',
    });
    if (!sim) return;
    await executar_e_avisar(() => invocar('remover_senha'), 'Senha removida.');
    await recarregar_configuracoes();
  };

  return (
    <SecaoConfiguracao icone={Lock} titulo="Senha de acesso" descricao="Opcional. Útil quando o computador é compartilhado.">
      {temSenha === true && (
        <div>
          <p className="text-slate-700">Uma senha é pedida ao abrir o Vencora Pro.</p>
          <p className="mt-1 text-xs text-slate-500">
            Para bloquear antes de sair de perto, use “Bloquear agora”, na barra lateral, ou Ctrl+L.
          </p>
          <div className="mt-3 max-w-xs">
            <CampoRotulado rotulo="Bloquear sozinho após ficar sem uso por">
              <select
                className="campo"
                name="bloqueio_minutos"
                value={MINUTOS_BLOQUEIO.some((m) => m.valor === minutosBloqueio) ? minutosBloqueio : '0'}
                onChange={(e) => salvar_preferencia('bloqueio_minutos', e.target.value)}
              >
                {MINUTOS_BLOQUEIO.map((m) => (
                  <option key={m.valor} value={m.valor}>
                    {m.rotulo}
                  </option>
                ))}
              </select>
            </CampoRotulado>
          </div>
          <div className="mt-3 flex flex-wrap gap-2">
            <button type="button" className="btn-secundario" onClick={novoCodigo}>
              <KeyRound size={16} />
              Novo código de recuperação
            </button>
            <button type="button" className="btn-perigo" onClick={remover}>
              <Trash2 size={16} />
              Remover senha
            </button>
          </div>
        </div>
      )}
      {temSenha === false && (
        <form onSubmit={definir} className="grid grid-cols-2 items-end gap-3">
          <CampoRotulado rotulo="Nova senha">
            <input
              className="campo"
              type="password"
              name="nova_senha"
              autoComplete="new-password"
              value={nova}
              onChange={(e) => setNova(e.target.value)}
            />
          </CampoRotulado>
          <CampoRotulado rotulo="Repita a senha">
            <input
              className="campo"
              type="password"
              name="repita_senha"
              autoComplete="new-password"
              value={repetida}
              onChange={(e) => setRepetida(e.target.value)}
            />
          </CampoRotulado>
          <div className="col-span-2">
            <button type="submit" className="btn-secundario" disabled={ocupado}>
              Definir senha
            </button>
          </div>
        </form>
      )}
      {temSenha !== null && (
        <p className="mt-3 text-xs text-slate-500">
          Esqueceu a senha? Na tela de senha, clique em “Esqueci minha senha” e digite o código de recuperação.
        </p>
      )}
      {codigo && (
        <DialogoCodigo
          codigo={codigo}
          senhaDefinida={comSenhaNova}
          aoFechar={() => {
            setCodigo(null);
            avisar(AVISO_SENHA_DEFINIDA);
          }}
        />
      )}
    </SecaoConfiguracao>
  );
}

interface PropsDialogoCodigo {
  codigo: string;
  senhaDefinida: boolean;
  aoFechar: () => void;
}

// Shown once: the code exists in clear only here, so the window closes only by its
// button, never by Escape or a stray click.
function DialogoCodigo({ codigo, senhaDefinida, aoFechar }: PropsDialogoCodigo) {
  const { avisar, erro_nao_tratado } = useRetorno();

  const selecionarTudo = (e: MouseEvent<HTMLDivElement>) => {
    const selecao = window.getSelection();
    if (!selecao) return;
    const faixa = document.createRange();
    faixa.selectNodeContents(e.currentTarget);
    selecao.removeAllRanges();
    selecao.addRange(faixa);
  };

  return (
    <Modal titulo="Anote seu código de recuperação" largura="28rem" aoFechar={aoFechar} fixo>
      {senhaDefinida && <p className="mb-2 font-medium text-emerald-700">Senha definida.</p>}
      <p className="text-slate-600">
        Se você esquecer a senha, este código permite entrar no Vencora Pro. Anote em papel ou guarde no celular. Ele
        <strong> não será mostrado novamente</strong>.
      </p>
      <div
        className="selecionavel mt-4 rounded-lg border border-slate-200 bg-slate-50 px-4 py-4 text-center font-mono text-2xl font-semibold tracking-[0.25em] text-slate-900"
        data-codigo
        onClick={selecionarTudo}
      >
        {codigo}
      </div>
      <div className="mt-5 flex justify-end gap-2">
        <button
          type="button"
          className="btn-secundario"
          onClick={() => copiar_texto(codigo).then(() => avisar('Código copiado.'), erro_nao_tratado)}
        >
          <Copy size={16} />
          Copiar
        </button>
        <button type="button" className="btn-primario" onClick={aoFechar}>
          Já anotei
        </button>
      </div>
    </Modal>
  );
}
