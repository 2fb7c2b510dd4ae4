#!/usr/bin/env bash
# Builds everything and runs every test: C++ (CTest), page helpers (Vitest),
# browser tests (Chromium against vencora --servidor), the real window under Xvfb,
# the Debian package, the C++ tests again built with AddressSanitizer and UBSan, and
# the Windows build (its C++ tests, browser files and installer under Wine).
#   scripts/testar.sh                  every stage
#   scripts/testar.sh --sanitizadores  only the sanitizer stage
#   scripts/testar.sh --windows        only the Windows stage
#   scripts/testar.sh --sem-windows    every stage but the Windows one
set -uo pipefail
cd "$(dirname "$0")/.."

modo=tudo
case "${1:-}" in
  "") ;;
  --sanitizadores) modo=sanitizadores ;;
  --windows) modo=windows ;;
  --sem-windows) modo=linux ;;
  *) echo "uso: scripts/testar.sh [--sanitizadores | --windows | --sem-windows]"; exit 2 ;;
esac
linux() { [ "$modo" = tudo ] || [ "$modo" = linux ]; }
windows() { [ "$modo" = tudo ] || [ "$modo" = windows ]; }

# Each stage's time goes into the summary, so every log shows where the time went.
duracao() { printf '%dmin%02ds' $(($1 / 60)) $(($1 % 60)); }
inicio_total=$SECONDS
if windows; then
  scripts/preparar.sh --windows || { echo "FALHOU: preparação/compilação"; exit 1; }
else
  scripts/preparar.sh || { echo "FALHOU: preparação/compilação"; exit 1; }
fi
preparo=$(duracao $((SECONDS - inicio_total)))

# Each stage's output is also kept, so that the summary at the very end can repeat
# what failed: a log read from its tail still says which test it was.
registros=$(mktemp -d)
trap 'rm -rf "$registros"' EXIT
declare -a nomes=() resultados=() duracoes=()
etapa() {
  local nome="$1"; shift
  echo; echo "======== $nome"
  local inicio=$SECONDS registro="$registros/${#nomes[@]}.log"
  # Not a pipeline: a process a stage leaves behind would keep it open, and the run waiting.
  if "$@" > >(tee "$registro") 2>&1; then resultados+=("ok"); else resultados+=("FALHOU"); fi
  nomes+=("$nome"); duracoes+=("$(duracao $((SECONDS - inicio)))")
}

# The lines of a failed stage's log that name what failed, without colours.
o_que_falhou() {
  sed 's/\x1b\[[0-9;]*m//g' "$1" |
    grep -E '(FAIL|×|✗|\*\*\*Failed|Failed|Error|Erro|expected|esperad|[0-9]+ - )' | grep -v ' Passed ' | head -60
}

# A separate build folder, so the ordinary build stays as it is. -O1 and line tables
# only: the checks are the same, and it compiles in half the time of -O2 -g.
sanitizadores() {
  local bandeiras="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  source scripts/lancador.sh
  cmake -S . -B build-sanitizadores "$(gerador build-sanitizadores)" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LANCADOR[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$bandeiras" -DCMAKE_EXE_LINKER_FLAGS="$bandeiras" >/dev/null &&
    cmake --build build-sanitizadores -j"$(nproc)" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-sanitizadores --output-on-failure -j2
}

export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
if linux; then
  etapa "C++ (CTest)" ctest --test-dir build --output-on-failure -j2
  etapa "Referências (Python)" tests/referencias/conferir.sh
  # The build checks only the page's own sources when they change; the browser tests are checked here.
  etapa "Página (Vitest)" bash -c "cd ui && npx tsc --noEmit && npx vitest run"
  etapa "Navegador (Chromium)" bash -c "cd ui && npx vitest run --config vitest.e2e.config.ts"
  etapa "Janela real (Xvfb)" tests/janela/fumaca.sh build/vencora
  etapa "Recibo na área de transferência (Xvfb)" tests/janela/recibo_na_area.sh build/vencora
  etapa "Pacote Debian" tests/pacote/testar_pacote.sh
fi
[ "$modo" = windows ] || etapa "C++ com sanitizadores (ASan + UBSan)" sanitizadores
windows && etapa "Windows (Wine)" scripts/windows/testar.sh

echo; echo "======== resumo"
echo "preparação e compilação: $preparo"
falhas=0
for i in "${!nomes[@]}"; do
  [ "${resultados[$i]}" = ok ] && continue
  echo "---- o que falhou em \"${nomes[$i]}\":"
  o_que_falhou "$registros/$i.log"
done
for i in "${!nomes[@]}"; do
  printf '%s: %s (%s)\n' "${nomes[$i]}" "${resultados[$i]}" "${duracoes[$i]}"
  [ "${resultados[$i]}" = ok ] || falhas=$((falhas + 1))
done
echo "tempo total: $(duracao $((SECONDS - inicio_total)))"
if [ "$falhas" -eq 0 ]; then echo "TODOS OS TESTES PASSARAM"; else echo "$falhas ETAPA(S) FALHARAM"; fi
[ "$falhas" -eq 0 ]
