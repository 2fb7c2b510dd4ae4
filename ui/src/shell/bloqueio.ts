import { useEffect, useRef } from 'react';
import { EVENTO_BLOQUEADO, invocar } from '../lib/ponte';

// The choices of the automatic lock, in minutes; "0" (or no setting) is off.
export const MINUTOS_BLOQUEIO: ReadonlyArray<{ valor: string; rotulo: string }> = [
  { valor: '0', rotulo: 'Nunca' },
  { valor: '5', rotulo: '5 minutos' },
  { valor: '15', rotulo: '15 minutos' },
  { valor: '30', rotulo: '30 minutos' },
  { valor: '60', rotulo: '60 minutos' },
];

export async function bloquear_agora(): Promise<void> {
  await invocar('bloquear');
  window.dispatchEvent(new Event(EVENTO_BLOQUEADO));
}

const EVENTOS_DE_USO = ['keydown', 'pointerdown', 'pointermove', 'wheel', 'input', 'change'] as const;
// The core counts calls as use: while the user works without calling it, a sign goes
// at most this often, well within the shortest choice.
const SINAL_MS = 60_000;

// Locks after `minutos` without a key, a click or a move; the core locks on its own
// too, so a page that stops counting still can't be used. The last use is noted all the
// time, outside the count: a count started again (the settings read anew, the page drawn
// again) goes on from the last use instead of from zero.
export function useBloqueioAutomatico(minutos: number, ligado: boolean, bloquear: () => void) {
  const ultimo = useRef(Date.now());
  useEffect(() => {
    const usar = () => {
      ultimo.current = Date.now();
    };
    for (const ev of EVENTOS_DE_USO) window.addEventListener(ev, usar, { capture: true, passive: true });
    return () => {
      for (const ev of EVENTOS_DE_USO) window.removeEventListener(ev, usar, { capture: true });
    };
  }, []);
  useEffect(() => {
    if (!ligado || !(minutos > 0)) return;
    let sinal = Date.now();
    const avisar = () => {
      const agora = Date.now();
      if (agora - sinal < SINAL_MS) return;
      sinal = agora;
      invocar('sinal_de_uso').catch(() => {});
    };
    for (const ev of EVENTOS_DE_USO) window.addEventListener(ev, avisar, { capture: true, passive: true });
    const relogio = window.setInterval(() => {
      if (Date.now() - ultimo.current >= minutos * 60_000) bloquear();
    }, 10_000);
    return () => {
      for (const ev of EVENTOS_DE_USO) window.removeEventListener(ev, avisar, { capture: true });
      clearInterval(relogio);
    };
  }, [minutos, ligado, bloquear]);
}
