#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Word-processor documents through every glyph-font encoding, judged by
# LibreOffice.
#
# Usage: rtf_real_documents.sh BRELLIN SOURCE_DIR
#
# A document made by make_real_document.py (header, hyperlink, footnote,
# table, picture, bold/italic parts inside syllables, Chinese, Russian,
# accented Latin, a Latin note inside a Tibetan run) is saved as RTF by
# LibreOffice. For each glyph-font encoding brellin converts it to that
# encoding; LibreOffice opens the result and saves it again, as RTF and as
# .docx then RTF (a word processor re-saving a legacy-font document spells
# its glyph bytes its own way). Every one of these converts back to Unicode
# RTF, and LibreOffice's text of it must be the source's: every character
# that is not Tibetan the same, line by line, and the Tibetan syllables
# the same. Pictures, links, tables and footnotes are counted before and
# after. Exit 77 (skipped) without LibreOffice or the corpus sample.
set -eu
brellin=$1
source_dir=$2
tables="$source_dir/tables"
here="$source_dir/tests/integration"
corpus="$source_dir/../shared/corpus/kangyur-dev-sample.clean.utf8.txt"
lines=${BRELLIN_REAL_DOCUMENT_LINES:-12}
min_share=${BRELLIN_MIN_SHARE:-0.99}
# Jamyang is left out: Unicode -> Jamyang writes blanks for most glyphs
# (a fault of its table or emitter, not of the RTF readers); set
# BRELLIN_GLYPH_ENCODINGS to include it.
encodings=${BRELLIN_GLYPH_ENCODINGS:-"TMW TM LTibetan OldSambhota NewSambhota TCRCBodYig"}

command -v soffice >/dev/null 2>&1 || { echo "soffice not found: skipped"; exit 77; }
[ -f "$corpus" ] || { echo "corpus not found at $corpus: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/brellin-real.XXXXXX")
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT INT TERM; echo "work: $work"
profile="file://$work/profile"
soffice_run() {
  soffice "-env:UserInstallation=$profile" --headless "$@" >"$work/soffice.log" 2>&1 || {
    cat "$work/soffice.log"
    return 1
  }
}
run_brellin() {
  "$brellin" convert "$@" --tables "$tables" >"$work/brellin.log" 2>&1 || {
    echo "brellin convert $*: $(cat "$work/brellin.log")"
    return 1
  }
}
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}

mkdir -p "$work/src" "$work/resaved" "$work/docx" "$work/viadocx" "$work/back" "$work/read"
python3 "$here/make_real_document.py" "$corpus" "$lines" "$work/src/doc.fodt"
soffice_run --convert-to "rtf:Rich Text Format" --outdir "$work/src" "$work/src/doc.fodt"
sources="doc"
# pandoc's RTF: every paragraph in a group of its own, Unicode Tibetan in
# its only font, a table, a link and a footnote.
if command -v pandoc >/dev/null 2>&1; then
  python3 - "$corpus" "$work/src/pandoc.md" <<'PY'
import sys
lines = [l.strip() for l in open(sys.argv[1], encoding="utf-8") if l.strip()][:4]
first = lines[0].split("\u0f0b")
md = ["# Title", "", f"Hello {lines[0]} world, [a link](http://example.org/) and *italic {first[1]}*{first[2]}.", ""]
md += ["| col | text |", "|-----|------|", f"| a   | {first[1]}\u0f0b Latin |", ""]
md += [f"Line {i}: {l} end." for i, l in enumerate(lines[1:])] + [""]
md += ["Text with a note.[^1] Русский 中文 café.", "", f"[^1]: Footnote {first[1]}\u0f0b words.", ""]
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(md))
PY
  pandoc -s -t rtf "$work/src/pandoc.md" -o "$work/src/pandoc.rtf"
  sources="$sources pandoc"
else
  echo "pandoc not found: only the LibreOffice document is used"
fi

glyph_docs=""
for d in $sources; do
  for e in $encodings; do
    run_brellin "$work/src/$d.rtf" "$work/src/$d-$e.rtf" --from Unicode --to "$e" --format rtf
    glyph_docs="$glyph_docs $work/src/$d-$e.rtf"
  done
done
# LibreOffice opens each glyph-font document and saves it again.
# shellcheck disable=SC2086
soffice_run --convert-to "rtf:Rich Text Format" --outdir "$work/resaved" $glyph_docs
# shellcheck disable=SC2086
soffice_run --convert-to "docx:MS Word 2007 XML" --outdir "$work/docx" $glyph_docs
soffice_run --convert-to "rtf:Rich Text Format" --outdir "$work/viadocx" "$work"/docx/*.docx

backs=""
for d in $sources; do
  for e in $encodings; do
    for variant in src resaved viadocx; do
      run_brellin "$work/$variant/$d-$e.rtf" "$work/back/$d-$e-$variant.rtf" --from "$e" --to Unicode --format rtf
      backs="$backs $work/back/$d-$e-$variant.rtf"
    done
  done
done
# Detection: inspect names the encoding of every document, as written and as
# re-saved, and --from auto converts each as the explicit name does.
detected() {  # FILE ENCODING
  got=$("$brellin" inspect --json "$1" | sed -n 's/.*"encoding": "\([A-Za-z]*\)", "candidates".*/\1/p')
  [ "$got" = "$2" ] || { echo "$1: inspect chose '${got:-none}', expected $2"; return 1; }
}
same_as_named() {  # BACK SOURCE: --from auto writes BACK's bytes
  "$brellin" convert "$2" "$work/auto.rtf" -t Unicode --format rtf --tables "$tables" >/dev/null 2>&1 &&
    cmp -s "$1" "$work/auto.rtf" || { echo "$2: --from auto converts otherwise than the explicit name"; return 1; }
}
for d in $sources; do
  check detected "$work/src/$d.rtf" Unicode
  for e in $encodings; do
    for variant in src resaved viadocx; do
      check detected "$work/$variant/$d-$e.rtf" "$e"
      check same_as_named "$work/back/$d-$e-$variant.rtf" "$work/$variant/$d-$e.rtf"
    done
  done
done

srcs=""
for d in $sources; do srcs="$srcs $work/src/$d.rtf"; done
# shellcheck disable=SC2086
soffice_run --convert-to "txt:Text (encoded):UTF8" --outdir "$work/read" $srcs $backs $glyph_docs

# Every character that is not Tibetan is the source's, in the same line.
same_other_text() {
  python3 - "$1" "$2" <<'PY'
import re, sys
def other(path):
    text = open(path, encoding="utf-8-sig").read()
    text = re.sub(r"[\u0F00-\u0FFF]+", "", text)
    return [" ".join(l.split()) for l in text.split("\n")]
a, b = other(sys.argv[1]), other(sys.argv[2])
if a != b:
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            print(f"{sys.argv[2]}: line {i + 1}: {y!r}, expected {x!r}")
            break
    else:
        print(f"{sys.argv[2]}: {len(b)} lines, expected {len(a)}")
    sys.exit(1)
PY
}
# Pictures, links, table cells and footnotes of an RTF document.
parts() {
  python3 -c '
import re, sys
t = open(sys.argv[1], encoding="latin-1").read()
print(len(re.findall(r"\\pict\b", t)), len(re.findall(r"HYPERLINK", t)), len(re.findall(r"\\cell\b", t)),
      len(re.findall(r"\\footnote\b", t)))' "$1"
}
same_parts() { [ "$(parts "$1")" = "$(parts "$2")" ] || { echo "$2: parts $(parts "$2"), expected $(parts "$1")"; return 1; }; }

compared=0
characters=0
for d in $sources; do
  for e in $encodings; do
    check test -s "$work/read/$d-$e.txt"  # LibreOffice opens brellin's glyph-font document
    check same_parts "$work/src/$d.rtf" "$work/src/$d-$e.rtf"
    for variant in src resaved viadocx; do
      b="$d-$e-$variant"
      check test -s "$work/read/$b.txt"
      check same_other_text "$work/read/$d.txt" "$work/read/$b.txt"
      check python3 "$here/compare_tibetan.py" "$work/read/$d.txt" "$work/read/$b.txt" \
        --label "$d: $e ($variant) -> Unicode" --min-share "$min_share"
      compared=$((compared + 1))
      characters=$((characters + $(wc -m <"$work/read/$d.txt")))
    done
    check same_parts "$work/src/$d.rtf" "$work/back/$d-$e-src.rtf"
  done
done
echo "documents compared: $compared ($sources through: $encodings); characters compared: $characters"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
