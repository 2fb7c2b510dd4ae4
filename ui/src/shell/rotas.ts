import type { ComponentType } from 'react';
import { Bell, ChartColumn, ChartNoAxesCombined, Layers, LayoutDashboard, MessageSquareText, Settings, Truck, Users } from 'lucide-react';
import type { Pagina } from './contexto';

export interface ItemMenu {
  rota: Pagina;
  rotulo: string;
  icone: ComponentType<{ size?: number; strokeWidth?: number; className?: string }>;
  // Settings flag that must be on for the item to show.
  config?: string;
}

export interface GrupoMenu {
  titulo?: string;
  itens: ItemMenu[];
}

export const GRUPOS_MENU: GrupoMenu[] = [
  { itens: [{ rota: 'painel', rotulo: 'Painel', icone: LayoutDashboard }] },
  {
    titulo: 'Operação',
    itens: [
      { rota: 'clientes', rotulo: 'Clientes', icone: Users },
      { rota: 'cobrancas', rotulo: 'Cobranças', icone: Bell, config: 'usar_cobranca' },
      { rota: 'planos', rotulo: 'Planos', icone: Layers },
      { rota: 'fornecedores', rotulo: 'Fornecedores', icone: Truck },
    ],
  },
  {
    titulo: 'Gestão',
    itens: [
      { rota: 'faturamento', rotulo: 'Faturamento', icone: ChartColumn },
      { rota: 'indicadores', rotulo: 'Indicadores', icone: ChartNoAxesCombined },
      { rota: 'mensagens', rotulo: 'Mensagens', icone: MessageSquareText },
    ],
  },
];

export const ITEM_CONFIGURACOES: ItemMenu = { rota: 'configuracoes', rotulo: 'Configurações', icone: Settings };
