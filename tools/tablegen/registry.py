# SPDX-License-Identifier: Apache-2.0
"""What the engine fixes about each encoding whose tables this tool writes:
font families (font index = position in the family), how a glyph or code finds
its to-Unicode record, and the capacities of the loaded tables."""

from dataclasses import dataclass
from typing import Optional, Tuple


def _dedris_names(prefix):
    names = []
    for letter in "abcdefg":
        names += ["%s%s%s" % (prefix, letter, s) for s in ("", "1", "2", "3")]
    return names + [prefix + "syma", prefix + "vowa"]


@dataclass(frozen=True)
class GlyphEncoding:
    """A font encoding: a byte means a glyph only together with its font."""
    name: str
    fonts: Tuple[str, ...]
    codes_per_font: int          # record slots per font, for codes 33 upward
    records: int                 # capacity of the loaded to-Unicode table
    twin_offset: Optional[int] = None   # fonts from here on reuse the slots of font f - offset
    has_vowel_table: bool = False
    has_variants: bool = False   # LTibetan: five variant slots per trie node

    first_code = 33

    def slot_font(self, f):
        if self.twin_offset is not None and f >= self.twin_offset:
            return f - self.twin_offset
        return f

    def addressable(self, code):
        return self.first_code <= code < self.first_code + self.codes_per_font

    def slot(self, f, code):
        return self.slot_font(f) * self.codes_per_font + code - self.first_code

    @property
    def slot_fonts(self):
        """Font indices that own record slots (the E-named twins do not)."""
        n = self.twin_offset if self.twin_offset is not None else len(self.fonts)
        return range(n)

    @property
    def record_count(self):
        """Records written: every slot of every slot-owning font."""
        return len(self.slot_fonts) * self.codes_per_font


@dataclass(frozen=True)
class CodeEncoding:
    """A Chinese-system encoding: two-byte codes, lead byte first."""
    name: str
    kind: str                    # 'code-number' (key-then-values file) or 'founder' (blank-separated records)
    records: int
    lead: Tuple[int, int]
    trail: Tuple[int, int]
    base_lead: int
    base_trail: int
    per_lead: int
    max_code: int = 0xFFFF       # the emitter drops codes above this

    def valid(self, code):
        lead, trail = code >> 8, code & 0xFF
        return self.lead[0] <= lead <= self.lead[1] and self.trail[0] <= trail <= self.trail[1]

    def slot(self, code):
        if self.name == "NS":
            return code - 0xF300
        lead, trail = code >> 8, code & 0xFF
        return (lead - self.base_lead) * self.per_lead + (trail - self.base_trail)

    def addressable(self, code):
        return self.valid(code) and code <= self.max_code and 0 <= self.slot(code) < self.records


GLYPH_ENCODINGS = {
    "TMW": GlyphEncoding("TMW", ("TibetanMachineWeb",) + tuple("TibetanMachineWeb%d" % i for i in range(1, 10)),
                         94, 1000, has_vowel_table=True),
    "TM": GlyphEncoding("TM", ("TibetanMachine",) + tuple("TibetanMachineSkt%d" % i for i in range(1, 5)),
                        222, 1333, has_vowel_table=True),
    "LTibetan": GlyphEncoding("LTibetan", ("LTibetan", "LMantra"), 222, 1333, has_variants=True),
    "OldSambhota": GlyphEncoding("OldSambhota", ("Sama", "Samb", "Samc", "Esama", "Esamb", "Esamc"),
                                 222, 1666, twin_offset=3, has_vowel_table=True),
    "NewSambhota": GlyphEncoding("NewSambhota", tuple(_dedris_names("Dedris-") + _dedris_names("Ededris-")),
                                 94, 3000, twin_offset=30),
    "TCRCBodYig": GlyphEncoding("TCRCBodYig", ("TCRC Bod-Yig", "TCRC Youtso", "TCRC Youtsoweb"), 222, 1333),
    "Jamyang": GlyphEncoding("Jamyang", ("DBu-can", "Tibetisch dBu-can", "Tibetisch dBu-can Overstrike"),
                             223, 1333),
}

CODE_ENCODINGS = {
    "NS": CodeEncoding("NS", "code-number", 1600, (0xF3, 0xF9), (0x00, 0xFF), 0xF3, 0x00, 256),
    "Ty": CodeEncoding("Ty", "code-number", 22666, (0x81, 0xF5), (0x40, 0xFF), 0x81, 0x40, 192),
    "Bzd": CodeEncoding("Bzd", "code-number", 5666, (0xA6, 0xE0), (0xA1, 0xFF), 0xA6, 0xA1, 95),
    "Fz": CodeEncoding("Fz", "founder", 4500, (0xC0, 0xFF), (0x21, 0x7E), 0xC0, 0x21, 94, max_code=0xEF6B),
}

# Order in which tables are generated and reported.
ORDER = ["TMW", "TM", "LTibetan", "OldSambhota", "NewSambhota", "TCRCBodYig", "Jamyang", "NS", "Ty", "Bzd", "Fz"]

MAX_TRIE_NODES = 6000        # nodes the from-Unicode loader can hold (the root counted as one)
MAX_GROUPS = 7               # four-digit groups in a 29-character to-Unicode record
MAX_CODE_VALUES = 6          # values per key the code-number to-Unicode loader keeps
MAX_VOWEL_FONT = 11          # vowel-table font numbers run 1..11
