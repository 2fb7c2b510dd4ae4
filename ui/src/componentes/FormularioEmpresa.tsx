import { useState } from 'react';
import { mascara_documento, mascara_telefone } from '../lib/formatos';
import { useProblemaDocumento, useProblemaTelefone } from '../lib/conferencias';
import { invocar } from '../lib/ponte';
import { AvisoDoCampo, CampoRotulado } from './CampoRotulado';
import { CampoEmail } from './CampoEmail';
import { useLeitura } from '../shell/leitura';

export interface DadosEmpresa {
  nome: string;
  cpf_cnpj: string;
  telefone: string;
  email: string;
  cidade: string;
  estado: string;
  pix: string;
  logo: string;
  rodape: string;
}

export const EMPRESA_VAZIA: DadosEmpresa = {
  nome: '',
  cpf_cnpj: '',
  telefone: '',
  email: '',
  cidade: '',
  estado: '',
  pix: '',
  logo: '',
  rodape: '',
};

export interface LeituraPix {
  ok: boolean;
  texto: string; // how the key will be read, or why it cannot be used
  cidade: string | null; // set when the city keeps the code from being made
}

// How the core reads the typed key, while it is typed; the latest answer wins.
function useLeituraPix(pix: string, cidade: string): LeituraPix | null {
  const [leitura, setLeitura] = useState<LeituraPix | null>(null);
  const vazia = pix.trim() === '';
  useLeitura(
    () => (vazia ? null : invocar('conferir_pix', { pix, cidade })),
    setLeitura,
    (_e, atual) => {
      if (atual) setLeitura(null);
    },
    [pix, cidade, vazia],
  );
  return vazia ? null : leitura;
}

interface PropsFormularioEmpresa {
  valor: DadosEmpresa;
  aoMudar: (valor: DadosEmpresa) => void;
}

// The business data fields, shared by the first-run setup and the settings page.
export function FormularioEmpresa({ valor, aoMudar }: PropsFormularioEmpresa) {
  const mudar = (campo: keyof DadosEmpresa, texto: string) => aoMudar({ ...valor, [campo]: texto });
  const leitura = useLeituraPix(valor.pix, valor.cidade);
  const problemaDocumento = useProblemaDocumento(valor.cpf_cnpj);
  const problemaTelefone = useProblemaTelefone(valor.telefone);

  return (
    <div className="grid grid-cols-12 gap-3">
      <CampoRotulado className="col-span-8" rotulo="Nome do negócio *" dica="Aparece nas mensagens e nos recibos.">
        <input
          className="campo"
          name="nome"
          required
          autoFocus
          value={valor.nome}
          onChange={(e) => mudar('nome', e.target.value)}
        />
      </CampoRotulado>
      <CampoRotulado
        className="col-span-4"
        rotulo="CPF / CNPJ"
        dica={problemaDocumento && <AvisoDoCampo texto={problemaDocumento} teste="problema-documento" />}
      >
        <input
          className="campo"
          name="cpf_cnpj"
          aria-invalid={problemaDocumento ? true : undefined}
          value={valor.cpf_cnpj}
          onChange={(e) => mudar('cpf_cnpj', mascara_documento(e.target.value))}
        />
      </CampoRotulado>
      <CampoRotulado
        className="col-span-4"
        rotulo="Telefone / WhatsApp"
        dica={problemaTelefone && <AvisoDoCampo texto={problemaTelefone} teste="problema-telefone" />}
      >
        <input
          className="campo"
          name="telefone"
          type="tel"
          value={valor.telefone}
          onChange={(e) => mudar('telefone', mascara_telefone(e.target.value))}
        />
      </CampoRotulado>
      <CampoRotulado className="col-span-8" rotulo="E-mail">
        <CampoEmail name="email" valor={valor.email} aoMudar={(email) => mudar('email', email)} />
      </CampoRotulado>
      <CampoRotulado className="col-span-10" rotulo="Cidade">
        <input className="campo" name="cidade" value={valor.cidade} onChange={(e) => mudar('cidade', e.target.value)} />
      </CampoRotulado>
      <CampoRotulado className="col-span-2" rotulo="UF">
        <input
          className="campo uppercase"
          name="estado"
          maxLength={2}
          value={valor.estado}
          onChange={(e) => mudar('estado', e.target.value.toUpperCase().slice(0, 2))}
        />
      </CampoRotulado>
      <CampoRotulado
        className="col-span-12"
        rotulo="Chave Pix"
        dica={
          <>
            Opcional. Pode ser incluída automaticamente nas mensagens de cobrança.
            {leitura && (
              <span className="mt-0.5 block" data-leitura-pix>
                <span className={'block ' + (leitura.ok ? 'text-emerald-700' : 'text-amber-700')}>{leitura.texto}</span>
                {leitura.cidade && <span className="block text-amber-700">{leitura.cidade}</span>}
              </span>
            )}
          </>
        }
      >
        <input className="campo" name="pix" value={valor.pix} onChange={(e) => mudar('pix', e.target.value)} />
      </CampoRotulado>
    </div>
  );
}
