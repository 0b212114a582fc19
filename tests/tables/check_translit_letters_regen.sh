#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# The transliteration letter tables must be what tools/translit makes of
# their letter lists: a hand edit of a table, or a list changed without
# regenerating, fails here.
set -eu
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$root/tools/translit/make_letter_tables.py" --out "$tmp"
status=0
for table in ACIP2Uni.tbl Wylie2Uni.tbl THDLWylie2Uni.tbl LCWylie2Uni.tbl; do
    if ! cmp -s "$tmp/$table" "$root/tables/$table"; then
        echo "tables/$table differs from what tools/translit/make_letter_tables.py writes" >&2
        diff "$tmp/$table" "$root/tables/$table" >&2 || true
        status=1
    fi
done
exit $status
