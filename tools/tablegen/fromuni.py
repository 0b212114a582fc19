# SPDX-License-Identifier: Apache-2.0
"""The from-Unicode direction: which glyph or code is written for each Unicode
sequence.

Choice rule: when several glyphs give the same sequence, the one in the lowest
font index wins, then the lowest code (for Chinese-system encodings: the lowest
code), except where an encoding states a preference (PREFERENCES).  A glyph
whose meaning rests on a row below the writing confidence is never chosen.  Only sequences the loader can hold are kept: all code points in
U+0F40..U+0FBC (a trie path), or one code point of U+0F00..U+0FCF outside that
range (a single record).  Everything else is skipped and counted.

Nodes without a glyph: the writer walks the trie without backtracking, so a run
that stops on a node of two or more code points that has no glyph of its own
(it only leads on to longer stacks) is written as a blank, losing all those code
points.  When the shorter matches left after removing the longer stacks can
write that node's sequence completely, the longer stacks are left out; when they
cannot, the stacks are kept (the sequence is lost either way, the longer stacks
are not).  For TCRC Bod-Yig a two-letter node whose letters have glyphs of their
own is covered by the consonant chart instead."""

import collections
from dataclasses import dataclass, field

import walker
from unitext import key_kind


@dataclass
class FromUnicode:
    name: str
    entries: dict = field(default_factory=dict)    # seq -> (font, code) or code
    skipped: collections.Counter = field(default_factory=collections.Counter)
    skipped_examples: dict = field(default_factory=dict)
    nodes: int = 0          # trie nodes below the root
    valueless: list = field(default_factory=list)   # trie nodes that only lead on to longer stacks

    def trie_keys(self):
        return [s for s in self.entries if key_kind(s) == "trie"]

    def single_keys(self):
        return [s for s in self.entries if key_kind(s) == "single"]


# Per-encoding exclusions, each with the reason that goes into the report.
def _tcrc_exclusion(seq):
    # The TCRC writer composes a-chung + vowel u itself (the a-chung glyph
    # plus 18 is the combined glyph), so the combined glyphs must not be
    # matched as one stack.
    return "a-chung + u is composed by the writer" if seq == (0x0F71, 0x0F74) else None


def _ns_exclusion(seq):
    # A one-code-point match in a National Standard target is written as the
    # Unicode character itself; the table holds stacks only.
    return "single code points are written as Unicode" if len(seq) == 1 else None


EXCLUSIONS = {"TCRCBodYig": _tcrc_exclusion, "NS": _ns_exclusion}

# Glyphs of TCRC Bod-Yig that hang lowest: the vowel u 0x8D, the a-chung 0x8C and
# a-chung + u 0xF3 fit only under a letter with the low subjoined ha 0xCC, where
# the writer chooses them from the vowel chart.  They are never the default.
TCRC_LOWEST = (0x8C, 0x8D, 0xF3)
# Jamyang: Tibetisch dBu-can Overstrike (font 2) draws its vowel signs and the
# vowel u with no advance, attached to the glyph before them; Tibetisch dBu-can
# gives the same bytes an advance of their own, so only the Overstrike font
# writes a syllable as it should look.
JAMYANG_WRITING_FONT = 2

PREFERENCES = {
    "TCRCBodYig": lambda key: (key[1] in TCRC_LOWEST, key),
    "Jamyang": lambda key: (key[0] != JAMYANG_WRITING_FONT, key),
}


def build(table):
    out = FromUnicode(table.name)
    exclude = EXCLUSIONS.get(table.name, lambda seq: None)
    candidates = collections.defaultdict(list)
    skipped = collections.defaultdict(set)
    for key, mapping in table.glyphs.items():
        seq = mapping.seq
        why = exclude(seq) or (None if key_kind(seq) else "cannot be a from-Unicode key")
        if why is None and not mapping.writes:
            why = "read only: the glyph's row is below the writing confidence"
        if why:
            skipped[why].add(seq)       # a sequence counts once, however many glyphs give it
        else:
            candidates[seq].append(key)
    for why, seqs in skipped.items():
        seqs -= set(candidates)     # still written through another glyph
        if seqs:
            out.skipped[why] = len(seqs)
            out.skipped_examples[why] = sorted(seqs)[:5]
    rank = PREFERENCES.get(table.name)
    for seq, keys in candidates.items():
        out.entries[seq] = min(keys, key=rank)
    pruned = _prune_blank_paths(table.name, out.entries)
    if pruned:
        why = "passes a node without a glyph that shorter matches can write"
        out.skipped[why] = len(pruned)
        out.skipped_examples[why] = sorted(pruned)[:5]
    prefixes = set()
    for seq in out.trie_keys():
        for k in range(1, len(seq) + 1):
            prefixes.add(seq[:k])
    out.nodes = len(prefixes)
    out.valueless = sorted(p for p in prefixes if p not in out.entries)
    return out


def chart_pair(name, entries):
    """For TCRC Bod-Yig: whether the consonant chart can stand in for a
    two-letter node without a glyph (base U+0F40..U+0F6A, subjoined
    U+0F90..U+0FBC, each letter with a glyph of its own)."""
    if name != "TCRCBodYig":
        return None
    return lambda b, s: 0x0F40 <= b <= 0x0F6A and 0x0F90 <= s <= 0x0FBC and (b,) in entries and (s,) in entries


def _nodes_without_glyph(entries):
    prefixes = set()
    for seq in entries:
        if key_kind(seq) == "trie":
            prefixes.update(seq[:k] for k in range(2, len(seq)))
    return sorted((p for p in prefixes if p not in entries), key=lambda p: (len(p), p))


def _prune_blank_paths(name, entries):
    """Remove (in place) the stacks below nodes without a glyph, by the rule in
    the module comment; returns the removed sequences."""
    removed = []
    pair_ok = chart_pair(name, entries)
    settled = set()
    while True:
        for node in _nodes_without_glyph(entries):
            if node in settled or (pair_ok and len(node) == 2 and pair_ok(*node)):
                continue
            below = [s for s in entries if len(s) > len(node) and s[:len(node)] == node]
            rest = [s for s in entries if s not in set(below)]
            root, singles = walker.trie_from(rest)
            if all(walker.simulate(root, singles, list(node), name, chart_pair(name, set(rest)))):
                for s in below:
                    del entries[s]
                removed += below
                break
            settled.add(node)
        else:
            return removed


def values(fu, variants=False):
    """(seq, value) pairs in file order: trie entries first, then single records,
    each group sorted by sequence.  After a single record's value the loader stays
    on that record, so no trie key may follow one.  Glyph values are
    glyph*256 + font index; LTibetan trie nodes get the same glyph in all five
    variant slots (glyph*256 + variant*16 + font); codes are lead*256 + trail."""
    out = []
    order = sorted(fu.trie_keys()) + sorted(fu.single_keys())
    for seq in order:
        v = fu.entries[seq]
        if isinstance(v, tuple):
            font, glyph = v
            if variants and key_kind(seq) == "trie":
                out += [(seq, glyph * 256 + variant * 16 + font) for variant in range(5)]
            else:
                out.append((seq, glyph * 256 + (font & 0xFF)))
        else:
            out.append((seq, v))
    return out
