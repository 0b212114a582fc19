# SPDX-License-Identifier: Apache-2.0
"""Unicode Tibetan helpers: parsing code point lists, NFD, and the checks that
decide whether a source row's output is usable Tibetan text."""

import unicodedata

TIBETAN_FIRST, TIBETAN_LAST = 0x0F00, 0x0FFF

# Code points the from-Unicode trie can hold as keys; every other code point of
# U+0F00..U+0FCF has a single record of its own.
TRIE_FIRST, TRIE_LAST = 0x0F40, 0x0FBC
SINGLE_FIRST, SINGLE_LAST = 0x0F00, 0x0FCF

# Signs that only make sense attached to a letter: vowel signs and subjoined
# consonants.  A source row that puts one directly after punctuation or a digit
# has been produced mechanically (e.g. "vowel appended to every glyph").
DEPENDENT_SIGNS = set(range(0x0F71, 0x0F7E)) | {0x0F80, 0x0F81} | set(range(0x0F8D, 0x0FBD))

BASE_CONSONANTS = set(range(0x0F40, 0x0F6D)) - {0x0F48}
SUBJOINED = set(range(0x0F8D, 0x0FBD)) - {0x0F98}


class SequenceError(ValueError):
    """A field that is not a list of hexadecimal code points."""


def parse_hex_list(text, separator=None):
    """'0F40 0FB1' -> (0x0F40, 0x0FB1).  An empty field gives ()."""
    parts = text.split(separator) if separator else text.split()
    out = []
    for p in parts:
        p = p.strip()
        if not p:
            continue
        if not all(ch in "0123456789abcdefABCDEF" for ch in p) or len(p) > 6:
            raise SequenceError("not a hexadecimal code point: %r" % p)
        out.append(int(p, 16))
    return tuple(out)


def nfd(seq):
    """Canonical decomposition (and canonical reordering) of a code point tuple."""
    return tuple(ord(ch) for ch in unicodedata.normalize("NFD", "".join(map(chr, seq))))


def is_tibetan(cp):
    return TIBETAN_FIRST <= cp <= TIBETAN_LAST and unicodedata.category(chr(cp)) != "Cn"


def _is_independent_non_letter(cp):
    cat = unicodedata.category(chr(cp))
    return cat[0] in "PNSZ"


def problem(seq):
    """Why a (normalised) sequence cannot be used as a glyph's meaning, or None.

    The reasons are stable short texts, reported in warnings."""
    if not seq:
        return "empty"
    bad = [cp for cp in seq if not is_tibetan(cp)]
    if bad:
        return "not Tibetan (%s)" % " ".join("U+%04X" % cp for cp in bad)
    for prev, cp in zip(seq, seq[1:]):
        if cp in DEPENDENT_SIGNS and _is_independent_non_letter(prev):
            return "sign U+%04X after non-letter U+%04X" % (cp, prev)
    return None


def is_consonant_stack(seq):
    """A base consonant followed only by subjoined consonants (no vowel, no mark)."""
    return bool(seq) and seq[0] in BASE_CONSONANTS and all(cp in SUBJOINED for cp in seq[1:])


def fmt(seq):
    return " ".join("%04X" % cp for cp in seq)


def key_kind(seq):
    """How a sequence can be stored in a from-Unicode table:
    'trie'   - every code point is a trie key (U+0F40..U+0FBC);
    'single' - one code point outside that range but within U+0F00..U+0FCF;
    None     - cannot be expressed (a mix, several single-record code points,
               or a code point beyond U+0FCF)."""
    if all(TRIE_FIRST <= cp <= TRIE_LAST for cp in seq):
        return "trie"
    if len(seq) == 1 and SINGLE_FIRST <= seq[0] <= SINGLE_LAST:
        return "single"
    return None
