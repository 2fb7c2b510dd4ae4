#pragma once
// A file held by "another program" so that it can be read and written but neither
// replaced nor removed, as an antivirus or a sync program holds one on Windows.
// Windows: a handle without delete sharing. Linux: the file bind-mounted onto itself
// (needs the right to mount; `preso()` says whether it worked).
#include <filesystem>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

class ArquivoPreso {
 public:
  explicit ArquivoPreso(const std::filesystem::path& arquivo) : arquivo_(arquivo) {
#ifdef _WIN32
    h_ = ::CreateFileW(arquivo.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) motivo_ = "CreateFileW: " + std::to_string(::GetLastError());
#else
    if (::mount(arquivo.c_str(), arquivo.c_str(), nullptr, MS_BIND, nullptr) == 0)
      montado_ = true;
    else
      motivo_ = std::string("sem permissão para montar: ") + std::strerror(errno);
#endif
  }
  ~ArquivoPreso() { soltar(); }
  ArquivoPreso(const ArquivoPreso&) = delete;
  ArquivoPreso& operator=(const ArquivoPreso&) = delete;

  bool preso() const {
#ifdef _WIN32
    return h_ != INVALID_HANDLE_VALUE;
#else
    return montado_;
#endif
  }
  const std::string& motivo() const { return motivo_; }

  void soltar() {
#ifdef _WIN32
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
#else
    if (montado_) ::umount2(arquivo_.c_str(), MNT_DETACH);
    montado_ = false;
#endif
  }

 private:
  std::filesystem::path arquivo_;
  std::string motivo_;
#ifdef _WIN32
  HANDLE h_ = INVALID_HANDLE_VALUE;
#else
  bool montado_ = false;
#endif
};
