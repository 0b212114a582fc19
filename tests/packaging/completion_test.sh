#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Shell completion: the bash script registers for brellin, completes
# subcommands, options, every encoding and format the program knows, and files.
# Usage: completion_test.sh BRELLIN_BINARY REPOSITORY_ROOT
set -u
brellin=${1:?brellin binary}
root=${2:?repository root}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$root/packaging/completion/brellin.bash"
complete -p brellin | grep -q -- "-F _brellin" || fail "complete -p: $(complete -p brellin 2>&1)"

complete_line() {  # the words of a command line; the last one is completed
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMPREPLY=()
  _brellin
  printf '%s\n' "${COMPREPLY[@]}"
}
[ "$(complete_line brellin ins)" = inspect ] || fail "subcommand: $(complete_line brellin ins)"
[ "$(complete_line brellin convert --from NewS)" = NewSambhota ] || fail "--from: $(complete_line brellin convert --from NewS)"
complete_line brellin convert -t x -f auto --format h | grep -qx html || fail "--format"
complete_line brellin convert --out | grep -qx -- --output-dir || fail "convert options"
# Every encoding and format of the program is offered.
for name in $("$brellin" encodings | tail -n +2 | awk '{print $1}') $("$brellin" formats | tail -n +2 | awk '{print $1}'); do
  words=$(complete_line brellin convert --from ""; complete_line brellin convert --format "")
  grep -qx "$name" <<<"$words" || fail "$name is not offered"
done
# Every long option of each command's --help is offered.
for command in convert inspect; do
  for option in $("$brellin" "$command" --help | grep -oE -- '^ +(-[a-zA-Z], *)?--[a-z][a-z-]*' | grep -o -- '--[a-z-]*' | sort -u); do
    complete_line brellin "$command" -- | grep -qx -- "$option" || fail "$command $option is not offered"
  done
done
# Files after the options: the same as compgen -f.
dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT
touch "$dir/doc.rtf"
[ "$(complete_line brellin convert "$dir/do")" = "$(compgen -f -- "$dir/do")" ] || fail "files"
if command -v zsh >/dev/null 2>&1; then
  zsh -n "$root/packaging/completion/_brellin" || fail "zsh completion does not parse"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "completion checks passed"
