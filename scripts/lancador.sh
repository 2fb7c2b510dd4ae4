# Sourced by the build scripts: compile through ccache when it is installed, with
# paths taken relative to this checkout, so a fresh clone reuses earlier compilations.
LANCADOR=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  LANCADOR=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
