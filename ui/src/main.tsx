// First import: its calls leave before the rest of the script is evaluated.
import { abertura } from './lib/abertura';
import { instalar_validacao_em_portugues } from './lib/validacao';
import './index.css';
import { createRoot } from 'react-dom/client';
import { Aplicacao } from './Aplicacao';
import { ProvedorRetorno } from './shell/ProvedorRetorno';

instalar_validacao_em_portugues();

void abertura.then((inicio) => {
  createRoot(document.getElementById('root')!).render(
    <ProvedorRetorno>
      <Aplicacao abertura={inicio} />
    </ProvedorRetorno>,
  );
});
