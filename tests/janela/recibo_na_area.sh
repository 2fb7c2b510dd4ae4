#!/usr/bin/env bash
# The receipt on the GTK clipboard as a file: under Xvfb, the real program with its GTK
# platform (--servidor keeps GTK's loop, which serves the clipboard) renews a client,
# sends its receipt, and another X client (xclip) reads back what the clipboard offers.
set -uo pipefail
BIN="$(realpath "${1:-build/vencora}")"
pasta=$(mktemp -d)
app=
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$pasta"' EXIT
read -r -t 120 -u "$fd" numero || { echo "o Xvfb não iniciou em 2 minutos"; exit 1; }
export DISPLAY=":$numero"

# Accents in the Documents path: the URI must carry them percent-encoded.
documentos="$pasta/Documentos do Zé"
"$BIN" --servidor --dados "$pasta/dados" --documentos "$documentos" >"$pasta/endereco" 2>"$pasta/erros" &
app=$!
for _ in $(seq 1 200); do [ -s "$pasta/endereco" ] && break; sleep 0.1; done
endereco=$(head -n 1 "$pasta/endereco")
[ -n "$endereco" ] || { echo "vencora não respondeu:"; cat "$pasta/erros"; exit 1; }
base=${endereco%%/#*}
token=${endereco##*#}
chamar() { curl -sf -X POST -H "X-Vencora-Token: $token" -H 'Content-Type: application/json' -d "$2" "$base/api/$1"; }
campo() { python3 -c 'import json,sys; print(json.load(sys.stdin)[sys.argv[1]])' "$1"; }

falhas=0
confere() { if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FALHOU: $1: esperado [$3], obtido [$2]"; falhas=$((falhas + 1)); fi; }

# Copy mode: no chat to open (no handler for links under Xvfb).
chamar gravar_configuracao '{"chave":"whatsapp_modo","valor":"copiar"}' >/dev/null
cliente=$(chamar cadastrar_cliente '{"nome":"José Conceição","telefone":"(44) 99999-0000","email":"","cpf_cnpj":"","plano_id":null,"fornecedor_id":null,"valor":35,"custo":10,"ciclo_tipo":"mensal","ciclo_qtd":1,"vencimento":"2026-12-20","observacao":"","primeiro_pagamento":false,"forma":"pix"}' | campo id)
pagamento=$(chamar registrar_renovacao "{\"cliente\":$cliente,\"data\":\"2026-12-20\",\"valor\":35,\"custo\":10,\"forma\":\"pix\",\"vencimentoNovo\":\"2027-01-20\",\"observacao\":\"\"}")
resposta=$(chamar enviar_recibo "{\"id\":$pagamento}") || { echo "FALHOU: enviar_recibo"; cat "$pasta/erros"; exit 1; }
confere "a resposta diz que o recibo foi copiado" "$(campo acao <<<"$resposta")" copiado
caminho=$(campo caminho <<<"$resposta")
[ -f "$caminho" ] && head -c 5 "$caminho" | grep -q '%PDF-'; confere "o PDF existe" "$?" 0
uri=$(python3 -c 'import pathlib,sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$caminho")

alvos=$(xclip -selection clipboard -o -t TARGETS 2>&1)
grep -qx 'text/uri-list' <<<"$alvos"; confere "a área oferece text/uri-list" "$?" 0
grep -qx 'x-special/gnome-copied-files' <<<"$alvos"; confere "a área oferece x-special/gnome-copied-files" "$?" 0
confere "text/uri-list traz a URI do arquivo" "$(xclip -selection clipboard -o -t text/uri-list | tr -d '\r')" "$uri"
confere "x-special/gnome-copied-files diz copy e a URI" "$(xclip -selection clipboard -o -t x-special/gnome-copied-files)" \
  "$(printf 'copy\n%s' "$uri")"

# Another program taking the clipboard frees ours; the next receipt takes it back.
echo "outro texto" | xclip -selection clipboard -i
confere "outro programa toma a área" "$(xclip -selection clipboard -o)" "outro texto"
chamar enviar_recibo "{\"id\":$pagamento}" >/dev/null
confere "o recibo volta à área" "$(xclip -selection clipboard -o -t text/uri-list | tr -d '\r')" "$uri"

kill -0 $app 2>/dev/null; confere "vencora continua rodando" "$?" 0
[ "$falhas" -eq 0 ] && echo "recibo na área de transferência ok"
