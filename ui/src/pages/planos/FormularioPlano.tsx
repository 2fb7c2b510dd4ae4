import { useState, type FormEvent } from 'react';
import { CampoCiclo, CampoDinheiro, CampoRotulado, type TipoCiclo } from '../../componentes';
import { rotulo_ciclo } from '../../lib/ciclo';
import { mensal_em_reais } from '../../lib/centavos';
import { arredondar, formatar_moeda } from '../../lib/formatos';
import { invocar } from '../../lib/ponte';
import { CaixaAplicar, JanelaCadastro, useEnvioCadastro } from '../cadastros/JanelaCadastro';
import type { Fornecedor, PlanoDaLista } from '../cadastros/tipos';

export interface PropsFormularioPlano {
  // The plan being edited, or nothing for a new one.
  plano: PlanoDaLista | null;
  fornecedores: Fornecedor[];
  aoFechar: () => void;
  aoSalvar: () => void;
}

export function FormularioPlano({ plano, fornecedores, aoFechar, aoSalvar }: PropsFormularioPlano) {
  const { salvando, enviar } = useEnvioCadastro(aoSalvar);
  const [nome, setNome] = useState(plano?.nome ?? '');
  const [valor, setValor] = useState(plano?.valor ?? 0);
  const [ciclo, setCiclo] = useState<{ tipo: TipoCiclo; qtd: number }>({
    tipo: plano?.ciclo_tipo ?? 'mensal',
    qtd: plano?.ciclo_qtd ?? 1,
  });
  const [fornecedorId, setFornecedorId] = useState<number | null>(plano?.fornecedor_id ?? null);
  const [descricao, setDescricao] = useState(plano?.descricao ?? '');
  const [aplicar, setAplicar] = useState(false);
  const [porTela, setPorTela] = useState(plano?.por_tela === 1);
  const [creditos, setCreditos] = useState(String(plano?.creditos_por_ciclo ?? 1));

  // An inactive supplier stays offered only while it is the one chosen.
  const opcoes = fornecedores.filter((f) => f.ativo || f.id === fornecedorId);
  const escolhido = fornecedores.find((f) => f.id === fornecedorId);
  const custo = escolhido?.custo ?? 0;
  // Asked for only when the plan's supplier sells credits.
  const pedeCreditos = escolhido?.por_creditos === 1;

  // Name and description never reach the clients, so they don't count as a change.
  const mudou =
    plano != null &&
    (arredondar(valor) !== plano.valor ||
      ciclo.tipo !== plano.ciclo_tipo ||
      ciclo.qtd !== plano.ciclo_qtd ||
      fornecedorId !== (plano.fornecedor_id ?? null) ||
      porTela !== (plano.por_tela === 1));
  const oferecerAplicar = mudou && plano != null && plano.clientes > 0;

  const salvar = (e: FormEvent) => {
    const erro =
      nome.trim() === '' ? 'Informe o nome do plano.' : ciclo.qtd < 1 ? 'A duração precisa ser de pelo menos 1.' : null;
    const dados = {
      nome,
      valor,
      ciclo_tipo: ciclo.tipo,
      ciclo_qtd: ciclo.qtd,
      fornecedor_id: fornecedorId,
      descricao,
      por_tela: porTela,
      ...(pedeCreditos ? { creditos_por_ciclo: /^\d+$/.test(creditos.trim()) ? Number(creditos.trim()) : 0 } : {}),
    };
    void enviar(
      e,
      erro,
      () =>
        plano
          ? invocar('editar_plano', { ...dados, id: plano.id, aplicar_aos_clientes: oferecerAplicar && aplicar })
          : invocar('criar_plano', dados),
      plano ? 'Plano atualizado.' : 'Plano criado.',
    );
  };

  return (
    <JanelaCadastro
      titulo={plano ? 'Editar plano' : 'Novo plano'}
      largura="36rem"
      emDuasColunas={false}
      rotuloSalvar={plano ? 'Salvar alterações' : 'Criar plano'}
      salvando={salvando}
      aoFechar={aoFechar}
      aoEnviar={salvar}
    >
      <CampoRotulado rotulo="Nome do plano *">
        <input
          name="nome"
          className="campo"
          required
          autoFocus
          placeholder="Ex.: Mensal, Trimestral, 25 dias"
          value={nome}
          onChange={(e) => setNome(e.target.value)}
        />
      </CampoRotulado>
      <div className="grid grid-cols-[minmax(0,1fr)_auto] gap-4">
        <CampoRotulado rotulo="Valor">
          <CampoDinheiro name="valor" valor={valor} aoMudar={setValor} />
        </CampoRotulado>
        {/* Not a label: the two kind buttons inside would each take its clicks. */}
        <div>
          <span className="rotulo">Duração (vence a cada…)</span>
          <CampoCiclo tipo={ciclo.tipo} qtd={ciclo.qtd} aoMudar={(tipo, qtd) => setCiclo({ tipo, qtd })} />
        </div>
      </div>
      <CampoRotulado
        rotulo="Fornecedor padrão"
        dica={
          fornecedorId != null
            ? 'Custo ' + formatar_moeda(custo) + ' · lucro ' + formatar_moeda(valor - custo) + ' por renovação'
            : 'Opcional. Sugerido ao vincular clientes.'
        }
      >
        <select
          name="fornecedor"
          className="campo"
          value={fornecedorId == null ? '' : String(fornecedorId)}
          onChange={(e) => setFornecedorId(e.target.value === '' ? null : Number(e.target.value))}
        >
          <option value="">Nenhum</option>
          {opcoes.map((f) => (
            <option key={f.id} value={String(f.id)}>
              {f.nome + ' · ' + formatar_moeda(f.custo)}
            </option>
          ))}
        </select>
      </CampoRotulado>
      {pedeCreditos && (
        <CampoRotulado rotulo="Créditos por ciclo" dica="Quantos créditos um ciclo de uma tela gasta no fornecedor.">
          <input
            name="creditos_por_ciclo"
            className="campo"
            inputMode="numeric"
            value={creditos}
            onChange={(e) => setCreditos(e.target.value)}
          />
        </CampoRotulado>
      )}
      <CampoRotulado rotulo="Descrição">
        <input
          name="descricao"
          className="campo"
          placeholder="Opcional"
          value={descricao}
          onChange={(e) => setDescricao(e.target.value)}
        />
      </CampoRotulado>
      <label className="flex items-start gap-2 text-sm text-slate-700">
        <input
          type="checkbox"
          name="por_tela"
          className="mt-0.5"
          checked={porTela}
          onChange={(e) => setPorTela(e.target.checked)}
        />
        <span>
          Preço por tela: o valor e o custo do fornecedor são de uma tela; cada cliente paga o plano vezes as suas
          telas.
        </span>
      </label>
      <p className="text-sm text-slate-500" data-resumo>
        {rotulo_ciclo(ciclo.tipo, ciclo.qtd)} · equivale a{' '}
        <b className="font-semibold text-slate-700">{formatar_moeda(mensal_em_reais(valor, ciclo.tipo, ciclo.qtd))}</b>{' '}
        a cada 30 dias.
      </p>
      {oferecerAplicar && (
        <CaixaAplicar emDuasColunas={false} marcada={aplicar} aoMudar={setAplicar}>
          Aplicar o novo valor, duração e fornecedor também aos clientes deste plano. Sem marcar, só os próximos
          cadastros usam os novos dados. Os vencimentos atuais não mudam.
        </CaixaAplicar>
      )}
    </JanelaCadastro>
  );
}
