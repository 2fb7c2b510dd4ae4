import { useState, type FormEvent } from 'react';
import { CampoData, CampoRotulado, Modal } from '../componentes';
import { invocar } from '../lib/ponte';
import { useAplicacao } from '../shell/contexto';
import { falhaQueFecha, useLeitura } from '../shell/leitura';
import { useRetorno } from '../shell/retorno';
import type { Cliente } from './tipos';
import { useGravacao } from './gravacao';

// The core's proposal: the days left when the pause began given back from today,
// or else the current due date when still ahead, or today.
export interface PropostaReativacao {
  cliente: Cliente;
  hoje: string;
  vencimento: string;
  texto: string;
}

export interface PropsDialogoReativacao {
  id: number;
  aoFechar: () => void;
}

export function DialogoReativacao({ id, aoFechar }: PropsDialogoReativacao) {
  const { recarregar } = useAplicacao();
  const { executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [proposta, setProposta] = useState<PropostaReativacao | null>(null);
  const [vencimento, setVencimento] = useState('');
  const { gravando, gravar } = useGravacao();

  useLeitura(
    () => invocar('proposta_reativacao', { id }),
    (p) => {
      setProposta(p);
      setVencimento(p.vencimento);
    },
    falhaQueFecha(erro_nao_tratado, aoFechar),
    [id],
  );

  if (!proposta) return null;

  const reativar = (e: FormEvent) => {
    e.preventDefault();
    void gravar(async () => {
      const ok = await executar_e_avisar(() => invocar('reativar_cliente', { id, vencimento }), 'Cliente reativado.');
      if (ok) {
        recarregar();
        aoFechar();
      }
    });
  };

  return (
    <Modal titulo={'Reativar ' + proposta.cliente.nome} largura="28rem" aoFechar={aoFechar}>
      <form onSubmit={reativar} className="space-y-4">
        <p className="text-slate-600">{proposta.texto}</p>
        <CampoRotulado rotulo="Próximo vencimento">
          <CampoData name="vencimento" required autoFocus valor={vencimento} aoMudar={setVencimento} />
        </CampoRotulado>
        <div className="flex justify-end gap-2">
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button type="submit" className="btn-primario" disabled={gravando}>
            Reativar
          </button>
        </div>
      </form>
    </Modal>
  );
}
