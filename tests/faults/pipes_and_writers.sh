#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Pipes, FIFOs, standard input and output, special files where a file is
# expected (with a time limit as the failure), and two writers of one target.
# Usage: pipes_and_writers.sh BRELLIN_BINARY REPOSITORY_ROOT
source "$(dirname "$0")/lib.sh"
cd "$work" || exit 1
make_big big.txt 1
"$brellin" convert big.txt tmw.rtf --from Unicode --to TMW --format rtf >/dev/null || fail "TMW document"
two_pass=(--from TMW --to Wylie --format webpage)
"$brellin" convert tmw.rtf from-file.html "${two_pass[@]}" >/dev/null || fail "two passes from the file"

# Two passes read the source twice: from a pipe, a FIFO and "-" the result is
# the same as from the file (the first 64 KiB used to be lost).
no_hang "pipe" "$brellin" convert <(cat tmw.rtf) from-pipe.html "${two_pass[@]}" >/dev/null
cmp -s from-pipe.html from-file.html || fail "two passes from a pipe gave other bytes"
no_hang "dash" bash -c 'cat tmw.rtf | "$0" convert - from-dash.html "$@" >/dev/null' "$brellin" "${two_pass[@]}"
cmp -s from-dash.html from-file.html || fail "two passes from - gave other bytes"
mkfifo fifo
(cat tmw.rtf >fifo &)
no_hang "FIFO" "$brellin" convert fifo from-fifo.html "${two_pass[@]}" >/dev/null
cmp -s from-fifo.html from-file.html || fail "two passes from a FIFO gave other bytes"
no_hang "dash to dash" bash -c '"$0" convert - - "$@" <tmw.rtf >dash-dash.html 2>/dev/null' "$brellin" "${two_pass[@]}"
cmp -s dash-dash.html from-file.html || fail "two passes from - to - gave other bytes"
[ -z "$(leftovers . "$TMPDIR")" ] || fail "temporary files left: $(leftovers . "$TMPDIR")"

# A FIFO or a device named in a batch is skipped with a message.
mkdir -p in && cp big.txt in/real.txt
no_hang "batch with a FIFO and /dev/zero" "$brellin" convert --output-dir out --from Unicode --to TMW --format rtf \
  in/real.txt fifo /dev/zero >out.log 2>err.log
grep -q "^fifo: Is not a regular file" err.log || fail "batch: the FIFO was not skipped: $(cat err.log)"
grep -q "^/dev/zero: Is not a regular file" err.log || fail "batch: /dev/zero was not skipped: $(cat err.log)"
[ -s out/real.rtf ] || fail "batch: the real file was not converted"

# A FIFO in the tables folder, and as the stylesheet: a clear error, no hang.
mkdir -p fifo-tables && cp "$tables"/* fifo-tables/ && rm fifo-tables/TMW2Uni.tbl && mkfifo fifo-tables/TMW2Uni.tbl
echo precious > t.txt
no_hang "FIFO table" "$brellin" convert tmw.rtf t.txt --from TMW --to Unicode --format UnicodeTXT \
  --tables fifo-tables 2>err.log
grep -q "TMW2Uni.tbl: not a regular file" err.log || fail "FIFO table: no clear error: $(cat err.log)"
[ "$(cat t.txt)" = precious ] || fail "FIFO table: the target changed"
"$brellin" convert big.txt page.html --from Unicode --to TMW --format webpage >/dev/null || fail "web page"
no_hang "FIFO stylesheet" "$brellin" convert page.html t.txt --from TMW --to Unicode --format UnicodeTXT \
  --stylesheet fifo 2>err.log
grep -q "stylesheet fifo: not a regular file" err.log || fail "FIFO stylesheet: no clear error: $(cat err.log)"
no_hang "device stylesheet" "$brellin" convert page.html t.txt --from TMW --to Unicode --format UnicodeTXT \
  --stylesheet /dev/zero 2>/dev/null && fail "/dev/zero as stylesheet: not refused"

# Two writers of one target: each installs a whole result, never a mix.
make_big other.txt 2
"$brellin" convert big.txt a.rtf --from Unicode --to TMW --format rtf >/dev/null
"$brellin" convert other.txt b.rtf --from Unicode --to TMW --format rtf >/dev/null
for round in 1 2 3; do
  "$brellin" convert big.txt shared.rtf --from Unicode --to TMW --format rtf >/dev/null 2>&1 &
  "$brellin" convert other.txt shared.rtf --from Unicode --to TMW --format rtf >/dev/null 2>&1 &
  wait
  cmp -s shared.rtf a.rtf || cmp -s shared.rtf b.rtf || fail "two writers, round $round: a mix of both results"
done
[ -z "$(leftovers . "$TMPDIR")" ] || fail "temporary files left: $(leftovers . "$TMPDIR")"
finish
