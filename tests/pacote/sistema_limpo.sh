#!/usr/bin/env bash
# Installs the package with apt into a clean Debian system, as a new user would, runs
# `vencora --servidor` there and checks the page and the bridge, then removes it.
#   tests/pacote/sistema_limpo.sh SUITE PACOTE.deb   (SUITE: trixie, bookworm, …)
#   tests/pacote/sistema_limpo.sh --preparar SUITE   only makes the system
# The system is made once with debootstrap (minbase) into a folder outside the clone,
# ${VENCORA_SISTEMAS_CACHE:-~/.cache/vencora-sistemas}/SUITE, and rebuilt when missing;
# its package lists are refreshed once a week. Each run works on an overlay over it and
# throws the overlay away, so every run starts from the same clean system; the .debs apt
# fetches are kept beside it, so only the first run downloads them.
set -uo pipefail

BASE=${VENCORA_SISTEMAS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vencora-sistemas}
ESPELHO=${VENCORA_DEBIAN_ESPELHO:-http://deb.debian.org}

diga() { echo "== $*"; }

preparar=0
if [ "${1:-}" = "--preparar" ]; then preparar=1; shift; fi
suite=${1:?uso: tests/pacote/sistema_limpo.sh [--preparar] SUITE [PACOTE.deb]}
pasta=$BASE/$suite
limpo=$pasta/raiz
arquivos=$pasta/arquivos
mkdir -p "$pasta" "$arquivos/partial"

# One run per system at a time: the creation, the refresh and the kept .debs are shared.
exec 9>"$pasta/.trava"
flock 9

# A command inside a system, with a clean environment; the lock stays out of it.
AMBIENTE=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
no_sistema() { chroot "$1" /usr/bin/env -i "${AMBIENTE[@]}" "${@:2}" 9>&-; }

atualizar_listas() {
  diga "listas de pacotes do Debian ($suite)"
  mount --bind "$arquivos" "$limpo/var/cache/apt/archives" || return 1
  { no_sistema "$limpo" apt-get -q update && no_sistema "$limpo" apt-get -q -y upgrade; } >"$pasta/atualizar.log" 2>&1
  local rc=$?
  [ $rc -eq 0 ] || cat "$pasta/atualizar.log"
  umount "$limpo/var/cache/apt/archives"
  [ $rc -eq 0 ] && touch "$pasta/.listas"
  return $rc
}

if [ ! -f "$pasta/.pronto" ]; then
  diga "criando um Debian $suite limpo em $limpo (debootstrap, uma vez)"
  # A run stopped while refreshing may have left the kept .debs mounted there.
  umount "$limpo/var/cache/apt/archives" 2>/dev/null
  rm -rf "$limpo" "$limpo.parcial"
  debootstrap --variant=minbase --cache-dir="$arquivos" "$suite" "$limpo.parcial" "$ESPELHO/debian" \
    >"$pasta/debootstrap.log" 2>&1 || { echo "FALHOU: debootstrap $suite (ver $pasta/debootstrap.log)"; exit 1; }
  cat >"$limpo.parcial/etc/apt/sources.list" <<EOF
deb $ESPELHO/debian $suite main
deb $ESPELHO/debian $suite-updates main
deb $ESPELHO/debian-security $suite-security main
EOF
  # No services start inside the system, and dpkg need not sync each file it writes.
  printf '#!/bin/sh\nexit 101\n' >"$limpo.parcial/usr/sbin/policy-rc.d"
  chmod +x "$limpo.parcial/usr/sbin/policy-rc.d"
  echo force-unsafe-io >"$limpo.parcial/etc/dpkg/dpkg.cfg.d/vencora-teste"
  mv "$limpo.parcial" "$limpo"
  atualizar_listas || { echo "FALHOU: apt-get update em $suite"; exit 1; }
  touch "$pasta/.pronto"
elif [ -z "$(find "$pasta/.listas" -mtime -7 2>/dev/null)" ]; then
  # Without the network the lists of before still serve the .debs kept.
  atualizar_listas || diga "aviso: listas de $suite não atualizadas; seguem as de antes"
fi
[ $preparar -eq 1 ] && exit 0

pacote=$(realpath "${2:?falta o pacote}")
versao=$(dpkg-deb -f "$pacote" Version)
falhas=0
ok() { echo "ok: $suite: $1"; }
falha() { echo "FALHOU: $suite: $1"; falhas=$((falhas + 1)); }
confere() { local nome="$1"; shift; if "$@"; then ok "$nome"; else falha "$nome"; fi; }

obra=$(mktemp -d)
raiz=$obra/raiz
servidor=""
montados=()
limpar() {
  [ -n "$servidor" ] && kill "$servidor" 2>/dev/null && wait "$servidor" 2>/dev/null
  # Whatever else was started inside the system ends with it.
  local p
  for p in /proc/[0-9]*; do [ "$(readlink "$p/root" 2>/dev/null)" = "$raiz" ] && kill -9 "${p#/proc/}" 2>/dev/null; done
  for ((i = ${#montados[@]} - 1; i >= 0; i--)); do umount "${montados[$i]}" 2>/dev/null || umount -l "${montados[$i]}"; done
  rm -rf "$obra"
}
trap limpar EXIT
trap 'exit 1' INT TERM
montar() { mount "$@" && montados+=("${!#}"); }
mkdir -p "$obra/cima" "$obra/trabalho" "$raiz"
montar -t overlay overlay -o "lowerdir=$limpo,upperdir=$obra/cima,workdir=$obra/trabalho" "$raiz" || exit 1
montar --bind "$arquivos" "$raiz/var/cache/apt/archives" || exit 1
montar -t proc proc "$raiz/proc" || exit 1
montar --bind /dev "$raiz/dev" || exit 1
cp "$pacote" "$raiz/tmp/"
deb=/tmp/$(basename "$pacote")

# ---- install: apt alone resolves what the package asks for. Without the recommended
# packages, so the program has to run on its Depends alone.
inicio=$SECONDS
no_sistema "$raiz" apt-get install -y -q --no-install-recommends "$deb" >"$obra/instalar.txt" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  cat "$obra/instalar.txt"
  falha "apt install ./$(basename "$pacote")"
  exit 1
fi
ok "apt install ./$(basename "$pacote") ($(grep -c '^Setting up ' "$obra/instalar.txt") pacotes, $((SECONDS - inicio)) s)"
confere "nenhuma biblioteca faltando" bash -c "! chroot '$raiz' ldd /usr/bin/vencora | grep -q 'not found'"
confere "--versao no sistema instalado" test "$(no_sistema "$raiz" vencora --versao)" = "Vencora Pro versão $versao"

# ---- the installed program serves the page and answers the bridge
# Not through no_sistema: chroot, env and vencora are then one process, the one killed.
chroot "$raiz" /usr/bin/env -i "${AMBIENTE[@]}" vencora --servidor --dados /tmp/dados --documentos /tmp/documentos \
  >"$obra/servidor.txt" 2>"$obra/servidor_erro.txt" 9>&- &
servidor=$!
for _ in $(seq 1 300); do [ -s "$obra/servidor.txt" ] && break; sleep 0.1; done
endereco=$(head -n 1 "$obra/servidor.txt")
base=${endereco%%#*}
token=${endereco#*#}
ponte() { curl -s -X POST -H "X-Vencora-Token: $token" -H 'Content-Type: application/json' -d "$2" "${base}api/$1"; }
if [[ "$base" =~ ^http://127\.0\.0\.1:[0-9]+/$ ]]; then
  curl -sf --compressed -o "$obra/pagina.html" "$base"
  confere "GET / responde a página" grep -q '<title>Vencora Pro</title>' "$obra/pagina.html"
  confere "POST /api/versao com o token" test "$(ponte versao '{}')" = "\"$versao\""
  codigo=$(curl -s -o /dev/null -w '%{http_code}' -X POST -d '{}' "${base}api/versao")
  confere "POST /api/versao sem o token é recusado" test "$codigo" = 403
  # Names in Portuguese order need the collation data inside the program.
  for nome in Zeta "Água Viva" abacaxi; do ponte criar_fornecedor "{\"nome\": \"$nome\", \"custo\": 10}" >/dev/null; done
  ordem=$(ponte listar_fornecedores '{}' | grep -o '"nome":"[^"]*"' | tr '\n' ' ')
  confere "fornecedores em ordem alfabética: $ordem" test "$ordem" = '"nome":"abacaxi" "nome":"Água Viva" "nome":"Zeta" '
else
  falha "--servidor não mostrou o endereço: $(cat "$obra/servidor.txt" "$obra/servidor_erro.txt")"
fi
kill "$servidor" 2>/dev/null
wait "$servidor" 2>/dev/null
servidor=""

# ---- removal
no_sistema "$raiz" apt-get remove -y -q vencora-pro >"$obra/remover.txt" 2>&1
rc=$?
[ $rc -eq 0 ] || cat "$obra/remover.txt"
confere "apt remove vencora-pro" bash -c "[ $rc -eq 0 ] && [ ! -e '$raiz/usr/bin/vencora' ] && \
  ! chroot '$raiz' dpkg-query -W -f='\${Status}' vencora-pro 2>/dev/null | grep -q 'ok installed'"
[ $falhas -eq 0 ]
