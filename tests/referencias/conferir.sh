#!/usr/bin/env bash
# The case tables the C++ rules follow, checked against references nobody here wrote:
# decimal arithmetic for fines and interest, the phone-number library for phones.
set -u
cd "$(dirname "$0")"
falhou=0
for conferencia in *.py; do
  echo "== $conferencia"
  /usr/bin/python3 "$conferencia" || falhou=1
done
exit $falhou
