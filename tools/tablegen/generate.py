#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Generate Brellin's mapping tables for the glyph-font and Chinese-system
encodings from the reference data, and the generated part of SOURCES.md.

    tools/tablegen/generate.py [--reference DIR] [--out DIR]

The reference directory defaults to ../shared/reference beside the repository,
the output directory to tables/ in the repository.  The run prints every
problem it finds with its file and line and exits with status 1 when any of them
is an error; warnings (rows set aside by a stated rule, disagreements between
sources) leave the status at 0.  Same input, byte-identical output."""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import fromuni          # noqa: E402
import loaders          # noqa: E402
import merge            # noqa: E402
import sources          # noqa: E402
import sourcesmd        # noqa: E402
import tcrc             # noqa: E402
import vowels           # noqa: E402
import writers          # noqa: E402
from diagnostics import Diagnostics     # noqa: E402
from registry import CODE_ENCODINGS, GLYPH_ENCODINGS, MAX_TRIE_NODES, ORDER   # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
DEFAULT_REFERENCE = os.path.join(os.path.dirname(REPO), "shared", "reference")

# The file each reader needs; a missing one is an error, not a skipped table.
REQUIRED = [
    (sources.JSKAD, "tibwn.ini"), (sources.JSKAD, "tibwn-glyphs.csv"),
    (sources.UDP, "udp-bytes.csv"), (sources.TIBLEGENC, "legacy-bytes.csv"),
    (sources.KARMAPA, "dedris-base-tables.csv"), (sources.SAMDUK, "tcrc_to_unicode_map.json"),
    (sources.SAMDUK, "tcrc-bytes.csv"), (sources.GBT, "ns-set-a.tsv"),
    (sources.TONGYUAN, "ty-set-a.tsv"), (sources.BANZHIDA, "bzd-bzdmt.tsv"),
    (sources.FOUNDER, "fz-zwxbt.tsv"),
    (sources.TCRC_CHECK, "tcrc-bodyig-bytes.tsv"), (sources.FOUNDER_CHECK, "fz-zwxbt-additions.tsv"),
    (sources.BANZHIDA_CHECK, "bzd-additions.tsv"),
] + [(sources.VERHUFEN, name) for name, _ in sources.JAMYANG_FILES] + [
    (sources.JAMYANG_GLYPHS, name) for name, _ in sources.JAMYANG_GLYPH_FILES]


class Result:
    """Everything generated for one encoding, for the files and the report."""

    def __init__(self, table, fu):
        self.table = table
        self.fu = fu
        self.files = {}          # file name -> bytes
        self.vowel_rows = []     # vowel-table records, (key glyph, pairs)
        self.chart = None        # TCRC: (columns, consonant rows, vowel rows)


def read_sources(ref):
    return {
        "jskad": sources.read_jskad(ref), "udp": sources.read_udp(ref),
        "tiblegenc": sources.read_tiblegenc(ref), "karmapa": sources.read_karmapa(ref),
        "samduk": sources.read_samduk(ref), "ns": sources.read_ns(ref),
        "ty": sources.read_tongyuan(ref), "bzd": sources.read_banzhida(ref),
        "fz": sources.read_founder(ref), "verhufen": sources.read_verhufen(ref),
        "tcrc_check": sources.read_tcrc_check(ref), "fz_check": sources.read_founder_check(ref),
        "bzd_check": sources.read_banzhida_check(ref), "jamyang": sources.read_jamyang_glyphs(ref),
    }


def build(ref, diag):
    src = read_sources(ref)
    m = merge.Merger(diag, src)
    tables = {
        "TMW": m.tmw(), "TM": m.tm(), "LTibetan": m.ltibetan(), "OldSambhota": m.old_sambhota(),
        "NewSambhota": m.new_sambhota(), "TCRCBodYig": m.tcrc(), "Jamyang": m.jamyang(),
        "NS": m.codes("NS", "ns"), "Ty": m.codes("Ty", "ty"), "Bzd": m.codes("Bzd", "bzd", "bzd_check"),
        "Fz": m.codes("Fz", "fz", "fz_check"),
    }
    results = {}
    for name in ORDER:
        table = tables[name]
        fu = fromuni.build(table)
        if fu.nodes + 1 > MAX_TRIE_NODES:
            diag.error("Uni2%s.tbl" % name, "%d trie nodes, the loader holds %d" % (fu.nodes + 1, MAX_TRIE_NODES))
        res = Result(table, fu)
        try:
            _write(name, res, src, results, diag)
        except writers.FormatError as exc:
            diag.error("%s tables" % name, str(exc))
        results[name] = res
    return results


def _write(name, res, src, done, diag):
    table, fu = res.table, res.fu
    if name in GLYPH_ENCODINGS:
        enc = GLYPH_ENCODINGS[name]
        records = [None] * enc.record_count
        for (f, c), mapping in table.glyphs.items():
            if f in enc.slot_fonts:
                records[enc.slot(f, c)] = mapping.seq
        if len(records) > enc.records:
            diag.error("%s2Uni.tbl" % name, "%d records, the loader holds %d" % (len(records), enc.records))
        res.files["%s2Uni.tbl" % name] = writers.to_unicode_records(records)
        res.files["Uni2%s.tbl" % name] = writers.from_unicode(fromuni.values(fu, variants=enc.has_variants))
    else:
        enc = CODE_ENCODINGS[name]
        if enc.kind == "founder":
            records = [None] * enc.records
            for code, mapping in table.glyphs.items():
                records[enc.slot(code)] = mapping.seq
            while records and records[-1] is None:
                records.pop()
            res.files["%s2Uni.tbl" % name] = writers.to_unicode_records(records)
        else:
            items = sorted((code, m.seq) for code, m in table.glyphs.items())
            res.files["%s2Uni.tbl" % name] = writers.to_unicode_codes(items)
        res.files["Uni2%s.tbl" % name] = writers.from_unicode(fromuni.values(fu))
    if name == "TMW":
        res.vowel_rows = vowels.tmw(src["jskad"], table, diag)
        res.files["VowelsForTMW.tbl"] = writers.vowel_table(res.vowel_rows)
    elif name == "TM":
        res.vowel_rows = vowels.tm(src["jskad"], done["TMW"].vowel_rows, diag)
        res.files["VowelsForTM.tbl"] = writers.vowel_table(res.vowel_rows)
    elif name == "OldSambhota":
        res.vowel_rows = vowels.same_font(table, GLYPH_ENCODINGS[name])
        res.files["VowelsForOldSambhota.tbl"] = writers.vowel_table(res.vowel_rows)
    elif name == "TCRCBodYig":
        columns, rows, vowel_rows = tcrc.charts(table, fu, diag)
        res.chart = (columns, rows, vowel_rows)
        res.files["TCRCvowelChart.tbl"] = writers.tcrc_vowel_chart(vowel_rows)
        res.files["TCRCconstantChart.tbl"] = writers.tcrc_consonant_chart(columns, rows)
    _read_back(name, res, diag)


def _slot(name, key):
    if name in GLYPH_ENCODINGS:
        return GLYPH_ENCODINGS[name].slot(*key)
    return CODE_ENCODINGS[name].slot(key)


def _read_back(name, res, diag):
    """Load every written file through the loader model and compare it with what
    was meant to be written."""
    table, fu = res.table, res.fu
    to_uni = res.files["%s2Uni.tbl" % name]
    expected = {_slot(name, key): m.seq for key, m in table.glyphs.items()}
    if name in GLYPH_ENCODINGS or CODE_ENCODINGS[name].kind == "founder":
        got = {i: loaders.groups(r) for i, r in enumerate(loaders.glyph_records(to_uni)) if r}
    else:
        got = loaders.code_records(to_uni, CODE_ENCODINGS[name].slot)
    if got != expected:
        bad = sorted(set(got.items()) ^ set(expected.items()))[:3]
        diag.error("%s2Uni.tbl" % name, "does not read back as the merged table (e.g. records %s)" % bad)
    enc = GLYPH_ENCODINGS.get(name)
    root, singles, count = loaders.from_unicode(res.files["Uni2%s.tbl" % name], variants=bool(enc and enc.has_variants))
    if count != fu.nodes:
        diag.error("Uni2%s.tbl" % name, "%d trie nodes read back, %d expected" % (count, fu.nodes))
    for seq, value in fromuni.values(fu):
        single = len(seq) == 1 and not 0x0F40 <= seq[0] <= 0x0FBC
        got_value = singles.get(seq[0]) if single else getattr(loaders.walk(root, seq), "value", None)
        if got_value != value:
            diag.error("Uni2%s.tbl" % name, "%s reads back as %r, expected %r" % (seq, got_value, value))
    for fname, data in res.files.items():
        if fname.startswith("Vowels"):
            want = {key[0] * 256 + key[1]: [(p[0] + 1, p[1]) if p else None for p in pairs] for key, pairs in res.vowel_rows}
            if loaders.vowel_table(data) != want:
                diag.error(fname, "does not read back as the vowel records")
    if res.chart is not None:
        columns, rows, vowel_rows = res.chart
        vowel, cells = loaders.tcrc_charts(res.files["TCRCvowelChart.tbl"], res.files["TCRCconstantChart.tbl"])
        want_cells = {(b - 0x0F40, s - 0x0F90): c for b, cs in rows for s, c in zip(columns, cs)}
        if cells != want_cells or vowel != {g: list(cols) for g, cols in vowel_rows}:
            diag.error("TCRC charts", "do not read back as generated")


def write_outputs(results, out_dir, reference_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name in ORDER:
        for fname, data in sorted(results[name].files.items()):
            with open(os.path.join(out_dir, fname), "wb") as fh:
                fh.write(data)
    sourcesmd.update(os.path.join(out_dir, "SOURCES.md"), sourcesmd.render(results, reference_dir))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reference", default=DEFAULT_REFERENCE, help="reference data directory (default: %(default)s)")
    ap.add_argument("--out", default=os.path.join(REPO, "tables"), help="output directory (default: %(default)s)")
    ap.add_argument("--quiet", action="store_true", help="print errors and the summary only")
    args = ap.parse_args(argv)
    diag = Diagnostics()
    ref = sources.Reference(args.reference, diag)
    missing = [ref.rel(folder, name) for folder, name in REQUIRED if not ref.exists(folder, name)]
    if missing:
        for m in missing:
            diag.error(m, "reference file missing")
        diag.print(quiet=args.quiet)
        return 1
    results = build(ref, diag)
    if not diag.errors:
        write_outputs(results, args.out, args.reference)
    diag.print(quiet=args.quiet)
    return 1 if diag.errors else 0


if __name__ == "__main__":
    sys.exit(main())
