import { registrar_no_log } from './lib/ponte';
import { instalar_validacao_em_portugues } from './lib/validacao';
import './index.css';
import { createRoot } from 'react-dom/client';
import { Aplicacao } from './Aplicacao';
import { ProvedorRetorno } from './shell/ProvedorRetorno';

registrar_no_log('tela carregada');
instalar_validacao_em_portugues();

createRoot(document.getElementById('root')!).render(
  <ProvedorRetorno>
    <Aplicacao />
  </ProvedorRetorno>,
);
