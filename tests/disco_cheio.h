#pragma once
// A full disk for this process only: every write past `limite` bytes of a file fails
// (RLIMIT_FSIZE, which Windows does not have).
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>

template <class F>
void com_disco_cheio(rlim_t limite, F&& f) {
  rlimit antes{};
  getrlimit(RLIMIT_FSIZE, &antes);
  signal(SIGXFSZ, SIG_IGN);
  const rlimit pequeno{limite, antes.rlim_max};
  setrlimit(RLIMIT_FSIZE, &pequeno);
  try {
    f();
  } catch (...) {
    setrlimit(RLIMIT_FSIZE, &antes);
    throw;
  }
  setrlimit(RLIMIT_FSIZE, &antes);
}
#endif
