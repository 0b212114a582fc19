#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Coverage report for the generated tables: per encoding, the fonts and glyphs
its to-Unicode table covers, the Unicode sequences its from-Unicode table can
write, and how much of a real Unicode Tibetan text the writer can put out.

    tools/tablegen/coverage.py [--tables DIR] [--corpus FILE] [--out FILE] [--roundtrip FILE]

It reads the table files as the engine's loaders do (see loaders.py), so it
measures what ships, not what the generator meant.  The corpus check walks every
run of Tibetan text through the from-Unicode trie by greedy longest match, one
link per code point and no backtracking, as the writer does: a stack counts as
written when each of its code points ends up in a match that has a glyph (or
code); a match that stops on a node without one is written as a blank.

--roundtrip names a TAB-separated file "encoding<TAB>text" whose text fills the
round-trip column; without it the column reads "pending (needs RTF reading)"."""

import argparse
import collections
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import loaders   # noqa: E402
import walker    # noqa: E402
from registry import CODE_ENCODINGS, GLYPH_ENCODINGS, ORDER   # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
DEFAULT_CORPUS = os.path.join(os.path.dirname(REPO), "shared", "corpus", "kangyur-dev-sample.clean.utf8.txt")
PENDING = "pending (needs RTF reading)"

# What the reference data itself leaves out (from each folder's PROVENANCE).
PARTIAL = [
    ("TCRCBodYig", "the fonts have no glyph at all for subjoined ssa (ཀྵ), for subjoined ya under letters "
                   "without a precomposed ya stack (དྱ སྱ ནྱ ཧྱ), for ཋ and ཏྶ, and for a bare anusvara ཾ: "
                   "0x23, which the earlier table read as ཾ, is ༷ (a circle below) in the fonts, so ཾ "
                   "is written only together with a vowel (ིཾ ེཾ ོཾ ཽཾ ྀཾ). The subjoined tsha of ཙྪ is byte "
                   "0xFF, beyond the 222 codes per font the table holds. Rows the font check reads "
                   "below medium-high confidence only read (see SOURCES.md)."),
    ("Jamyang", "no data exists for the font \"DBu-can\" (font index 0). The two Tibetisch dBu-can "
                "fonts have no glyph for ལྔ nor for the candrabindu ྃ (ཧཱུྃ); ལྡ (0x2B), རྗ (0x93), རྙ (0x4A) and ངྒ (0x22) "
                "exist but were read with medium confidence only, so they read and are not written."),
    ("Ty", "about a third of the Tongyuan code space is matched (set-A stacks and 82 single characters)."),
    ("Bzd", "only the 391 codes of the small BZDMT font matched by outline, and 19 read from the fonts; "
            "the codes of the larger BZDBT font are not read yet (སྦྱ, vowel stacks with a-chung)."),
    ("Fz", "about 1,800 Sanskrit and stack+mark codes are not identified; the 7-bit code is inferred from "
           "the font's GB2312 code."),
]


class Loaded:
    def __init__(self, name, tables_dir):
        self.name = name
        path = lambda f: os.path.join(tables_dir, f)   # noqa: E731
        with open(path("%s2Uni.tbl" % name), "rb") as fh:
            to_uni = fh.read()
        with open(path("Uni2%s.tbl" % name), "rb") as fh:
            from_uni = fh.read()
        glyph = GLYPH_ENCODINGS.get(name)
        code = CODE_ENCODINGS.get(name)
        if glyph or code.kind == "founder":
            self.records = {i: loaders.groups(r) for i, r in enumerate(loaders.glyph_records(to_uni)) if r}
        else:
            self.records = loaders.code_records(to_uni, code.slot)
        self.root, self.singles, self.nodes = loaders.from_unicode(
            from_uni, variants=bool(glyph and glyph.has_variants), last_wins_digits=(name == "TMW"))
        self.chart = {}
        if name == "TCRCBodYig":
            with open(path("TCRCvowelChart.tbl"), "rb") as a, open(path("TCRCconstantChart.tbl"), "rb") as b:
                _, self.chart = loaders.tcrc_charts(a.read(), b.read())

    def sequences(self):
        """Number of key sequences that carry a value."""
        count, stack = 0, [self.root]
        while stack:
            node = stack.pop()
            count += node is not self.root and node.value is not None
            stack.extend(node.children.values())
        return count + len(self.singles)

    def font_coverage(self):
        glyph = GLYPH_ENCODINGS.get(self.name)
        if glyph is None:
            return None
        fonts = [f for f in range(len(glyph.fonts))
                 if any(glyph.slot(f, c) in self.records for c in range(33, 33 + glyph.codes_per_font))]
        return len(fonts), len(glyph.fonts)


def is_mark(cp):
    return unicodedata.category(chr(cp)) in ("Mn", "Mc")


def runs(text):
    """Maximal runs of Tibetan code points (everything else ends a run)."""
    run = []
    for ch in text:
        cp = ord(ch)
        if 0x0F00 <= cp <= 0x0FFF:
            run.append(cp)
        elif run:
            yield run
            run = []
    if run:
        yield run


def stacks(run):
    """(start, end) of each stack: a non-mark code point with the marks after it."""
    out = []
    for i, cp in enumerate(run):
        if i == 0 or not is_mark(cp):
            out.append([i, i + 1])
        else:
            out[-1][1] = i + 1
    return out


def simulate(loaded, run):
    pair_ok = None
    if loaded.name == "TCRCBodYig":
        def pair_ok(base, sub):
            cell = loaded.chart.get((base - 0x0F40, sub - 0x0F90))
            return bool(cell and cell[0] and cell[1])
    return walker.simulate(loaded.root, loaded.singles, run, loaded.name, pair_ok)


def corpus_figures(loaded, text_runs):
    total = written = 0
    letter_total = letter_written = 0
    distinct = collections.Counter()
    distinct_ok = set()
    failures = collections.Counter()
    for run in text_runs:
        ok = simulate(loaded, run)
        for a, b in stacks(run):
            seq = tuple(run[a:b])
            good = all(ok[a:b])
            total += 1
            written += good
            if 0x0F40 <= run[a] <= 0x0F6C or 0x0F88 <= run[a] <= 0x0F8C:
                letter_total += 1
                letter_written += good
                distinct[seq] += 1
                if good:
                    distinct_ok.add(seq)
                else:
                    failures[seq] += 1
    return {
        "stacks": (written, total), "letters": (letter_written, letter_total),
        "distinct": (len(distinct_ok), len(distinct)), "failures": failures,
    }


def pct(a, b):
    return "%.1f%%" % (100.0 * a / b) if b else "-"


def render(tables_dir, corpus_path, roundtrip):
    text_runs = None
    if corpus_path and os.path.exists(corpus_path):
        with open(corpus_path, encoding="utf-8") as fh:
            text_runs = [r for r in runs(unicodedata.normalize("NFD", fh.read()))]
    out = ["# Table coverage", "",
           "Made by `tools/tablegen/coverage.py` from the files in `tables/` (read as the engine's",
           "loaders read them)%s." % (" and the corpus `%s`" % os.path.basename(corpus_path) if text_runs else ""), "",
           "- **fonts**: fonts of the family with at least one mapped glyph (E-named twins share",
           "  their plain font's records).",
           "- **glyphs / codes mapped**: non-empty to-Unicode records.",
           "- **sequences**: Unicode sequences the from-Unicode table gives a glyph or code for",
           "  (trie nodes with a value plus single records); **nodes**: trie nodes below the root.",
           "- **corpus**: stacks of the corpus the writer puts out completely (greedy longest",
           "  match, as the writer walks the trie); *letter stacks* start with a consonant, *all*",
           "  also counts punctuation, digits and marks; *distinct* counts each letter stack once.",
           "- **round trip**: Unicode -> encoding -> Unicode on the corpus.", "",
           "| encoding | fonts | glyphs / codes mapped | sequences | nodes | corpus: letter stacks | corpus: all stacks | corpus: distinct letter stacks | round trip |",
           "|---|---|---|---|---|---|---|---|---|"]
    details = []
    for name in ORDER:
        loaded = Loaded(name, tables_dir)
        fc = loaded.font_coverage()
        fonts = "%d of %d" % fc if fc else "-"
        row = [name, fonts, str(len(loaded.records)), str(loaded.sequences()), str(loaded.nodes)]
        if text_runs is not None:
            fig = corpus_figures(loaded, text_runs)
            for key in ("letters", "stacks", "distinct"):
                a, b = fig[key]
                row.append("%d of %d (%s)" % (a, b, pct(a, b)))
            top = ", ".join("%s %d" % ("".join(map(chr, s)), n) for s, n in
                            sorted(fig["failures"].items(), key=lambda kv: (-kv[1], kv[0]))[:12])
            details.append("- `%s`: %s" % (name, top or "none"))
        else:
            row += ["-", "-", "-"]
        row.append(roundtrip.get(name, PENDING))
        out.append("| " + " | ".join(row) + " |")
    out.append("")
    out.append("Huaguang (`Hg`) has no tables: no public mapping data exists for it.")
    out.append("")
    out += ["## Why some encodings are partial", ""] + ["- `%s`: %s" % kv for kv in PARTIAL] + [""]
    if details:
        out += ["## Most frequent letter stacks the writer cannot put out completely", ""] + details + [""]
    return "\n".join(out)


def read_roundtrip(path):
    result = {}
    if path:
        with open(path, encoding="utf-8") as fh:
            for line in fh:
                parts = line.rstrip("\n").split("\t", 1)
                if len(parts) == 2:
                    result[parts[0]] = parts[1]
    return result


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--tables", default=os.path.join(REPO, "tables"))
    ap.add_argument("--corpus", default=DEFAULT_CORPUS)
    ap.add_argument("--out", default=None, help="write the report here (default: standard output)")
    ap.add_argument("--roundtrip", default=None)
    args = ap.parse_args(argv)
    text = render(args.tables, args.corpus, read_roundtrip(args.roundtrip))
    if args.out:
        with open(args.out, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
