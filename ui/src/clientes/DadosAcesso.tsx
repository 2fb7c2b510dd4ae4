import { useState } from 'react';
import { Copy, Eye, EyeOff, KeyRound, Send } from 'lucide-react';
import { invocar } from '../lib/ponte';
import { copiar_texto, enviar_dados_acesso } from '../lib/whatsapp';
import { useLeitura } from '../shell/leitura';
import { useRetorno } from '../shell/retorno';
import { usePerguntaMarcadores } from './marcadores';

// A field of the access data (Settings › Dados de acesso); a secret one is masked.
export interface CampoAcesso {
  nome: string;
  secreto: boolean;
}
export type CampoComValor = CampoAcesso & { valor: string };

// The feature is off unless stored as "1".
export const acesso_ligado = (cfg: Record<string, string>) => cfg.dados_acesso_ativo === '1';

// The values as the form opened with them, and as typed since.
export function useAcessoNoFormulario(id: number | undefined, ligado: boolean) {
  const { erro_nao_tratado } = useRetorno();
  const [campos, setCampos] = useState<CampoComValor[] | null>(null);
  const [valores, setValores] = useState<Record<string, string>>({});
  useLeitura(
    () =>
      !ligado
        ? null
        : id == null
          ? invocar('campos_de_acesso').then((r) => r.campos.map((c) => ({ ...c, valor: '' })))
          : invocar('ler_acesso', { id }).then((r) => r.campos),
    (c) => {
      setCampos(c);
      setValores(Object.fromEntries(c.map((x) => [x.nome, x.valor])));
    },
    erro_nao_tratado,
    [id, ligado],
  );
  // Only what changed goes to the core.
  const alterados = (): Record<string, string> =>
    Object.fromEntries((campos ?? []).filter((c) => (valores[c.nome] ?? '') !== c.valor).map((c) => [c.nome, valores[c.nome] ?? '']));
  const mudar = (nome: string, valor: string) => setValores((v) => ({ ...v, [nome]: valor }));
  return { campos, valores, mudar, alterados };
}

function BotaoMostrar({ visivel, nome, aoTrocar }: { visivel: boolean; nome: string; aoTrocar: () => void }) {
  return (
    <button
      type="button"
      className="btn-icone shrink-0"
      aria-pressed={visivel}
      aria-label={(visivel ? 'Ocultar ' : 'Mostrar ') + nome}
      title={(visivel ? 'Ocultar ' : 'Mostrar ') + nome}
      onClick={aoTrocar}
    >
      {visivel ? <EyeOff size={16} /> : <Eye size={16} />}
    </button>
  );
}

// The form's part: one box per field, a secret one hidden until asked.
export function CamposDeAcesso({
  campos,
  valores,
  aoMudar,
}: {
  campos: CampoAcesso[];
  valores: Record<string, string>;
  aoMudar: (nome: string, valor: string) => void;
}) {
  const [visiveis, setVisiveis] = useState<Record<string, boolean>>({});
  return (
    <div className="rounded-lg border border-slate-200 p-4" data-dados-acesso>
      <div className="titulo-secao mb-3 flex items-center gap-2">
        <KeyRound size={14} />
        Dados de acesso
      </div>
      <div className="grid grid-cols-2 gap-3">
        {campos.map((c) => (
          <label key={c.nome} className="block min-w-0">
            <span className="rotulo block truncate" title={c.nome}>
              {c.nome}
            </span>
            <span className="flex items-center gap-1">
              <input
                className="campo min-w-0 flex-1"
                name={'acesso:' + c.nome}
                type={c.secreto && !visiveis[c.nome] ? 'password' : 'text'}
                autoComplete={c.secreto ? 'new-password' : 'off'}
                spellCheck={false}
                maxLength={500}
                value={valores[c.nome] ?? ''}
                onChange={(e) => aoMudar(c.nome, e.target.value)}
              />
              {c.secreto && (
                <BotaoMostrar
                  visivel={!!visiveis[c.nome]}
                  nome={c.nome}
                  aoTrocar={() => setVisiveis((v) => ({ ...v, [c.nome]: !v[c.nome] }))}
                />
              )}
            </span>
          </label>
        ))}
      </div>
    </div>
  );
}

// The panel's part: each value with its copy button, a secret one masked until asked,
// and the message that hands them over by WhatsApp.
export function DadosAcessoDoCliente({ id, versao }: { id: number; versao: number }) {
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [campos, setCampos] = useState<CampoComValor[] | null>(null);
  const [visiveis, setVisiveis] = useState<Record<string, boolean>>({});
  const perguntarMarcadores = usePerguntaMarcadores();
  useLeitura(() => invocar('ler_acesso', { id }), (r) => setCampos(r.campos), erro_nao_tratado, [id, versao]);
  if (!campos) return null;
  const algum = campos.some((c) => c.valor !== '');

  const copiar = async (c: CampoComValor) => {
    if (await executar_e_avisar(() => copiar_texto(c.valor))) avisar(`${c.nome}: copiado.`);
  };
  const enviar = async () => {
    let aviso: string | null = null;
    if (await executar_e_avisar(async () => void (aviso = (await enviar_dados_acesso(id, perguntarMarcadores)).aviso)) && aviso) avisar(aviso);
  };

  return (
    <section className="mt-4 rounded-lg border border-slate-200 px-3 py-2.5" aria-label="Dados de acesso" data-dados-acesso>
      <div className="flex items-center justify-between gap-2">
        <div className="titulo-secao flex items-center gap-2">
          <KeyRound size={14} />
          Dados de acesso
        </div>
        {algum && (
          <button type="button" className="btn-secundario px-2.5 py-1 text-xs" onClick={enviar}>
            <Send size={14} />
            Enviar pelo WhatsApp
          </button>
        )}
      </div>
      {!algum ? (
        <p className="mt-1 text-xs text-slate-500">Nenhum dado de acesso. Preencha em Editar cadastro.</p>
      ) : (
        <dl className="mt-2 grid grid-cols-2 gap-x-4 gap-y-1.5 text-sm">
          {campos
            .filter((c) => c.valor !== '')
            .map((c) => {
              const oculto = c.secreto && !visiveis[c.nome];
              return (
                <div key={c.nome} className="flex min-w-0 items-center gap-2" data-campo-acesso={c.nome}>
                  <dt className="w-28 shrink-0 truncate text-xs text-slate-500" title={c.nome}>
                    {c.nome}
                  </dt>
                  <dd
                    className={'min-w-0 flex-1 truncate mono text-slate-800 ' + (oculto ? '' : 'selecionavel')}
                    title={oculto ? undefined : c.valor}
                    data-valor
                  >
                    {oculto ? '••••••' : c.valor}
                  </dd>
                  {c.secreto && (
                    <BotaoMostrar
                      visivel={!oculto}
                      nome={c.nome}
                      aoTrocar={() => setVisiveis((v) => ({ ...v, [c.nome]: !v[c.nome] }))}
                    />
                  )}
                  <button
                    type="button"
                    className="btn-icone shrink-0"
                    aria-label={'Copiar ' + c.nome}
                    title={'Copiar ' + c.nome}
                    onClick={() => copiar(c)}
                  >
                    <Copy size={16} />
                  </button>
                </div>
              );
            })}
        </dl>
      )}
    </section>
  );
}
