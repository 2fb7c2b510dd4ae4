import { lazy, Suspense } from 'react';
import type { Rota } from './contexto';
import { Painel } from '../pages/painel/Painel';
import { Clientes } from '../pages/clientes/Clientes';
import { Cobrancas } from '../pages/cobrancas/Cobrancas';
import { Planos } from '../pages/planos/Planos';
import { Fornecedores } from '../pages/fornecedores/Fornecedores';
import { PainelFornecedor } from '../pages/painel_fornecedor/PainelFornecedor';
import { Faturamento } from '../pages/faturamento/Faturamento';

import { Mensagens } from '../pages/mensagens/Mensagens';
import { Configuracoes } from '../pages/configuracoes/Configuracoes';

// With its charting library in a file of its own, loaded the first time the page opens.
const Indicadores = lazy(() => import('../pages/indicadores/Indicadores'));

export function PaginaDaRota({ rota }: { rota: Rota }) {
  switch (rota.pagina) {
    case 'painel':
      return <Painel />;
    case 'clientes':
      return (
        <Clientes
          filtroInicial={rota.filtro}
          planoInicial={rota.planoId}
          origemInicial={rota.origem}
          indicadoPorInicial={rota.indicadoPor}
          grupoInicial={rota.grupo}
        />
      );
    case 'cobrancas':
      return <Cobrancas />;
    case 'planos':
      return <Planos />;
    case 'fornecedores':
      return <Fornecedores />;
    case 'painel_fornecedor':
      return <PainelFornecedor />;
    case 'faturamento':
      return <Faturamento mesInicial={rota.mes} />;
    case 'indicadores':
      return (
        <Suspense fallback={null}>
          <Indicadores />
        </Suspense>
      );
    case 'mensagens':
      return <Mensagens />;
    case 'configuracoes':
      return <Configuracoes />;
  }
}
