#!/usr/bin/env bash
# Builds everything and runs every test: C++ (CTest), page helpers (Vitest),
# browser tests (Chromium against vencora --servidor), the real window under Xvfb
# and the Debian package.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/preparar.sh || { echo "FALHOU: preparação/compilação"; exit 1; }

declare -a nomes resultados
etapa() {
  local nome="$1"; shift
  echo; echo "======== $nome"
  if "$@"; then resultados+=("ok"); else resultados+=("FALHOU"); fi
  nomes+=("$nome")
}

export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
etapa "C++ (CTest)" ctest --test-dir build --output-on-failure -j2
etapa "Página (Vitest)" bash -c "cd ui && npx vitest run"
etapa "Navegador (Chromium)" bash -c "cd ui && npx vitest run --config vitest.e2e.config.ts"
etapa "Janela real (Xvfb)" tests/janela/fumaca.sh build/vencora
etapa "Pacote Debian" tests/pacote/testar_pacote.sh

echo; echo "======== resumo"
falhas=0
for i in "${!nomes[@]}"; do
  printf '%s: %s\n' "${nomes[$i]}" "${resultados[$i]}"
  [ "${resultados[$i]}" = ok ] || falhas=$((falhas + 1))
done
if [ "$falhas" -eq 0 ]; then echo "TODOS OS TESTES PASSARAM"; else echo "$falhas ETAPA(S) FALHARAM"; fi
[ "$falhas" -eq 0 ]
