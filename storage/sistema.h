#pragma once
// What the core needs of the operating system below the files and the clock, one
// implementation per system (sistema_linux.cpp, sistema_windows.cpp).
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace vencora {

// Waits until what was written to `arquivo` is on the disk, not only in the system's
// cache; the system's error otherwise.
std::error_code sincronizar(const std::filesystem::path& arquivo);

// Renames `de` to `para`, replacing a file there in one step; the system's error
// otherwise (a sharing violation on Windows as errc::device_or_resource_busy).
std::error_code renomear_no_sistema(const std::filesystem::path& de, const std::filesystem::path& para);

// Whether a failed rename or removal may work in a moment: another program holds the
// file (an antivirus, a backup or sync program scanning it on Windows; a mount on Linux).
bool falha_passageira(const std::error_code& ec);

// The system's own error codes as the portable conditions the texts know; others as they are.
std::error_code codigo_comum(const std::error_code& ec);

// Whether `caminho` is in a folder the system may keep unknown programs from writing
// in (on Windows, the folders Defender's controlled folder access protects by default:
// Documents, Pictures, Desktop…); false where there is no such thing.
bool em_pasta_protegida(const std::filesystem::path& caminho);

// The local time of an instant.
std::tm hora_local(std::time_t instante);

// Local calendar date of the machine's clock, AAAA-MM-DD.
inline std::string hoje_do_relogio() {
  const std::tm local = hora_local(std::time(nullptr));
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y-%m-%d", &local);
  return texto;
}

}  // namespace vencora
