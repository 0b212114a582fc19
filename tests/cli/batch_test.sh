#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# `brellin convert --output-dir`: a batch end to end through the command.
# Usage: batch_test.sh BRELLIN_BINARY REPOSITORY_ROOT
set -u
brellin=${1:?brellin binary}
root=${2:?repository root}
tables="$root/tables"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A folder of Unicode text documents, one of them in a subfolder, and one
# entry the engine cannot open: a link to a file that does not exist (a
# permission bit would not stop root).
mkdir -p "$work/in/volume2"
head -c 20000 "$root/examples/kangyur-excerpt.unicode.txt" > "$work/in/first.txt"
cp "$root/examples/kangyur-excerpt.unicode.txt" "$work/in/volume2/second.txt"
cp "$root/examples/kangyur-excerpt.unicode.txt" "$work/in/third.txt"
ln -s "$work/in/no-such-file.txt" "$work/in/broken.txt"

"$brellin" convert --from Unicode --to TMW --format rtf --tables "$tables" --output-dir "$work/out" \
  --recursive -j 2 "$work/in" >"$work/stdout" 2>"$work/stderr"
rc=$?
[ "$rc" -eq 1 ] || fail "a batch with a failed file exits 1, not $rc"
[ "$(cat "$work/stderr")" = "$work/in/broken.txt: No Source File! (cannot read the source $work/in/broken.txt: No such file or directory)" ] ||
  fail "one failure line for the broken link, no progress bar off a terminal: $(cat "$work/stderr")"
printf 'Converted 3 of 4 files; 1 failed:\n    1  No Source File!\n' | cmp -s - "$work/stdout" ||
  fail "summary: $(cat "$work/stdout")"
for f in first volume2/second third; do
  "$brellin" convert "$work/in/$f.txt" "$work/single.rtf" --from Unicode --to TMW --format rtf \
    --tables "$tables" >/dev/null || fail "single conversion of $f"
  cmp -s "$work/single.rtf" "$work/out/$f.rtf" || fail "$f: the batch wrote other bytes than a single conversion"
done
[ ! -e "$work/out/broken.rtf" ] || fail "the failed file left a target behind"

# All converted: exit 0 and a one-line summary; explicit files need no --recursive.
"$brellin" convert --from Unicode --to Wylie --format txt --tables "$tables" --output-dir "$work/wylie" \
  "$work/in/first.txt" "$work/in/third.txt" >"$work/stdout" 2>"$work/stderr"
rc=$?
[ "$rc" -eq 0 ] || fail "an all-done batch exits 0, not $rc ($(cat "$work/stderr"))"
[ "$(cat "$work/stdout")" = "Converted 2 of 2 files." ] || fail "summary: $(cat "$work/stdout")"
[ -s "$work/wylie/first.txt" ] && [ -s "$work/wylie/third.txt" ] || fail "Wylie targets missing"

# Never onto a source: converting a folder into itself with the same extension.
cp "$work/out/third.rtf" "$work/in/keep.rtf"
before=$(md5sum < "$work/in/keep.rtf")
"$brellin" convert --from TMW --to Unicode --format rtf --tables "$tables" --output-dir "$work/in" \
  "$work/in/keep.rtf" >"$work/stdout" 2>"$work/stderr"
[ $? -eq 1 ] || fail "a target on its source is a failure"
case "$(cat "$work/stderr")" in *"keep.rtf: Its target would overwrite a source"*) ;;
  *) fail "target-on-source message: $(cat "$work/stderr")";; esac
[ "$(md5sum < "$work/in/keep.rtf")" = "$before" ] || fail "the source was changed"

# A wrong name stops the batch before anything is written.
"$brellin" convert --from Unicode --to tmx --format rtf --tables "$tables" --output-dir "$work/none" \
  "$work/in/first.txt" >/dev/null 2>"$work/stderr"
[ $? -eq 2 ] && grep -q "did you mean TMW?" "$work/stderr" && [ ! -e "$work/none" ] ||
  fail "wrong target name: $(cat "$work/stderr")"

# Files without text of the source encoding: counted in the summary, no target,
# exit 3 when they are the only files not converted.
printf 'hello\n' > "$work/english.txt"
"$brellin" convert --from Unicode --to TMW --format rtf --tables "$tables" --output-dir "$work/mixed" \
  "$work/in/first.txt" "$work/english.txt" >"$work/stdout" 2>"$work/stderr"
rc=$?
[ "$rc" -eq 3 ] || fail "a batch whose only miss has no Tibetan exits 3, not $rc"
grep -q "english.txt: No text of the source encoding was found.*(no Unicode Tibetan found)" "$work/stderr" ||
  fail "nothing-converted line: $(cat "$work/stderr")"
grep -q "Converted 1 of 2 files; 1 failed:" "$work/stdout" && grep -q "1  No text of the source encoding" "$work/stdout" ||
  fail "summary of a nothing-converted file: $(cat "$work/stdout")"
[ -s "$work/mixed/first.rtf" ] && [ ! -e "$work/mixed/english.rtf" ] || fail "targets of the mixed batch"

# --from auto: a batch may mix encodings.
"$brellin" convert --to Wylie --format txt --tables "$tables" --output-dir "$work/auto" \
  "$work/out/third.rtf" "$work/in/first.txt" "$work/english.txt" >"$work/stdout" 2>"$work/stderr"
rc=$?
[ "$rc" -eq 1 ] || fail "an auto batch with a file of no known encoding exits 1, not $rc"
grep -q "english.txt: Cannot tell the source encoding (no Tibetan font" "$work/stderr" || fail "auto batch: $(cat "$work/stderr")"
"$brellin" convert "$work/out/third.rtf" "$work/third-tmw.txt" -f TMW -t Wylie --tables "$tables"
cmp -s "$work/auto/third.txt" "$work/third-tmw.txt" || fail "auto batch: the TMW file converted otherwise than with --from TMW"
[ -s "$work/auto/first.txt" ] || fail "auto batch: the Unicode file was not converted"

# Command lines that cannot be understood.
for args in "one-path-only" "a b c" "a b -j 2" "a b --recursive" "--output-dir $work/o a -j 0"; do
  # shellcheck disable=SC2086
  "$brellin" convert $args --from Unicode --to TMW --format rtf >/dev/null 2>&1
  rc=$?
  [ "$rc" -eq 2 ] || fail "'convert $args' exits 2, not $rc"
done

"$brellin" convert --output-dir "" "$work/in/first.txt" --from Unicode --to TMW --format rtf >/dev/null 2>&1
[ $? -eq 2 ] || fail "an empty --output-dir is a usage error"
"$brellin" convert --output-dir "$work/o2" "$work/in/first.txt" --from Unicode --to TMW >/dev/null 2>&1
[ $? -eq 2 ] && [ ! -e "$work/o2" ] || fail "a batch without --format is a usage error"
# Names in any case and aliases reach every file of a batch.
"$brellin" convert --output-dir "$work/alias" -f unicode -t ewts --format TEXT --tables "$tables" \
  "$work/in/first.txt" >"$work/stdout" 2>&1 && [ -s "$work/alias/first.txt" ] || fail "aliases in a batch: $(cat "$work/stdout")"

# On a terminal the progress bar is drawn on standard error and cleared at the end.
if command -v script >/dev/null 2>&1; then
  script -qec "'$brellin' convert --from Unicode --to TMW --format rtf --tables '$tables' --output-dir '$work/tty' \
    '$work/in/first.txt' '$work/in/third.txt'" /dev/null >"$work/tty.log" 2>&1
  grep -q '/2 files  ' "$work/tty.log" || fail "no progress line on a terminal: $(cat -v "$work/tty.log")"
  grep -q 'Converted 2 of 2 files.' "$work/tty.log" || fail "no summary on a terminal"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all batch checks passed"
