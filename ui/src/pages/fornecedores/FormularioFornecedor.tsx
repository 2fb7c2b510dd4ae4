import { useState, type FormEvent } from 'react';
import { CampoDinheiro, CampoRotulado, Modal } from '../../componentes';
import { arredondar, formatar_moeda } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { useRetorno } from '../../shell/retorno';
import type { Fornecedor } from './tipos';

export interface PropsFormularioFornecedor {
  // The supplier being edited, or nothing for a new one.
  fornecedor: Fornecedor | null;
  aoFechar: () => void;
  aoSalvar: () => void;
}

export function FormularioFornecedor({ fornecedor, aoFechar, aoSalvar }: PropsFormularioFornecedor) {
  const { avisar, executar_e_avisar } = useRetorno();
  const [nome, setNome] = useState(fornecedor?.nome ?? '');
  const [custo, setCusto] = useState(fornecedor?.custo ?? 0);
  const [contato, setContato] = useState(fornecedor?.contato ?? '');
  const [observacao, setObservacao] = useState(fornecedor?.observacao ?? '');
  // Ticked from the start, and sent even while the box is hidden: with no active
  // clients a new cost still reaches the paused and cancelled ones.
  const [aplicar, setAplicar] = useState(true);
  const [salvando, setSalvando] = useState(false);

  const custoMudou = fornecedor != null && arredondar(custo) !== fornecedor.custo;

  const salvar = async (e: FormEvent) => {
    e.preventDefault();
    if (salvando) return;
    if (nome.trim() === '') {
      avisar('Informe o nome.', 'erro');
      return;
    }
    const dados = { nome, custo, contato, observacao };
    setSalvando(true);
    const ok = await executar_e_avisar(
      () =>
        fornecedor
          ? invocar('editar_fornecedor', { ...dados, id: fornecedor.id, aplicar_aos_clientes: custoMudou && aplicar })
          : invocar('criar_fornecedor', dados),
      fornecedor ? 'Fornecedor atualizado.' : 'Fornecedor cadastrado.',
    );
    setSalvando(false);
    if (ok) aoSalvar();
  };

  return (
    <Modal titulo={fornecedor ? 'Editar fornecedor' : 'Novo fornecedor'} aoFechar={aoFechar} largura="32rem">
      <form onSubmit={salvar} className="grid grid-cols-2 gap-4">
        <CampoRotulado rotulo="Nome *" className="col-span-2">
          <input
            name="nome"
            className="campo"
            required
            autoFocus
            value={nome}
            onChange={(e) => setNome(e.target.value)}
          />
        </CampoRotulado>
        <CampoRotulado rotulo="Custo por renovação" dica="Pode ser R$ 0,00.">
          <CampoDinheiro name="custo" placeholder="0,00" valor={custo} aoMudar={setCusto} />
        </CampoRotulado>
        <CampoRotulado rotulo="Contato">
          <input
            name="contato"
            className="campo"
            placeholder="Telefone, site…"
            value={contato}
            onChange={(e) => setContato(e.target.value)}
          />
        </CampoRotulado>
        <CampoRotulado rotulo="Observação" className="col-span-2">
          <input
            name="observacao"
            className="campo"
            value={observacao}
            onChange={(e) => setObservacao(e.target.value)}
          />
        </CampoRotulado>
        {custoMudou && fornecedor != null && fornecedor.clientes > 0 && (
          <label className="col-span-2 flex items-start gap-2 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900">
            <input
              type="checkbox"
              name="aplicar"
              className="mt-0.5 shrink-0"
              checked={aplicar}
              onChange={(e) => setAplicar(e.target.checked)}
            />
            <span>
              {'Atualizar o custo dos clientes deste fornecedor para ' +
                formatar_moeda(custo) +
                '. Pagamentos já registrados não mudam.'}
            </span>
          </label>
        )}
        <div className="col-span-2 flex justify-end gap-2 pt-1">
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button type="submit" className="btn-primario" disabled={salvando}>
            Salvar
          </button>
        </div>
      </form>
    </Modal>
  );
}
