import { Database, FolderOpen, RotateCcw } from 'lucide-react';
import { EM_ABA_DO_NAVEGADOR, EVENTO_REINICIADO, invocar, texto_do_erro } from '../../lib/ponte';
import { formatar_data, separador_de_pastas } from '../../lib/formatos';
import { useRetorno } from '../../shell/retorno';
import type { Configuracoes } from '../../shell/contexto';
import { SecaoConfiguracao } from './SecaoConfiguracao';
import { CopiasDeRestauracao } from './CopiasDeRestauracao';

interface PropsSecaoBackup {
  cfg: Configuracoes;
  recarregar_configuracoes: () => Promise<void>;
}

// The core opens the dialogs itself and keeps the chosen paths: the page never
// hands it a path of its own.
export interface BackupEscolhido {
  escolha: string;
  nome: string;
}

export function SecaoBackup({ cfg, recarregar_configuracoes }: PropsSecaoBackup) {
  const { avisar, confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const pasta = cfg.backup_pasta ?? '';
  const ultimo = cfg.backup_ultimo ?? '';
  // Written by the core when an automatic backup or a restore did not go through.
  const falha = cfg.backup_falha ?? '';
  const dataFalha = cfg.backup_falha_data ?? '';
  const falhaRestauracao = cfg.restauracao_falha ?? '';

  const fazerBackup = async () => {
    let salvo = false;
    const ok = await executar_e_avisar(async () => {
      salvo = (await invocar('fazer_backup')) !== null;
    });
    if (!(ok && salvo)) return;
    avisar('Backup salvo com sucesso.');
    // A failed automatic backup's warning ends with this one.
    if (falha) await recarregar_configuracoes();
  };

  const restaurar = async () => {
    let escolhido: BackupEscolhido | null;
    try {
      // The core checks the file before anything is confirmed; a refusal is said as it is.
      escolhido = await invocar('escolher_backup');
    } catch (falha) {
      avisar(texto_do_erro(falha), 'erro');
      return;
    }
    if (!escolhido) return;
    const sim = await confirmar({
      titulo: 'Restaurar backup',
      texto:
        'Todos os dados atuais serão substituídos pelos do backup escolhido (uma cópia de segurança dos dados atuais é guardada). O Vencora Pro será reiniciado.',
      acao: 'Restaurar e reiniciar',
      perigo: true,
    });
    if (!sim) return;
    // On success the application restarts: the window loads the page again, a browser
    // gets a new tab and this one says so.
    const ok = await executar_e_avisar(() => invocar('restaurar_backup', { escolha: escolhido.escolha }));
    if (ok && EM_ABA_DO_NAVEGADOR) window.dispatchEvent(new Event(EVENTO_REINICIADO));
  };

  const escolherPasta = async () => {
    try {
      const r = await invocar('escolher_pasta_backup');
      if (!r) return;
      avisar('Pasta de backup automático definida. O próximo backup será feito ao abrir o programa.');
      await recarregar_configuracoes();
    } catch (falha) {
      erro_nao_tratado(falha);
    }
  };

  return (
    <SecaoConfiguracao
      icone={Database}
      titulo="Backup"
      descricao="Os dados ficam só neste computador. Guarde cópias em um pendrive ou em uma pasta do Google Drive / OneDrive."
    >
      <div className="flex flex-wrap gap-2">
        <button type="button" className="btn-primario" onClick={fazerBackup}>
          <Database size={16} />
          Fazer backup agora
        </button>
        <button type="button" className="btn-secundario" onClick={restaurar}>
          <RotateCcw size={16} />
          Restaurar backup
        </button>
      </div>
      {falhaRestauracao && (
        <div className="mt-4 rounded-md border border-red-200 bg-red-50 p-4 text-red-700" role="alert" data-restauracao-falhou>
          {falhaRestauracao}
        </div>
      )}
      <CopiasDeRestauracao />
      <div className="mt-4 rounded-md border border-slate-200 bg-slate-50 p-4" data-backup-automatico>
        <div className="font-medium text-slate-800">Backup automático semanal</div>
        <div className="mt-1 text-slate-600">
          Pasta:{' '}
          <span className="selecionavel font-medium break-all text-slate-800">
            {pasta || ['Documentos', 'Vencora Pro', 'Backups'].join(separador_de_pastas()) + ' (padrão)'}
          </span>
        </div>
        <div className="text-slate-600">
          Último: {ultimo ? formatar_data(ultimo) : 'ainda não realizado'} · são mantidas as 8 cópias mais recentes.
        </div>
        {falha && (
          <div className="mt-2 break-words text-red-700" role="alert" data-backup-falhou>
            O último backup automático{dataFalha ? ` (${formatar_data(dataFalha)})` : ''} falhou e será tentado de
            novo ao abrir o programa: {falha}
          </div>
        )}
        <button type="button" className="btn-secundario mt-3" onClick={escolherPasta}>
          <FolderOpen size={16} />
          Escolher pasta
        </button>
      </div>
    </SecaoConfiguracao>
  );
}
