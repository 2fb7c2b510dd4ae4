#!/usr/bin/env bash
# Cross-builds vencora.exe and the C++ test programs for Windows into build-windows/
# (incremental on later runs). Needs the Linux build's embutir (scripts/preparar.sh)
# and the dependency folder (scripts/windows/dependencias.sh, built here when missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
PASTA="${PASTA_WINDOWS:-build-windows}"

if [ ! -f ui/node_modules/.package-lock.json ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi
deps=$(scripts/windows/dependencias.sh | tail -n 1)

# The page is embedded by the Linux build's tool: the cross-built one can't run here.
source scripts/lancador.sh
if [ ! -x build/embutir ]; then
  configurar build
  cmake --build build --target embutir
fi

# -O1: -O2 compiles about three times slower under the cross compiler, for nothing a
# user of these screens would notice.
cmake -S . -B "$PASTA" "$(gerador "$PASTA")" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DVENCORA_WINDOWS_DEPS="$deps" -DVENCORA_EMBUTIR="$PWD/build/embutir" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" "${LANCADOR[@]}" >/dev/null
cmake --build "$PASTA" -j"$(nproc)" >&2
echo "$(realpath "$PASTA")"
