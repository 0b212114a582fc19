"""TCRC Bod-Yig combination charts.

Consonant chart.  The writer matches stacks greedily through the trie.  Where a
two-letter stack (base + subjoined) exists in the trie only as the start of a
longer stack, the trie node has no glyph of its own; the writer then looks the
pair up in this chart and writes the base glyph and the subjoined glyph.  Each
such pair gets the glyphs the trie itself gives the two letters alone.  Pairs
whose two-letter stack has a glyph of its own must have no cell: the chart would
replace the glyph held from the previous stack.

Vowel chart.  The reference data does not say which of the font's vowel-u,
a-chung and subjoined-wa variants fits under which consonant, so no consonant
rows are written.  It holds only what the data does show: each a-chung glyph
(U+0F71) followed by vowel u becomes the a-chung+u glyph 18 codes above it."""

from unitext import fmt


def charts(table, fu, diag):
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
    columns = sorted({sub for _, sub in cells})
    rows = []
    for base in sorted({b for b, _ in cells}):
        rows.append((base, [cells.get((base, sub), (0, 0)) for sub in columns]))
    vowel_rows = []
    for (f, c), m in sorted(table.glyphs.items()):
        if f == 0 and m.seq == (0x0F71,):
            combined = table.glyphs.get((0, c + 18))
            if combined is not None and combined.seq == (0x0F71, 0x0F74):
                vowel_rows.append((c, (c + 18, 0, 0, 0)))
            else:
                diag.warn(m.where, "tcrc-chart", "a-chung glyph %d: glyph %d is not a-chung + u" % (c, c + 18))
    return columns, rows, vowel_rows
