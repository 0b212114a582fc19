#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""RTF documents as word processors and generators write them, converted by
brellin and judged by what a reader gets from the target.

Usage: rtf_cases.py BRELLIN SOURCE_DIR

Each case converts a document of tests/fixtures/rtf-cases (one step, or a
round trip through a second encoding) and checks the text of the result:
brellin's own Unicode text, or, for an RTF target, LibreOffice's reading of
it (`soffice --convert-to txt`). Cases that need LibreOffice are skipped
when it is missing; with no LibreOffice and nothing else run, exit 77.
Some cases also check that parts which are no text (field instructions,
pictures, "\\*" destinations) reach an RTF target byte for byte.
"""
import os
import shutil
import subprocess
import sys
import tempfile

brellin, source_dir = sys.argv[1], sys.argv[2]
fixtures = os.path.join(source_dir, "tests", "fixtures", "rtf-cases")
tables = os.path.join(source_dir, "tables")

# name, source file, steps ((from, to, format), ...), expected text of the
# last target (lines, blanks at line ends ignored), byte strings the last
# RTF target must hold as they stand.
CASES = [
    ("pandoc paragraphs in groups", "pandoc.rtf", [("TMW", "Unicode", "UnicodeTXT")],
     "Hello ཀ་ཁ་ world\nSecond paragraph", []),
    ("pandoc to a web page", "pandoc2.rtf", [("TMW", "Unicode", "webpage")], "Hello ཀ་ཁ་ world", []),
    ("pandoc transliteration", "w-pandocw.rtf", [("Wylie", "Unicode", "UnicodeTXT")], "བཀྲ་ཤིས་བདེ་ལེགས", []),
    ("old TMW tool: unbraced font table, no \\pard", "tmw-unbraced.rtf", [("TMW", "Unicode", "UnicodeTXT")],
     "ཀ་ཁ་\nArial text", []),
    ("first group after the font table", "grp.rtf", [("TMW", "Unicode", "rtf")], "ཀ་ཁ་", []),
    ("typographic words to text", "qu.rtf", [("Unicode", "Wylie", "UnicodeTXT")], "it’s “q” a–b ka", []),
    ("typographic words to RTF", "qu.rtf", [("Unicode", "TMW", "rtf"), ("TMW", "Unicode", "UnicodeTXT")],
     "it’s “q” a–b ཀ", []),
    ("NS round trip", "nsin.rtf", [("Unicode", "NS", "rtf"), ("NS", "Unicode", "UnicodeTXT")], "བཀྲ་ཤིས", []),
    ("NS round trip of a Word document", "word.rtf", [("Unicode", "NS", "rtf"), ("NS", "Unicode", "UnicodeTXT")],
     "བཀྲ་ཤིས། English text, red bold and Chinese 中文", []),
    ("Latin inside a Unicode font run", "mixhim.rtf", [("Unicode", "TMW", "rtf"), ("TMW", "Unicode", "UnicodeTXT")],
     "ཀ་ (note 12) ཁ།", []),
    ("\\plain returns to the default font", "w-plain.rtf", [("TMW", "Unicode", "UnicodeTXT")], "ཀ་ abc\nxyz", []),
    ("\\deff names a source font", "w-deff1.rtf", [("TMW", "Unicode", "UnicodeTXT")], "ཀ་", []),
    ("\\v0 ends hidden text", "v.rtf", [("TMW", "Unicode", "UnicodeTXT")],
     "A  visible ཀ་ more\nafter par\nnext", []),
    ("\\v0 in transliteration", "w-vw.rtf", [("Wylie", "Unicode", "UnicodeTXT")], "བཀྲ་ ཤིས་བདེ", []),
    ("escapes by the code page", "de.rtf", [("TMW", "Unicode", "UnicodeTXT")], "Grüße réécrire ཀ་", []),
    ("escapes by the code page, RTF", "de.rtf", [("TMW", "Unicode", "rtf")], "Grüße réécrire ཀ་", []),
    ("characters beyond the code page", "wide.rtf", [("Unicode", "TMW", "rtf")], "a’b €5 βx тy !", []),
    ("field instructions and \\* destinations", "w-w2.rtf", [("Wylie", "Unicode", "rtf")], "ཀ་ཁ་ག།\nlink",
     [b'{\\*\\fldinst {HYPERLINK "http://www.tbrc.org/"}}',
      b"{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}"]),
    ("pictures, fields, bookmarks and \\uN glyphs in a glyph run", "nontext-in-run.rtf",
     [("TMW", "Unicode", "rtf")], "ཀ་ཁ་ཀ་ཀ་",
     [b"{\\pict\\pngblip\\picw1\\pich1 89504e470d0a1a0a", b'{\\*\\fldinst HYPERLINK "http://a.b/"}', b"{\\*\\bkmkstart ab}"]),
    ("pictures and fields in a glyph run, text", "nontext-in-run.rtf", [("TMW", "Unicode", "UnicodeTXT")],
     "ཀ་ཁ་ཀ་ཀ་", []),
    ("tabs and table cells", "tab.rtf", [("TMW", "Unicode", "UnicodeTXT")], "a\tb\none\ttwo\nend ཀ", []),
    ("control symbols in transliteration", "w-sym.rtf", [("Wylie", "Unicode", "UnicodeTXT")],
     "བཀྲ་{English} ཤིས་\\ end\u00a0x", []),
    ("no \\deff: font 0", "w-nodeff.rtf", [("Wylie", "Unicode", "UnicodeTXT")], "བཀྲ་ཤིས", []),
]


def read_text(path, fmt):
    data = open(path, "rb").read()
    if fmt == "UnicodeTXT":
        text = data.decode("utf-16")
    else:
        text = data.decode("utf-8", errors="replace")
    if fmt == "webpage":
        import html
        import re
        body = text[text.find("<body>") + 6:] if "<body>" in text else text
        text = html.unescape(re.sub(r"<br>", "\n", re.sub(r"<(?!br>)[^>]*>", "", body)))
    return text


def normal(text):
    return "\n".join(line.rstrip() for line in text.lstrip("\ufeff").strip("\n").split("\n"))


def main():
    work = tempfile.mkdtemp(prefix="brellin-rtf-cases.")
    soffice = shutil.which("soffice")
    passed = failed = skipped = 0
    lo_checks = []  # (name, rtf path, expected text)
    try:
        for index, (name, source, steps, expected, kept) in enumerate(CASES):
            current = os.path.join(fixtures, source)
            ok = True
            for step, (src, dst, fmt) in enumerate(steps):
                ext = {"UnicodeTXT": "txt", "webpage": "html"}.get(fmt, "rtf")
                target = os.path.join(work, f"case{index}-{step}.{ext}")
                run = subprocess.run([brellin, "convert", current, target, "--from", src, "--to", dst,
                                      "--format", fmt, "--tables", tables], capture_output=True, text=True)
                if run.returncode != 0:
                    print(f"FAILED: {name}: brellin {src} -> {dst} {fmt}: {run.stdout}{run.stderr}")
                    ok = False
                    break
                current = target
            if not ok:
                failed += 1
                continue
            fmt = steps[-1][2]
            for piece in kept:
                if piece not in open(current, "rb").read():
                    print(f"FAILED: {name}: {piece!r} not copied unchanged into {current}")
                    ok = False
            if fmt == "rtf":
                if soffice:
                    lo_checks.append((name, current, expected, ok))
                else:
                    skipped += 1
                continue
            got = normal(read_text(current, fmt))
            if got != expected:
                print(f"FAILED: {name}: got {got!r}, expected {expected!r}")
                ok = False
            passed += ok
            failed += not ok
        if lo_checks:
            outdir = os.path.join(work, "read")
            run = subprocess.run([soffice, f"-env:UserInstallation=file://{work}/profile", "--headless",
                                  "--convert-to", "txt:Text (encoded):UTF8", "--outdir", outdir]
                                 + [path for _, path, _, _ in lo_checks], capture_output=True, text=True)
            for name, path, expected, ok in lo_checks:
                txt = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".txt")
                if not os.path.exists(txt):
                    print(f"FAILED: {name}: LibreOffice did not open {path}: {run.stdout}{run.stderr}")
                    ok = False
                else:
                    got = normal(open(txt, encoding="utf-8-sig").read())
                    if got != expected:
                        print(f"FAILED: {name}: LibreOffice reads {got!r}, expected {expected!r}")
                        ok = False
                passed += ok
                failed += not ok
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{passed} passed, {failed} failed, {skipped} skipped (no LibreOffice)")
    if failed:
        return 1
    return 77 if passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
