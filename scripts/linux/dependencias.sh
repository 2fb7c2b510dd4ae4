#!/usr/bin/env bash
# What the Linux build links statically, so that the package depends only on libraries
# whose names hold from one Debian or Ubuntu release to the next (ICU's, cpp-httplib's and
# libxlsxwriter's change with every release). Made once per set of versions into a folder outside the
# clone (later runs on this machine reuse it):
#   ${VENCORA_LINUX_CACHE:-~/.cache/vencora-linux}/<chave>/{include,lib}
#   include/httplib.h   cpp-httplib's single header, from Debian's source package with
#                       its patches (Debian's -dev package has only the declarations)
#   lib/libxlsxwriter.a libxlsxwriter, from Debian's source package, with Debian's
#                       options (its own minizip left for the system's), static
#   lib/libicudt_vencora.a
#                       the data of the installed ICU (libicu-dev), trimmed to what the
#                       program loads (scripts/icu_aparar.sh); libicu-dev's own static
#                       libraries hold the code
# The folder is printed on the last line.
set -euo pipefail
RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
BASE=${VENCORA_LINUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vencora-linux}
PACOTES=(cpp-httplib libxlsxwriter)
# Raised whenever a recipe below changes what it makes, so the cache folder changes too.
RECEITA=3
LIBDIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)

source "$RAIZ/scripts/fontes_debian.sh"
icu=$(dpkg-query -W -f='${Version}' libicu-dev)
# Only a new version needs the network; the key is known from what is already here.
chave() { { fontes_presentes; echo "libicu-dev $icu"; echo "receita $RECEITA"; } | sha256sum | cut -c1-16; }
PREFIXO=$BASE/$(chave)
if [ -f "$PREFIXO/.pronto" ]; then echo "$PREFIXO"; exit 0; fi
baixar_fontes
PREFIXO=$BASE/$(chave)
if [ -f "$PREFIXO/.pronto" ]; then echo "$PREFIXO"; exit 0; fi
OBRA=$BASE/obra-$(chave)
rm -rf "$OBRA"
mkdir -p "$PREFIXO/include" "$PREFIXO/lib" "$OBRA"

diga "cpp-httplib"
d=$(desempacotar cpp-httplib)
cp "$d/httplib.h" "$PREFIXO/include/"

diga "libxlsxwriter"
d=$(desempacotar libxlsxwriter)
cmake -S "$d" -B "$d/obra" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIXO" -DCMAKE_INSTALL_LIBDIR=lib \
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DUSE_SYSTEM_MINIZIP=ON -DUSE_OPENSSL_MD5=ON \
  -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" >&2
cmake --build "$d/obra" -j"$(nproc)" >&2
cmake --install "$d/obra" >&2
rm -rf "$PREFIXO/lib/pkgconfig"

diga "dados do ICU $icu"
# Debian's libicudata.a holds the whole data file as one read-only array: taken out,
# trimmed, and put back under the name ICU looks for.
(cd "$OBRA" && ar x "$LIBDIR/libicudata.a")
objeto=$(ls "$OBRA"/icudt*_dat.o)
nome=$(basename "$objeto" _dat.o)                # icudt72l
entrada=$(nm "$objeto" | awk '$3 ~ /^icudt[0-9]+_dat$/ {print $3}')   # icudt72_dat
# icupkg wants the file named as its items' prefix.
mkdir -p "$OBRA/completo"
objcopy -O binary --only-section=.rodata "$objeto" "$OBRA/completo/$nome.dat"
"$RAIZ/scripts/icu_aparar.sh" "$OBRA/completo/$nome.dat" "$OBRA/$nome.dat"
mkdir -p "$OBRA/objeto"
genccode -q -o -m "$objeto" -e "${entrada%_dat}" --skip-dll-export -d "$OBRA/objeto" "$OBRA/$nome.dat" >&2
# genccode's object says nothing of the stack, and the linker would then make it executable.
objcopy --add-section .note.GNU-stack=/dev/null --set-section-flags .note.GNU-stack=contents,readonly \
  "$OBRA"/objeto/*.o
rm -f "$PREFIXO/lib/libicudt_vencora.a"
ar rcs "$PREFIXO/lib/libicudt_vencora.a" "$OBRA"/objeto/*.o
nm "$PREFIXO/lib/libicudt_vencora.a" | grep -q " R $entrada\$" || { diga "os dados do ICU sem $entrada"; exit 1; }

rm -rf "$OBRA"
touch "$PREFIXO/.pronto"
echo "$PREFIXO"
