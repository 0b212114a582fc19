#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# A Wylie RTF document converted to Unicode RTF, read back by LibreOffice:
# LibreOffice opens the result, and its text is the document's English text
# with the Wylie words in Unicode Tibetan and the text in another font kept.
# Usage: translit_rtf_libreoffice.sh BRELLIN REPOSITORY
set -eu
brellin=$1
root=$2
if ! command -v soffice >/dev/null 2>&1; then
    echo "soffice is not installed: LibreOffice check skipped"
    exit 77
fi
fixtures=$root/tests/fixtures/translit-rtf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/tables"
cp "$root/tables/Wylie2Uni.tbl" "$root/tables/CP936toUnicodeTable.TXT" "$root/tables/EnglishWords.tbl" \
    "$fixtures/WylieTibetanSyllable.tbl" "$tmp/tables/"

for format in rtf UnicodeTXT webpage; do
    "$brellin" convert "$fixtures/wylie-note.rtf" "$tmp/note-$format" --from Wylie --to Unicode --format "$format" \
        --tables "$tmp/tables/" >/dev/null
done
mv "$tmp/note-rtf" "$tmp/note.rtf"
# The same words in a plain Wylie text, converted to RTF with Brellin's own frame.
"$brellin" convert "$fixtures/wylie-note.txt" "$tmp/plain.rtf" --from Wylie --to Unicode --format rtf \
    --tables "$tmp/tables/" >/dev/null
HOME=$tmp soffice "-env:UserInstallation=file://$tmp/profile" --headless --convert-to txt:Text --outdir "$tmp/txt" \
    "$tmp/note.rtf" "$tmp/plain.rtf" >/dev/null 2>&1
status=0
for name in note plain; do
    if [ ! -s "$tmp/txt/$name.txt" ]; then
        echo "LibreOffice could not read $name.rtf" >&2
        status=1
        continue
    fi
    # LibreOffice starts its text with a byte order mark.
    sed '1s/^\xEF\xBB\xBF//' "$tmp/txt/$name.txt" > "$tmp/read-back.txt"
    expected=$fixtures/expected.txt
    [ "$name" = plain ] && expected=$fixtures/expected-plain.txt
    if ! cmp -s "$tmp/read-back.txt" "$expected"; then
        echo "LibreOffice reads another text than expected from $name.rtf:" >&2
        diff "$expected" "$tmp/read-back.txt" >&2 || true
        status=1
    fi
done
[ $status -eq 0 ] && echo "LibreOffice reads the Unicode RTF made of the Wylie documents as expected"
exit $status
