import { registrar_no_log } from './lib/ponte';
import './index.css';
import { createRoot } from 'react-dom/client';
import { Aplicacao } from './Aplicacao';
import { ProvedorRetorno } from './shell/ProvedorRetorno';

registrar_no_log('tela carregada');

createRoot(document.getElementById('root')!).render(
  <ProvedorRetorno>
    <Aplicacao />
  </ProvedorRetorno>,
);
