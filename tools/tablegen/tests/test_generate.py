# SPDX-License-Identifier: Apache-2.0
"""End to end on the real reference data (skipped where it is absent): the run
succeeds, is deterministic, and the files say what the sources say."""
import contextlib
import io
import os
import tempfile
import unittest

import helpers  # noqa: F401  (puts the generator on the path)
import check_regen
import generate
import loaders
from registry import CODE_ENCODINGS, GLYPH_ENCODINGS

HAVE_REFERENCE = os.path.isdir(generate.DEFAULT_REFERENCE)


def run(argv):
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        status = generate.main(argv)
    return status, err.getvalue()


@unittest.skipUnless(HAVE_REFERENCE, "reference data not present")
class RealReference(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.out = [os.path.join(cls.tmp.name, d) for d in ("a", "b")]
        cls.status = [run(["--out", d, "--quiet"])[0] for d in cls.out]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def read(self, name, which=0):
        with open(os.path.join(self.out[which], name), "rb") as fh:
            return fh.read()

    def test_runs_clean_and_deterministic(self):
        self.assertEqual(self.status, [0, 0])
        names = sorted(os.listdir(self.out[0]))
        self.assertEqual(names, sorted(os.listdir(self.out[1])))
        self.assertNotIn("Hg2Uni.tbl", names)
        for name in names:
            self.assertEqual(self.read(name, 0), self.read(name, 1), name)

    def glyph(self, name, font, code):
        enc = GLYPH_ENCODINGS[name]
        records = loaders.glyph_records(self.read("%s2Uni.tbl" % name))
        return loaders.groups(records[enc.slot(font, code)])

    def code(self, name, code):
        enc = CODE_ENCODINGS[name]
        data = self.read("%s2Uni.tbl" % name)
        if enc.kind == "founder":
            return loaders.groups(loaders.glyph_records(data)[enc.slot(code)])
        return loaders.code_records(data, enc.slot)[enc.slot(code)]

    def test_examples_from_the_sources(self):
        cases = [
            (self.glyph("TMW", 0, 33), (0x0F40,)),                   # tibwn.ini k
            (self.glyph("TMW", 5, 33), (0x0F53, 0x0FA3)),            # TibetanMachineWeb5,33
            (self.glyph("TMW", 3, 106), (0x0F71,)),                  # a-chung, not UDP's letter 'a
            (self.glyph("TM", 0, 202), (0x0F0D,)),                   # TM twin of TMW 1,107
            (self.glyph("OldSambhota", 0, 0x80), (0x0F67, 0x0FB2)),  # Sama byte 0x80
            (self.glyph("OldSambhota", 3, 0x80), (0x0F67, 0x0FB2)),  # Esama shares Sama's record
            (self.glyph("NewSambhota", 1, 33), (0x0F40, 0x0F74)),    # Dedris-a1: ka + u
            (self.glyph("NewSambhota", 33, 35), (0x0F41, 0x0F71, 0x0F74)),  # Ededris-a3 as Dedris-a3
            (self.glyph("TCRCBodYig", 2, 61), (0x0F40, 0x0FB2)),
            (self.glyph("Jamyang", 1, 0x6B), (0x0F40,)),
            (self.code("NS", 0xF300), (0x0F68, 0x0F72)),
            (self.code("NS", 0xF7CD), (0x0F54, 0x0FB2, 0x0F71, 0x0F74)),
            (self.code("Ty", 0x8141), (0x0F40, 0x0F90)),
            (self.code("Bzd", 0xB0B9), (0x0F67, 0x0FB2)),
            (self.code("Fz", 0xC054), (0x0F41,)),
            # Rows read from the fonts: TCRC Bod-Yig and Youtso differ at 0xF3 and 0x8D.
            (self.glyph("TCRCBodYig", 0, 0xF3), (0x0F71, 0x0F74)),
            (self.glyph("TCRCBodYig", 1, 0xF3), (0x0F7C,)),
            (self.glyph("TCRCBodYig", 0, 0x8D), (0x0F74,)),
            (self.glyph("TCRCBodYig", 1, 0x8D), ()),
            (self.glyph("TCRCBodYig", 0, 0xCC), (0x0FB7,)),
            # Jamyang: the two fonts swap 0x66 and 0xF8; the Mac bytes 0x82..0x9C are stacks.
            (self.glyph("Jamyang", 1, 0x66), (0x0F67, 0x0FA5)),
            (self.glyph("Jamyang", 2, 0xF8), (0x0F67, 0x0FA5)),
            (self.glyph("Jamyang", 2, 0x97), (0x0F56, 0x0FB1)),
            (self.glyph("Jamyang", 2, 0x81), (0x0F74,)),
            (self.code("Fz", 0xC055), (0x0F42,)),
            (self.code("Bzd", 0xB0D4), (0x0F41,)),
        ]
        for got, expected in cases:
            self.assertEqual(got, expected)

    def test_from_unicode_and_vowels(self):
        root, singles, count = loaders.from_unicode(self.read("Uni2TMW.tbl"))
        self.assertEqual(loaders.walk(root, (0x0F40,)).value, 33 * 256 + 0)
        self.assertEqual(singles[0x0F0B], 45 * 256 + 0)
        self.assertLess(count, 6000)
        root, _, _ = loaders.from_unicode(self.read("Uni2Jamyang.tbl"))
        self.assertEqual(loaders.walk(root, (0x0F44,)).value, 0x4E * 256 + 2)   # nga, in the Overstrike font
        root, _, _ = loaders.from_unicode(self.read("Uni2TCRCBodYig.tbl"))
        self.assertEqual(loaders.walk(root, (0x0F71,)).value, 0xD7 * 256)       # not the lowest a-chung 0x8C
        root, _, _ = loaders.from_unicode(self.read("Uni2Ty.tbl"))
        self.assertEqual(loaders.walk(root, (0x0F40, 0x0F90)).value, 0x8141)
        self.assertEqual(self.read("VowelsForTMW.tbl").split(b"\n")[0], b"1,33\t1,111\t10,118\t10,120\t")
        for name in ("TM2Uni.tbl", "Uni2NS.tbl", "TCRCconstantChart.tbl", "VowelsForOldSambhota.tbl"):
            self.assertTrue(self.read(name))


class MissingInputs(unittest.TestCase):
    def test_missing_reference_file_fails_with_its_name(self):
        with tempfile.TemporaryDirectory() as tmp:
            status, err = run(["--reference", tmp, "--out", os.path.join(tmp, "out")])
            self.assertEqual(status, 1)
            self.assertIn("thdl-jskad-tibwn/tibwn.ini: error: reference file missing", err)
            self.assertFalse(os.path.exists(os.path.join(tmp, "out")))

    def test_regeneration_check_skips_without_reference(self):
        with contextlib.redirect_stdout(io.StringIO()) as out:
            status = check_regen.main(["--reference", "/nonexistent/reference"])
        self.assertEqual(status, 77)
        self.assertIn("skipping", out.getvalue())


if __name__ == "__main__":
    unittest.main()
