# SPDX-License-Identifier: Apache-2.0
"""The stated rules: which source decides, the a-chung repair, the vote, the
from-Unicode choice and pruning, the vowel tables and the TCRC charts."""
import unittest

from helpers import Diagnostics, row
import fromuni
import merge
import tcrc
import vowels
import walker
from merge import Mapping, Table
from registry import GLYPH_ENCODINGS
from sources import IniRow

KA, KHA, GA, NGA, RA, SA, A_CHUNG_LETTER = 0x0F40, 0x0F41, 0x0F42, 0x0F44, 0x0F62, 0x0F66, 0x0F60
A, U, SUB_KA, SUB_MA, SUB_YA = 0x0F71, 0x0F74, 0x0F90, 0x0FA8, 0x0FB1


def merger(**src):
    empty = {"udp": {}, "tiblegenc": {}, "karmapa": {}, "samduk": {}, "jskad": [], "tcrc_check": {},
             "jamyang": {}, "verhufen": {}}
    empty.update(src)
    diag = Diagnostics()
    return merge.Merger(diag, empty), diag


def by_key(rows):
    return {(r.font, r.code): r for r in rows}


class AchungRepair(unittest.TestCase):
    def test_cases(self):
        cases = [
            ((A_CHUNG_LETTER,), (A,), (A,)),
            ((A_CHUNG_LETTER, U), (A, U), (A, U)),
            ((A_CHUNG_LETTER,), (A, U), (A,)),                    # position by position
            ((KA, A_CHUNG_LETTER), (KA, A), (KA, A)),
            ((A_CHUNG_LETTER,), (A_CHUNG_LETTER,), (A_CHUNG_LETTER,)),   # a real letter 'a
            ((A_CHUNG_LETTER,), None, (A_CHUNG_LETTER,)),
            ((A_CHUNG_LETTER, U), (U, A), (A_CHUNG_LETTER, U)),
        ]
        for udp, other, expected in cases:
            self.assertEqual(merge.achung_repair(udp, other), expected, (udp, other))


class UdpWithVote(unittest.TestCase):
    def test_ltibetan(self):
        udp = by_key([row("UDP", "Ltibetan", 81, [KA]), row("UDP", "Ltibetan", 90, [A_CHUNG_LETTER]),
                      row("UDP", "Ltibetan", 62, [0x0F65]), row("UDP", "Ltibetan", 46, "unmapped"),
                      row("UDP", "Ltibetan", 136, "not Tibetan (U+207D)"), row("UDP", "Ltibetan", 255, [0x0F5B, 0x0FB2]),
                      row("UDP", "LMantra", 65, [0x0F54])])
        tib = by_key([row("tiblegenc", "LTibetan", 81, [KA]), row("tiblegenc", "LTibetan", 90, [A]),
                      row("tiblegenc", "LTibetan", 62, [0x0F64]), row("tiblegenc", "LTibetan", 46, [0x0F5D]),
                      row("tiblegenc", "LTibetan", 136, [RA, 0x0FB4])])
        m, diag = merger(udp=udp, tiblegenc=tib)
        t = m.ltibetan()
        got = {k: (v.seq, v.how) for k, v in t.glyphs.items()}
        self.assertEqual(got, {
            (0, 81): ((KA,), "UDP and tiblegenc agree"),
            (0, 90): ((A,), "UDP and tiblegenc agree"),            # UDP's a-chung repaired by the vote
            (0, 62): ((0x0F65,), "UDP over tiblegenc"),
            (0, 46): ((0x0F5D,), "tiblegenc fills UDP gap"),
            (0, 136): ((RA, 0x0FB4), "tiblegenc fills UDP gap"),
            (1, 65): ((0x0F54,), "UDP"),
        })
        self.assertEqual(t.disagreements, [((0, 62), (0x0F65,), (0x0F64,), "tiblegenc")])
        self.assertEqual(diag.by_category["unaddressable"], 1)     # code 255 has no slot in a 222-code font
        self.assertEqual(diag.by_category["unusable"], 1)
        self.assertEqual(diag.errors, [])

    def test_old_sambhota_fills_only_rows_udp_lacks(self):
        udp = by_key([row("UDP", "Samb", 42, "unmapped")])
        tib = by_key([row("tiblegenc", "Esamb", 42, [KA, 0x0FAB, 0x0F99]), row("tiblegenc", "Esamb", 141, [0x0F4C, SUB_YA])])
        m, _ = merger(udp=udp, tiblegenc=tib)
        t = m.old_sambhota()
        self.assertEqual({k: v.seq for k, v in t.glyphs.items()}, {(1, 141): (0x0F4C, SUB_YA)})


class SambhotaVote(unittest.TestCase):
    def test_votes(self):
        karmapa = by_key([row("karmapa", "Dedris-a", 33, [KA]), row("karmapa", "Dedris-a", 35, [KHA]),
                          row("karmapa", "Dedris-a", 36, [GA]), row("karmapa", "Dedris-a", 45, [0x0F0B])])
        tib = by_key([row("tiblegenc", "Ededris-a", 33, [KA]), row("tiblegenc", "Ededris-a", 35, [KHA]),
                      row("tiblegenc", "Ededris-a", 45, [0x0F0B]),
                      row("tiblegenc", "Ededris-a1", 33, [KA, U]),
                      row("tiblegenc", "Ededris-a1", 45, "sign U+0F74 after non-letter U+0F0B")])
        udp = by_key([row("UDP", "Dedris-a", 33, [KA]), row("UDP", "Dedris-a", 35, [NGA]),
                      row("UDP", "Dedris-a", 36, [NGA]), row("UDP", "Dedris-a", 37, [0x0F45]),
                      row("UDP", "Dedris-a1", 33, [KA, U]), row("UDP", "Dedris-a1", 45, [U, 0x0F0B]),
                      row("UDP", "Dedris-a2", 33, [KA, A_CHUNG_LETTER])])
        m, diag = merger(karmapa=karmapa, tiblegenc=tib, udp=udp)
        t = m.new_sambhota()
        wanted = [(0, 33), (0, 35), (0, 36), (0, 37), (0, 45), (1, 33), (1, 45), (2, 33)]
        got = {k: (t.glyphs[k].seq, t.glyphs[k].how) for k in wanted if k in t.glyphs}
        self.assertEqual(t.glyphs[(3, 35)].seq, (KHA, A, U))     # karmapa alone: ka + a-chung + u in Dedris-a3
        self.assertEqual(got, {
            (0, 33): ((KA,), "unanimous"),
            (0, 35): ((KHA,), "majority"),
            (0, 36): ((GA,), "tie, karmapa preferred"),
            (0, 37): ((0x0F45,), "single source"),
            (0, 45): ((0x0F0B,), "majority"),
            (1, 33): ((KA, U), "unanimous"),             # karmapa's vowel rule on a consonant stack
            (1, 45): ((U, 0x0F0B), "single source"),     # the rule says nothing about a tsheg
            (2, 33): ((KA, A), "majority"),              # UDP repaired, tiblegenc silent
        })
        self.assertEqual(diag.by_category["outvoted"], 1)
        self.assertEqual(diag.by_category["tie"], 1)


class Tcrc(unittest.TestCase):
    def test_samduk_decides_udp_fills_missing_bytes(self):
        samduk = {47: row("samduk", "TCRC Bod-Yig", 47, "not Tibetan (U+002F)"),
                  215: row("samduk", "TCRC Bod-Yig", 215, [A]), 59: row("samduk", "TCRC Bod-Yig", 59, [KA])}
        udp = by_key([row("UDP", "TCRC Bod-Yig", 47, [0x0F4B]), row("UDP", "TCRC Bod-Yig", 140, [A_CHUNG_LETTER]),
                      row("UDP", "TCRC Bod-Yig", 215, [A_CHUNG_LETTER]), row("UDP", "TCRC Bod-Yig", 59, [GA])])
        m, _ = merger(samduk=samduk, udp=udp)
        t = m.tcrc()
        self.assertNotIn((0, 47), t.glyphs)
        self.assertEqual(t.glyphs[(0, 140)].seq, (A_CHUNG_LETTER,))
        self.assertEqual(t.glyphs[(2, 215)].seq, (A,))          # the three fonts share one table
        self.assertEqual(sorted((d[0], d[3]) for d in t.disagreements), [
            (47, "UDP; samduk's text is not Tibetan, glyph left unmapped"), (59, "UDP"), (215, "UDP (a-chung error)")])


def checked(source, font, code, seq, confidence, line=1):
    """A row read from a font, with its confidence."""
    r = row(source, font, code, seq, line)
    r.extra = {"confidence": confidence}
    return r


class FontChecks(unittest.TestCase):
    """Rows read from the fonts go before the earlier sources; below the writing
    confidence they only read."""

    def test_tcrc_check_over_samduk_and_per_font_bytes(self):
        samduk = {c: row("samduk", "TCRC Bod-Yig", c, seq, c) for c, seq in
                  [(0x23, [0x0F7E]), (0x92, [0x0F67]), (0xF3, [0x0F7C]), (0x9B, [0x0F9C]), (0xC8, [0x0F67])]}
        udp = by_key([row("UDP", "TCRC Bod-Yig", 0x8C, [A_CHUNG_LETTER])])
        check = {("", 0x23): checked("check", "", 0x23, [0x0F37], "high", 1),
                 ("", 0x92): checked("check", "", 0x92, "not Tibetan (U+2019)", "medium", 2),
                 ("TCRC Bod-Yig", 0xF3): checked("check", "TCRC Bod-Yig", 0xF3, [A, U], "high", 3),
                 ("TCRC Bod-Yig", 0x8C): checked("check", "TCRC Bod-Yig", 0x8C, [A], "high", 4),
                 ("TCRC Bod-Yig", 0x9B): checked("check", "TCRC Bod-Yig", 0x9B, [0x0F58], "medium", 5)}
        m, _ = merger(samduk=samduk, udp=udp, tcrc_check=check)
        t = m.tcrc()
        seq = lambda f, c: t.glyphs[(f, c)].seq if (f, c) in t.glyphs else None   # noqa: E731
        # A row for all fonts: every font; the quote mark leaves 0x92 unmapped everywhere.
        self.assertEqual([seq(f, 0x23) for f in range(3)], [(0x0F37,)] * 3)
        self.assertEqual([seq(f, 0x92) for f in range(3)], [None] * 3)
        # Where the fonts differ, Bod-Yig alone takes the check; Youtso keeps samduk,
        # and UDP (read from Bod-Yig) fills nothing for it.
        self.assertEqual([seq(f, 0xF3) for f in range(3)], [(A, U), (0x0F7C,), (0x0F7C,)])
        self.assertEqual([seq(f, 0x8C) for f in range(3)], [(A,), None, None])
        # A medium row reads but does not write; the writer falls back on other glyphs.
        self.assertEqual(seq(0, 0x9B), (0x0F58,))
        self.assertFalse(t.glyphs[(0, 0x9B)].writes)
        self.assertEqual(t.stats["TCRC font check: corrects"], 4)   # 0x23, 0x8C, 0x9B, 0xF3
        fu = fromuni.build(t)
        self.assertNotIn((0x0F58,), fu.entries)
        self.assertEqual(fu.entries[(0x0F67,)], (0, 0xC8))
        self.assertEqual(fu.skipped["read only: the glyph's row is below the writing confidence"], 1)

    def test_code_check_adds_and_corrects(self):
        outline = {0xC054: row("outline", "", 0xC054, [KHA]), 0xC055: row("outline", "", 0xC055, [KA])}
        check = {0xC053: checked("check", "", 0xC053, [KA], "high"), 0xC055: checked("check", "", 0xC055, [GA], "high")}
        m, _ = merger(fz=outline, fz_check=check)
        t = m.codes("Fz", "fz", "fz_check")
        self.assertEqual({c: mp.seq for c, mp in t.glyphs.items()},
                         {0xC053: (KA,), 0xC054: (KHA,), 0xC055: (GA,)})
        self.assertEqual(t.decided, {"check": 2, "outline": 1})

    def test_jamyang_check_decides_per_font(self):
        fonts = GLYPH_ENCODINGS["Jamyang"].fonts
        pha_ha, ha_pha = [0x0F55, 0x0FB7], [0x0F67, 0x0FA5]
        check = {(fonts[1], 0x66): checked("check", fonts[1], 0x66, ha_pha, "high"),
                 (fonts[2], 0x66): checked("check", fonts[2], 0x66, pha_ha, "low"),
                 (fonts[2], 0xF8): checked("check", fonts[2], 0xF8, ha_pha, "high"),
                 (fonts[2], 0x2C): checked("check", fonts[2], 0x2C, "not identified", "unknown"),
                 (fonts[2], 0x6B): checked("check", fonts[2], 0x6B, [KA], "high")}
        outline = {(fonts[2], 0x6B): row("outline", fonts[2], 0x6B, [GA])}
        m, _ = merger(jamyang=check, verhufen=outline)
        t = m.jamyang()
        self.assertEqual(t.glyphs[(1, 0x66)].seq, tuple(ha_pha))
        self.assertEqual(t.glyphs[(2, 0x66)].seq, tuple(pha_ha))
        self.assertNotIn((2, 0x2C), t.glyphs)
        self.assertEqual(t.stats["outline match: differs"], 1)
        fu = fromuni.build(t)
        # The Overstrike font writes; its low row does not.
        self.assertEqual(fu.entries, {tuple(ha_pha): (2, 0xF8), (KA,): (2, 0x6B)})


def table_of(name, glyphs):
    t = Table(name)
    for key, seq in glyphs.items():
        t.glyphs[key] = Mapping(tuple(seq), "test", "test")
    return t


class FromUnicodeChoice(unittest.TestCase):
    def test_lowest_font_then_lowest_code(self):
        fu = fromuni.build(table_of("TMW", {(1, 50): [KA], (0, 60): [KA], (0, 55): [KA], (2, 40): [0x0F0B]}))
        self.assertEqual(fu.entries, {(KA,): (0, 55), (0x0F0B,): (2, 40)})

    def test_sequences_that_cannot_be_keys_are_counted(self):
        fu = fromuni.build(table_of("TMW", {(0, 33): [0x0F55, 0x0F39], (0, 34): [0x0F04, 0x0F05], (1, 34): [0x0F04, 0x0F05]}))
        self.assertEqual(fu.entries, {})
        self.assertEqual(fu.skipped["cannot be a from-Unicode key"], 2)

    def test_encoding_preferences(self):
        # TCRC Bod-Yig's lowest pieces are chosen by the vowel chart, never by default.
        fu = fromuni.build(table_of("TCRCBodYig", {(0, 0x8C): [A], (0, 0xD7): [A], (0, 0x8D): [U], (0, 0xDE): [U]}))
        self.assertEqual(fu.entries, {(A,): (0, 0xD7), (U,): (0, 0xDE)})
        # Jamyang writes in the Overstrike font, whose vowel signs attach to the glyph before them.
        fu = fromuni.build(table_of("Jamyang", {(1, 0x2F): [U], (2, 0x2F): [U], (1, 0x6B): [KA]}))
        self.assertEqual(fu.entries, {(U,): (2, 0x2F), (KA,): (1, 0x6B)})

    def test_encoding_exclusions(self):
        fu = fromuni.build(table_of("TCRCBodYig", {(0, 215): [A], (0, 233): [A, U]}))
        self.assertEqual(list(fu.entries), [(A,)])
        fu = fromuni.build(table_of("NS", {0xF300: [0x0F68, 0x0F72], 0xF301: [KA]}))
        self.assertEqual(list(fu.entries), [(0x0F68, 0x0F72)])


class BlankNodes(unittest.TestCase):
    RMYA = (RA, SUB_MA, SUB_YA)

    def test_stack_below_a_node_without_glyph_is_dropped_when_pieces_can_write_it(self):
        fu = fromuni.build(table_of("OldSambhota", {(0, 95): [RA], (0, 196): [SUB_MA], (0, 149): self.RMYA}))
        self.assertNotIn(self.RMYA, fu.entries)
        self.assertEqual(fu.valueless, [])
        root, singles = walker.trie_from(fu.entries)
        self.assertEqual(walker.simulate(root, singles, [RA, SUB_MA], "OldSambhota"), [True, True])

    def test_kept_when_pieces_cannot_write_the_node(self):
        fu = fromuni.build(table_of("OldSambhota", {(0, 95): [RA], (0, 149): self.RMYA}))
        self.assertIn(self.RMYA, fu.entries)
        self.assertEqual(fu.valueless, [(RA, SUB_MA)])

    def test_tcrc_two_letter_node_goes_to_the_chart(self):
        t = table_of("TCRCBodYig", {(0, 197): [SA], (0, 43): [SUB_KA], (0, 66): [SA, SUB_KA, SUB_YA],
                                    (0, 215): [A], (0, 233): [A, U], (0, 59): [KA], (0, 61): [KA, 0x0FB2]})
        fu = fromuni.build(t)
        self.assertIn((SA, SUB_KA, SUB_YA), fu.entries)
        columns, rows, vowel_rows = tcrc.charts(t, fu, Diagnostics())
        self.assertEqual((columns, rows), ([SUB_KA], [(SA, [(197, 43)])]))   # no cell for ka + ra: it has a glyph
        self.assertEqual(vowel_rows, [(215, (233, 0, 0, 0))])

    def test_tcrc_vowel_depths_from_the_font_check(self):
        ha, sub_ga, sub_ra = 0x0FB7, 0x0F92, 0x0FB2
        t = table_of("TCRCBodYig", {(0, 59): [KA], (0, 0xCB): [ha], (0, 0xCC): [ha], (0, 0x8D): [U], (0, 0x8C): [A],
                                    (0, 0xF3): [A, U], (0, 0xD7): [A], (0, 0xE9): [A, U], (0, 0xE5): [U],
                                    (0, 0xDD): [U], (0, 0x4F): [SA, sub_ga, sub_ra], (0, 0x4D): [RA, sub_ga, SUB_YA]})
        fu = fromuni.build(t)
        diag = Diagnostics()
        columns, rows, vowel_rows = tcrc.charts(t, fu, diag)
        # ka + ha: the full-height ka over the low ha piece.
        self.assertEqual((columns, rows), ([ha], [(KA, [(59, 0xCC)])]))
        self.assertEqual(dict(vowel_rows), {
            0x4D: (0xDD, 0, 0, 0),                  # the compact rgya: level-1 u
            0x4F: (0xE5, 0, 0, 0),                  # sgra: level-2 u
            0x8C: (0xF3, 0, 0, 0),                  # the lowest a-chung, then u
            0xCB: (0xE5, 0, 0, 0),                  # the upper ha (lha)
            0xCC: (0x8D, 0x8C, 0xF3, 0),            # the low ha: the lowest pieces
            0xD7: (0xE9, 0, 0, 0)})
        # The other level-2 stacks have no glyph in this table: each is a warning.
        self.assertEqual(sum("no vowel row" in w for w in diag.warnings), 5)
        # A glyph that does not mean what the rule needs leaves its rows out.
        t.glyphs[(0, 0xCC)] = Mapping((0x0F67,), "test", "test")
        _, rows, vowel_rows = tcrc.charts(t, fromuni.build(t), Diagnostics())
        self.assertNotIn(0xCC, dict(vowel_rows))
        self.assertEqual(rows, [])


class WriterWalk(unittest.TestCase):
    def test_greedy_walk_without_backtracking(self):
        root, singles = walker.trie_from([(RA,), (SUB_MA,), (RA, SUB_MA, SUB_YA), (0x0F0B,)])
        # ra + ma stops on a node without a glyph: both are written as a blank
        self.assertEqual(walker.simulate(root, singles, [RA, SUB_MA, 0x0F72, 0x0F0B], "TMW"), [False, False, False, True])
        self.assertEqual(walker.simulate(root, singles, [RA, SUB_MA, SUB_YA], "TMW"), [True, True, True])

    def test_target_rules(self):
        root, singles = walker.trie_from([(KA, SUB_YA), (0x0F0B,)])
        self.assertEqual(walker.simulate(root, singles, [KA, 0x0F0C], "Ty"), [False, True])       # U+0F0C read as U+0F0B
        self.assertEqual(walker.simulate(root, singles, [KA, 0x0F0C], "TMW"), [False, False])
        self.assertEqual(walker.simulate(root, singles, [KA, 0x0F0D], "NS"), [True, True])        # written as Unicode


class VowelTables(unittest.TestCase):
    def ini(self, line, tmw, tm, u=None, achung=None, achung_u=None):
        return IniRow(line, "Input:Tibetan", "", tm, tmw, u, achung, achung_u, (), "tibwn.ini:%d" % line)

    def test_tmw_records_checked_and_translated_to_tm(self):
        rows = [self.ini(1, (0, 33), (0, 33), u=(0, 111), achung=(9, 118), achung_u=(9, 120)),
                self.ini(2, (0, 111), (0, 165)), self.ini(3, (9, 118), None), self.ini(4, (9, 120), (0, 213)),
                self.ini(5, (0, 34), (0, 34), u=(0, 33))]      # names a consonant as its vowel u
        tmw = table_of("TMW", {(0, 33): [KA], (0, 34): [KHA], (0, 111): [U], (9, 118): [A], (9, 120): [A, U]})
        diag = Diagnostics()
        records = vowels.tmw(rows, tmw, diag)
        self.assertEqual(records, [((0, 33), ((0, 111), (9, 118), (9, 120)))])
        self.assertEqual(diag.by_category["vowel-table"], 1)
        self.assertEqual(vowels.tm(rows, records, diag), [((0, 33), ((0, 165), None, (0, 213)))])

    def test_sambhota_same_font_rule(self):
        t = table_of("OldSambhota", {(0, 64): [KA], (0, 108): [KA, SUB_YA], (0, 210): [U], (0, 209): [U], (0, 238): [A],
                                     (1, 33): [KA, SUB_KA], (1, 186): [U], (1, 236): [A, U], (1, 179): [0x0F72]})
        records = dict(vowels.same_font(t, GLYPH_ENCODINGS["OldSambhota"]))
        self.assertEqual(records, {(0, 64): ((0, 209), (0, 238), None), (0, 108): ((0, 209), (0, 238), None),
                                   (1, 33): ((1, 186), None, (1, 236))})


if __name__ == "__main__":
    unittest.main()
