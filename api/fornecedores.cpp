// Suppliers: create, edit (optionally pushing the new cost into every client of the
// supplier), switch on and off and delete.
#include "api/operacoes.h"
#include "rules/formatos.h"

namespace vencora {

namespace {

const char* const kFornecedorSumiu = "Fornecedor não encontrado. Ele pode ter sido excluído.";

struct DadosFornecedor {
  std::string nome;
  double custo = 0;
  std::string contato;
  std::string observacao;
};

DadosFornecedor ler_fornecedor(const Argumentos& a) {
  DadosFornecedor f;
  f.nome = aparar(a.texto("nome"));
  if (f.nome.empty()) throw ErroOperacao("Informe o nome.");
  f.custo = a.dinheiro("custo", "O custo");
  f.contato = aparar(a.texto_opcional("contato").value_or(""));
  f.observacao = aparar(a.texto_opcional("observacao").value_or(""));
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
    const auto r = ctx.banco.executar("INSERT INTO fornecedores (nome, custo, contato, observacao) VALUES ($1, $2, $3, $4)",
                                      Json::array({f.nome, f.custo, f.contato, f.observacao}));
    return Json{{"id", r.ultimo_id.value_or(0)}};
  });

  // {id, nome, custo, contato?, observacao?, aplicar_aos_clientes?} → {id, clientes_atualizados}.
  // A changed cost reaches clients of every situation; the edit and the push land together.
  ops.registrar("editar_fornecedor", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const DadosFornecedor f = ler_fornecedor(a);
    const bool aplicar = a.tem("aplicar_aos_clientes") && a.logico("aplicar_aos_clientes");
    return ctx.banco.transacao([&] {
      const Json guardado = ctx.banco.consultar_um("SELECT custo FROM fornecedores WHERE id = $1", Json::array({id}));
      if (guardado.is_null()) throw ErroOperacao(kFornecedorSumiu);
      const bool custo_mudou = arredondar(ler_valor(guardado["custo"])) != f.custo;
      ctx.banco.executar("UPDATE fornecedores SET nome=$1, custo=$2, contato=$3, observacao=$4 WHERE id=$5",
                         Json::array({f.nome, f.custo, f.contato, f.observacao, id}));
      long long atualizados = 0;
      if (aplicar && custo_mudou)
        atualizados = ctx.banco.executar("UPDATE clientes SET custo = $1 WHERE fornecedor_id = $2", Json::array({f.custo, id}))
                          .linhas_afetadas;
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
