# SPDX-License-Identifier: Apache-2.0
"""The writers produce exactly what the engine's loaders read back."""
import unittest

import helpers  # noqa: F401  (puts the generator on the path)
import loaders
import writers
from registry import CODE_ENCODINGS


class ToUnicodeFiles(unittest.TestCase):
    def test_glyph_records_round_trip_with_empty_records(self):
        records = [None, (0x0F40,), None, None, (0x0F40, 0x0FB1, 0x0F71, 0x0F74), (0x0F0B,), None]
        data = writers.to_unicode_records(records)
        self.assertTrue(data.endswith(b" "))
        self.assertNotIn(b"\n", data)
        self.assertEqual(data[:9], b" 3904   3")   # empty, ka, empty, empty, then the next record
        back = [loaders.groups(r) or None for r in loaders.glyph_records(data)]
        self.assertEqual(back, records)

    def test_last_record_needs_the_trailing_blank(self):
        self.assertEqual(loaders.glyph_records(b"3904 3905"), ["3904"])

    def test_code_number_file_round_trip(self):
        enc = CODE_ENCODINGS["Bzd"]
        items = [(0xB1A1, (3904, 3953)), (0xB0D3, (3904,)), (0xC6D2, (3904, 4017, 3956, 3962, 3966, 3968))]
        data = writers.to_unicode_codes(items)
        records = loaders.code_records(data, enc.slot)
        self.assertEqual(records[1045], (3904, 3953))      # (0xB1-0xA6)*95 + (0xA1-0xA1)
        self.assertEqual(records, {enc.slot(c): s for c, s in items})

    def test_format_limits(self):
        with self.assertRaises(writers.FormatError):
            writers.to_unicode_records([(0x0F40,) * 8])             # 29 characters hold 7 groups
        with self.assertRaises(writers.FormatError):
            writers.to_unicode_codes([(0xF300, (0x0F40,) * 7)])      # the loader keeps 6 values
        with self.assertRaises(writers.FormatError):
            writers.from_unicode([((0x0F40,), 3900)])                # a value that reads as a key


class FromUnicodeFiles(unittest.TestCase):
    def test_trie_and_single_records(self):
        pairs = [((0x0F40,), 33 * 256 + 0), ((0x0F40, 0x0FB1), 60 * 256 + 1), ((0x0F0B,), 45 * 256)]
        root, singles, count = loaders.from_unicode(writers.from_unicode(pairs))
        self.assertEqual(count, 2)
        self.assertEqual(loaders.walk(root, (0x0F40,)).value, 33 * 256)
        self.assertEqual(loaders.walk(root, (0x0F40, 0x0FB1)).value, 60 * 256 + 1)
        self.assertEqual(singles, {0x0F0B: 45 * 256})

    def test_first_value_wins_except_tmw_digits(self):
        data = b"3904 8448\n3904 8704\n3872 12298\n3872 12554\n"
        root, singles, _ = loaders.from_unicode(data)
        self.assertEqual((loaders.walk(root, (3904,)).value, singles[3872]), (8448, 12298))
        _, singles, _ = loaders.from_unicode(data, last_wins_digits=True)
        self.assertEqual(singles[3872], 12554)

    def test_ltibetan_variant_slots(self):
        import fromuni
        fu = fromuni.FromUnicode("LTibetan", entries={(0x0F40,): (1, 81), (0x0F0B,): (0, 45)})
        root, singles, _ = loaders.from_unicode(writers.from_unicode(fromuni.values(fu, variants=True)), variants=True)
        node = loaders.walk(root, (0x0F40,))
        self.assertEqual(node.variants, [81 * 256 + v * 16 + 1 for v in range(5)])
        self.assertEqual(singles[0x0F0B], 45 * 256)

    def test_single_records_come_after_the_trie(self):
        import fromuni
        fu = fromuni.FromUnicode("TMW", entries={(0x0F0B,): (0, 45), (0x0F40,): (0, 33), (0x0F04,): (8, 38)})
        order = [seq for seq, _ in fromuni.values(fu)]
        self.assertEqual(order, [(0x0F40,), (0x0F04,), (0x0F0B,)])


class VowelAndChartFiles(unittest.TestCase):
    def test_vowel_table_fields_and_unset_pairs(self):
        data = writers.vowel_table([((0, 33), ((0, 111), (9, 118), (9, 120))),
                                    ((3, 40), (None, (3, 106), None))])
        self.assertEqual(data.split(b"\n")[1], b"4,40\t\t4,106\t\t")
        records = loaders.vowel_table(data)
        self.assertEqual(records[33], [(1, 111), (10, 118), (10, 120)])
        self.assertEqual(records[3 * 256 + 40], [None, (4, 106), None])

    def test_tcrc_charts(self):
        consonant = writers.tcrc_consonant_chart([0x0F90, 0x0F92], [(0x0F66, [(197, 43), (0, 0)])])
        vowel = writers.tcrc_vowel_chart([(215, (233, 0, 0, 0))])
        vrows, cells = loaders.tcrc_charts(vowel, consonant)
        self.assertEqual(vrows[215], [233, 0, 0, 0])
        self.assertEqual(cells[(0x26, 0x00)], (197, 43))
        self.assertEqual(cells[(0x26, 0x02)], (0, 0))
        with self.assertRaises(writers.FormatError):
            writers.tcrc_consonant_chart([], [])


if __name__ == "__main__":
    unittest.main()
