#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then builds everything.
#   scripts/preparar.sh --windows   also what the Windows build and its tests under Wine need
set -euo pipefail
cd "$(dirname "$0")/.."

PACOTES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libbrotli-dev libssl-dev libicu-dev icu-devtools zlib1g-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libhpdf-dev libpng-dev libqrencode-dev libsodium-dev
  libminizip-dev libexpat1-dev python3-openpyxl
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-phonenumbers fonts-liberation2 nodejs npm chromium xvfb xauth imagemagick poppler-utils fonts-dejavu-core fonts-noto-color-emoji sqlite3 zbar-tools
  ccache librsvg2-bin dpkg-dev desktop-file-utils appstream lintian curl x11-utils xclip debootstrap
)
# The cross compiler (posix threads), Wine, NSIS, and what builds the libraries from
# Debian's sources (scripts/windows/dependencias.sh).
if [ "${1:-}" = "--windows" ]; then
  PACOTES+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine nsis tcl curl autoconf automake libtool osslsigncode)
fi
faltando=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || faltando+=("$p")
done
# nodejs/npm may come from outside Debian's packages; what matters is that they run.
if command -v node >/dev/null && command -v npm >/dev/null; then
  faltando=("${faltando[@]/nodejs/}"); faltando=("${faltando[@]/npm/}")
fi
faltando=($(printf '%s\n' "${faltando[@]}" | grep -v '^$' || true))
if [ ${#faltando[@]} -gt 0 ]; then
  echo "== instalando: ${faltando[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${faltando[@]}"
fi

if [ ! -f ui/node_modules/.package-lock.json ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  echo "== npm ci"
  (cd ui && npm ci --no-audit --no-fund)
fi

echo "== compilando"
source scripts/lancador.sh
configurar build
cmake --build build -j"$(nproc)"
