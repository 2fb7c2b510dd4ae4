import { useState } from 'react';
import { formatar_data } from '../lib/formatos';
import { invocar } from '../lib/ponte';
import { useLeitura } from '../shell/leitura';
import { useRetorno } from '../shell/retorno';

export interface AvisoEnviado {
  data: string;
  hora: string;
  tipo: 'antes' | 'hoje' | 'vencido' | 'agradecimento' | 'promessa' | 'boas_vindas' | 'fim_teste';
  etapa: string | null;
  vencimento: string | null;
  modo: string;
  texto: string;
}

interface Historico {
  avisos: AvisoEnviado[]; // newest first
  quantidade: number;
}

const ROTULOS: Record<AvisoEnviado['tipo'], string> = {
  antes: 'Lembrete',
  hoje: 'Vence hoje',
  vencido: 'Cobrança de atraso',
  agradecimento: 'Agradecimento',
  promessa: 'Promessa de pagamento',
  boas_vindas: 'Boas-vindas',
  fim_teste: 'Fim do teste',
};

const LOTE = 20;

// The client's messages handed to WhatsApp or copied, newest first; each text on demand.
export function AvisosEnviados({ id, versao }: { id: number; versao: number }) {
  const { erro_nao_tratado } = useRetorno();
  const [historico, setHistorico] = useState<Historico | null>(null);
  const [limite, setLimite] = useState(LOTE);
  const [aberto, setAberto] = useState<number | null>(null);

  useLeitura(() => invocar('historico_avisos', { id, limite }), setHistorico, erro_nao_tratado, [
    id,
    limite,
    versao,
    erro_nao_tratado,
  ]);

  if (!historico) return null;
  return (
    <section aria-label="Avisos enviados">
      <div className="titulo-secao mt-6 mb-2">Avisos enviados</div>
      {historico.quantidade === 0 ? (
        <div className="rounded-lg border border-dashed border-slate-300 py-4 text-center text-slate-500">
          Nenhum aviso enviado.
        </div>
      ) : (
        <div className="max-h-64 overflow-y-auto rounded-lg border border-slate-200">
          <table className="tabela tabela-compacta" data-avisos-enviados>
            <thead>
              <tr>
                <th>Data</th>
                <th>Tipo</th>
                <th>Etapa</th>
                <th />
              </tr>
            </thead>
            <tbody>
              {historico.avisos.map((a, i) => (
                <tr key={i}>
                  <td className="whitespace-nowrap tabular-nums">
                    {formatar_data(a.data)} {a.hora.slice(0, 5)}
                  </td>
                  <td className="w-full max-w-0">
                    <div>{ROTULOS[a.tipo] ?? a.tipo}</div>
                    {aberto === i && (
                      <div className="selecionavel mt-1 rounded-md bg-slate-50 p-2 text-xs whitespace-pre-wrap [overflow-wrap:anywhere] text-slate-700">
                        {a.texto}
                      </div>
                    )}
                  </td>
                  <td className="whitespace-nowrap text-slate-500">{a.etapa ?? '—'}</td>
                  <td className="text-right">
                    <button
                      type="button"
                      className="btn-secundario px-2 py-0.5 text-xs whitespace-nowrap"
                      aria-expanded={aberto === i}
                      onClick={() => setAberto(aberto === i ? null : i)}
                    >
                      {aberto === i ? 'Ocultar texto' : 'Ver texto'}
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
          {historico.avisos.length < historico.quantidade && (
            <div className="border-t border-slate-200 p-2 text-center">
              <button type="button" className="btn-secundario text-xs" onClick={() => setLimite((l) => l + LOTE * 5)}>
                Mostrar mais avisos
              </button>
            </div>
          )}
        </div>
      )}
    </section>
  );
}
