#include "vistas/vista_clientes.h"

#include <algorithm>
#include <string_view>

#include "storage/repositorios.h"

namespace vencora {

namespace {

// Where each field the list needs sits in the rows of percorrer_clientes_por_id.
class Colunas {
 public:
  explicit Colunas(const Linha& l) {
    for (size_t k = 0; k < kCampos; ++k) posicao_[k] = l.posicao(kNomes[k]);
  }

  long long id(const Linha& l) const { return numero(l, kId).value_or(0); }

  void ler(const Linha& l, ClienteLista& c, const ClienteLista* anterior) const {
    c.id = valor(l, kId);
    c.valor = valor(l, kValor);
    c.custo = valor(l, kCusto);
    c.ciclo_qtd = valor(l, kCicloQtd);
    c.plano = valor(l, kPlano);
    c.fornecedor = valor(l, kFornecedor);
    c.nova_mensalidade = valor(l, kNovaMensalidade);
    c.nome = texto(l, kNome);
    c.telefone = texto(l, kTelefone);
    c.vencimento = texto(l, kVencimento);
    c.situacao = texto(l, kSituacao);
    c.ciclo_tipo = texto(l, kCicloTipo);
    c.ultimo_aviso = texto(l, kUltimoAviso);
    c.numero_id = id(l);
    c.plano_id = numero(l, kPlanoId);
    c.fornecedor_id = numero(l, kFornecedorId);
    c.email = texto(l, kEmail);
    c.observacao = texto(l, kObservacao);
    c.promessa = texto(l, kPromessa);
    c.origem = texto(l, kOrigem);
    c.indicado_por = numero(l, kIndicadoPor);
    completar_cliente_da_lista(c, anterior);
  }

  // Whether the row holds exactly what `c` was read from (so all worked out from it holds too).
  bool igual(const Linha& l, const ClienteLista& c) const {
    return mesmo(l, kId, c.id) && mesmo(l, kValor, c.valor) && mesmo(l, kCusto, c.custo) &&
           mesmo(l, kCicloQtd, c.ciclo_qtd) && mesmo(l, kPlano, c.plano) && mesmo(l, kFornecedor, c.fornecedor) &&
           mesmo(l, kNovaMensalidade, c.nova_mensalidade) &&
           mesmo_texto(l, kNome, c.nome) && mesmo_texto(l, kTelefone, c.telefone) &&
           mesmo_texto(l, kVencimento, c.vencimento) && mesmo_texto(l, kSituacao, c.situacao) &&
           mesmo_texto(l, kCicloTipo, c.ciclo_tipo) && mesmo_texto(l, kUltimoAviso, c.ultimo_aviso) &&
           mesmo_texto(l, kEmail, c.email) && mesmo_texto(l, kObservacao, c.observacao) &&
           mesmo_texto(l, kPromessa, c.promessa) && mesmo_texto(l, kOrigem, c.origem) &&
           numero(l, kIndicadoPor) == c.indicado_por &&
           numero(l, kPlanoId) == c.plano_id && numero(l, kFornecedorId) == c.fornecedor_id;
  }

  // The due date as ORDER BY compares it: numbers, then texts, then blobs; numbers by
  // value, the rest byte by byte (a blob's hex text keeps its bytes' order).
  OrdemDoVencimento ordem_do_vencimento(const Linha& l) const {
    const int p = posicao_[kVencimento];
    if (p < 0 || l.nulo(p)) return {0, 0};
    if (l.e_texto(p)) return {2, 0};
    const Json v = l.valor(p);
    return v.is_number() ? OrdemDoVencimento{1, v.get<double>()} : OrdemDoVencimento{3, 0};
  }

 private:
  enum Campo : size_t {
    kId, kValor, kCusto, kCicloQtd, kPlano, kFornecedor, kNome, kTelefone, kVencimento, kSituacao, kCicloTipo,
    kUltimoAviso, kPlanoId, kFornecedorId, kEmail, kObservacao, kPromessa, kOrigem, kIndicadoPor, kNovaMensalidade,
    kCampos
  };
  static constexpr std::array<const char*, kCampos> kNomes = {
      "id",       "valor",      "custo",        "ciclo_qtd", "plano",         "fornecedor", "nome",  "telefone",
      "vencimento", "situacao", "ciclo_tipo", "ultimo_aviso", "plano_id", "fornecedor_id", "email", "observacao",
      "promessa_pagamento", "origem", "indicado_por", "nova_mensalidade"};

  Json valor(const Linha& l, Campo k) const { return posicao_[k] < 0 ? Json() : l.valor(posicao_[k]); }
  // As the JSON row would read: only a text is a text (a blob reads as its hex).
  std::string texto(const Linha& l, Campo k) const {
    if (posicao_[k] >= 0 && l.e_texto(posicao_[k])) return std::string(l.texto(posicao_[k]));
    Json v = valor(l, k);
    return v.is_string() ? std::move(v.get_ref<std::string&>()) : std::string();
  }
  // The same value of the same kind (35 and 35.0 are written differently).
  bool mesmo(const Linha& l, Campo k, const Json& j) const {
    const int p = posicao_[k];
    if (p < 0 || l.nulo(p)) return j.is_null();
    if (l.e_texto(p)) return j.is_string() && l.texto(p) == j.get_ref<const std::string&>();
    const Json v = l.valor(p);
    return v.type() == j.type() && v == j;
  }
  bool mesmo_texto(const Linha& l, Campo k, const std::string& t) const {
    const int p = posicao_[k];
    if (p >= 0 && l.e_texto(p)) return l.texto(p) == t;
    return texto(l, k) == t;
  }
  std::optional<long long> numero(const Linha& l, Campo k) const {
    const Json v = valor(l, k);
    return v.is_number() ? std::optional<long long>(v.get<long long>()) : std::nullopt;
  }

  std::array<int, kCampos> posicao_{};
};

}  // namespace

struct VistaClientes::Leitura {
  std::shared_ptr<Lidas> lidas;
  bool no_lugar = false;                 // the kept rows are brought up to date where they lie
  size_t antes = 0;                      // rows kept before, when in place
  std::vector<OrdemDoVencimento> ordem;  // of each row
  std::vector<char> lida;                // of the rows kept before: still in the file
  std::vector<size_t> por_id;            // positions in the rows, in id order
  bool mudou = false;                    // whether any row changed, came, went or moved
  bool so_alguns = false;                // only the clients that changed are read
  std::vector<char> relida;              // of the rows kept before: read again (so_alguns)
  std::optional<Colunas> colunas;
  std::vector<size_t> posicoes;  // the row that goes to each place; rows gone from the file last
  size_t ficam = 0;              // rows still in the file

  Linhas& v() { return lidas->linhas; }

  // A kept row brought up to the file's: read again only when it differs.
  void atualizar(const Linha& l, size_t p, const OrdemDoVencimento& o) {
    lida[p] = 1;
    if (!colunas->igual(l, v()[p])) {
      mudou = true;
      ClienteLista nova;
      colunas->ler(l, nova, &v()[p]);
      v()[p] = std::move(nova);
      lidas->textos[p] = {};
    }
    ordem[p] = o;
  }
  // A row not kept here: added at the end (its text slot comes with the places, in mover).
  void acrescentar(const Linha& l, const ClienteLista* anterior, const OrdemDoVencimento& o) {
    colunas->ler(l, v().emplace_back(), anterior);
    mudou = true;
    ordem.push_back(o);
  }
  void ordenar();
  void mover();
};

VistaClientes::Leitura VistaClientes::comecar(const std::vector<int64_t>* so_estes) {
  Leitura l;
  // When no call holds the kept rows any more they are brought up to date where they lie:
  // an unchanged row stays as it is, a changed one is read again, and only rows whose
  // place changed are moved. Building every row anew cost most of the reading.
  l.no_lugar = lidas_ && lidas_.use_count() == 1;
  if (l.no_lugar) {
    l.lidas = lidas_;
  } else {
    l.lidas = std::make_shared<Lidas>();
    if (lidas_) l.lidas->linhas.reserve(lidas_->linhas.size() + lidas_->linhas.size() / 16);
  }
  l.antes = l.no_lugar ? l.v().size() : 0;
  l.ordem.resize(l.antes);
  l.lida.assign(l.antes, 0);
  l.por_id.reserve(lidas_ ? lidas_->linhas.size() + lidas_->linhas.size() / 16 : 0);
  l.mudou = !l.no_lugar;
  l.so_alguns = so_estes && l.no_lugar && ordem_.size() == l.v().size();
  l.relida.assign(l.so_alguns ? l.antes : 0, 0);
  return l;
}

// Only the clients that changed are read again; every other row stays as it is, with its
// place in the due-date order as kept.
void VistaClientes::ler_os_alterados(Banco& b, const std::vector<int64_t>& so_estes, Leitura& l) {
  l.ordem = ordem_;
  std::fill(l.lida.begin(), l.lida.end(), 1);
  std::vector<std::pair<long long, size_t>> novas;  // id and position in the rows, in id order
  std::vector<long long> vistas;                    // ids still in the file, in order
  percorrer_clientes_dos_ids(b, so_estes, [&](const Linha& linha) {
    if (!l.colunas) l.colunas = Colunas(linha);
    const long long id = l.colunas->id(linha);
    vistas.push_back(id);
    const OrdemDoVencimento o = l.colunas->ordem_do_vencimento(linha);
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it != ids_.end() && *it == id) {
      const size_t p = por_id_[static_cast<size_t>(it - ids_.begin())];
      l.relida[p] = 1;
      l.atualizar(linha, p, o);
      return;
    }
    l.acrescentar(linha, nullptr, o);
    novas.emplace_back(id, l.v().size() - 1);
  });
  for (const int64_t id : so_estes) {
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id || std::binary_search(vistas.begin(), vistas.end(), id)) continue;
    l.lida[por_id_[static_cast<size_t>(it - ids_.begin())]] = 0;  // deleted
    l.mudou = true;
  }
  // Positions in id order: the kept rows still in the file, the new ones among them.
  size_t j = 0;
  for (size_t r = 0; r < ids_.size(); ++r) {
    for (; j < novas.size() && novas[j].first < ids_[r]; ++j) l.por_id.push_back(novas[j].second);
    if (l.lida[por_id_[r]]) l.por_id.push_back(por_id_[r]);
  }
  for (; j < novas.size(); ++j) l.por_id.push_back(novas[j].second);
}

// Every client, in id order (a plain pass over the table), each beside the same client as
// kept before.
void VistaClientes::ler_todos(Banco& b, Leitura& l) {
  ++leituras_inteiras_;
  size_t k = 0;
  percorrer_clientes_por_id(b, [&](const Linha& linha) {
    if (!l.colunas) l.colunas = Colunas(linha);
    const long long id = l.colunas->id(linha);
    while (k < ids_.size() && ids_[k] < id) ++k;
    const bool achada = k < ids_.size() && ids_[k] == id;
    const OrdemDoVencimento o = l.colunas->ordem_do_vencimento(linha);
    if (l.no_lugar && achada) {
      l.atualizar(linha, por_id_[k], o);
      l.por_id.push_back(por_id_[k]);
      return;
    }
    // Read beside the kept row of another array (when one is held elsewhere), never of the
    // rows being read, which may move as they grow.
    const ClienteLista* anterior = achada && !l.no_lugar ? &lidas_->linhas[por_id_[k]] : nullptr;
    l.acrescentar(linha, anterior, o);
    l.por_id.push_back(l.v().size() - 1);
  });
}

// The rows' places in listar_clientes' order: by due date, equal ones by id, as the
// due-date index gives them.
void VistaClientes::Leitura::ordenar() {
  const Linhas& c = v();
  posicoes.reserve(c.size());
  const auto antes_de = [&](size_t x, size_t y) {
    const OrdemDoVencimento &a = ordem[x], &b = ordem[y];
    if (a.classe != b.classe) return a.classe < b.classe;
    if (a.classe == 1) {
      if (a.numero != b.numero) return a.numero < b.numero;
    } else if (c[x].data >= 0 && c[y].data >= 0) {  // plain dates: the same order as their bytes
      if (c[x].data != c[y].data) return c[x].data < c[y].data;
    } else if (const int d = c[x].vencimento.compare(c[y].vencimento); d != 0) {
      return d < 0;
    }
    return c[x].numero_id < c[y].numero_id;
  };
  if (so_alguns) {
    // The rows not read again are in order already: only those read are placed among them.
    std::vector<size_t> quietas, lidas_agora;
    quietas.reserve(antes);
    for (size_t i = 0; i < c.size(); ++i) {
      if (i >= antes || (lida[i] && relida[i]))
        lidas_agora.push_back(i);
      else if (lida[i])
        quietas.push_back(i);
    }
    std::sort(lidas_agora.begin(), lidas_agora.end(), antes_de);
    posicoes = colocar_entre(quietas, lidas_agora, antes_de);
  } else {
    for (size_t i = 0; i < c.size(); ++i)
      if (i >= antes || lida[i]) posicoes.push_back(i);
    std::sort(posicoes.begin(), posicoes.end(), antes_de);
  }
  ficam = posicoes.size();
  for (size_t p = 0; p < ficam && !mudou; ++p) mudou = posicoes[p] != p;
  mudou = mudou || ficam != c.size();
  for (size_t i = 0; i < antes; ++i)
    if (!lida[i]) posicoes.push_back(i);
}

// Each row (and its text) to its place, along each cycle of the permutation: a second array
// of rows would cost its memory again. The rows gone from the file go last, then away.
void VistaClientes::Leitura::mover() {
  Linhas& c = v();
  Textos& t = lidas->textos;
  t.resize(c.size());  // the rows added have no text yet
  std::vector<char> feito(c.size(), 0);
  for (size_t i = 0; i < c.size(); ++i) {
    if (feito[i] || posicoes[i] == i) continue;
    ClienteLista guardada = std::move(c[i]);
    Guardado<TextoDaLinha> texto = std::move(t[i]);
    size_t j = i;
    for (;;) {
      feito[j] = 1;
      const size_t de = posicoes[j];
      if (de == i) {
        c[j] = std::move(guardada);
        t[j] = std::move(texto);
        break;
      }
      c[j] = std::move(c[de]);
      t[j] = std::move(t[de]);
      j = de;
    }
  }
  c.erase(c.begin() + static_cast<std::ptrdiff_t>(ficam), c.end());
  t.erase(t.begin() + static_cast<std::ptrdiff_t>(ficam), t.end());
}

// What is kept beside the rows, for the rows in their new places.
void VistaClientes::guardar(Banco& b, Leitura& l) {
  const Linhas& v = l.v();
  std::vector<size_t> lugar(l.posicoes.size());  // where the row that was at i went
  for (size_t p = 0; p < l.posicoes.size(); ++p) lugar[l.posicoes[p]] = p;
  std::vector<OrdemDoVencimento> nova_ordem(l.ficam);
  for (size_t p = 0; p < l.ficam; ++p) nova_ordem[p] = l.ordem[l.posicoes[p]];
  std::vector<size_t> novo_por_id(l.por_id.size());
  std::vector<long long> ids(l.por_id.size());
  for (size_t r = 0; r < l.por_id.size(); ++r) {
    novo_por_id[r] = lugar[l.por_id[r]];
    ids[r] = v[novo_por_id[r]].numero_id;
  }

  configuracoes_ = std::make_shared<const Json>(ler_configuracoes(b));
  // The same rows in the same places keep their index (a change elsewhere, as to a setting);
  // after a few rows were read again, the others lend it their ranks.
  if (l.so_alguns && l.mudou && indice_) {
    std::vector<size_t> de_onde(l.ficam);
    for (size_t p = 0; p < l.ficam; ++p)
      de_onde[p] = l.posicoes[p] < l.antes && !l.relida[l.posicoes[p]] ? l.posicoes[p] : IndiceDaLista::kNova;
    indice_ = std::make_shared<const IndiceDaLista>(v, *indice_, de_onde);
  } else if (l.mudou || !indice_) {
    indice_ = std::make_shared<const IndiceDaLista>(v);
  }
  lidas_ = std::move(l.lidas);
  por_id_ = std::move(novo_por_id);
  ordem_ = std::move(nova_ordem);
  ids_ = std::move(ids);
  ++leituras_;
}

void VistaClientes::ler(Banco& b, const std::vector<int64_t>* so_estes) {
  dia_ = {};  // of the rows read before: they go now, not at the next list call
  selecao_ = {};
  resumo_ = {};
  Leitura l = comecar(so_estes);
  if (l.so_alguns)
    ler_os_alterados(b, *so_estes, l);
  else
    ler_todos(b, l);
  l.ordenar();
  l.mover();
  guardar(b, l);
}

std::shared_ptr<const VistaClientes::Linhas> VistaClientes::atual(Banco& b,
                                                               std::shared_ptr<const IndiceDaLista>* indice,
                                                               std::shared_ptr<const Json>* configuracoes,
                                                               std::shared_ptr<const Textos>* textos) {
  std::lock_guard trava(m_);
  // What changed is asked before the rows are read: a change committed meanwhile reads
  // them again next time. The rows come from the clients, plans and suppliers; a change
  // to the settings alone (or to any other table) leaves them and their index as they are.
  const Alteracoes a = b.alteracoes_desde(desde_);
  const auto mudou = [&](std::string_view tabela) { return a.de(tabela) != nullptr; };
  if (!lidas_ || mudou("planos") || mudou("fornecedores"))
    ler(b);
  else if (const LinhasAlteradas* clientes = a.de("clientes"))
    ler(b, *clientes && (*clientes)->size() <= kRelidas ? &**clientes : nullptr);
  else if (mudou("configuracoes"))
    configuracoes_ = std::make_shared<const Json>(ler_configuracoes(b));
  desde_ = a.ate;
  if (indice) *indice = indice_;
  if (configuracoes) *configuracoes = configuracoes_;
  if (textos) *textos = std::shared_ptr<const Textos>(lidas_, &lidas_->textos);
  return std::shared_ptr<const Linhas>(lidas_, &lidas_->linhas);
}

std::shared_ptr<const DiaDaLista> VistaClientes::dia(const std::shared_ptr<const Linhas>& linhas,
                                                     const std::optional<long long>& dia_hoje, long long alerta) {
  std::lock_guard trava(m_);
  Dia& d = dia_;
  if (d.linhas != linhas || d.dia_hoje != dia_hoje || d.alerta != alerta || !d.dia)
    d = Dia{linhas, dia_hoje, alerta, std::make_shared<const DiaDaLista>(dia_da_lista(*linhas, alerta, dia_hoje))};
  return d.dia;
}

template <class T, class Calcular>
std::shared_ptr<const T> VistaClientes::das_linhas(DasLinhas<T>& d, const std::shared_ptr<const Linhas>& linhas,
                                                   std::string chave, int& contagem, const Calcular& calcular) {
  std::lock_guard trava(m_);
  if (d.linhas != linhas || d.chave != chave || !d.valor) {
    d = DasLinhas<T>{linhas, std::move(chave), std::make_shared<const T>(calcular())};
    ++contagem;
  }
  return d.valor;
}

std::shared_ptr<const SelecaoVista> VistaClientes::selecao(const std::shared_ptr<const Linhas>& linhas, long long alerta,
                                                           const std::string& hoje, const std::string& modo,
                                                           const Regua& regua) {
  std::string chave = hoje + '|' + std::to_string(alerta) + '|' + modo + '|' + (regua.ativa ? "1" : "0") + '|' +
                      std::to_string(regua.repetir);
  for (const long long e : regua.etapas) chave += ',' + std::to_string(e);
  return das_linhas(selecao_, linhas, std::move(chave), selecoes_,
                    [&] { return selecionar_vista(*linhas, alerta, hoje, modo, regua); });
}

std::shared_ptr<const ResumoVista> VistaClientes::resumo(const std::shared_ptr<const Linhas>& linhas, long long alerta,
                                                         const std::string& hoje) {
  return das_linhas(resumo_, linhas, hoje + '|' + std::to_string(alerta), resumos_,
                    [&] { return resumir_vista(*linhas, alerta, hoje); });
}

}  // namespace vencora
