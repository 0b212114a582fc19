#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Every character kept, as real readers see it: the documents of the
# characters fixtures (accented Latin under code page 1252, typographic
# quotes, Greek and Cyrillic in a Unicode RTF, characters without a code
# page 936 form, GBK and UTF-8 pages) and a LibreOffice document in many
# scripts are converted by brellin; LibreOffice reads the RTF targets and
# headless Chromium the pages, and the text they show holds every character
# that is not converted Tibetan. Exit 77 (skipped) when neither reader is
# installed.
# Usage: characters_real_readers.sh BRELLIN SOURCE_DIR
set -u
brellin=$1
source_dir=$2
tables="$source_dir/tables"
fixtures="$source_dir/tests/fixtures/characters"
soffice=$(command -v soffice || true)
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$soffice" ] && [ -z "$chromium" ]; then
  echo "neither soffice nor chromium is installed: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brellin-chars.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT INT TERM
passed=0
failed=0
check() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $*"; fi
}
convert() {
  "$brellin" convert "$@" --tables "$tables" >"$work/brellin.log" 2>&1 || {
    echo "brellin convert $*: $(cat "$work/brellin.log")"
    failed=$((failed + 1))
  }
}
shows() { grep -qF -- "$2" "$1"; }

if [ -n "$soffice" ]; then
  profile="file://$work/profile"
  lo() { "$soffice" "-env:UserInstallation=$profile" --headless "$@" >"$work/soffice.log" 2>&1 || cat "$work/soffice.log"; }

  # A document in many scripts, made by LibreOffice itself.
  cat >"$work/poly.html" <<'PAGE'
<html><head><meta charset="utf-8"></head><body>
<p>Grüße réécrire naïve ’quote’ “q” a–b € 5</p>
<p>Ελληνικά Русский 中文字 देवनागरी ṃ ŋ ✓</p>
<p><span style="font-family:'Microsoft Himalaya'">བཀྲ་ཤིས་བདེ་ལེགས།</span> end</p>
</body></html>
PAGE
  lo --convert-to "rtf:Rich Text Format" --outdir "$work" "$work/poly.html"

  convert "$fixtures/de.rtf" "$work/de-unicode.rtf" --from TMW --to Unicode --format rtf
  convert "$fixtures/wide.rtf" "$work/wide-tmw.rtf" --from Unicode --to TMW --format rtf
  convert "$fixtures/qu.rtf" "$work/qu-tmw.rtf" --from Unicode --to TMW --format rtf
  convert "$fixtures/06-non-cp936.utf16.txt" "$work/marks-tmw.rtf" --from Unicode --to TMW --format rtf
  convert "$work/poly.rtf" "$work/poly-tmw.rtf" --from Unicode --to TMW --format rtf
  convert "$work/poly-tmw.rtf" "$work/poly-back.rtf" --from TMW --to Unicode --format rtf
  convert "$work/poly-tmw.rtf" "$work/poly-wylie.rtf" --from TMW --to Wylie --format rtf
  lo --convert-to "txt:Text (encoded):UTF8" --outdir "$work/read" "$work/de-unicode.rtf" "$work/wide-tmw.rtf" \
    "$work/qu-tmw.rtf" "$work/marks-tmw.rtf" "$work/poly.rtf" "$work/poly-tmw.rtf" "$work/poly-back.rtf" \
    "$work/poly-wylie.rtf"
  r="$work/read"
  check shows "$r/de-unicode.txt" "Grüße réécrire ཀ"
  check shows "$r/wide-tmw.txt" "a’b €5 βx тy"
  check shows "$r/qu-tmw.txt" "it’s “q” a–b"
  check shows "$r/marks-tmw.txt" "क ṃ ŋ ✓"
  for d in poly poly-tmw poly-back poly-wylie; do
    check shows "$r/$d.txt" "Grüße réécrire naïve ’quote’ “q” a–b € 5"
    check shows "$r/$d.txt" "Ελληνικά Русский 中文字 देवनागरी ṃ ŋ ✓"
  done
  check shows "$r/poly-back.txt" "བཀྲ་ཤིས་བདེ་ལེགས།"
  check shows "$r/poly-wylie.txt" "bkra shis bde legs"
fi

if [ -n "$chromium" ]; then
  browse() {
    profile=$(mktemp -d "$work/profile.XXXXXX")
    timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
      --disable-background-networking --disable-component-update --disable-sync \
      --user-data-dir="$profile" --dump-dom "file://$1" 2>/dev/null | tr -d '\n' | sed 's/<[^>]*>//g' >"$1.seen"
  }
  convert "$fixtures/05-gbk-in-unicode-page.html" "$work/gbk-tmw.html" --from Unicode --to TMW --format webpage
  convert "$fixtures/05b-utf8-page.html" "$work/utf8-tmw.html" --from Unicode --to TMW --format webpage
  convert "$work/utf8-tmw.html" "$work/utf8-back.html" --from TMW --to Unicode --format webpage
  convert "$fixtures/06-non-cp936.utf16.txt" "$work/marks-tmw.html" --from Unicode --to TMW --format webpage
  convert "$fixtures/wide.rtf" "$work/wide-tmw.html" --from Unicode --to TMW --format webpage
  for p in gbk-tmw utf8-back marks-tmw wide-tmw; do browse "$work/$p.html"; done
  check shows "$work/gbk-tmw.html.seen" "們骊"
  check shows "$work/utf8-back.html.seen" "བཀ ཀ"
  check shows "$work/marks-tmw.html.seen" "क ṃ ŋ ✓"
  check shows "$work/wide-tmw.html.seen" "a’b €5 βx тy"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
