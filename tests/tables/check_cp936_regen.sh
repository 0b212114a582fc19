#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Regenerates the code page 936 table and compares it with the committed file.
root=${1:?repository root}
command -v perl >/dev/null 2>&1 || { echo "perl is not installed: skipped"; exit 77; }
tmp=$(mktemp) || exit 1
trap 'rm -f "$tmp"' EXIT
perl "$root/tools/cp936/generate-cp936-table.pl" > "$tmp" || exit 1
if cmp -s "$tmp" "$root/tables/CP936toUnicodeTable.TXT"; then
  echo "CP936toUnicodeTable.TXT regenerates identically"
else
  echo "CP936toUnicodeTable.TXT differs from what the generator makes:"
  diff "$root/tables/CP936toUnicodeTable.TXT" "$tmp" | head -20
  exit 1
fi
