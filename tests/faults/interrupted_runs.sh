#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Runs killed half-way (SIGINT, SIGTERM; single, two passes, a batch with
# -j 4) and a target that cannot grow (ulimit -f; a full tmpfs where one can
# be mounted): no target is left partly written, no temporary file is left,
# an existing target is left as it was.
# Usage: interrupted_runs.sh BRELLIN_BINARY REPOSITORY_ROOT
source "$(dirname "$0")/lib.sh"
cd "$work" || exit 1
make_big big.txt 50
"$brellin" convert "$excerpt" small.rtf --from Unicode --to TMW --format rtf >/dev/null || fail "small run"

# Starts a run in the background, waits until it writes its target (a hidden
# file beside it), sends the signal and checks the exit status and the disk.
interrupt() {  # signal, description, folder of the target, pattern of its temporary file, command...
  local signal=$1 what=$2 folder=$3 pattern=$4
  shift 4
  # A shell starts background commands with SIGINT ignored (and the program
  # keeps a signal it was started ignoring); a user's Ctrl-C reaches a
  # foreground run, which this stands for.
  env --default-signal=INT "$@" >/dev/null 2>&1 &
  local pid=$!
  if ! wait_for_file "$folder" "$pattern"; then
    fail "$what: the run never started writing"
    wait "$pid"
    return
  fi
  kill -s "$signal" "$pid"
  wait "$pid"
  local rc=$? expected=$((128 + $(kill -l "$signal")))
  [ "$rc" -eq "$expected" ] || fail "$what: exit status $rc, not $expected"
  [ -z "$(leftovers . "$TMPDIR")" ] || fail "$what: temporary files left: $(leftovers . "$TMPDIR")"
}

for signal in INT TERM; do
  cp small.rtf t.rtf
  interrupt "$signal" "single run, SIG$signal" . '.t.rtf.brellin-*' \
    "$brellin" convert big.txt t.rtf --from Unicode --to TMW --format rtf
  cmp -s t.rtf small.rtf || fail "single run, SIG$signal: the existing target changed"

  rm -f n.rtf
  interrupt "$signal" "new target, SIG$signal" . '.n.rtf.brellin-*' \
    "$brellin" convert big.txt n.rtf --from Unicode --to TMW --format rtf
  [ ! -e n.rtf ] || fail "new target, SIG$signal: a target was left"
done

# Two passes: killed while the intermediate document is written.
"$brellin" convert big.txt big.rtf --from Unicode --to TMW --format rtf >/dev/null || fail "big TMW document"
interrupt HUP "two passes, SIGHUP" "$TMPDIR" 'brellin-pass-*' \
  "$brellin" convert big.rtf w.txt --from TMW --to Wylie --format txt
[ ! -e w.txt ] || fail "two passes: a target was left"

# A batch of four big files with -j 4: every run in progress cleans up.
mkdir -p in
for i in 1 2 3 4; do ln big.txt "in/part$i.txt"; done
mkdir -p out && cp small.rtf out/part1.rtf
interrupt TERM "batch -j 4, SIGTERM" out '.part*.rtf.brellin-*' \
  "$brellin" convert --output-dir out -j 4 --from Unicode --to TMW --format rtf in/part1.txt in/part2.txt \
  in/part3.txt in/part4.txt
cmp -s out/part1.rtf small.rtf || fail "batch: an earlier result was replaced by a fragment"
for i in 2 3 4; do
  if [ -e "out/part$i.rtf" ]; then
    "$brellin" convert "in/part$i.txt" check.rtf --from Unicode --to TMW --format rtf >/dev/null
    cmp -s "out/part$i.rtf" check.rtf || fail "batch: out/part$i.rtf is partly written"
  fi
done

# A target that cannot grow: writes fail with EFBIG (SIGXFSZ is ignored), the
# old target stays and the message gives the reason.
cp small.rtf t.rtf
(ulimit -f 2048 && "$brellin" convert big.txt t.rtf --from Unicode --to TMW --format rtf) >/dev/null 2>err.log
rc=$?
[ "$rc" -eq 1 ] || fail "file-size limit: exit status $rc, not 1"
grep -q "File too large" err.log || fail "file-size limit: no reason given: $(cat err.log)"
grep -q "t.rtf" err.log || fail "file-size limit: the target is not named: $(cat err.log)"
cmp -s t.rtf small.rtf || fail "file-size limit: the existing target changed"
[ -z "$(leftovers . "$TMPDIR")" ] || fail "file-size limit: temporary files left: $(leftovers . "$TMPDIR")"

# A full disk, where a small tmpfs can be mounted (root in a container may not).
mkdir -p small-disk
if mount -t tmpfs -o size=1m tmpfs small-disk 2>/dev/null; then
  cp small.rtf small-disk/t.rtf
  "$brellin" convert big.txt small-disk/t.rtf --from Unicode --to TMW --format rtf >/dev/null 2>err.log &&
    fail "full disk: reported success"
  grep -q "No space left on device" err.log || fail "full disk: no reason given: $(cat err.log)"
  cmp -s small-disk/t.rtf small.rtf || fail "full disk: the existing target changed"
  [ -z "$(leftovers small-disk)" ] || fail "full disk: temporary files left"
  umount small-disk
else
  echo "note: no tmpfs could be mounted here; the full-disk case ran with /dev/full only"
fi
"$brellin" convert "$excerpt" /dev/full --from Unicode --to TMW --format rtf >/dev/null 2>err.log &&
  fail "/dev/full: reported success"
grep -q "No space left on device" err.log || fail "/dev/full: no reason given: $(cat err.log)"
finish
