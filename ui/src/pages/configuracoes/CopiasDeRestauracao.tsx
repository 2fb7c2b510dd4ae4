import { useCallback, useEffect, useState } from 'react';
import { RotateCcw, Trash2 } from 'lucide-react';
import { EM_ABA_DO_NAVEGADOR, EVENTO_REINICIADO, invocar } from '../../lib/ponte';
import { formatar_data, formatar_tamanho } from '../../lib/formatos';
import { useRetorno } from '../../shell/retorno';

// A copy of the data the core took before a restore; "data" is "AAAA-MM-DD HH:MM:SS".
export interface Copia {
  nome: string;
  data: string;
  tamanho: number;
}

const quando = (c: Copia) => `${formatar_data(c.data.slice(0, 10))} às ${c.data.slice(11, 16)}`;

// The safety copies are the user's data: listed here so the user decides what to do with
// each one. Nothing shows while there are none.
export function CopiasDeRestauracao() {
  const { avisar, confirmar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const [copias, setCopias] = useState<Copia[]>([]);

  const carregar = useCallback(async () => {
    try {
      setCopias(await invocar('listar_copias_de_restauracao'));
    } catch (falha) {
      erro_nao_tratado(falha);
    }
  }, [erro_nao_tratado]);

  useEffect(() => {
    void carregar();
  }, [carregar]);

  const restaurar = async (c: Copia) => {
    const sim = await confirmar({
      titulo: 'Restaurar cópia',
      texto: `Todos os dados atuais serão substituídos pelos desta cópia, de ${quando(c)} (uma cópia de segurança dos dados atuais é guardada). O Vencora Pro será reiniciado.`,
      acao: 'Restaurar e reiniciar',
      perigo: true,
    });
    if (!sim) return;
    const ok = await executar_e_avisar(() => invocar('restaurar_copia_de_restauracao', { nome: c.nome }));
    if (ok && EM_ABA_DO_NAVEGADOR) window.dispatchEvent(new Event(EVENTO_REINICIADO));
    if (!ok) await carregar();
  };

  const excluir = async (c: Copia) => {
    const sim = await confirmar({
      titulo: 'Excluir cópia',
      texto: `A cópia de ${quando(c)} será apagada deste computador. Os dados que só ela guarda não poderão ser recuperados.`,
      acao: 'Excluir',
      perigo: true,
    });
    if (!sim) return;
    const ok = await executar_e_avisar(() => invocar('excluir_copia_de_restauracao', { nome: c.nome }));
    if (ok) avisar('Cópia excluída.');
    await carregar();
  };

  if (copias.length === 0) return null;
  return (
    <div className="mt-4 rounded-md border border-slate-200 bg-slate-50 p-4" data-copias-restauracao>
      <div className="font-medium text-slate-800">Cópias de antes da restauração</div>
      <div className="mt-1 text-slate-600">
        Os dados como estavam antes de cada restauração. Cada cópia fica 30 dias; a primeira de várias restaurações
        seguidas fica até você excluir.
      </div>
      <ul className="mt-3 divide-y divide-slate-200 rounded-md border border-slate-200 bg-white">
        {copias.map((c) => (
          <li key={c.nome} className="flex flex-wrap items-center gap-x-4 gap-y-2 px-3 py-2" data-copia={c.nome}>
            <span className="font-medium text-slate-800">{quando(c)}</span>
            <span className="text-slate-600">{formatar_tamanho(c.tamanho)}</span>
            <span className="ml-auto flex gap-2">
              <button type="button" className="btn-secundario" onClick={() => restaurar(c)}>
                <RotateCcw size={16} />
                Restaurar
              </button>
              <button type="button" className="btn-secundario" onClick={() => excluir(c)}>
                <Trash2 size={16} />
                Excluir
              </button>
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}
