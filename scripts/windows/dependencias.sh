#!/usr/bin/env bash
# Builds the libraries the Windows build links, from Debian's source packages, once per
# set of versions, into a folder outside the clone (later runs on this machine reuse it):
#   ${VENCORA_WINDOWS_CACHE:-~/.cache/vencora-windows}/<chave>/{include,lib}
# The folder is printed on the last line. Heavy (ICU the most): run it inside `pesado`.
set -euo pipefail
RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
BASE=${VENCORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vencora-windows}
PACOTES=(sqlite3 libpng1.6 qrencode libharu icu googletest cpp-httplib libsodium minizip expat libxlsxwriter)
ALVO=x86_64-w64-mingw32
export CC=$ALVO-gcc-posix CXX=$ALVO-g++-posix AR=$ALVO-gcc-ar-posix RANLIB=$ALVO-gcc-ranlib-posix
JOBS=${JOBS:-$(nproc)}
OTIMIZACAO="-O2"
# Raised whenever a recipe below changes what it builds, so the cache folder changes too.
RECEITA=1

# ---- sources ----------------------------------------------------------------
source "$RAIZ/scripts/fontes_debian.sh"
baixar_fontes

# The key: every source file's name (their versions), the recipe and the compiler.
chave=$({ fontes_presentes; echo "receita $RECEITA"; $CXX --version | head -1; } | sha256sum | cut -c1-16)
PREFIXO=$BASE/$chave
if [ -f "$PREFIXO/.pronto" ]; then echo "$PREFIXO"; exit 0; fi
OBRA=$BASE/obra-$chave
mkdir -p "$PREFIXO/include" "$PREFIXO/lib" "$OBRA"

# A CMake project configured for Windows in FONTE/obra, then built and installed.
cmake_configurar() {
  local fonte=$1; shift
  cmake -S "$fonte" -B "$fonte/obra" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$RAIZ/cmake/mingw-w64.cmake" -DVENCORA_WINDOWS_DEPS="$PREFIXO" \
    -DCMAKE_INSTALL_PREFIX="$PREFIXO" -DBUILD_SHARED_LIBS=OFF "$@" >&2
}
cmake_instalar() {
  cmake --build "$1/obra" -j"$JOBS" >&2
  cmake --install "$1/obra" >&2
}
cmake_cruzado() {
  cmake_configurar "$@"
  cmake_instalar "$1"
}

feito() { [ -f "$PREFIXO/.feito-$1" ]; }
marcar() { touch "$PREFIXO/.feito-$1"; rm -rf "${OBRA:?}/$1"; }

# ---- ICU: only the common and i18n libraries; the data is Debian's tarball's, trimmed ----
icu() {
  feito icu && return
  diga "icu"
  local d; d=$(desempacotar icu)
  local s=$d/source nativo=$d/nativo
  # The cross build asks for a native build's tools; Debian's icu-devtools are those.
  mkdir -p "$nativo/config" "$nativo/bin" "$nativo/lib"
  for t in icupkg pkgdata genccode gencmn genrb gensprep gennorm2 gencnval gendict genbrk gencfu makeconv; do
    p=$(command -v "$t" || ls /usr/sbin/"$t" /usr/bin/"$t" 2>/dev/null | head -1 || true)
    [ -n "$p" ] && ln -sf "$p" "$nativo/bin/$t"
  done
  printf 'CROSS_ICU_VERSION=72.1\nTOOLEXEEXT=\nTOOLBINDIR=%s/bin\nTOOLLIBDIR=%s/lib\nINVOKE=\nPKGDATA_INVOKE=\n' \
    "$nativo" "$nativo" > "$nativo/config/icucross.mk"
  echo 'CURR_FULL_DIR=.' > "$nativo/config/icucross.inc"
  [ -f "$s/config.status" ] || (cd "$s" && CPPFLAGS="-DU_STATIC_IMPLEMENTATION" CFLAGS="$OTIMIZACAO" CXXFLAGS="$OTIMIZACAO" \
    ./configure --host=$ALVO --with-cross-build="$nativo" --prefix="$PREFIXO" \
      --enable-static --disable-shared --with-data-packaging=static --disable-tests \
      --disable-samples --disable-extras --disable-icuio --disable-layoutex --disable-tools \
      --disable-dyload >&2)
  mkdir -p "$s/lib" "$s/bin"
  make -C "$s/stubdata" -j"$JOBS" >&2
  make -C "$s/common" -j"$JOBS" >&2
  make -C "$s/i18n" -j"$JOBS" >&2
  make -C "$s/common" install >&2
  make -C "$s/i18n" install >&2
  # The data: Debian's full tarball file, trimmed to what the core loads.
  "$RAIZ/scripts/icu_aparar.sh" "$s/data/in/icudt72l.dat" "$OBRA/icudt72l.dat"
  (cd "$OBRA" && genccode -e icudt72 -d "$OBRA" icudt72l.dat >&2)
  $CC $OTIMIZACAO -I"$PREFIXO/include" -c "$OBRA/icudt72l_dat.c" -o "$OBRA/icudt72l_dat.o"
  # genccode names the array after the file; ICU looks for the entry point's name.
  $ALVO-objcopy --redefine-sym icudt72l_dat=icudt72_dat "$OBRA/icudt72l_dat.o"
  rm -f "$PREFIXO/lib/libsicudt.a"
  $AR rcs "$PREFIXO/lib/libsicudt.a" "$OBRA/icudt72l_dat.o"
  rm -f "$OBRA"/icudt72l*
  marcar icu
}

sqlite() {
  feito sqlite3 && return
  diga "sqlite3"
  local d; d=$(desempacotar sqlite3)
  # The amalgamation is made natively (it needs tclsh), then compiled for Windows with
  # the options Debian's libsqlite3 uses (the core needs the preupdate hook).
  (cd "$d" && mkdir -p nativo && cd nativo && CC=gcc AR=ar RANLIB=ranlib ../configure >&2 && make sqlite3.c >&2)
  local opcoes
  opcoes=$(sed -n '/^export CFLAGS += /,/^$/p' "$d/debian/rules" 2>/dev/null | grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[0-9]*\)\?' | tr '\n' ' ')
  [ -n "$opcoes" ] || { diga "as opções de compilação do Debian não foram achadas"; exit 1; }
  # shellcheck disable=SC2086
  $CC $OTIMIZACAO -fno-strict-aliasing $opcoes -c "$d/nativo/sqlite3.c" -o "$d/sqlite3.o"
  $AR rcs "$PREFIXO/lib/libsqlite3.a" "$d/sqlite3.o"
  cp "$d/nativo/sqlite3.h" "$d/nativo/sqlite3ext.h" "$PREFIXO/include/"
  marcar sqlite3
}

png() {
  feito libpng1.6 && return
  diga "libpng"
  local d; d=$(desempacotar libpng1.6)
  cmake_cruzado "$d" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
  marcar libpng1.6
}

qrencode() {
  feito qrencode && return
  diga "qrencode"
  local d; d=$(desempacotar qrencode)
  cmake_cruzado "$d" -DWITH_TOOLS=NO -DWITHOUT_PNG=ON -DWITH_TESTS=NO
  marcar qrencode
}

haru() {
  feito libharu && return
  diga "libharu"
  local d; d=$(desempacotar libharu)
  cmake_cruzado "$d" -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON -DLIBHPDF_EXAMPLES=OFF
  marcar libharu
}

gtest() {
  feito googletest && return
  diga "googletest"
  local d; d=$(desempacotar googletest)
  cmake_cruzado "$d" -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON
  marcar googletest
}

httplib() {
  feito cpp-httplib && return
  diga "cpp-httplib"
  local d; d=$(desempacotar cpp-httplib)
  cp "$d/httplib.h" "$PREFIXO/include/"
  marcar cpp-httplib
}

sodium() {
  feito libsodium && return
  diga "libsodium"
  local d; d=$(desempacotar libsodium)
  # The upstream tarball has no configure script: Debian's build makes it too.
  (cd "$d" && { [ -x configure ] || autoreconf -fi >&2; } && CFLAGS="$OTIMIZACAO" ./configure --host=$ALVO --prefix="$PREFIXO" \
      --disable-shared --enable-static --disable-pie >&2 &&
    make -j"$JOBS" >&2 && make install >&2)
  marcar libsodium
}

# The zip library the workbooks are read with, and libxlsxwriter writes with (as
# Debian builds it: against this minizip, not its own copy). Its few C files, as the
# library's own makefile lists them; Windows' file functions are the CRT's here too.
minizip() {
  feito minizip && return
  diga "minizip"
  local d; d=$(desempacotar minizip)
  local o=$d/obra
  mkdir -p "$o" "$PREFIXO/include/minizip"
  for f in ioapi unzip zip mztools; do
    $CC $OTIMIZACAO -c "$d/$f.c" -o "$o/$f.o" >&2
  done
  rm -f "$PREFIXO/lib/libminizip.a"
  $AR rcs "$PREFIXO/lib/libminizip.a" "$o"/*.o
  cp "$d"/{ioapi,unzip,zip,mztools,crypt}.h "$PREFIXO/include/minizip/"
  marcar minizip
}

expat() {
  feito expat && return
  diga "expat"
  local d; d=$(desempacotar expat)
  local f=$d/expat
  cmake_configurar "$f" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
  # Debian's security patches test the features' macros for 1, as its configure script
  # defines them; CMake's header defines them empty.
  sed -i -E 's/^#define (XML_DTD|XML_NS|XML_GE)$/#define \1 1/' "$f/obra/expat_config.h"
  cmake_instalar "$f"
  marcar expat
}

# Debian's options, but the MD5 of images (which the exports never hold) needs no OpenSSL.
xlsxwriter() {
  feito libxlsxwriter && return
  diga "libxlsxwriter"
  local d; d=$(desempacotar libxlsxwriter)
  # Its search for minizip reads the version from a zlib.h beside minizip/, where
  # Debian has them: a folder that holds both, the cross compiler's zlib.h and ours.
  local z inc=$OBRA/xlsxwriter-include
  z=$(echo '#include <zlib.h>' | $CC -M -x c - | grep -o '[^ ]*/zlib\.h' | head -1)
  mkdir -p "$inc"
  ln -sfn "$PREFIXO/include/minizip" "$inc/minizip"
  ln -sf "$z" "$inc/zlib.h"
  ln -sf "$(dirname "$z")/zconf.h" "$inc/zconf.h"
  cmake_cruzado "$d" -DUSE_SYSTEM_MINIZIP=ON -DMINIZIP_INCLUDE_DIR="$inc" -DUSE_NO_MD5=ON \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  rm -rf "$inc"
  marcar libxlsxwriter
}

# ICU first: it is the longest.
icu
sqlite
png
qrencode
haru
httplib
gtest
sodium
minizip
expat
xlsxwriter
rm -rf "$OBRA"
touch "$PREFIXO/.pronto"
echo "$PREFIXO"
