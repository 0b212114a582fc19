#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Refused runs, links and permissions: what is on disk afterwards.
# Usage: refusals_and_links.sh BRELLIN_BINARY REPOSITORY_ROOT
source "$(dirname "$0")/lib.sh"
cd "$work" || exit 1
cp "$excerpt" u.txt
printf 'bkra shis bde legs\n' > w.txt
mkdir empty-tables && cp "$tables/CP936toUnicodeTable.TXT" empty-tables/

# A refusal over an existing target leaves it byte for byte, creates nothing.
refused() {  # description, then the arguments after SOURCE TARGET
  local what=$1
  shift
  printf 'precious\0bytes\n' > t.out
  cp t.out t.before
  "$brellin" convert "$source" t.out "$@" >out.log 2>err.log && fail "$what: not refused"
  cmp -s t.out t.before || fail "$what: the existing target changed"
  [ -z "$(leftovers . "$TMPDIR")" ] || fail "$what: left $(leftovers . "$TMPDIR")"
  [ ! -s out.log ] || fail "$what: wrote to standard output: $(cat out.log)"
}
source=w.txt
refused "typo in --from" --from wylee --to Unicode --format txt
refused "wrong format name" --from Wylie --to Unicode --format texd
refused "format rule" --from Unicode --to TMW --format txt
refused "same encoding" --from Wylie --to Wylie --format txt
refused "missing tables" --from Wylie --to Unicode --format rtf --tables empty-tables
grep -q "Wylie2Uni.tbl" err.log || fail "missing tables: the message does not name the table file: $(cat err.log)"
source=u.txt
refused "missing tables, other side" --from Unicode --to TMW --format rtf --tables empty-tables
source=missing.txt
refused "missing source" --from Wylie --to Unicode --format rtf
grep -q "missing.txt: No such file or directory" err.log || fail "missing source: no reason: $(cat err.log)"

# A target folder that does not exist: the reason names it.
"$brellin" convert u.txt no/such/dir/t.rtf --from Unicode --to TMW --format rtf 2>err.log && fail "missing folder"
grep -q "no/such/dir.*No such file or directory" err.log || fail "missing folder: $(cat err.log)"

# An unusable temporary folder (two passes need one): named, with the reason.
"$brellin" convert u.txt tmw.rtf --from Unicode --to TMW --format rtf >/dev/null || fail "Unicode -> TMW"
echo precious > t.html
TMPDIR="$work/no-such-tmp" "$brellin" convert tmw.rtf t.html --from TMW --to Wylie --format webpage 2>err.log &&
  fail "two passes without a temporary folder reported success"
grep -q "no-such-tmp: No such file or directory" err.log || fail "unusable TMPDIR: $(cat err.log)"
[ "$(cat t.html)" = precious ] || fail "unusable TMPDIR: the target changed"

# Permission bits of an existing target are kept; a new one follows the umask.
echo old > kept.rtf
chmod 640 kept.rtf
"$brellin" convert u.txt kept.rtf --from Unicode --to TMW --format rtf >/dev/null || fail "convert over kept.rtf"
[ "$(stat -c %a kept.rtf)" = 640 ] || fail "permission bits not kept: $(stat -c %a kept.rtf)"
(umask 027 && "$brellin" convert u.txt new.rtf --from Unicode --to TMW --format rtf >/dev/null)
[ "$(stat -c %a new.rtf)" = 640 ] || fail "a new target ignores the umask: $(stat -c %a new.rtf)"
cmp -s kept.rtf tmw.rtf || fail "the replaced target is not the conversion"

# A target that is a link is replaced, never followed (single and batch).
echo outside > outside.txt
ln -s outside.txt link.rtf
"$brellin" convert u.txt link.rtf --from Unicode --to TMW --format rtf >/dev/null || fail "convert over a link"
[ "$(cat outside.txt)" = outside ] || fail "single run: the file behind the link was overwritten"
[ -f link.rtf ] && [ ! -L link.rtf ] || fail "single run: the link was not replaced"
mkdir -p in out
cp u.txt in/doc.txt
ln -s ../outside.txt out/doc.rtf
"$brellin" convert --output-dir out --from Unicode --to TMW --format rtf in/doc.txt >/dev/null 2>&1 ||
  fail "batch over a planted link"
[ "$(cat outside.txt)" = outside ] || fail "batch: the file behind the planted link was overwritten"
[ -f out/doc.rtf ] && [ ! -L out/doc.rtf ] || fail "batch: the planted link was not replaced"

# "-" as target: the same bytes as a file target, and nothing else.
"$brellin" convert u.txt - --from Unicode --to Wylie --format txt >dash.txt 2>err.log || fail "- as target"
"$brellin" convert u.txt file.txt --from Unicode --to Wylie --format txt >/dev/null || fail "file target"
cmp -s dash.txt file.txt || fail "- as target wrote other bytes than a file target"
[ ! -s err.log ] || fail "- as target: a successful run printed $(cat err.log)"
"$brellin" convert -v u.txt - --from Unicode --to Wylie --format txt >dash-v.txt 2>err.log || fail "- as target, -v"
cmp -s dash-v.txt file.txt || fail "- as target with -v: the document holds more than the conversion"
grep -q "Conversion Is Done" err.log || fail "- as target with -v: the result message is not on standard error"
"$brellin" convert u.txt /dev/stdout --from Unicode --to Wylie --format txt >devout.txt 2>/dev/null
cmp -s devout.txt file.txt || fail "/dev/stdout as target: the document holds more than the conversion"
"$brellin" convert - - --from Unicode --to Wylie --format txt <u.txt >dash2.txt 2>/dev/null
cmp -s dash2.txt file.txt || fail "- - gave other bytes"

# Batch messages print names with their control characters escaped.
mkdir -p odd
# UTF-16 big-endian text: refused, so each name is printed with its message.
printf '\xfe\xff\x0f\x40\x0f\x41' > "odd/bad"$'\n'"Converted 9 of 9 files.txt"
printf '\xfe\xff\x0f\x40\x0f\x41' > "odd/esc"$'\e'"[31m.txt"
"$brellin" convert --output-dir odd-out --from Unicode --to TMW --format rtf odd/* >out.log 2>err.log
[ "$(wc -l <err.log)" -eq 2 ] || fail "a name with a line break made more than one line: $(cat -A err.log)"
grep -qF 'bad\nConverted 9 of 9 files.txt:' err.log || fail "line break not escaped: $(cat -A err.log)"
grep -qF 'esc\x1b[31m.txt:' err.log || fail "escape not escaped: $(cat -A err.log)"
[ -z "$(leftovers . "$TMPDIR")" ] || fail "temporary files left: $(leftovers . "$TMPDIR")"
finish
