// Each client's access data: the fields of Settings, reading and writing a client's
// values. The values go only to these answers and to the access-data message: never
// to the log, an error text or any other answer.
#include "api/acesso.h"
#include "api/cofre_acessos.h"
#include "api/regras_comum.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {

constexpr size_t kMaximoValor = 500;

size_t caracteres(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

Json campos_em_json(const std::vector<CampoAcesso>& campos) {
  Json r = Json::array();
  for (const auto& c : campos) r.push_back({{"nome", c.nome}, {"secreto", c.secreto}});
  return r;
}

}  // namespace

void registrar_dados_acesso(Operacoes& ops) {
  // {campos, protegidos}: whether secret values are kept sealed by the access password.
  ops.registrar("campos_de_acesso", [](Contexto& ctx, const Argumentos&) -> Json {
    return Json{{"campos", campos_em_json(campos_configurados(ctx.banco))}, {"protegidos", acessos_selados(ctx.banco)}};
  });

  ops.registrar("gravar_campos_acesso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const Json& lista = a.json().contains("campos") ? a.json()["campos"] : Json();
    const std::string texto = lista.dump();
    if (const std::string problema = problema_dos_campos(texto); !problema.empty())
      throw ErroOperacao("Campos de acesso: " + problema);
    gravar_configuracao(ctx.banco, "campos_acesso", campos_acesso_em_texto(campos_acesso(texto)));
    // A field made secret is sealed now; one no longer secret is opened.
    acertar_selos(ctx);
    return nullptr;
  });

  ops.registrar("ler_acesso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    exigir_cliente(ctx, id);
    const auto valores = valores_de_acesso(ctx, id);
    Json campos = Json::array();
    for (const auto& c : campos_configurados(ctx.banco)) {
      std::string valor;
      for (const auto& [n, v] : valores)
        if (n == c.nome) valor = v;
      campos.push_back({{"nome", c.nome}, {"secreto", c.secreto}, {"valor", valor}});
    }
    return Json{{"campos", std::move(campos)}};
  });

  ops.registrar("gravar_acesso", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    exigir_cliente(ctx, id);
    const Json& valores = a.objeto("valores");
    const auto campos = campos_configurados(ctx.banco);
    std::vector<std::pair<std::string, std::string>> novos;
    for (const auto& [nome, valor] : valores.items()) {
      bool conhecido = false;
      for (const auto& c : campos) conhecido = conhecido || c.nome == nome;
      if (!conhecido) throw ErroOperacao("Campo de acesso desconhecido: " + nome + ".");
      // The texts name the field only: a value never goes into an error.
      if (!valor.is_string()) throw ErroOperacao("O valor do campo " + nome + " deve ser um texto.");
      std::string v = valor.get<std::string>();
      if (caracteres(v) > kMaximoValor) throw ErroOperacao("O campo " + nome + " passa de 500 caracteres.");
      for (unsigned char c : v)
        if (c < 0x20 && c != '\t') throw ErroOperacao("O campo " + nome + " deve ter uma linha só.");
      novos.emplace_back(nome, std::move(v));
    }
    gravar_valores_de_acesso(ctx, id, novos);
    return nullptr;
  });
}

}  // namespace vencora
