import { useCallback, useRef, useState } from 'react';

// One write at a time per dialog: the confirm button is disabled while it runs,
// and a second press that arrives before the re-render is ignored too.
export function useGravacao() {
  const ativa = useRef(false);
  const [gravando, setGravando] = useState(false);
  const gravar = useCallback(async (f: () => Promise<void>) => {
    if (ativa.current) return;
    ativa.current = true;
    setGravando(true);
    try {
      await f();
    } finally {
      ativa.current = false;
      setGravando(false);
    }
  }, []);
  return { gravando, gravar };
}
