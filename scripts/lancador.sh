# Sourced by the build scripts. Compiles through ccache when it is installed, keyed
# so that a fresh clone in any folder reuses earlier compilations: paths relative to
# this checkout, the working directory left out of the hash, and the checkout's path
# mapped out of the debug info (else it would differ from clone to clone). The cache
# lives outside the clone, so CI on the same machine reuses it.
# Ninja when present: it starts faster than Make and keeps both cores busy.
LANCADOR=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
  LANCADOR=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi


# gerador PASTA: the generator option for a build folder. A folder made earlier keeps
# the generator it was made with (CMake refuses to change it).
gerador() {
  local cache="$1/CMakeCache.txt"
  if [ -f "$cache" ]; then
    echo "-G$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")"
  elif command -v ninja >/dev/null; then
    echo "-GNinja"
  else
    echo "-GUnix Makefiles"
  fi
}

# configurar PASTA [opções do cmake]: the one optimized build (debug info kept, Debian's
# hardening flags) that the tests, the real window and the package all use.
configurar() {
  local pasta="$1"; shift
  local cxxflags ldflags
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  ldflags="$(dpkg-buildflags --get LDFLAGS)"
  cmake -S . -B "$pasta" "$(gerador "$pasta")" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENCORA_PACOTE=ON \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "${LANCADOR[@]}" "$@" >/dev/null
}
