#include "rules/extrato_conciliacao.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "rules/extrato_pagador.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

long long dia_de(const std::string& data) {
  const auto d = ler_data(data);
  return d ? numero_do_dia(*d) : 0;
}

enum class Valor { nenhum, exato, multa, ciclos };
enum class Nome { nenhum, parcial, forte };

struct Evidencia {
  size_t i = 0;
  Valor valor = Valor::nenhum;
  long long ciclos = 1;
  Nome nome = Nome::nenhum;
  bool lembrado = false;
  bool cpf = false, cpf_contra = false;
  long long distancia = 0;  // days between the due date and the credit
  bool confere() const { return valor != Valor::nenhum && !cpf_contra && (nome == Nome::forte || lembrado || cpf); }
  int pontos() const {
    int p = 0;
    if (valor == Valor::exato || valor == Valor::multa) p += 4;
    if (valor == Valor::ciclos) p += 3;
    if (nome == Nome::forte) p += 4;
    if (nome == Nome::parcial) p += 1;
    if (lembrado) p += 5;
    if (cpf) p += 4;
    if (cpf_contra) p -= 6;
    return p;
  }
};

std::string motivo_de(const Evidencia& e) {
  std::string valor;
  if (e.valor == Valor::exato) valor = "valor";
  else if (e.valor == Valor::multa) valor = "valor com multa e juros";
  else if (e.valor == Valor::ciclos) valor = std::to_string(e.ciclos) + " mensalidades";
  std::string quem;
  if (e.lembrado) quem = "pagador lembrado";
  else if (e.nome == Nome::forte) quem = "nome";
  else if (e.cpf) quem = "CPF";
  else if (e.nome == Nome::parcial) quem = "nome parecido";
  if (e.cpf_contra) quem = quem.empty() ? "CPF diferente" : quem + ", CPF diferente";
  if (valor.empty()) {
    if (quem == "pagador lembrado") return "pagador lembrado, valor diferente";
    return quem == "nome" || quem == "CPF" ? "só o " + quem : quem;
  }
  if (quem.empty()) return e.valor == Valor::exato ? "só o valor" : valor;
  if (e.valor == Valor::exato) return quem == "pagador lembrado" ? quem : "valor e " + quem;
  return valor + " · " + quem;
}

}  // namespace

struct IndiceConciliacao::Interno {
  // Active clients with a fee, by fee in cents, each list by due day.
  std::unordered_map<long long, std::vector<std::pair<long long, size_t>>> por_valor;
  std::vector<long long> valores;  // the distinct fees, ascending
  std::unordered_map<std::string, int> vocabulario;
  std::vector<std::string> palavras;                 // by word id
  std::map<std::string, int> palavras_em_ordem;      // for the prefix of a cut name
  std::vector<std::vector<size_t>> com_palavra;      // by word id: the clients
  std::vector<std::vector<int>> nome;                // by client: its word ids
  std::vector<long long> dia;                        // by client: its due day
  std::unordered_map<std::string, std::vector<size_t>> lembrados;
  std::vector<std::vector<std::string>> lembrados_do_cliente;
  std::unordered_map<std::string, std::vector<size_t>> por_cpf_do_meio;  // digits 4 to 9
  std::unordered_map<long long, size_t> por_id;
  long long menor_dia = 0;
};

IndiceConciliacao::IndiceConciliacao(std::vector<ClienteConciliacao> clientes,
                                     const std::vector<std::pair<long long, std::string>>& lembrados)
    : clientes_(std::move(clientes)), interno_(new Interno) {
  Interno& x = *interno_;
  const size_t n = clientes_.size();
  x.nome.resize(n);
  x.dia.resize(n);
  x.lembrados_do_cliente.resize(n);
  bool primeiro = true;
  for (size_t i = 0; i < n; ++i) {
    const auto& c = clientes_[i];
    x.por_id[c.id] = i;
    x.dia[i] = dia_de(c.vencimento);
    if (!c.ativo) continue;
    if (primeiro || x.dia[i] < x.menor_dia) x.menor_dia = x.dia[i];
    primeiro = false;
    if (c.centavos > 0) x.por_valor[c.centavos].push_back({x.dia[i], i});
    for (const auto& p : palavras_do_nome(c.nome)) {
      auto [it, novo] = x.vocabulario.emplace(p, static_cast<int>(x.palavras.size()));
      if (novo) {
        x.palavras.push_back(p);
        x.palavras_em_ordem.emplace(p, it->second);
        x.com_palavra.emplace_back();
      }
      x.nome[i].push_back(it->second);
      if (x.com_palavra[it->second].empty() || x.com_palavra[it->second].back() != i)
        x.com_palavra[it->second].push_back(i);
    }
    if (c.cpf.size() == 11) x.por_cpf_do_meio[c.cpf.substr(3, 6)].push_back(i);
  }
  for (auto& [valor, lista] : x.por_valor) {
    std::sort(lista.begin(), lista.end());
    x.valores.push_back(valor);
  }
  std::sort(x.valores.begin(), x.valores.end());
  for (const auto& [id, chave] : lembrados) {
    const auto it = x.por_id.find(id);
    if (it == x.por_id.end() || chave.empty()) continue;
    x.lembrados[chave].push_back(it->second);
    x.lembrados_do_cliente[it->second].push_back(chave);
  }
}

IndiceConciliacao::~IndiceConciliacao() { delete interno_; }
IndiceConciliacao::IndiceConciliacao(IndiceConciliacao&& o) noexcept
    : clientes_(std::move(o.clientes_)), interno_(o.interno_) {
  o.interno_ = nullptr;
}

bool mesma_linha(const Lancamento& l, const LinhaLancada& a) {
  if (l.data != a.data || l.centavos != a.centavos) return false;
  if (!l.fitid.empty() && !a.fitid.empty() && !l.fitid_repetido && !a.fitid_repetido) return l.fitid == a.fitid;
  return l.descricao == a.descricao && l.ordem == a.ordem;
}

namespace {

struct Credito {
  const Lancamento& l;
  long long dia;
  std::vector<std::string> palavras;
  std::string chave;
};

// The payer's words against a client's: first and last names, all the payer's words,
// a cut last word as a prefix.
Nome comparar_nomes(const Credito& c, const IndiceConciliacao::Interno& x, size_t i) {
  const auto& cliente = x.nome[i];
  const auto& p = c.palavras;
  if (p.empty() || cliente.empty()) return Nome::nenhum;
  auto id_de = [&](const std::string& w) {
    const auto it = x.vocabulario.find(w);
    return it == x.vocabulario.end() ? -1 : it->second;
  };
  auto no_cliente = [&](int id) { return id >= 0 && std::find(cliente.begin(), cliente.end(), id) != cliente.end(); };
  const bool cortado = c.l.nome_cortado;
  size_t presentes = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    bool esta = no_cliente(id_de(p[k]));
    if (!esta && cortado && k + 1 == p.size() && k > 0)
      for (size_t j = 1; j < cliente.size() && !esta; ++j) esta = x.palavras[cliente[j]].rfind(p[k], 0) == 0;
    if (esta) ++presentes;
  }
  const bool primeiro = id_de(p[0]) == cliente[0];
  const int ultimo = cliente.back();
  const bool ultimo_no_pagador =
      cliente.size() == 1 || std::find_if(p.begin(), p.end(), [&](const std::string& w) { return id_de(w) == ultimo; }) != p.end();
  if (primeiro && (presentes == p.size() ? p.size() >= 2 || cliente.size() == 1 : ultimo_no_pagador)) return Nome::forte;
  if (presentes > 0) return Nome::parcial;
  return Nome::nenhum;
}

long long centavos_de(double v) { return std::llround(v * 100); }

// The clients with some evidence for one credit, gathered from the indexes.
std::vector<Evidencia> evidencias(const Credito& c, const IndiceConciliacao& indice, const RegrasConciliacao& r) {
  const auto& x = indice.interno();
  const auto& clientes = indice.clientes();
  const long long limite = c.dia + r.alerta;
  std::unordered_map<size_t, Evidencia> por_cliente;
  auto marcar = [&](size_t i) -> Evidencia& {
    auto [it, novo] = por_cliente.try_emplace(i);
    if (novo) it->second.i = i;
    return it->second;
  };
  auto abertos = [&](long long valor, auto&& f) {
    const auto it = x.por_valor.find(valor);
    if (it == x.por_valor.end()) return;
    const auto& lista = it->second;
    const auto fim = std::upper_bound(lista.begin(), lista.end(), std::make_pair(limite, SIZE_MAX));
    for (auto p = lista.begin(); p != fim; ++p) f(p->second);
  };
  const long long a = c.l.centavos;
  abertos(a, [&](size_t i) { marcar(i).valor = Valor::exato; });
  for (long long k = kCiclosDeUmaVez; k >= 2; --k)
    if (a % k == 0)
      abertos(a / k, [&](size_t i) {
        auto& e = marcar(i);
        if (e.valor == Valor::nenhum) e.valor = Valor::ciclos, e.ciclos = k;
      });
  if (r.encargos.ligados()) {
    // The total with fine and interest grows with the days late: for each smaller fee,
    // the due days giving exactly this amount are found by halving.
    const long long max_atraso = std::max<long long>(0, c.dia - x.menor_dia);
    const double fator = 1 + r.encargos.multa_percentual / 100 +
                         r.encargos.juros_mensal_percentual / 100 * static_cast<double>(max_atraso) / 30;
    const long long menor = static_cast<long long>(std::floor(static_cast<double>(a) / fator)) - 1;
    for (auto v = std::lower_bound(x.valores.begin(), x.valores.end(), menor);
         v != x.valores.end() && *v < a; ++v) {
      const auto& lista = x.por_valor.at(*v);
      const long long ultimo_dia = c.dia - r.encargos.tolerancia_dias - 1;
      const auto fim = std::upper_bound(lista.begin(), lista.end(), std::make_pair(ultimo_dia, SIZE_MAX));
      auto total = [&](long long dia) {
        const auto t = valor_atualizado(static_cast<double>(*v) / 100, texto_da_data(data_do_numero(dia)), c.l.data,
                                        r.encargos);
        return t.aplicado ? centavos_de(t.total) : *v;
      };
      // Earlier due days are later payments: the total goes down along the list.
      auto p1 = std::partition_point(lista.begin(), fim, [&](const auto& p) { return total(p.first) > a; });
      auto p2 = std::partition_point(p1, fim, [&](const auto& p) { return total(p.first) >= a; });
      for (auto p = p1; p != p2; ++p) {
        auto& e = marcar(p->second);
        if (e.valor == Valor::nenhum || e.valor == Valor::ciclos) e.valor = Valor::multa, e.ciclos = 1;
      }
    }
  }
  auto aberto = [&](size_t i) { return clientes[i].ativo && x.dia[i] <= limite; };
  // By name: the clients holding the payer's two rarest words.
  if (!c.palavras.empty()) {
    std::vector<std::vector<size_t>> listas;
    for (size_t k = 0; k < c.palavras.size(); ++k) {
      const auto& w = c.palavras[k];
      std::vector<size_t> l;
      if (c.l.nome_cortado && k + 1 == c.palavras.size()) {
        for (auto it = x.palavras_em_ordem.lower_bound(w); it != x.palavras_em_ordem.end() && it->first.rfind(w, 0) == 0; ++it)
          l.insert(l.end(), x.com_palavra[it->second].begin(), x.com_palavra[it->second].end());
        std::sort(l.begin(), l.end());
      } else if (const auto it = x.vocabulario.find(w); it != x.vocabulario.end()) {
        l = x.com_palavra[it->second];
      }
      if (!l.empty()) listas.push_back(std::move(l));
    }
    std::sort(listas.begin(), listas.end(), [](const auto& p, const auto& q) { return p.size() < q.size(); });
    std::vector<size_t> achados;
    if (listas.size() >= 2)
      std::set_intersection(listas[0].begin(), listas[0].end(), listas[1].begin(), listas[1].end(),
                            std::back_inserter(achados));
    else if (listas.size() == 1 && c.palavras.size() == 1)
      achados = listas[0];
    for (size_t i : achados)
      if (aberto(i)) marcar(i);
  }
  if (const auto it = x.lembrados.find(c.chave); !c.chave.empty() && it != x.lembrados.end())
    for (size_t i : it->second)
      if (aberto(i)) marcar(i);
  const std::string& cpf = c.l.cpf;
  if (cpf.size() == 11 && cpf.substr(3, 6).find('?') == std::string::npos)
    if (const auto it = x.por_cpf_do_meio.find(cpf.substr(3, 6)); it != x.por_cpf_do_meio.end())
      for (size_t i : it->second)
        if (aberto(i)) marcar(i);

  std::vector<Evidencia> r_;
  r_.reserve(por_cliente.size());
  for (auto& [i, e] : por_cliente) {
    e.nome = comparar_nomes(c, x, i);
    const auto& lembrados = x.lembrados_do_cliente[i];
    e.lembrado = !c.chave.empty() && std::find(lembrados.begin(), lembrados.end(), c.chave) != lembrados.end();
    if (cpf.size() == 11 && clientes[i].cpf.size() == 11) {
      e.cpf = cpf_confere(cpf, clientes[i].cpf);
      e.cpf_contra = !e.cpf;
    }
    e.distancia = std::llabs(c.dia - x.dia[i]);
    r_.push_back(e);
  }
  std::sort(r_.begin(), r_.end(), [&](const Evidencia& p, const Evidencia& q) {
    if (p.confere() != q.confere()) return p.confere();
    if (p.pontos() != q.pontos()) return p.pontos() > q.pontos();
    if (p.distancia != q.distancia) return p.distancia < q.distancia;
    return clientes[p.i].id < clientes[q.i].id;
  });
  return r_;
}

Sugestao sugestao_de(const Evidencia& e, const IndiceConciliacao& indice) {
  const auto& c = indice.clientes()[e.i];
  return Sugestao{c.id, c.nome, motivo_de(e), e.ciclos, e.confere()};
}

Credito credito_de(const Lancamento& l) {
  return Credito{l, dia_de(l.data), palavras_do_nome(l.pagador), chave_de_nome(l.pagador)};
}

}  // namespace

std::vector<ResultadoLancamento> conciliar(const Extrato& extrato, const IndiceConciliacao& indice,
                                           const std::vector<LinhaLancada>& lancadas, const RegrasConciliacao& regras) {
  std::unordered_map<std::string, std::vector<const LinhaLancada*>> por_data;
  for (const auto& a : lancadas) por_data[a.data].push_back(&a);
  std::vector<ResultadoLancamento> r;
  r.reserve(extrato.lancamentos.size());
  for (const auto& l : extrato.lancamentos) {
    ResultadoLancamento res;
    if (l.centavos <= 0) {
      res.estado = "debito";
      r.push_back(std::move(res));
      continue;
    }
    bool lancado = false;
    if (const auto it = por_data.find(l.data); it != por_data.end())
      for (const auto* a : it->second) lancado = lancado || mesma_linha(l, *a);
    if (lancado) {
      res.estado = "ja_lancado";
      r.push_back(std::move(res));
      continue;
    }
    if (!regras.hoje.empty() && l.data > regras.hoje) {
      res.estado = "sem_cliente";
      res.futuro = true;
      r.push_back(std::move(res));
      continue;
    }
    const auto evid = evidencias(credito_de(l), indice, regras);
    size_t conferem = 0;
    for (const auto& e : evid) conferem += e.confere() ? 1 : 0;
    if (evid.empty()) {
      res.estado = "sem_cliente";
    } else {
      res.estado = conferem == 1 ? "certo" : "conferir";
      // A suggestion only where one candidate stands out; a tie is left to the user.
      const bool destaca = evid.size() == 1 || conferem == 1 ||
                           (conferem == 0 && evid[0].pontos() > evid[1].pontos());
      size_t inicio = 0;
      if (destaca) {
        res.sugestao = sugestao_de(evid[0], indice);
        inicio = 1;
      }
      for (size_t k = inicio; k < evid.size() && res.candidatos.size() < kCandidatosMostrados; ++k)
        res.candidatos.push_back(sugestao_de(evid[k], indice));
    }
    r.push_back(std::move(res));
  }
  return r;
}

Sugestao avaliar_cliente(const Lancamento& l, const IndiceConciliacao& indice, long long cliente,
                         const RegrasConciliacao& regras) {
  const auto& x = indice.interno();
  const auto it = x.por_id.find(cliente);
  if (it == x.por_id.end()) return Sugestao{cliente, "", "", 1, false};
  for (const auto& e : evidencias(credito_de(l), indice, regras))
    if (e.i == it->second) return sugestao_de(e, indice);
  Evidencia e;
  e.i = it->second;
  const auto& c = indice.clientes()[e.i];
  for (long long k = 2; k <= kCiclosDeUmaVez; ++k)
    if (c.centavos > 0 && l.centavos == k * c.centavos) e.valor = Valor::ciclos, e.ciclos = k;
  if (c.centavos == l.centavos) e.valor = Valor::exato, e.ciclos = 1;
  Sugestao s = sugestao_de(e, indice);
  s.motivo = "escolhido";
  return s;
}

}  // namespace vencora
