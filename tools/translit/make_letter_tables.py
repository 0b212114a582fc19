#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the letter tables of the four transliteration schemes.

Reads tools/translit/letters-<scheme>.txt (a letter, a TAB, its Unicode
Tibetan code point in hexadecimal, a TAB, a note) and writes
tables/<Scheme>2Uni.tbl: one line per letter, the letter's bytes, a TAB and
the code point as four lowercase hexadecimal digits. Letters may hold \\xHH
escapes for single bytes (the ALA-LC diacritics, the blank).

Checks as it goes and reports every problem with file and line: a letter
longer than three bytes (the table is indexed by three), a byte the letter
index does not know, a code point outside U+0F00..U+0FFF, a letter listed
twice. Exits 1 when any problem was found, writing nothing.

Usage: make_letter_tables.py [--out DIR]   (default: the repository's tables/)
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

SCHEMES = [
    ("acip", "ACIP2Uni.tbl"),
    ("wylie", "Wylie2Uni.tbl"),
    ("thdlwylie", "THDLWylie2Uni.tbl"),
    ("lcwylie", "LCWylie2Uni.tbl"),
]

# Bytes the direct-indexed tables know besides printable ASCII.
EXTRA_BYTES = {0xA7, 0xE2, 0xE4, 0xE5, 0xE7, 0xEF, 0xF2, 0xF4, 0xF6}


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        m = re.match(r"\\x([0-9A-Fa-f]{2})", text[i:])
        if m:
            out.append(int(m.group(1), 16))
            i += 4
        else:
            out.extend(text[i].encode("ascii"))
            i += 1
    return bytes(out)


def read_letters(path, problems):
    letters = []
    seen = {}
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            where = f"{os.path.relpath(path, ROOT)}:{number}"
            fields = line.split("\t")
            if len(fields) < 2:
                problems.append(f"{where}: expected a letter, a TAB and a code point")
                continue
            try:
                key = unescape(fields[0])
            except UnicodeEncodeError:
                problems.append(f"{where}: a letter is ASCII text with \\xHH escapes")
                continue
            if not 1 <= len(key) <= 3:
                problems.append(f"{where}: letter {fields[0]!r} is not one to three bytes")
            for b in key:
                if not (32 <= b <= 126 or b in EXTRA_BYTES):
                    problems.append(f"{where}: byte 0x{b:02X} of {fields[0]!r} has no letter index")
            if not re.fullmatch(r"[0-9A-Fa-f]{4}", fields[1]):
                problems.append(f"{where}: code point {fields[1]!r} is not four hexadecimal digits")
                continue
            cp = int(fields[1], 16)
            if not 0x0F00 <= cp <= 0x0FFF:
                problems.append(f"{where}: U+{cp:04X} is not Tibetan")
            if key in seen:
                problems.append(f"{where}: letter {fields[0]!r} already listed on line {seen[key]}")
                continue
            seen[key] = number
            letters.append((key, cp))
    return letters


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "tables"))
    args = parser.parse_args()
    problems = []
    tables = []
    for scheme, name in SCHEMES:
        letters = read_letters(os.path.join(HERE, f"letters-{scheme}.txt"), problems)
        tables.append((name, letters))
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for name, letters in tables:
        with open(os.path.join(args.out, name), "wb") as f:
            for key, cp in letters:
                f.write(key + b"\t" + f"{cp:04x}".encode("ascii") + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
