#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Batch conversion against one-by-one conversion: the corpus sample split into
# 200 Unicode text files, converted (1) by 200 runs of `brellin convert SOURCE
# TARGET`, (2) by one batch with -j 1, (3) by one batch with -j 2. Checks that
# all three write the same bytes and prints the best wall time of each.
# A measurement, never part of pass/fail.
# Usage: bench_batch.sh BRELLIN_BINARY REPOSITORY_ROOT [CORPUS_FILE] [FROM TO FORMAT]
set -eu
brellin=$(realpath "${1:?brellin binary}")
root=$(realpath "${2:?repository root}")
corpus=${3:-$root/../shared/corpus/kangyur-dev-sample.utf8.txt}
from=${4:-Unicode} to=${5:-TMW} format=${6:-rtf}
files=200 rounds=${ROUNDS:-5}
[ -r "$corpus" ] || { echo "no corpus at $corpus"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 200 pieces cut at line ends, each about the same size, as UTF-16LE with byte
# order mark and CR LF line ends; ten per folder.
python3 - "$corpus" "$work/in" "$files" <<'PY'
import os, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines(keepends=False)
out, n = sys.argv[2], int(sys.argv[3])
total = sum(len(l) + 1 for l in lines)
pieces, current, size = [], [], 0
for line in lines:
    current.append(line)
    size += len(line) + 1
    if size >= total * (len(pieces) + 1) / n and len(pieces) < n - 1:
        pieces.append(current)
        current = []
pieces.append(current)
# Long lines can leave fewer cut points than pieces: split the largest again.
while len(pieces) < n:
    big = max(range(len(pieces)), key=lambda i: sum(map(len, pieces[i])))
    text = "\n".join(pieces[big])
    cut = text.find("\u0f0b", len(text) // 2) + 1 or len(text) // 2
    pieces[big:big + 1] = [text[:cut].split("\n"), text[cut:].split("\n")]
for i, piece in enumerate(pieces):
    folder = os.path.join(out, "part%02d" % (i // 10))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "piece%03d.txt" % i), "wb") as f:
        f.write(b"\xff\xfe" + "\r\n".join(piece).encode("utf-16-le"))
PY
bytes=$(cat "$work"/in/*/*.txt | wc -c)
echo "corpus: $(find "$work/in" -type f | wc -l) files, $bytes bytes of Unicode text; $from -> $to $format"

now() { date +%s.%N; }
best() { sort -g | head -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

one_by_one() {
  local out=$1
  for source in "$work"/in/*/*.txt; do
    local rel=${source#"$work/in/"}
    mkdir -p "$out/$(dirname "$rel")"
    "$brellin" convert "$source" "$out/${rel%.txt}.$ext" --from "$from" --to "$to" --format "$format" \
      --tables "$root/tables" >/dev/null
  done
}
case "$format" in rtf) ext=rtf;; webpage) ext=html;; *) ext=txt;; esac

load=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A times
for round in $(seq "$rounds"); do
  rm -rf "$work/one" "$work/j1" "$work/j2"
  t0=$(now); one_by_one "$work/one"; t1=$(now)
  "$brellin" convert --from "$from" --to "$to" --format "$format" --tables "$root/tables" \
    --output-dir "$work/j1" -r -j 1 "$work/in" >/dev/null
  t2=$(now)
  "$brellin" convert --from "$from" --to "$to" --format "$format" --tables "$root/tables" \
    --output-dir "$work/j2" -r -j 2 "$work/in" >/dev/null
  t3=$(now)
  times[one]+="$(awk "BEGIN { print $t1 - $t0 }") "
  times[j1]+="$(awk "BEGIN { print $t2 - $t1 }") "
  times[j2]+="$(awk "BEGIN { print $t3 - $t2 }") "
  diff -r "$work/one" "$work/j1" >/dev/null && diff -r "$work/one" "$work/j2" >/dev/null ||
    { echo "DIFFERENT BYTES between one-by-one and batch outputs"; exit 1; }
done
echo "same bytes: one by one, -j 1 and -j 2 ($(find "$work/j2" -type f | wc -l) targets)"
# The median says what a user waits on a busy machine; the best, what the
# program costs when it gets the processors.
echo "load average before: $load"
for k in one j1 j2; do
  b=$(echo "${times[$k]}" | tr ' ' '\n' | grep . | best)
  m=$(echo "${times[$k]}" | tr ' ' '\n' | grep . | median)
  printf '%-24s %d rounds: median %6.3f s (%6.1f MB/s), best %6.3f s (%6.1f MB/s)\n' \
    "$(case $k in one) echo "200 x brellin convert";; j1) echo "batch -j 1";; j2) echo "batch -j 2";; esac)" \
    "$rounds" "$m" "$(awk "BEGIN { print $bytes / $m / 1000000 }")" "$b" "$(awk "BEGIN { print $bytes / $b / 1000000 }")"
done
