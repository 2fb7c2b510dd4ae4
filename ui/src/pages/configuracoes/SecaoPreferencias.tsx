import { SlidersHorizontal } from 'lucide-react';
import type { Configuracoes } from '../../shell/contexto';
import { opcao_ligada } from '../../shell/opcoes';
import { formas_pagamento } from '../../lib/ciclo';
import { CampoRotulado } from '../../componentes/CampoRotulado';
import { GrupoCobranca } from './GrupoCobranca';
import { SecaoConfiguracao } from './SecaoConfiguracao';

interface PropsSecaoPreferencias {
  cfg: Configuracoes;
  salvar_preferencia: (chave: string, valor: string) => void;
  sistema?: string; // "windows" or "linux" (sistema_operacional)
}

// What the alert box stores: the typed number, 0 when there is none, within 0..60.
export function dias_alerta_digitados(texto: string): string {
  const n = texto.trim() === '' ? 0 : Number(texto);
  if (!Number.isFinite(n)) return '0';
  return String(Math.min(60, Math.max(0, n)));
}

const CAIXAS: ReadonlyArray<{ chave: string; rotulo: string; dica: string; ligada?: (cfg: Configuracoes) => boolean }> = [
  {
    chave: 'agradecer_ao_renovar',
    rotulo: 'Enviar agradecimento pelo WhatsApp ao renovar',
    dica: 'Vem marcado na tela de renovação; você pode desmarcar em cada uma.',
  },
  { chave: 'usar_recibo', rotulo: 'Usar recibo em PDF', dica: 'Mostra o botão de recibo após renovar e no histórico.' },
  {
    chave: 'usar_cobranca',
    rotulo: 'Usar a fila de Cobranças',
    dica: 'Mostra o menu Cobranças para avisar vários clientes em sequência.',
  },
  {
    // Off unless stored as "1": it changes the reminders' text.
    chave: 'pix_copia_e_cola',
    rotulo: 'Incluir o Pix copia e cola nas cobranças',
    dica: 'A linha da chave Pix ganha o código com o valor de cada cliente, pronto para colar no aplicativo do banco.',
    ligada: (cfg) => cfg.pix_copia_e_cola === '1',
  },
  {
    // Off unless stored as "1": a search without accents then finds only what is typed so.
    chave: 'busca_exata',
    rotulo: 'Busca exata (com acentos)',
    dica: 'Desmarcada, “joao” encontra “João”. Marcada, a busca só encontra os nomes escritos com os mesmos acentos.',
    ligada: (cfg) => cfg.busca_exata === '1',
  },
  {
    // Off unless stored as "1".
    chave: 'boas_vindas_ativa',
    rotulo: 'Oferecer boas-vindas ao cadastrar um cliente',
    dica: 'Depois de cadastrar, um aviso oferece enviar a mensagem “Boas-vindas”, que você edita em Mensagens.',
    ligada: (cfg) => cfg.boas_vindas_ativa === '1',
  },
  {
    // Off unless stored as "1".
    chave: 'dados_acesso_ativo',
    rotulo: 'Guardar dados de acesso dos clientes',
    dica: 'Usuário, senha, aplicativo… de cada cliente, no cadastro e no painel. Os campos ficam em “Dados de acesso”, abaixo.',
    ligada: (cfg) => cfg.dados_acesso_ativo === '1',
  },
];

export function SecaoPreferencias({ cfg, salvar_preferencia, sistema }: PropsSecaoPreferencias) {
  const modo = cfg.whatsapp_modo ?? 'web';
  return (
    <SecaoConfiguracao
      icone={SlidersHorizontal}
      titulo="Preferências"
      descricao="Como o Vencora avisa, renova e quais recursos opcionais aparecem."
    >
      {/* Two in a row only where the options' texts fit whole. */}
      <div className="grid grid-cols-[repeat(auto-fit,minmax(22rem,1fr))] gap-4">
        <CampoRotulado
          rotulo="Avisar com quantos dias de antecedência"
          dica="Clientes que vencem nesse prazo aparecem em “Próximos dias” e nas Cobranças."
        >
          <input
            className="campo"
            name="dias_alerta"
            type="number"
            min={0}
            max={60}
            value={cfg.dias_alerta ?? '5'}
            onChange={(e) => salvar_preferencia('dias_alerta', dias_alerta_digitados(e.target.value))}
          />
        </CampoRotulado>
        <CampoRotulado
          rotulo="Botão do WhatsApp"
          dica={
            modo === 'copiar'
              ? 'O texto pronto vai para a área de transferência: cole com Ctrl+V na conversa do cliente no WhatsApp que já está aberto.'
              : undefined
          }
        >
          <select
            className="campo"
            name="whatsapp_modo"
            value={modo}
            onChange={(e) => salvar_preferencia('whatsapp_modo', e.target.value)}
          >
            <option value="web">Abrir no WhatsApp Web (navegador)</option>
            {/* The stored value stays "app": the desktop application, whatever the system. */}
            <option value="app">
              {sistema === 'windows'
                ? 'Abrir no aplicativo WhatsApp do Windows'
                : 'Abrir no aplicativo WhatsApp do computador'}
            </option>
            <option value="copiar">Só copiar o texto (eu colo no WhatsApp aberto)</option>
          </select>
        </CampoRotulado>
        <CampoRotulado rotulo="Ao renovar, contar o novo período a partir de" dica="Pode ser trocado na hora de cada renovação.">
          <select
            className="campo"
            name="renovar_base"
            value={cfg.renovar_base ?? 'vencimento'}
            onChange={(e) => salvar_preferencia('renovar_base', e.target.value)}
          >
            <option value="vencimento">Vencimento atual (mantém o dia fixo)</option>
            <option value="hoje">Data do pagamento (hoje)</option>
          </select>
        </CampoRotulado>
        <CampoRotulado rotulo="Forma de pagamento mais usada">
          <select
            className="campo"
            name="forma_padrao"
            value={cfg.forma_padrao ?? 'pix'}
            onChange={(e) => salvar_preferencia('forma_padrao', e.target.value)}
          >
            {formas_pagamento.map((f) => (
              <option key={f.chave} value={f.chave}>
                {f.rotulo}
              </option>
            ))}
          </select>
        </CampoRotulado>
      </div>
      <div className="mt-5 space-y-3 border-t border-slate-200 pt-4">
        {CAIXAS.map((c) => (
          <label key={c.chave} className="flex cursor-pointer items-start gap-3">
            <input
              type="checkbox"
              name={c.chave}
              className="mt-0.5 h-4 w-4 shrink-0 accent-marca-600"
              checked={c.ligada ? c.ligada(cfg) : opcao_ligada(cfg, c.chave)}
              onChange={(e) => salvar_preferencia(c.chave, e.target.checked ? '1' : '0')}
            />
            <span>
              <span className="block font-medium text-slate-800">{c.rotulo}</span>
              <span className="block text-xs text-slate-500">{c.dica}</span>
            </span>
          </label>
        ))}
      </div>
      <GrupoCobranca cfg={cfg} salvar_preferencia={salvar_preferencia} />
    </SecaoConfiguracao>
  );
}
