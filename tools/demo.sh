#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Converts the documents in examples/ as examples/demo.list describes and
# prints one result line per conversion ("done", or the command's message).
# Outputs go to demo-output/.
set -u
brellin=${1:?path of the brellin program}
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/demo-output"
mkdir -p "$out"
grep -v '^#' "$root/examples/demo.list" | while read -r input from to format output; do
  [ -n "${input:-}" ] || continue
  message=$("$brellin" convert "$root/examples/$input" "$out/$output" --from "$from" --to "$to" \
            --format "$format" --tables "$root/tables" 2>&1) && message=${message:-done}
  printf '%-34s %-9s -> %-12s %-10s %-34s %s\n' "$input" "$from" "$to" "$format" "demo-output/$output" \
    "$(echo "$message" | sed 's/^ *//')"
done
