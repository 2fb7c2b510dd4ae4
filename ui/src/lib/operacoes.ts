// Every operation of the core, by name: what the page sends and what it gets back.
// `invocar` takes its types from here; a browser test checks these names against the
// core's own table both ways, so an operation added or renamed on one side only fails it.
// To follow a call into the core: the name is registered once, in api/<area>.cpp
// (`ops.registrar("nome", ...)`).
import type { AvisoEnviado } from '../clientes/AvisosEnviados';
import type { DadosFormulario } from '../clientes/FormularioCliente';
import type { DadosPainel } from '../clientes/PainelCliente';
import type { PixCliente } from '../clientes/Pix';
import type { PropostaReativacao } from '../clientes/DialogoReativacao';
import type { PropostaRenovacao } from '../clientes/DialogoRenovacao';
import type { EnvioRecibo } from '../clientes/recibo';
import type { Cliente, Pagamento, SituacaoCliente } from '../clientes/tipos';
import type { DadosEmpresa, LeituraPix } from '../componentes/FormularioEmpresa';
import type { CreditosFornecedor, Fornecedor, Plano, PlanoDaLista } from '../pages/cadastros/tipos';
import type { PlanilhaEscolhida, Previa, ResultadoImportacao } from '../pages/clientes/ImportarPlanilha';
import type { PropostasLote } from '../pages/clientes/lote/DialogoRenovacaoLote';
import type { FiltroId, OrdemId, ResultadoLista } from '../pages/clientes/escolhas';
import type { ArgumentosMaisFiltros } from '../pages/clientes/filtros/maisFiltros';
import type { FilaDeAvisos } from '../pages/cobrancas/FilaAvisos';
import type { Cobrancas } from '../pages/cobrancas/tipos';
import type { Copia } from '../pages/configuracoes/CopiasDeRestauracao';
import type { ExtratoImportado, ResultadoConciliacao, RevisaoExtrato } from '../pages/extratos/tipos';
import type { BackupEscolhido } from '../pages/configuracoes/SecaoBackup';
import type { Pagamento as PagamentoDoPeriodo, Relatorio } from '../pages/faturamento/tipos';
import type { TarefaFeita, TarefasPainel, TipoTarefa } from '../pages/painel_fornecedor/tipos';
import type { Indicadores } from '../pages/indicadores/tipos';
import type { ResumoPainel } from '../pages/painel/tipos';
import type { Configuracoes, Empresa } from '../shell/contexto';
import type { EtapaMensagem } from '../pages/mensagens/etapas';
import type { Entrega, TipoMensagem } from './whatsapp';
import type { CampoAcesso } from '../clientes/DadosAcesso';

// A value that only carries its two types; the object below exists so the names can be
// listed at run time as well.
const op = <A, R>() => ({}) as { args: A; resposta: R };

type Nada = Record<string, never>;
type PorId = { id: number };
type Salvo = { caminho: string } | null; // null: the user closed the save dialog
type Atualizado = { id: number; clientes_atualizados: number };

// What the forms send: the fields as the rows carry them.
type CamposCliente = Pick<
  Cliente,
  | 'nome'
  | 'telefone'
  | 'email'
  | 'cpf_cnpj'
  | 'plano_id'
  | 'fornecedor_id'
  | 'valor'
  | 'custo'
  | 'ciclo_tipo'
  | 'ciclo_qtd'
  | 'vencimento'
  | 'observacao'
  | 'origem'
  | 'indicado_por'
> &
  Partial<Pick<Cliente, 'telas' | 'teste_ate'>>;
export type ValoresCliente = CamposCliente & { situacao: SituacaoCliente };
type CamposPlano = Pick<Plano, 'nome' | 'valor' | 'ciclo_tipo' | 'ciclo_qtd' | 'fornecedor_id' | 'descricao'> & {
  por_tela?: boolean;
  creditos_por_ciclo?: number;
};
type CamposFornecedor = Pick<Fornecedor, 'nome' | 'custo' | 'contato' | 'observacao'> & { por_creditos?: boolean };

interface EscolhasDaLista {
  filtro: FiltroId;
  plano_id: number | null;
  fornecedor_id: number | null;
  busca: string;
  ordem: OrdemId | null;
  limite: number;
  origem?: string | null; // "": clients without one
  indicado_por?: number | null;
  grupo?: string | null; // with `mes`: the clients behind a bar of the indicators page
  mes?: string | null;
}
type EscolhasDaListaToda = EscolhasDaLista & ArgumentosMaisFiltros;
// What a saved view keeps of the list's choices: only those that choose something.
export type EscolhasSalvas = Partial<Omit<EscolhasDaLista, 'limite' | 'ordem' | 'indicado_por'>> & ArgumentosMaisFiltros;
export interface MeuFiltro {
  nome: string;
  escolhas: EscolhasSalvas;
}
// `simular`: only count who would change.
type MudancaLote = { ids: number[]; simular?: boolean };
type ResultadoLote = { alterados: number; lote: number | null };

interface Importacao {
  escolha: string;
  criar_planos: boolean;
  completar_zeros?: boolean; // a CPF that lost its leading zeros comes in with them
  planos_definidos?: Record<string, PlanoDefinido>; // value and cycle set for a plan the sheet creates
}
type PlanoDefinido = { valor: number; ciclo_tipo: string; ciclo_qtd: number };

interface Mensagem {
  tipo?: TipoMensagem;
  texto: string;
  modo: string;
  pode_avisar: boolean;
  // The schedule's step whose own text this is ("D+1", "repetição"); null for the kind's.
  modelo_etapa?: string | null;
  // Markers of its template that nothing fills: they go out as typed.
  marcadores_desconhecidos?: string[];
}

// A delivery: with `enviar_assim` the text goes even with markers nothing fills.
type Envio = PorId & { enviar_assim?: boolean };

export const operacoes = {
  // Start and access
  fase_inicial: op<Nada, { fase: string }>(),
  entrar: op<{ senha: string }, { ok: boolean }>(),
  recuperar_acesso: op<{ codigo: string }, null>(),
  tem_senha: op<Nada, { tem_senha: boolean }>(),
  definir_senha: op<{ senha: string; confirmacao: string }, { codigo: string }>(),
  novo_codigo_recuperacao: op<Nada, { codigo: string }>(),
  remover_senha: op<Nada, null>(),
  bloquear: op<Nada, null>(),
  sinal_de_uso: op<Nada, null>(),

  // System
  registrar_log: op<{ texto: string }, null>(),
  arquivo_log: op<Nada, string>(),
  mostrar_arquivo_log: op<Nada, null>(),
  versao: op<Nada, string>(),
  sistema_operacional: op<Nada, string>(),
  copiar_texto: op<{ texto: string }, { copiado: boolean }>(),

  // Business and settings
  ler_empresa: op<Nada, Empresa | null>(),
  salvar_empresa: op<DadosEmpresa, null>(),
  conferir_pix: op<{ pix: string; cidade: string }, LeituraPix>(),
  ler_configuracoes: op<Nada, Configuracoes>(),
  gravar_configuracao: op<{ chave: string; valor: string }, null>(),

  // Backups
  backup_automatico: op<Nada, string | null>(), // the copy's path, null when none was due
  fazer_backup: op<Nada, Salvo>(),
  escolher_pasta_backup: op<Nada, { pasta: string } | null>(),
  escolher_backup: op<Nada, BackupEscolhido | null>(),
  restaurar_backup: op<{ escolha: string }, null>(),
  listar_copias_de_restauracao: op<Nada, Copia[]>(),
  restaurar_copia_de_restauracao: op<{ nome: string }, null>(),
  excluir_copia_de_restauracao: op<{ nome: string }, null>(),

  // Plans and suppliers
  listar_planos: op<Nada, PlanoDaLista[]>(),
  criar_plano: op<CamposPlano, { id: number }>(),
  editar_plano: op<CamposPlano & PorId & { aplicar_aos_clientes: boolean }, Atualizado>(),
  ativar_plano: op<PorId, null>(),
  desativar_plano: op<PorId, null>(),
  contar_clientes_do_plano: op<PorId, { total: number }>(),
  excluir_plano: op<PorId, null>(),
  listar_fornecedores: op<Nada, Fornecedor[]>(),
  criar_fornecedor: op<CamposFornecedor, { id: number }>(),
  editar_fornecedor: op<CamposFornecedor & PorId & { aplicar_aos_clientes: boolean }, Atualizado>(),
  registrar_compra_creditos: op<{ fornecedor: number; data: string; quantidade: number; valor: number }, { id: number }>(),
  excluir_compra_creditos: op<PorId, null>(),
  creditos_fornecedor: op<{ fornecedor: number }, CreditosFornecedor>(),
  ativar_fornecedor: op<PorId, null>(),
  desativar_fornecedor: op<PorId, null>(),
  excluir_fornecedor: op<PorId, null>(),

  // Clients
  lista_clientes: op<EscolhasDaListaToda, ResultadoLista>(),
  listar_clientes: op<Nada, Cliente[]>(),
  buscar_cliente: op<PorId, Cliente | null>(),
  conferir_telefone: op<{ telefone: string }, { erro: string | null; problema: string | null; whatsapp: string }>(),
  conferir_documento: op<{ cpf_cnpj: string }, { problema: string | null; com_zeros: string | null }>(),
  formulario_cliente: op<Partial<PorId>, DadosFormulario>(),
  // `pagamento`: the first payment's id, null without one.
  cadastrar_cliente: op<CamposCliente & { primeiro_pagamento: boolean; forma: string }, { id: number; pagamento: number | null }>(),
  // nova_mensalidade: the fee from the next renewal on (null drops one waiting; absent keeps it).
  atualizar_cliente: op<
    CamposCliente & PorId & { situacao: SituacaoCliente; nova_mensalidade?: number | null },
    null
  >(),
  // A trial that became a client, with its first payment as a new client's.
  converter_teste: op<
    Omit<CamposCliente, 'teste_ate'> & PorId & { primeiro_pagamento: boolean; forma: string },
    { id: number; pagamento: number | null }
  >(),
  painel_cliente: op<PorId & { limite: number }, DadosPainel | null>(),
  listar_pagamentos_do_cliente: op<PorId, Pagamento[]>(),
  buscar_pagamento: op<PorId, Pagamento | null>(),
  proposta_reativacao: op<PorId, PropostaReativacao>(),
  reativar_cliente: op<PorId & { vencimento: string }, null>(),
  pausar_cliente: op<PorId, null>(),
  cancelar_cliente: op<PorId, null>(),
  excluir_cliente: op<PorId, null>(),
  registrar_promessa: op<PorId & { data: string | null }, null>(),

  // Many clients at once; `lote` names the change for its one undo.
  ids_da_lista: op<Omit<EscolhasDaListaToda, 'limite'>, { ids: number[] }>(),
  // The list as it stands (its choices), or with `ids` a selection in that order.
  exportar_lista_clientes: op<
    Omit<EscolhasDaListaToda, 'limite'> | { ids: number[] },
    { caminho: string; quantidade: number } | null
  >(),
  // Saved views of the list's choices, in the setting `meus_filtros`.
  meus_filtros: op<Nada, { filtros: MeuFiltro[]; ilegivel: boolean; descartados: number }>(),
  salvar_meu_filtro: op<{ nome: string; escolhas: EscolhasSalvas }, null>(),
  renomear_meu_filtro: op<{ nome: string; novo: string }, null>(),
  apagar_meu_filtro: op<{ nome: string }, null>(),
  propostas_renovacao_lote: op<{ ids: number[] }, PropostasLote>(),
  renovar_lote: op<
    {
      data: string;
      forma: string;
      observacao: string;
      itens: { cliente: number; valor: number; custo: number; vencimentoNovo: string }[];
    },
    { lote: number; renovados: number }
  >(),
  pausar_lote: op<MudancaLote, ResultadoLote>(),
  reativar_lote: op<MudancaLote, ResultadoLote>(),
  // a_partir "proxima_renovacao": the new fee waits in `nova_mensalidade` for each one's next renewal.
  alterar_mensalidade_lote: op<
    MudancaLote & { modo: 'valor' | 'percentual'; quantia: number; a_partir?: 'agora' | 'proxima_renovacao' },
    ResultadoLote
  >(),
  cancelar_nova_mensalidade: op<PorId, null>(),
  // One of plano_id or fornecedor_id (null: none); aplicar_valores also sets the plan's fee,
  // cycle and supplier, or the supplier's cost, by each one's screens.
  mover_lote: op<
    MudancaLote & ({ plano_id: number | null } | { fornecedor_id: number | null }) & { aplicar_valores?: boolean },
    ResultadoLote
  >(),
  desfazer_lote: op<
    { lote: number },
    { pagamentos: number; clientes: number; recibos_cancelados: string[] }
  >(),
  pix_cliente: op<PorId, PixCliente>(),

  // Renewals and receipts
  proposta_renovacao: op<PorId, PropostaRenovacao>(),
  registrar_renovacao: op<
    {
      cliente: number;
      data: string;
      valor: number;
      custo: number;
      forma: string;
      vencimentoNovo: string;
      observacao: string;
    },
    number
  >(),
  desfazer_renovacao: op<PorId, { recibo_cancelado?: string } | null>(),
  gerar_recibo: op<PorId, { caminho: string }>(),
  enviar_recibo: op<PorId, EnvioRecibo>(),

  // Messages
  mensagem_aviso: op<PorId, Mensagem>(),
  montar_mensagem: op<{ modelo: string; dados: Record<string, unknown>; empresa?: Record<string, unknown> | null }, string>(),
  previa_mensagem: op<{ modelo: string; dias: number }, string>(),
  etapas_das_mensagens: op<Nada, { ativa: boolean; etapas: EtapaMensagem[] }>(),
  enviar_aviso: op<Envio, Entrega>(),
  registrar_aviso: op<PorId, null>(),
  enviar_agradecimento: op<Envio, Entrega>(),
  registrar_agradecimento: op<PorId, null>(),
  enviar_boas_vindas: op<Envio, Entrega>(),
  registrar_boas_vindas: op<PorId, null>(),
  modelo_boas_vindas: op<Nada, { padrao: string }>(),
  enviar_fim_do_teste: op<Envio, Entrega>(),
  registrar_fim_do_teste: op<PorId, null>(),
  modelo_fim_do_teste: op<Nada, { padrao: string; com_testes: boolean }>(), // com_testes: some trial was ever given
  modelo_dados_acesso: op<Nada, { padrao: string }>(),
  previa_dados_acesso: op<{ modelo: string }, string>(),
  mensagem_dados_acesso: op<PorId, { texto: string; modo: string; pode_avisar: boolean; marcadores_desconhecidos: string[] }>(),
  // Never recorded in the history: the text holds the values.
  enviar_dados_acesso: op<Envio, Entrega>(),

  // Access data (values leave the core only through these and the message above)
  campos_de_acesso: op<Nada, { campos: CampoAcesso[]; protegidos: boolean }>(),
  gravar_campos_acesso: op<{ campos: CampoAcesso[] }, null>(),
  ler_acesso: op<PorId, { campos: (CampoAcesso & { valor: string })[] }>(),
  gravar_acesso: op<PorId & { valores: Record<string, string> }, null>(),
  historico_avisos: op<PorId & { limite: number }, { avisos: AvisoEnviado[]; quantidade: number }>(),

  // Pages
  resumo_painel: op<{ hora: number; limite: number }, ResumoPainel>(),
  listar_cobrancas: op<{ limite: number }, Cobrancas>(),
  fila_cobrancas: op<Nada, FilaDeAvisos>(),
  relatorio_faturamento: op<{ ano?: number; mes?: number }, Relatorio>(),
  pagamentos_do_periodo: op<
    { ano: number; mes: number; depois_data: string; depois_id: number; limite?: number },
    { pagamentos: PagamentoDoPeriodo[] }
  >(),
  exportar_faturamento: op<{ ano: number; mes: number }, Salvo>(),
  indicadores: op<{ inicio?: string; fim?: string }, Indicadores>(), // without a period: this month
  tarefas_painel: op<Nada, TarefasPainel>(),
  concluir_tarefa: op<{ cliente: number; tipo: TipoTarefa }, null>(),
  tarefas_feitas: op<PorId & { limite?: number }, { tarefas: TarefaFeita[] }>(),

  // Spreadsheets
  escolher_planilha_clientes: op<Nada, PlanilhaEscolhida | null>(),
  // Another sheet of the chosen workbook, read now; answered as the choice above.
  escolher_aba_planilha: op<{ escolha: string; aba: number }, PlanilhaEscolhida>(),
  // Without a column map the core guesses one, and answers it in `colunas`.
  previa_importacao: op<Importacao & { mapeamento: string[] | null; limite?: number }, Previa>(),
  importar_clientes: op<Importacao & { mapeamento: string[]; incluir_duplicados: boolean }, ResultadoImportacao>(),
  salvar_linhas_recusadas: op<{ escolha: string }, Salvo>(),
  exportar_clientes: op<{ incluir_acesso?: boolean }, { caminho: string; quantidade: number } | null>(),

  // Bank statements
  escolher_extrato: op<Nada, RevisaoExtrato | null>(),
  conciliar_extrato: op<{ escolha: string; confirmar: { lancamento: number; cliente: number }[] }, ResultadoConciliacao>(),
  listar_extratos: op<Nada, ExtratoImportado[]>(),
  desfazer_conciliacao: op<{ extrato: number }, { desfeitos: number; recibos_cancelados: number }>(),
};

export type Operacoes = typeof operacoes;
export type NomeOperacao = keyof Operacoes;
export type Argumentos<N extends NomeOperacao> = Operacoes[N]['args'];
export type Resposta<N extends NomeOperacao> = Operacoes[N]['resposta'];
