import { FolderOpen, Stethoscope } from 'lucide-react';
import { invocar } from '../../lib/ponte';
import { useRetorno } from '../../shell/retorno';
import { SecaoConfiguracao } from './SecaoConfiguracao';

export function SecaoDiagnostico({ arquivoLog }: { arquivoLog: string | null }) {
  const { executar_e_avisar } = useRetorno();
  return (
    <SecaoConfiguracao
      icone={Stethoscope}
      titulo="Diagnóstico"
      descricao="Se algo não funcionar como esperado, envie este arquivo para o suporte."
    >
      <div className="text-slate-600">
        Arquivo: <span className="selecionavel font-medium break-all text-slate-800">{arquivoLog ?? '…'}</span>
      </div>
      <button
        type="button"
        className="btn-secundario mt-3"
        disabled={!arquivoLog}
        onClick={() => executar_e_avisar(() => invocar('mostrar_arquivo_log'))}
      >
        <FolderOpen size={16} />
        Mostrar o arquivo
      </button>
    </SecaoConfiguracao>
  );
}
