#!/usr/bin/env bash
# Builds the Debian package vencora-pro_<versão>_amd64.deb with CPack from the one
# build folder the tests also use (build/, or PASTA_PACOTE): optimized, with Debian's
# hardening flags; CPack strips the program, and dpkg-shlibdeps computes its
# run-time dependencies. Prints the package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
PASTA="${PASTA_PACOTE:-build}"

if [ ! -f ui/node_modules/.package-lock.json ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi

source scripts/lancador.sh
echo "== compilando em $PASTA"
configurar "$PASTA"
cmake --build "$PASTA" -j"$(nproc)"

echo "== empacotando"
rm -f "$PASTA"/vencora-pro_*.deb
(cd "$PASTA" && cpack -G DEB >/dev/null)
pacote=$(ls "$PASTA"/vencora-pro_*_amd64.deb)
echo "pacote: $pacote"
echo "$(realpath "$pacote")"
