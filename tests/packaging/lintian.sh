#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# lintian on the Debian packages built from this build tree: no errors, and no
# warning beyond those listed with their reasons in packaging/lintian-warnings.txt.
# Usage: lintian.sh BUILD_DIR REPOSITORY_ROOT
set -u
build=${1:?build directory}
root=${2:?repository root}
for tool in cpack lintian dpkg-deb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
# The program's package carries the papers; every package goes through lintian.
deb=$(ls "$work"/pkg/brellin_*.deb)
debs=("$work"/pkg/*.deb)

# The package's own papers: copyright, changelog, a maintainer of the project.
dpkg-deb -c "$deb" | awk '{ print $6 }' > "$work/contents"
for path in ./usr/share/doc/brellin/copyright ./usr/share/doc/brellin/changelog.gz; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case "$maintainer" in *example.*|*@localhost*|"") fail "placeholder maintainer: $maintainer";; esac

lintian --tag-display-limit 0 "${debs[@]}" >"$work/lintian.log" 2>&1
errors=$(grep '^E: ' "$work/lintian.log")
[ -z "$errors" ] || fail "lintian errors:
$errors"
listed=$(grep -v '^#' "$root/packaging/lintian-warnings.txt" | sed '/^ *$/d')
while IFS= read -r line; do
  [ -n "$line" ] || continue
  tag=${line#W: *: }
  grep -qxF -- "$tag" <<<"$listed" || fail "lintian warning not listed in packaging/lintian-warnings.txt: $line"
done < <(grep '^W: ' "$work/lintian.log")

if [ "$failures" -gt 0 ]; then
  cat "$work/lintian.log"
  echo "$failures failure(s)"
  exit 1
fi
echo "lintian: no errors; $(grep -c '^W: ' "$work/lintian.log") listed warnings"
