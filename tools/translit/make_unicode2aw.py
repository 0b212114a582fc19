#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Writes tables/Unicode2AW.tbl from tools/translit/unicode2aw.txt.

The table file has one line per code point U+0F00..U+0FCF; each line holds
the four spellings ACIP, Wylie, THDL Wylie and ALA-LC Wylie, each followed by
a TAB. A spelling is at most four bytes: printable ASCII, a blank, or one of
the ALA-LC diacritic bytes, which precede their letter.

The source is checked as it is read; every problem is reported with its file
and line, and nothing is written while any remains:
  - rows for exactly U+0F00..U+0FCF, in order, each once;
  - the Unicode name of each row (reserved code points are "<reserved>");
  - cells of at most four bytes, made only of allowed bytes and known escapes;
  - a note on every row where some scheme has no letter;
  - a subjoined letter spelled as its base letter, except the rows that are
    meant to differ (subjoined a-chung, subjoined a, the fixed forms).

Usage: make_unicode2aw.py [--source FILE] [--output FILE]
"""

import argparse
import os
import re
import sys
import unicodedata

FIRST, LAST = 0x0F00, 0x0FCF
SCHEMES = ("ACIP", "Wylie", "THDL Wylie", "ALA-LC Wylie")
MAX_CELL_BYTES = 4

ESCAPES = {
    "none": b"",
    "space": b" ",
    "acute": b"\xe2",
    "tilde": b"\xe4",
    "macron": b"\xe5",
    "dot above": b"\xe7",
    "candrabindu": b"\xef",
    "dot below": b"\xf2",
    "ring below": b"\xf4",
    "prime": b"\xa7",
}
DIACRITIC_BYTES = {b for v in ESCAPES.values() for b in v if b >= 0x80}

# Subjoined rows whose spelling differs from their base letter on purpose.
SUBJOINED_EXCEPTIONS = {0x0FB0, 0x0FB8, 0x0FBA, 0x0FBB, 0x0FBC}

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def decode_cell(text):
    """The bytes of a cell written with {escapes}; raises ValueError."""
    out = bytearray()
    pos = 0
    for m in re.finditer(r"\{([^{}]*)\}", text):
        out += text[pos:m.start()].encode("ascii", errors="strict")
        if m.group(1) not in ESCAPES:
            raise ValueError("unknown escape {%s}" % m.group(1))
        out += ESCAPES[m.group(1)]
        pos = m.end()
    rest = text[pos:]
    if "{" in rest or "}" in rest:
        raise ValueError("unbalanced brace in %r" % text)
    out += rest.encode("ascii", errors="strict")
    for b in out:
        if not (0x20 <= b <= 0x7E or b in DIACRITIC_BYTES):
            raise ValueError("byte 0x%02X is not allowed in a cell" % b)
    if text == "":
        raise ValueError("empty cell: write {none}")
    return bytes(out)


def read_source(path):
    """Returns (rows by code point, problems)."""
    rows = {}
    problems = []
    expected = FIRST
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line == "" or line.startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            fields = line.split("\t")
            if len(fields) < 6 or len(fields) > 7:
                problems.append("%s: expected 6 or 7 TAB-separated fields, found %d" % (where, len(fields)))
                continue
            code_text, name = fields[0], fields[1]
            note = fields[6] if len(fields) == 7 else ""
            if note and not note.startswith("# "):
                problems.append("%s: the note must start with '# '" % where)
            m = re.fullmatch(r"U\+([0-9A-F]{4})", code_text)
            if not m:
                problems.append("%s: bad code point %r" % (where, code_text))
                continue
            cp = int(m.group(1), 16)
            if cp in rows:
                problems.append("%s: U+%04X listed twice" % (where, cp))
                continue
            if cp != expected:
                problems.append("%s: U+%04X out of order (expected U+%04X)" % (where, cp, expected))
            expected = cp + 1
            if not FIRST <= cp <= LAST:
                problems.append("%s: U+%04X is outside U+%04X..U+%04X" % (where, cp, FIRST, LAST))
                continue
            want = unicodedata.name(chr(cp), "<reserved>")
            if name != want:
                problems.append("%s: U+%04X is named %r, not %r" % (where, cp, want, name))
            cells = []
            for scheme, text in zip(SCHEMES, fields[2:6]):
                try:
                    cell = decode_cell(text)
                except ValueError as e:
                    problems.append("%s: %s: %s" % (where, scheme, e))
                    cell = b""
                if len(cell) > MAX_CELL_BYTES:
                    problems.append("%s: %s spelling %r is longer than %d bytes" % (where, scheme, text, MAX_CELL_BYTES))
                cells.append(cell)
            if any(text == "{none}" for text in fields[2:6]) and not note:
                problems.append("%s: some scheme has no letter here: say why in a note" % where)
            rows[cp] = (cells, where)
    for cp in range(FIRST, LAST + 1):
        if cp not in rows:
            problems.append("%s: no row for U+%04X" % (path, cp))
    for cp in range(0x0F90, 0x0FBD):
        base = cp - 0x50
        if cp in SUBJOINED_EXCEPTIONS or cp not in rows or base not in rows:
            continue
        if rows[cp][0] != rows[base][0]:
            problems.append("%s: subjoined U+%04X is not spelled as its base U+%04X" % (rows[cp][1], cp, base))
    return rows, problems


def table_bytes(rows):
    out = bytearray()
    for cp in range(FIRST, LAST + 1):
        for cell in rows[cp][0]:
            out += cell + b"\t"
        out += b"\n"
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=os.path.join(HERE, "unicode2aw.txt"))
    parser.add_argument("--output", default=os.path.join(ROOT, "tables", "Unicode2AW.tbl"))
    args = parser.parse_args()
    rows, problems = read_source(args.source)
    if problems:
        for p in problems:
            print(p, file=sys.stderr)
        print("%d problem(s); nothing written" % len(problems), file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(table_bytes(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
