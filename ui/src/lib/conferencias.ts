import { useEffect, useState } from 'react';
import { invocar } from './ponte';

// What the core says of a box as typed: why it cannot be what it should (null when it can).
// Asked again as the text changes; an older answer never overwrites a newer one.
function useProblema(operacao: 'conferir_telefone' | 'conferir_documento', texto: string): string | null {
  const [problema, setProblema] = useState<string | null>(null);
  useEffect(() => {
    let vivo = true;
    if (texto.trim() === '') {
      setProblema(null);
      return;
    }
    const pedido =
      operacao === 'conferir_telefone'
        ? invocar('conferir_telefone', { telefone: texto })
        : invocar('conferir_documento', { cpf_cnpj: texto });
    pedido.then(
      (r) => vivo && setProblema(r.problema),
      () => vivo && setProblema(null),
    );
    return () => {
      vivo = false;
    };
  }, [operacao, texto]);
  return problema;
}

// Why the phone cannot be a Brazilian number (the core knows the area codes).
export const useProblemaTelefone = (telefone: string) => useProblema('conferir_telefone', telefone);
// Why the CPF/CNPJ cannot be one (length, check digits, a lost leading zero).
export const useProblemaDocumento = (documento: string) => useProblema('conferir_documento', documento);
