#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# An installed tree used as users use it: `cmake --install` into a temporary
# prefix; the C example built with pkg-config, the C and C++ examples with
# find_package(Brellin); the Python module imported from the installed tree
# converting with the installed tables (no BRELLIN_TABLES).
# Usage: installed_tree.sh BUILD_DIR SOURCE_DIR PYTHON
set -u
build=${1:?build directory}
root=${2:?source directory}
python=${3:?python3}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
prefix="$work/prefix"
unset BRELLIN_TABLES

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
libdir=$(dirname "$(find "$prefix" -name libbrellin.so.1 | head -1)")
[ -n "$libdir" ] && [ -d "$libdir" ] || { echo "FAIL: no libbrellin.so.1 installed"; exit 1; }
expected="bkra shis"

# pkg-config, C.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
if cc "$root/examples/api/convert.c" $(pkg-config --cflags --libs brellin) -o "$work/convert-c" 2>"$work/cc.log"; then
  out=$(LD_LIBRARY_PATH="$libdir" "$work/convert-c" 2>&1)
  [ "$out" = "$expected" ] || fail "C example (pkg-config): $out"
else
  fail "C example does not build with pkg-config: $(cat "$work/cc.log")"
fi
# pkg-config, static: the same program with libbrellin.a.
if cc "$root/examples/api/convert.c" $(pkg-config --cflags brellin) "$libdir/libbrellin.a" \
     $(pkg-config --libs-only-other --libs-only-l --static brellin | sed 's/-lbrellin//') \
     -o "$work/convert-static" 2>"$work/cc-static.log"; then
  # A program with the library linked in finds the tables as the brellin program does
  # (beside its own folder, or the folder compiled in); here they are elsewhere.
  out=$(BRELLIN_TABLES=$(find "$prefix" -type d -name tables -path '*brellin*' | head -1) "$work/convert-static" 2>&1)
  [ "$out" = "$expected" ] || fail "C example (static): $out"
else
  fail "C example does not link statically: $(cat "$work/cc-static.log")"
fi

# find_package(Brellin), C and C++.
if cmake -S "$root/examples/api" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 &&
   cmake --build "$work/examples" >>"$work/cmake.log" 2>&1; then
  for program in convert-c convert-cpp; do
    out=$("$work/examples/$program" 2>&1)  # the installed library through the build's run path
    [ "$out" = "$expected" ] || fail "$program (find_package): $out"
  done
else
  fail "the examples do not build with find_package: $(tail -20 "$work/cmake.log")"
fi

# Python from the installed tree, with the installed tables.
site=$(find "$prefix" -type d -path '*/dist-packages/brellin' | head -1)
if [ -z "$site" ]; then
  fail "no Python package installed"
else
  out=$(cd "$work" && PYTHONPATH="$(dirname "$site")" "$python" -c \
    "import brellin; print(brellin.convert('བཀྲ་ཤིས'.encode(), 'Unicode', 'THDLWylie', 'utf8'))" 2>&1)
  [ "$out" = "b'bkra shis'" ] || fail "python: $out"
  for file in __init__.pyi py.typed dask.py; do
    [ -f "$site/$file" ] || fail "the Python package lacks $file"
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the installed tree builds the examples and imports brellin"
