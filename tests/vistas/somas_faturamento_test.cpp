// The revenue report's kept periods: read once, brought up to date row by row, a new period
// read without holding the kept ones. (The report operation over them: tests/api.)
#include "vistas/somas_faturamento.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "banco_temporario.h"
#include "vistas/vistas.h"

using namespace vencora;

namespace {

// JSON text as the bridge writes it (invalid UTF-8 as U+FFFD).
std::string texto_json(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

const SomasFaturamento::EscreverLinha kLinhaEmTexto = [](Json pagamento) {
  return texto_json(linha_do_relatorio(std::move(pagamento)));
};

class SomasDoFaturamento : public BancoTemporario {
 public:
  long long pagamento(const std::string& data, double valor, double custo, const std::string& cliente = "Ana",
                      const std::string& plano = "", const std::string& forma = "pix") {
    return inserir(
        "INSERT INTO pagamentos (cliente_nome, plano_nome, data, valor, custo, forma, vencimento_anterior, "
        "vencimento_novo) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
        Json::array({cliente, plano, data, valor, custo, forma, "2025-03-01", "2025-04-01"}));
  }
  // `n` payments of `ano` over twelve plans and three methods, with a few distinct values.
  void muitos(int n, int ano) {
    b().executar(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1) "
        "INSERT INTO pagamentos (cliente_nome, plano_nome, data, valor, custo, forma, vencimento_anterior, "
        "vencimento_novo) SELECT 'C' || i, 'Plano ' || (i % 12), printf('%04d-%02d-%02d', $2, 1 + i % 12, 1 + i % 28), "
        "35 + (i % 7) / 10.0, 10, CASE i % 3 WHEN 0 THEN 'pix' WHEN 1 THEN 'dinheiro' ELSE 'cartao' END, '', '' FROM n",
        Json::array({n, ano}));
  }
  static std::function<std::string(const SomaFaturamento&, std::string_view, const std::optional<Pendencias>&)>
  escrever(const Periodo& p) {
    return [p](const SomaFaturamento& soma, std::string_view primeiros, const std::optional<Pendencias>& pendencias) {
      return texto_json(montar_relatorio(soma, Json::array(), pendencias, p, "2025-03-10")) + "|" +
             std::string(primeiros);
    };
  }
  std::string relatorio(SomasFaturamento& s, const Periodo& p) { return s.relatorio(b(), p, 5, "2025-03-10", escrever(p)); }
  long long cliente(const std::string& nome, const std::string& vencimento) {
    return inserir(
        "INSERT INTO clientes (nome, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, dia_base, situacao) "
        "VALUES ($1, 35, 10, 'mensal', 1, $2, 10, 'ativo')",
        Json::array({nome, vencimento}));
  }
};

}  // namespace

// A period not kept yet is read without holding the kept ones: a call on a kept period
// answers meanwhile, and what our writes change during the reading is in the answer.
TEST_F(SomasDoFaturamento, PeriodoNovoLidoSemSegurarOsGuardados) {
  const long long marco = pagamento("2025-03-02", 35, 10);
  const long long abril = pagamento("2025-04-05", 20, 5);
  const long long maio = pagamento("2025-05-06", 12, 2);
  cliente("Vence em março", "2025-03-20");
  const auto escrever = [](const Periodo& p) {
    return [p](const SomaFaturamento& soma, std::string_view primeiros, const std::optional<Pendencias>& pendencias) {
      return texto_json(montar_relatorio(soma, Json::array(), pendencias, p, "2025-03-10")) + "|" +
             std::string(primeiros);
    };
  };
  const auto novo = [&](const Periodo& p) { return SomasFaturamento(kLinhaEmTexto).relatorio(b(), p, 5, "2025-03-10", escrever(p)); };
  const Periodo mes{2025, 3}, ano{2025, 0};
  SomasFaturamento guardadas(kLinhaEmTexto);
  guardadas.relatorio(b(), mes, 5, "2025-03-10", escrever(mes));
  int leituras_sem_trava = 0;
  guardadas.ao_ler_sem_trava = [&] {
    if (leituras_sem_trava++) return;
    std::string outra;
    std::thread([&] { outra = guardadas.relatorio(b(), mes, 5, "2025-03-10", escrever(mes)); }).join();
    EXPECT_EQ(outra, novo(mes));
    // Our writes land while the year is being read: new, moved, changed and deleted rows.
    pagamento("2025-06-01", 100, 50);
    b().executar("UPDATE pagamentos SET data = '2025-03-09' WHERE id = $1", Json::array({abril}));
    b().executar("UPDATE pagamentos SET valor = 99 WHERE id = $1", Json::array({marco}));
    b().executar("DELETE FROM pagamentos WHERE id = $1", Json::array({maio}));
    cliente("Nova em março", "2025-03-25");
  };
  const std::string do_ano = guardadas.relatorio(b(), ano, 5, "2025-03-10", escrever(ano));
  EXPECT_EQ(leituras_sem_trava, 1);
  EXPECT_EQ(do_ano, novo(ano));
  EXPECT_EQ(guardadas.relatorio(b(), mes, 5, "2025-03-10", escrever(mes)), novo(mes));
  EXPECT_EQ(guardadas.leituras(), 2);  // the writes made meanwhile read only their rows
}

// A period's figures are worked out as it is read, before the lock is taken back: the
// kept reports wait for none of its payments; with no write meanwhile, none is added again.
TEST_F(SomasDoFaturamento, FigurasDoPeriodoNovoAntesDaTrava) {
  pagamento("2025-03-02", 35, 10, "Ana", "Mensal");
  pagamento("2025-07-05", 20, 5, "Bia", "Anual", "dinheiro");
  pagamento("2024-12-30", 7, 1, "Caio", "Mensal");
  const auto escrever = [](const Periodo& p) {
    return [p](const SomaFaturamento& soma, std::string_view primeiros, const std::optional<Pendencias>& pendencias) {
      return texto_json(montar_relatorio(soma, Json::array(), pendencias, p, "2025-03-10")) + "|" +
             std::string(primeiros);
    };
  };
  const Periodo mes{2025, 3}, ano{2025, 0};
  SomasFaturamento guardadas(kLinhaEmTexto);
  guardadas.relatorio(b(), mes, 5, "2025-03-10", escrever(mes));
  ASSERT_EQ(guardadas.calculos(), 1);
  int ao_ler = -1;
  guardadas.ao_ler_sem_trava = [&] { ao_ler = guardadas.calculos(); };
  const std::string do_ano = guardadas.relatorio(b(), ano, 5, "2025-03-10", escrever(ano));
  EXPECT_EQ(ao_ler, 2);
  EXPECT_EQ(guardadas.calculos(), 2);
  EXPECT_EQ(do_ano, SomasFaturamento(kLinhaEmTexto).relatorio(b(), ano, 5, "2025-03-10", escrever(ano)));
}

// A kept payment is its id and two places in dictionaries shared by every period: a year
// of 20,000 payments with a few plans, methods and values holds about 24 bytes each.
TEST_F(SomasDoFaturamento, PagamentoGuardadoOcupaPoucosBytes) {
  muitos(20000, 2024);
  SomasFaturamento guardadas(kLinhaEmTexto);
  const Periodo ano{2024, 0};
  const std::string texto = relatorio(guardadas, ano);
  EXPECT_LT(guardadas.bytes_guardados(), 20000u * 26 + 32768);
  EXPECT_EQ(relatorio(guardadas, ano), texto);
  EXPECT_EQ(guardadas.leituras(), 1);
}

// Past the budget the least used periods go first, never the one asked for: a year larger
// than the whole budget is kept alone, months read after it push it out, and every answer
// is the one a fresh reading gives.
TEST_F(SomasDoFaturamento, PeriodosGuardadosCabemNoOrcamento) {
  muitos(6000, 2024);
  for (int m = 1; m <= 4; ++m) pagamento("2025-0" + std::to_string(m) + "-05", 10 * m, m);
  constexpr size_t kLimite = 64 << 10;
  Orcamento orcamento(kLimite);
  SomasFaturamento guardadas(kLinhaEmTexto, &orcamento);
  const auto novo = [&](const Periodo& p) {
    SomasFaturamento s(kLinhaEmTexto);
    return relatorio(s, p);
  };
  const auto conferir = [&](const Periodo& p) {
    ASSERT_EQ(relatorio(guardadas, p), novo(p)) << chave_periodo(p);
    if (guardadas.periodos_guardados() > 1) EXPECT_LE(guardadas.bytes_guardados(), kLimite) << chave_periodo(p);
    EXPECT_EQ(orcamento.total(), guardadas.bytes_guardados());
  };
  const Periodo ano{2024, 0};
  conferir(ano);
  conferir(ano);
  EXPECT_GT(guardadas.bytes_guardados(), kLimite);  // alone, and kept: the second call read nothing
  EXPECT_EQ(guardadas.leituras(), 1);
  for (int m = 1; m <= 4; ++m) conferir({2025, m});
  EXPECT_EQ(guardadas.periodos_guardados(), 4u);  // the year went first
  conferir({2025, 1});
  EXPECT_EQ(guardadas.leituras(), 5);
  conferir(ano);  // read again, and alone once more
  EXPECT_EQ(guardadas.leituras(), 6);
  EXPECT_EQ(guardadas.periodos_guardados(), 1u);
}

// The budget is shared: a kept period pushes out the indicators' answer used before it.
TEST_F(SomasDoFaturamento, OrcamentoComumAsVistas) {
  muitos(6000, 2024);
  Vistas vistas(kLinhaEmTexto, 64 << 10);
  int calculos = 0;
  const auto indicador = [&] {
    return vistas.indicadores.resposta(b(), "k", "2025-03-10", [&] {
      return IndicadoresGuardados::Calculo{std::to_string(++calculos), nullptr};
    });
  };
  EXPECT_EQ(indicador(), "1");
  EXPECT_EQ(indicador(), "1");
  EXPECT_EQ(vistas.indicadores.guardadas(), 1u);
  vistas.faturamento.relatorio(b(), {2024, 0}, 5, "2025-03-10", escrever({2024, 0}));
  EXPECT_EQ(vistas.indicadores.guardadas(), 0u);
  EXPECT_EQ(vistas.faturamento.periodos_guardados(), 1u);
  EXPECT_EQ(indicador(), "2");
}

// The indicators' client sets count in the same budget: a large one pushes out the one
// used before it, which is then worked out again.
TEST_F(SomasDoFaturamento, ConjuntosDosIndicadoresNoOrcamento) {
  Vistas vistas(kLinhaEmTexto, 64 << 10);
  int calculos = 0;
  const auto conjunto = [&](const std::string& chave) {
    return vistas.indicadores.clientes(b(), chave, [&] {
      ++calculos;
      return std::vector<int64_t>(6000, 1);  // some 48 KB
    });
  };
  EXPECT_EQ(conjunto("perdidos|2025-02")->size(), 6000u);
  conjunto("perdidos|2025-02");
  EXPECT_EQ(calculos, 1);
  conjunto("recuperados|2025-02");
  EXPECT_EQ(calculos, 2);
  EXPECT_LE(vistas.orcamento.total(), size_t{64} << 10);
  conjunto("perdidos|2025-02");  // let go for the other: worked out again
  EXPECT_EQ(calculos, 3);
}

// A period holding a large share of the table is read by scanning it in id order, a small
// one through the date index; both give what adding the rows in the table's order gives,
// byte for byte: equal dates in id order, ids out of date order, sums whose last bits
// follow the order of the additions.
TEST_F(SomasDoFaturamento, PeriodoGrandeLidoPorVarreduraDaMesmaResposta) {
  const char* const planos[] = {"", "Mensal", "Plano trimestral com nome longo", "Anual"};
  const char* const formas[] = {"pix", "dinheiro", "cartao"};
  for (int i = 0; i < 600; ++i) {
    // Ids go back and forth in time: 2024 and 2025 interleaved, days out of order, few dates.
    const int ano = i % 5 == 0 ? 2024 : 2025;
    const std::string data = std::to_string(ano) + "-0" + std::to_string(1 + (i * 7) % 9) + "-1" + std::to_string((i * 3) % 4);
    pagamento(data, 0.1 * (i % 13) + 1e-7 * i, 0.3 * (i % 4), "C" + std::to_string(i), planos[i % 4], formas[i % 3]);
  }
  pagamento("2024-12-31", 17.5, 2);
  const auto referencia = [&](const Periodo& p) {
    const std::string chave = chave_periodo(p);
    const Json linhas = b().consultar("SELECT * FROM pagamentos WHERE data >= $1 AND data < $2 ORDER BY data DESC, id DESC",
                                      Json::array({chave, fim_da_chave(chave)}));
    SomaFaturamento soma;
    std::string primeiros = "[";
    for (size_t k = 0; k < linhas.size(); ++k) {
      const Json& l = linhas[k];
      soma.somar(l["data"].get<std::string>(), l["valor"].get<double>(), l["custo"].get<double>(),
                 l["plano_nome"].get<std::string>(), l["fornecedor_nome"].get<std::string>(), l["forma"].get<std::string>());
      if (k < 5) primeiros += (k ? "," : "") + kLinhaEmTexto(l);
    }
    std::optional<Pendencias> pendencias;
    if (p.mes) pendencias = pendencias_do_mes(Json::array(), chave, "2025-03-10", soma.totais().receita);
    return escrever(p)(soma, primeiros + "]", pendencias);
  };
  struct Caso {
    Periodo p;
    int varreduras;
  };
  for (const Caso& c : {Caso{{2025, 0}, 1}, Caso{{2024, 0}, 1}, Caso{{2024, 12}, 0}, Caso{{2023, 0}, 0}}) {
    SCOPED_TRACE(chave_periodo(c.p));
    SomasFaturamento s(kLinhaEmTexto);
    EXPECT_EQ(relatorio(s, c.p), referencia(c.p));
    EXPECT_EQ(s.varreduras(), c.varreduras);
    // Kept as read: a renewal recorded and undone reaches it row by row.
    const long long novo = pagamento(chave_periodo(c.p) + (c.p.mes ? "-31" : "-06-30"), 9.99, 1);
    EXPECT_EQ(relatorio(s, c.p), referencia(c.p));
    b().executar("DELETE FROM pagamentos WHERE id = $1", Json::array({novo}));
    EXPECT_EQ(relatorio(s, c.p), referencia(c.p));
    EXPECT_EQ(s.leituras(), 1);
  }
}

// The share a period holds comes from a fixed sample of rows, whatever the table's size.
TEST_F(SomasDoFaturamento, ParteDoPeriodoPorAmostra) {
  EXPECT_EQ(parte_do_periodo(b(), "2025", "2026").parte, 0);  // no payments at all
  muitos(3000, 2025);
  muitos(1000, 2024);
  const ParteDoPeriodo ano = parte_do_periodo(b(), "2025", "2026");
  EXPECT_NEAR(ano.parte, 0.75, 0.08);
  EXPECT_NEAR(static_cast<double>(ano.pagamentos), 3000, 300);
  EXPECT_NEAR(parte_do_periodo(b(), "2024", "2025").parte, 0.25, 0.08);
  EXPECT_EQ(parte_do_periodo(b(), "2023", "2024").parte, 0);
  // Deleted ids leave holes in the range sampled: they are not counted as rows.
  b().executar("DELETE FROM pagamentos WHERE id % 2 = 0");
  const ParteDoPeriodo com_buracos = parte_do_periodo(b(), "2025", "2026");
  EXPECT_NEAR(com_buracos.parte, 0.75, 0.08);
  EXPECT_NEAR(static_cast<double>(com_buracos.pagamentos), 1500, 200);
}
