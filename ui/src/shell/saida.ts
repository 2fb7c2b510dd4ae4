import { useEffect, useRef } from 'react';

// What the page on show asks before the user leaves it (unsaved edits); one at a time.
let guarda: (() => Promise<boolean>) | null = null;

// While `ativa`, leaving the page first awaits `perguntar`: true lets the user go.
export function useGuardaDeSaida(ativa: boolean, perguntar: () => Promise<boolean>): void {
  const atual = useRef(perguntar);
  atual.current = perguntar;
  useEffect(() => {
    if (!ativa) return;
    const g = () => atual.current();
    guarda = g;
    // Closing the window or the tab: the browser's own question.
    const antesDeFechar = (e: BeforeUnloadEvent) => e.preventDefault();
    window.addEventListener('beforeunload', antesDeFechar);
    return () => {
      if (guarda === g) guarda = null;
      window.removeEventListener('beforeunload', antesDeFechar);
    };
  }, [ativa]);
}

export function pode_sair_da_pagina(): Promise<boolean> {
  return guarda ? guarda() : Promise.resolve(true);
}
