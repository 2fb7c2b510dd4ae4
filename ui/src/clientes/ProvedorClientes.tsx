import { useCallback, useMemo, useState, type ReactNode } from 'react';
import { invocar } from '../lib/ponte';
import { enviar_aviso, enviar_fim_do_teste } from '../lib/whatsapp';
import { useAplicacao } from '../shell/contexto';
import { useRetorno } from '../shell/retorno';
import { ContextoClientes, type AcoesClientes, type DialogoCliente } from './acoes';
import type { ClienteRef } from './tipos';
import { FormularioCliente } from './FormularioCliente';
import { PainelCliente } from './PainelCliente';
import { DialogoRenovacao } from './DialogoRenovacao';
import { DialogoReativacao } from './DialogoReativacao';
import { usePerguntaMarcadores } from './marcadores';

// Hosts the client actions and the one client dialog open at a time, above the page.
export function ProvedorClientes({ children }: { children: ReactNode }) {
  const { recarregar } = useAplicacao();
  const { avisar, confirmar, executar_e_avisar } = useRetorno();
  const [dialogo, setDialogo] = useState<DialogoCliente | null>(null);

  const fechar = useCallback(() => setDialogo(null), []);
  const perguntarMarcadores = usePerguntaMarcadores(fechar);

  // Asks, writes, and reloads every page when the write went through.
  const mudarSituacao = useCallback(
    async (
      pedido: { titulo: string; texto: string; acao: string; perigo: boolean },
      operacao: 'pausar_cliente' | 'cancelar_cliente' | 'excluir_cliente',
      id: number,
      sucesso: string,
    ) => {
      if (!(await confirmar(pedido))) return false;
      const ok = await executar_e_avisar(() => invocar(operacao, { id }), sucesso);
      if (ok) recarregar();
      return ok;
    },
    [confirmar, executar_e_avisar, recarregar],
  );

  const acoes = useMemo<AcoesClientes>(
    () => ({
      novoCliente: () => setDialogo({ tipo: 'form' }),
      editarCliente: (id) => setDialogo({ tipo: 'form', id }),
      historico: (id) => setDialogo({ tipo: 'historico', id }),
      renovar: (id) => setDialogo({ tipo: 'renovar', id }),
      reativar: (id) => setDialogo({ tipo: 'reativar', id }),
      virouCliente: (id) => setDialogo({ tipo: 'converter', id }),
      fimDoTeste: async (c: ClienteRef) => {
        let aviso: string | null = null;
        const ok = await executar_e_avisar(async () => {
          aviso = (await enviar_fim_do_teste(c.id, perguntarMarcadores)).aviso;
        });
        if (ok && aviso) avisar(aviso);
        return ok;
      },
      pausar: (c: ClienteRef) =>
        mudarSituacao(
          {
            titulo: 'Pausar ' + c.nome,
            texto:
              'O cliente sai das cobranças e dos avisos até ser reativado. Ao reativar, você escolhe o novo vencimento (os dias pausados podem ser compensados).',
            acao: 'Pausar',
            perigo: false,
          },
          'pausar_cliente',
          c.id,
          'Cliente pausado.',
        ),
      cancelar: (c: ClienteRef) =>
        mudarSituacao(
          {
            titulo: 'Cancelar ' + c.nome,
            texto:
              'O cliente fica guardado com todo o histórico de pagamentos, mas sai das cobranças e da receita prevista. Pode ser reativado quando quiser.',
            acao: 'Cancelar cliente',
            perigo: true,
          },
          'cancelar_cliente',
          c.id,
          'Cliente cancelado.',
        ),
      excluir: (c: ClienteRef) =>
        mudarSituacao(
          {
            titulo: 'Excluir ' + c.nome,
            texto:
              'O cadastro será apagado. Os pagamentos já recebidos continuam no faturamento. Se a ideia é só parar de cobrar, prefira Cancelar.',
            acao: 'Excluir definitivamente',
            perigo: true,
          },
          'excluir_cliente',
          c.id,
          'Cliente excluído.',
        ),
      whatsapp: async (c: ClienteRef) => {
        // The core refuses an incomplete phone with the client's name in the text,
        // builds the reminder, opens the link or has it copied, and records the day.
        let aviso: string | null = null;
        let enviado = true;
        const ok = await executar_e_avisar(async () => {
          const r = await enviar_aviso(c.id, perguntarMarcadores);
          aviso = r.aviso;
          enviado = r.enviado;
        });
        if (!ok) return false;
        if (!enviado) return null;
        if (aviso) avisar(aviso);
        recarregar();
        return true;
      },
    }),
    [mudarSituacao, executar_e_avisar, avisar, recarregar, perguntarMarcadores],
  );

  return (
    <ContextoClientes.Provider value={acoes}>
      {children}
      {dialogo?.tipo === 'form' && <FormularioCliente key={dialogo.id ?? 'novo'} id={dialogo.id} aoFechar={fechar} />}
      {dialogo?.tipo === 'converter' && dialogo.id != null && (
        <FormularioCliente key={'converter' + dialogo.id} id={dialogo.id} converter aoFechar={fechar} />
      )}
      {dialogo?.tipo === 'historico' && dialogo.id != null && (
        <PainelCliente key={dialogo.id} id={dialogo.id} aoFechar={fechar} />
      )}
      {dialogo?.tipo === 'renovar' && dialogo.id != null && (
        <DialogoRenovacao key={dialogo.id} id={dialogo.id} aoFechar={fechar} />
      )}
      {dialogo?.tipo === 'reativar' && dialogo.id != null && (
        <DialogoReativacao key={dialogo.id} id={dialogo.id} aoFechar={fechar} />
      )}
    </ContextoClientes.Provider>
  );
}
