# SPDX-License-Identifier: Apache-2.0
"""TCRC Bod-Yig combination charts.

Consonant chart.  The writer matches stacks greedily through the trie.  Where a
two-letter stack (base + subjoined) exists in the trie only as the start of a
longer stack, the trie node has no glyph of its own; the writer then looks the
pair up in this chart and writes the base glyph and the subjoined glyph.  Each
such pair gets the glyphs the trie itself gives the two letters alone.  Pairs
whose two-letter stack has a glyph of its own must have no cell: the chart would
replace the glyph held from the previous stack.  The font draws a full-height
letter with subjoined ha by the low ha piece 0xCC (ཀྷ གྷ ཌྷ དྷ བྷ); those pairs get
a cell giving that piece.

Vowel chart: per held glyph, the glyph the vowel u, the a-chung and a-chung + u
take under it.  It holds what the font check shows (tcrc-bodyig-font-check,
PROVENANCE "The vowel u under tall stacks"):
- each a-chung glyph followed by vowel u becomes the a-chung + u glyph 18 codes
  above it; the lowest a-chung 0x8C becomes 0xF3;
- under the low subjoined ha 0xCC: the lowest u 0x8D, a-chung 0x8C, a-chung + u 0xF3;
- under the tall precomposed stacks སྒྱ སྐྱ སྤྱ སྦྱ སྨྱ སྒྲ and the upper ha 0xCB (ལྷ):
  the level-2 u 0xE5;
- under the compact རྒྱ: the level-1 u 0xDD.
Which level-1 u fits which other letter was not read; there the writer's own
choice by stack height stands."""

from unitext import fmt

LOW_HA, UPPER_HA = 0xCC, 0xCB
LOWEST_U, LOWEST_ACHUNG, LOWEST_ACHUNG_U = 0x8D, 0x8C, 0xF3
LEVEL2_U, LEVEL1_U = 0xE5, 0xDD

# Letters drawn full height over the low ha piece.
LOW_HA_BASES = (0x0F40, 0x0F42, 0x0F4C, 0x0F51, 0x0F56)
# Stacks whose precomposed glyph takes the level-2 u, and the one that takes the level-1 u.
LEVEL2_STACKS = ((0x0F66, 0x0F92, 0x0FB1), (0x0F66, 0x0F90, 0x0FB1), (0x0F66, 0x0FA4, 0x0FB1),
                 (0x0F66, 0x0FA6, 0x0FB1), (0x0F66, 0x0FA8, 0x0FB1), (0x0F66, 0x0F92, 0x0FB2))
LEVEL1_STACKS = ((0x0F62, 0x0F92, 0x0FB1),)

U, ACHUNG, ACHUNG_U = (0x0F74,), (0x0F71,), (0x0F71, 0x0F74)


def _consonant_cells(table, fu, diag):
    glyph_of = {seq: v[1] for seq, v in fu.entries.items()}
    cells = {}
    for node in fu.valueless:
        if len(node) != 2 or not (0x0F40 <= node[0] <= 0x0F6A and 0x0F90 <= node[1] <= 0x0FBC):
            continue
        base, sub = glyph_of.get(node[:1]), glyph_of.get(node[1:])
        if base is None or sub is None:
            diag.warn("TCRCconstantChart.tbl", "tcrc-chart", "no single glyphs for %s; the writer will drop it" % fmt(node))
            continue
        cells[node] = (base, sub)
    if _is(table, LOW_HA, (0x0FB7,), diag):
        for letter in LOW_HA_BASES:
            pair = (letter, 0x0FB7)
            if pair not in fu.entries and (letter,) in glyph_of:
                cells[pair] = (glyph_of[(letter,)], LOW_HA)
    return cells


def _is(table, code, seq, diag):
    """Whether glyph `code` of TCRC Bod-Yig means `seq`; a chart row resting on a
    glyph that does not is left out with a warning."""
    m = table.glyphs.get((0, code))
    if m is not None and m.seq == seq:
        return True
    diag.warn("TCRCvowelChart.tbl", "tcrc-chart", "glyph 0x%02X is %s, not %s; its chart rows are left out" % (
        code, fmt(m.seq) if m else "unmapped", fmt(seq)))
    return False


def _vowel_rows(table, fu, diag):
    rows = {}   # held glyph -> [u, a-chung, a-chung + u, subjoined wa]

    def put(held, column, glyph):
        rows.setdefault(held, [0, 0, 0, 0])[column] = glyph

    for (f, c), m in sorted(table.glyphs.items()):
        if f == 0 and m.seq == ACHUNG and c != LOWEST_ACHUNG:
            combined = table.glyphs.get((0, c + 18))
            if combined is not None and combined.seq == ACHUNG_U:
                put(c, 0, c + 18)
            else:
                diag.warn(m.where, "tcrc-chart", "a-chung glyph %d: glyph %d is not a-chung + u" % (c, c + 18))
    if all(_is(table, g, s, diag) for g, s in ((LOW_HA, (0x0FB7,)), (LOWEST_U, U), (LOWEST_ACHUNG, ACHUNG),
                                               (LOWEST_ACHUNG_U, ACHUNG_U))):
        put(LOW_HA, 0, LOWEST_U)
        put(LOW_HA, 1, LOWEST_ACHUNG)
        put(LOW_HA, 2, LOWEST_ACHUNG_U)
        put(LOWEST_ACHUNG, 0, LOWEST_ACHUNG_U)
    for stacks, u_glyph in ((LEVEL2_STACKS, LEVEL2_U), (LEVEL1_STACKS, LEVEL1_U)):
        if not _is(table, u_glyph, U, diag):
            continue
        for stack in stacks:
            v = fu.entries.get(stack)
            if v is None or v[0] != 0:
                diag.warn("TCRCvowelChart.tbl", "tcrc-chart", "%s has no glyph of TCRC Bod-Yig; no vowel row" % fmt(stack))
                continue
            put(v[1], 0, u_glyph)
        if u_glyph == LEVEL2_U and _is(table, UPPER_HA, (0x0FB7,), diag):
            put(UPPER_HA, 0, u_glyph)
    return [(held, tuple(cols)) for held, cols in sorted(rows.items())]


def charts(table, fu, diag):
    cells = _consonant_cells(table, fu, diag)
    columns = sorted({sub for _, sub in cells})
    rows = []
    for base in sorted({b for b, _ in cells}):
        rows.append((base, [cells.get((base, sub), (0, 0)) for sub in columns]))
    return columns, rows, _vowel_rows(table, fu, diag)
