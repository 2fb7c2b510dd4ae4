import { useState } from 'react';
import { Copy, QrCode } from 'lucide-react';
import { Modal } from '../componentes';
import { formatar_moeda } from '../lib/formatos';
import { invocar } from '../lib/ponte';
import { copiar_texto } from '../lib/whatsapp';
import { useAplicacao } from '../shell/contexto';
import { useRetorno } from '../shell/retorno';

// What `pix_cliente` answers: the code, the amount it carries and its QR code as SVG.
export interface PixCliente {
  codigo: string;
  valor: number;
  svg: string;
  texto?: string; // only when the amount carries late fee and interest
}

interface PropsDialogoPix {
  nome: string;
  pix: PixCliente;
  aoFechar: () => void;
}

export function DialogoPix({ nome, pix, aoFechar }: PropsDialogoPix) {
  const { executar_e_avisar } = useRetorno();
  const copiar = () => executar_e_avisar(() => copiar_texto(pix.codigo), 'Código Pix copiado.');
  return (
    <Modal titulo={'Pix de ' + nome} aoFechar={aoFechar} largura="30rem">
      <div className="flex flex-col items-center gap-4" data-dialogo-pix>
        {/* The SVG is drawn by the core from the code alone: rectangles and nothing else. */}
        <div
          className="h-56 w-56 [&>svg]:h-full [&>svg]:w-full"
          role="img"
          aria-label="QR code do Pix"
          data-qr
          dangerouslySetInnerHTML={{ __html: pix.svg }}
        />
        <div className="text-center">
          {pix.valor > 0 ? (
            <div className="text-2xl font-semibold text-slate-900 tabular-nums" data-valor>
              {formatar_moeda(pix.valor)}
            </div>
          ) : (
            <div className="text-sm text-slate-600" data-valor>
              Sem valor: o cliente digita o valor no aplicativo do banco.
            </div>
          )}
          {pix.texto && (
            <div className="mt-1 text-sm text-amber-800" data-texto-valor>
              {pix.texto}
            </div>
          )}
          <div className="mt-1 text-xs text-slate-500">
            Leia o QR code no aplicativo do banco ou use o Pix copia e cola.
          </div>
        </div>
        <div
          className="selecionavel mono w-full rounded-md border border-slate-200 bg-slate-50 p-3 break-all text-slate-800"
          data-codigo
        >
          {pix.codigo}
        </div>
        <button type="button" className="btn-primario" autoFocus onClick={copiar}>
          <Copy size={16} />
          Copiar código
        </button>
      </div>
    </Modal>
  );
}

interface PropsBotaoPix {
  cliente: { id: number; nome: string };
  pequeno?: boolean;
}

// "Pix" beside a client: reads the code from the core and opens the dialog. Without a
// Pix key in the business data there is nothing to show, so there is no button.
export function BotaoPix({ cliente, pequeno }: PropsBotaoPix) {
  const { empresa } = useAplicacao();
  const { executar_e_avisar } = useRetorno();
  const [pix, setPix] = useState<PixCliente | null>(null);
  if (!(empresa?.pix ?? '').trim()) return null;

  const abrir = () =>
    executar_e_avisar(async () => {
      setPix(await invocar('pix_cliente', { id: cliente.id }));
    });

  return (
    <>
      <button
        type="button"
        className={pequeno ? 'btn-secundario px-2.5 py-1 text-xs' : 'btn-secundario'}
        title="Pix copia e cola e QR code"
        onClick={abrir}
      >
        <QrCode size={pequeno ? 14 : 16} />
        {/* A small button in a narrow table shows only the icon; the name stays for readers. */}
        <span className={pequeno ? '@max-[56rem]:sr-only' : undefined}>Pix</span>
      </button>
      {pix && <DialogoPix nome={cliente.nome} pix={pix} aoFechar={() => setPix(null)} />}
    </>
  );
}
