import { useState, type FormEvent } from 'react';
import { CampoDinheiro, CampoRotulado, Modal } from '../../../componentes';
import { useGravacao } from '../../../clientes/gravacao';
import { formatar_moeda } from '../../../lib/formatos';
import { invocar } from '../../../lib/ponte';
import { useAplicacao } from '../../../shell/contexto';
import { useRetorno } from '../../../shell/retorno';

type Modo = 'valor' | 'percentual';
type APartir = 'agora' | 'proxima_renovacao';

const PERCENTUAL = new Intl.NumberFormat('pt-BR', { maximumFractionDigits: 2 });

export interface PropsDialogoMensalidadeLote {
  ids: number[];
  aoFechar: () => void;
  aoMudar: (texto: string, lote: number | null) => void;
}

// One new fee for all, or each one's moved by a percentage (rounded to whole centavos
// by the core); counted first, then asked.
export function DialogoMensalidadeLote({ ids, aoFechar, aoMudar }: PropsDialogoMensalidadeLote) {
  const { recarregar } = useAplicacao();
  const { avisar, confirmar, executar_e_avisar } = useRetorno();
  const [modo, setModo] = useState<Modo>('valor');
  const [valor, setValor] = useState(0);
  const [percentual, setPercentual] = useState('');
  const [aPartir, setAPartir] = useState<APartir>('agora');
  const { gravando, gravar } = useGravacao();

  const enviar = (e: FormEvent) => {
    e.preventDefault();
    const quantia = modo === 'valor' ? valor : Number(percentual.replace(',', '.'));
    if (modo === 'percentual' && (percentual.trim() === '' || !Number.isFinite(quantia))) {
      avisar('Digite o percentual, como 10 ou -5.', 'erro');
      return;
    }
    void gravar(async () => {
      let quantos = 0;
      const args = { ids, modo, quantia, a_partir: aPartir };
      if (!(await executar_e_avisar(async () => void (quantos = (await invocar('alterar_mensalidade_lote', { ...args, simular: true })).alterados))))
        return;
      if (quantos === 0) {
        avisar('A mensalidade dos selecionados já é essa.', 'erro');
        return;
      }
      const mudanca =
        modo === 'valor'
          ? `para ${formatar_moeda(quantia)}`
          : `${quantia >= 0 ? 'mais' : 'menos'} ${PERCENTUAL.format(Math.abs(quantia))}%, arredondado ao centavo`;
      const outros = ids.length - quantos;
      const naRenovacao = aPartir === 'proxima_renovacao';
      const sim = await confirmar({
        titulo: `Mudar a mensalidade de ${quantos} cliente(s)?`,
        texto:
          (naRenovacao
            ? `A mensalidade de ${quantos} cliente(s) passa ${mudanca}, a partir da próxima renovação de cada um.`
            : `A mensalidade de ${quantos} cliente(s) passa ${mudanca}, a partir de agora.`) +
          (outros > 0
            ? naRenovacao
              ? `\n${outros} dos selecionados já têm essa mudança marcada.`
              : `\n${outros} dos selecionados já estão nesse valor.`
            : ''),
        acao: 'Mudar mensalidade',
      });
      if (!sim) return;
      let r = { alterados: 0, lote: null as number | null };
      if (!(await executar_e_avisar(async () => void (r = await invocar('alterar_mensalidade_lote', args))))) return;
      recarregar();
      aoFechar();
      aoMudar(
        naRenovacao
          ? `Nova mensalidade marcada em ${r.alterados} cliente(s).`
          : `Mensalidade mudada em ${r.alterados} cliente(s).`,
        r.lote,
      );
    });
  };

  const opcao = (m: Modo, texto: string) => (
    <label className="flex items-center gap-2 text-sm text-slate-700">
      <input type="radio" name="modo" checked={modo === m} onChange={() => setModo(m)} />
      {texto}
    </label>
  );

  return (
    <Modal titulo={`Mudar a mensalidade de ${ids.length} cliente(s)`} largura="30rem" aoFechar={aoFechar}>
      <form onSubmit={enviar} className="space-y-4">
        <div className="flex gap-5">
          {opcao('valor', 'Novo valor')}
          {opcao('percentual', 'Percentual')}
        </div>
        {modo === 'valor' ? (
          <CampoRotulado rotulo="Nova mensalidade">
            <CampoDinheiro name="quantia" autoFocus valor={valor} aoMudar={setValor} />
          </CampoRotulado>
        ) : (
          <CampoRotulado rotulo="Percentual (negativo para baixar)">
            <input
              className="campo"
              name="percentual"
              inputMode="decimal"
              autoFocus
              placeholder="10"
              value={percentual}
              onChange={(e) => setPercentual(e.target.value)}
            />
          </CampoRotulado>
        )}
        <fieldset className="space-y-1.5">
          <legend className="mb-1 text-sm font-medium text-slate-700">A partir de</legend>
          {(
            [
              ['agora', 'Agora'],
              ['proxima_renovacao', 'Da próxima renovação de cada um'],
            ] as const
          ).map(([a, texto]) => (
            <label key={a} className="flex items-center gap-2 text-sm text-slate-700">
              <input type="radio" name="a_partir" checked={aPartir === a} onChange={() => setAPartir(a)} />
              {texto}
            </label>
          ))}
        </fieldset>
        <div className="flex justify-end gap-2">
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button type="submit" className="btn-primario" disabled={gravando}>
            Continuar
          </button>
        </div>
      </form>
    </Modal>
  );
}
