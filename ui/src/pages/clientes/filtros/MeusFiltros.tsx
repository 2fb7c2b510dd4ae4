import { useState, type FormEvent } from 'react';
import { Bookmark } from 'lucide-react';
import { CampoRotulado, Modal } from '../../../componentes';
import { invocar } from '../../../lib/ponte';
import type { EscolhasSalvas, MeuFiltro } from '../../../lib/operacoes';
import { useAplicacao } from '../../../shell/contexto';
import { useLeitura } from '../../../shell/leitura';
import { useRetorno } from '../../../shell/retorno';

export interface PropsMeusFiltros {
  escolhas: EscolhasSalvas; // the list's choices as they are now
  aplicar: (escolhas: EscolhasSalvas) => void;
}

// The saved views: one pick applies one, "Salvar filtros" keeps the current choices under a name.
export function MeusFiltros({ escolhas, aplicar }: PropsMeusFiltros) {
  const { versao, recarregar } = useAplicacao();
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [filtros, setFiltros] = useState<MeuFiltro[]>([]);
  const [salvando, setSalvando] = useState(false);
  const [nome, setNome] = useState('');
  useLeitura(() => invocar('meus_filtros'), (r) => setFiltros(r.filtros), erro_nao_tratado, [versao, erro_nao_tratado]);

  const salvar = async (e: FormEvent) => {
    e.preventDefault();
    const ok = await executar_e_avisar(async () => {
      await invocar('salvar_meu_filtro', { nome, escolhas });
    });
    if (!ok) return;
    setSalvando(false);
    recarregar();
    avisar(`Filtro "${nome.trim()}" salvo em Meus filtros.`);
  };

  return (
    <>
      {filtros.length > 0 && (
        <select
          className="campo w-auto max-w-40 py-1 text-xs"
          name="meus_filtros"
          aria-label="Meus filtros"
          title="Meus filtros"
          value=""
          onChange={(e) => {
            const f = filtros.find((x) => x.nome === e.target.value);
            if (f) aplicar(f.escolhas);
          }}
        >
          <option value="">Meus filtros</option>
          {filtros.map((f) => (
            <option key={f.nome} value={f.nome}>
              {f.nome}
            </option>
          ))}
        </select>
      )}
      <button
        type="button"
        className="btn-secundario px-2 py-1 text-xs"
        aria-label="Salvar filtros"
        title="Salvar os filtros escolhidos em Meus filtros"
        onClick={() => {
          setNome('');
          setSalvando(true);
        }}
      >
        <Bookmark size={14} />
      </button>
      {salvando && (
        <Modal titulo="Salvar filtros" largura="26rem" aoFechar={() => setSalvando(false)}>
          <form onSubmit={(e) => void salvar(e)} className="space-y-4">
            <CampoRotulado rotulo="Nome do filtro">
              <input
                className="campo"
                name="nome_filtro"
                autoFocus
                maxLength={40}
                value={nome}
                onChange={(e) => setNome(e.target.value)}
              />
            </CampoRotulado>
            <p className="text-sm text-slate-500">Ele aparece em “Meus filtros”, acima da lista; renomeie ou apague em Configurações.</p>
            <div className="flex justify-end gap-2">
              <button type="button" className="btn-secundario" onClick={() => setSalvando(false)}>
                Cancelar
              </button>
              <button type="submit" className="btn-primario">
                Salvar
              </button>
            </div>
          </form>
        </Modal>
      )}
    </>
  );
}
