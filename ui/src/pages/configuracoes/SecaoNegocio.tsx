import { useEffect, useRef, useState, type ChangeEvent, type FormEvent } from 'react';
import { Building2, ImagePlus, Save } from 'lucide-react';
import { invocar } from '../../lib/ponte';
import { useRetorno } from '../../shell/retorno';
import { useAplicacao, type Empresa } from '../../shell/contexto';
import { CampoRotulado } from '../../componentes/CampoRotulado';
import { EMPRESA_VAZIA, FormularioEmpresa, type DadosEmpresa } from '../../componentes/FormularioEmpresa';
import { SecaoConfiguracao } from './SecaoConfiguracao';
import { reduzir_logo } from './logo';

function dados_da_empresa(e: Empresa): DadosEmpresa {
  const r = { ...EMPRESA_VAZIA };
  for (const campo of Object.keys(EMPRESA_VAZIA) as (keyof DadosEmpresa)[]) r[campo] = e[campo] ?? '';
  return r;
}

export function SecaoNegocio() {
  const { avisar, executar_e_avisar, erro_nao_tratado } = useRetorno();
  const { recarregar } = useAplicacao();
  const [dados, setDados] = useState<DadosEmpresa>(EMPRESA_VAZIA);
  const [salvando, setSalvando] = useState(false);
  const seletor = useRef<HTMLInputElement>(null);

  useEffect(() => {
    invocar('ler_empresa').then((e) => {
      if (e) setDados(dados_da_empresa(e));
    }, erro_nao_tratado);
  }, [erro_nao_tratado]);

  const salvar = async (e: FormEvent) => {
    e.preventDefault();
    if (salvando) return;
    const nome = dados.nome.trim();
    if (!nome) {
      avisar('Informe o nome do negócio.', 'erro');
      return;
    }
    setSalvando(true);
    const ok = await executar_e_avisar(() => invocar('salvar_empresa', { ...dados, nome }), 'Dados do negócio salvos.');
    setSalvando(false);
    if (ok) {
      setDados((d) => ({ ...d, nome }));
      recarregar();
    }
  };

  const aoEscolherImagem = async (e: ChangeEvent<HTMLInputElement>) => {
    const caixa = e.target;
    const arquivo = caixa.files?.[0];
    // Reset at once, so picking the same file again still fires a change.
    caixa.value = '';
    if (!arquivo) return;
    try {
      const logo = await reduzir_logo(arquivo);
      setDados((d) => ({ ...d, logo }));
    } catch (falha) {
      erro_nao_tratado(falha);
    }
  };

  return (
    <SecaoConfiguracao
      icone={Building2}
      titulo="Seu negócio"
      descricao="Usados nas mensagens de WhatsApp e nos recibos. Podem ser alterados quando quiser."
    >
      <form onSubmit={salvar}>
        <FormularioEmpresa valor={dados} aoMudar={setDados} />
        <div className="mt-3 grid grid-cols-6 gap-3">
          <div className="col-span-2">
            <span className="rotulo">Logo</span>
            <div className="flex items-center gap-3">
              <div
                className="flex h-16 w-16 shrink-0 items-center justify-center overflow-hidden rounded-md border border-dashed border-slate-300 bg-slate-50"
                data-previa-logo
              >
                {dados.logo ? (
                  <img src={dados.logo} alt="Logo" className="max-h-full max-w-full object-contain" />
                ) : (
                  <ImagePlus size={22} className="text-slate-400" aria-hidden />
                )}
              </div>
              <div className="flex flex-col items-start gap-1">
                <button type="button" className="link text-xs" onClick={() => seletor.current?.click()}>
                  Escolher imagem
                </button>
                {dados.logo && (
                  <button
                    type="button"
                    className="text-xs font-medium text-red-600 hover:underline"
                    onClick={() => setDados((d) => ({ ...d, logo: '' }))}
                  >
                    Remover
                  </button>
                )}
              </div>
              <input
                ref={seletor}
                type="file"
                accept="image/png,image/jpeg"
                className="hidden"
                aria-label="Imagem do logo"
                onChange={aoEscolherImagem}
              />
            </div>
          </div>
          <CampoRotulado className="col-span-4" rotulo="Rodapé do recibo" dica="Aparece no rodapé do recibo em PDF.">
            <input
              className="campo"
              name="rodape"
              value={dados.rodape}
              onChange={(e) => setDados((d) => ({ ...d, rodape: e.target.value }))}
            />
          </CampoRotulado>
        </div>
        <div className="mt-4">
          <button type="submit" className="btn-primario" disabled={salvando}>
            <Save size={16} />
            Salvar dados
          </button>
        </div>
      </form>
    </SecaoConfiguracao>
  );
}
