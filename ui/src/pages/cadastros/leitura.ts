import { useState } from 'react';
import { invocar } from '../../lib/ponte';
import { useAplicacao } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import type { Fornecedor, PlanoDaLista } from './tipos';

// Plans and suppliers, read together on every reload; plans are null until the first answer.
export function usePlanosEFornecedores() {
  const { versao } = useAplicacao();
  const { erro_nao_tratado } = useRetorno();
  const [planos, setPlanos] = useState<PlanoDaLista[] | null>(null);
  const [fornecedores, setFornecedores] = useState<Fornecedor[]>([]);
  useLeitura(
    () => Promise.all([invocar('listar_planos'), invocar('listar_fornecedores')]),
    ([p, f]) => {
      setPlanos(p);
      setFornecedores(f);
    },
    erro_nao_tratado,
    [versao, erro_nao_tratado],
  );
  return { planos, fornecedores };
}
