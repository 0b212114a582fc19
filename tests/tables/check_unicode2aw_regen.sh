#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Regenerates the Unicode-to-transliteration letter table from its source in
# tools/translit/ and compares it with the committed tables/Unicode2AW.tbl.
root=${1:?repository root}
command -v python3 >/dev/null 2>&1 || { echo "python3 is not installed: skipped"; exit 77; }
tmp=$(mktemp) || exit 1
trap 'rm -f "$tmp"' EXIT
python3 "$root/tools/translit/make_unicode2aw.py" --output "$tmp" || exit 1
if cmp -s "$tmp" "$root/tables/Unicode2AW.tbl"; then
  echo "Unicode2AW.tbl regenerates identically"
else
  echo "Unicode2AW.tbl differs from what tools/translit/make_unicode2aw.py makes:"
  cmp "$root/tables/Unicode2AW.tbl" "$tmp"
  exit 1
fi
