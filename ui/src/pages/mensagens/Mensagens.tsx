import { useEffect, useRef, useState, type ComponentType } from 'react';
import { CalendarClock, CalendarX, Handshake, Heart, Hourglass, KeyRound, ListOrdered, RotateCcw, Save, Timer } from 'lucide-react';
import { acesso_ligado, type CampoAcesso } from '../../clientes/DadosAcesso';
import { CabecalhoPagina } from '../../componentes';
import { invocar } from '../../lib/ponte';
import {
  chaves_mensagem,
  encargos_ligados,
  marcadores_encargos,
  marcadores_mensagem,
  textos_padrao,
  texto_vencido_com_encargos,
  type TipoMensagem,
} from '../../lib/whatsapp';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { useGuardaDeSaida } from '../../shell/saida';
import { alterado as comparar, com_marcador, copias_iniciais, marcadores_desconhecidos, ORDEM, type Textos } from './textos';
import { copias_das_etapas, etapas_alteradas, type EtapaMensagem } from './etapas';

interface CartaoMensagem {
  tipo: TipoMensagem;
  titulo: string;
  quando: string;
  icone: ComponentType<{ size?: number; className?: string }>;
  // Days from today to the preview's example due date.
  diasExemplo: number;
}

export const cartoes_mensagem: readonly CartaoMensagem[] = [
  {
    tipo: 'antes',
    titulo: 'Antes do vencimento',
    quando: 'Enviada quando faltam dias para vencer. {quando} vira “amanhã”, “em 3 dias”…',
    icone: Timer,
    diasExemplo: 3,
  },
  {
    tipo: 'hoje',
    titulo: 'No dia do vencimento',
    quando: 'Enviada no dia em que vence.',
    icone: CalendarClock,
    diasExemplo: 0,
  },
  {
    tipo: 'vencido',
    titulo: 'Depois de vencido',
    quando: 'Enviada quando já venceu. {quando} vira “ontem”, “há 5 dias”…',
    icone: CalendarX,
    diasExemplo: -5,
  },
  {
    tipo: 'agradecimento',
    titulo: 'Agradecimento pela renovação',
    quando: 'Enviada depois de confirmar uma renovação. {vencimento} é o NOVO vencimento.',
    icone: Heart,
    diasExemplo: 30,
  },
];

// A template sent on its own occasion (the welcome, the access data), after the four.
function BotaoModeloAvulso({
  marca,
  escolhido,
  icone: Icone,
  titulo,
  aoEscolher,
}: {
  marca: Record<string, string>;
  escolhido: boolean;
  icone: ComponentType<{ size?: number; className?: string }>;
  titulo: string;
  aoEscolher: () => void;
}) {
  return (
    <button
      type="button"
      {...marca}
      aria-pressed={escolhido}
      onClick={aoEscolher}
      className={
        'flex w-full items-center gap-2.5 rounded-lg px-3 py-2.5 text-left font-medium ' +
        (escolhido ? 'bg-white text-slate-900 shadow-sm ring-1 ring-slate-200' : 'text-slate-600 hover:bg-white/70 hover:text-slate-900')
      }
    >
      <Icone size={16} className={'shrink-0 ' + (escolhido ? 'text-destaque' : 'text-slate-400')} />
      <span>{titulo}</span>
    </button>
  );
}

function horaAtual(): string {
  return new Date().toLocaleTimeString('pt-BR', { hour: '2-digit', minute: '2-digit' });
}

export function Mensagens() {
  const { cfg, empresa, versao, recarregar, rota } = useAplicacao();
  // Opened to mend one template (from a send that found unknown markers): that one first.
  const pedido = rota.mensagem ?? '';
  const comEncargos = encargos_ligados(cfg);
  const marcadores = comEncargos ? [...marcadores_mensagem, ...marcadores_encargos] : marcadores_mensagem;
  const { confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [textos, setTextos] = useState<Textos>(() => copias_iniciais(cfg));
  const [tipo, setTipo] = useState<TipoMensagem>(() =>
    Object.hasOwn(chaves_mensagem, pedido) ? (pedido as TipoMensagem) : 'antes',
  );
  const [previa, setPrevia] = useState('');
  const [salvando, setSalvando] = useState(false);
  const area = useRef<HTMLTextAreaElement>(null);
  // Where the caret goes after the next render, and whether the text area takes the focus.
  const cursor = useRef<number | null>(null);
  const focar = useRef(false);

  // With the reminder schedule on, each step may have a text of its own ('' follows its kind's).
  const [etapas, setEtapas] = useState<EtapaMensagem[]>([]);
  const [textosEtapas, setTextosEtapas] = useState<Record<string, string>>(() => copias_das_etapas(cfg));
  const [etapa, setEtapa] = useState<EtapaMensagem | null>(null);
  useLeitura(
    () => invocar('etapas_das_mensagens'),
    (r) => {
      setEtapas(r.ativa ? r.etapas : []);
      const pedida = r.ativa ? r.etapas.find((e) => e.chave === pedido) : undefined;
      if (pedida) setEtapa((atual) => atual ?? pedida);
    },
    erro_nao_tratado,
    [versao, erro_nao_tratado],
  );

  // The welcome, offered after registering a client while its option is on; its own
  // default comes from the core (null: nothing stored, the default shows).
  const comBoasVindas = cfg.boas_vindas_ativa === '1';
  const [emBoasVindas, setEmBoasVindas] = useState(pedido === 'boas_vindas');
  const [padraoBoasVindas, setPadraoBoasVindas] = useState('');
  const [boasVindas, setBoasVindas] = useState<string | null>(cfg.msg_boas_vindas ?? null);
  useLeitura(
    () => invocar('modelo_boas_vindas'),
    (r) => setPadraoBoasVindas(r.padrao),
    erro_nao_tratado,
    [erro_nao_tratado],
  );
  const boasVindasAlterada = boasVindas !== null && boasVindas !== (cfg.msg_boas_vindas ?? padraoBoasVindas);
  // The end of a trial, once the business has given trials; its default comes from the core too.
  const [emFimTeste, setEmFimTeste] = useState(false);
  const [modeloFimTeste, setModeloFimTeste] = useState({ padrao: '', com_testes: false });
  const [fimTeste, setFimTeste] = useState<string | null>(cfg.msg_fim_teste ?? null);
  useLeitura(() => invocar('modelo_fim_do_teste'), setModeloFimTeste, erro_nao_tratado, [versao, erro_nao_tratado]);
  const padraoFimTeste = modeloFimTeste.padrao;
  const fimTesteAlterado = fimTeste !== null && fimTeste !== (cfg.msg_fim_teste ?? padraoFimTeste);
  const naFimTeste = emFimTeste && modeloFimTeste.com_testes;
  const naBoasVindas = emBoasVindas && comBoasVindas && !naFimTeste;

  // The access data's message, sent from the client panel while that option is on; a
  // marker per field of Settings.
  const comAcesso = acesso_ligado(cfg);
  const [emAcesso, setEmAcesso] = useState(false);
  const [padraoAcesso, setPadraoAcesso] = useState('');
  const [camposAcesso, setCamposAcesso] = useState<CampoAcesso[]>([]);
  const [textoAcesso, setTextoAcesso] = useState<string | null>(cfg.msg_dados_acesso ?? null);
  useLeitura(
    () => (comAcesso ? Promise.all([invocar('modelo_dados_acesso'), invocar('campos_de_acesso')]) : null),
    ([m, c]) => {
      setPadraoAcesso(m.padrao);
      setCamposAcesso(c.campos);
    },
    erro_nao_tratado,
    [comAcesso, erro_nao_tratado],
  );
  const acessoAlterado = textoAcesso !== null && textoAcesso !== (cfg.msg_dados_acesso ?? padraoAcesso);
  const naAcesso = emAcesso && comAcesso && !naBoasVindas && !naFimTeste;

  const cartaoDoTipo = cartoes_mensagem.find((c) => c.tipo === (etapa ? etapa.tipo : tipo))!;
  const proprio = etapa ? (textosEtapas[etapa.chave] ?? '') !== '' : true;
  const cartao: CartaoMensagem = naFimTeste
    ? {
        tipo: 'agradecimento',
        titulo: 'Fim do teste',
        quando: 'Oferecida quando uma linha de teste termina, na lista de testes dos clientes.',
        icone: Hourglass,
        diasExemplo: 0,
      }
    : naAcesso
    ? {
        tipo: 'agradecimento',
        titulo: 'Dados de acesso',
        quando: 'Enviada pelo painel do cliente. Cada {campo:…} vira o dado de acesso do cliente.',
        icone: KeyRound,
        diasExemplo: 30,
      }
    : naBoasVindas
    ? {
        tipo: 'agradecimento',
        titulo: 'Boas-vindas',
        quando: 'Oferecida depois de cadastrar um cliente. {vencimento} é o primeiro vencimento.',
        icone: Handshake,
        diasExemplo: 30,
      }
    : etapa
    ? {
        tipo: etapa.tipo,
        titulo: etapa.chave === 'msg_etapa_repeticao' ? 'Repetições da régua' : 'Etapa ' + etapa.rotulo,
        quando: `Enviada nessa etapa da régua. Sem texto próprio, vai o de “${cartaoDoTipo.titulo}”.`,
        icone: ListOrdered,
        diasExemplo: -etapa.dias,
      }
    : cartaoDoTipo;
  const texto = naFimTeste
    ? (fimTeste ?? padraoFimTeste)
    : naAcesso
    ? (textoAcesso ?? padraoAcesso)
    : naBoasVindas
    ? (boasVindas ?? padraoBoasVindas)
    : etapa
      ? proprio
        ? textosEtapas[etapa.chave]
        : textos[etapa.tipo]
      : textos[tipo];
  const alterado = comparar(textos, cfg) || etapas_alteradas(textosEtapas, cfg) || boasVindasAlterada || fimTesteAlterado || acessoAlterado;
  const marcadoresDoCartao = naAcesso
    ? [
        ...marcadores,
        ...camposAcesso.map((c) => ({ marcador: `{campo:${c.nome}}`, descricao: `${c.nome} do cliente` })),
      ]
    : marcadores;
  const desconhecidos = marcadores_desconhecidos(
    texto,
    marcadoresDoCartao.map((m) => m.marcador),
  );
  useGuardaDeSaida(alterado, () =>
    confirmar({
      titulo: 'Sair sem salvar?',
      texto: 'As alterações nas mensagens ainda não foram salvas e serão perdidas.',
      acao: 'Sair sem salvar',
      perigo: true,
    }),
  );

  // The preview is filled by the core at every change; an answer that arrives after a
  // newer request is dropped.
  useLeitura(
    () =>
      naAcesso
        ? invocar('previa_dados_acesso', { modelo: texto })
        : invocar('previa_mensagem', { modelo: texto, dias: cartao.diasExemplo }),
    setPrevia,
    erro_nao_tratado,
    [texto, naAcesso, cartao.diasExemplo, versao, erro_nao_tratado],
  );

  useEffect(() => {
    const el = area.current;
    if (!el) return;
    if (cursor.current != null) {
      const c = cursor.current;
      cursor.current = null;
      const id = requestAnimationFrame(() => {
        el.focus();
        el.setSelectionRange(c, c);
      });
      return () => cancelAnimationFrame(id);
    }
    if (focar.current) {
      focar.current = false;
      el.focus();
    }
  });

  const mudar = (novo: string) =>
    naFimTeste
      ? setFimTeste(novo)
      : naAcesso
      ? setTextoAcesso(novo)
      : naBoasVindas
      ? setBoasVindas(novo)
      : etapa
      ? setTextosEtapas((atuais) => ({ ...atuais, [etapa.chave]: novo }))
      : setTextos((atuais) => ({ ...atuais, [tipo]: novo }));

  const escolher = (t: TipoMensagem) => {
    focar.current = true;
    setEtapa(null);
    setEmBoasVindas(false);
    setEmFimTeste(false);
    setEmAcesso(false);
    setTipo(t);
  };
  const escolherEtapa = (e: EtapaMensagem) => {
    focar.current = true;
    setEmBoasVindas(false);
    setEmFimTeste(false);
    setEmAcesso(false);
    setEtapa(e);
  };

  const inserir_marcador = (marcador: string) => {
    const el = area.current;
    // The text area's own value: its offsets count a line break as one character.
    const base = el ? el.value : texto;
    const r = com_marcador(base, el ? el.selectionStart : base.length, el ? el.selectionEnd : base.length, marcador);
    mudar(r.texto);
    cursor.current = r.cursor;
  };

  const salvar = async () => {
    setSalvando(true);
    const ok = await executar_e_avisar(async () => {
      for (const t of ORDEM) await invocar('gravar_configuracao', { chave: chaves_mensagem[t], valor: textos[t] });
      for (const [chave, valor] of Object.entries(textosEtapas))
        if (valor !== (cfg[chave] ?? '')) await invocar('gravar_configuracao', { chave, valor });
      if (boasVindasAlterada && boasVindas !== null)
        await invocar('gravar_configuracao', { chave: 'msg_boas_vindas', valor: boasVindas });
      if (fimTesteAlterado && fimTeste !== null)
        await invocar('gravar_configuracao', { chave: 'msg_fim_teste', valor: fimTeste });
      if (acessoAlterado && textoAcesso !== null)
        await invocar('gravar_configuracao', { chave: 'msg_dados_acesso', valor: textoAcesso });
    }, 'Mensagens salvas.');
    setSalvando(false);
    if (ok) recarregar();
  };

  const semPix = !(empresa?.pix ?? '').trim();

  return (
    <>
      <CabecalhoPagina
        titulo="Mensagens do WhatsApp"
        subtitulo="Edite os textos do jeito que preferir. Os dias e datas mudam sozinhos para cada cliente."
        acoes={
          <button type="button" className="btn-primario" disabled={!alterado || salvando} onClick={salvar}>
            <Save size={16} />
            Salvar mensagens
          </button>
        }
      />
      {/* In a narrow window the preview goes below the editor, which keeps its width. */}
      <div className="grid grid-cols-[200px_minmax(0,1fr)] items-start gap-6 px-8 py-6 xl:grid-cols-[220px_minmax(0,1fr)_340px]">
        <nav className="flex flex-col gap-1" aria-label="Modelos de mensagem">
          {cartoes_mensagem.map((c) => {
            const escolhido = !etapa && !naBoasVindas && !naFimTeste && !naAcesso && c.tipo === tipo;
            const Icone = c.icone;
            return (
              <button
                key={c.tipo}
                type="button"
                data-tipo-mensagem={c.tipo}
                aria-pressed={escolhido}
                onClick={() => escolher(c.tipo)}
                className={
                  'flex w-full items-center gap-2.5 rounded-lg px-3 py-2.5 text-left font-medium ' +
                  (escolhido
                    ? 'bg-white text-slate-900 shadow-sm ring-1 ring-slate-200'
                    : 'text-slate-600 hover:bg-white/70 hover:text-slate-900')
                }
              >
                <Icone size={16} className={'shrink-0 ' + (escolhido ? 'text-destaque' : 'text-slate-400')} />
                <span>{c.titulo}</span>
              </button>
            );
          })}
          {comBoasVindas && (
            <BotaoModeloAvulso
              marca={{ 'data-boas-vindas': '' }}
              escolhido={naBoasVindas}
              icone={Handshake}
              titulo="Boas-vindas"
              aoEscolher={() => {
                focar.current = true;
                setEtapa(null);
                setEmFimTeste(false);
                setEmAcesso(false);
                setEmBoasVindas(true);
              }}
            />
          )}
          {comAcesso && (
            <BotaoModeloAvulso
              marca={{ 'data-dados-acesso': '' }}
              escolhido={naAcesso}
              icone={KeyRound}
              titulo="Dados de acesso"
              aoEscolher={() => {
                focar.current = true;
                setEtapa(null);
                setEmBoasVindas(false);
                setEmFimTeste(false);
                setEmAcesso(true);
              }}
            />
          )}
          {modeloFimTeste.com_testes && (
            <button
              type="button"
              data-fim-teste
              aria-pressed={naFimTeste}
              onClick={() => {
                focar.current = true;
                setEtapa(null);
                setEmAcesso(false);
                setEmFimTeste(true);
              }}
              className={
                'flex w-full items-center gap-2.5 rounded-lg px-3 py-2.5 text-left font-medium ' +
                (naFimTeste
                  ? 'bg-white text-slate-900 shadow-sm ring-1 ring-slate-200'
                  : 'text-slate-600 hover:bg-white/70 hover:text-slate-900')
              }
            >
              <Hourglass size={16} className={'shrink-0 ' + (naFimTeste ? 'text-destaque' : 'text-slate-400')} />
              <span>Fim do teste</span>
            </button>
          )}
          {etapas.length > 0 && (
            <>
              <h3 className="titulo-secao mt-4 px-3">Régua de cobrança</h3>
              {etapas.map((e) => {
                const escolhido = etapa?.chave === e.chave;
                const temProprio = (textosEtapas[e.chave] ?? '') !== '';
                return (
                  <button
                    key={e.chave}
                    type="button"
                    data-etapa-mensagem={e.chave}
                    aria-pressed={escolhido}
                    onClick={() => escolherEtapa(e)}
                    className={
                      'flex w-full items-center gap-2.5 rounded-lg px-3 py-2 text-left text-sm font-medium ' +
                      (escolhido
                        ? 'bg-white text-slate-900 shadow-sm ring-1 ring-slate-200'
                        : 'text-slate-600 hover:bg-white/70 hover:text-slate-900')
                    }
                  >
                    <ListOrdered size={16} className={'shrink-0 ' + (escolhido ? 'text-destaque' : 'text-slate-400')} />
                    <span className="min-w-0 flex-1">{e.rotulo}</span>
                    <span className="text-xs font-normal text-slate-400">{temProprio ? 'próprio' : 'do tipo'}</span>
                  </button>
                );
              })}
            </>
          )}
        </nav>

        <section className="cartao p-5">
          <div className="flex items-start justify-between gap-4">
            <div className="min-w-0">
              <h2 className="text-base font-semibold text-slate-900">{cartao.titulo}</h2>
              <p className="mt-0.5 text-xs text-slate-500">{cartao.quando}</p>
            </div>
            <div className="flex shrink-0 flex-wrap justify-end gap-1.5">
              {comEncargos && cartao.tipo === 'vencido' && (
                <button
                  type="button"
                  className="btn-secundario px-2.5 py-1 text-xs"
                  onClick={() => {
                    focar.current = true;
                    mudar(texto_vencido_com_encargos);
                  }}
                >
                  <RotateCcw size={14} />
                  Texto com multa e juros
                </button>
              )}
              <button
                type="button"
                className="btn-secundario px-2.5 py-1 text-xs"
                onClick={() => {
                  focar.current = true;
                  mudar(naFimTeste ? padraoFimTeste : naAcesso ? padraoAcesso : naBoasVindas ? padraoBoasVindas : textos_padrao[cartao.tipo]);
                }}
              >
                <RotateCcw size={14} />
                Texto padrão
              </button>
            </div>
          </div>
          {comEncargos && cartao.tipo === 'vencido' && !texto.includes('{valor_atualizado}') && (
            <p className="mt-3 rounded-md border border-amber-200 bg-amber-50 px-3 py-2 text-xs text-amber-800" data-aviso-encargos>
              A multa e os juros estão ligados, mas este texto mostra só {'{valor}'}: a mensagem e o Pix copia e cola
              cobram a mensalidade sem multa e juros. Para cobrar o valor atualizado, use {'{valor_atualizado}'} ou o
              “Texto com multa e juros”.
            </p>
          )}
          {etapa && (
            <label className="mt-4 flex items-center gap-2 text-sm text-slate-700">
              <input
                type="checkbox"
                checked={proprio}
                onChange={(e) => mudar(e.target.checked ? textos[etapa.tipo] || textos_padrao[etapa.tipo] : '')}
              />
              Texto próprio para esta etapa
            </label>
          )}
          <textarea
            ref={area}
            className="campo mt-4 h-72 resize-y leading-relaxed"
            value={texto}
            disabled={!proprio}
            onChange={(e) => mudar(e.target.value)}
            spellCheck={false}
            aria-label={cartao.titulo}
          />
          {desconhecidos.length > 0 && (
            <p className="mt-2 text-xs text-amber-700" role="status" data-marcadores-desconhecidos>
              {desconhecidos.length === 1 ? 'Marcador desconhecido: ' : 'Marcadores desconhecidos: '}
              {desconhecidos.join(', ')}. {desconhecidos.length === 1 ? 'Ele vai' : 'Eles vão'} na mensagem como{' '}
              {desconhecidos.length === 1 ? 'está escrito' : 'estão escritos'}; confira a lista abaixo.
            </p>
          )}
          <h3 className="titulo-secao mt-5">Clique para inserir</h3>
          <div className="mt-2 flex flex-wrap gap-1.5">
            {marcadoresDoCartao.map((m) => (
              <button
                key={m.marcador}
                type="button"
                title={m.descricao}
                className="mono rounded-md border border-slate-200 bg-slate-50 px-2 py-1 text-slate-700 hover:border-destaque-600 hover:bg-destaque-50"
                onClick={() => inserir_marcador(m.marcador)}
              >
                {m.marcador}
              </button>
            ))}
          </div>
          <ul className="mt-4 grid grid-cols-2 gap-x-6 gap-y-1 text-xs text-slate-500" data-lista-marcadores>
            {marcadoresDoCartao.map((m) => (
              <li key={m.marcador}>
                <span className="mono text-slate-700">{m.marcador}</span>
                {' — ' + m.descricao}
              </li>
            ))}
          </ul>
        </section>

        <section className="col-start-2 xl:col-start-auto">
          <h2 className="titulo-secao mb-2">Como o cliente vai receber</h2>
          <div className="rounded-lg bg-[#e7ddd3] p-4">
            <div
              data-previa
              className="ml-auto w-fit max-w-[92%] rounded-lg rounded-tr-none bg-[#d9fdd3] px-3 py-2 text-[13px] leading-snug text-slate-900 shadow-sm"
            >
              <div className="break-words whitespace-pre-wrap">{previa.replace(/\r\n/g, '\n')}</div>
              <div className="mt-1 text-right text-[11px] text-slate-500">{horaAtual()}</div>
            </div>
          </div>
          <p className="mt-2 text-xs text-slate-500">
            {'Exemplo com a cliente fictícia Maria Souza, plano Mensal de R$ 35,00.' +
              (semPix ? ' Cadastre sua chave Pix em Configurações para usar {pix}.' : '')}
          </p>
        </section>
      </div>
    </>
  );
}
