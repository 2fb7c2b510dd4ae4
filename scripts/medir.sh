#!/usr/bin/env bash
# Times the heavy operations beside their floors at large sizes (run by hand, never in CI).
#   scripts/medir.sh [CLIENTES...]        default: 10000
# The data of each size is made once under $VENCORA_MEDICAO (default ~/.cache/vencora-medicao)
# and reused; the program must be built (build/vencora). Extra options for tools/medir.py
# go in MEDIR_OPCOES, e.g. MEDIR_OPCOES="--repeticoes 11".
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
vencora="${VENCORA:-$raiz/build/vencora}"
base="${VENCORA_MEDICAO:-$HOME/.cache/vencora-medicao}"
hoje=2026-06-15
[ -x "$vencora" ] || { echo "Compile antes: cmake --build build" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "Falta o programa sqlite3 (apt-get install sqlite3)." >&2; exit 1; }
tamanhos=("$@")
[ ${#tamanhos[@]} -gt 0 ] || tamanhos=(10000)
for n in "${tamanhos[@]}"; do
  pasta="$base/$n"
  if [ ! -f "$pasta/pronto" ]; then
    echo "Gerando $n clientes em $pasta…"
    rm -rf "$pasta" && mkdir -p "$pasta"
    python3 "$raiz/tools/medir.py" --vencora "$vencora" --dados "$pasta" --hoje "$hoje" --so-criar
    python3 "$raiz/tools/gerar_dados.py" "$pasta/vencora.db" --clientes "$n" --hoje "$hoje"
    touch "$pasta/pronto"
  fi
  python3 "$raiz/tools/medir.py" --vencora "$vencora" --dados "$pasta" --hoje "$hoje" ${MEDIR_OPCOES:-}
done
