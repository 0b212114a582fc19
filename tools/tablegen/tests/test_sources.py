# SPDX-License-Identifier: Apache-2.0
"""Reader validation: every problem is reported with its file and line, and
errors are told apart from rows a rule sets aside."""
import os
import tempfile
import unittest

from helpers import Diagnostics
import sources

UDP_HEADER = "font,code,source_key,unicode_hex,unicode_text,status\n"


class Fixture(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.diag = Diagnostics()
        self.ref = sources.Reference(self.tmp.name, self.diag)

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, folder, name, text):
        os.makedirs(os.path.join(self.tmp.name, folder), exist_ok=True)
        with open(os.path.join(self.tmp.name, folder, name), "w", encoding="utf-8") as fh:
            fh.write(text)

    def messages(self, kind):
        return self.diag.errors if kind == "error" else self.diag.warnings


class ByteTables(Fixture):
    def test_udp_row_problems(self):
        self.write(sources.UDP, "udp-bytes.csv", UDP_HEADER + "\n".join([
            "Sama,64,64,0F40,ཀ,tibetan",                # 2 fine
            "Sama,65,65,0F40,ཀ,tibetan,extra",          # 3 column count
            "Sama,300,300,0F40,ཀ,tibetan",              # 4 not a byte
            "Sama,66,66,0F4G,x,tibetan",                # 5 not hexadecimal
            "Sama,67,67,0F41,ཀ,tibetan",                # 6 text does not spell the code points
            "Sama,64,64,0F40,ཀ,tibetan",                # 7 identical duplicate of line 2
            "Sama,64,64,0F41,ཁ,tibetan",                # 8 conflicting duplicate of line 2
            "Sama,68,68,0020, ,non-tibetan",            # 9 kept, unusable
        ]) + "\n")
        rows = sources.read_udp(self.ref)
        for line, text in [(3, "expected 6 columns"), (4, "outside 32..255"), (5, "not a hexadecimal"),
                           (6, "does not spell"), (8, "conflicts with %s/udp-bytes.csv:2" % sources.UDP)]:
            prefix = "%s/udp-bytes.csv:%d: error: " % (sources.UDP, line)
            self.assertTrue(any(e.startswith(prefix) and text in e for e in self.diag.errors), (line, text))
        self.assertEqual(len(self.diag.errors), 5)
        self.assertTrue(any("udp-bytes.csv:7: warning [duplicate]" in w for w in self.diag.warnings))
        self.assertEqual(rows[("Sama", 64)].seq, (0x0F40,))
        self.assertIsNone(rows[("Sama", 68)].seq)
        self.assertIn("not Tibetan", rows[("Sama", 68)].reason)

    def test_conflicting_tiblegenc_rows_abstain(self):
        self.write(sources.TIBLEGENC, "legacy-bytes.csv",
                   "font,code,source_key,key_rule,unicode_hex,unicode_text,status\n"
                   "Esama,125,125,ascii,0F64 0FB2,ཤྲ,tibetan\n"
                   "Esama,125,61565,symbol-pua,0F49,ཉ,tibetan\n"
                   "Esama,,8800,macroman,0F40,ཀ,tibetan\n")
        rows = sources.read_tiblegenc(self.ref)
        self.assertEqual(self.diag.errors, [])
        self.assertIsNone(rows[("Esama", 125)].seq)
        self.assertEqual(self.diag.by_category["duplicate"], 1)
        self.assertEqual(self.diag.by_category["no-byte"], 1)


class CodeTables(Fixture):
    HEADER = "#\n#\n# ty_code\tpua\tunicode\tunicode_nfd\tiou_bbox\tiou_aligned\tcodes_for_same_stack\ttext\n"

    def test_tongyuan_rows(self):
        self.write(sources.TONGYUAN, "ty-set-a.tsv", self.HEADER + "\n".join([
            "8141\tF61C\t0F40 0F90\t0F40 0F90\t0.997\t0.997\t1\tཀྐ",        # 4 fine
            "C0E8\t-\t0F69\t0F69\t0.950\t0.950\t1\tཀྵ",                      # 5 NFD column not NFD
            "8040\t-\t0F40\t0F40\t0.990\t0.990\t1\tཀ",                       # 6 lead byte outside 0x81..0xF5
            "8142\tF61F\t0F41\t0F41\t0.890\t0.990\t1\tཁ",                    # 7 below the threshold
            "8141\tF61C\t0F41\t0F41\t0.997\t0.997\t1\tཁ",                    # 8 same code again
        ]) + "\n")
        rows = sources.read_tongyuan(self.ref)
        errors = "\n".join(self.diag.errors)
        self.assertIn("ty-set-a.tsv:6: error: code 8040 outside the Ty code space", errors)
        self.assertIn("ty-set-a.tsv:8: error: conflicts with", errors)
        self.assertEqual(rows[0xC0E8].seq, (0x0F40, 0x0FB5))     # our own NFD is used
        self.assertEqual(self.diag.by_category["nfd-column"], 1)
        self.assertEqual(self.diag.by_category["not-confident"], 1)
        self.assertNotIn(0x8142, rows)

    def test_samduk_duplicate_key_and_cp1252_bytes(self):
        self.write(sources.SAMDUK, "tcrc_to_unicode_map.json", '{"59": "ཀ", "8364": "ཁ", "59": "ག"}')
        self.write(sources.SAMDUK, "tcrc-bytes.csv", UDP_HEADER + "TCRC Bod-Yig,128,8364,0F41,ཁ,tibetan\n")
        rows = sources.read_samduk(self.ref)
        self.assertTrue(any("key 59 appears 2 times" in e for e in self.diag.errors))
        self.assertEqual(rows[128].seq, (0x0F41,))               # 8364 is the euro sign, byte 0x80


class FontChecks(Fixture):
    def test_tcrc_check_rows(self):
        head = "# font\tcode\tcode_hex\tcmap_key\tunicode_hex\tunicode_text\tstatus\tconfidence\tsamduk\tnote\n"
        self.write(sources.TCRC_CHECK, "tcrc-bodyig-bytes.tsv", head + "\n".join([
            "TCRC Bod-Yig\t141\t8D\tU+008D\t0F74\tུ\tnew\thigh\t-\tlowest u",            # 2 one font
            "TCRC Youtsoweb\t140\t8C\tU+0152\t-\t(empty glyph)\tfont-difference\thigh\t-\t",  # 3 no glyph
            "TCRC Bod-Yig\t35\t23\tU+0023\t0F37\t༷\tsettles-disagreement\thigh\t0F7E\t",   # 4 all fonts
            "TCRC Youtso\t35\t23\tU+0023\t0F37\t༷\tcorrection\thigh\t0F7E\t",           # 5 fonts do not differ there
            "TCRC Bod-Yig\t146\t92\tU+2019\t2019\t’\tcorrection\tmedium\t0F67\t",        # 6 not Tibetan
            "TCRC Bod-Yig\t60\t3D\tU+003C\t0F35\t༵\tcorrection\tmedium\t0F83\t",        # 7 code_hex wrong
            "TCRC Bod-Yig\t61\t3D\tU+003D\t0F35\t༵\tcorrection\tsure\t0F83\t",          # 8 confidence unknown
        ]) + "\n")
        rows = sources.read_tcrc_check(self.ref)
        errors = "\n".join(self.diag.errors)
        for line, text in [(5, "a row for TCRC Youtso at byte 35, where the fonts do not differ"),
                           (7, "code_hex 3D is not byte 60"), (8, "confidence 'sure' is not one of")]:
            self.assertIn("tcrc-bodyig-bytes.tsv:%d: error: %s" % (line, text), errors)
        self.assertEqual(len(self.diag.errors), 3)
        self.assertEqual(rows[("TCRC Bod-Yig", 0x8D)].seq, (0x0F74,))
        self.assertIsNone(rows[("TCRC Youtsoweb", 0x8C)].seq)
        self.assertEqual(rows[("", 0x23)].extra["confidence"], "high")
        self.assertIsNone(rows[("", 0x92)].seq)
        self.assertTrue(sources.writes("medium-high") and not sources.writes("medium"))

    def test_founder_check_code_derivation(self):
        head = "# gb_code\tcode_7bit\tunicode_nfd\ttext\tstatus\tconfidence\tty_agrees\tnote\n"
        self.write(sources.FOUNDER_CHECK, "fz-zwxbt-additions.tsv", head +
                   "B0D3\tC053\t0F40\tཀ\tconfirmed\thigh\tyes\tka\n"
                   "B0D5\tC056\t0F42\tག\tconfirmed\thigh\tyes\tga\n")
        rows = sources.read_founder_check(self.ref)
        self.assertEqual(list(rows), [0xC053])
        self.assertIn("fz-zwxbt-additions.tsv:3: error: code_7bit C056 is not gb_code B0D5", "\n".join(self.diag.errors))

    def test_jamyang_file_must_hold_every_byte(self):
        head = "# byte\tdec\tunicode_nfd\ttext\tkind\tconfidence\tadvance\tprev\tnote\n"
        for name, _ in sources.JAMYANG_GLYPH_FILES:
            self.write(sources.JAMYANG_GLYPHS, name, head + "\n".join(
                ["%02X\t%d\t0F40\tཀ\tletter\thigh\t1000\t-\t" % (c, c) for c in range(0x21, 0xFF)] +
                ["2C\t44\t-\t?\tsymbol\tunknown\t1174\t-\t"]) + "\n")
        rows = sources.read_jamyang_glyphs(self.ref)
        self.assertTrue(any("no row for byte(s) FF" in e for e in self.diag.errors))
        self.assertTrue(any("conflicts with" in e for e in self.diag.errors))     # 0x2C twice, differently
        self.assertEqual(rows[("Tibetisch dBu-can", 0x6B)].seq, (0x0F40,))


class JskadTable(Fixture):
    def test_duplicate_glyph_and_derived_csv_mismatch(self):
        self.write(sources.JSKAD, "tibwn.ini",
                   "// comment\n<?Input:Tibetan?>\n"
                   "k~33,1~1,92~1,33~1,109~1,111~1,123~1,125~10,118~10,120~0F40\n"
                   "kh~34,1~~1,33~1,109~1,118~1,123~1,125~10,114~10,123~0F41\n")
        self.write(sources.JSKAD, "tibwn-glyphs.csv",
                   "tmw_font,tmw_code,tm_font,tm_code,unicode_hex,unicode_text,ewts,ini_section,ini_line\n"
                   "TibetanMachineWeb,33,TibetanMachine,33,0F40,ཀ,k,Input:Tibetan,3\n"
                   "TibetanMachineWeb,33,TibetanMachine,34,0F40,ཁ,kh,Input:Tibetan,4\n")
        rows = sources.read_jskad(self.ref)
        self.assertEqual([r.vowel_u for r in rows], [(0, 111), (0, 118)])
        errors = "\n".join(self.diag.errors)
        self.assertIn("tibwn-glyphs.csv:3: error: does not match tibwn.ini line 4", errors)
        self.assertIn("tibwn.ini:4: error: TibetanMachineWeb glyph 1,33 also at", errors)


if __name__ == "__main__":
    unittest.main()
