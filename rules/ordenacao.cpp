/*
 * Orders texts with ICU's Brazilian Portuguese collation, either by comparing two directly or by
 * making keys whose bytes can be compared. Both ways use the calling thread's own collator, opened
 * on first use and closed when the thread ends. If none can be opened, both fall back to the plain
 * bytes of the text, so they still agree with each other.
 */
#include "rules/ordenacao.h"

#include <unicode/ucol.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace vencora {

namespace {
struct FecharColador {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// One collator per thread: the bridge answers on several threads at once.
UCollator* colador() {
  thread_local std::unique_ptr<UCollator, FecharColador> c = [] {
    UErrorCode erro = U_ZERO_ERROR;
    UCollator* novo = ucol_open("pt_BR", &erro);  // falls back to the root rules, which is fine
    if (U_FAILURE(erro)) novo = nullptr;
    if (novo) ucol_setStrength(novo, UCOL_PRIMARY);
    return std::unique_ptr<UCollator, FecharColador>(novo);
  }();
  return c.get();
}

std::string texto_de(const nlohmann::json& linha, const std::string& coluna) {
  const auto it = linha.find(coluna);
  return it != linha.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

int comparar_textos(const std::string& a, const std::string& b) {
  UCollator* c = colador();
  UErrorCode erro = U_ZERO_ERROR;
  if (c) {
    const UCollationResult r =
        ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), &erro);
    if (U_SUCCESS(erro)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
  }
  // Reached without a collator or when ICU reports an error: plain byte order, where case and
  // accents count.
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

std::string chave_de_colacao(const std::string& texto) {
  UCollator* c = colador();
  if (!c) return texto;
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(texto);
  uint8_t curta[128];
  // ICU returns the length the whole key needs even when the buffer is too small. A 200-byte key
  // does not fit in 128, so it is made again at full size and 199 bytes are kept.
  int32_t n = ucol_getSortKey(c, u.getBuffer(), u.length(), curta, sizeof curta);
  // The key ends with a zero byte, left out here.
  if (n <= static_cast<int32_t>(sizeof curta)) return std::string(reinterpret_cast<const char*>(curta), n > 0 ? n - 1 : 0);
  std::string longa(static_cast<size_t>(n), '\0');
  n = ucol_getSortKey(c, u.getBuffer(), u.length(), reinterpret_cast<uint8_t*>(longa.data()), n);
  longa.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return longa;
}

void ordenar_por_texto(nlohmann::json& linhas, const std::string& coluna) {
  // Anything but an array is left untouched.
  if (!linhas.is_array()) return;
  std::stable_sort(linhas.begin(), linhas.end(), [&](const nlohmann::json& x, const nlohmann::json& y) {
    return comparar_textos(texto_de(x, coluna), texto_de(y, coluna)) < 0;
  });
}

}  // namespace vencora
