#!/usr/bin/env bash
# Builds the Debian package vencora-pro_<versão>_amd64.deb with CPack: a release
# build in its own folder (build-pacote/, incremental on later runs), stripped,
# with Debian's hardening flags and its run-time dependencies from dpkg-shlibdeps.
# Prints the package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
PASTA="${PASTA_PACOTE:-build-pacote}"

if [ ! -f ui/node_modules/.package-lock.json ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi

source scripts/lancador.sh
# No -g: the package carries no debug symbols.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"

echo "== compilando o pacote em $PASTA"
cmake -S . -B "$PASTA" -DCMAKE_BUILD_TYPE=Release -DVENCORA_TESTES=OFF -DVENCORA_PACOTE=ON \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" "${LANCADOR[@]}" >/dev/null
cmake --build "$PASTA" -j"$(nproc)"

echo "== empacotando"
rm -f "$PASTA"/vencora-pro_*.deb
(cd "$PASTA" && cpack -G DEB >/dev/null)
pacote=$(ls "$PASTA"/vencora-pro_*_amd64.deb)
echo "pacote: $pacote"
echo "$(realpath "$pacote")"
