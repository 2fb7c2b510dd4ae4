// "Meus filtros": the client list's choices saved under a name, in the setting
// `meus_filtros`. A stored text that cannot be read lists no view and breaks nothing.
#include "api/escolhas_lista.h"
#include "api/operacoes.h"
#include "rules/formatos.h"
#include "rules/meus_filtros.h"
#include "storage/repositorios.h"

namespace vencora {

namespace {
constexpr const char* kChave = "meus_filtros";

// The stored views whose choices the list still accepts (an unknown filter or a date
// that is none counts as dropped).
MeusFiltrosLidos guardados(Banco& b) {
  const Json cfg = ler_configuracoes(b);
  MeusFiltrosLidos l = ler_meus_filtros(configuracao(cfg, kChave));
  std::vector<MeuFiltro> validos;
  for (MeuFiltro& f : l.filtros) {
    try {
      ler_escolhas_da_lista(Argumentos(f.escolhas), cfg);
      validos.push_back(std::move(f));
    } catch (const ErroOperacao&) {
      ++l.descartados;
    }
  }
  l.filtros = std::move(validos);
  return l;
}

void gravar(Banco& b, const std::vector<MeuFiltro>& filtros) {
  gravar_configuracao(b, kChave, texto_dos_meus_filtros(filtros));
}

std::vector<MeuFiltro>::iterator achar(std::vector<MeuFiltro>& filtros, const std::string& nome) {
  const auto it = std::find_if(filtros.begin(), filtros.end(), [&](const MeuFiltro& f) { return f.nome == nome; });
  if (it == filtros.end()) throw ErroOperacao("O filtro \"" + nome + "\" não existe mais.");
  return it;
}
}  // namespace

void registrar_meus_filtros(Operacoes& ops) {
  // → {filtros [{nome, escolhas}], ilegivel, descartados}.
  ops.registrar("meus_filtros", [](Contexto& ctx, const Argumentos&) -> Json {
    const MeusFiltrosLidos l = guardados(ctx.banco);
    Json filtros = Json::array();
    for (const MeuFiltro& f : l.filtros) filtros.push_back(Json{{"nome", f.nome}, {"escolhas", f.escolhas}});
    return Json{{"filtros", std::move(filtros)},
                {"ilegivel", l.ilegivel},
                {"descartados", static_cast<long long>(l.descartados)}};
  });

  // {nome, escolhas: the list's arguments}; a stored text that could not be read is
  // replaced by the new list.
  ops.registrar("salvar_meu_filtro", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string nome = aparar(a.texto("nome"));
    const Json escolhas = escolhas_para_guardar(a.objeto("escolhas"));
    ler_escolhas_da_lista(Argumentos(escolhas), ler_configuracoes(ctx.banco));
    ctx.banco.transacao([&] {
      std::vector<MeuFiltro> filtros = guardados(ctx.banco).filtros;
      if (const std::string erro = erro_do_nome_de_filtro(filtros, nome); !erro.empty()) throw ErroOperacao(erro);
      if (filtros.size() >= kMaximoMeusFiltros)
        throw ErroOperacao("Você pode ter no máximo " + std::to_string(kMaximoMeusFiltros) +
                           " filtros salvos. Apague algum em Configurações.");
      filtros.push_back({nome, escolhas});
      gravar(ctx.banco, filtros);
    });
    return nullptr;
  });

  // {nome, novo}
  ops.registrar("renomear_meu_filtro", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string nome = a.texto("nome");
    const std::string novo = aparar(a.texto("novo"));
    ctx.banco.transacao([&] {
      std::vector<MeuFiltro> filtros = guardados(ctx.banco).filtros;
      const auto it = achar(filtros, nome);
      if (const std::string erro = erro_do_nome_de_filtro(filtros, novo, nome); !erro.empty()) throw ErroOperacao(erro);
      it->nome = novo;
      gravar(ctx.banco, filtros);
    });
    return nullptr;
  });

  // {nome}
  ops.registrar("apagar_meu_filtro", [](Contexto& ctx, const Argumentos& a) -> Json {
    const std::string nome = a.texto("nome");
    ctx.banco.transacao([&] {
      std::vector<MeuFiltro> filtros = guardados(ctx.banco).filtros;
      filtros.erase(achar(filtros, nome));
      gravar(ctx.banco, filtros);
    });
    return nullptr;
  });
}

}  // namespace vencora
