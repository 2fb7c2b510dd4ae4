# Sourced by the scripts that build libraries from Debian's source packages into a cache
# folder outside the clone (scripts/windows/dependencias.sh, scripts/linux/dependencias.sh).
# Needs BASE (the cache folder) and PACOTES (source package names); OBRA (where sources
# unpack) may be set later, before desempacotar. apt gets its own sources list and lists
# folder: the machine's configuration is untouched.
ESPELHO=${VENCORA_DEBIAN_ESPELHO:-http://deb.debian.org}

diga() { echo "== $*" >&2; }

APT=$BASE/apt
FONTES=$BASE/fontes
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$FONTES"
suite=$(. /etc/os-release; echo "$VERSION_CODENAME")
cat > "$APT/sources.list" <<FIM
deb-src $ESPELHO/debian $suite main
deb-src $ESPELHO/debian-security $suite-security main
deb-src $ESPELHO/debian $suite-updates main
FIM
apt_() {
  apt-get -q -o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" \
    -o Dir::State::status=/var/lib/dpkg/status -o APT::Sandbox::User=root "$@"
}
# The lists are refreshed once a week, so a warm run needs no network; without it, the
# lists there are kept.
if [ -z "$(find "$APT/lists" -maxdepth 1 -name '*Sources*' -mtime -7 2>/dev/null)" ]; then
  diga "listas de fontes do Debian ($suite)"
  if ! apt_ update >&2; then
    [ -n "$(find "$APT/lists" -maxdepth 1 -name '*Sources*' 2>/dev/null)" ] || exit 1
    diga "aviso: listas não atualizadas; seguem as de antes"
  fi
fi

# The files of one package's source as apt would fetch them: "URL NOME" lines.
arquivos_de() { apt_ source --print-uris "$1" 2>/dev/null | sed -n "s/^'\([^']*\)' \([^ ]*\) .*/\1 \2/p"; }

# Downloads what is missing. Some mirrors lack a Debian patch tarball or a security
# update's files: the upstream tarball alone is then built as it is (said on stderr).
baixar_fontes() {
  local p url nome
  for p in "${PACOTES[@]}"; do
    while read -r url nome; do
      [ -s "$FONTES/$nome" ] && continue
      if ! curl -fsSL -o "$FONTES/$nome.parcial" "$url"; then
        diga "aviso: $nome não pôde ser baixado ($url)"; rm -f "$FONTES/$nome.parcial"; continue
      fi
      mv "$FONTES/$nome.parcial" "$FONTES/$nome"
    done < <(arquivos_de "$p")
  done
}

# The names of the source files that are there, one a line (their versions).
fontes_presentes() {
  local p
  for p in "${PACOTES[@]}"; do arquivos_de "$p" | awk '{print $2}'; done |
    while read -r n; do [ -s "$FONTES/$n" ] && echo "$n"; done
}

# The upstream tarball of PACOTE unpacked into $OBRA/PACOTE with Debian's patches applied
# when the patch tarball is there; prints the folder.
desempacotar() {
  local p=$1 dir=$OBRA/$1 orig deb
  # An interrupted run goes on where it stopped.
  if [ -f "$dir/.desempacotado" ]; then echo "$dir"; return; fi
  rm -rf "$dir"; mkdir -p "$dir"
  orig=$(arquivos_de "$p" | awk '{print $2}' | grep '\.orig\.tar' | grep -v -- '-www\.' | head -1)
  deb=$(arquivos_de "$p" | awk '{print $2}' | grep '\.debian\.tar' | head -1 || true)
  [ -s "$FONTES/$orig" ] || { diga "faltou a fonte de $p ($orig)"; exit 1; }
  tar -xf "$FONTES/$orig" -C "$dir" --strip-components=1
  if [ -n "$deb" ] && [ -s "$FONTES/$deb" ]; then
    tar -xf "$FONTES/$deb" -C "$dir"
    if [ -f "$dir/debian/patches/series" ]; then
      grep -v '^\s*#' "$dir/debian/patches/series" | awk 'NF{print $1}' | while read -r patch; do
        patch -d "$dir" -p1 -s --forward < "$dir/debian/patches/$patch" >&2
      done
    fi
  else
    diga "aviso: $p sem os patches do Debian"
  fi
  touch "$dir/.desempacotado"
  echo "$dir"
}
