// Suppliers: create, edit (optionally pushing the new cost into every client of the
// supplier), switch on and off and delete.
#include <optional>

#include "api/operacoes.h"
#include "rules/formatos.h"
#include "rules/telas.h"

namespace vencora {

namespace {

const char* const kFornecedorSumiu = "Fornecedor não encontrado. Ele pode ter sido excluído.";

struct DadosFornecedor {
  std::string nome;
  double custo = 0;
  std::string contato;
  std::string observacao;
  std::optional<bool> por_creditos;  // left out: a new supplier does not, an edit keeps it
};

DadosFornecedor ler_fornecedor(const Argumentos& a) {
  DadosFornecedor f;
  f.nome = aparar(a.texto("nome"));
  if (f.nome.empty()) throw ErroOperacao("Informe o nome.");
  f.custo = a.dinheiro("custo", "O custo");
  f.contato = aparar(a.texto_opcional("contato").value_or(""));
  f.observacao = aparar(a.texto_opcional("observacao").value_or(""));
  if (a.tem("por_creditos")) f.por_creditos = a.logico("por_creditos");
  return f;
}

void mudar_ativo(Banco& b, long long id, int ativo) {
  if (b.executar("UPDATE fornecedores SET ativo = $1 WHERE id = $2", Json::array({ativo, id})).linhas_afetadas == 0)
    throw ErroOperacao(kFornecedorSumiu);
}

}  // namespace

void registrar_fornecedores(Operacoes& ops) {
  // {nome, custo, contato?, observacao?} → {id}
  ops.registrar("criar_fornecedor", [](Contexto& ctx, const Argumentos& a) -> Json {
    const DadosFornecedor f = ler_fornecedor(a);
    const auto r = ctx.banco.executar(
        "INSERT INTO fornecedores (nome, custo, contato, observacao, por_creditos) VALUES ($1, $2, $3, $4, $5)",
        Json::array({f.nome, f.custo, f.contato, f.observacao, f.por_creditos.value_or(false) ? 1 : 0}));
    return Json{{"id", r.ultimo_id.value_or(0)}};
  });

  // {id, nome, custo, contato?, observacao?, aplicar_aos_clientes?} → {id, clientes_atualizados}.
  // A changed cost reaches clients of every situation; the edit and the push land together.
  ops.registrar("editar_fornecedor", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const DadosFornecedor f = ler_fornecedor(a);
    const bool aplicar = a.tem("aplicar_aos_clientes") && a.logico("aplicar_aos_clientes");
    return ctx.banco.transacao([&] {
      const Json guardado =
          ctx.banco.consultar_um("SELECT custo, por_creditos FROM fornecedores WHERE id = $1", Json::array({id}));
      if (guardado.is_null()) throw ErroOperacao(kFornecedorSumiu);
      const bool custo_mudou = arredondar(ler_valor(guardado["custo"])) != f.custo;
      const bool por_creditos = f.por_creditos.value_or(guardado.value("por_creditos", 0) != 0);
      ctx.banco.executar(
          "UPDATE fornecedores SET nome=$1, custo=$2, contato=$3, observacao=$4, por_creditos=$5 WHERE id=$6",
          Json::array({f.nome, f.custo, f.contato, f.observacao, por_creditos ? 1 : 0, id}));
      long long atualizados = 0;
      if (aplicar && custo_mudou) {
        // On a plan priced per screen the cost is per screen too.
        const Json alvos = ctx.banco.consultar(
            "SELECT c.id, c.telas, COALESCE(p.por_tela, 0) AS por_tela FROM clientes c LEFT JOIN planos p ON p.id = "
            "c.plano_id WHERE c.fornecedor_id = $1",
            Json::array({id}));
        for (const Json& c : alvos)
          atualizados +=
              ctx.banco
                  .executar("UPDATE clientes SET custo = $1 WHERE id = $2",
                            Json::array({valor_pelas_telas(f.custo, c.value("telas", 1LL), c.value("por_tela", 0) != 0),
                                         c["id"]}))
                  .linhas_afetadas;
      }
      return Json{{"id", id}, {"clientes_atualizados", atualizados}};
    });
  });

  ops.registrar("ativar_fornecedor", [](Contexto& ctx, const Argumentos& a) -> Json {
    mudar_ativo(ctx.banco, a.inteiro("id"), 1);
    return nullptr;
  });

  ops.registrar("desativar_fornecedor", [](Contexto& ctx, const Argumentos& a) -> Json {
    mudar_ativo(ctx.banco, a.inteiro("id"), 0);
    return nullptr;
  });

  // Clients, plans and payments stay; their link to the supplier becomes null by the foreign keys.
  ops.registrar("excluir_fornecedor", [](Contexto& ctx, const Argumentos& a) -> Json {
    if (ctx.banco.executar("DELETE FROM fornecedores WHERE id = $1", Json::array({a.inteiro("id")})).linhas_afetadas ==
        0)
      throw ErroOperacao(kFornecedorSumiu);
    return nullptr;
  });
}

}  // namespace vencora
