#!/bin/sh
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
cp "$root/tables/Wylie2Uni.tbl" "$root/tables/CP936toUnicodeTable.TXT" "$fixtures/WylieTibetanSyllable.tbl" "$tmp/tables/"

for format in rtf UnicodeTXT webpage; do
    "$brellin" convert "$fixtures/wylie-note.rtf" "$tmp/note-$format" --from Wylie --to Unicode --format "$format" \
        --tables "$tmp/tables/" >/dev/null
done
mv "$tmp/note-rtf" "$tmp/note.rtf"
HOME=$tmp soffice "-env:UserInstallation=file://$tmp/profile" --headless --convert-to txt:Text --outdir "$tmp/txt" \
    "$tmp/note.rtf" >/dev/null 2>&1
if [ ! -s "$tmp/txt/note.txt" ]; then
    echo "LibreOffice could not read the converted RTF" >&2
    exit 1
fi
# LibreOffice starts its text with a byte order mark.
sed '1s/^\xEF\xBB\xBF//' "$tmp/txt/note.txt" > "$tmp/read-back.txt"
if ! cmp -s "$tmp/read-back.txt" "$fixtures/expected.txt"; then
    echo "LibreOffice reads another text than expected:" >&2
    diff "$fixtures/expected.txt" "$tmp/read-back.txt" >&2 || true
    exit 1
fi
echo "LibreOffice reads the Unicode RTF made of the Wylie document as expected"
