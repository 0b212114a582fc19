#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Web pages as they are found, converted by brellin and read by a browser.

Each page of tests/fixtures/web-pages is converted; headless Chromium loads
the source and the target, and
- the text the browser shows (document.body.innerText) of the target is the
  text expected (the Tibetan converted, every other character kept);
- the target's elements are the source's, in the source's order (the target
  may add its own font elements and a charset declaration);
- every element the source opens and closes is closed in the target in the
  same order (Python's html.parser over the target's markup);
- the brellin run reports success only when it converted something.
A screenshot of one converted legacy page and of its Unicode result goes to
ARTIFACTS for a person to look at.

Usage: web_pages_chromium.py BRELLIN REPOSITORY ARTIFACTS
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
        "wbr", "basefont", "frame", "isindex", "keygen"}
# Elements a converter may add around a converted run, or to declare the charset.
ADDED = {"font", "meta"}


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, binary, scratch):
        self.binary = binary
        self.scratch = scratch
        self.count = 0

    def run(self, *arguments):
        self.count += 1
        profile = tempfile.mkdtemp(dir=self.scratch, prefix="profile")
        command = [self.binary, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile] + list(arguments)
        return subprocess.run(command, capture_output=True, timeout=120).stdout

    def inner_text(self, page):
        """document.body.innerText of a page, and its DOM as the browser built it.

        A copy of the page ends with a script that puts the body's innerText in
        an attribute of the root element; --dump-dom shows it."""
        probe = os.path.join(self.scratch, "probe%d.html" % self.count)
        with open(page, "rb") as source, open(probe, "wb") as copy:
            copy.write(source.read())
            copy.write(b"<script>document.documentElement.setAttribute('data-inner-text',"
                       b" document.body ? document.body.innerText : '')</script>")
        dom = self.run("--dump-dom", "file://" + probe).decode("utf-8")
        found = re.search(r'<html[^>]*\sdata-inner-text="([^"]*)"', dom)
        if found is None:
            raise AssertionError("the browser did not run the probe on " + page)
        text = html.unescape(found.group(1))
        dom = re.sub(r"<script>document\.documentElement.*?</script>", "", dom, flags=re.S)
        return text, dom


class Elements(html.parser.HTMLParser):
    """Start tags in order, and whether every closed element was the one open."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.starts = []
        self.stack = []
        self.misnested = []

    def handle_starttag(self, tag, attrs):
        self.starts.append(tag)
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if self.stack and self.stack[-1] == tag:
            self.stack.pop()
        else:
            self.misnested.append((tag, list(self.stack)))


def elements(markup):
    parser = Elements()
    parser.feed(markup)
    parser.close()
    return parser


def is_subsequence(small, large):
    items = iter(large)
    return all(any(x == y for y in items) for x in small)


def read_markup(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")  # tags are ASCII; only their order counts here


def collapse(text):
    # HTML's blanks only: a no-break space is a character of the text.
    return re.sub(r"[ \t\n\r\f]+", " ", text).strip(" ")


# fixture, --from, --to, the text the browser shows of the target (blanks collapsed)
CASES = [
    ("04-tmw-nbsp.html", "TMW", "Unicode", "ཀ\u00a0ཁ\u00a0ག"),
    ("11b-space-span.html", "TMW", "Unicode", "ཀ་ x"),
    ("11c-nested-styles.html", "TMW", "Unicode", "ཀ་ཁ end"),
    ("13-child-selector.html", "TMW", "Unicode", "ཀ་"),
    ("13b-single-quoted-family.html", "TMW", "Unicode", "ཀ་ཀ་"),
    ("20-style-type.html", "TMW", "Unicode", "བཅོམ་"),
    ("21-font-face-capitals.html", "TMW", "Unicode", "བཅོམ་"),
    ("05-gbk-in-unicode-page.html", "Unicode", "TMW", "們骊!"),
    ("05b-utf8-page.html", "Unicode", "TMW", "0! !"),
    ("11-stale-saved-tag.html", "Unicode", "TMW", "abc then !- end"),
    ("12-sup.html", "Unicode", "TMW", "x2 H2O !"),
]


def main():
    brellin, root, artifacts = sys.argv[1:4]
    binary = chromium_path()
    if binary is None:
        print("chromium is not installed: browser check skipped")
        return 77
    fixtures = os.path.join(root, "tests", "fixtures", "web-pages")
    tables = os.path.join(root, "tables")
    os.makedirs(artifacts, exist_ok=True)
    failures = []
    compared = {"pages": 0, "characters": 0, "elements": 0}
    with tempfile.TemporaryDirectory() as scratch:
        browser = Browser(binary, scratch)

        def convert(source, target, encoding_from, encoding_to):
            run = subprocess.run([brellin, "convert", source, target, "--from", encoding_from, "--to", encoding_to,
                                  "--format", "webpage", "--tables", tables], capture_output=True, timeout=120)
            return run.returncode, run.stdout.decode("utf-8", "replace")

        def check_markup(name, source, target, source_dom, target_dom):
            # The browser's trees: the source's elements, in order, are the target's.
            wanted = [t for t in elements(source_dom).starts if t not in ADDED]
            got = [t for t in elements(target_dom).starts if t not in ADDED]
            compared["elements"] += len(wanted)
            if not is_subsequence(wanted, got):
                failures.append("%s: elements %s, target has %s" % (name, wanted, got))
            # The markup as written: what the source closes in order, the target does too.
            if not elements(read_markup(source)).misnested:
                misnested = elements(read_markup(target)).misnested
                if misnested:
                    failures.append("%s: target closes elements out of order: %s" % (name, misnested[:3]))

        for name, encoding_from, encoding_to, expected in CASES:
            source = os.path.join(fixtures, name)
            target = os.path.join(scratch, "to-" + name)
            status, message = convert(source, target, encoding_from, encoding_to)
            if status != 0:
                failures.append("%s: brellin failed (%d): %s" % (name, status, message.strip()))
                continue
            source_text, source_dom = browser.inner_text(source)
            target_text, target_dom = browser.inner_text(target)
            compared["pages"] += 1
            compared["characters"] += len(source_text)
            if collapse(target_text) != expected:
                failures.append("%s: the browser shows %r, expected %r" % (name, collapse(target_text), expected))
            check_markup(name, source, target, source_dom, target_dom)

        # An HTML 4 page in windows-1252 with capital tags, a style element
        # with attributes and runs in font tags: the English stays, every
        # Tibetan run converts (no glyph letters of TMW left in Tibetan runs).
        page = os.path.join(fixtures, "22-html4-page.html")
        target = os.path.join(scratch, "html4-unicode.html")
        status, message = convert(page, target, "TMW", "Unicode")
        if status != 0:
            failures.append("22-html4-page.html: brellin failed (%d): %s" % (status, message.strip()))
        else:
            source_text, source_dom = browser.inner_text(page)
            text, dom = browser.inner_text(target)
            compared["pages"] += 1
            compared["characters"] += len(source_text)
            lines = [collapse(line) for line in text.split("\n") if line.strip()]
            if not lines or lines[0] != "The Vinaya (\u2018dul ba) \u2014 chapter 25":
                failures.append("22-html4-page.html: heading shows %r" % (lines[:1],))
            latin = ("The passage above opens the chapter. Below, the same text set with font tags:", "Folio 1a")
            if [line for line in lines if line in latin] != list(latin):
                failures.append("22-html4-page.html: English lines lost: %r" % (lines,))
            tibetan = [line for line in lines[1:] if line not in latin]
            if len(tibetan) != 2:
                failures.append("22-html4-page.html: expected two Tibetan paragraphs, the browser shows %r" % lines)
            for line in tibetan:
                leftover = re.findall(r"[!-~]", line)
                if leftover:
                    failures.append("22-html4-page.html: unconverted glyphs %r in %r" % ("".join(leftover[:10]),
                                                                                          line[:40]))
            check_markup("22-html4-page.html", page, target, source_dom, dom)
            browser.run("--screenshot=" + os.path.join(artifacts, "web-html4-tmw-page.png"), "--window-size=900,500",
                        "file://" + page)
            browser.run("--screenshot=" + os.path.join(artifacts, "web-html4-unicode-page.png"),
                        "--window-size=900,500", "file://" + target)

        # A long line of Unicode Tibetan to a TMW page and back: the browser
        # shows the same syllables, none broken by a line feed.
        text_file = os.path.join(fixtures, "23-long-line.utf16.txt")
        tmw = os.path.join(scratch, "long-tmw.html")
        back = os.path.join(scratch, "long-back.html")
        status, message = convert(text_file, tmw, "Unicode", "TMW")
        status2, message2 = convert(tmw, back, "TMW", "Unicode") if status == 0 else (status, message)
        if status != 0 or status2 != 0:
            failures.append("23-long-line: brellin failed: %s %s" % (message.strip(), message2.strip()))
        else:
            with open(text_file, "rb") as f:
                original = collapse(f.read().decode("utf-16"))
            shown, _ = browser.inner_text(back)
            compared["pages"] += 1
            compared["characters"] += len(original)
            if collapse(shown) != original:
                at = next((i for i, (a, b) in enumerate(zip(collapse(shown), original)) if a != b),
                          min(len(shown), len(original)))
                failures.append("23-long-line: the round trip shows %r where the source has %r" %
                                (collapse(shown)[max(0, at - 10):at + 10], original[max(0, at - 10):at + 10]))

    for failure in failures:
        print(failure, file=sys.stderr)
    print("compared %(pages)d pages, %(characters)d characters, %(elements)d elements" % compared)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
