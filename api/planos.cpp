// Plans: create, edit (optionally pushing value, cycle and supplier into the
// plan's clients), switch on and off, count clients and delete.
#include <cmath>
#include <optional>

#include "api/operacoes.h"
#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/telas.h"

namespace vencora {

namespace {

const char* const kPlanoSumiu = "Plano não encontrado. Ele pode ter sido excluído.";
const char* const kFornecedorSumiu = "O fornecedor escolhido não existe mais. Escolha outro fornecedor.";

struct DadosPlano {
  std::string nome;
  double valor = 0;
  std::string ciclo_tipo;
  long long ciclo_qtd = 1;
  std::optional<long long> fornecedor_id;
  std::string descricao;
  std::optional<bool> por_tela;  // left out: a new plan is not per screen, an edit keeps it
  std::optional<long long> creditos_por_ciclo;  // left out: 1 for a new plan, an edit keeps it
};

DadosPlano ler_plano(const Argumentos& a) {
  DadosPlano p;
  p.nome = aparar(a.texto("nome"));
  if (p.nome.empty()) throw ErroOperacao("Informe o nome do plano.");
  p.valor = a.dinheiro("valor", "O valor do plano");
  p.ciclo_tipo = a.texto("ciclo_tipo");
  if (p.ciclo_tipo != "mensal" && p.ciclo_tipo != "dias")
    throw ErroOperacao("Tipo de ciclo desconhecido: \"" + p.ciclo_tipo + "\". Use \"mensal\" ou \"dias\".");
  // The cycle box hands over whole numbers; anything else is a page fault, refused as such.
  p.ciclo_qtd = a.inteiro("ciclo_qtd");
  if (p.ciclo_qtd < 1) throw ErroOperacao("A duração precisa ser de pelo menos 1.");
  if (p.ciclo_qtd > maximo_ciclo(p.ciclo_tipo))
    throw ErroOperacao("A duração pode ser de no máximo " + std::to_string(maximo_ciclo(p.ciclo_tipo)) +
                       (p.ciclo_tipo == "dias" ? " dias." : " meses."));
  p.fornecedor_id = a.inteiro_opcional("fornecedor_id");
  p.descricao = aparar(a.texto_opcional("descricao").value_or(""));
  if (a.tem("por_tela")) p.por_tela = a.logico("por_tela");
  p.creditos_por_ciclo = a.inteiro_opcional("creditos_por_ciclo");
  if (p.creditos_por_ciclo && (*p.creditos_por_ciclo < 1 || *p.creditos_por_ciclo > 999))
    throw ErroOperacao("Os créditos por ciclo precisam ser de 1 a 999.");
  return p;
}

Json valor_ou_nulo(const std::optional<long long>& v) { return v ? Json(*v) : Json(nullptr); }

// The chosen supplier's row; refused when it no longer exists.
Json exigir_fornecedor(Banco& b, long long id) {
  Json f = b.consultar_um("SELECT * FROM fornecedores WHERE id = $1", Json::array({id}));
  if (f.is_null()) throw ErroOperacao(kFornecedorSumiu);
  return f;
}

Json exigir_plano(Banco& b, long long id) {
  Json p = b.consultar_um("SELECT * FROM planos WHERE id = $1", Json::array({id}));
  if (p.is_null()) throw ErroOperacao(kPlanoSumiu);
  return p;
}

// Only value, cycle, supplier and pricing per screen count: a new name or description
// never reaches clients.
bool plano_mudou(const Json& guardado, const DadosPlano& novo, bool por_tela) {
  const Json& f = guardado["fornecedor_id"];
  const long long fornecedor = f.is_number() ? f.get<long long>() : -1;
  return arredondar(ler_valor(guardado["valor"])) != novo.valor ||
         guardado.value("ciclo_tipo", std::string()) != novo.ciclo_tipo ||
         static_cast<long long>(std::llround(ler_valor(guardado["ciclo_qtd"]))) != novo.ciclo_qtd ||
         fornecedor != novo.fornecedor_id.value_or(-1) || (guardado.value("por_tela", 0) != 0) != por_tela;
}

Json parametros_plano(const DadosPlano& p, bool por_tela, long long creditos_por_ciclo) {
  return Json::array({p.nome, p.valor, p.ciclo_tipo, p.ciclo_qtd, valor_ou_nulo(p.fornecedor_id), p.descricao,
                      por_tela ? 1 : 0, creditos_por_ciclo});
}

void mudar_ativo(Banco& b, long long id, int ativo) {
  if (b.executar("UPDATE planos SET ativo = $1 WHERE id = $2", Json::array({ativo, id})).linhas_afetadas == 0)
    throw ErroOperacao(kPlanoSumiu);
}

}  // namespace

void registrar_planos(Operacoes& ops) {
  // {nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id?, descricao?} → {id}
  ops.registrar("criar_plano", [](Contexto& ctx, const Argumentos& a) -> Json {
    const DadosPlano p = ler_plano(a);
    return ctx.banco.transacao([&] {
      if (p.fornecedor_id) exigir_fornecedor(ctx.banco, *p.fornecedor_id);
      const auto r = ctx.banco.executar(
          "INSERT INTO planos (nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id, descricao, por_tela, "
          "creditos_por_ciclo) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
          parametros_plano(p, p.por_tela.value_or(false), p.creditos_por_ciclo.value_or(1)));
      return Json{{"id", r.ultimo_id.value_or(0)}};
    });
  });

  // {id, nome, valor, ciclo_tipo, ciclo_qtd, fornecedor_id?, descricao?, aplicar_aos_clientes?}
  // → {id, clientes_atualizados}. The plan and its push land together or not at all.
  ops.registrar("editar_plano", [](Contexto& ctx, const Argumentos& a) -> Json {
    const long long id = a.inteiro("id");
    const DadosPlano p = ler_plano(a);
    const bool aplicar = a.tem("aplicar_aos_clientes") && a.logico("aplicar_aos_clientes");
    return ctx.banco.transacao([&] {
      const Json guardado = exigir_plano(ctx.banco, id);
      const bool por_tela = p.por_tela.value_or(guardado.value("por_tela", 0) != 0);
      Json custo = nullptr;
      if (p.fornecedor_id) custo = arredondar(ler_valor(exigir_fornecedor(ctx.banco, *p.fornecedor_id)["custo"]));
      const bool mudou = plano_mudou(guardado, p, por_tela);

      Json valores =
          parametros_plano(p, por_tela, p.creditos_por_ciclo.value_or(guardado.value("creditos_por_ciclo", 1LL)));
      valores.push_back(id);
      ctx.banco.executar(
          "UPDATE planos SET nome=$1, valor=$2, ciclo_tipo=$3, ciclo_qtd=$4, fornecedor_id=$5, descricao=$6, "
          "por_tela=$7, creditos_por_ciclo=$8 WHERE id=$9",
          valores);

      long long atualizados = 0;
      if (aplicar && mudou) {
        // Due dates stay; without a chosen supplier each client keeps its own supplier and cost.
        // Priced per screen, each client pays and costs the plan's figures times its screens.
        const Json alvos = ctx.banco.consultar(
            "SELECT id, telas FROM clientes WHERE plano_id = $1 AND situacao <> 'cancelado'", Json::array({id}));
        for (const Json& c : alvos) {
          const long long telas = c.value("telas", 1LL);
          const Json custo_do_cliente =
              custo.is_null() ? Json(nullptr) : Json(valor_pelas_telas(custo.get<double>(), telas, por_tela));
          atualizados += ctx.banco
                             .executar(
                                 "UPDATE clientes SET valor = $1, ciclo_tipo = $2, ciclo_qtd = $3, fornecedor_id = "
                                 "COALESCE($4, fornecedor_id), custo = COALESCE($5, custo) WHERE id = $6",
                                 Json::array({valor_pelas_telas(p.valor, telas, por_tela), p.ciclo_tipo,
                                              p.ciclo_qtd, valor_ou_nulo(p.fornecedor_id), custo_do_cliente, c["id"]}))
                             .linhas_afetadas;
        }
      }
      return Json{{"id", id}, {"clientes_atualizados", atualizados}};
    });
  });

  ops.registrar("ativar_plano", [](Contexto& ctx, const Argumentos& a) -> Json {
    mudar_ativo(ctx.banco, a.inteiro("id"), 1);
    return nullptr;
  });

  ops.registrar("desativar_plano", [](Contexto& ctx, const Argumentos& a) -> Json {
    mudar_ativo(ctx.banco, a.inteiro("id"), 0);
    return nullptr;
  });

  // Clients of every situation, asked before a deletion.
  ops.registrar("contar_clientes_do_plano", [](Contexto& ctx, const Argumentos& a) -> Json {
    return ctx.banco.consultar_um("SELECT COUNT(*) AS total FROM clientes WHERE plano_id = $1",
                                  Json::array({a.inteiro("id")}));
  });

  // Clients and payments stay; their link to the plan becomes null by the foreign keys.
  ops.registrar("excluir_plano", [](Contexto& ctx, const Argumentos& a) -> Json {
    if (ctx.banco.executar("DELETE FROM planos WHERE id = $1", Json::array({a.inteiro("id")})).linhas_afetadas == 0)
      throw ErroOperacao(kPlanoSumiu);
    return nullptr;
  });
}

}  // namespace vencora
