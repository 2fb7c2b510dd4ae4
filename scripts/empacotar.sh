#!/usr/bin/env bash
# Builds the Debian package vencora-pro_<versão>_amd64.deb with CPack from the one
# build folder the tests also use (build/, or PASTA_PACOTE): optimized, with Debian's
# hardening flags; CPack strips the program, and dpkg-shlibdeps computes its
# run-time dependencies. Prints the package's path on its last line.
#   scripts/empacotar.sh --windows   the Windows installer instead (NSIS):
#                                    build-windows/vencora-pro_<versão>_instalador.exe
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--windows" ]; then
  pasta=$(scripts/windows/compilar.sh | tail -n 1)
  versao=$(sed -n 's/^project(vencora_pro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  saida="$pasta/vencora-pro_${versao}_instalador.exe"
  # No debug information or symbols in what users download.
  mkdir -p "$pasta/instalar"
  x86_64-w64-mingw32-strip -o "$pasta/instalar/vencora.exe" "$pasta/vencora.exe"
  # Authenticode with VENCORA_CERTIFICADO_PFX and _SENHA (scripts/windows/assinar.sh):
  # the program, then the uninstaller and the installer as NSIS writes them.
  scripts/windows/assinar.sh "$pasta/instalar/vencora.exe"
  echo "== instalador"
  makensis -V2 -DVERSAO="$versao" -DEXE="$pasta/instalar/vencora.exe" -DICONE="$pasta/vencora.ico" \
    -DLICENCAS="$PWD/pacote/copyright" -DSAIDA="$saida" -DASSINAR="$PWD/scripts/windows/assinar.sh" pacote/windows/instalador.nsi >&2
  echo "instalador: $saida"
  echo "$saida"
  exit 0
fi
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
