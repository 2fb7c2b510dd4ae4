import { useCallback, useEffect, useRef, useState } from 'react';
import { EVENTO_BLOQUEADO, EVENTO_REINICIADO, invocar } from './lib/ponte';
import { useRetorno } from './shell/retorno';
import { CascaPrincipal } from './shell/CascaPrincipal';
import { PrimeiroUso } from './pages/primeiro_uso/PrimeiroUso';
import { Acesso } from './pages/acesso/Acesso';
import type { Abertura } from './lib/abertura';

type Fase = 'carregando' | 'primeiro' | 'senha' | 'liberado' | 'reiniciado';

const FASES: readonly string[] = ['primeiro', 'senha', 'liberado'];

// The core decides the phase: it knows whether a business row and a password exist,
// and it remembers a correct password for the rest of the run.
// `abertura`: the phase (and the shell's first reads) asked before the first render;
// without it the root asks here.
export function Aplicacao({ abertura }: { abertura?: Abertura | null }) {
  const { erro_nao_tratado } = useRetorno();
  const inicio = abertura && FASES.includes(abertura.fase) ? abertura : null;
  const [fase, setFase] = useState<Fase>(inicio ? (inicio.fase as Fase) : 'carregando');
  // Good for the shell's first opening only: after a lock it reads afresh.
  const [casca, setCasca] = useState(inicio?.casca);

  const decidirFase = useCallback(() => {
    invocar('fase_inicial').then((r) => {
      if (!r || !FASES.includes(r.fase)) throw new Error('Resposta inválida do Vencora Pro.');
      setFase(r.fase as Fase);
    }).catch(erro_nao_tratado);
  }, [erro_nao_tratado]);

  const jaDecidida = useRef(inicio !== null);
  useEffect(() => {
    if (jaDecidida.current) jaDecidida.current = false;
    else decidirFase();
  }, [decidirFase]);

  useEffect(() => {
    if (fase !== 'liberado') setCasca(undefined);
  }, [fase]);

  // Locked on demand or after minutes without use: the password screen, as at start-up.
  useEffect(() => {
    const aoBloquear = () => setFase((f) => (f === 'liberado' ? 'senha' : f));
    const aoReiniciar = () => setFase('reiniciado');
    window.addEventListener(EVENTO_BLOQUEADO, aoBloquear);
    window.addEventListener(EVENTO_REINICIADO, aoReiniciar);
    return () => {
      window.removeEventListener(EVENTO_BLOQUEADO, aoBloquear);
      window.removeEventListener(EVENTO_REINICIADO, aoReiniciar);
    };
  }, []);

  switch (fase) {
    case 'carregando':
      return null;
    case 'primeiro':
      return <PrimeiroUso aoConcluir={decidirFase} />;
    case 'senha':
      return <Acesso aoEntrar={decidirFase} />;
    case 'liberado':
      return <CascaPrincipal abertura={casca} />;
    case 'reiniciado':
      return (
        <main className="flex h-full items-center justify-center p-8">
          <p className="text-base font-medium text-slate-700" data-reiniciado>
            O Vencora Pro foi reiniciado nesta outra aba
          </p>
        </main>
      );
  }
}
