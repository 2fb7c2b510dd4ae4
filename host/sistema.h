#pragma once
// What the core needs of the operating system below the files and the clock, one
// implementation per system (sistema_linux.cpp, sistema_windows.cpp).
#include <ctime>
#include <filesystem>
#include <system_error>

namespace vencora {

// Waits until what was written to `arquivo` is on the disk, not only in the system's
// cache; the system's error otherwise.
std::error_code sincronizar(const std::filesystem::path& arquivo);

// The local time of an instant.
std::tm hora_local(std::time_t instante);

}  // namespace vencora
