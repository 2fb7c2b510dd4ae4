import { useState } from 'react';
import { KeyRound, Plus, Save, Trash2 } from 'lucide-react';
import { acesso_ligado, type CampoAcesso } from '../../clientes/DadosAcesso';
import { invocar } from '../../lib/ponte';
import type { Configuracoes } from '../../shell/contexto';
import { useLeitura } from '../../shell/leitura';
import { useRetorno } from '../../shell/retorno';
import { SecaoConfiguracao } from './SecaoConfiguracao';

interface Props {
  cfg: Configuracoes;
  temSenha: boolean | null;
}

const iguais = (a: CampoAcesso[], b: CampoAcesso[]) => JSON.stringify(a) === JSON.stringify(b);

// Shown once the preference is on: which fields each client's access data has, and how
// they are stored.
export function SecaoAcessos({ cfg, temSenha }: Props) {
  const { executar_e_avisar, erro_nao_tratado } = useRetorno();
  const ligado = acesso_ligado(cfg);
  const [guardados, setGuardados] = useState<CampoAcesso[]>([]);
  const [campos, setCampos] = useState<CampoAcesso[]>([]);
  const [protegidos, setProtegidos] = useState(false);
  const [leitura, setLeitura] = useState(0);
  useLeitura(
    () => (ligado ? invocar('campos_de_acesso') : null),
    (r) => {
      setGuardados(r.campos);
      setCampos(r.campos);
      setProtegidos(r.protegidos);
    },
    erro_nao_tratado,
    [ligado, temSenha, leitura],
  );
  const mudar = (i: number, parcial: Partial<CampoAcesso>) =>
    setCampos((cs) => cs.map((c, j) => (j === i ? { ...c, ...parcial } : c)));
  const salvar = async () => {
    if (await executar_e_avisar(() => invocar('gravar_campos_acesso', { campos }), 'Campos de acesso salvos.'))
      setLeitura((n) => n + 1);
  };

  if (!ligado) return null;
  return (
    <SecaoConfiguracao
      icone={KeyRound}
      titulo="Dados de acesso"
      descricao="Usuário, senha, aplicativo e outros dados da linha de cada cliente, no cadastro e no painel do cliente."
    >
      <p className="text-xs text-slate-600" data-protecao-acessos>
        {!temSenha
          ? 'Sem senha de acesso, os dados de acesso ficam no arquivo como os outros campos.'
          : protegidos
            ? 'Com a senha de acesso, os campos secretos ficam cifrados no arquivo e nos backups.'
            : 'Gere um novo código de recuperação em Senha de acesso para cifrar os campos secretos.'}
      </p>
      <ul className="mt-3 space-y-2" aria-label="Campos de acesso">
        {campos.map((c, i) => (
          <li key={i} className="flex items-center gap-3">
            <input
              className="campo min-w-0 flex-1"
              aria-label={`Nome do campo ${i + 1}`}
              maxLength={60}
              value={c.nome}
              onChange={(e) => mudar(i, { nome: e.target.value })}
            />
            <label className="flex shrink-0 items-center gap-1.5 text-sm text-slate-700">
              <input type="checkbox" checked={c.secreto} onChange={(e) => mudar(i, { secreto: e.target.checked })} />
              Secreto
            </label>
            <button
              type="button"
              className="btn-icone shrink-0"
              aria-label={`Remover o campo ${c.nome || i + 1}`}
              disabled={campos.length === 1}
              onClick={() => setCampos((cs) => cs.filter((_, j) => j !== i))}
            >
              <Trash2 size={16} />
            </button>
          </li>
        ))}
      </ul>
      <div className="mt-3 flex flex-wrap gap-2">
        <button
          type="button"
          className="btn-secundario"
          disabled={campos.length >= 20}
          onClick={() => setCampos((cs) => [...cs, { nome: '', secreto: false }])}
        >
          <Plus size={16} />
          Adicionar campo
        </button>
        <button type="button" className="btn-primario" disabled={iguais(campos, guardados)} onClick={salvar}>
          <Save size={16} />
          Salvar campos
        </button>
      </div>
      <p className="mt-2 text-xs text-slate-500">
        Um campo secreto aparece oculto no painel do cliente até você pedir para mostrar. Renomear um campo não leva
        os valores já guardados com o nome antigo.
      </p>
    </SecaoConfiguracao>
  );
}
