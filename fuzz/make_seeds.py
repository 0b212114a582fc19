#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Builds starting corpora for the fuzz targets.

Every input of a fuzz target is one request-choosing byte followed by a
document (or, for the table target, a table file). The seeds are the golden
test inputs, the examples, small handwritten documents, and the Unicode sample
converted by a built `brellin` into each source kind, each under every request
byte of its target. Run `fuzz_<target> -merge=1 corpus/<target> SEEDS/<target>`
afterwards to keep only inputs that add coverage.

    make_seeds.py --brellin build/cli/brellin --out /tmp/seeds
"""
import argparse
import os
import re
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def request_count(target):
    with open(os.path.join(ROOT, "fuzz", f"fuzz_{target}.cpp"), encoding="utf-8") as f:
        text = f.read()
    body = text.split("constexpr", 1)[1].split("};", 1)[0]
    return len(re.findall(r'^\s*\{\{?"', body, re.M)) or len(re.findall(r'^\s*\{"', body, re.M))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def convert(brellin, source_bytes, frm, to, fmt, work):
    src = os.path.join(work, "src")
    dst = os.path.join(work, "dst")
    with open(src, "wb") as f:
        f.write(source_bytes)
    r = subprocess.run([brellin, "convert", src, dst, "--from", frm, "--to", to, "--format", fmt,
                        "--tables", os.path.join(ROOT, "tables")], capture_output=True)
    if r.returncode != 0:
        raise SystemExit(f"{frm} -> {to} {fmt}: {r.stderr.decode(errors='replace').strip()}")
    return read(dst)


def golden_inputs(predicate):
    out = []
    root = os.path.join(ROOT, "tests", "golden")
    for case in sorted(os.listdir(root)):
        for name in os.listdir(os.path.join(root, case)):
            if name.startswith("input."):
                data = read(os.path.join(root, case, name))
                if predicate(data):
                    out.append(data)
    return out


HANDWRITTEN_PAGE = (
    b'<!DOCTYPE html><html><head><style>p.t { font-family: "TibetanMachineWeb"; font-size: 20pt }\n'
    b'.u{font-family:Microsoft Himalaya}</style><!-- a comment --></head><body>'
    b'<p class="t">\x21\x22\x23 abc</p><font face="TibetanMachineWeb1" size=5>\x41\x42</font>'
    b'<span style="font-family: TibetanMachineWeb">\x5b&amp;&#3904;&#x0F41;&nbsp;</span>'
    b'<p class=u>&#3904;&#3953;&#3942; bka</p><br/></body></html>')

HANDWRITTEN_RTF = (
    b'{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}'
    b'{\\f1\\fnil\\fcharset0 TibetanMachineWeb;}{\\f2 Microsoft Himalaya;}}'
    b'{\\colortbl;\\red0\\green0\\blue0;}\\pard\\plain\\f1\\fs48 \\\'41\\\'42 CD{\\f0 latin}'
    b'{\\f2\\u3904?\\u3953?\\uc2\\u3942\\\'3f\\\'3f}{\\*\\generator x;}\\par }')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--brellin", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    brellin = os.path.abspath(args.brellin)

    sample = read(os.path.join(ROOT, "examples", "kangyur-excerpt.unicode.txt"))
    wylie = read(os.path.join(ROOT, "examples", "vinaya-note.wylie.txt"))
    docs = {t: [] for t in ("text", "unicode_text", "rtf", "webpage", "tables")}
    with tempfile.TemporaryDirectory() as work:
        c = lambda src, frm, to, fmt: convert(brellin, src, frm, to, fmt, work)
        # 8-bit text
        docs["text"] += golden_inputs(lambda d: not d.startswith((b"\xff\xfe", b"{\\rt", b"<")))
        docs["text"].append(wylie)
        for enc in ("Fz", "Bzd", "Ty", "Wylie", "ACIP", "THDLWylie", "LCWylie"):
            docs["text"].append(c(sample, "Unicode", enc, "txt"))
        # Unicode text, without the byte order mark the target adds
        uni = [d for d in golden_inputs(lambda d: d.startswith(b"\xff\xfe"))]
        uni += [sample, c(sample, "Unicode", "NS", "UnicodeTXT"), c(sample, "Unicode", "Bzd", "UnicodeTXT"),
                c(sample, "Unicode", "Wylie", "UnicodeTXT")]
        docs["unicode_text"] = [d[2:] if d.startswith(b"\xff\xfe") else d for d in uni]
        # RTF
        docs["rtf"] += golden_inputs(lambda d: d.startswith(b"{\\rt"))
        docs["rtf"].append(read(os.path.join(ROOT, "tests", "fixtures", "translit-rtf", "wylie-note.rtf")))
        docs["rtf"].append(HANDWRITTEN_RTF)
        docs["rtf"].append(c(wylie, "Wylie", "Unicode", "rtf"))
        for enc in ("TMW", "TM", "NewSambhota", "Jamyang", "LTibetan", "TCRCBodYig", "Bzd", "NS", "Ty",
                    "Wylie", "LCWylie"):
            docs["rtf"].append(c(sample, "Unicode", enc, "rtf"))
        # Web pages
        docs["webpage"] += golden_inputs(lambda d: d.startswith(b"<"))
        docs["webpage"].append(HANDWRITTEN_PAGE)
        docs["webpage"].append(c(wylie, "Wylie", "Unicode", "webpage"))
        for enc in ("TMW", "LTibetan", "NewSambhota", "Bzd", "NS", "Wylie", "THDLWylie"):
            docs["webpage"].append(c(sample, "Unicode", enc, "webpage"))
    # Tables: the first 4 KB of each shipped table the target replaces
    with open(os.path.join(ROOT, "fuzz", "fuzz_tables.cpp"), encoding="utf-8") as f:
        table_files = re.findall(r'^\s*\{"([^"]+)",', f.read(), re.M)

    for target, documents in docs.items():
        folder = os.path.join(args.out, target)
        os.makedirs(folder, exist_ok=True)
        if target == "tables":
            for i, name in enumerate(table_files):
                data = read(os.path.join(ROOT, "tables", name))[:4096]
                with open(os.path.join(folder, f"seed-{i:02d}"), "wb") as f:
                    f.write(bytes([i]) + data)
            continue
        n = request_count(target)
        for k, doc in enumerate(documents):
            for sel in range(n):
                with open(os.path.join(folder, f"seed-{k:02d}-{sel:02d}"), "wb") as f:
                    f.write(bytes([sel]) + doc)
        print(f"{target}: {len(documents)} documents x {n} requests")


if __name__ == "__main__":
    main()
