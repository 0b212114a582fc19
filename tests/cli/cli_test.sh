#!/bin/bash
# The brellin command end to end: messages, exit statuses, listings.
# Usage: cli_test.sh BRELLIN_BINARY REPOSITORY_ROOT
set -u
brellin=${1:?brellin binary}
root=${2:?repository root}
tables="$root/tables"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_run NAME EXPECTED_EXIT EXPECTED_STDERR_OR_STDOUT -- ARGS...
expect_run() {
  local name=$1 want_rc=$2 want_text=$3
  shift 4
  local out err rc
  out=$("$brellin" "$@" 2>"$work/stderr"); rc=$?
  err=$(cat "$work/stderr")
  [ "$rc" -eq "$want_rc" ] || fail "$name: exit $rc, expected $want_rc (stdout: $out; stderr: $err)"
  if [ -n "$want_text" ]; then
    case "$out$err" in *"$want_text"*) ;; *) fail "$name: output lacks '$want_text' (stdout: $out; stderr: $err)";; esac
  fi
}

printf 'abcd' > "$work/four.txt"
expect_run "4-byte source" 1 "Source File Is a Empty File!" -- convert "$work/four.txt" "$work/out.txt" --from Wylie --to Unicode --format txt --tables "$tables"
[ "$(cat "$work/stderr")" = "Source File Is a Empty File!" ] || fail "failure message goes to stderr as it stands"

# UTF-8 text in and out: with or without a byte order mark.
printf '\xef\xbb\xbfbsgrubs' > "$work/utf8.txt"
expect_run "UTF-8 source with a byte order mark" 0 "Conversion Is Done!" -- convert "$work/utf8.txt" "$work/out.txt" --from Wylie --to Unicode --format utf8 --tables "$tables"
[ "$(cat "$work/out.txt")" = "བསྒྲུབས" ] || fail "Wylie with a UTF-8 mark to utf8: $(od -c "$work/out.txt" | head -3)"
printf 'བཀྲ་ཤིས་\n' > "$work/a.txt"
expect_run "UTF-8 Unicode text" 0 "" -- convert "$work/a.txt" "$work/b.txt" --from Unicode --to Wylie --format txt --tables "$tables"
[ "$(cat "$work/b.txt")" = "bkra shis " ] || fail "Unicode UTF-8 to Wylie: $(od -c "$work/b.txt" | head -3)"
# 8-bit text cannot hold every character: "?", counted, named in a warning, still a success.
printf 'ཀ ✓ क\n' > "$work/marks.txt"
expect_run "characters 8-bit text cannot hold" 0 "2 characters cannot be held by the txt format" -- convert "$work/marks.txt" "$work/marks-w.txt" --from Unicode --to Wylie --format txt --tables "$tables"
[ "$(cat "$work/marks-w.txt")" = "ka ? ?" ] || fail "replaced characters: $(cat "$work/marks-w.txt")"
expect_run "the utf8 format keeps them" 0 "" -- convert "$work/marks.txt" "$work/marks-w8.txt" --from Unicode --to Wylie --format utf8 --tables "$tables"
[ "$(cat "$work/marks-w8.txt")" = "ka ✓ क" ] || fail "utf8 keeps every character: $(cat "$work/marks-w8.txt")"
# Ill-formed UTF-8 is read as U+FFFD per maximal subpart, counted, never dropped.
printf 'ka \xe0\xbd x \xff' > "$work/bad8.txt"
expect_run "ill-formed UTF-8" 0 "2 ill-formed UTF-8 sequences" -- convert "$work/bad8.txt" "$work/bad8-out.txt" --from Unicode --to Wylie --format utf8 --tables "$tables"
[ "$(cat "$work/bad8-out.txt")" = "ka � x �" ] || fail "U+FFFD for ill-formed UTF-8: $(cat "$work/bad8-out.txt")"

printf 'bsgrubs text' > "$work/wylie.txt"
expect_run "encoding name in the wrong case" 1 "Wrong Source Encoding Name!" -- convert "$work/wylie.txt" "$work/out.txt" --from wylie --to Unicode --format txt --tables "$tables"
expect_run "unknown format" 1 "Wrong Target File Format Name!" -- convert "$work/wylie.txt" "$work/out.txt" --from Wylie --to Unicode --format RTF --tables "$tables"

printf '\xff\xfe\x40\x0f\x0b\x0f' > "$work/uni.txt"
expect_run "Unicode to Unicode in another format" 1 "MS Office Can Do This! Please use it to do this!" -- convert "$work/uni.txt" "$work/out.rtf" --from Unicode --to Unicode --format rtf --tables "$tables"

cp "$work/wylie.txt" "$work/same.txt"
expect_run "same file as source and target" 1 "Source And Target Are The Same File!" -- convert "$work/same.txt" "$work/same.txt" --from Wylie --to Unicode --format txt --tables "$tables"
cmp -s "$work/wylie.txt" "$work/same.txt" || fail "the source was changed by a refused same-file run"
ln -s "$work/same.txt" "$work/link.txt"
expect_run "same file through a link" 1 "Source And Target Are The Same File!" -- convert "$work/same.txt" "$work/link.txt" --from Wylie --to Unicode --format txt --tables "$tables"
cmp -s "$work/wylie.txt" "$work/same.txt" || fail "the source was changed through a link"

expect_run "missing source" 1 "No Source File!" -- convert "$work/missing.txt" "$work/out.txt" --from Wylie --to Unicode --format txt --tables "$tables"

# Tables are found through BRELLIN_TABLES when --tables is not given.
mkdir "$work/emptytables"
out=$(cd "$work" && BRELLIN_TABLES="$work/emptytables" "$brellin" convert uni.txt out.txt --from Unicode --to Wylie --format txt 2>&1)
case "$out" in *"CP936toUnicodeTable.TXT is unavailable"*) ;; *) fail "BRELLIN_TABLES is not used: $out";; esac

expect_run "encodings" 0 "NewSambhota" -- encodings
[ "$("$brellin" encodings | tail -n +2 | wc -l)" -eq 17 ] || fail "encodings lists 17 rows"
expect_run "formats" 0 "UnicodeTXT" -- formats
expect_run "version" 0 "brellin 3.0" -- --version
expect_run "help" 0 "convert" -- --help
expect_run "no subcommand" 2 "" --
expect_run "missing option" 2 "--from" -- convert a b --to Unicode --format txt

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all command-line checks passed"
