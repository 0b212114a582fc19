#!/bin/bash
# Detection of the source encoding on the case documents: for each, `inspect`
# names the encoding the case is written in, and `convert --from auto` writes
# exactly what `convert --from ENCODING` writes (the same exit status too).
# Then a batch under --from auto over documents of different encodings.
# Usage: detect_test.sh BRELLIN_BINARY REPOSITORY_ROOT
set -u
brellin=${1:?brellin binary}
root=${2:?repository root}
tables="$root/tables"
fixtures="$root/tests/fixtures"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# FILE (under tests/fixtures) | ENCODING it is written in
table=$(cat <<'TABLE'
rtf-cases/de.rtf | TMW
rtf-cases/grp.rtf | TMW
rtf-cases/mixhim.rtf | Unicode
rtf-cases/nontext-in-run.rtf | TMW
rtf-cases/nsin.rtf | Unicode
rtf-cases/pandoc.rtf | TMW
rtf-cases/pandoc2.rtf | TMW
rtf-cases/qu.rtf | Unicode
rtf-cases/tab.rtf | TMW
rtf-cases/tmw-unbraced.rtf | TMW
rtf-cases/v.rtf | TMW
rtf-cases/w-deff1.rtf | TMW
rtf-cases/w-nodeff.rtf | Wylie
rtf-cases/w-pandocw.rtf | Wylie
rtf-cases/w-plain.rtf | TMW
rtf-cases/w-sym.rtf | Wylie
rtf-cases/w-vw.rtf | Wylie
rtf-cases/w-w2.rtf | Wylie
rtf-cases/wide.rtf | Unicode
rtf-cases/word.rtf | Unicode
web-pages/04-tmw-nbsp.html | TMW
web-pages/05-gbk-in-unicode-page.html | Unicode
web-pages/05b-utf8-page.html | Unicode
web-pages/11-stale-saved-tag.html | Unicode
web-pages/11b-space-span.html | TMW
web-pages/11c-nested-styles.html | TMW
web-pages/12-sup.html | Unicode
web-pages/13-child-selector.html | TMW
web-pages/13b-single-quoted-family.html | TMW
web-pages/20-style-type.html | TMW
web-pages/21-font-face-capitals.html | TMW
web-pages/22-html4-page.html | TMW
web-pages/23-long-line.utf16.txt | Unicode
detect/01-precomposed.utf16.txt | Unicode
detect/01b-wylie-long-i.txt | Wylie
detect/02-wylie-dropped-letters.txt | Wylie
detect/02b-wylie-its.txt | Wylie
detect/03-ns-kra.utf16.txt | Unicode
detect/07-tcrc-u.utf16.txt | Unicode
detect/08-long-vowels.utf16.txt | Unicode
detect/08b-wylie-plus-A.txt | Wylie
detect/09-particles.utf16.txt | Unicode
detect/09b-wylie-brlabs.txt | Wylie
detect/10-wylie-A.txt | Wylie
detect/11-ala-lc.utf8.txt | LCWylie
detect/acip.txt | ACIP
translit-prose/english-with-wylie.txt | Wylie
TABLE
)

n=0
while IFS='|' read -r file want; do
  file=$(echo $file) want=$(echo $want) n=$((n + 1))
  src="$fixtures/$file"
  got=$("$brellin" inspect --json "$src" | sed -n 's/.*"encoding": "\([A-Za-z]*\)", "candidates".*/\1/p')
  [ "$got" = "$want" ] || fail "$file: inspect chose '${got:-none}', expected $want"
  # Unicode sources go to a TMW RTF, the others to UTF-8 Unicode text.
  if [ "$want" = Unicode ]; then to=TMW format=rtf; else to=Unicode format=utf8; fi
  "$brellin" convert "$src" "$work/named$n" -f "$want" -t "$to" --format "$format" --tables "$tables" 2>"$work/named.err"
  named_rc=$?
  "$brellin" convert "$src" "$work/auto$n" -t "$to" --format "$format" --tables "$tables" 2>"$work/auto.err"
  auto_rc=$?
  [ "$auto_rc" -eq "$named_rc" ] || fail "$file: --from auto exits $auto_rc, --from $want $named_rc ($(cat "$work/auto.err"))"
  if [ -e "$work/named$n" ]; then
    cmp -s "$work/named$n" "$work/auto$n" || fail "$file: --from auto wrote other bytes than --from $want"
  fi
done <<<"$table"

# A batch under --from auto: each file converted from its own encoding.
mkdir "$work/mixed"
cp "$fixtures/rtf-cases/pandoc.rtf" "$fixtures/detect/01b-wylie-long-i.txt" "$fixtures/detect/acip.txt" \
  "$fixtures/detect/11-ala-lc.utf8.txt" "$fixtures/web-pages/20-style-type.html" "$work/mixed/"
"$brellin" convert --output-dir "$work/batch" -t Unicode --format utf8 --tables "$tables" "$work/mixed"/* \
  >"$work/stdout" 2>"$work/stderr" || fail "mixed batch: $(cat "$work/stdout" "$work/stderr")"
for pair in pandoc.rtf:TMW 01b-wylie-long-i.txt:Wylie acip.txt:ACIP 11-ala-lc.utf8.txt:LCWylie 20-style-type.html:TMW; do
  f=${pair%%:*} enc=${pair##*:}
  "$brellin" convert "$work/mixed/$f" "$work/single.txt" -f "$enc" -t Unicode --format utf8 --tables "$tables" ||
    fail "mixed batch: single conversion of $f"
  cmp -s "$work/single.txt" "$work/batch/${f%.*}.txt" || fail "mixed batch: $f not converted from $enc"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all $n documents detected and converted as their explicit encoding does"
