#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Has LibreOffice, a real reader of RTF, read what brellin writes.
#
# Usage: libreoffice_rtf.sh BRELLIN SOURCE_DIR
#
# Word-processor RTF (the committed LibreOffice fixture, and a LibreOffice
# document made now from the Kangyur sample with its Tibetan set in "Tibetan
# Machine Uni" and "Microsoft Himalaya") is converted to TMW RTF and back to
# Unicode RTF. LibreOffice must open every document, the Tibetan it reads in
# the last must be the first's, and the Latin text must survive the trip.
# brellin's own text and web-page outputs are checked against LibreOffice's
# reading of the first document. Exit 77 (skipped) without LibreOffice.
set -eu
brellin=$1
source_dir=$2
tables="$source_dir/tables"
here="$source_dir/tests/integration"
corpus="$source_dir/../shared/corpus/kangyur-dev-sample.clean.utf8.txt"
# Lines of the sample put into the LibreOffice document (the whole sample
# makes the test take several times longer and finds nothing more).
corpus_lines=${BRELLIN_CORPUS_LINES:-400}
min_share=${BRELLIN_MIN_SHARE:-0.99}

if ! command -v soffice >/dev/null 2>&1; then
  echo "soffice not found: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brellin-lo.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
profile="file://$work/profile"
soffice_run() {
  # A private profile: no state shared with any other LibreOffice.
  soffice "-env:UserInstallation=$profile" --headless "$@" >"$work/soffice.log" 2>&1 || {
    cat "$work/soffice.log"
    return 1
  }
}

passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

docs="fixture"
cp "$source_dir/tests/fixtures/rtf-libreoffice/word-processor.rtf" "$work/fixture.rtf"
if [ -f "$corpus" ]; then
  python3 - "$corpus" "$corpus_lines" "$work/corpus.html" <<'PY'
import html, sys
path, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lines = [l for l in open(path, encoding="utf-8").read().split("\n") if l.strip()][:count]
page = ['<html><head><meta charset="utf-8"></head><body>']
for i, line in enumerate(lines):
    face = "Tibetan Machine Uni" if i % 2 == 0 else "Microsoft Himalaya"
    page.append('<p>Line %d: <font face="%s">%s</font></p>' % (i, face, html.escape(line)))
page.append("</body></html>")
open(out, "w", encoding="utf-8").write("\n".join(page))
PY
  soffice_run --convert-to "rtf:Rich Text Format" --outdir "$work" "$work/corpus.html"
  docs="$docs corpus"
else
  echo "corpus not found at $corpus: only the fixture is used"
fi

run_brellin() {
  "$brellin" convert "$@" --tables "$tables" >"$work/brellin.log" 2>&1 || {
    echo "brellin convert $*: $(cat "$work/brellin.log")"
    return 1
  }
}
for d in $docs; do
  run_brellin "$work/$d.rtf" "$work/$d-tmw.rtf" --from Unicode --to TMW --format rtf
  run_brellin "$work/$d-tmw.rtf" "$work/$d-back.rtf" --from TMW --to Unicode --format rtf
  run_brellin "$work/$d-tmw.rtf" "$work/$d-brellin.txt" --from TMW --to Unicode --format UnicodeTXT
  run_brellin "$work/$d-tmw.rtf" "$work/$d-brellin.html" --from TMW --to Unicode --format webpage
done

# One LibreOffice start reads every RTF document.
rtfs=""
for d in $docs; do rtfs="$rtfs $work/$d.rtf $work/$d-tmw.rtf $work/$d-back.rtf"; done
# shellcheck disable=SC2086
soffice_run --convert-to "txt:Text" --outdir "$work/read" $rtfs

opened() { [ -s "$work/read/$1.txt" ]; }
has() { grep -q -- "$2" "$work/read/$1.txt"; }
for d in $docs; do
  check opened "$d"
  check opened "$d-tmw"
  check opened "$d-back"
  check python3 "$here/compare_tibetan.py" "$work/read/$d.txt" "$work/read/$d-back.txt" \
    --label "$d: Unicode RTF -> TMW RTF -> Unicode RTF" --min-share "$min_share"
  # brellin's own reading of the TMW document, as text and as a web page.
  iconv -f UTF-16 -t UTF-8 "$work/$d-brellin.txt" >"$work/$d-brellin.utf8"
  check python3 "$here/compare_tibetan.py" "$work/read/$d.txt" "$work/$d-brellin.utf8" \
    --label "$d: TMW RTF -> Unicode text" --min-share "$min_share"
  python3 -c 'import html,re,sys; print(html.unescape(re.sub(r"<[^>]*>", "", open(sys.argv[1], encoding="latin-1").read())))' \
    "$work/$d-brellin.html" >"$work/$d-brellin-page.txt"
  check python3 "$here/compare_tibetan.py" "$work/read/$d.txt" "$work/$d-brellin-page.txt" \
    --label "$d: TMW RTF -> web page" --min-share "$min_share"
done

# The Latin text, the Chinese characters and the field result of the
# fixture survive both trips; the footnote and the annotation stay in
# the documents but not in the extracted text.
for f in fixture fixture-tmw fixture-back; do
  check has "$f" "English before, with a link example."
  check has "$f" " café "
done
# Characters above U+00FF travel through the TMW document as code page 936
# bytes (as the Chinese-system documents carry them), which LibreOffice reads
# as two Latin letters; converted back they are themselves again.
check has fixture-back "café “quoted”"
check has fixture-back "中文"
check grep -q "中文 café “quoted” after" "$work/fixture-brellin.utf8"
check sh -c "! grep -q 'Footnote words\|Annotation words\|HYPERLINK' '$work/fixture-brellin.utf8'"
if [ -f "$work/read/corpus.txt" ]; then
  check has corpus-tmw "Line 1: "
  check has corpus-back "Line $((corpus_lines - 1)): "
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
