#include "api/vista_clientes.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "api/regras_comum.h"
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
    completar_cliente_da_lista(c, anterior);
  }

  // Whether the row holds exactly what `c` was read from (so all worked out from it holds too).
  bool igual(const Linha& l, const ClienteLista& c) const {
    return mesmo(l, kId, c.id) && mesmo(l, kValor, c.valor) && mesmo(l, kCusto, c.custo) &&
           mesmo(l, kCicloQtd, c.ciclo_qtd) && mesmo(l, kPlano, c.plano) && mesmo(l, kFornecedor, c.fornecedor) &&
           mesmo_texto(l, kNome, c.nome) && mesmo_texto(l, kTelefone, c.telefone) &&
           mesmo_texto(l, kVencimento, c.vencimento) && mesmo_texto(l, kSituacao, c.situacao) &&
           mesmo_texto(l, kCicloTipo, c.ciclo_tipo) && mesmo_texto(l, kUltimoAviso, c.ultimo_aviso) &&
           mesmo_texto(l, kEmail, c.email) && mesmo_texto(l, kObservacao, c.observacao) &&
           mesmo_texto(l, kPromessa, c.promessa) &&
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
    kUltimoAviso, kPlanoId, kFornecedorId, kEmail, kObservacao, kPromessa, kCampos
  };
  static constexpr std::array<const char*, kCampos> kNomes = {
      "id",       "valor",      "custo",        "ciclo_qtd", "plano",         "fornecedor", "nome",  "telefone",
      "vencimento", "situacao", "ciclo_tipo", "ultimo_aviso", "plano_id", "fornecedor_id", "email", "observacao",
      "promessa_pagamento"};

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

std::shared_ptr<const VistaClientes::Linhas> VistaClientes::atual(Banco& b,
                                                               std::shared_ptr<const IndiceDaLista>* indice,
                                                               std::shared_ptr<const Json>* configuracoes) {
  std::lock_guard trava(m_);
  // What changed is asked before the rows are read: a change committed meanwhile reads
  // them again next time. The rows come from the clients, plans and suppliers; a change
  // to the settings alone (or to any other table) leaves them and their index as they are.
  const Alteracoes a = b.alteracoes_desde(desde_);
  const auto mudou = [&](std::string_view tabela) { return a.de(tabela) != nullptr; };
  if (!linhas_ || mudou("planos") || mudou("fornecedores"))
    ler(b);
  else if (const LinhasAlteradas* clientes = a.de("clientes"))
    ler(b, *clientes && (*clientes)->size() <= kRelidas ? &**clientes : nullptr);
  else if (mudou("configuracoes"))
    configuracoes_ = std::make_shared<const Json>(ler_configuracoes(b));
  desde_ = a.ate;
  if (indice) *indice = indice_;
  if (configuracoes) *configuracoes = configuracoes_;
  return linhas_;
}

std::shared_ptr<const DiaDaLista> VistaClientes::dia(const std::shared_ptr<const Linhas>& linhas,
                                                     const std::optional<long long>& dia_hoje, long long alerta) {
  std::lock_guard trava(m_);
  Dia& d = dia_;
  if (d.linhas != linhas || d.dia_hoje != dia_hoje || d.alerta != alerta || !d.dia)
    d = Dia{linhas, dia_hoje, alerta, std::make_shared<const DiaDaLista>(dia_da_lista(*linhas, alerta, dia_hoje))};
  return d.dia;
}

void VistaClientes::ler(Banco& b, const std::vector<int64_t>* so_estes) {
  // Read in id order (a plain pass over the table, or only the clients `so_estes` names),
  // each row beside the same client as kept before, then put in listar_clientes' order: by
  // due date, equal ones by id, as the due-date index gives them.
  dia_ = {};  // of the rows read before: they go now, not at the next list call
  // When no call holds the kept rows any more they are brought up to date where they lie:
  // an unchanged row stays as it is, a changed one is read again, and only rows whose
  // place changed are moved. Building every row anew cost most of the reading.
  const bool no_lugar = linhas_ && linhas_.use_count() == 1;
  std::shared_ptr<Linhas> linhas;
  if (no_lugar) {
    linhas = std::const_pointer_cast<Linhas>(linhas_);  // made here, not const
  } else {
    linhas = std::make_shared<Linhas>();
    if (linhas_) linhas->reserve(linhas_->size() + linhas_->size() / 16);
  }
  Linhas& v = *linhas;
  const size_t antes = no_lugar ? v.size() : 0;
  std::vector<OrdemDoVencimento> ordem(antes);  // of each row of v
  std::vector<char> lida(antes, 0);            // kept rows still in the file
  std::vector<size_t> lidas;                    // positions in v, in id order
  lidas.reserve(linhas_ ? linhas_->size() + linhas_->size() / 16 : 0);
  size_t k = 0;
  std::optional<Colunas> colunas;
  bool mudou = !no_lugar;  // whether any row changed, came, went or moved
  const bool so_alguns = so_estes && no_lugar && ordem_.size() == v.size();
  std::vector<char> relida(so_alguns ? antes : 0, 0);  // kept rows read again
  // A kept row of v brought up to the file's: read again only when it differs.
  const auto atualizar = [&](const Linha& l, size_t p, const OrdemDoVencimento& o) {
    lida[p] = 1;
    if (!colunas->igual(l, v[p])) {
      mudou = true;
      ClienteLista nova;
      colunas->ler(l, nova, &v[p]);
      v[p] = std::move(nova);
    }
    ordem[p] = o;
  };
  if (so_alguns) {
    // Only the clients that changed are read again; every other row stays as it is, with
    // its place in the due-date order as kept.
    ordem = ordem_;
    std::fill(lida.begin(), lida.end(), 1);
    std::vector<std::pair<long long, size_t>> novas;  // id and position in v, in id order
    std::vector<long long> vistas;                    // ids still in the file, in order
    percorrer_clientes_dos_ids(b, *so_estes, [&](const Linha& l) {
      if (!colunas) colunas = Colunas(l);
      const long long id = colunas->id(l);
      vistas.push_back(id);
      const OrdemDoVencimento o = colunas->ordem_do_vencimento(l);
      const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
      if (it != ids_.end() && *it == id) {
        const size_t p = por_id_[static_cast<size_t>(it - ids_.begin())];
        relida[p] = 1;
        atualizar(l, p, o);
        return;
      }
      colunas->ler(l, v.emplace_back(), nullptr);
      mudou = true;
      ordem.push_back(o);
      novas.emplace_back(id, v.size() - 1);
    });
    for (const int64_t id : *so_estes) {
      const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
      if (it == ids_.end() || *it != id || std::binary_search(vistas.begin(), vistas.end(), id)) continue;
      lida[por_id_[static_cast<size_t>(it - ids_.begin())]] = 0;  // deleted
      mudou = true;
    }
    // Positions in id order: the kept rows still in the file, the new ones among them.
    size_t j = 0;
    for (size_t r = 0; r < ids_.size(); ++r) {
      for (; j < novas.size() && novas[j].first < ids_[r]; ++j) lidas.push_back(novas[j].second);
      if (lida[por_id_[r]]) lidas.push_back(por_id_[r]);
    }
    for (; j < novas.size(); ++j) lidas.push_back(novas[j].second);
  } else {
    ++leituras_inteiras_;
    percorrer_clientes_por_id(b, [&](const Linha& l) {
      if (!colunas) colunas = Colunas(l);
      const long long id = colunas->id(l);
      while (k < ids_.size() && ids_[k] < id) ++k;
      const bool achada = k < ids_.size() && ids_[k] == id;
      const OrdemDoVencimento o = colunas->ordem_do_vencimento(l);
      if (no_lugar && achada) {
        atualizar(l, por_id_[k], o);
        lidas.push_back(por_id_[k]);
        return;
      }
      // Read beside the kept row of another array (when one is held elsewhere), never of v,
      // which may move as it grows.
      const ClienteLista* anterior = achada && !no_lugar ? &(*linhas_)[por_id_[k]] : nullptr;
      colunas->ler(l, v.emplace_back(), anterior);
      mudou = true;
      ordem.push_back(o);
      lidas.push_back(v.size() - 1);
    });
  }

  // posicoes[p]: the row of v that goes to place p; rows gone from the file go last, then away.
  std::vector<size_t> posicoes;
  posicoes.reserve(v.size());
  const auto antes_de = [&](size_t x, size_t y) {
    const OrdemDoVencimento &a = ordem[x], &b = ordem[y];
    if (a.classe != b.classe) return a.classe < b.classe;
    if (a.classe == 1) {
      if (a.numero != b.numero) return a.numero < b.numero;
    } else if (v[x].data >= 0 && v[y].data >= 0) {  // plain dates: the same order as their bytes
      if (v[x].data != v[y].data) return v[x].data < v[y].data;
    } else if (const int c = v[x].vencimento.compare(v[y].vencimento); c != 0) {
      return c < 0;
    }
    return v[x].numero_id < v[y].numero_id;
  };
  if (so_alguns) {
    // The rows not read again are in order already: only those read are placed among them.
    std::vector<size_t> quietas, lidas_agora;
    quietas.reserve(antes);
    for (size_t i = 0; i < v.size(); ++i) {
      if (i >= antes || (lida[i] && relida[i]))
        lidas_agora.push_back(i);
      else if (lida[i])
        quietas.push_back(i);
    }
    std::sort(lidas_agora.begin(), lidas_agora.end(), antes_de);
    posicoes = colocar_entre(quietas, lidas_agora, antes_de);
  } else {
    for (size_t i = 0; i < v.size(); ++i)
      if (i >= antes || lida[i]) posicoes.push_back(i);
    std::sort(posicoes.begin(), posicoes.end(), antes_de);
  }
  const size_t ficam = posicoes.size();
  for (size_t p = 0; p < ficam && !mudou; ++p) mudou = posicoes[p] != p;
  mudou = mudou || ficam != v.size();
  for (size_t i = 0; i < antes; ++i)
    if (!lida[i]) posicoes.push_back(i);
  std::vector<size_t> lugar(v.size());  // the inverse: where the row now at i goes
  for (size_t p = 0; p < posicoes.size(); ++p) lugar[posicoes[p]] = p;
  // Moved along each cycle of the permutation: a second array of rows would cost its memory again.
  std::vector<char> feito(v.size(), 0);
  for (size_t i = 0; i < v.size(); ++i) {
    if (feito[i] || posicoes[i] == i) continue;
    ClienteLista guardado = std::move(v[i]);
    size_t j = i;
    for (;;) {
      feito[j] = 1;
      const size_t de = posicoes[j];
      if (de == i) {
        v[j] = std::move(guardado);
        break;
      }
      v[j] = std::move(v[de]);
      j = de;
    }
  }
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(ficam), v.end());
  std::vector<OrdemDoVencimento> nova_ordem(ficam);
  for (size_t p = 0; p < ficam; ++p) nova_ordem[p] = ordem[posicoes[p]];
  std::vector<size_t> novo_por_id(lidas.size());
  std::vector<long long> ids(lidas.size());
  for (size_t r = 0; r < lidas.size(); ++r) {
    novo_por_id[r] = lugar[lidas[r]];
    ids[r] = v[novo_por_id[r]].numero_id;
  }

  configuracoes_ = std::make_shared<const Json>(ler_configuracoes(b));
  // The same rows in the same places keep their index (a change elsewhere, as to a setting);
  // after a few rows were read again, the others lend it their ranks.
  if (so_alguns && mudou && indice_) {
    std::vector<size_t> de_onde(ficam);
    for (size_t p = 0; p < ficam; ++p)
      de_onde[p] = posicoes[p] < antes && !relida[posicoes[p]] ? posicoes[p] : IndiceDaLista::kNova;
    indice_ = std::make_shared<const IndiceDaLista>(v, *indice_, de_onde);
  } else if (mudou || !indice_) {
    indice_ = std::make_shared<const IndiceDaLista>(v);
  }
  linhas_ = std::move(linhas);
  por_id_ = std::move(novo_por_id);
  ordem_ = std::move(nova_ordem);
  ids_ = std::move(ids);
  ++leituras_;
}

size_t limite_da_lista(const Argumentos& a, size_t padrao) {
  const auto limite = a.inteiro_opcional("limite");
  if (!limite) return padrao;
  if (*limite < 1) throw ErroOperacao("O limite de linhas da lista deve ser pelo menos 1.");
  return static_cast<size_t>(*limite);
}

Json linhas_completas(Banco& b, const VistaClientes::Linhas& clientes, const std::vector<size_t>& posicoes,
                      size_t limite, const Json& configuracoes, const std::string& hoje) {
  const size_t n = std::min(limite, posicoes.size());
  Json ids = Json::array();
  for (size_t k = 0; k < n; ++k) ids.push_back(clientes[posicoes[k]].numero_id);
  Json lidas = n ? buscar_clientes(b, ids) : Json::array();
  std::unordered_map<long long, Json*> por_id;
  for (auto& c : lidas) por_id[c.value("id", 0LL)] = &c;
  Json r = Json::array();
  for (const auto& id : ids) {
    const auto it = por_id.find(id.get<long long>());
    if (it != por_id.end()) r.push_back(cliente_com_situacao(std::move(*it->second), configuracoes, hoje));
  }
  return r;
}

}  // namespace vencora
