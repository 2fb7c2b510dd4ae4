import { useEffect, useState } from 'react';
import { invocar } from '../lib/ponte';

interface TelefoneConferido {
  erro: string | null;
  problema: string | null;
  whatsapp: string;
}

// Why the phone as typed cannot be a Brazilian number (the core knows the area codes),
// or null. Asked again as the text changes; an older answer never overwrites a newer one.
export function useProblemaTelefone(telefone: string): string | null {
  const [problema, setProblema] = useState<string | null>(null);
  useEffect(() => {
    let vivo = true;
    if (telefone.trim() === '') {
      setProblema(null);
      return;
    }
    invocar<TelefoneConferido>('conferir_telefone', { telefone }).then(
      (r) => vivo && setProblema(r.problema),
      () => vivo && setProblema(null),
    );
    return () => {
      vivo = false;
    };
  }, [telefone]);
  return problema;
}
