# SPDX-License-Identifier: Apache-2.0
"""Vowel tables: which vowel-u, a-chung and a-chung+u glyph the writer puts
under a given consonant glyph (pairs 0, 1 and 2 of the glyph's record).

TMW   from the THDL table, which names these glyphs per stack (its vowel-u,
      a-chung and a-chung+u columns).
TM    the same records translated to TM glyphs through the table's TM twins.
OldSambhota  no source says which of a Sambhota font's many vowel glyphs fits
      which stack.  Each consonant-stack glyph gets the lowest-coded vowel-u,
      a-chung and a-chung+u glyph of its own font, so that a vowel never forces
      a font change and is drawn from the vowel set designed for that font."""

from unitext import fmt, is_consonant_stack

U, ACHUNG, ACHUNG_U = (0x0F74,), (0x0F71,), (0x0F71, 0x0F74)
EXPECTED = (U, ACHUNG, ACHUNG_U)


def tmw(jskad_rows, tmw_table, diag):
    rows = []
    for r in jskad_rows:
        if r.tmw is None:
            continue
        pairs = []
        for glyph, expected, label in zip((r.vowel_u, r.achung, r.achung_u), EXPECTED, ("vowel-u", "a-chung", "a-chung+u")):
            mapping = tmw_table.glyphs.get(glyph) if glyph else None
            if glyph and (mapping is None or mapping.seq != expected):
                diag.warn(r.where, "vowel-table", "%s glyph %d,%d does not map to %s; pair left unset" % (
                    label, glyph[0] + 1, glyph[1], fmt(expected)))
                glyph = None
            pairs.append(glyph)
        if any(pairs):
            rows.append((r.tmw, tuple(pairs)))
    return sorted(rows)


def tm(jskad_rows, tmw_rows, diag):
    """Translate the TMW records to TM through the TM twin of every glyph."""
    twin = {r.tmw: r.tm for r in jskad_rows if r.tmw and r.tm}
    where = {r.tmw: r.where for r in jskad_rows if r.tmw}
    out = {}
    for key, pairs in tmw_rows:
        tm_key = twin.get(key)
        if tm_key is None:
            continue
        tm_pairs = tuple(twin.get(p) if p else None for p in pairs)
        if not any(tm_pairs):
            continue
        if tm_key in out and out[tm_key] != tm_pairs:
            # Several TMW glyphs share one TM glyph; the lowest TMW glyph's record stands.
            diag.warn(where[key], "vowel-table", "TM glyph %d,%d: record differs from the one of a lower TMW twin; kept that one" % (
                tm_key[1], tm_key[0] + 1))
            continue
        out.setdefault(tm_key, tm_pairs)
    return sorted(out.items())


def same_font(table, enc):
    """Records for every consonant-stack glyph of the slot-owning fonts."""
    by_font = {}
    for (f, c), m in table.glyphs.items():
        for idx, expected in enumerate(EXPECTED):
            if m.seq == expected:
                best = by_font.setdefault((f, idx), c)
                by_font[(f, idx)] = min(best, c)
    rows = []
    for (f, c), m in sorted(table.glyphs.items()):
        if f not in enc.slot_fonts or not is_consonant_stack(m.seq):
            continue
        pairs = tuple((f, by_font[(f, i)]) if (f, i) in by_font else None for i in range(3))
        if any(pairs):
            rows.append(((f, c), pairs))
    return rows
