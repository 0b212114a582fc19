#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Unicode -> scheme -> Unicode on the corpus sample, for each scheme.

Converts the Unicode Tibetan corpus sample to each transliteration scheme as
8-bit text with the built `brellin` and the repository's tables, converts that
back to Unicode text, and compares the syllables line by line. Prints, per
scheme, the share of the sample's native syllables (Wylie spelling without
"+", capitals or "-") that come back unchanged, and of all syllables.

Usage: round_trip.py --brellin PATH [--corpus FILE] [--minimum PERCENT]
Exits 1 when a scheme's native share is below the minimum, 77 when the
corpus sample is absent.
"""
import argparse
import collections
import difflib
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_syllable_tables import DEFAULT_CORPUS, ROOT, SYLLABLE, is_native, run, spellings, utf16_document  # noqa: E402

SCHEMES = ["ACIP", "Wylie", "THDLWylie", "LCWylie"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brellin", required=True)
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--minimum", type=float, default=0.0)
    parser.add_argument("--show", type=int, default=0, help="print the N syllables lost most often per scheme")
    args = parser.parse_args()
    if not os.path.exists(args.corpus):
        print(f"corpus sample {args.corpus} is absent: round trip not measured")
        return 77
    with open(args.corpus, encoding="utf-8") as f:
        lines = f.read().split("\n")
    tables = os.path.join(ROOT, "tables") + "/"
    failed = False
    with tempfile.TemporaryDirectory() as work:
        distinct = sorted({s for line in lines for s in SYLLABLE.findall(line)})
        native = {s: is_native(w) for s, w in zip(distinct, spellings(args.brellin, distinct, "Wylie", work))}
        source = os.path.join(work, "corpus.txt")
        with open(source, "wb") as f:
            f.write(utf16_document(lines))
        for scheme in SCHEMES:
            there = os.path.join(work, f"corpus.{scheme}")
            back = os.path.join(work, f"corpus.{scheme}.back")
            run(args.brellin, source, there, "Unicode", scheme, "txt", tables)
            run(args.brellin, there, back, scheme, "Unicode", "UnicodeTXT", tables)
            with open(back, "rb") as f:
                back_lines = re.split("\r\n|\r|\n", f.read()[2:].decode("utf-16-le"))
            total = kept = native_total = native_kept = 0
            lost = collections.Counter()
            for i, line in enumerate(lines):
                original = SYLLABLE.findall(line)
                returned = SYLLABLE.findall(back_lines[i]) if i < len(back_lines) else []
                same = [False] * len(original)
                matcher = difflib.SequenceMatcher(None, original, returned, autojunk=False)
                for block in matcher.get_matching_blocks():
                    for k in range(block.size):
                        same[block.a + k] = True
                for s, ok in zip(original, same):
                    total += 1
                    kept += ok
                    if not ok:
                        lost[s] += 1
                    if native[s]:
                        native_total += 1
                        native_kept += ok
            share = 100.0 * native_kept / native_total if native_total else 100.0
            print(f"{scheme}: {native_kept} of {native_total} native syllables back ({share:.2f} %); "
                  f"{kept} of {total} syllables in all ({100.0 * kept / total:.2f} %)")
            for s, count in lost.most_common(args.show):
                print(f"  lost {count}x: {s}")
            if share < args.minimum:
                print(f"{scheme}: below {args.minimum} %", file=sys.stderr)
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
