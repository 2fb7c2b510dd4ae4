#!/usr/bin/env bash
# Times the heavy operations beside their floors at large sizes (run by hand, never in CI).
#   scripts/medir.sh [CLIENTES...]        default: 10000 (sizes: 10000, 50000, 100000, …)
# The data of each size is made once under $VENCORA_MEDICAO (default ~/.cache/vencora-medicao,
# outside the clone) and reused: about 20 payments a client, 50 from 100,000 clients on
# (5,000,000 payments). A folder made by an older generator is made again; the program must be built (build/vencora). Extra options for tools/medir.py
# go in MEDIR_OPCOES, e.g. MEDIR_OPCOES="--repeticoes 11"; MEDIR_SO_GERAR=1 only makes the data.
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
  por_cliente=20
  [ "$n" -lt 100000 ] || por_cliente=50
  marca="gerador 2 (pagamentos cliente a cliente), $por_cliente por cliente"
  if [ "$(cat "$pasta/pronto" 2>/dev/null)" != "$marca" ]; then
    echo "Gerando $n clientes em $pasta…"
    rm -rf "$pasta" && mkdir -p "$pasta"
    python3 "$raiz/tools/medir.py" --vencora "$vencora" --dados "$pasta" --hoje "$hoje" --so-criar
    python3 "$raiz/tools/gerar_dados.py" "$pasta/vencora.db" --clientes "$n" --pagamentos "$por_cliente" --hoje "$hoje"
    echo "$marca" > "$pasta/pronto"
  fi
  [ -n "${MEDIR_SO_GERAR:-}" ] && continue
  echo "uptime: $(uptime)"
  python3 "$raiz/tools/medir.py" --vencora "$vencora" --dados "$pasta" --hoje "$hoje" ${MEDIR_OPCOES:-}
  echo "uptime: $(uptime)"
done
