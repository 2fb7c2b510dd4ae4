#!/usr/bin/env bash
# The Windows stage: builds vencora.exe and the C++ tests for Windows, runs them under
# Wine, runs the browser suite's daily-routine files against `vencora.exe --servidor`
# under Wine, then installs the installer silently under Wine, checks that the
# installed program answers the bridge, uninstalls it and checks the data is kept.
# Everything under Wine uses a temporary prefix, removed at the end.
set -uo pipefail
cd "$(dirname "$0")/../.."
RAIZ=$PWD

# The browser files of the daily routine: start-up, clients (the form, the list and its
# search, the import, workbooks in and out), renewals and the queue; and the settings,
# whose restore restarts the program with the page connected. Whole paths: vitest
# matches substrings.
ARQUIVOS_NAVEGADOR=(tests/e2e/{inicio,clientes,lista_clientes,importar_clientes,planilhas_xlsx,cobrancas,configuracoes}.test.ts)

falhas=0
ok() { echo "ok: $1"; }
falha() { echo "FALHOU: $1"; falhas=$((falhas + 1)); }

tmp=$(mktemp -d /tmp/vencora-windows-XXXXXX)
export VENCORA_WINEPREFIX="$tmp/wine" WINEPREFIX="$tmp/wine" WINEDEBUG=-all
pids=()
encerrar() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wineserver -k 2>/dev/null
  rm -rf "$tmp"
}
trap encerrar EXIT

inicio=$(date +%s)
echo "== compilando para Windows"
pasta=$(scripts/windows/compilar.sh | tail -n 1) || { echo "FALHOU: compilação para Windows"; exit 1; }
echo "compilado em $(( $(date +%s) - inicio )) s"

echo "== prefixo do Wine"
scripts/windows/wine.sh wineboot --init >/dev/null 2>&1
wineserver -w

# One Windows process kept alive through the tests and the browser files: Wine's server
# then stays up, and no start of a test or of a core meets it going away ("recvmsg:
# Connection reset by peer", an exit with code 1 before the program's first line).
scripts/windows/wine.sh "$pasta/vencora.exe" --servidor --dados "$tmp/guarda/dados" \
  --documentos "$tmp/guarda/documentos" --plataforma teste > "$tmp/guarda.txt" 2>&1 < /dev/null &
guarda=$!
pids+=("$guarda")
for _ in $(seq 1 120); do [ -s "$tmp/guarda.txt" ] && break; sleep 0.5; done

echo "== testes C++ no Wine"
# A test that dies at start with Wine's own "recvmsg: Connection reset by peer" (its
# server going away as the next test connects) gets one more try; ours fail both.
if ctest --test-dir "$pasta" --output-on-failure -j2 --repeat until-pass:2; then ok "testes C++ no Wine"; else falha "testes C++ no Wine"; fi

echo "== navegador contra vencora.exe no Wine"
cat > "$tmp/vencora" <<EOF
#!/usr/bin/env bash
exec "$RAIZ/scripts/windows/wine.sh" "$pasta/vencora.exe" "\$@"
EOF
chmod +x "$tmp/vencora"
# A core that Wine ends at its start (as above for the C++ tests) is started once more.
if (cd ui && VENCORA_BIN="$tmp/vencora" VENCORA_TENTATIVAS_DE_INICIO=2 npx vitest run --config vitest.e2e.config.ts "${ARQUIVOS_NAVEGADOR[@]}"); then
  ok "navegador contra o Wine"
else
  falha "navegador contra o Wine"
fi

# The installer's checks wait for Wine's server to end between steps.
kill "$guarda" 2>/dev/null; wait "$guarda" 2>/dev/null
wineserver -w

echo "== instalador"
# Signed with a certificate made here (no timestamp server to reach): each signature must verify.
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -keyout "$tmp/chave.pem" -out "$tmp/cert.pem" \
  -subj "/CN=Vencora Pro (teste)/O=Vencora" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
openssl pkcs12 -export -out "$tmp/cert.pfx" -inkey "$tmp/chave.pem" -in "$tmp/cert.pem" -passout pass:'senha de teste'
instalador=$(VENCORA_CERTIFICADO_PFX="$tmp/cert.pfx" VENCORA_CERTIFICADO_SENHA='senha de teste' VENCORA_CARIMBO_URL= \
  scripts/empacotar.sh --windows | tail -n 1)
if [ -f "$instalador" ]; then ok "instalador $(basename "$instalador") ($(du -h "$instalador" | cut -f1))"; else falha "instalador"; fi
assinatura_confere() { osslsigncode verify -CAfile "$tmp/cert.pem" -in "$1" 2>&1 | grep -q "^Signature verification: ok"; }
if assinatura_confere "$instalador"; then ok "instalador assinado"; else falha "assinatura do instalador"; fi
scripts/windows/wine.sh "$instalador" /S
wineserver -w
programas=$(scripts/windows/wine.sh cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
instalado=$(scripts/windows/wine.sh winepath -u "$programas\\Programs\\Vencora Pro\\vencora.exe" 2>/dev/null)
dados_win=$(scripts/windows/wine.sh cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
dados=$(scripts/windows/wine.sh winepath -u "$dados_win\\br.com.vencora.pro" 2>/dev/null)
if [ -f "$instalado" ]; then ok "instalado em $programas\\Programs\\Vencora Pro"; else falha "vencora.exe instalado ($instalado)"; fi
for exe in "$instalado" "$(dirname "$instalado")/desinstalar.exe"; do
  if assinatura_confere "$exe"; then ok "$(basename "$exe") assinado"; else falha "assinatura de $(basename "$exe")"; fi
done
licencas="$(dirname "$instalado")/licencas.txt"
if grep -q "Liberation" "$licencas" 2>/dev/null; then ok "licenças instaladas (as fontes do recibo entre elas)"; else falha "licencas.txt instalado ($licencas)"; fi
chave='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\br.com.vencora.pro'
if scripts/windows/wine.sh reg query "$chave" /v DisplayName 2>/dev/null | grep -q "Vencora Pro"; then
  ok "entrada de desinstalação"
else
  falha "entrada de desinstalação"
fi
atalho=$(scripts/windows/wine.sh winepath -u "$dados_win\\Microsoft\\Windows\\Start Menu\\Programs\\Vencora Pro.lnk" 2>/dev/null)
if [ -f "$atalho" ]; then ok "atalho no menu Iniciar"; else falha "atalho no menu Iniciar ($atalho)"; fi

# The installed program with its own folders (the user's), as a user would start it.
scripts/windows/wine.sh "$instalado" --servidor > "$tmp/endereco" 2>"$tmp/erros" &
pids+=($!)
for _ in $(seq 1 120); do [ -s "$tmp/endereco" ] && break; sleep 0.5; done
endereco=$(head -n 1 "$tmp/endereco" | tr -d '\r')
base=${endereco%%/#*}
token=${endereco##*#}
chamar() { curl -s -X POST -H "X-Vencora-Token: $token" -H 'Content-Type: application/json' -d "$2" "$base/api/$1"; }
if [ -n "$endereco" ] && [ "$(chamar versao '{}')" = "\"$(sed -n 's/^project(vencora_pro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)\"" ]; then
  ok "o programa instalado responde à ponte"
else
  falha "o programa instalado responde à ponte ($endereco; $(cat "$tmp/erros"))"
fi
if chamar cadastrar_cliente '{"nome":"José Conceição","telefone":"(44) 99999-0000","email":"","cpf_cnpj":"","plano_id":null,"fornecedor_id":null,"valor":35,"custo":10,"ciclo_tipo":"mensal","ciclo_qtd":1,"vencimento":"2026-12-20","observacao":"","primeiro_pagamento":false,"forma":"pix"}' | grep -q '"id"' &&
   chamar listar_clientes '{}' | grep -q "José Conceição"; then
  ok "cliente com acentos gravado pelo programa instalado"
else
  falha "cliente gravado pelo programa instalado"
fi
# Installing again while it runs: the program is asked to close, the files replaced.
terminou() { for _ in $(seq 1 120); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.5; done; return 1; }
rodando=${pids[-1]}
scripts/windows/wine.sh "$instalador" /S; codigo=$?
if terminou "$rodando" && [ "$codigo" -eq 0 ] && [ -f "$instalado" ]; then
  ok "instalar com o programa aberto fecha o programa e troca os arquivos"
else
  falha "instalar com o programa aberto (código $codigo)"
fi
wineserver -w

# Uninstalling while it runs: closed first, then removed.
scripts/windows/wine.sh "$instalado" --servidor > "$tmp/endereco2" 2>>"$tmp/erros" &
pids+=($!)
for _ in $(seq 1 120); do [ -s "$tmp/endereco2" ] && break; sleep 0.5; done
scripts/windows/wine.sh "$programas\\Programs\\Vencora Pro\\desinstalar.exe" /S
if terminou "${pids[-1]}"; then ok "desinstalar com o programa aberto fecha o programa"; else falha "desinstalar com o programa aberto"; fi
wineserver -w
# The uninstaller copies itself to the temporary folder and runs from there.
for _ in $(seq 1 40); do [ -f "$instalado" ] || break; sleep 0.5; done
if [ ! -f "$instalado" ]; then ok "desinstalado"; else falha "desinstalado"; fi
if [ -f "$dados/vencora.db" ]; then ok "os dados ficam depois de desinstalar"; else falha "os dados ficam ($dados)"; fi
if ! scripts/windows/wine.sh reg query "$chave" >/dev/null 2>&1; then ok "entrada de desinstalação removida"; else falha "entrada de desinstalação removida"; fi

echo "etapa Windows em $(( $(date +%s) - inicio )) s"
[ "$falhas" -eq 0 ]
