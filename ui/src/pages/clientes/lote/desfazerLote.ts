import { invocar } from '../../../lib/ponte';

// What the notice after a change of many says once it is undone.
export async function desfazer_lote(lote: number, avisar: (texto: string) => void): Promise<void> {
  const r = await invocar('desfazer_lote', { lote });
  const partes: string[] = [];
  if (r.pagamentos > 0) partes.push(`${r.pagamentos} renovação(ões) desfeita(s)`);
  if (r.clientes > 0) partes.push(`${r.clientes} cliente(s) de volta como estavam`);
  avisar(partes.length ? partes.join(' e ') + '.' : 'Nada a desfazer: os clientes já tinham mudado.');
  if (r.recibos_cancelados.length > 0)
    avisar(`${r.recibos_cancelados.length} recibo(s) já salvo(s) renomeado(s) com “(cancelado)”.`);
}
