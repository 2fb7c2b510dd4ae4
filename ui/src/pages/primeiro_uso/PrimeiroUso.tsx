import { useState, type FormEvent } from 'react';
import { ArrowRight, Building2 } from 'lucide-react';
import { invocar, texto_do_erro } from '../../lib/ponte';
import { MolduraBoasVindas } from '../../componentes/MolduraBoasVindas';
import { EMPRESA_VAZIA, FormularioEmpresa, type DadosEmpresa } from '../../componentes/FormularioEmpresa';

export function PrimeiroUso({ aoConcluir }: { aoConcluir: () => void }) {
  const [dados, setDados] = useState<DadosEmpresa>(EMPRESA_VAZIA);
  const [erro, setErro] = useState('');
  const [salvando, setSalvando] = useState(false);

  // Errors show in the line above the button, never as notices.
  const enviar = async (e: FormEvent) => {
    e.preventDefault();
    if (salvando) return;
    setErro('');
    const nome = dados.nome.trim();
    if (!nome) {
      setErro('Informe o nome do negócio.');
      return;
    }
    setSalvando(true);
    try {
      await invocar('salvar_empresa', { ...dados, nome, email: dados.email.trim(), logo: '', rodape: '' });
    } catch (falha) {
      setErro(texto_do_erro(falha));
      setSalvando(false);
      return;
    }
    setSalvando(false);
    aoConcluir();
  };

  return (
    <MolduraBoasVindas largura="48rem">
      <h1 className="text-xl font-semibold text-slate-900">Vamos configurar seu negócio</h1>
      <p className="mt-1 text-slate-600">Preencha uma única vez. Tudo pode ser alterado depois em Configurações.</p>
      <form onSubmit={enviar} className="mt-6">
        <div className="titulo-secao mb-3 flex items-center gap-1.5">
          <Building2 size={14} />
          Seu negócio
        </div>
        <FormularioEmpresa valor={dados} aoMudar={setDados} />
        {erro && <div className="mt-4 rounded-md bg-red-50 px-3 py-2 text-red-700">{erro}</div>}
        <div className="mt-6 flex justify-end">
          <button type="submit" className="btn-primario px-6" disabled={salvando}>
            Começar a usar
            <ArrowRight size={16} />
          </button>
        </div>
      </form>
    </MolduraBoasVindas>
  );
}
