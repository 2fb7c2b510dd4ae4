import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { invocar } from '../lib/ponte';
import { useRetorno } from './retorno';
import { BarraLateral } from './BarraLateral';
import { bloquear_agora, useBloqueioAutomatico } from './bloqueio';
import { ProvedorClientes } from '../clientes/ProvedorClientes';
import { PaginaDaRota } from './Paginas';
import { cria_nova_pagina } from './navegacao';
import { pode_sair_da_pagina } from './saida';
import { focaveis } from '../componentes/foco';
import type { AberturaDaCasca } from '../lib/abertura';
import { ContextoAplicacaoReact, type Configuracoes, type ContextoAplicacao, type Empresa, type Rota } from './contexto';

// The shell opens once per run; its opening tasks must not run twice even if it is remounted.
let tarefasIniciadas = false;

// `ler_configuracoes_de_novo`: after the weekly backup ran or failed, its result (the
// failure the dashboard shows until a backup succeeds) is read again.
function iniciarTarefasDeAbertura(ler_configuracoes_de_novo: () => void) {
  if (tarefasIniciadas) return;
  tarefasIniciadas = true;
  invocar('backup_automatico').then((feito) => {
    if (feito !== null) ler_configuracoes_de_novo();
  }, ler_configuracoes_de_novo);
}

// `abertura`: the first reads, already answered before the page's first render.
export function CascaPrincipal({ abertura }: { abertura?: AberturaDaCasca }) {
  const { erro_nao_tratado, executar_e_avisar } = useRetorno();
  const [temSenha, setTemSenha] = useState(abertura?.tem_senha ?? false);
  const [cfg, setCfg] = useState<Configuracoes | null>(abertura?.cfg ?? null);
  const [empresa, setEmpresa] = useState<Empresa | null>(abertura?.empresa ?? null);
  const [versao, setVersao] = useState(0);
  const [rota, setRota] = useState<Rota>({ pagina: 'painel' });
  // Changes whenever a page must be created afresh.
  const [chavePagina, setChavePagina] = useState(0);
  const rotaAtual = useRef(rota);
  const conteudo = useRef<HTMLElement>(null);

  useEffect(
    () =>
      iniciarTarefasDeAbertura(() => {
        invocar('ler_configuracoes').then((c) => setCfg(c ?? {}), erro_nao_tratado);
      }),
    [erro_nao_tratado],
  );

  // What the opening already read is not read again at once.
  const jaLido = useRef(abertura !== undefined);
  useEffect(() => {
    if (jaLido.current) {
      jaLido.current = false;
      return;
    }
    // Independent reads: each replaces its value when it arrives; a failure keeps the old one.
    invocar('ler_configuracoes').then((c) => setCfg(c ?? {}), erro_nao_tratado);
    invocar('ler_empresa').then((e) => setEmpresa(e ?? null), erro_nao_tratado);
    invocar('tem_senha').then((r) => setTemSenha(r?.tem_senha === true), erro_nao_tratado);
  }, [versao, erro_nao_tratado]);

  const recarregar = useCallback(() => setVersao((v) => v + 1), []);

  // Without a password the core refuses, and its text says why.
  const bloquear = useCallback(() => void executar_e_avisar(bloquear_agora), [executar_e_avisar]);
  useEffect(() => {
    const aoTeclar = (e: KeyboardEvent) => {
      if (!e.ctrlKey || e.altKey || e.shiftKey || e.metaKey || e.key.toLowerCase() !== 'l') return;
      e.preventDefault();
      bloquear();
    };
    window.addEventListener('keydown', aoTeclar);
    return () => window.removeEventListener('keydown', aoTeclar);
  }, [bloquear]);
  useBloqueioAutomatico(Number(cfg?.bloqueio_minutos ?? '0'), temSenha, bloquear);

  const navegar = useCallback((nova: Rota) => {
    const ir = () => {
      if (cria_nova_pagina(rotaAtual.current, nova)) setChavePagina((c) => c + 1);
      rotaAtual.current = nova;
      setRota(nova);
      conteudo.current?.scrollTo({ top: 0 });
    };
    // Another page: the one on show may hold edits the user has not saved.
    if (rotaAtual.current.pagina === nova.pagina) ir();
    else void pode_sair_da_pagina().then((sim) => sim && ir());
  }, []);

  const contexto = useMemo<ContextoAplicacao | null>(
    () => (cfg ? { cfg, empresa, versao, recarregar, rota, navegar } : null),
    [cfg, empresa, versao, recarregar, rota, navegar],
  );

  if (!contexto) return null;

  return (
    <ContextoAplicacaoReact.Provider value={contexto}>
      <ProvedorClientes>
        {/* The first stop of the Tab key: past the sidebar, straight to the page. */}
        <a
          href="#conteudo"
          className="sr-only focus:not-sr-only focus:fixed focus:top-2 focus:left-2 focus:z-50 focus:rounded-md focus:bg-white focus:px-3 focus:py-2 focus:font-medium focus:text-slate-900 focus:shadow"
          onClick={(e) => {
            e.preventDefault();
            if (conteudo.current) focaveis(conteudo.current)[0]?.focus();
          }}
        >
          Pular para o conteúdo
        </a>
        <div className="flex h-full">
          <BarraLateral
            cfg={contexto.cfg}
            empresa={empresa}
            pagina={rota.pagina}
            navegar={navegar}
            aoBloquear={temSenha ? bloquear : undefined}
          />
          <main id="conteudo" ref={conteudo} className="min-w-0 flex-1 overflow-y-auto">
            <PaginaDaRota key={chavePagina} rota={rota} />
          </main>
        </div>
      </ProvedorClientes>
    </ContextoAplicacaoReact.Provider>
  );
}
