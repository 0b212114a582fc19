#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Compares the Tibetan text of two plain-text files syllable by syllable.

Usage: compare_tibetan.py EXPECTED ACTUAL [--min-share F] [--label TEXT]

A syllable is a run of Tibetan letters and signs between tshegs, shads,
blanks and line breaks. The two syllable sequences are aligned (so one lost
or extra syllable does not shift every later one) and the share of the
expected syllables found again is printed. Exits 1 when the share is below
--min-share or when ACTUAL holds no Tibetan at all.
"""
import argparse
import difflib
import re
import sys

SYLLABLE = re.compile(r"[\u0F00-\u0F0A\u0F0E-\u0FFF]+")


def syllables(path):
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        text = f.read()
    return SYLLABLE.findall(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("expected")
    parser.add_argument("actual")
    parser.add_argument("--min-share", type=float, default=1.0)
    parser.add_argument("--label", default="")
    args = parser.parse_args()

    expected = syllables(args.expected)
    actual = syllables(args.actual)
    if not expected:
        print(f"{args.label}: no Tibetan in {args.expected}")
        return 1
    matcher = difflib.SequenceMatcher(None, expected, actual, autojunk=False)
    same = sum(block.size for block in matcher.get_matching_blocks())
    share = same / len(expected)
    print(f"{args.label}: {same} of {len(expected)} syllables survive ({share:.2%}); {len(actual)} read back")
    if share < args.min_share:
        lost = {}
        for tag, i1, i2, _, _ in matcher.get_opcodes():
            if tag in ("replace", "delete"):
                for s in expected[i1:i2]:
                    lost[s] = lost.get(s, 0) + 1
        worst = sorted(lost.items(), key=lambda kv: -kv[1])[:15]
        print("  most often lost: " + " ".join(f"{s}x{n}" for s, n in worst))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
