#!/usr/bin/env bash
# Starts the real window under Xvfb, waits for the page inside WebKitGTK to log
# "tela carregada", and checks a screenshot of the screen is not blank.
set -uo pipefail
BIN="$(realpath "${1:-build/vencora}")"
SAIDA="${SAIDA_FUMACA:-$(mktemp -d)}"
pasta=$(mktemp -d)
app=
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1

# Xvfb picks a free display and writes its number once it accepts clients.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$pasta"' EXIT
read -r -t 120 -u "$fd" numero || { echo "o Xvfb não iniciou em 2 minutos"; exit 1; }
tela=":$numero"
export DISPLAY=$tela

inicio=$(date +%s%N)
"$BIN" --dados "$pasta/dados" --documentos "$pasta/documentos" >"$pasta/saida.txt" 2>&1 &
app=$!
log="$pasta/dados/diagnostico.log"
for _ in $(seq 1 1200); do
  grep -q "tela carregada" "$log" 2>/dev/null && break
  kill -0 $app 2>/dev/null || { echo "vencora terminou antes de carregar a página:"; cat "$pasta/saida.txt"; exit 1; }
  sleep 0.1
done
if ! grep -q "tela carregada" "$log" 2>/dev/null; then
  echo "a página não registrou 'tela carregada' em 2 minutos"; cat "$log" "$pasta/saida.txt" 2>/dev/null; exit 1
fi
echo "tela carregada após $(( ($(date +%s%N) - inicio) / 1000000 )) ms"

# The screen lags the page by about a second: look again until it is drawn.
desvio=0
for _ in $(seq 1 30); do
  import -display "$tela" -window root "$SAIDA/janela.png"
  desvio=$(convert "$SAIDA/janela.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
  awk -v d="$desvio" 'BEGIN { exit !(d > 0.02) }' && break
  sleep 0.5
done
echo "captura: $SAIDA/janela.png (desvio $desvio)"
awk -v d="$desvio" 'BEGIN { exit !(d > 0.02) }' || { echo "a captura da janela está em branco"; exit 1; }
echo "janela ok"
