import { useState } from 'react';
import { TelaSenha } from './TelaSenha';
import { TelaRecuperacao } from './TelaRecuperacao';

export function Acesso({ aoEntrar }: { aoEntrar: () => void }) {
  const [recuperando, setRecuperando] = useState(false);
  return recuperando ? (
    <TelaRecuperacao aoVoltar={() => setRecuperando(false)} aoEntrar={aoEntrar} />
  ) : (
    <TelaSenha aoEsquecer={() => setRecuperando(true)} aoEntrar={aoEntrar} />
  );
}
