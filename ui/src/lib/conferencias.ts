import { useEffect, useState } from 'react';
import { invocar } from './ponte';

// What the core says of a box as typed: why it cannot be what it should (null when it can).
// Asked again as the text changes; an older answer never overwrites a newer one.
function useProblema(operacao: string, chave: string, texto: string): string | null {
  const [problema, setProblema] = useState<string | null>(null);
  useEffect(() => {
    let vivo = true;
    if (texto.trim() === '') {
      setProblema(null);
      return;
    }
    invocar<{ problema: string | null }>(operacao, { [chave]: texto }).then(
      (r) => vivo && setProblema(r.problema),
      () => vivo && setProblema(null),
    );
    return () => {
      vivo = false;
    };
  }, [operacao, chave, texto]);
  return problema;
}

// Why the phone cannot be a Brazilian number (the core knows the area codes).
export const useProblemaTelefone = (telefone: string) => useProblema('conferir_telefone', 'telefone', telefone);
// Why the CPF/CNPJ cannot be one (length, check digits, a lost leading zero).
export const useProblemaDocumento = (documento: string) => useProblema('conferir_documento', 'cpf_cnpj', documento);
