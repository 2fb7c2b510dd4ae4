#pragma once
// The reminder schedule: reminders on chosen days around the due date ("D-3", "D0",
// "D+7" …), then every N days, instead of every day; and the promise to pay that
// holds them back. Pure: the settings, the dates and today come in.
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace vencora {

struct Regua {
  bool ativa = false;
  std::vector<long long> etapas = {-3, 0, 1, 3, 7};  // days from the due date, sorted, distinct
  long long repetir = 7;                             // days between repetitions after the last step; 0 = none
};

constexpr long long kEtapaMinima = -30, kEtapaMaxima = 60, kRepetirMaximo = 60;

// The schedule of the settings `regua_ativa`, `regua_etapas` and `regua_repetir_dias`;
// a stored value that does not read gives the default.
Regua regua_de(const Json& configuracoes);

// The steps as typed ("[-3, 0, 7]"), sorted and without repeats, or nothing when the
// text is not a non-empty JSON list of whole numbers from -30 to 60.
std::optional<std::vector<long long>> ler_etapas(const std::string& texto);
// The repetition as typed: a whole number from 0 to 60.
std::optional<long long> ler_repetir(const std::string& texto);
// "[-3,0,1,3,7]".
std::string texto_das_etapas(const std::vector<long long>& etapas);

// "D-3", "D0", "D+14".
std::string rotulo_etapa(long long dias);

struct EtapaDevida {
  long long dias = 0;  // from the due date
  std::string data;    // the day it came due
  std::string rotulo;
};
// The latest step (or repetition) that has come due by `hoje` for a due date; nothing
// before the first step or when a date does not read. Steps missed earlier are not
// owed again: only the latest counts.
std::optional<EtapaDevida> etapa_devida(const Regua& regua, const std::string& vencimento, const std::string& hoje);

// The settings key of a step's own template: "msg_etapa_D+1" for a step, and one
// "msg_etapa_repeticao" for every repetition after the last step.
std::string chave_da_etapa(const Regua& regua, const EtapaDevida& etapa);
// Whether a key is one of those (a step from -30 to 60, or the repetitions).
bool chave_de_etapa(const std::string& chave);

// A promise to pay: none, still to come (today included), or broken (its day passed).
enum class Promessa { nenhuma, pendente, nao_cumprida };
Promessa estado_promessa(const std::string& promessa, const std::string& hoje);
// The tag beside the client: "Promessa para 12/03", "Promessa não cumprida", or empty.
std::string rotulo_promessa(const std::string& promessa, const std::string& hoje);
// A promise may be made for today up to this many days ahead.
constexpr long long kPromessaMaxima = 60;

// Whether a client that may be reminded goes to "A avisar": without the schedule, when
// not reminded today; with it, when a step came due and no reminder went since its day.
// A pending promise holds every reminder back; a broken one asks for one reminder
// since the day after it.
bool deve_avisar(const Regua& regua, const std::string& vencimento, const std::string& ultimo_aviso,
                 const std::string& promessa, const std::string& hoje);

}  // namespace vencora
