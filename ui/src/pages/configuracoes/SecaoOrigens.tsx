import { useEffect, useState } from 'react';
import { Megaphone } from 'lucide-react';
import { origens_da_configuracao } from '../../lib/origens';
import type { Configuracoes } from '../../shell/contexto';
import { SecaoConfiguracao } from './SecaoConfiguracao';

interface Props {
  cfg: Configuracoes;
  salvar_preferencia: (chave: string, valor: string) => void;
}

// The channels the client form offers, one a line; stored when the box is left.
export function SecaoOrigens({ cfg, salvar_preferencia }: Props) {
  const guardadas = origens_da_configuracao(cfg).join('\n');
  const [texto, setTexto] = useState(guardadas);
  useEffect(() => setTexto(guardadas), [guardadas]);
  const lista = (t: string) =>
    t
      .split('\n')
      .map((o) => o.trim())
      .filter((o) => o !== '');
  return (
    <SecaoConfiguracao
      icone={Megaphone}
      titulo="Origens dos clientes"
      descricao="Por onde os clientes chegam: aparecem no cadastro do cliente, no filtro da lista e nos indicadores."
    >
      <label className="block">
        <span className="rotulo">Uma origem por linha</span>
        <textarea
          className="campo"
          name="origens"
          rows={6}
          value={texto}
          onChange={(e) => setTexto(e.target.value)}
          onBlur={() => {
            if (lista(texto).join('\n') !== guardadas) salvar_preferencia('origens', JSON.stringify(lista(texto)));
          }}
        />
      </label>
      <p className="mt-1 text-xs text-slate-500">
        Tirar uma origem da lista não muda os clientes que já a têm.
      </p>
    </SecaoConfiguracao>
  );
}
