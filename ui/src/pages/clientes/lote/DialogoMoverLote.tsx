import { useState, type FormEvent } from 'react';
import { CampoRotulado, Modal } from '../../../componentes';
import { useGravacao } from '../../../clientes/gravacao';
import { formatar_moeda } from '../../../lib/formatos';
import { invocar } from '../../../lib/ponte';
import { useAplicacao } from '../../../shell/contexto';
import { useRetorno } from '../../../shell/retorno';
import { usePlanosEFornecedores } from '../../cadastros/leitura';

type Destino = 'plano' | 'fornecedor';

export interface PropsDialogoMoverLote {
  ids: number[];
  aoFechar: () => void;
  aoMudar: (texto: string, lote: number | null) => void;
}

// A plan or a supplier for all of them, with or without its figures (times each one's
// screens on a plan priced per screen, as the client form proposes); counted first, then asked.
export function DialogoMoverLote({ ids, aoFechar, aoMudar }: PropsDialogoMoverLote) {
  const { recarregar } = useAplicacao();
  const { avisar, confirmar, executar_e_avisar } = useRetorno();
  const { planos, fornecedores } = usePlanosEFornecedores();
  const [destino, setDestino] = useState<Destino>('plano');
  const [escolha, setEscolha] = useState('');
  const [aplicar, setAplicar] = useState(true);
  const { gravando, gravar } = useGravacao();

  const ativos = destino === 'plano' ? (planos ?? []).filter((p) => p.ativo) : fornecedores.filter((f) => f.ativo);
  const id = escolha === '' ? null : Number(escolha);
  const nome =
    id == null
      ? null
      : destino === 'plano'
        ? (planos ?? []).find((p) => p.id === id)?.nome
        : fornecedores.find((f) => f.id === id)?.nome;

  const enviar = (e: FormEvent) => {
    e.preventDefault();
    void gravar(async () => {
      const args = {
        ids,
        ...(destino === 'plano' ? { plano_id: id } : { fornecedor_id: id }),
        aplicar_valores: id != null && aplicar,
      };
      let quantos = 0;
      if (!(await executar_e_avisar(async () => void (quantos = (await invocar('mover_lote', { ...args, simular: true })).alterados))))
        return;
      const qual = destino === 'plano' ? `o plano ${nome}` : `o fornecedor ${nome}`;
      const sem = destino === 'plano' ? 'sem plano' : 'sem fornecedor';
      if (quantos === 0) {
        avisar(nome ? `Os selecionados já estão com ${qual}.` : `Os selecionados já estão ${sem}.`, 'erro');
        return;
      }
      const valores = !args.aplicar_valores
        ? destino === 'plano'
          ? ' Mensalidade, ciclo e custo de cada um ficam como estão.'
          : ' O custo de cada um fica como está.'
        : destino === 'plano'
          ? ' Mensalidade, ciclo e fornecedor passam a ser os do plano (por tela, vezes as telas de cada um).'
          : ' O custo passa a ser o do fornecedor (num plano por tela, vezes as telas de cada um).';
      const outros = ids.length - quantos;
      const sim = await confirmar({
        titulo: nome ? `Mudar ${quantos} cliente(s) para ${qual}?` : `Deixar ${quantos} cliente(s) ${sem}?`,
        texto:
          (nome ? `${quantos} cliente(s) passam para ${qual}.` : `${quantos} cliente(s) ficam ${sem}.`) +
          valores +
          (outros > 0 ? `\n${outros} dos selecionados já estão assim.` : ''),
        acao: 'Mudar',
      });
      if (!sim) return;
      let r = { alterados: 0, lote: null as number | null };
      if (!(await executar_e_avisar(async () => void (r = await invocar('mover_lote', args))))) return;
      recarregar();
      aoFechar();
      // Short: the notice sits in the sidebar's width, and the question already named it.
      aoMudar(`${r.alterados} cliente(s) mudado(s) de ${destino}.`, r.lote);
    });
  };

  const opcao = (d: Destino, texto: string) => (
    <label className="flex items-center gap-2 text-sm text-slate-700">
      <input
        type="radio"
        name="destino"
        checked={destino === d}
        onChange={() => {
          setDestino(d);
          setEscolha('');
        }}
      />
      {texto}
    </label>
  );

  return (
    <Modal titulo={`Mudar plano ou fornecedor de ${ids.length} cliente(s)`} largura="32rem" aoFechar={aoFechar}>
      <form onSubmit={enviar} className="space-y-4">
        <div className="flex gap-5">
          {opcao('plano', 'Plano')}
          {opcao('fornecedor', 'Fornecedor')}
        </div>
        <CampoRotulado rotulo={destino === 'plano' ? 'Novo plano' : 'Novo fornecedor'}>
          <select
            className="campo"
            name="destino_id"
            autoFocus
            value={escolha}
            title={nome ?? undefined}
            onChange={(e) => setEscolha(e.target.value)}
          >
            <option value="">{destino === 'plano' ? 'Sem plano' : 'Sem fornecedor'}</option>
            {ativos.map((x) => (
              <option key={x.id} value={x.id}>
                {x.nome} · {formatar_moeda('valor' in x ? x.valor : x.custo)}
              </option>
            ))}
          </select>
        </CampoRotulado>
        {id != null && (
          <label className="flex items-start gap-2 text-sm text-slate-700">
            <input type="checkbox" name="aplicar_valores" className="mt-0.5" checked={aplicar} onChange={(e) => setAplicar(e.target.checked)} />
            {destino === 'plano'
              ? 'Usar a mensalidade, o ciclo e o fornecedor do plano'
              : 'Usar o custo do fornecedor'}
          </label>
        )}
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
