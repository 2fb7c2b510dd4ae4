#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (osslsigncode), SHA-256 and a
# timestamp, when a certificate is given; otherwise says it is left unsigned.
#   VENCORA_CERTIFICADO_PFX     the certificate with its private key (.pfx / .p12)
#   VENCORA_CERTIFICADO_SENHA   its password
#   VENCORA_CARIMBO_URL         the RFC 3161 timestamp server (default below; empty: none)
# scripts/windows/assinar.sh ARQUIVO.exe
set -euo pipefail
arquivo="$1"
pfx="${VENCORA_CERTIFICADO_PFX:-}"
if [ -z "$pfx" ]; then
  echo "== sem certificado (VENCORA_CERTIFICADO_PFX): $(basename "$arquivo") fica sem assinatura" >&2
  exit 0
fi
[ -f "$pfx" ] || { echo "FALHOU: certificado não encontrado: $pfx" >&2; exit 1; }
carimbo=${VENCORA_CARIMBO_URL-http://timestamp.digicert.com}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The password goes through a file only we can read, never on a command line.
(umask 077; printf '%s' "${VENCORA_CERTIFICADO_SENHA:-}" > "$tmp/senha")
opcoes=(-pkcs12 "$pfx" -readpass "$tmp/senha" -h sha256 -n "Vencora Pro")
if [ -n "$carimbo" ]; then opcoes+=(-ts "$carimbo"); else echo "== aviso: assinatura sem carimbo de tempo" >&2; fi
osslsigncode sign "${opcoes[@]}" -in "$arquivo" -out "$tmp/assinado.exe" >&2
mv "$tmp/assinado.exe" "$arquivo"
echo "== assinado: $(basename "$arquivo")" >&2
