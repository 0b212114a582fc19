#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The syllable lists must be what tools/translit/make_syllable_tables.py makes
# of the corpus sample with the built brellin and the committed tables. A
# change of the Unicode-to-transliteration table or of the writer that changes
# how a syllable is spelled shows here: regenerate the lists then.
# Skipped (77) when the corpus sample is absent.
set -eu
brellin=$1
root=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
python3 "$root/tools/translit/make_syllable_tables.py" --brellin "$brellin" --out "$tmp" >/dev/null || status=$?
[ "$status" -eq 0 ] || exit "$status"
for table in ACIPTibetanSyllable.tbl WylieTibetanSyllable.tbl THDLWylieTibetanSyllable.tbl \
    LCWylieTibetanSyllable.tbl EnglishWords.tbl; do
    if ! cmp -s "$tmp/$table" "$root/tables/$table"; then
        echo "tables/$table differs from what tools/translit/make_syllable_tables.py writes" >&2
        diff "$tmp/$table" "$root/tables/$table" | head -20 >&2 || true
        status=1
    fi
done
exit $status
