#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Round trip of a real Unicode Tibetan text through each encoding's tables.

    tools/tablegen/roundtrip.py --brellin build/cli/brellin [--tables tables]
                                [--corpus FILE] [--out FILE]

For every encoding with tables, the corpus (as Unicode text) is converted by the
built `brellin` program to the encoding (glyph fonts as RTF documents, National
Standard Extended as Unicode text, the other Chinese-system encodings as 8-bit
text) and back to Unicode text. The syllables of each line of the result are
aligned with those of the source line; a syllable survives when it comes back
unchanged. Writes "encoding<TAB>figure" lines for coverage.py --roundtrip, and
prints the figures with the syllables that are most often lost."""

import argparse
import collections
import difflib
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

# Encoding, the target format it is written in, and the format of the way back.
ROUTES = [
    ("TMW", "rtf"), ("TM", "rtf"), ("LTibetan", "rtf"), ("OldSambhota", "rtf"),
    ("NewSambhota", "rtf"), ("TCRCBodYig", "rtf"), ("Jamyang", "rtf"),
    ("NS", "UnicodeTXT"), ("Ty", "txt"), ("Bzd", "txt"), ("Fz", "txt"),
]

SYLLABLE_BREAK = re.compile(r"[\u0F00-\u0F3F\s]+")


def syllables(line):
    return [s for s in SYLLABLE_BREAK.split(line) if s]


def convert(brellin, tables, source, target, src_enc, dst_enc, fmt):
    result = subprocess.run([brellin, "convert", source, target, "--from", src_enc, "--to", dst_enc,
                             "--format", fmt, "--tables", tables], capture_output=True, text=True)
    return result.returncode == 0, (result.stdout + result.stderr).strip()


def read_unicode_text(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if data.startswith(b"\xff\xfe"):
        data = data[2:]
    return data.decode("utf-16-le", errors="replace").replace("\r\n", "\n").replace("\r", "\n")


def compare(source_lines, result_lines):
    kept = total = 0
    lost = collections.Counter()
    for i, line in enumerate(source_lines):
        want = syllables(line)
        got = syllables(result_lines[i]) if i < len(result_lines) else []
        total += len(want)
        matcher = difflib.SequenceMatcher(a=want, b=got, autojunk=False)
        matched = set()
        for block in matcher.get_matching_blocks():
            for k in range(block.size):
                matched.add(block.a + k)
        kept += len(matched)
        for k, syl in enumerate(want):
            if k not in matched:
                lost[syl] += 1
    return kept, total, lost


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--brellin", required=True)
    ap.add_argument("--tables", default=os.path.join(root, "tables"))
    ap.add_argument("--corpus", default=os.path.join(root, "..", "shared", "corpus",
                                                     "kangyur-dev-sample.clean.utf8.txt"))
    ap.add_argument("--out", default=None)
    args = ap.parse_args(argv)
    if not os.path.exists(args.corpus):
        print("roundtrip: corpus %s is absent; skipped" % args.corpus)
        return 77

    with open(args.corpus, encoding="utf-8") as fh:
        text = unicodedata.normalize("NFD", fh.read())
    source_lines = text.split("\n")
    rows = []
    with tempfile.TemporaryDirectory(prefix="brellin-roundtrip-") as tmp:
        source = os.path.join(tmp, "corpus.txt")
        with open(source, "wb") as fh:
            fh.write(b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le"))
        for encoding, fmt in ROUTES:
            middle = os.path.join(tmp, encoding + "." + fmt)
            back = os.path.join(tmp, encoding + ".back.txt")
            ok, message = convert(args.brellin, args.tables, source, middle, "Unicode", encoding, fmt)
            if ok:
                ok, message = convert(args.brellin, args.tables, middle, back, encoding, "Unicode", "UnicodeTXT")
            if not ok:
                rows.append((encoding, "failed: %s" % message, None))
                continue
            result_lines = unicodedata.normalize("NFD", read_unicode_text(back)).split("\n")
            kept, total, lost = compare(source_lines, result_lines)
            share = 100.0 * kept / total if total else 0.0
            examples = ", ".join("%s (%d)" % (s, n) for s, n in lost.most_common(5))
            figure = "%.2f%% of %d syllables" % (share, total)
            if examples:
                figure += "; most lost: " + examples
            rows.append((encoding, figure, lost))

    lines = ["%s\t%s" % (encoding, figure) for encoding, figure, _ in rows]
    if args.out:
        with open(args.out, "w", encoding="utf-8", newline="\n") as fh:
            fh.write("\n".join(lines) + "\n")
    for encoding, figure, _ in rows:
        print("%-12s %s" % (encoding, figure))
    return 0


if __name__ == "__main__":
    sys.exit(main())
