// Trial lines: a trial's state by date and hour, its label, the ends the form offers and
// the refusal of an end that is no date and hour.
#include <gtest/gtest.h>

#include "rules/testes.h"

using namespace vencora;

TEST(Testes, EstadoPelaDataEHora) {
  struct Caso {
    const char *ate, *agora;
    EstadoTeste estado;
    const char* rotulo;
  };
  for (const Caso& c : {
           Caso{"2025-03-10 18:00", "2025-03-10 17:59", EstadoTeste::em_teste, "Teste até 10/03 às 18:00"},
           // It ends at its minute, not at the next one.
           Caso{"2025-03-10 18:00", "2025-03-10 18:00", EstadoTeste::acabou, "Teste acabou em 10/03 às 18:00"},
           Caso{"2025-03-10 18:00", "2025-03-10 18:01", EstadoTeste::acabou, "Teste acabou em 10/03 às 18:00"},
           // An earlier hour of a later day is later; a later hour of an earlier day is earlier.
           Caso{"2025-03-10 18:00", "2025-03-11 08:00", EstadoTeste::acabou, "Teste acabou em 10/03 às 18:00"},
           Caso{"2025-03-11 08:00", "2025-03-10 23:59", EstadoTeste::em_teste, "Teste até 11/03 às 08:00"},
           Caso{"2025-03-11 00:00", "2025-03-10 23:59", EstadoTeste::em_teste, "Teste até 11/03 às 00:00"},
           Caso{"2025-03-11 00:00", "2025-03-11 00:00", EstadoTeste::acabou, "Teste acabou em 11/03 às 00:00"},
           // Across a year's end.
           Caso{"2026-01-01 02:00", "2025-12-31 22:00", EstadoTeste::em_teste, "Teste até 01/01 às 02:00"},
           Caso{"2025-12-31 22:00", "2026-01-01 02:00", EstadoTeste::acabou, "Teste acabou em 31/12 às 22:00"},
       }) {
    EXPECT_EQ(estado_do_teste(c.ate, c.agora), c.estado) << c.ate << " às " << c.agora;
    EXPECT_EQ(rotulo_do_teste(c.ate, c.agora), c.rotulo) << c.ate << " às " << c.agora;
  }
  EXPECT_STREQ(nome_do_estado_teste(EstadoTeste::em_teste), "teste");
  EXPECT_STREQ(nome_do_estado_teste(EstadoTeste::acabou), "teste_acabou");
}

TEST(Testes, FimDeCadaDuracaoOferecida) {
  struct Caso {
    const char* agora;
    long long horas;
    const char* fim;
  };
  for (const Caso& c : {Caso{"2025-03-10 09:30", 4, "2025-03-10 13:30"}, Caso{"2025-03-10 21:15", 4, "2025-03-11 01:15"},
                        Caso{"2025-03-10 09:30", 24, "2025-03-11 09:30"}, Caso{"2025-02-27 23:59", 48, "2025-03-01 23:59"},
                        Caso{"2024-02-27 23:59", 48, "2024-02-29 23:59"}, Caso{"2025-12-28 10:00", 168, "2026-01-04 10:00"}})
    EXPECT_EQ(fim_do_teste(c.agora, c.horas), c.fim) << c.agora << " + " << c.horas;
  ASSERT_EQ(duracoes_de_teste.size(), 4u);
  EXPECT_EQ(duracoes_de_teste[3], (std::pair<long long, std::string>{168, "7 dias"}));
}

TEST(Testes, FimQueNaoEDataEHoraERecusado) {
  EXPECT_EQ(erro_do_fim_do_teste("2025-03-10 18:00"), "");
  for (const char* ruim : {"2025-03-10", "2025-03-10 24:00", "2025-03-10 18:60", "2025-02-30 10:00", "2025-03-10T18:00",
                           "2025-03-10 8:00", "amanhã", ""})
    EXPECT_EQ(erro_do_fim_do_teste(ruim),
              std::string("O fim do teste \"") + ruim + "\" não é uma data e hora válida (AAAA-MM-DD HH:MM).")
        << ruim;
}
