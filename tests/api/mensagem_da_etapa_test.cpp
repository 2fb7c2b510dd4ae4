// With the reminder schedule on, a step with a template of its own sends that text, the
// repetitions share one, and a step without one sends the template of its kind.
#include <gtest/gtest.h>

#include "ambiente_operacoes.h"

using namespace vencora;

namespace {

struct MensagemDaEtapa : ::testing::Test, AmbienteOperacoes {  // today 2025-03-10
  // Steps are days counted from the due date, negative before it, and repetitions follow every 7
  // days after the last step: 3 + 7 puts the first on D+10. Only D+1 and the repetitions get a
  // text here, so the other steps show the fallback.
  void SetUp() override {
    gravar("regua_ativa", "1");
    gravar("regua_etapas", "[-3,0,1,3]");
    gravar("regua_repetir_dias", "7");
    gravar("msg_etapa_D+1", "Oi {primeiro_nome}, venceu {quando}.");
    gravar("msg_etapa_repeticao", "{primeiro_nome}, seguimos aguardando.");
  }
  void gravar(const std::string& chave, const std::string& valor) {
    chamar("gravar_configuracao", {{"chave", chave}, {"valor", valor}});
  }
  // Clients differ only in the due date, which alone decides the step they are on today.
  long long cliente(const std::string& vencimento) {
    return *banco
                .executar("INSERT INTO clientes (nome, telefone, valor, custo, ciclo_tipo, ciclo_qtd, vencimento, "
                          "dia_base, situacao) VALUES ('Ana Lima', '(44) 99999-0000', 35, 10, 'mensal', 1, $1, 1, "
                          "'ativo')",
                          Json::array({vencimento}))
                .ultimo_id;
  }
};

}  // namespace

TEST_F(MensagemDaEtapa, CadaEtapaComSeuTextoOuODoTipo) {
  const struct {
    std::string vencimento;
    bool regua;
    std::string inicio;
    // Null means the text came from the template of the kind, not from one of the step's own.
    Json etapa;
  } casos[] = {
      {"2025-03-09", true, "Oi Ana, venceu ontem.", "D+1"},
      {"2025-03-07", true, "Olá, Ana Lima! Sua mensalidade venceu há 3 dias", nullptr},  // D+3: no text of its own
      {"2025-02-28", true, "Ana, seguimos aguardando.", "repetição"},                  // D+10, a repetition
      {"2025-03-13", true, "Olá, Ana Lima! Passando para lembrar", nullptr},           // D-3
      {"2025-03-09", false, "Olá, Ana Lima! Sua mensalidade venceu ontem", nullptr},
  };
  for (const auto& c : casos) {
    // Written for every case, so the switch never carries over from the one before. With it off,
    // the stored D+1 text is ignored for the same due date.
    gravar("regua_ativa", c.regua ? "1" : "0");
    const Json m = chamar("mensagem_aviso", {{"id", cliente(c.vencimento)}});
    // Searching backwards from position 0 can match only at the very start, so 0 means the text
    // begins with inicio.
    EXPECT_EQ(m["texto"].get<std::string>().rfind(c.inicio, 0), 0u) << c.vencimento << ": " << m["texto"];
    EXPECT_EQ(m["modelo_etapa"], c.etapa) << c.vencimento;
  }
}

TEST_F(MensagemDaEtapa, OHistoricoGuardaOTextoQueFoi) {
  const long long id = cliente("2025-03-09");
  chamar("registrar_aviso", {{"id", id}});
  const Json h = chamar("historico_avisos", {{"id", id}, {"limite", 10}});
  ASSERT_EQ(h["avisos"].size(), 1u);
  // The history keeps the filled-in text, not the template with its placeholders.
  EXPECT_EQ(h["avisos"][0]["texto"], "Oi Ana, venceu ontem.");
  EXPECT_EQ(h["avisos"][0]["etapa"], "D+1");
}

TEST_F(MensagemDaEtapa, SoChavesDeEtapasQueExistem) {
  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "msg_etapa_D+99"}, {"valor", "x"}}),
            "Configuração desconhecida: msg_etapa_D+99.");
  // D-30 is accepted although the schedule set above has no such step: the key must be a possible
  // step, not one in use.
  EXPECT_EQ(erro("gravar_configuracao", {{"chave", "msg_etapa_D-30"}, {"valor", "x"}}), "(sem erro)");
}

// The empty text is accepted and counts as having no template.
TEST_F(MensagemDaEtapa, TextoVazioDevolveAEtapaAoTextoDoTipo) {
  gravar("msg_etapa_D+1", "");
  const Json m = chamar("mensagem_aviso", {{"id", cliente("2025-03-09")}});
  EXPECT_EQ(m["texto"].get<std::string>().rfind("Olá, Ana Lima! Sua mensalidade venceu ontem", 0), 0u) << m["texto"];
  EXPECT_TRUE(m["modelo_etapa"].is_null());
}

TEST_F(MensagemDaEtapa, OEditorRecebeAsEtapasEARepeticao) {
  const Json e = chamar("etapas_das_mensagens");
  EXPECT_EQ(e["ativa"], true);
  const Json esperadas = Json::parse(R"([
    {"chave":"msg_etapa_D-3","rotulo":"D-3","dias":-3,"tipo":"antes"},
    {"chave":"msg_etapa_D0","rotulo":"D0","dias":0,"tipo":"hoje"},
    {"chave":"msg_etapa_D+1","rotulo":"D+1","dias":1,"tipo":"vencido"},
    {"chave":"msg_etapa_D+3","rotulo":"D+3","dias":3,"tipo":"vencido"},
    {"chave":"msg_etapa_repeticao","rotulo":"Repetições","dias":10,"tipo":"vencido"}])");
  // The repetition's dias is the day of the first one, 10.
  EXPECT_EQ(e["etapas"], esperadas);
  gravar("regua_repetir_dias", "0");
  // A repeat interval of 0 turns repetitions off, which leaves the four steps.
  EXPECT_EQ(chamar("etapas_das_mensagens")["etapas"].size(), 4u);
}
