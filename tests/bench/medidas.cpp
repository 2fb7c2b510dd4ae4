// Google Benchmark of the inner pieces behind the heavy screens, on made-up rows
// (no database): the client list's filter, count and partial sort over the kept
// rows, and the revenue report's one-pass sums. Built with -DVENCORA_BENCHMARKS=ON;
// run by hand (build/bench_vencora), never in the test run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "rules/faturamento.h"
#include "rules/lista_clientes.h"

using namespace vencora;

namespace {

// The index draws in clientes() and faturamento() use 16, 12 and 7 as written numbers, which are
// the lengths of these three arrays. An array that loses an entry needs its number lowered too, or
// a draw would read past the end.
const char* const kNomes[] = {"Maria", "José", "João", "Ana", "Antônio", "Márcia", "Luíza", "Sebastião", "Fábio",
                              "Letícia", "Conceição", "Zé", "Vinícius", "Cláudia", "Ítalo", "Élcio"};
const char* const kSobrenomes[] = {"Silva", "Araújo", "Simões", "Gonçalves", "Magalhães", "Falcão", "Nóbrega",
                                   "Guimarães", "Sá", "Leão", "Peçanha", "Brandão"};
// "pix" stands three times in seven, so about 43% of the made-up payments get it.
const char* const kFormas[] = {"pix", "pix", "pix", "dinheiro", "cartao_credito", "boleto", "outro"};
// A fixed day keeps runs comparable from one date to the next. The due dates made in clientes()
// run from 2026-05-10 to 2026-07-27, so they fall on both sides of it.
constexpr const char* kHoje = "2026-06-15";

// Days stop at 28, so the date exists in any month. `anos` must be at least 1, since it is a
// divisor; with 1 the year is just `ano_inicial`.
std::string data_de(std::mt19937& r, int ano_inicial, int anos) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", ano_inicial + static_cast<int>(r() % anos), 1 + static_cast<int>(r() % 12),
                1 + static_cast<int>(r() % 28));
  return b;
}

// Rows are built on the first call for a given `n` and kept for the whole run, so benchmarks of
// the same size share them. The reference stays good because a std::map doesn't move its values
// when others are added.
const std::vector<ClienteLista>& clientes(size_t n) {
  static std::map<size_t, std::vector<ClienteLista>> feitos;
  auto& v = feitos[n];
  if (v.empty()) {
    // The seed is the same for every size, so repeated runs of one build measure the same rows.
    std::mt19937 r(7);
    for (size_t i = 0; i < n; ++i) {
      const long long plano = 1 + static_cast<long long>(r() % 12);
      // 88 in 100 are "ativo" and the rest split evenly, about 6 each. The second draw happens
      // just for those 12.
      const std::string situacao = r() % 100 < 88 ? "ativo" : r() % 2 ? "pausado" : "cancelado";
      v.push_back(cliente_da_lista(Json{
          {"id", i + 1},
          {"nome", std::string(kNomes[r() % 16]) + " " + kSobrenomes[r() % 12] + " " + kSobrenomes[r() % 12]},
          {"telefone", "(11) 9" + std::to_string(1000 + r() % 9000) + "-" + std::to_string(1000 + r() % 9000)},
          {"email", "cliente" + std::to_string(i) + "@exemplo.com.br"},
          {"observacao", r() % 5 ? "" : "prefere áudio"},
          {"plano_id", plano},
          {"plano", "Plano " + std::to_string(plano)},
          {"fornecedor_id", 1 + static_cast<long long>(r() % 6)},
          {"fornecedor", "Fornecedor"},
          {"valor", 29.9 + static_cast<double>(r() % 100)},
          {"custo", 12.5},
          {"ciclo_tipo", "mensal"},
          {"ciclo_qtd", 1},
          {"vencimento", "2026-0" + std::to_string(5 + r() % 3) + "-" + std::to_string(10 + r() % 18)},
          {"situacao", situacao},
      }));
    }
  }
  return v;
}

// The rows, the index and the day's data are made before the loop, so their cost stays out of the
// measured time.
void lista(benchmark::State& estado, EscolhasLista escolhas) {
  const auto& c = clientes(static_cast<size_t>(estado.range(0)));
  const IndiceDaLista indice(c);  // kept with the rows, as the program does, and so is the day's
  // The 5 and kHoje here must match those given to montar_lista below, as `dia` was worked out
  // from them.
  const DiaDaLista dia = dia_da_lista(c, 5, numero_do_dia_de(kHoje));
  for (auto _ : estado) {
    const ListaMontada r = montar_lista(c, escolhas, 5, kHoje, 100, &indice, &dia);
    benchmark::DoNotOptimize(r.quantidade);
  }
}

EscolhasLista com(std::string busca, std::optional<long long> plano = std::nullopt, std::string ordem = "vencimento_asc") {
  EscolhasLista e;
  e.busca = std::move(busca);
  e.plano_id = plano;
  e.ordem = std::move(ordem);
  return e;
}

void faturamento(benchmark::State& estado) {
  std::mt19937 r(11);
  struct P {
    std::string data, plano, fornecedor, forma;
    double valor, custo;
  };
  std::vector<P> pagamentos;
  for (long long i = 0; i < estado.range(0); ++i)
    pagamentos.push_back({data_de(r, 2025, 1), "Plano " + std::to_string(r() % 12), "Fornecedor " + std::to_string(r() % 6),
                          kFormas[r() % 7], 29.9 + static_cast<double>(r() % 100), 12.5});
  for (auto _ : estado) {
    // A new sum per pass, so no pass starts with the groups of the one before.
    SomaFaturamento soma;
    for (const auto& p : pagamentos) soma.somar(p.data, p.valor, p.custo, p.plano, p.fornecedor, p.forma);
    benchmark::DoNotOptimize(soma.totais().receita);
    benchmark::DoNotOptimize(soma.por_plano().size());
  }
  // Passes times rows, which lets the library report rows per second for both sizes.
  estado.SetItemsProcessed(estado.iterations() * estado.range(0));
}

}  // namespace

BENCHMARK_CAPTURE(lista, padrao, EscolhasLista{})->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lista, busca_m, com("m"))->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lista, busca_maria, com("maria"))->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lista, busca_plano_nome, com("ma", 2, "nome_asc"))->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(faturamento)->Arg(200000)->Arg(333000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
