import { useEffect, useState } from 'react';
import type { Configuracoes } from '../../shell/contexto';
import { CampoRotulado } from '../../componentes/CampoRotulado';
import { encargos_ligados } from '../../lib/whatsapp';

interface PropsGrupoCobranca {
  cfg: Configuracoes;
  salvar_preferencia: (chave: string, valor: string) => void;
}

const ETAPAS_PADRAO = '[-3,0,1,3,7]';

// Late fee, interest and tolerance: numbers, an empty box meaning 0 (off). The
// percentages take decimals as people write them here, with a comma.
const ENCARGOS = [
  ['multa_percentual', 'Multa por atraso (%)', 'De 0 a 2%. 0 = sem multa.', 'decimal'],
  ['juros_mensal_percentual', 'Juros de mora ao mês (%)', 'De 0 a 1%, por dia de atraso. 0 = sem juros.', 'decimal'],
  ['tolerancia_dias', 'Dias de tolerância', 'Dias após o vencimento sem multa nem juros.', 'number'],
] as const;

// A stored decimal ("0.5") as a box shows it ("0,5"), and what is typed ("0,5", "1.5")
// as it is stored.
export function decimal_para_mostrar(guardado: string): string {
  return guardado.replace('.', ',');
}
export function decimal_digitado(texto: string): string {
  const t = texto.trim();
  return t === '' ? '0' : t.replace(',', '.');
}

// "[-3,0,1,3,7]" shown as "-3, 0, 1, 3, 7"; what is typed goes back as a list, and the
// core refuses what is not one.
export function etapas_para_mostrar(guardadas: string): string {
  return guardadas.replace(/^\s*\[|\]\s*$/g, '').split(',').map((e) => e.trim()).filter((e) => e !== '').join(', ');
}
export function etapas_digitadas(texto: string): string {
  const t = texto.trim();
  return t.startsWith('[') ? t : '[' + t + ']';
}

// A box stored when it loses the focus: the core checks the whole value, not each keystroke.
function CaixaAoSair({
  nome,
  valor,
  salvar,
  tipo = 'text',
}: {
  nome: string;
  valor: string;
  salvar: (v: string) => void;
  tipo?: 'text' | 'number' | 'decimal';
}) {
  const [texto, setTexto] = useState(valor);
  useEffect(() => setTexto(valor), [valor]);
  return (
    <input
      className="campo"
      name={nome}
      // A number box drops the comma of "0,5": decimals go in a text box with the decimal keypad.
      type={tipo === 'decimal' ? 'text' : tipo}
      inputMode={tipo === 'decimal' ? 'decimal' : undefined}
      step={tipo === 'number' ? 'any' : undefined}
      value={texto}
      onChange={(e) => setTexto(e.target.value)}
      onBlur={() => texto !== valor && salvar(texto)}
      onKeyDown={(e) => e.key === 'Enter' && (e.target as HTMLInputElement).blur()}
    />
  );
}

// The collection settings, a group of their own inside the preferences.
export function GrupoCobranca({ cfg, salvar_preferencia }: PropsGrupoCobranca) {
  const regua = cfg.regua_ativa === '1';
  return (
    <div role="group" aria-labelledby="grupo-cobranca" className="mt-5 border-t border-slate-200 pt-4">
      <h3 id="grupo-cobranca" className="mb-3 font-semibold text-slate-900">
        Cobrança
      </h3>
      <label className="flex cursor-pointer items-start gap-3">
        <input
          type="checkbox"
          name="regua_ativa"
          className="mt-0.5 h-4 w-4 shrink-0 accent-marca-600"
          checked={regua}
          onChange={(e) => salvar_preferencia('regua_ativa', e.target.checked ? '1' : '0')}
        />
        <span>
          <span className="block font-medium text-slate-800">Régua de cobrança</span>
          <span className="block text-xs text-slate-500">
            Avisa só nos dias escolhidos em relação ao vencimento, em vez de todo dia. Desligada, todo cliente vencido
            volta para “A avisar” a cada dia.
          </span>
        </span>
      </label>
      {regua && (
        <div className="mt-4 grid grid-cols-[repeat(auto-fit,minmax(16rem,1fr))] gap-4">
          <CampoRotulado
            rotulo="Etapas (dias em relação ao vencimento)"
            dica="Ex.: -3, 0, 1, 3, 7 = 3 dias antes, no dia, 1, 3 e 7 dias depois."
          >
            <CaixaAoSair
              nome="regua_etapas"
              valor={etapas_para_mostrar(cfg.regua_etapas ?? ETAPAS_PADRAO)}
              salvar={(t) => salvar_preferencia('regua_etapas', etapas_digitadas(t))}
            />
          </CampoRotulado>
          <CampoRotulado rotulo="Depois da última etapa, repetir a cada N dias" dica="0 = não repetir.">
            <CaixaAoSair
              nome="regua_repetir_dias"
              tipo="number"
              valor={cfg.regua_repetir_dias ?? '7'}
              salvar={(t) => salvar_preferencia('regua_repetir_dias', t.trim())}
            />
          </CampoRotulado>
        </div>
      )}
      <div className="mt-5 grid grid-cols-[repeat(auto-fit,minmax(12rem,1fr))] gap-4 border-t border-slate-200 pt-4">
        {ENCARGOS.map(([chave, rotulo, dica, tipo]) => (
          <CampoRotulado key={chave} rotulo={rotulo} dica={dica}>
            <CaixaAoSair
              nome={chave}
              tipo={tipo}
              valor={tipo === 'decimal' ? decimal_para_mostrar(cfg[chave] ?? '0') : (cfg[chave] ?? '0')}
              salvar={(t) =>
                salvar_preferencia(chave, tipo === 'decimal' ? decimal_digitado(t) : t.trim() === '' ? '0' : t.trim())
              }
            />
          </CampoRotulado>
        ))}
      </div>
      {encargos_ligados(cfg) && (
        <p className="mt-3 text-xs text-slate-500" data-dica-encargos>
          Com multa ou juros ligados, a mensagem “Depois de vencido” cobra o valor atualizado quando usa{' '}
          {'{valor_atualizado}'}; com {'{valor}'}, o texto e o Pix copia e cola cobram a mensalidade sem eles. Em
          Mensagens há um “Texto com multa e juros” pronto.
        </p>
      )}
    </div>
  );
}
