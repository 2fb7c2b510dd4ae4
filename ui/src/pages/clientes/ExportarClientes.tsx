import { useState } from 'react';
import { Download } from 'lucide-react';
import { Modal } from '../../componentes';

// Asked only while access data is kept: whether the sheet takes it too (off unless ticked).
export function DialogoExportarClientes({
  aoExportar,
  aoFechar,
}: {
  aoExportar: (incluirAcesso: boolean) => void;
  aoFechar: () => void;
}) {
  const [incluir, setIncluir] = useState(false);
  return (
    <Modal
      titulo="Exportar clientes"
      largura="30rem"
      aoFechar={aoFechar}
      rodape={
        <>
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button type="button" className="btn-primario" onClick={() => aoExportar(incluir)}>
            <Download size={16} />
            Exportar
          </button>
        </>
      }
    >
      <label className="flex items-center gap-2 font-medium text-slate-700">
        <input type="checkbox" autoFocus checked={incluir} onChange={(e) => setIncluir(e.target.checked)} />
        Incluir dados de acesso
      </label>
      <p className="mt-1 text-xs text-slate-500">
        A planilha leva usuário, senha e os outros dados de acesso de cada cliente sem proteção: guarde-a com cuidado.
      </p>
    </Modal>
  );
}
