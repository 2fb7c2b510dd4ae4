// The list's figures for a day: worked out once for the kept rows, they are those a pass
// over the rows adds, to the last bit, for every filter, and for every first letter.
#include "rules/somas_da_lista.h"

#include <gtest/gtest.h>

#include "rules/lista_clientes.h"

using namespace vencora;

TEST(SomasDaLista, DiaEPrimeiraLetraComoUmaPassadaPelasLinhas) {
  Json linhas = Json::array();
  const char* situacoes[] = {"ativo", "ativo", "pausado", "ativo", "cancelado"};
  const char* nomes[] = {"Ana", "Bia", "Caio", "ângela", "Zé"};
  // The seventy rows repeat five states and five names, and their due days cycle from 01 to 28, so
  // some rows fall before, on and after each of the dated todays below.
  for (int i = 0; i < 70; ++i)
    linhas.push_back({{"id", i},
                      {"nome", nomes[i % 5] + std::string(i % 3 ? "" : " Silva")},
                      {"vencimento", "2025-03-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28)},
                      {"valor", 19.9 + i * 0.35},
                      {"custo", i % 4 * 3.33},
                      {"situacao", situacoes[i % 5]}});
  const std::vector<ClienteLista> c = clientes_da_lista(linhas);
  // The index is built once and shared by all days and alert windows, because it takes only the
  // rows.
  const IndiceDaLista indice(c);
  for (const std::string hoje : {"2025-03-10", "2025-03-27", "sem data"})
    for (const long long alerta : {0LL, 5LL}) {
      const std::optional<long long> dia_hoje = numero_do_dia_de(hoje);
      const DiaDaLista dia = dia_da_lista(c, alerta, dia_hoje);
      ASSERT_EQ(dia.estados.size(), c.size());
      // -1 stands for no letter. 0xC3 is the first UTF-8 byte of both "â" and "é", so it finds
      // "ângela" and "Zé". No name holds a "w", which covers a letter without a match there.
      for (const int byte : {-1, int{'a'}, int{'s'}, 0xC3, int{'w'}}) {
        SomasDosFiltros esperadas;
        std::array<long long, kEstados> por_estado{};
        for (size_t i = 0; i < c.size(); ++i) {
          const Estado e = estado_na_lista(c[i], alerta, dia_hoje);
          ASSERT_EQ(dia.estados[i], static_cast<uint8_t>(e)) << hoje << ", linha " << i;
          // Counted before the letter test, so por_estado covers the whole list and must be the
          // same whatever the byte.
          ++por_estado[static_cast<size_t>(e)];
          const std::string textos = c[i].nome_min + '\0' + c[i].email_min + '\0' + c[i].observacao_min;
          if (byte >= 0 && textos.find(static_cast<char>(byte)) == std::string::npos) continue;
          for (size_t f = 0; f < filtros_clientes.size(); ++f) {
            if (!passa_filtro(filtros_clientes[f], nome_do_estado(e))) continue;
            ++esperadas.quantos[f];
            esperadas.valor[f] += c[i].numero_valor;
            // The profit is subtracted row by row and then added. Adding values and costs apart
            // and subtracting at the end could change the last bits, and the comparisons below
            // allow no tolerance.
            esperadas.lucro[f] += c[i].numero_valor - c[i].numero_custo;
          }
        }
        const SomasDosFiltros& somas = byte < 0 ? dia : dia.do_byte(static_cast<unsigned char>(byte), indice);
        const std::string caso = hoje + ", alerta " + std::to_string(alerta) + ", byte " + std::to_string(byte);
        EXPECT_EQ(dia.por_estado, por_estado) << caso;
        EXPECT_EQ(somas.quantos, esperadas.quantos) << caso;
        EXPECT_EQ(somas.valor, esperadas.valor) << caso;  // the same additions in the same order
        EXPECT_EQ(somas.lucro, esperadas.lucro) << caso;
      }
    }
}
