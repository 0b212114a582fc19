#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# libbrellin.so.1 exports its C interface and nothing else, under its soname.
# Usage: exported_symbols.sh LIBRARY
set -u
library=${1:?library}
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libbrellin.so.1" ] || { echo "FAIL: soname is '$soname'"; exit 1; }
exported=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVW]$/ { print $3 }' | sed 's/@.*//' | sort -u)
others=$(echo "$exported" | grep -v '^brellin_' | grep -v '^BRELLIN_1$')
if [ -n "$others" ]; then
  echo "FAIL: symbols exported beside the C interface:"
  echo "$others" | head -20
  exit 1
fi
header=$(dirname "$0")/../../include/brellin/brellin.h
declared=$(grep -o 'brellin_[a-z_0-9]*(' "$header" | tr -d '(' | sort -u)
missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
[ -z "$missing" ] || { echo "FAIL: declared but not exported: $missing"; exit 1; }
echo "$(echo "$exported" | wc -l) symbols exported, all of the C interface"
