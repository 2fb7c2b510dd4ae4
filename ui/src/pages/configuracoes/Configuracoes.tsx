import { useCallback, useEffect, useRef, useState } from 'react';
import { invocar } from '../../lib/ponte';
import { useRetorno } from '../../shell/retorno';
import { useAplicacao, type Configuracoes as MapaConfiguracoes } from '../../shell/contexto';
import { CabecalhoPagina } from '../../componentes/CabecalhoPagina';
import { SecaoNegocio } from './SecaoNegocio';
import { SecaoPreferencias } from './SecaoPreferencias';
import { SecaoOrigens } from './SecaoOrigens';
import { SecaoMeusFiltros } from './SecaoMeusFiltros';
import { SecaoSenha } from './SecaoSenha';
import { SecaoAcessos } from './SecaoAcessos';
import { SecaoBackup } from './SecaoBackup';
import { SecaoDiagnostico } from './SecaoDiagnostico';

export function Configuracoes() {
  const { executar_e_avisar, erro_nao_tratado } = useRetorno();
  const aplicacao = useAplicacao();
  const { recarregar } = aplicacao;
  // The page's own copy: a control shows its new value before it is stored.
  const [cfg, setCfg] = useState<MapaConfiguracoes>(aplicacao.cfg);
  const [temSenha, setTemSenha] = useState<boolean | null>(null);
  const [versao, setVersao] = useState('');
  const [sistema, setSistema] = useState('');
  const [arquivoLog, setArquivoLog] = useState<string | null>(null);

  const recarregar_configuracoes = useCallback(async () => {
    try {
      const [mapa, senha] = await Promise.all([
        invocar('ler_configuracoes'),
        invocar('tem_senha'),
      ]);
      setCfg(mapa ?? {});
      setTemSenha(senha.tem_senha);
    } catch (falha) {
      erro_nao_tratado(falha);
    }
    recarregar();
  }, [erro_nao_tratado, recarregar]);

  useEffect(() => {
    recarregar_configuracoes();
    invocar('versao').then(setVersao, erro_nao_tratado);
    invocar('sistema_operacional').then(setSistema, erro_nao_tratado);
    invocar('arquivo_log').then(setArquivoLog, erro_nao_tratado);
  }, [recarregar_configuracoes, erro_nao_tratado]);

  // Writes go one after another, so the last keystroke is the value that stays.
  const fila = useRef<Promise<void>>(Promise.resolve());
  const salvar_preferencia = useCallback(
    (chave: string, valor: string) => {
      setCfg((c) => ({ ...c, [chave]: valor }));
      fila.current = fila.current.then(async () => {
        const ok = await executar_e_avisar(() => invocar('gravar_configuracao', { chave, valor }));
        if (ok) recarregar();
      });
    },
    [executar_e_avisar, recarregar],
  );

  return (
    <div>
      <CabecalhoPagina titulo="Configurações" />
      <div className="space-y-6 px-8 py-6">
        <SecaoNegocio />
        <SecaoPreferencias cfg={cfg} salvar_preferencia={salvar_preferencia} sistema={sistema} />
        <SecaoOrigens cfg={cfg} salvar_preferencia={salvar_preferencia} />
        <SecaoMeusFiltros />
        <SecaoSenha
          temSenha={temSenha}
          minutosBloqueio={cfg.bloqueio_minutos}
          salvar_preferencia={salvar_preferencia}
          recarregar_configuracoes={recarregar_configuracoes}
        />
        <SecaoAcessos cfg={cfg} temSenha={temSenha} />
        <SecaoBackup cfg={cfg} recarregar_configuracoes={recarregar_configuracoes} />
        <SecaoDiagnostico arquivoLog={arquivoLog} />
        <p className="text-center text-xs text-slate-500">Vencora Pro versão {versao}</p>
      </div>
    </div>
  );
}
