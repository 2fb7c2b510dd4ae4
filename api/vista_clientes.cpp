#include "api/vista_clientes.h"

#include <array>
#include <unordered_map>

#include "api/regras_comum.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
// Where each field the list needs sits in the rows of percorrer_clientes.
class Colunas {
 public:
  explicit Colunas(const Linha& l) {
    for (size_t k = 0; k < kCampos; ++k) posicao_[k] = l.posicao(kNomes[k]);
  }

  ClienteLista ler(const Linha& l) const {
    ClienteLista c;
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
    c.numero_id = numero(l, kId).value_or(0);
    c.plano_id = numero(l, kPlanoId);
    c.fornecedor_id = numero(l, kFornecedorId);
    completar_cliente_da_lista(c, texto(l, kEmail), texto(l, kObservacao));
    return c;
  }

 private:
  enum Campo : size_t {
    kId, kValor, kCusto, kCicloQtd, kPlano, kFornecedor, kNome, kTelefone, kVencimento, kSituacao, kCicloTipo,
    kUltimoAviso, kPlanoId, kFornecedorId, kEmail, kObservacao, kCampos
  };
  static constexpr std::array<const char*, kCampos> kNomes = {
      "id",       "valor",      "custo",        "ciclo_qtd", "plano",         "fornecedor", "nome",  "telefone",
      "vencimento", "situacao", "ciclo_tipo", "ultimo_aviso", "plano_id", "fornecedor_id", "email", "observacao"};

  Json valor(const Linha& l, Campo k) const { return posicao_[k] < 0 ? Json() : l.valor(posicao_[k]); }
  // As the JSON row would read: only a text is a text.
  std::string texto(const Linha& l, Campo k) const {
    Json v = valor(l, k);
    return v.is_string() ? std::move(v.get_ref<std::string&>()) : std::string();
  }
  std::optional<long long> numero(const Linha& l, Campo k) const {
    const Json v = valor(l, k);
    return v.is_number() ? std::optional<long long>(v.get<long long>()) : std::nullopt;
  }

  std::array<int, kCampos> posicao_{};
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
