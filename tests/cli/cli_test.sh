#!/bin/bash
# The brellin command end to end: one table of argument vectors with the exit
# status and the text each must print, then the contents of what they wrote.
# Usage: cli_test.sh BRELLIN_BINARY REPOSITORY_ROOT
set -u
brellin=${1:?brellin binary}
root=${2:?repository root}
tables="$root/tables"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Fixtures the table reads.
printf 'abcd' > "$work/four.txt"
printf '\xef\xbb\xbfbsgrubs' > "$work/utf8.txt"
printf 'བཀྲ་ཤིས་\n' > "$work/a.txt"
printf 'ཀ ✓ क\n' > "$work/marks.txt"
printf 'ཀ \xe0\xbd x \xff' > "$work/bad8.txt"
printf 'bsgrubs text' > "$work/wylie.txt"
cp "$work/wylie.txt" "$work/same.txt"
ln -s "$work/same.txt" "$work/link.txt"
printf '\xff\xfe\x40\x0f\x0b\x0f' > "$work/uni.txt"
mkdir "$work/emptytables"
printf 'hello world\n' > "$work/english.txt"
"$brellin" convert "$work/a.txt" "$work/sambhota.rtf" -f Unicode -t NewSambhota --tables "$tables" ||
  fail "cannot make the Sambhota fixture"
printf 'kept\n' > "$work/kept.rtf"

# NAME | EXIT | TEXT | ARGUMENTS
# TEXT must appear in standard output or error; "(silent)": both stay empty;
# "-": not checked. ARGUMENTS are expanded by the shell ($work, $tables); TEXT
# may name $work.
table=$(cat <<'TABLE'
4-byte source | 1 | four.txt: Source File Is a Empty File! | convert $work/four.txt $work/out.txt --from Wylie --to Unicode --format txt --tables $tables
UTF-8 source with a byte order mark | 0 | (silent) | convert $work/utf8.txt $work/bom-out.txt --from Wylie --to Unicode --format utf8 --tables $tables
success prints nothing | 0 | (silent) | convert $work/a.txt $work/b.txt --from Unicode --to Wylie --format txt --tables $tables
-v prints the result and figures | 0 | Conversion Is Done! | convert -v $work/a.txt $work/b-v.txt --from Unicode --to Wylie --format txt --tables $tables
-v names the bytes read | 0 | bytes read | convert --verbose $work/a.txt $work/b-v.txt --from Unicode --to Wylie --format txt --tables $tables
characters 8-bit text cannot hold | 0 | 2 characters cannot be held by the txt format | convert $work/marks.txt $work/marks-w.txt --from Unicode --to Wylie --format txt --tables $tables
the utf8 format keeps them | 0 | (silent) | convert $work/marks.txt $work/marks-w8.txt --from Unicode --to Wylie --format utf8 --tables $tables
ill-formed UTF-8 | 0 | 2 ill-formed UTF-8 sequences | convert $work/bad8.txt $work/bad8-out.txt --from Unicode --to Wylie --format utf8 --tables $tables
encoding names in any case | 0 | (silent) | convert $work/wylie.txt $work/case.txt --from wylie --to UNICODE --format TXT --tables $tables
ewts is THDL Wylie | 0 | (silent) | convert $work/wylie.txt $work/ewts.txt -f ewts -t unicode --format utf8 --tables $tables
format name in any case | 0 | (silent) | convert $work/wylie.txt $work/upper.rtf --from Wylie --to Unicode --format RTF --tables $tables
html is webpage | 0 | (silent) | convert $work/wylie.txt $work/page.out --from Wylie --to Unicode --format html --tables $tables
text is UnicodeTXT for a Unicode target | 0 | (silent) | convert $work/wylie.txt $work/text16.out --from Wylie --to Unicode --format text --tables $tables
format from .rtf | 0 | (silent) | convert $work/wylie.txt $work/ext.rtf --from Wylie --to Unicode --tables $tables
format from .HTM | 0 | (silent) | convert $work/wylie.txt $work/ext.HTM --from Wylie --to Unicode --tables $tables
format from .txt: utf8 for Unicode | 0 | (silent) | convert $work/wylie.txt $work/ext.txt --from Wylie --to Unicode --tables $tables
format from .txt: txt for Wylie | 0 | (silent) | convert $work/a.txt $work/ext-w.txt -f Unicode -t Wylie --tables $tables
-o names the target | 0 | (silent) | convert $work/wylie.txt -o $work/o.rtf -f Wylie -t Unicode --tables $tables
no extension, no --format | 2 | --format is needed: the target | convert $work/wylie.txt $work/noext -f Wylie -t Unicode --tables $tables
standard output needs --format | 2 | --format is needed | convert $work/wylie.txt - -f Wylie -t Unicode --tables $tables
unknown source encoding: did you mean | 2 | --from: unknown encoding "wylee"; did you mean Wylie? valid names (any case): Unicode, TMW, TM | convert $work/wylie.txt $work/out.txt --from wylee --to Unicode --format txt
unknown target encoding: the list | 2 | --to: unknown encoding "klingon"; valid names | convert $work/wylie.txt $work/out.txt --from Wylie --to klingon --format txt
unknown format: did you mean | 2 | --format: unknown format "rtff"; did you mean rtf? | convert $work/wylie.txt $work/out.txt --from Wylie --to Unicode --format rtff
Unicode to Unicode in another format | 1 | MS Office Can Do This! Please use it to do this! | convert $work/uni.txt $work/out.rtf --from Unicode --to Unicode --format rtf --tables $tables
same file as source and target | 1 | Source And Target Are The Same File! | convert $work/same.txt $work/same.txt --from Wylie --to Unicode --format txt --tables $tables
same file through a link | 1 | Source And Target Are The Same File! | convert $work/same.txt $work/link.txt --from Wylie --to Unicode --format txt --tables $tables
Sambhota RTF read as TMW: nothing converted | 3 | No text of the source encoding was found: nothing was converted. Check the source encoding! (no Tibetan Machine Web text found; the document uses Dedris-a, Dedris-vowa: try --from NewSambhota) | convert $work/sambhota.rtf $work/kept.rtf -f TMW -t Unicode --tables $tables
text without Tibetan read as Unicode | 3 | english.txt: No text of the source encoding was found: nothing was converted. Check the source encoding! (no Unicode Tibetan found) | convert $work/english.txt $work/english.rtf -f Unicode -t TMW --tables $tables
the right encoding converts it | 0 | units converted, | convert -v $work/sambhota.rtf $work/sambhota-u.txt -f NewSambhota -t Unicode --tables $tables
missing source | 1 | missing.txt: No Source File! | convert $work/missing.txt $work/out.txt --from Wylie --to Unicode --format txt --tables $tables
missing tables name the folder and --tables | 1 | (tables were looked for in $work/emptytables/; name their folder with --tables DIR or BRELLIN_TABLES) | convert $work/uni.txt $work/out.txt --from Unicode --to Wylie --format txt --tables $work/emptytables
two targets | 2 | convert takes SOURCE TARGET | convert $work/a.txt $work/b.txt -o $work/c.txt -f Unicode -t Wylie
-o with --output-dir | 2 | - | convert $work/a.txt -o $work/c.txt --output-dir $work/dir -f Unicode -t Wylie
encodings | 0 | NewSambhota | encodings
formats | 0 | UnicodeTXT | formats
version | 0 | brellin 3.0 | --version
-V | 0 | brellin 3.0 | -V
help | 0 | convert | --help
help names the short options | 0 | -f,--from | convert --help
no subcommand | 2 | - |
missing option | 2 | --to | convert a b --from Unicode --format txt
--from auto: Unicode text to a TMW RTF, silently | 0 | (silent) | convert $work/a.txt $work/auto.rtf -t tmw --tables $tables
--from auto: the Sambhota fonts | 0 | NewSambhota to Unicode | convert -v $work/sambhota.rtf $work/auto-s.txt -t unicode --tables $tables
--from auto: nothing to tell it by | 2 | english.txt: cannot tell the source encoding (no Tibetan font, no Unicode Tibetan and no transliterated words found in this 8-bit text: give --from | convert $work/english.txt $work/auto-e.txt -t unicode --tables $tables
--from auto: not on standard input | 2 | --from is needed when the source is standard input | convert - $work/auto-e.txt -t unicode --format utf8
inspect: a Sambhota RTF | 0 | Dedris-a (NewSambhota, 6 characters) | inspect $work/sambhota.rtf
inspect: the choice | 0 | source encoding: NewSambhota | inspect $work/a.txt $work/sambhota.rtf
inspect: Unicode text | 0 | Unicode Tibetan: 8 characters | inspect $work/a.txt
inspect: a missing file | 1 | missing.txt: cannot read it | inspect $work/missing.txt
TABLE
)

while IFS='|' read -r name want_rc want_text args; do
  name=$(echo $name) want_rc=$(echo $want_rc) want_text=${want_text# } want_text=${want_text% }
  eval "set -- $args"
  out=$("$brellin" "$@" 2>"$work/stderr"); rc=$?
  err=$(cat "$work/stderr")
  [ "$rc" -eq "$want_rc" ] || fail "$name: exit $rc, expected $want_rc (stdout: $out; stderr: $err)"
  case "$want_text" in
    "-") ;;
    "(silent)") [ -z "$out$err" ] || fail "$name: not silent (stdout: $out; stderr: $err)" ;;
    *) want_text=${want_text//\$work/$work}
       case "$out$err" in *"$want_text"*) ;; *) fail "$name: output lacks '$want_text' (stdout: $out; stderr: $err)";; esac ;;
  esac
done <<<"$table"

# What the runs above wrote.
expect_file() {  # FILE EXPECTED
  [ "$(cat "$work/$1")" = "$2" ] || fail "$1 holds: $(od -c "$work/$1" | head -3)"
}
expect_file bom-out.txt "བསྒྲུབས"
expect_file b.txt "bkra shis "
expect_file marks-w.txt "ka ? ?"
expect_file marks-w8.txt "ka ✓ क"
expect_file bad8-out.txt "ka � x �"
expect_file ext.txt "བསྒྲུབས་text"
expect_file ext-w.txt "bkra shis "
cmp -s "$work/ext.txt" "$work/ewts.txt" || fail "ewts did not convert as Wylie does on plain syllables"
head -c 2 "$work/text16.out" | cmp -s - <(printf '\xff\xfe') || fail "text for a Unicode target is not UTF-16 text"
head -c 5 "$work/upper.rtf" | grep -q '{\\rtf' || fail "RTF in capitals did not write RTF"
head -c 5 "$work/ext.rtf" | grep -q '{\\rtf' || fail ".rtf did not write RTF"
cmp -s "$work/ext.rtf" "$work/o.rtf" || fail "-o wrote other bytes than a positional target"
grep -qi '<html' "$work/ext.HTM" || fail ".HTM did not write a web page"
cmp -s "$work/ext.HTM" "$work/page.out" || fail "html did not write the page webpage does"
cmp -s "$work/wylie.txt" "$work/same.txt" || fail "the source was changed by a refused same-file run"
[ ! -e "$work/out.txt" ] && [ ! -e "$work/c.txt" ] && [ ! -e "$work/english.rtf" ] || fail "a refused run left a target"
expect_file kept.rtf "kept"
expect_file sambhota-u.txt "བཀྲ་ཤིས་"
cmp -s "$work/sambhota-u.txt" "$work/auto-s.txt" || fail "--from auto converted the Sambhota RTF otherwise than --from NewSambhota"
"$brellin" convert "$work/a.txt" "$work/named.rtf" -f Unicode -t TMW --tables "$tables"
cmp -s "$work/named.rtf" "$work/auto.rtf" || fail "--from auto converted the Unicode text otherwise than --from Unicode"
[ ! -e "$work/auto-e.txt" ] || fail "a source whose encoding cannot be told left a target"
"$brellin" convert "$work/four.txt" "$work/out.txt" --from Wylie --to Unicode --format txt --tables "$tables" 2>"$work/stderr"
[ "$(cat "$work/stderr")" = "$work/four.txt: Source File Is a Empty File!" ] || fail "failure line: $(cat "$work/stderr")"

# Tables are found through BRELLIN_TABLES when --tables is not given.
out=$(cd "$work" && BRELLIN_TABLES="$work/emptytables" "$brellin" convert uni.txt out.txt --from Unicode --to Wylie --format txt 2>&1)
case "$out" in *"CP936toUnicodeTable.TXT is unavailable"*"$work/emptytables/"*) ;; *) fail "BRELLIN_TABLES is not used: $out";; esac
[ "$("$brellin" encodings | tail -n +2 | wc -l)" -eq 17 ] || fail "encodings lists 17 rows"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all command-line checks passed"
