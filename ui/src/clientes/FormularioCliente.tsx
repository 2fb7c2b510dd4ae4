import { useState, type FormEvent } from 'react';
import { AvisoDoCampo, CampoCiclo, CampoData, CampoDinheiro, CampoEmail, CampoRotulado, Modal } from '../componentes';
import { formas_pagamento, proximo_vencimento, rotulo_ciclo, type TipoCiclo } from '../lib/ciclo';
import { arredondar, formatar_data, formatar_moeda, mascara_documento, mascara_telefone } from '../lib/formatos';
import type { ValoresCliente } from '../lib/operacoes';
import { invocar } from '../lib/ponte';
import { ler_telas, valor_pelas_telas } from '../lib/telas';
import { enviar_boas_vindas } from '../lib/whatsapp';
import { useAplicacao } from '../shell/contexto';
import { falhaQueFecha, useLeitura } from '../shell/leitura';
import { useRetorno } from '../shell/retorno';
import type { Fornecedor, Plano } from '../pages/cadastros/tipos';
import type { Cliente, SituacaoCliente } from './tipos';
import { useGravacao } from './gravacao';
import { CamposOrigem, type Indicador } from './CamposOrigem';
import { acesso_ligado, CamposDeAcesso, useAcessoNoFormulario } from './DadosAcesso';
import { useProblemaDocumento, useProblemaTelefone } from '../lib/conferencias';
import { usePerguntaMarcadores } from './marcadores';

// What the core gives the form when it opens.
export interface DadosFormulario {
  hoje: string;
  vencimento: string; // one month from today: the first due date of a new client
  forma: string;
  planos: Plano[];
  fornecedores: Fornecedor[];
  cliente: Cliente | null;
  origens: string[];
  indicado_por: Indicador | null; // of the client edited
  agora: string; // "AAAA-MM-DD HH:MM"
  duracoes_teste: { horas: number; rotulo: string; ate: string }[]; // each trial length's end from now
}


function valoresIniciais(d: DadosFormulario): ValoresCliente {
  const c = d.cliente;
  if (!c) {
    return {
      nome: '',
      telefone: '',
      email: '',
      cpf_cnpj: '',
      plano_id: null,
      fornecedor_id: null,
      valor: 0,
      custo: 0,
      ciclo_tipo: 'mensal',
      ciclo_qtd: 1,
      vencimento: d.vencimento,
      situacao: 'ativo',
      observacao: '',
      origem: '',
      indicado_por: null,
      telas: 1,
    };
  }
  return {
    nome: c.nome,
    telefone: c.telefone,
    email: c.email,
    cpf_cnpj: c.cpf_cnpj,
    plano_id: c.plano_id,
    fornecedor_id: c.fornecedor_id,
    valor: c.valor,
    custo: c.custo,
    ciclo_tipo: c.ciclo_tipo,
    ciclo_qtd: c.ciclo_qtd,
    vencimento: c.vencimento,
    situacao: c.situacao,
    observacao: c.observacao,
    origem: c.origem ?? '',
    indicado_por: c.indicado_por ?? null,
    telas: c.telas,
  };
}

export interface PropsFormularioCliente {
  id?: number;
  // A trial that became a client: its data, a new client's first due date and payment.
  converter?: boolean;
  aoFechar: () => void;
}

// An option's text, also the box's tooltip (long names don't fit the box).
const textoPlano = (p?: Plano) =>
  p && `${p.nome} · ${formatar_moeda(p.valor)} · ${rotulo_ciclo(p.ciclo_tipo, p.ciclo_qtd).toLowerCase()}`;
const textoFornecedor = (f?: Fornecedor) => f && `${f.nome} · custo ${formatar_moeda(f.custo)}`;

export function FormularioCliente({ id, converter = false, aoFechar }: PropsFormularioCliente) {
  // A conversion is saved as a new client is: first due date from today, first payment.
  const novo = id == null || converter;
  // The trial's end chosen in the form: "" for none (a client), else "AAAA-MM-DD HH:MM".
  const [testeAte, setTesteAte] = useState('');
  const [dados, setDados] = useState<DadosFormulario | null>(null);
  const [v, setV] = useState<ValoresCliente | null>(null);
  const [pagou, setPagou] = useState(true);
  const [forma, setForma] = useState('pix');
  // An edited client's new fee may wait for its next renewal instead.
  const [naRenovacao, setNaRenovacao] = useState(false);
  const [indicador, setIndicador] = useState<Indicador | null>(null);
  // As typed: the box may be empty or wrong for a moment; the core refuses what is out of range.
  const [textoTelas, setTextoTelas] = useState('1');
  const { gravando: salvando, gravar } = useGravacao();
  const { cfg, recarregar } = useAplicacao();
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const perguntarMarcadores = usePerguntaMarcadores();
  const problemaTelefone = useProblemaTelefone(v?.telefone ?? '');
  const problemaDocumento = useProblemaDocumento(v?.cpf_cnpj ?? '');
  const comAcesso = acesso_ligado(cfg);
  const acesso = useAcessoNoFormulario(id, comAcesso);
  // Outlives the form: the notice that offers it stays after the window closes.
  const oferecerBoasVindas = (idCliente: number, nome: string) =>
    avisar(`Enviar as boas-vindas para ${nome}?`, 'ok', {
      rotulo: 'Enviar boas-vindas',
      fazer: () => {
        let aviso: string | null = null;
        void executar_e_avisar(async () => {
          aviso = (await enviar_boas_vindas(idCliente, perguntarMarcadores)).aviso;
        }).then((ok) => ok && aviso && avisar(aviso));
      },
    });

  // Read once when the form opens; it doesn't follow later reloads.
  useLeitura(
    () => invocar('formulario_cliente', id == null ? {} : { id }),
    (d) => {
      setDados(d);
      const iniciais = valoresIniciais(d);
      setV(converter ? { ...iniciais, vencimento: d.vencimento, situacao: 'ativo' } : iniciais);
      setTesteAte(converter ? '' : (d.cliente?.teste_ate ?? ''));
      setTextoTelas(String(d.cliente?.telas ?? 1));
      setForma(d.forma);
      setIndicador(d.indicado_por);
    },
    falhaQueFecha(erro_nao_tratado, aoFechar),
    [id],
  );

  if (!dados || !v) return null;
  const titulo = converter ? 'Virou cliente' : id == null ? 'Novo cliente' : 'Editar cliente';
  // A trial's form: no first payment, its due date is its end's day.
  const emTeste = testeAte !== '';
  const testeGuardado = converter ? null : (dados.cliente?.teste_ate ?? null);

  const mudar = (parcial: Partial<ValoresCliente>) => setV((atual) => (atual ? { ...atual, ...parcial } : atual));
  // A new client's first due date follows the cycle; an edited client's never moves here.
  const vencimentoPara = (tipo: TipoCiclo, qtd: number) =>
    novo ? { vencimento: proximo_vencimento(dados.hoje, tipo, qtd) } : {};

  const original = dados.cliente;
  const planos = dados.planos.filter((p) => p.ativo || p.id === original?.plano_id || p.id === v.plano_id);
  const fornecedores = dados.fornecedores.filter(
    (f) => f.ativo || f.id === original?.fornecedor_id || f.id === v.fornecedor_id,
  );
  const planoEscolhido = dados.planos.find((p) => p.id === v.plano_id);
  const telas = v.telas ?? 1;
  // What the proposals count while the box holds no valid number.
  const telasDaProposta = telas >= 1 ? telas : 1;
  // Screens are asked for only by a business that sells them: a plan priced per screen,
  // or a client that already has more than one.
  const comTelas = dados.planos.some((p) => p.por_tela) || (original?.telas ?? 1) > 1;
  const custoDoFornecedor = (id: number | null) => dados.fornecedores.find((f) => f.id === id)?.custo;

  const escolherPlano = (texto: string) => {
    const plano = dados.planos.find((p) => String(p.id) === texto);
    if (!plano) {
      mudar({ plano_id: null });
      return;
    }
    const parcial: Partial<ValoresCliente> = {
      plano_id: plano.id,
      valor: valor_pelas_telas(plano.valor, telasDaProposta, plano.por_tela === 1),
      ciclo_tipo: plano.ciclo_tipo,
      ciclo_qtd: plano.ciclo_qtd,
      ...vencimentoPara(plano.ciclo_tipo, plano.ciclo_qtd),
    };
    if (plano.fornecedor_id != null) {
      parcial.fornecedor_id = plano.fornecedor_id;
      const fornecedor = dados.fornecedores.find((f) => f.id === plano.fornecedor_id);
      if (fornecedor) parcial.custo = valor_pelas_telas(fornecedor.custo, telasDaProposta, plano.por_tela === 1);
    }
    mudar(parcial);
  };

  const porTela = planoEscolhido?.por_tela === 1;
  const escolherFornecedor = (texto: string) => {
    const fornecedor = dados.fornecedores.find((f) => String(f.id) === texto);
    mudar(
      fornecedor
        ? { fornecedor_id: fornecedor.id, custo: valor_pelas_telas(fornecedor.custo, telasDaProposta, porTela) }
        : { fornecedor_id: null },
    );
  };

  // With a plan priced per screen, a new number of screens proposes its fee and cost again.
  const mudarTelas = (texto: string) => {
    setTextoTelas(texto);
    const n = ler_telas(texto);
    const parcial: Partial<ValoresCliente> = { telas: n ?? 0 };
    if (n != null && planoEscolhido && porTela) {
      parcial.valor = valor_pelas_telas(planoEscolhido.valor, n, true);
      const custo = custoDoFornecedor(v.fornecedor_id);
      if (custo != null) parcial.custo = valor_pelas_telas(custo, n, true);
    }
    mudar(parcial);
  };

  const personalizado =
    planoEscolhido != null &&
    (arredondar(valor_pelas_telas(planoEscolhido.valor, telasDaProposta, porTela)) !== arredondar(v.valor) ||
      planoEscolhido.ciclo_tipo !== v.ciclo_tipo ||
      planoEscolhido.ciclo_qtd !== v.ciclo_qtd);
  const dicaPlano = personalizado
    ? 'Valor ou ciclo personalizados para este cliente.'
    : dados.planos.length === 0
      ? 'Cadastre seus planos no menu Planos.'
      : undefined;

  const feeMudou = !novo && original != null && arredondar(original.valor) !== arredondar(v.valor);
  const adiar = feeMudou && naRenovacao;

  const salvar = (e: FormEvent) => {
    e.preventDefault();
    void gravar(async () => {
      const campos = {
        nome: v.nome,
        telefone: v.telefone,
        email: v.email,
        cpf_cnpj: v.cpf_cnpj,
        plano_id: v.plano_id,
        fornecedor_id: v.fornecedor_id,
        valor: v.valor,
        custo: v.custo,
        ciclo_tipo: v.ciclo_tipo,
        ciclo_qtd: v.ciclo_qtd,
        vencimento: v.vencimento,
        observacao: v.observacao,
        origem: v.origem,
        indicado_por: indicador?.id ?? null,
        ...(comTelas ? { telas } : {}),
      };
      const doTeste = emTeste ? { teste_ate: testeAte, vencimento: testeAte.slice(0, 10) } : {};
      let cadastrado = 0;
      const valoresAcesso = acesso.alterados();
      const gravarAcesso = (idCliente: number) =>
        Object.keys(valoresAcesso).length > 0 ? invocar('gravar_acesso', { id: idCliente, valores: valoresAcesso }) : null;
      const ok = converter
        ? await executar_e_avisar(async () => {
            cadastrado = (await invocar('converter_teste', { ...campos, id: id!, primeiro_pagamento: pagou, forma })).id;
            await gravarAcesso(cadastrado);
          }, 'Agora é cliente.')
        : novo
          ? await executar_e_avisar(async () => {
              cadastrado = (
                await invocar('cadastrar_cliente', { ...campos, ...doTeste, primeiro_pagamento: pagou && !emTeste, forma })
              ).id;
              await gravarAcesso(cadastrado);
            }, emTeste ? 'Teste cadastrado.' : 'Cliente cadastrado.')
          : await executar_e_avisar(async () => {
              await invocar('atualizar_cliente', {
                ...campos,
                ...doTeste,
                id: id!,
                situacao: v.situacao,
                ...(adiar && original ? { valor: original.valor, nova_mensalidade: v.valor } : {}),
              });
              await gravarAcesso(id!);
            }, 'Cliente atualizado.');
      if (ok) {
        recarregar();
        aoFechar();
        if (novo && !emTeste && cfg.boas_vindas_ativa === '1') oferecerBoasVindas(cadastrado, v.nome.trim());
      }
    });
  };

  return (
    <Modal
      titulo={titulo}
      largura="48rem"
      aoFechar={aoFechar}
      rodape={
        <>
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button type="submit" form="formulario-cliente" className="btn-primario" disabled={salvando}>
            {converter ? 'Salvar como cliente' : novo ? (emTeste ? 'Cadastrar teste' : 'Cadastrar cliente') : 'Salvar alterações'}
          </button>
        </>
      }
    >
      <form id="formulario-cliente" onSubmit={salvar} className="space-y-4">
        <div className="grid grid-cols-6 gap-3">
          <CampoRotulado className="col-span-4" rotulo="Nome *">
            <input
              className="campo"
              name="nome"
              required
              autoFocus
              value={v.nome}
              onChange={(e) => mudar({ nome: e.target.value })}
            />
          </CampoRotulado>
          <CampoRotulado
            className="col-span-2"
            rotulo="WhatsApp / telefone"
            dica={
              problemaTelefone ? (
                <AvisoDoCampo texto={problemaTelefone + ' Fica como digitado, sem WhatsApp.'} teste="problema-telefone" />
              ) : (
                'Com DDD. Ex.: (44) 99999-0000'
              )
            }
          >
            <input
              className="campo"
              name="telefone"
              type="tel"
              value={v.telefone}
              aria-invalid={problemaTelefone ? true : undefined}
              onChange={(e) => mudar({ telefone: mascara_telefone(e.target.value) })}
            />
          </CampoRotulado>
          <CampoRotulado className="col-span-3" rotulo="E-mail">
            <CampoEmail name="email" valor={v.email} aoMudar={(email) => mudar({ email })} />
          </CampoRotulado>
          <CampoRotulado
            className="col-span-3"
            rotulo="CPF / CNPJ"
            dica={
              problemaDocumento && <AvisoDoCampo texto={problemaDocumento + ' Fica como digitado.'} teste="problema-documento" />
            }
          >
            <input
              className="campo"
              name="cpf_cnpj"
              aria-invalid={problemaDocumento ? true : undefined}
              value={v.cpf_cnpj}
              onChange={(e) => mudar({ cpf_cnpj: mascara_documento(e.target.value) })}
            />
          </CampoRotulado>
        </div>

        {!converter && (id == null || testeGuardado != null) && (
          <CampoTeste duracoes={dados.duracoes_teste} guardado={testeGuardado} valor={testeAte} aoMudar={setTesteAte} />
        )}

        <div className="rounded-lg border border-slate-200 bg-slate-50 p-4">
          <div className="titulo-secao mb-3">Plano e cobrança</div>
          <div className="grid grid-cols-6 gap-3">
            <CampoRotulado className="col-span-3" rotulo="Plano" dica={dicaPlano}>
              <select
                className="campo"
                name="plano_id"
                title={textoPlano(planos.find((p) => p.id === v.plano_id))}
                value={v.plano_id ?? ''}
                onChange={(e) => escolherPlano(e.target.value)}
              >
                <option value="">Sem plano</option>
                {planos.map((p) => (
                  <option key={p.id} value={p.id}>
                    {textoPlano(p)}
                  </option>
                ))}
              </select>
            </CampoRotulado>
            <CampoRotulado
              className="col-span-3"
              rotulo="Fornecedor"
              dica="Opcional. Ao escolher, o custo dele é sugerido abaixo."
            >
              <select
                className="campo"
                name="fornecedor_id"
                title={textoFornecedor(fornecedores.find((f) => f.id === v.fornecedor_id))}
                value={v.fornecedor_id ?? ''}
                onChange={(e) => escolherFornecedor(e.target.value)}
              >
                <option value="">Sem fornecedor</option>
                {fornecedores.map((f) => (
                  <option key={f.id} value={f.id}>
                    {textoFornecedor(f)}
                  </option>
                ))}
              </select>
            </CampoRotulado>
            <div className="col-span-3">
              <span className="rotulo">Duração do ciclo (vence a cada…)</span>
              <CampoCiclo
                tipo={v.ciclo_tipo}
                qtd={v.ciclo_qtd}
                aoMudar={(tipo, qtd) =>
                  mudar({ ciclo_tipo: tipo, ciclo_qtd: qtd, ...(qtd > 0 ? vencimentoPara(tipo, qtd) : {}) })
                }
              />
            </div>
            {!emTeste && (
              <CampoRotulado className="col-span-3" rotulo={novo ? 'Primeiro vencimento *' : 'Próximo vencimento *'}>
                <CampoData name="vencimento" required valor={v.vencimento} aoMudar={(vencimento) => mudar({ vencimento })} />
              </CampoRotulado>
            )}
            {comTelas && (
              <CampoRotulado
                className="col-span-2"
                rotulo="Telas"
                dica={porTela ? 'Valor e custo vezes as telas.' : 'Conexões da linha (1 a 99).'}
              >
                <input
                  className="campo"
                  name="telas"
                  inputMode="numeric"
                  value={textoTelas}
                  onChange={(e) => mudarTelas(e.target.value)}
                />
              </CampoRotulado>
            )}
            <CampoRotulado className={comTelas ? 'col-span-2' : 'col-span-3'} rotulo="Valor da mensalidade">
              <CampoDinheiro name="valor" valor={v.valor} aoMudar={(valor) => mudar({ valor })} />
            </CampoRotulado>
            <CampoRotulado
              className={comTelas ? 'col-span-2' : 'col-span-3'}
              rotulo="Custo por renovação"
              dica={'Lucro por renovação: ' + formatar_moeda(v.valor - v.custo)}
            >
              <CampoDinheiro name="custo" placeholder="0,00" valor={v.custo} aoMudar={(custo) => mudar({ custo })} />
            </CampoRotulado>
          </div>
          {feeMudou && (
            <label className="mt-2 flex items-center gap-2 text-sm text-slate-700">
              <input type="checkbox" name="na_renovacao" checked={naRenovacao} onChange={(e) => setNaRenovacao(e.target.checked)} />
              Só a partir da próxima renovação (até lá, {formatar_moeda(original.valor)})
            </label>
          )}

          {novo && !emTeste && (
            <div className="mt-3 rounded-md border border-slate-200 bg-white px-3 py-2.5">
              <div className="flex flex-wrap items-center gap-3">
                <label className="flex items-center gap-2 font-medium text-slate-700">
                  <input type="checkbox" checked={pagou} onChange={(e) => setPagou(e.target.checked)} />
                  O cliente já pagou a primeira mensalidade
                </label>
                {pagou && (
                  <select
                    className="campo w-auto py-1"
                    name="forma"
                    aria-label="Forma de pagamento"
                    value={forma}
                    onChange={(e) => setForma(e.target.value)}
                  >
                    {formas_pagamento.map((f) => (
                      <option key={f.chave} value={f.chave}>
                        {f.rotulo}
                      </option>
                    ))}
                  </select>
                )}
              </div>
              <p className="mt-1 text-xs text-slate-500">
                {pagou ? 'Entra hoje no faturamento.' : 'Nada entra no faturamento até a primeira renovação.'}
              </p>
              {pagou && v.valor > 0 && <PrimeiroPagamento hoje={dados.hoje} valores={v} />}
            </div>
          )}
        </div>

        <CamposOrigem
          origens={dados.origens}
          origem={v.origem}
          indicador={indicador}
          proprio={id}
          aoMudarOrigem={(origem) => mudar({ origem })}
          aoMudarIndicador={setIndicador}
        />

        {comAcesso && acesso.campos && acesso.campos.length > 0 && (
          <CamposDeAcesso campos={acesso.campos} valores={acesso.valores} aoMudar={acesso.mudar} />
        )}

        <div className="grid grid-cols-6 gap-3">
          {!novo && !emTeste && (
            <CampoRotulado className="col-span-2" rotulo="Situação">
              <select
                className="campo"
                name="situacao"
                value={v.situacao}
                onChange={(e) => mudar({ situacao: e.target.value as SituacaoCliente })}
              >
                <option value="ativo">Ativo</option>
                <option value="pausado">Pausado</option>
                <option value="cancelado">Cancelado</option>
              </select>
            </CampoRotulado>
          )}
          <CampoRotulado
            className={novo || emTeste ? 'col-span-6' : 'col-span-4'}
            rotulo="Observações"
            dica="Usuário de acesso, endereço, combinados…"
          >
            <textarea
              className="campo"
              name="observacao"
              rows={2}
              value={v.observacao}
              onChange={(e) => mudar({ observacao: e.target.value })}
            />
          </CampoRotulado>
        </div>

      </form>
    </Modal>
  );
}

// A trial line: none, or one of the lengths offered from now; a trial being edited keeps
// its end unless another length is chosen.
function CampoTeste({
  duracoes,
  guardado,
  valor,
  aoMudar,
}: {
  duracoes: DadosFormulario['duracoes_teste'];
  guardado: string | null;
  valor: string;
  aoMudar: (ate: string) => void;
}) {
  const fim = (ate: string) => `${formatar_data(ate.slice(0, 10))} às ${ate.slice(11)}`;
  return (
    <div className="flex flex-wrap items-center gap-3 rounded-lg border border-violet-200 bg-violet-50 px-4 py-2.5">
      <label htmlFor="teste-ate" className="font-medium text-violet-900">
        Linha de teste
      </label>
      <select id="teste-ate" name="teste_ate" className="campo w-auto py-1" value={valor} onChange={(e) => aoMudar(e.target.value)}>
        {guardado == null ? (
          <option value="">Não: é um cliente</option>
        ) : (
          <option value={guardado}>Até {fim(guardado)}</option>
        )}
        {duracoes.map((d) => (
          <option key={d.horas} value={d.ate}>
            {d.rotulo}
            {guardado == null ? '' : ' a partir de agora'} (até {fim(d.ate)})
          </option>
        ))}
      </select>
      <span className="text-xs text-violet-800">
        {valor !== '' ? 'Fica fora da receita, dos avisos e das cobranças até virar cliente.' : ''}
      </span>
    </div>
  );
}

// What the first payment will record. A first due date already past starts the period
// paid (the core records the same), so the client is not owing right after paying.
function PrimeiroPagamento({ hoje, valores: v }: { hoje: string; valores: ValoresCliente }) {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(v.vencimento)) return null;
  const passou = v.vencimento < hoje;
  const dia = Number(v.vencimento.slice(8, 10)) || null;
  const ate = passou ? proximo_vencimento(v.vencimento, v.ciclo_tipo, v.ciclo_qtd, dia) : v.vencimento;
  const de = passou ? v.vencimento : hoje;
  return (
    <p className={`mt-1 text-xs ${passou ? 'text-amber-700' : 'text-slate-500'}`} data-primeiro-pagamento>
      {passou && 'O primeiro vencimento já passou. '}
      Será registrado hoje um pagamento de {formatar_moeda(v.valor)} pelo período de {formatar_data(de)} a{' '}
      {formatar_data(ate)}; o próximo vencimento fica {formatar_data(ate)}.
    </p>
  );
}
