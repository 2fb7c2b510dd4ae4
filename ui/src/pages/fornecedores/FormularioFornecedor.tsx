import { useState, type FormEvent } from 'react';
import { CampoDinheiro, CampoRotulado } from '../../componentes';
import { arredondar, formatar_moeda } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { CaixaAplicar, JanelaCadastro, useEnvioCadastro } from '../cadastros/JanelaCadastro';
import type { Fornecedor } from '../cadastros/tipos';

export interface PropsFormularioFornecedor {
  // The supplier being edited, or nothing for a new one.
  fornecedor: Fornecedor | null;
  aoFechar: () => void;
  aoSalvar: () => void;
}

export function FormularioFornecedor({ fornecedor, aoFechar, aoSalvar }: PropsFormularioFornecedor) {
  const { salvando, enviar } = useEnvioCadastro(aoSalvar);
  const [nome, setNome] = useState(fornecedor?.nome ?? '');
  const [custo, setCusto] = useState(fornecedor?.custo ?? 0);
  const [contato, setContato] = useState(fornecedor?.contato ?? '');
  const [observacao, setObservacao] = useState(fornecedor?.observacao ?? '');
  // Ticked from the start, and sent even while the box is hidden: with no active
  // clients a new cost still reaches the paused and cancelled ones.
  const [aplicar, setAplicar] = useState(true);
  const [porCreditos, setPorCreditos] = useState(fornecedor?.por_creditos === 1);

  const custoMudou = fornecedor != null && arredondar(custo) !== fornecedor.custo;

  const salvar = (e: FormEvent) => {
    const dados = { nome, custo, contato, observacao, por_creditos: porCreditos };
    void enviar(
      e,
      nome.trim() === '' ? 'Informe o nome.' : null,
      () =>
        fornecedor
          ? invocar('editar_fornecedor', { ...dados, id: fornecedor.id, aplicar_aos_clientes: custoMudou && aplicar })
          : invocar('criar_fornecedor', dados),
      fornecedor ? 'Fornecedor atualizado.' : 'Fornecedor cadastrado.',
    );
  };

  return (
    <JanelaCadastro
      titulo={fornecedor ? 'Editar fornecedor' : 'Novo fornecedor'}
      largura="32rem"
      emDuasColunas
      rotuloSalvar="Salvar"
      salvando={salvando}
      aoFechar={aoFechar}
      aoEnviar={salvar}
    >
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
      <label className="col-span-2 flex items-start gap-2 text-sm text-slate-700">
        <input
          type="checkbox"
          name="por_creditos"
          className="mt-0.5"
          checked={porCreditos}
          onChange={(e) => setPorCreditos(e.target.checked)}
        />
        <span>Cobra por créditos: cada renovação gasta créditos comprados dele (1 crédito = 30 dias de uma tela).</span>
      </label>
      {custoMudou && fornecedor != null && fornecedor.clientes > 0 && (
        <CaixaAplicar emDuasColunas marcada={aplicar} aoMudar={setAplicar}>
          {'Atualizar o custo dos clientes deste fornecedor para ' +
            formatar_moeda(custo) +
            '. Pagamentos já registrados não mudam.'}
        </CaixaAplicar>
      )}
    </JanelaCadastro>
  );
}
