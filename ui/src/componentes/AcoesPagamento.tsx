import { FileText, Trash2 } from 'lucide-react';

// The receipt and delete buttons of a payment row (client history, revenue report).
export function AcoesPagamento({
  comRecibo,
  tituloExcluir,
  aoRecibo,
  aoExcluir,
}: {
  comRecibo: boolean;
  tituloExcluir: string;
  aoRecibo: () => void;
  aoExcluir: () => void;
}) {
  return (
    <div className="flex items-center justify-end gap-1">
      {comRecibo && (
        <button type="button" className="btn-icone" title="Recibo em PDF" aria-label="Recibo em PDF" onClick={aoRecibo}>
          <FileText size={16} />
        </button>
      )}
      <button
        type="button"
        className="btn-icone hover:text-red-600"
        title={tituloExcluir}
        aria-label={tituloExcluir}
        onClick={aoExcluir}
      >
        <Trash2 size={16} />
      </button>
    </div>
  );
}
