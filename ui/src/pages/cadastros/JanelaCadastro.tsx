import { useState, type FormEvent, type ReactNode } from 'react';
import { Modal } from '../../componentes';
import { useRetorno } from '../../shell/retorno';

// The form window of a plan or a supplier: its fields, the box that carries a change to
// the linked clients, and Cancelar beside the save button.

// Saves once at a time: a check that fails is shown and nothing is sent.
export function useEnvioCadastro(aoSalvar: () => void) {
  const { avisar, executar_e_avisar } = useRetorno();
  const [salvando, setSalvando] = useState(false);
  const enviar = async (e: FormEvent, erro: string | null, gravar: () => Promise<unknown>, sucesso: string) => {
    e.preventDefault();
    if (salvando) return;
    if (erro) {
      avisar(erro, 'erro');
      return;
    }
    setSalvando(true);
    const ok = await executar_e_avisar(gravar, sucesso);
    setSalvando(false);
    if (ok) aoSalvar();
  };
  return { salvando, enviar };
}

export function JanelaCadastro({
  titulo,
  largura,
  emDuasColunas,
  rotuloSalvar,
  salvando,
  aoFechar,
  aoEnviar,
  children,
}: {
  titulo: string;
  largura: string;
  emDuasColunas: boolean; // the fields in a two-column grid, or one under the other
  rotuloSalvar: string;
  salvando: boolean;
  aoFechar: () => void;
  aoEnviar: (e: FormEvent) => void;
  children: ReactNode;
}) {
  return (
    <Modal titulo={titulo} aoFechar={aoFechar} largura={largura}>
      <form onSubmit={aoEnviar} className={emDuasColunas ? 'grid grid-cols-2 gap-4' : 'space-y-4'}>
        {children}
        <div className={(emDuasColunas ? 'col-span-2 ' : '') + 'flex justify-end gap-2 pt-1'}>
          <button type="button" className="btn-secundario" onClick={aoFechar}>
            Cancelar
          </button>
          <button type="submit" className="btn-primario" disabled={salvando}>
            {rotuloSalvar}
          </button>
        </div>
      </form>
    </Modal>
  );
}

export function CaixaAplicar({
  emDuasColunas,
  marcada,
  aoMudar,
  children,
}: {
  emDuasColunas: boolean;
  marcada: boolean;
  aoMudar: (marcada: boolean) => void;
  children: ReactNode;
}) {
  return (
    <label
      className={
        (emDuasColunas ? 'col-span-2 ' : '') +
        'flex items-start gap-2 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900'
      }
    >
      <input
        type="checkbox"
        name="aplicar"
        className="mt-0.5 shrink-0"
        checked={marcada}
        onChange={(e) => aoMudar(e.target.checked)}
      />
      <span>{children}</span>
    </label>
  );
}
