import { useState } from 'react';
import { FileSpreadsheet, History } from 'lucide-react';
import { invocar } from '../../lib/ponte';
import { useRetorno } from '../../shell/retorno';
import { ConciliarExtrato } from './ConciliarExtrato';
import { ExtratosImportados } from './ExtratosImportados';
import type { RevisaoExtrato } from './tipos';

// Where a user looks for it (the billing queue, the revenue page): choose a bank
// statement and review it, or see the statements already conciliated.
export function BotoesExtrato() {
  const { executar_e_avisar } = useRetorno();
  const [revisao, setRevisao] = useState<RevisaoExtrato | null>(null);
  const [historico, setHistorico] = useState(false);
  const [escolhendo, setEscolhendo] = useState(false);

  const escolher = async () => {
    setEscolhendo(true);
    let r: RevisaoExtrato | null = null;
    await executar_e_avisar(async () => {
      r = await invocar('escolher_extrato');
    });
    setEscolhendo(false);
    if (r) setRevisao(r);
  };

  return (
    <>
      <button type="button" className="btn-secundario" disabled={escolhendo} onClick={escolher} data-conciliar-extrato>
        <FileSpreadsheet size={16} />
        Conciliar extrato
      </button>
      <button
        type="button"
        className="btn-icone"
        title="Extratos importados"
        aria-label="Extratos importados"
        onClick={() => setHistorico(true)}
      >
        <History size={16} />
      </button>
      {revisao && <ConciliarExtrato revisao={revisao} aoFechar={() => setRevisao(null)} />}
      {historico && <ExtratosImportados aoFechar={() => setHistorico(false)} />}
    </>
  );
}
