#!/usr/bin/env bash
# wine.sh PROGRAMA.exe ARGS…: runs a Windows program under Wine, quietly, in a prefix
# of ours (VENCORA_WINEPREFIX, or one under the build folder's temporary space); never
# the user's ~/.wine, which Wine would otherwise create (700 MB).
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX="${VENCORA_WINEPREFIX:-${TMPDIR:-/tmp}/vencora-wine-$(id -u)}"
fi
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
mkdir -p "$WINEPREFIX"
WINE=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null)
exec "$WINE" "$@"
