# SPDX-License-Identifier: Apache-2.0
"""Byte-exact writers for the table file formats the engine loads."""

from registry import MAX_CODE_VALUES, MAX_GROUPS, MAX_VOWEL_FONT


class FormatError(ValueError):
    """Data that the target file format cannot carry."""


def _groups(seq):
    if len(seq) > MAX_GROUPS:
        raise FormatError("%d code points, a record holds at most %d" % (len(seq), MAX_GROUPS))
    if any(cp > 9999 for cp in seq):
        raise FormatError("code point above 9999 does not fit a four-digit group")
    return "".join("%04d" % cp for cp in seq)


def to_unicode_records(records):
    """Glyph-font and Founder to-Unicode file: record i is the i-th blank-terminated
    chunk, each record the code points as four-digit decimal groups.  An empty
    record is a blank directly after the previous one; the file ends with a blank
    so that the last record is kept.  No line breaks: they would become part of a
    record."""
    return "".join((_groups(seq) if seq else "") + " " for seq in records).encode("ascii")


def to_unicode_codes(items):
    """Code-number to-Unicode file: each code (the key) followed by its code
    points as decimal numbers, one code per line."""
    lines = []
    for code, seq in items:
        if 3840 <= code <= 4047:
            raise FormatError("code %d would be read as a code point" % code)
        if len(seq) > MAX_CODE_VALUES:
            raise FormatError("%d code points, the loader keeps at most %d per code" % (len(seq), MAX_CODE_VALUES))
        lines.append(" ".join(str(n) for n in (code,) + tuple(seq)))
    return ("\n".join(lines) + "\n").encode("ascii")


def from_unicode(pairs):
    """From-Unicode file: per line the key code points, then the value."""
    lines = []
    for seq, value in pairs:
        if 3840 <= value <= 4047 or value < 0:
            raise FormatError("value %d would be read as a key" % value)
        lines.append(" ".join(str(n) for n in tuple(seq) + (value,)))
    return ("\n".join(lines) + "\n").encode("ascii")


def vowel_table(rows):
    """Vowel table: per line the key glyph, then pairs 0 (vowel u), 1 (a-chung)
    and 2 (u after a-chung), each "F,G" with F the 1-based font number and every
    field ended by a TAB; an unset pair is an empty field."""
    lines = []
    for key, pairs in rows:
        fields = []
        for glyph in (key,) + tuple(pairs):
            if glyph is None:
                fields.append("")
                continue
            font, code = glyph
            if not 1 <= font + 1 <= MAX_VOWEL_FONT or not 0 <= code <= 255:
                raise FormatError("glyph %r outside fonts 1..%d, codes 0..255" % (glyph, MAX_VOWEL_FONT))
            fields.append("%d,%d" % (font + 1, code))
        line = "".join(f + "\t" for f in fields)
        if len(line) > 98:
            raise FormatError("vowel-table line longer than the loader reads")
        lines.append(line)
    return ("\n".join(lines) + "\n").encode("ascii")


def tcrc_vowel_chart(rows):
    """TCRC vowel chart: per line the held glyph, then columns 1..4 (vowel u,
    a-chung, vowel uu, subjoined wa), every field followed by a TAB."""
    lines = ["".join("%d\t" % n for n in (glyph,) + tuple(cols)) for glyph, cols in rows]
    return ("\n".join(lines) + "\n").encode("ascii")


def tcrc_consonant_chart(columns, rows):
    """TCRC consonant chart: a header naming the subjoined consonants of the
    columns, then per base consonant its cells as "first,second", every cell
    followed by a TAB."""
    header = "0\t" + "".join("%d\t" % cp for cp in columns)
    lines = [header]
    for base, cells in rows:
        lines.append("%d\t" % base + "".join("%d,%d\t" % cell for cell in cells))
    if len(rows) == 0:
        raise FormatError("an empty consonant chart makes the loader fail")
    return ("\n".join(lines) + "\n").encode("ascii")
