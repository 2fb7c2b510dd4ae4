import { useCallback, useEffect, useState } from 'react';
import { invocar } from './lib/ponte';
import { useRetorno } from './shell/retorno';
import { CascaPrincipal } from './shell/CascaPrincipal';
import { PrimeiroUso } from './pages/primeiro_uso/PrimeiroUso';
import { Acesso } from './pages/acesso/Acesso';

type Fase = 'carregando' | 'primeiro' | 'senha' | 'liberado';

const FASES: readonly string[] = ['primeiro', 'senha', 'liberado'];

// The core decides the phase: it knows whether a business row and a password exist,
// and it remembers a correct password for the rest of the run.
export function Aplicacao() {
  const { erro_nao_tratado } = useRetorno();
  const [fase, setFase] = useState<Fase>('carregando');

  const decidirFase = useCallback(() => {
    invocar<{ fase: string }>('fase_inicial').then((r) => {
      if (!r || !FASES.includes(r.fase)) throw new Error('Resposta inválida do Vencora Pro.');
      setFase(r.fase as Fase);
    }).catch(erro_nao_tratado);
  }, [erro_nao_tratado]);

  useEffect(decidirFase, [decidirFase]);

  switch (fase) {
    case 'carregando':
      return null;
    case 'primeiro':
      return <PrimeiroUso aoConcluir={decidirFase} />;
    case 'senha':
      return <Acesso aoEntrar={decidirFase} />;
    case 'liberado':
      return <CascaPrincipal />;
  }
}
