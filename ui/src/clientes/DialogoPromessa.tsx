import { useState, type FormEvent } from 'react';
import { CampoData, CampoRotulado, Modal } from '../componentes';
import { invocar } from '../lib/ponte';
import { useAplicacao } from '../shell/contexto';
import { useRetorno } from '../shell/retorno';
import { useGravacao } from './gravacao';

export interface PropsDialogoPromessa {
  cliente: { id: number; nome: string; promessa_pagamento?: string | null };
  aoFechar: () => void;
  aoGravar?: () => void;
}

// "Prometeu pagar em…": until that day passes the client is not reminded; the core
// takes a date from today to 60 days ahead.
export function DialogoPromessa({ cliente, aoFechar, aoGravar }: PropsDialogoPromessa) {
  const { recarregar } = useAplicacao();
  const { executar_e_avisar } = useRetorno();
  const [data, setData] = useState(cliente.promessa_pagamento ?? '');
  const { gravando, gravar } = useGravacao();

  const registrar = (valor: string | null, aviso: string) =>
    gravar(async () => {
      const ok = await executar_e_avisar(() => invocar('registrar_promessa', { id: cliente.id, data: valor }), aviso);
      if (ok) {
        recarregar();
        aoFechar();
        aoGravar?.();
      }
    });

  const salvar = (e: FormEvent) => {
    e.preventDefault();
    void registrar(data, 'Promessa de pagamento registrada.');
  };

  return (
    <Modal titulo={'Promessa de ' + cliente.nome} largura="28rem" aoFechar={aoFechar}>
      <form onSubmit={salvar} className="space-y-4">
        <p className="text-slate-600">Até essa data o cliente sai de “A avisar”. No dia seguinte, volta se não pagou.</p>
        <CampoRotulado rotulo="Prometeu pagar em">
          <CampoData name="promessa" required autoFocus valor={data} aoMudar={setData} />
        </CampoRotulado>
        <div className="flex justify-end gap-2">
          {cliente.promessa_pagamento && (
            <button
              type="button"
              className="btn-secundario mr-auto"
              disabled={gravando}
              onClick={() => void registrar(null, 'Promessa retirada.')}
            >
              Retirar promessa
            </button>
          )}
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button type="submit" className="btn-primario" disabled={gravando}>
            Salvar
          </button>
        </div>
      </form>
    </Modal>
  );
}
