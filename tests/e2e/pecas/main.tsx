// The shared pieces mounted on one page, each with its state shown beside it,
// so the browser tests can drive them without any page of the application.
import './estilo.css';
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { Pencil, Trash2 } from 'lucide-react';
import { ProvedorRetorno } from '../../../ui/src/shell/ProvedorRetorno';
import { useRetorno } from '../../../ui/src/shell/retorno';
import { Modal } from '../../../ui/src/componentes/Modal';
import { MenuOpcoes } from '../../../ui/src/componentes/MenuOpcoes';
import { CampoCiclo, type TipoCiclo } from '../../../ui/src/componentes/CampoCiclo';
import { CampoDinheiro } from '../../../ui/src/componentes/CampoDinheiro';
import { CampoData } from '../../../ui/src/componentes/CampoData';
import { useLeitura } from '../../../ui/src/shell/leitura';

// Reads the test answers by hand, in any order. The count moves on a later task than
// the answer, so once it shows, whatever the answer was going to change has changed.
const pendentes = new Map<string, (valor: string) => void>();
function Leitura() {
  const [chave, setChave] = useState('');
  const [mostrado, setMostrado] = useState('');
  const [respondidas, setRespondidas] = useState(0);
  useLeitura(
    () => (chave === '' ? null : new Promise<string>((r) => pendentes.set(chave, r))),
    setMostrado,
    () => {},
    [chave],
  );
  const responder = (k: string) => {
    pendentes.get(k)?.('resposta ' + k);
    setTimeout(() => setRespondidas((n) => n + 1));
  };
  return (
    <div>
      {['a', 'b'].map((k) => (
        <span key={k}>
          <button id={'ler-' + k} onClick={() => setChave(k)}>
            ler {k}
          </button>
          <button id={'responder-' + k} onClick={() => responder(k)}>
            responder {k}
          </button>
        </span>
      ))}
      <output id="leitura">{mostrado}</output>
      <output id="respondidas">{respondidas}</output>
    </div>
  );
}

function Pecas() {
  const r = useRetorno();
  const [valor, setValor] = useState(0);
  const [ciclo, setCiclo] = useState<{ tipo: TipoCiclo; qtd: number }>({ tipo: 'mensal', qtd: 1 });
  const [linha, setLinha] = useState('');
  const [escolha, setEscolha] = useState('');
  const [resposta, setResposta] = useState('');
  const [janela, setJanela] = useState(false);
  const [enviado, setEnviado] = useState(0);
  const [data, setData] = useState('2025-03-10');
  const [dataEnviada, setDataEnviada] = useState(0);

  const perguntar = async (perigo: boolean) =>
    setResposta(String(await r.confirmar({ titulo: 'Excluir', texto: 'Tem certeza?', acao: 'Excluir', perigo })));

  return (
    <div className="space-y-4 p-6">
      <div>
        <CampoDinheiro id="dinheiro" valor={valor} aoMudar={setValor} placeholder="0,00" />
        <output id="valor">{String(valor)}</output>
        <button id="valor-mil" onClick={() => setValor(1000)}>mil</button>
      </div>
      <form
        id="form-ciclo"
        onSubmit={(e) => {
          e.preventDefault();
          setEnviado((n) => n + 1);
        }}
      >
        <CampoCiclo tipo={ciclo.tipo} qtd={ciclo.qtd} aoMudar={(tipo, qtd) => setCiclo({ tipo, qtd })} />
        <output id="ciclo">{`${ciclo.tipo} ${ciclo.qtd}`}</output>
        <output id="enviado">{enviado}</output>
        <button id="enviar-ciclo">enviar</button>
      </form>
      <form
        id="form-data"
        onSubmit={(e) => {
          e.preventDefault();
          setDataEnviada((n) => n + 1);
        }}
      >
        <CampoData id="data" name="data" valor={data} aoMudar={setData} />
        <output id="data-valor">{data}</output>
        <output id="data-enviada">{dataEnviada}</output>
        <button id="enviar-data">enviar</button>
        <button type="button" id="data-fora" onClick={() => setData('2025-12-31')}>
          fora
        </button>
      </form>
      <table className="tabela">
        <tbody>
          <tr id="linha" onClick={() => setLinha('aberta')}>
            <td>Cliente</td>
            <td>
              <MenuOpcoes
                opcoes={[
                  { rotulo: 'Editar', icone: Pencil, acao: () => setEscolha('editar') },
                  null,
                  false,
                  { rotulo: 'Excluir', icone: Trash2, perigo: true, acao: () => setEscolha('excluir') },
                ]}
              />
            </td>
          </tr>
        </tbody>
      </table>
      <output id="linha-estado">{linha}</output>
      <output id="escolha">{escolha}</output>
      <output id="resposta">{resposta}</output>
      <button id="perguntar" onClick={() => perguntar(false)}>perguntar</button>
      <button id="perguntar-perigo" onClick={() => perguntar(true)}>perguntar perigo</button>
      <button id="abrir-janela" onClick={() => setJanela(true)}>janela</button>
      <button id="aviso-ok" onClick={() => r.avisar('Tudo certo.')}>ok</button>
      <button id="aviso-erro" onClick={() => r.avisar('Deu errado.', 'erro')}>erro</button>
      <button
        id="executar-falha"
        onClick={async () => setResposta(String(await r.executar_e_avisar(async () => Promise.reject(new Error('Falha simulada.')), 'nunca')))}
      >
        falha
      </button>
      <button
        id="executar-ok"
        onClick={async () => setResposta(String(await r.executar_e_avisar(async () => {}, 'Salvo.')))}
      >
        sucesso
      </button>
      <Leitura />
      {janela && (
        <Modal titulo="Janela" largura="32rem" aoFechar={() => setJanela(false)}>
          <input id="janela-campo" aria-label="Campo da janela" />
          <button id="perguntar-na-janela" onClick={() => perguntar(false)}>perguntar</button>
        </Modal>
      )}
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <ProvedorRetorno>
    <Pecas />
  </ProvedorRetorno>,
);
