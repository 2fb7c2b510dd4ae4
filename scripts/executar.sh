#!/usr/bin/env bash
# Builds and starts Vencora Pro; extra arguments go to the program
# (--navegador, --servidor, --dados PASTA, --documentos PASTA).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/preparar.sh
exec build/vencora "$@"
