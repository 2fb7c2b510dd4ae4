import type { RefObject } from 'react';
import { CircleCheck } from 'lucide-react';
import { Modal } from './Modal';

// The end of a one-chat-at-a-time queue (reminders, thank-yous): how many went of how many.
export function FilaConcluida({
  entregues,
  total,
  copiar,
  itens,
  botao,
  aoFechar,
}: {
  entregues: number;
  total: number;
  copiar: boolean;
  itens: string;
  botao: RefObject<HTMLButtonElement | null>;
  aoFechar: () => void;
}) {
  return (
    <Modal titulo="Fila concluída" aoFechar={aoFechar} largura="28rem">
      <div className="flex flex-col items-center gap-3 py-2 text-center" data-fila-concluida>
        <CircleCheck size={40} className="text-emerald-600" />
        <p className="text-slate-700">
          <strong>{entregues}</strong>
          {' ' + itens + ' ' + (copiar ? 'copiado(s)' : 'enviado(s)') + ' de ' + total + '.'}
        </p>
        <button type="button" ref={botao} className="btn-primario mt-2" onClick={aoFechar}>
          Fechar
        </button>
      </div>
    </Modal>
  );
}

