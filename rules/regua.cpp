/*
 * Reads the reminder schedule from its settings texts and works out, for a due date and a given
 * today, which step is owed and whether a reminder goes out. The readers refuse a bad text whole,
 * and regua_de then leaves that field at its default. deve_avisar weighs the promise before the
 * schedule, then asks etapa_devida for the step. Dates are AAAA-MM-DD texts, so comparing them as
 * strings orders them by day.
 */
#include "rules/regua.h"

#include <algorithm>

#include "rules/ciclo.h"
#include "rules/formatos.h"
#include "rules/lista_clientes.h"

namespace vencora {

namespace {

std::optional<long long> inteiro_json(const Json& j) {
  if (j.is_number_integer()) return j.get<long long>();
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // A whole number written as a float passes: 7.0 reads as 7, while 7.5 changes in the cast and
    // is refused.
    if (d == static_cast<double>(static_cast<long long>(d))) return static_cast<long long>(d);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<long long>> ler_etapas(const std::string& texto) {
  // With false, a malformed text gives a discarded value instead of an exception, and that is not
  // an array.
  const Json j = Json::parse(texto, nullptr, false);
  if (!j.is_array() || j.empty()) return std::nullopt;
  std::vector<long long> r;
  for (const auto& e : j) {
    const auto n = inteiro_json(e);
    if (!n || *n < kEtapaMinima || *n > kEtapaMaxima) return std::nullopt;
    r.push_back(*n);
  }
  // unique drops adjacent repeats, so the sort comes first; etapa_devida also needs the ascending
  // order. [7, 0, 7] becomes [0, 7].
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

std::optional<long long> ler_repetir(const std::string& texto) {
  const Json j = Json::parse(texto, nullptr, false);
  const auto n = j.is_discarded() ? std::nullopt : inteiro_json(j);
  if (!n || *n < 0 || *n > kRepetirMaximo) return std::nullopt;
  return n;
}

std::string texto_das_etapas(const std::vector<long long>& etapas) { return Json(etapas).dump(); }

Regua regua_de(const Json& cfg) {
  Regua r;
  r.ativa = configuracao(cfg, "regua_ativa", "0") == "1";
  if (const auto e = ler_etapas(configuracao(cfg, "regua_etapas"))) r.etapas = *e;
  if (const auto n = ler_repetir(configuracao(cfg, "regua_repetir_dias"))) r.repetir = *n;
  return r;
}

std::string rotulo_etapa(long long dias) {
  if (dias == 0) return "D0";
  return dias > 0 ? "D+" + std::to_string(dias) : "D" + std::to_string(dias);
}

std::optional<EtapaDevida> etapa_devida(const Regua& regua, const std::string& vencimento, const std::string& hoje) {
  const auto v = numero_do_dia_de(vencimento), h = numero_do_dia_de(hoje);
  if (!v || !h || regua.etapas.empty()) return std::nullopt;
  const long long atraso = *h - *v;
  // The steps ascend, so the last match is the latest one reached: 5 days late in -3, 0, 1, 3, 7
  // gives 3.
  std::optional<long long> dias;
  for (const long long e : regua.etapas)
    if (e <= atraso) dias = e;
  if (!dias) return std::nullopt;
  const long long ultima = regua.etapas.back();
  // Integer division counts the whole repetitions past the last step: with 7, repetir 7 and 20
  // days late, 7 + 13 / 7 * 7 gives 14.
  if (*dias == ultima && regua.repetir > 0 && atraso > ultima)
    dias = ultima + (atraso - ultima) / regua.repetir * regua.repetir;
  return EtapaDevida{*dias, somar_dias(vencimento, *dias), rotulo_etapa(*dias)};
}

Promessa estado_promessa(const std::string& promessa, const std::string& hoje) {
  if (!numero_do_dia_de(promessa)) return Promessa::nenhuma;
  return promessa >= hoje ? Promessa::pendente : Promessa::nao_cumprida;
}

std::string rotulo_promessa(const std::string& promessa, const std::string& hoje) {
  switch (estado_promessa(promessa, hoje)) {
    case Promessa::pendente:
      return "Promessa para " + promessa.substr(8, 2) + "/" + promessa.substr(5, 2);
    case Promessa::nao_cumprida:
      return "Promessa não cumprida";
    default:
      return "";
  }
}

bool deve_avisar(const Regua& regua, const std::string& vencimento, const std::string& ultimo_aviso,
                 const std::string& promessa, const std::string& hoje) {
  const Promessa p = estado_promessa(promessa, hoje);
  if (p == Promessa::pendente) return false;
  // A broken promise is followed up once, whatever the schedule says.
  if (p == Promessa::nao_cumprida && ultimo_aviso <= promessa) return true;
  if (!regua.ativa) return ultimo_aviso != hoje;
  const auto etapa = etapa_devida(regua, vencimento, hoje);
  // Strictly before: a reminder sent on the step's own day already settles it.
  return etapa && (ultimo_aviso.empty() || ultimo_aviso < etapa->data);
}

std::string chave_da_etapa(const Regua& regua, const EtapaDevida& etapa) {
  // A repetition's day, such as 14 after a last step of 7, is not in the list, so it takes the
  // shared key.
  const bool e_etapa = std::find(regua.etapas.begin(), regua.etapas.end(), etapa.dias) != regua.etapas.end();
  return "msg_etapa_" + (e_etapa ? rotulo_etapa(etapa.dias) : std::string("repeticao"));
}

bool chave_de_etapa(const std::string& chave) {
  if (chave == "msg_etapa_repeticao") return true;
  for (long long d = kEtapaMinima; d <= kEtapaMaxima; ++d)
    if (chave == "msg_etapa_" + rotulo_etapa(d)) return true;
  return false;
}

}  // namespace vencora
