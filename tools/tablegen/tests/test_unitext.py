# SPDX-License-Identifier: Apache-2.0
import unittest

import helpers  # noqa: F401  (puts the generator on the path)
from unitext import key_kind, nfd, parse_hex_list, problem, SequenceError


class NormalisationAndChecks(unittest.TestCase):
    def test_nfd_decomposes_and_reorders(self):
        cases = [
            ((0x0F73,), (0x0F71, 0x0F72)),            # precomposed vowel ii
            ((0x0F75,), (0x0F71, 0x0F74)),
            ((0x0F81,), (0x0F71, 0x0F80)),
            ((0x0F43,), (0x0F42, 0x0FB7)),            # aspirated letter
            ((0x0F69, 0x0F74), (0x0F40, 0x0FB5, 0x0F74)),
            ((0x0F40, 0x0F74, 0x0F71), (0x0F40, 0x0F71, 0x0F74)),   # canonical order
            ((0x0F6A, 0x0FB1), (0x0F6A, 0x0FB1)),     # fixed-form ra stays
        ]
        for given, expected in cases:
            self.assertEqual(nfd(given), expected, given)

    def test_problem_reasons(self):
        self.assertIsNone(problem((0x0F40, 0x0FB1, 0x0F74)))
        self.assertIsNone(problem((0x0F74,)))                       # a standalone vowel glyph
        self.assertIsNone(problem((0x0F01, 0x0F83)))                # mark after a sign
        self.assertIn("not Tibetan", problem((0x0020,)))
        self.assertIn("not Tibetan", problem((0x0F40, 0x5350)))
        self.assertIn("not Tibetan", problem((0x0F48,)))            # unassigned in the block
        self.assertIn("after non-letter", problem((0x0F0B, 0x0F74)))  # vowel appended to a tsheg
        self.assertIn("after non-letter", problem((0x0F20, 0x0F90)))
        self.assertEqual(problem(()), "empty")

    def test_key_kind(self):
        cases = [
            ((0x0F40,), "trie"), ((0x0F40, 0x0FB1, 0x0F74), "trie"), ((0x0FBC,), "trie"),
            ((0x0F0B,), "single"), ((0x0FBE,), "single"), ((0x0FC4,), "single"), ((0x0F3F,), "single"),
            ((0x0F55, 0x0F39), None),          # trie letter + single-record sign
            ((0x0F04, 0x0F05), None),          # two single-record code points
            ((0x0FD0,), None),                 # beyond U+0FCF
        ]
        for seq, kind in cases:
            self.assertEqual(key_kind(seq), kind, seq)

    def test_parse_hex_list(self):
        self.assertEqual(parse_hex_list("0F40 0fb1"), (0x0F40, 0x0FB1))
        self.assertEqual(parse_hex_list("f62,f90", ","), (0x0F62, 0x0F90))
        self.assertEqual(parse_hex_list(""), ())
        with self.assertRaises(SequenceError):
            parse_hex_list("0F4G")


if __name__ == "__main__":
    unittest.main()
