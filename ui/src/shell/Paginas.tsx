import { lazy, Suspense } from 'react';
import type { Rota } from './contexto';
import { Painel } from '../pages/painel/Painel';

// The first screen (first use, the password, the dashboard) is in the page's own
// script; every other page is a file of its own, loaded the first time it opens,
// so start-up reads and compiles only what it shows.
const Clientes = lazy(() => import('../pages/clientes/Clientes').then((m) => ({ default: m.Clientes })));
const Cobrancas = lazy(() => import('../pages/cobrancas/Cobrancas').then((m) => ({ default: m.Cobrancas })));
const Planos = lazy(() => import('../pages/planos/Planos').then((m) => ({ default: m.Planos })));
const Fornecedores = lazy(() =>
  import('../pages/fornecedores/Fornecedores').then((m) => ({ default: m.Fornecedores })),
);
const PainelFornecedor = lazy(() =>
  import('../pages/painel_fornecedor/PainelFornecedor').then((m) => ({ default: m.PainelFornecedor })),
);
const Faturamento = lazy(() =>
  import('../pages/faturamento/Faturamento').then((m) => ({ default: m.Faturamento })),
);
const Indicadores = lazy(() => import('../pages/indicadores/Indicadores'));
const Mensagens = lazy(() => import('../pages/mensagens/Mensagens').then((m) => ({ default: m.Mensagens })));
const Configuracoes = lazy(() =>
  import('../pages/configuracoes/Configuracoes').then((m) => ({ default: m.Configuracoes })),
);

// While a page's file loads the shell's frame stays and the content area is empty.
export function PaginaDaRota({ rota }: { rota: Rota }) {
  return (
    <Suspense fallback={null}>
      <Pagina rota={rota} />
    </Suspense>
  );
}

function Pagina({ rota }: { rota: Rota }) {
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
      return <Indicadores />;
    case 'mensagens':
      return <Mensagens />;
    case 'configuracoes':
      return <Configuracoes />;
  }
}
