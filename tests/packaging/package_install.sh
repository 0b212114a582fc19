#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# The Debian package end to end: built with CPack from this build tree,
# unpacked into a temporary root with dpkg -x, and its brellin converting a
# document from an empty folder with only what the package installed (no
# --tables, no BRELLIN_TABLES, no tables in the current folder).
# Usage: package_install.sh BUILD_DIR REPOSITORY_ROOT BUILT_BRELLIN WITH_DIALOG(ON|OFF)
set -u
build=${1:?build directory}
root=${2:?repository root}
built=${3:?brellin of the build tree}
with_dialog=${4:-OFF}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d) || exit 1
work=$(realpath "$work")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$work"/pkg/brellin_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Library dependencies come from dpkg-shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libc6*) ;; *) fail "Depends lacks libc6: $depends";; esac
case "$depends" in *libstdc++6*) ;; *) fail "Depends lacks libstdc++6: $depends";; esac
# libzip and libxml2 are loaded at the first package (dlopen), so the
# packaging names them itself.
for lib in libzip4 libxml2; do
  case "$depends" in *"$lib "*|*"$lib,"*|*"$lib") ;; *) fail "Depends lacks $lib: $depends";; esac
done

dpkg-deb -c "$deb" | awk '{ print $6 }' > "$work/contents"
expected="./usr/bin/brellin ./usr/share/brellin/tables/CP936toUnicodeTable.TXT ./usr/share/brellin/tables/Uni2TMW.tbl
  ./usr/share/brellin/tables/TMW2Uni.tbl ./usr/share/brellin/tables/Unicode2AW.tbl ./usr/share/man/man1/brellin.1.gz
  ./usr/share/doc/brellin/README.md"
if [ "$with_dialog" = ON ]; then
  expected="$expected ./usr/bin/brellin-gui-en ./usr/bin/brellin-gui-zh ./usr/bin/brellin-gui-bo
    ./usr/share/brellin/ReadMeEn.doc ./usr/share/brellin/ReadMeCh.doc ./usr/share/brellin/ReadMeBo.doc
    ./usr/share/applications/brellin-gui-en.desktop ./usr/share/applications/brellin-gui-zh.desktop
    ./usr/share/applications/brellin-gui-bo.desktop ./usr/share/icons/hicolor/scalable/apps/brellin.svg"
  case "$depends" in *fonts-tibetan-machine*) ;; *) fail "Depends lacks the dialog's Tibetan font";; esac
  case "$depends" in *libwxgtk3.2*) ;; *) fail "Depends lacks the wxWidgets libraries: $depends";; esac
fi
for path in $expected; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
[ "$(grep -c '^./usr/share/brellin/tables/' "$work/contents")" -ge 30 ] || fail "the package lacks tables"

dpkg -x "$deb" "$work/root" || { echo "FAIL: dpkg -x"; exit 1; }
installed="$work/root/usr/bin/brellin"
mkdir "$work/empty"
cd "$work/empty" || exit 1

# The installed program finds the installed tables through its own location.
version=$(env -u BRELLIN_TABLES "$installed" --version)
[ "$(echo "$version" | tail -1)" = "tables: $work/root/usr/share/brellin/tables/" ] ||
  fail "the installed program does not use its installed tables: $version"

sample="$root/examples/kangyur-excerpt.unicode.txt"
check() {  # check NAME SOURCE FROM TO FORMAT: installed and built programs write the same bytes
  local name=$1 source=$2 from=$3 to=$4 format=$5
  if ! env -u BRELLIN_TABLES "$installed" convert "$source" "$work/empty/$name" --from "$from" --to "$to" \
      --format "$format" >"$work/out" 2>&1; then
    fail "installed brellin, $from to $to $format: $(cat "$work/out")"
    return
  fi
  "$built" convert "$source" "$work/$name.expected" --from "$from" --to "$to" --format "$format" \
    --tables "$root/tables" >/dev/null 2>&1 || fail "built brellin, $from to $to $format"
  cmp -s "$work/empty/$name" "$work/$name.expected" || fail "$name differs from the build tree's result"
  [ -s "$work/empty/$name" ] || fail "$name is empty"
}
check tmw.rtf "$sample" Unicode TMW rtf
check wylie.txt "$work/empty/tmw.rtf" TMW Wylie txt    # two passes through the temporary folder
[ "$(ls "$work/empty")" = "$(printf 'tmw.rtf\nwylie.txt')" ] || fail "stray files in the current folder: $(ls "$work/empty")"

# A batch with the installed program.
mkdir -p "$work/in" && cp "$sample" "$work/in/a.txt" && cp "$sample" "$work/in/b.txt"
env -u BRELLIN_TABLES "$installed" convert --from Unicode --to Wylie --format txt --output-dir "$work/batch" \
  -j 2 "$work/in/a.txt" "$work/in/b.txt" >"$work/out" 2>&1 || fail "installed batch: $(cat "$work/out")"

# The manual page renders without warnings.
manual="$work/root/usr/share/man/man1/brellin.1.gz"
warnings=$(zcat "$manual" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "manual page warnings: $warnings"

# The library's packages: the runtime holds the versioned library with its
# soname, the development package the headers, the link, pkg-config and CMake files.
runtime=$(ls "$work"/pkg/libbrellin1_*.deb 2>/dev/null)
dev=$(ls "$work"/pkg/libbrellin-dev_*.deb 2>/dev/null)
if [ -z "$runtime" ] || [ -z "$dev" ]; then
  fail "no libbrellin1 or libbrellin-dev package: $(ls "$work/pkg")"
else
  dpkg-deb -c "$runtime" | awk '{ print $6 }' | grep -q '/libbrellin\.so\.1\.0\.0$' || fail "libbrellin1 lacks libbrellin.so.1.0.0"
  case "$(dpkg-deb -f "$runtime" Depends)" in *libicu*) ;; *) fail "libbrellin1 Depends lacks ICU";; esac
  for lib in libzip4 libxml2; do
    case "$(dpkg-deb -f "$runtime" Depends)" in *"$lib "*|*"$lib,"*|*"$lib") ;; *) fail "libbrellin1 Depends lacks $lib";; esac
  done
  dpkg-deb -c "$dev" | awk '{ print $6 }' > "$work/dev-contents"
  for path in ./usr/include/brellin/brellin.h ./usr/include/brellin/brellin.hpp; do
    grep -qxF "$path" "$work/dev-contents" || fail "libbrellin-dev lacks $path"
  done
  for name in libbrellin.a pkgconfig/brellin.pc cmake/Brellin/BrellinConfig.cmake; do
    grep -q "/$name\$" "$work/dev-contents" || fail "libbrellin-dev lacks $name"
  done
fi

if [ "$with_dialog" = ON ]; then
  for program in brellin-gui-en brellin-gui-zh brellin-gui-bo; do
    missing=$(ldd "$work/root/usr/bin/$program" | grep 'not found')
    [ -z "$missing" ] || fail "$program: $missing"
  done
  if command -v desktop-file-validate >/dev/null 2>&1; then
    for entry in "$work"/root/usr/share/applications/*.desktop; do
      out=$(desktop-file-validate "$entry" 2>&1) || fail "$(basename "$entry"): $out"
    done
  fi
  if command -v rsvg-convert >/dev/null 2>&1; then
    rsvg-convert -w 48 "$work/root/usr/share/icons/hicolor/scalable/apps/brellin.svg" -o "$work/icon.png" ||
      fail "the icon does not render"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the installed package converts with its own tables"
