# SPDX-License-Identifier: Apache-2.0
# Shared set-up of the fault tests: a scratch folder with a temporary folder
# of its own (nothing here looks at /tmp or the current folder), the shipped
# tables, and helpers. Each test checks what is on disk afterwards.
# Usage from a test: source lib.sh BRELLIN_BINARY REPOSITORY_ROOT
set -u
brellin=$(realpath "${1:?brellin binary}")
root=$(realpath "${2:?repository root}")
tables="$root/tables"
work=$(mktemp -d) || exit 1
cleanup() { chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
export BRELLIN_TABLES="$tables"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  [ "$failures" -eq 0 ] && echo "all fault checks passed"
  exit $((failures > 0))
}
excerpt="$root/examples/kangyur-excerpt.unicode.txt"

# A Unicode text document of about $2 MB: the excerpt's text repeated.
make_big() {
  python3 - "$excerpt" "$1" "$2" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
bom, body = data[:2], data[2:]
target = int(sys.argv[3]) * 1_000_000
with open(sys.argv[2], "wb") as f:
    f.write(bom + body * (target // len(body) + 1))
PY
}

# Temporary files the program left in a folder (hidden target files beside
# targets, intermediate documents and source copies in $TMPDIR).
leftovers() { find "$@" -name '*brellin-*' 2>/dev/null; }

# Waits (up to 20 s) until a file matching the name pattern exists in the folder
# and is not empty: the run is then writing its target.
wait_for_file() {
  local folder=$1 pattern=$2 i
  for i in $(seq 1 2000); do
    if [ -n "$(find "$folder" -name "$pattern" -size +0 2>/dev/null | head -1)" ]; then return 0; fi
    sleep 0.01
  done
  return 1
}

# Runs a command with a time limit; a run that hangs is the failure.
no_hang() {
  local what=$1
  shift
  timeout 20 "$@"
  local rc=$?
  [ "$rc" -ne 124 ] || fail "$what: hung (killed after 20 s)"
  return "$rc"
}
