import { useState } from 'react';
import { formatar_data } from '../lib/formatos';
import { invocar } from '../lib/ponte';
import { useLeitura } from '../shell/leitura';
import { useRetorno } from '../shell/retorno';
import { ROTULO_TAREFA, type TarefaFeita } from '../pages/painel_fornecedor/tipos';

// What was done for the client in its supplier's panel, newest first; nothing shows until
// something was.
export function TarefasFeitas({ id, versao }: { id: number; versao: number }) {
  const { erro_nao_tratado } = useRetorno();
  const [tarefas, setTarefas] = useState<TarefaFeita[]>([]);
  useLeitura(
    () => invocar('tarefas_feitas', { id, limite: 20 }),
    (r) => setTarefas(r.tarefas),
    erro_nao_tratado,
    [id, versao, erro_nao_tratado],
  );
  if (tarefas.length === 0) return null;
  return (
    <section aria-label="No painel do fornecedor">
      <div className="titulo-secao mt-6 mb-2">No painel do fornecedor</div>
      <ul className="divide-y divide-slate-100 rounded-lg border border-slate-200" data-tarefas-feitas>
        {tarefas.map((t) => (
          <li key={t.id} className="flex gap-3 px-3 py-1.5">
            <span className="w-28 shrink-0 text-slate-500 tabular-nums">
              {formatar_data(t.data)} {t.hora.slice(0, 5)}
            </span>
            <span className="text-slate-800">{ROTULO_TAREFA[t.tipo]}: feito</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
