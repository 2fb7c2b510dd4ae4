#!/usr/bin/env bash
# Builds the Debian package, unpacks it with dpkg-deb -x and checks what an
# installation would hold: the unpacked vencora serves the page, its command
# line, the window's identity, and the desktop entry, metainfo and package
# pass desktop-file-validate, appstreamcli and lintian. Meanwhile apt installs it
# on clean Debian 13 and 12 systems, where it serves the page and is removed
# (tests/pacote/sistema_limpo.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
ID=br.com.vencora.pro

falhas=0
ok() { echo "ok: $1"; }
falha() { echo "FALHOU: $1"; falhas=$((falhas + 1)); }
confere() { local nome="$1"; shift; if "$@"; then ok "$nome"; else falha "$nome"; fi; }

pacote=$(scripts/empacotar.sh | tail -n 1)
[ -f "$pacote" ] || { echo "FALHOU: o pacote não foi gerado"; exit 1; }
versao=$(dpkg-deb -f "$pacote" Version)
[ "$(basename "$pacote")" = "vencora-pro_${versao}_amd64.deb" ] && ok "nome $(basename "$pacote")" || falha "nome do pacote: $pacote"

tmp=$(mktemp -d)
pids=()
pids_sistemas=()
trap 'for p in "${pids[@]}" "${pids_sistemas[@]}"; do kill "$p" 2>/dev/null; done; wait "${pids_sistemas[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT
raiz="$tmp/raiz"
dpkg-deb -x "$pacote" "$raiz"

# ---- installed by apt on clean Debian 13 and 12 systems, while the checks below run
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
sistemas=(trixie bookworm)
for s in "${sistemas[@]}"; do
  $SUDO tests/pacote/sistema_limpo.sh "$s" "$pacote" >"$tmp/sistema_$s.txt" 2>&1 &
  pids_sistemas+=($!)
done
bin="$raiz/usr/bin/vencora"
share="$raiz/usr/share"

# ---- contents
for f in usr/bin/vencora usr/share/applications/$ID.desktop usr/share/metainfo/$ID.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$ID.svg usr/share/doc/vencora-pro/copyright \
         usr/share/doc/vencora-pro/changelog.gz usr/share/man/man1/vencora.1.gz; do
  [ -f "$raiz/$f" ] || falha "falta $f no pacote"
done
for t in 16 22 24 32 48 64 128 256 512; do
  png="$share/icons/hicolor/${t}x${t}/apps/$ID.png"
  medida=$(identify -format '%wx%h' "$png" 2>/dev/null)
  [ "$medida" = "${t}x${t}" ] || falha "ícone ${t}x${t}: '$medida'"
done
ok "ícones do tema hicolor"
confere "pilha não executável" bash -c "readelf -lW '$bin' | grep -q 'GNU_STACK.* RW  '"
confere "binário sem símbolos de depuração" bash -c "! readelf -S '$bin' | grep -q '\.debug_\|\.symtab'"
depende=$(dpkg-deb -f "$pacote" Depends)
for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libsqlite3-0 libhpdf libssl3 libpng16-16 libc6 fonts-noto-color-emoji; do
  [[ "$depende" == *"$lib"* ]] || falha "Depends sem $lib: $depende"
done
ok "dependências calculadas: $depende"
# Names that change with every release would tie the package to this one: ICU,
# cpp-httplib and libxlsxwriter go inside the program.
confere "Depends sem libicuNN, libcpp-httplib nem libxlsxwriterN" bash -c "! grep -qE '(^|[ ,])(libicu[0-9]|libcpp-httplib|libxlsxwriter)' <<<'$depende'"
# WebKit loads the system's ICU: a function of ours under the same name would take its calls.
confere "o programa não exporta o ICU embutido" bash -c \
  "! nm -D --defined-only '$bin' | grep -qE ' (u[a-z]*_[A-Za-z0-9]+_[0-9]+|_ZN6icu_[0-9]+[0-9A-Za-z_]*(Collator|BreakIterator|UnicodeString)[0-9A-Za-z_]*)\$'"

# ---- desktop entry, metainfo, package
entrada="$share/applications/$ID.desktop"
confere "desktop-file-validate" desktop-file-validate "$entrada"
for chave in "Name=Vencora Pro" "Exec=vencora" "Icon=$ID" "Categories=Office;Finance;" "StartupWMClass=$ID"; do
  grep -qxF "$chave" "$entrada" || falha "a entrada não tem $chave"
done
confere "appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/$ID.metainfo.xml"
lintian --fail-on error --display-level ">=warning" "$pacote" >"$tmp/lintian.txt" 2>&1
rc=$?
cat "$tmp/lintian.txt"
[ $rc -eq 0 ] && ok "lintian sem erros" || falha "lintian"

# ---- command line, with a HOME of its own: asking for help creates no folder
export HOME="$tmp/casa" XDG_DATA_HOME="" XDG_CONFIG_HOME=""
mkdir -p "$HOME"
saida=$("$bin" --versao)
confere "--versao" test "$saida" = "Vencora Pro versão $versao"
for a in --ajuda --help; do
  "$bin" "$a" >"$tmp/ajuda.txt" 2>&1
  rc=$?
  confere "$a" bash -c "[ $rc -eq 0 ] && grep -q '^Modos:' '$tmp/ajuda.txt' && grep -q -- '--servidor' '$tmp/ajuda.txt' && grep -q '^Opções:' '$tmp/ajuda.txt'"
done
"$bin" --desconhecida >"$tmp/uso.txt" 2>&1
rc=$?
confere "opção desconhecida: saída 2 com o uso" bash -c \
  "[ $rc -eq 2 ] && grep -q 'opção desconhecida: --desconhecida' '$tmp/uso.txt' && grep -q '^uso: vencora' '$tmp/uso.txt'"
confere "ajuda e versão não criam pastas" test -z "$(ls -A "$HOME")"
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --dados "$tmp/sem_tela" >"$tmp/sem_tela.txt" 2>&1
rc=$?
confere "janela sem tela: sugere --navegador e --servidor" bash -c \
  "[ $rc -eq 1 ] && grep -q 'não foi possível abrir a tela (display)' '$tmp/sem_tela.txt' && grep -q -- '--navegador' '$tmp/sem_tela.txt' && grep -q -- '--servidor' '$tmp/sem_tela.txt'"

# ---- the unpacked program serves the page
"$bin" --servidor --dados "$tmp/dados" --documentos "$tmp/documentos" >"$tmp/servidor.txt" 2>"$tmp/servidor_erro.txt" &
pids+=($!)
for _ in $(seq 1 300); do [ -s "$tmp/servidor.txt" ] && break; sleep 0.1; done
endereco=$(head -n 1 "$tmp/servidor.txt")
base=${endereco%%#*}
token=${endereco#*#}
if [[ "$base" =~ ^http://127\.0\.0\.1:[0-9]+/$ ]]; then
  curl -sf --compressed -o "$tmp/pagina.html" "$base"
  confere "GET / responde a página" grep -q '<title>Vencora Pro</title>' "$tmp/pagina.html"
  confere "a página tem onde se desenhar" grep -q '<div id="root">' "$tmp/pagina.html"
  resposta=$(curl -s -X POST -H "X-Vencora-Token: $token" -H 'Content-Type: application/json' -d '{}' "${base}api/versao")
  confere "POST /api/versao com o token" test "$resposta" = "\"$versao\""
  codigo=$(curl -s -o /dev/null -w '%{http_code}' -X POST -d '{}' "${base}api/versao")
  confere "POST /api/versao sem o token é recusado" test "$codigo" = 403
  confere "linha de início no diagnóstico" grep -q "programa iniciado, versão $versao" "$tmp/dados/diagnostico.log"
else
  falha "--servidor não mostrou o endereço: $(cat "$tmp/servidor.txt" "$tmp/servidor_erro.txt")"
fi

# ---- the window: WM class and icon as the desktop entry names them
if command -v Xvfb >/dev/null; then
  export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory LIBGL_ALWAYS_SOFTWARE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
  # Xvfb picks a free display itself and writes its number when ready.
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$tmp/tela.txt" >"$tmp/xvfb.txt" 2>&1 &
  xvfb=$!
  pids+=($xvfb)
  # A loaded machine can take long to start it: wait while it lives, up to 2 minutes.
  limite=$((SECONDS + 120))
  until grep -q '^[0-9][0-9]*$' "$tmp/tela.txt" 2>/dev/null || ! kill -0 $xvfb 2>/dev/null || [ $SECONDS -ge $limite ]; do
    sleep 0.1
  done
  grep -q '^[0-9][0-9]*$' "$tmp/tela.txt" || { echo "o Xvfb não informou a tela:"; cat "$tmp/xvfb.txt"; }
  tela=:$(head -n 1 "$tmp/tela.txt")
  DISPLAY=$tela XDG_DATA_DIRS="$share:/usr/share" "$bin" --dados "$tmp/dados_janela" --documentos "$tmp/documentos" \
    >"$tmp/janela.txt" 2>&1 &
  pids+=($!)
  # GTK's hidden leader window bears the title too: the main window is the wide one.
  props=""
  for _ in $(seq 1 1200); do
    id=$(DISPLAY=$tela xwininfo -root -tree 2>/dev/null | awk '/"Vencora Pro"/ { split($(NF-1), m, "x"); if (m[1] >= 1100) print $1 }' | head -n 1)
    [ -n "$id" ] && props=$(DISPLAY=$tela xprop -id "$id" WM_CLASS _NET_WM_ICON 2>/dev/null | head -c 400)
    [[ "$props" == *"_NET_WM_ICON(CARDINAL)"* ]] && break
    sleep 0.1
  done
  confere "WM_CLASS da janela igual a StartupWMClass" grep -qF "WM_CLASS(STRING) = \"$ID\", \"$ID\"" <<<"$props"
  confere "janela com o ícone do tema" grep -qF "_NET_WM_ICON(CARDINAL) = " <<<"$props"
  # WebKit's own folders are named after the program; the view keeps none, so none
  # lands among the application's files.
  for _ in $(seq 1 1200); do grep -q "tela carregada" "$tmp/dados_janela/diagnostico.log" 2>/dev/null && break; sleep 0.1; done
  confere "a página carregou na janela" grep -q "tela carregada" "$tmp/dados_janela/diagnostico.log"
  grep -q "tela carregada" "$tmp/dados_janela/diagnostico.log" 2>/dev/null || cat "$tmp/janela.txt"
  confere "nada do WebKit na pasta de dados" bash -c \
    "! ls -A '$tmp/dados_janela' '$HOME/.local/share' '$HOME/.cache' 2>/dev/null | grep -qE '^(hsts-storage\.sqlite|storage|mediakeys|databases|localstorage|$ID)\$'"
fi

for i in "${!sistemas[@]}"; do
  wait "${pids_sistemas[$i]}"
  rc=$?
  cat "$tmp/sistema_${sistemas[$i]}.txt"
  [ $rc -eq 0 ] || falha "instalação num Debian ${sistemas[$i]} limpo"
done

echo
[ $falhas -eq 0 ] && echo "pacote ok" || echo "$falhas verificação(ões) do pacote falharam"
[ $falhas -eq 0 ]
