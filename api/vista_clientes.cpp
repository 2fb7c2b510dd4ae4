#include "api/vista_clientes.h"

#include <unordered_map>

#include "api/regras_comum.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
// Where each field the list needs sits in the rows of percorrer_clientes.
class Colunas {
 public:
  explicit Colunas(const Linha& l)
      : id_(l.posicao("id")),
        valor_(l.posicao("valor")),
        custo_(l.posicao("custo")),
        ciclo_qtd_(l.posicao("ciclo_qtd")),
        plano_(l.posicao("plano")),
        fornecedor_(l.posicao("fornecedor")),
        nome_(l.posicao("nome")),
        telefone_(l.posicao("telefone")),
        vencimento_(l.posicao("vencimento")),
        situacao_(l.posicao("situacao")),
        ciclo_tipo_(l.posicao("ciclo_tipo")),
        ultimo_aviso_(l.posicao("ultimo_aviso")),
        plano_id_(l.posicao("plano_id")),
        fornecedor_id_(l.posicao("fornecedor_id")),
        email_(l.posicao("email")),
        observacao_(l.posicao("observacao")) {}

  ClienteLista ler(const Linha& l) const {
    ClienteLista c;
    c.id = valor(l, id_);
    c.valor = valor(l, valor_);
    c.custo = valor(l, custo_);
    c.ciclo_qtd = valor(l, ciclo_qtd_);
    c.plano = valor(l, plano_);
    c.fornecedor = valor(l, fornecedor_);
    c.nome = texto(l, nome_);
    c.telefone = texto(l, telefone_);
    c.vencimento = texto(l, vencimento_);
    c.situacao = texto(l, situacao_);
    c.ciclo_tipo = texto(l, ciclo_tipo_);
    c.ultimo_aviso = texto(l, ultimo_aviso_);
    c.numero_id = numero(l, id_).value_or(0);
    c.plano_id = numero(l, plano_id_);
    c.fornecedor_id = numero(l, fornecedor_id_);
    completar_cliente_da_lista(c, texto(l, email_), texto(l, observacao_));
    return c;
  }

 private:
  static Json valor(const Linha& l, int i) { return i < 0 ? Json() : l.valor(i); }
  // As the JSON row would read: only a text is a text.
  static std::string texto(const Linha& l, int i) {
    if (i < 0) return {};
    Json v = l.valor(i);
    return v.is_string() ? std::move(v.get_ref<std::string&>()) : std::string();
  }
  static std::optional<long long> numero(const Linha& l, int i) {
    if (i < 0) return std::nullopt;
    const Json v = l.valor(i);
    return v.is_number() ? std::optional<long long>(v.get<long long>()) : std::nullopt;
  }

  int id_, valor_, custo_, ciclo_qtd_, plano_, fornecedor_, nome_, telefone_, vencimento_, situacao_, ciclo_tipo_,
      ultimo_aviso_, plano_id_, fornecedor_id_, email_, observacao_;
};
}  // namespace

std::shared_ptr<const VistaClientes::Linhas> VistaClientes::atual(Banco& b,
                                                               std::shared_ptr<const TextosDeBusca>* textos) {
  std::lock_guard trava(m_);
  // The version is taken before the rows: a change committed meanwhile reads them again next time.
  const uint64_t versao = b.versao_dos_dados();
  if (!linhas_ || versao_ != versao) ler(b, versao);
  if (textos) *textos = textos_;
  return linhas_;
}

void VistaClientes::ler(Banco& b, uint64_t versao) {
  auto linhas = std::make_shared<Linhas>();
  if (linhas_) linhas->reserve(linhas_->size() + linhas_->size() / 16);
  // Straight from the statement's columns: building a JSON row of every client first
  // cost more than the rest of the reading.
  std::optional<Colunas> colunas;
  percorrer_clientes(b, [&](const Linha& l) {
    if (!colunas) colunas = Colunas(l);
    linhas->push_back(colunas->ler(l));
  });
  textos_ = std::make_shared<const TextosDeBusca>(*linhas);
  linhas_ = std::move(linhas);
  versao_ = versao;
  ++leituras_;
}

std::shared_ptr<const VistaClientes::Linhas> VistaClientes::se_em_dia(Banco& b) {
  std::lock_guard trava(m_);
  return linhas_ && versao_ == b.versao_dos_dados() ? linhas_ : nullptr;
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
