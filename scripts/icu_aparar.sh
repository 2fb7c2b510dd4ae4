#!/usr/bin/env bash
# ICU's data file without what the program never loads (locale names, currencies, time
# zones, units, break rules, spell-out rules, other collations and converters). Kept: the
# root and Portuguese collation, every transliterator, windows-1252, normalization, case
# mapping and the character properties.
#   scripts/icu_aparar.sh ENTRADA.dat SAIDA.dat
set -euo pipefail
entrada=$1 saida=$2
lista=$(mktemp --suffix=.txt)  # icupkg takes a list only from a .txt file
trap 'rm -f "$lista"' EXIT
icupkg -l "$entrada" | grep -E '^(brkitr|curr|lang|region|zone|unit|rbnf)/|\.spp$|^confusables|^unames\.icu$|\.cfu$|\.dict$|^(coll/)?[a-z]{2,3}(_[A-Za-z0-9_]*)?\.res$' |
  grep -vE '^(coll/)?(root|pt|pt_BR|en|en_US|res_index)\.res$' > "$lista"
# windows-1252 is ibm-5348 in ICU's alias table.
icupkg -l "$entrada" | grep -E '\.cnv$' | grep -v '^ibm-5348_' >> "$lista"
icupkg -r "$lista" "$entrada" "$saida" >&2
