import { useState } from 'react';
import { Bookmark, Pencil, Trash2 } from 'lucide-react';
import { invocar } from '../../lib/ponte';
import type { MeuFiltro } from '../../lib/operacoes';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { SecaoConfiguracao } from './SecaoConfiguracao';

// The client list's saved views: renamed in place (Enter keeps, Esc gives up) or deleted.
export function SecaoMeusFiltros() {
  const { versao, recarregar } = useAplicacao();
  const { avisar, confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [lidos, setLidos] = useState<{ filtros: MeuFiltro[]; ilegivel: boolean; descartados: number } | null>(null);
  const [editando, setEditando] = useState<{ nome: string; novo: string } | null>(null);
  useLeitura(() => invocar('meus_filtros'), setLidos, erro_nao_tratado, [versao, erro_nao_tratado]);

  const renomear = async () => {
    if (!editando) return;
    if (editando.novo.trim() === editando.nome) return setEditando(null);
    const ok = await executar_e_avisar(() => invocar('renomear_meu_filtro', editando));
    if (!ok) return;
    setEditando(null);
    recarregar();
  };
  const apagar = async (nome: string) => {
    const sim = await confirmar({ titulo: `Apagar o filtro "${nome}"?`, texto: 'Os clientes não mudam.', acao: 'Apagar' });
    if (!sim) return;
    if (await executar_e_avisar(() => invocar('apagar_meu_filtro', { nome }))) {
      recarregar();
      avisar(`Filtro "${nome}" apagado.`);
    }
  };

  // Shown once the list has saved views: until then Settings is as it always was.
  if (!lidos || (lidos.filtros.length === 0 && !lidos.ilegivel)) return null;
  return (
    <SecaoConfiguracao
      icone={Bookmark}
      titulo="Meus filtros"
      descricao="Filtros da lista de clientes salvos com um nome, para aplicar num clique."
    >
      {lidos?.ilegivel && (
        <p className="mb-2 text-sm text-amber-700">
          Os filtros salvos não puderam ser lidos. Salvar um novo filtro começa uma lista nova.
        </p>
      )}
      {lidos.filtros.length > 0 && (
        <ul className="divide-y divide-slate-100">
          {lidos.filtros.map((f) => (
            <li key={f.nome} className="flex items-center gap-2 py-1.5">
              {editando?.nome === f.nome ? (
                <input
                  className="campo flex-1"
                  name="novo_nome_filtro"
                  aria-label={`Novo nome de ${f.nome}`}
                  autoFocus
                  maxLength={40}
                  value={editando.novo}
                  onChange={(e) => setEditando({ ...editando, novo: e.target.value })}
                  onKeyDown={(e) => {
                    // Leaving the box keeps the name: Enter does it once, through the blur.
                    if (e.key === 'Enter') e.currentTarget.blur();
                    if (e.key === 'Escape') {
                      e.stopPropagation();
                      setEditando(null);
                    }
                  }}
                  onBlur={() => void renomear()}
                />
              ) : (
                <span className="min-w-0 flex-1 truncate" title={f.nome}>
                  {f.nome}
                </span>
              )}
              <button
                type="button"
                className="rounded p-1 text-slate-500 hover:bg-slate-100"
                title={`Renomear ${f.nome}`}
                aria-label={`Renomear ${f.nome}`}
                onClick={() => setEditando({ nome: f.nome, novo: f.nome })}
              >
                <Pencil size={14} />
              </button>
              <button
                type="button"
                className="rounded p-1 text-slate-500 hover:bg-slate-100"
                title={`Apagar ${f.nome}`}
                aria-label={`Apagar ${f.nome}`}
                onClick={() => void apagar(f.nome)}
              >
                <Trash2 size={14} />
              </button>
            </li>
          ))}
        </ul>
      )}
    </SecaoConfiguracao>
  );
}
