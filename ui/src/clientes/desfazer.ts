import { invocar } from '../lib/ponte';

// Undoes a renewal; a receipt already saved for it is renamed by the core, and the user is told.
export async function desfazer_renovacao(id: number, avisar: (texto: string) => void): Promise<void> {
  const r = await invocar('desfazer_renovacao', { id });
  if (r?.recibo_cancelado) avisar(`O recibo já salvo foi renomeado para “${r.recibo_cancelado}”.`);
}
