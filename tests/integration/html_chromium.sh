#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Web pages converted by brellin, read back by a real browser: headless
# Chromium loads each result, and the text it shows is the text we expect.
# A Unicode page whose Tibetan is in numeric references goes to a TMW page
# and back; a Wylie page goes to Unicode. One screenshot of the Unicode page,
# rendered with a Tibetan font, is kept under ARTIFACTS for a person to see.
# Usage: html_chromium.sh BRELLIN REPOSITORY ARTIFACTS
set -eu
brellin=$1
root=$2
artifacts=$3
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ]; then
    echo "chromium is not installed: browser check skipped"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$artifacts"

# Each browser run gets a fresh profile and reaches nothing outside the machine.
# A browser that dies before it prints anything (it happens when other tests
# start browsers at the same time) is started again, up to three times.
browse() {
    for attempt in 1 2 3; do
        profile=$(mktemp -d "$tmp/profile.XXXXXX")
        timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
            --disable-background-networking --disable-component-update --disable-sync \
            --user-data-dir="$profile" "$@" 2>/dev/null > "$tmp/browsed"
        if [ -s "$tmp/browsed" ]; then
            cat "$tmp/browsed"
            return 0
        fi
        echo "the browser printed nothing (attempt $attempt)" >&2
    done
    return 1
}

# The text of a dumped page, without its tags.
text() {
    tr -d '\n' < "$1" | sed 's/<[^>]*>//g'
}

fail() {
    echo "$1" >&2
    exit 1
}

# བཀྲ་ཤིས་བདེ་ལེགས། as numeric references, and as the browser shows it.
references='&#3926;&#3904;&#4018;&#3851;&#3940;&#3954;&#3942;&#3851;&#3926;&#3921;&#3962;&#3851;&#3939;&#3962;&#3906;&#3942;&#3853;'
tibetan='བཀྲ་ཤིས་བདེ་ལེགས།'

cat > "$tmp/unicode.html" <<PAGE
<html><head><title>Greeting</title></head>
<body>
<p class=MsoNormal>Tashi delek: <span lang=BO style='font-size:20.0pt;font-family:"Microsoft Himalaya"'>$references</span></p>
<p>English stays &amp; so do <b>tags</b>.</p>
</body></html>
PAGE

"$brellin" convert "$tmp/unicode.html" "$tmp/tmw.html" --from Unicode --to TMW --format webpage \
    --tables "$root/tables" >/dev/null || fail "Unicode page to TMW failed"
"$brellin" convert "$tmp/tmw.html" "$tmp/back.html" --from TMW --to Unicode --format webpage \
    --tables "$root/tables" >/dev/null || fail "TMW page to Unicode failed"

browse --dump-dom "file://$tmp/unicode.html" > "$tmp/unicode.dom"
browse --dump-dom "file://$tmp/tmw.html" > "$tmp/tmw.dom"
browse --dump-dom "file://$tmp/back.html" > "$tmp/back.dom"

text "$tmp/unicode.dom" | grep -qF "Tashi delek: $tibetan" || fail "the browser does not show the source page's Tibetan"
text "$tmp/back.dom" | grep -qF "Tashi delek: $tibetan" ||
    fail "the page converted to TMW and back does not show the same Tibetan"
for dom in "$tmp/tmw.dom" "$tmp/back.dom"; do
    grep -qF 'English stays &amp; so do <b>tags</b>.' "$dom" || fail "English text or markup lost in $dom"
    grep -qF 'Tashi delek: ' "$dom" || fail "text before the Tibetan lost in $dom"
done
grep -qF 'face="TibetanMachineWeb' "$tmp/tmw.dom" || fail "the TMW page names no TibetanMachineWeb font"
# Unicode Tibetan (U+0F00 to U+0FFF) in UTF-8 begins with E0 BC to E0 BF.
if LC_ALL=C grep -q "$(printf '\340[\274-\277]')" "$tmp/tmw.dom"; then
    fail "the TMW page still holds Unicode Tibetan"
fi

# A Wylie page: Latin text in an ordinary font converts, the markup stays.
mkdir "$tmp/tables"
cp "$root/tables/Wylie2Uni.tbl" "$root/tables/CP936toUnicodeTable.TXT" \
    "$root/tests/fixtures/translit-rtf/WylieTibetanSyllable.tbl" "$tmp/tables/"
cat > "$tmp/wylie.html" <<'PAGE'
<html><head><title>Wylie</title></head><body>
<p align=center>bkra shis bde legs/ <i>and some English here</i></p>
</body></html>
PAGE
"$brellin" convert "$tmp/wylie.html" "$tmp/wylie-unicode.html" --from Wylie --to Unicode --format webpage \
    --tables "$tmp/tables/" >/dev/null || fail "Wylie page to Unicode failed"
browse --dump-dom "file://$tmp/wylie-unicode.html" > "$tmp/wylie.dom"
grep -qF "<p align=\"center\">$tibetan <i>and some English here</i></p>" "$tmp/wylie.dom" ||
    fail "the Wylie page does not show its Tibetan in its own markup"

# What a person sees: the converted Unicode page, with a Tibetan font.
rm -f "$artifacts/html-unicode-page.png"
for attempt in 1 2 3; do
    [ -s "$artifacts/html-unicode-page.png" ] && break
    profile=$(mktemp -d "$tmp/profile.XXXXXX")
    timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$profile" \
        --screenshot="$artifacts/html-unicode-page.png" --window-size=800,300 "file://$tmp/back.html" \
        >/dev/null 2>&1 || true
done
[ -s "$artifacts/html-unicode-page.png" ] || fail "no screenshot"

echo "Chromium shows the converted pages' Tibetan, English text and markup as expected"
