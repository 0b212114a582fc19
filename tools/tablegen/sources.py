# SPDX-License-Identifier: Apache-2.0
"""Readers for the reference folders.  Each reader checks the rows it reads
(column counts, code ranges, hexadecimal fields, duplicates) and returns rows
that carry the normalised Unicode sequence and the file and line they came from.

A row whose output is not usable Tibetan keeps seq = None and says why in
`reason`; the merge rules decide whether that is worth a warning."""

import csv
import json
import os
from dataclasses import dataclass, field
from typing import Optional, Tuple

from diagnostics import at
from registry import CODE_ENCODINGS, GLYPH_ENCODINGS
from unitext import SequenceError, nfd, parse_hex_list, problem

# Folder names inside the reference directory.
JSKAD = "thdl-jskad-tibwn"
UDP = "bdrc-udp-table"
TIBLEGENC = "bdrc-tiblegenc-2022-legacy"
KARMAPA = "karmapa-sambhota-parser"
SAMDUK = "samduk-tcrc-youtso"
GBT = "gbt20542-set-a-fonts"
TONGYUAN = "tongyuan-tibetbt-outline-match"
BANZHIDA = "banzhida-bzdmt-outline-match"
FOUNDER = "founder-zwxbt-outline-match"
VERHUFEN = "verhufen-dbucan-outline-match"


@dataclass
class Row:
    source: str
    font: str                    # font name as the source spells it ('' for code encodings)
    code: int                    # font byte, or two-byte code lead*256+trail
    seq: Optional[Tuple[int, ...]]   # NFD sequence, None when unusable
    where: str                   # "folder/file:line"
    raw: Tuple[int, ...] = ()    # the sequence as the source spells it
    reason: Optional[str] = None  # why seq is None
    extra: dict = field(default_factory=dict)


class Reference:
    """Opens files below the reference directory and reports paths relative to it."""

    def __init__(self, root, diag):
        self.root = root
        self.diag = diag

    def path(self, folder, name):
        return os.path.join(self.root, folder, name)

    def rel(self, folder, name):
        return "%s/%s" % (folder, name)

    def exists(self, folder, name):
        return os.path.isfile(self.path(folder, name))

    def csv_rows(self, folder, name, columns):
        """Yield (line, dict) for a UTF-8 CSV with a header row."""
        rel = self.rel(folder, name)
        with open(self.path(folder, name), encoding="utf-8-sig", newline="") as fh:
            reader = csv.reader(fh)
            header = next(reader)
            if header != columns:
                self.diag.error(at(rel, 1), "unexpected header %r, expected %r" % (header, columns))
                return
            for rec in reader:
                if len(rec) != len(columns):
                    self.diag.error(at(rel, reader.line_num), "expected %d columns, found %d" % (len(columns), len(rec)))
                    continue
                yield reader.line_num, dict(zip(columns, rec))

    def tsv_rows(self, folder, name, ncols):
        """Yield (line, fields) for a TAB-separated file with '#' header lines."""
        rel = self.rel(folder, name)
        with open(self.path(folder, name), encoding="utf-8") as fh:
            for lineno, line in enumerate(fh, 1):
                line = line.rstrip("\r\n")
                if line.startswith("#") or not line:
                    continue
                fields = line.split("\t")
                if len(fields) != ncols:
                    self.diag.error(at(rel, lineno), "expected %d TAB-separated fields, found %d" % (ncols, len(fields)))
                    continue
                yield lineno, fields


def interpret(raw):
    """(seq, reason) for a code point tuple as a source gives it."""
    if not raw:
        return None, "no output"
    seq = nfd(raw)
    why = problem(seq)
    return (None, why) if why else (seq, None)


def _hex_field(ref, where, text, separator=None):
    try:
        return parse_hex_list(text, separator)
    except SequenceError as exc:
        ref.diag.error(where, str(exc))
        return None


def _int_field(ref, where, text, lo, hi, what):
    try:
        value = int(text)
    except ValueError:
        ref.diag.error(where, "%s is not a number: %r" % (what, text))
        return None
    if not lo <= value <= hi:
        ref.diag.error(where, "%s %d outside %d..%d" % (what, value, lo, hi))
        return None
    return value


def _check_text(ref, where, raw, text):
    if raw is not None and "".join(map(chr, raw)) != text:
        ref.diag.error(where, "text column %r does not spell the code points %s" % (text, " ".join("%04X" % c for c in raw)))


def _index(ref, rows, key, conflicts="error"):
    """Index rows by key.  Identical duplicates are merged with a warning;
    conflicting ones are an error, or (conflicts='abstain') make the source
    give no answer for that key."""
    out = {}
    for row in rows:
        k = key(row)
        old = out.get(k)
        if old is None:
            out[k] = row
        elif old.raw == row.raw:
            ref.diag.warn(row.where, "duplicate", "repeats %s" % old.where)
        elif conflicts == "abstain":
            ref.diag.warn(row.where, "duplicate", "conflicts with %s; the source gives no answer for this glyph" % old.where)
            out[k] = Row(old.source, old.font, old.code, None, old.where, old.raw,
                         "conflicting duplicate rows (%s, %s)" % (old.where, row.where))
        else:
            ref.diag.error(row.where, "conflicts with %s" % old.where)
    return out


# --- THDL Jskad tibwn.ini -------------------------------------------------

@dataclass
class IniRow:
    line: int
    section: str
    ewts: str
    tm: Optional[Tuple[int, int]]       # (font index, code)
    tmw: Optional[Tuple[int, int]]      # (font index, code)
    vowel_u: Optional[Tuple[int, int]]  # TMW glyphs, (font index, code)
    achung: Optional[Tuple[int, int]]
    achung_u: Optional[Tuple[int, int]]
    raw: Tuple[int, ...]
    where: str


def _ini_glyph(ref, where, text, code_first, font_max):
    """'font,code' (code_first False) or 'code,font' -> (font index, code)."""
    text = text.strip()
    if not text:
        return None
    parts = text.split(",")
    if len(parts) != 2 or not all(p.isdigit() for p in parts):
        ref.diag.error(where, "glyph field %r is not two numbers" % text)
        return None
    a, b = int(parts[0]), int(parts[1])
    code, font = (a, b) if code_first else (b, a)
    if not 1 <= font <= font_max or not 32 <= code <= 255:
        ref.diag.error(where, "glyph %r outside fonts 1..%d, codes 32..255" % (text, font_max))
        return None
    return font - 1, code


def read_jskad(ref):
    """Rows of tibwn.ini, cross-checked against the derived tibwn-glyphs.csv."""
    name = "tibwn.ini"
    rel = ref.rel(JSKAD, name)
    rows = []
    section = None
    with open(ref.path(JSKAD, name), encoding="ascii") as fh:
        for lineno, line in enumerate(fh, 1):
            line = line.rstrip("\r\n")
            if line.startswith("//") or not line.strip():
                continue
            if line.startswith("<?") and line.endswith("?>"):
                section = line[2:-2]
                continue
            where = at(rel, lineno)
            fields = line.split("~")
            if len(fields) < 11:
                ref.diag.error(where, "data line with %d fields, expected at least 11" % len(fields))
                continue
            uni = fields[10].strip()
            raw = () if uni in ("", "none") else _hex_field(ref, where, uni, ",")
            tmw = _ini_glyph(ref, where, fields[3], False, 10)
            if tmw and not 32 <= tmw[1] <= 126:
                ref.diag.error(where, "TibetanMachineWeb code %d outside 32..126" % tmw[1])
                tmw = None
            rows.append(IniRow(
                lineno, section, fields[0].replace("__TILDE__", "~"),
                _ini_glyph(ref, where, fields[1], True, 5), tmw,
                _ini_glyph(ref, where, fields[5], False, 10),
                _ini_glyph(ref, where, fields[8], False, 10),
                _ini_glyph(ref, where, fields[9], False, 10),
                raw if raw is not None else (), where))
    _cross_check_jskad(ref, rows)
    seen = {}
    for r in rows:
        if r.tmw is None:
            continue
        if r.tmw in seen:
            ref.diag.error(r.where, "TibetanMachineWeb glyph %d,%d also at %s" % (r.tmw[0] + 1, r.tmw[1], seen[r.tmw]))
        seen[r.tmw] = r.where
    return rows


def _cross_check_jskad(ref, rows):
    tmw_fonts = GLYPH_ENCODINGS["TMW"].fonts
    tm_fonts = GLYPH_ENCODINGS["TM"].fonts
    by_line = {r.line: r for r in rows}
    cols = ["tmw_font", "tmw_code", "tm_font", "tm_code", "unicode_hex", "unicode_text", "ewts", "ini_section", "ini_line"]
    count = 0
    for lineno, rec in ref.csv_rows(JSKAD, "tibwn-glyphs.csv", cols):
        count += 1
        where = at(ref.rel(JSKAD, "tibwn-glyphs.csv"), lineno)
        r = by_line.get(int(rec["ini_line"]) if rec["ini_line"].isdigit() else -1)
        tm = (tm_fonts.index(rec["tm_font"]), int(rec["tm_code"])) if rec["tm_font"] else None
        tmw = (tmw_fonts.index(rec["tmw_font"]), int(rec["tmw_code"])) if rec["tmw_font"] in tmw_fonts else None
        raw = _hex_field(ref, where, rec["unicode_hex"])
        if r is None or r.tmw != tmw or r.tm != tm or r.raw != raw:
            ref.diag.error(where, "does not match tibwn.ini line %s" % rec["ini_line"])
    if count != sum(1 for r in rows if r.tmw is not None):
        ref.diag.error(ref.rel(JSKAD, "tibwn-glyphs.csv"), "row count %d differs from the glyph lines of tibwn.ini" % count)


# --- byte tables in the shared CSV layout ---------------------------------

def _byte_rows(ref, folder, name, source, columns, code_column="code"):
    rel = ref.rel(folder, name)
    rows = []
    for lineno, rec in ref.csv_rows(folder, name, columns):
        where = at(rel, lineno)
        if rec[code_column] == "":
            ref.diag.warn(where, "no-byte", "%s key %s has no font byte; row not used" % (rec["font"], rec.get("source_key")))
            continue
        code = _int_field(ref, where, rec[code_column], 32, 255, "font byte")
        raw = _hex_field(ref, where, rec["unicode_hex"])
        if code is None or raw is None:
            continue
        _check_text(ref, where, raw, rec["unicode_text"])
        seq, reason = interpret(raw)
        if not raw:
            reason = rec["status"] or "no output"
        rows.append(Row(source, rec["font"], code, seq, where, raw, reason))
    return rows


def read_udp(ref):
    cols = ["font", "code", "source_key", "unicode_hex", "unicode_text", "status"]
    rows = _byte_rows(ref, UDP, "udp-bytes.csv", "UDP", cols)
    return _index(ref, rows, lambda r: (r.font, r.code))


def read_tiblegenc(ref):
    cols = ["font", "code", "source_key", "key_rule", "unicode_hex", "unicode_text", "status"]
    rows = _byte_rows(ref, TIBLEGENC, "legacy-bytes.csv", "tiblegenc", cols)
    return _index(ref, rows, lambda r: (r.font, r.code), conflicts="abstain")


def read_karmapa(ref):
    cols = ["font", "code", "unicode_hex", "unicode_text", "status"]
    rows = _byte_rows(ref, KARMAPA, "dedris-base-tables.csv", "karmapa", cols)
    for r in rows:
        if not 33 <= r.code <= 126:
            ref.diag.error(r.where, "code %d outside the table's 33..126" % r.code)
    return _index(ref, rows, lambda r: (r.font, r.code))


def _cp1252_byte(key):
    if key <= 255:
        return key
    try:
        b = chr(key).encode("cp1252")
    except UnicodeEncodeError:
        return None
    return b[0] if len(b) == 1 else None


def read_samduk(ref):
    """tcrc_to_unicode_map.json (keys are bytes read as cp1252), cross-checked
    against the derived tcrc-bytes.csv."""
    name = "tcrc_to_unicode_map.json"
    rel = ref.rel(SAMDUK, name)
    with open(ref.path(SAMDUK, name), encoding="utf-8") as fh:
        text = fh.read()

    def pairs(items):
        keys = [k for k, _ in items]
        for k in sorted(set(keys)):
            if keys.count(k) > 1:
                ref.diag.error(rel, "key %s appears %d times" % (k, keys.count(k)))
        return items

    rows = {}
    for key, value in json.loads(text, object_pairs_hook=pairs):
        # The file is one line per key ("  \"33\": ..."), or one line in all;
        # report the line of the key's first occurrence.
        line = text.count("\n", 0, text.find('"%s"' % key)) + 1
        where = "%s (key %s)" % (at(rel, line), key)
        code = _cp1252_byte(int(key)) if key.isdigit() else None
        if code is None or not 32 <= code <= 255:
            ref.diag.error(where, "key %r is not a font byte" % key)
            continue
        raw = tuple(ord(ch) for ch in value)
        seq, reason = interpret(raw)
        rows[code] = Row("samduk", "TCRC Bod-Yig", code, seq, where, raw, reason)
    cols = ["font", "code", "source_key", "unicode_hex", "unicode_text", "status"]
    for lineno, rec in ref.csv_rows(SAMDUK, "tcrc-bytes.csv", cols):
        r = rows.get(int(rec["code"])) if rec["code"].isdigit() else None
        if r is None or fmt_hex(r.raw) != rec["unicode_hex"]:
            ref.diag.error(at(ref.rel(SAMDUK, "tcrc-bytes.csv"), lineno), "does not match %s" % name)
    return rows


def fmt_hex(raw):
    return " ".join("%04X" % c for c in raw)


# --- outline-matched and standard code tables -----------------------------

def _code(ref, where, text, enc):
    try:
        code = int(text, 16)
    except ValueError:
        ref.diag.error(where, "code %r is not hexadecimal" % text)
        return None
    if len(text) != 4 or not enc.valid(code):
        ref.diag.error(where, "code %s outside the %s code space" % (text, enc.name))
        return None
    return code


def _nfd_columns(ref, where, given, normalised):
    raw = _hex_field(ref, where, given)
    norm = _hex_field(ref, where, normalised)
    if raw is None or norm is None:
        return None
    if nfd(raw) != norm:
        # The sequence itself is clear; only the source's own normalisation
        # slipped.  The tables always use the NFD computed here.
        ref.diag.warn(where, "nfd-column", "unicode_nfd %s is not the NFD of %s; using %s" % (
            normalised, given, fmt_hex(nfd(raw))))
    return raw


def _code_row(ref, source, where, code, raw, **extra):
    seq, reason = interpret(raw)
    return Row(source, "", code, seq, where, raw, reason, extra)


def read_ns(ref):
    enc = CODE_ENCODINGS["NS"]
    rel = ref.rel(GBT, "ns-set-a.tsv")
    rows = []
    for lineno, f in ref.tsv_rows(GBT, "ns-set-a.tsv", 6):
        where = at(rel, lineno)
        code = _code(ref, where, f[0], enc)
        raw = _nfd_columns(ref, where, f[1], f[2])
        if code is not None and raw is not None:
            rows.append(_code_row(ref, "GB/T 20542", where, code, raw, basis=f[3]))
    table = _index(ref, rows, lambda r: r.code)
    seen = {}
    for r in table.values():
        if r.seq in seen:
            ref.diag.error(r.where, "sequence %s also at %s" % (fmt_hex(r.seq), seen[r.seq]))
        seen[r.seq] = r.where
    return table


def _scored(ref, where, values, minimums):
    """True when every score reaches the acceptance threshold the folder's
    PROVENANCE states for its method."""
    try:
        scores = [float(v) for v in values]
    except ValueError:
        ref.diag.error(where, "score is not a number: %r" % (values,))
        return False
    return all(s >= m for s, m in zip(scores, minimums))


def read_tongyuan(ref):
    enc = CODE_ENCODINGS["Ty"]
    rel = ref.rel(TONGYUAN, "ty-set-a.tsv")
    rows = []
    for lineno, f in ref.tsv_rows(TONGYUAN, "ty-set-a.tsv", 8):
        where = at(rel, lineno)
        code = _code(ref, where, f[0], enc)
        raw = _nfd_columns(ref, where, f[2], f[3])
        if code is None or raw is None:
            continue
        if not _scored(ref, where, f[4:6], (0.90, 0.80)):
            ref.diag.warn(where, "not-confident", "scores %s/%s below the matching thresholds; row not used" % (f[4], f[5]))
            continue
        rows.append(_code_row(ref, "Tongyuan outline match", where, code, raw))
    return _index(ref, rows, lambda r: r.code)


def read_banzhida(ref):
    enc = CODE_ENCODINGS["Bzd"]
    rel = ref.rel(BANZHIDA, "bzd-bzdmt.tsv")
    rows = []
    for lineno, f in ref.tsv_rows(BANZHIDA, "bzd-bzdmt.tsv", 6):
        where = at(rel, lineno)
        code = _code(ref, where, f[0], enc)
        raw = _nfd_columns(ref, where, f[1], f[2])
        if code is None or raw is None:
            continue
        if not _scored(ref, where, f[4:5], (0.90,)):
            ref.diag.warn(where, "not-confident", "score %s below the matching threshold; row not used" % f[4])
            continue
        rows.append(_code_row(ref, "Bandrida outline match", where, code, raw))
    return _index(ref, rows, lambda r: r.code)


def read_founder(ref):
    """Founder rows keyed by the 7-bit code (code_7bit), checked against the
    stated derivation from the font's GB2312 code."""
    enc = CODE_ENCODINGS["Fz"]
    rel = ref.rel(FOUNDER, "fz-zwxbt.tsv")
    rows = []
    for lineno, f in ref.tsv_rows(FOUNDER, "fz-zwxbt.tsv", 7):
        where = at(rel, lineno)
        code = _code(ref, where, f[1], enc)
        raw = _hex_field(ref, where, f[2])
        if code is None or raw is None:
            continue
        try:
            gb = int(f[0], 16)
        except ValueError:
            gb = -1
        if gb + 0x1000 - 0x80 != code:
            ref.diag.error(where, "code_7bit %s is not gb_code %s with lead+0x10, trail-0x80" % (f[1], f[0]))
            continue
        if nfd(raw) != raw:
            ref.diag.error(where, "unicode_nfd %s is not in NFD" % f[2])
            continue
        if not _scored(ref, where, f[3:5], (0.85, 0.70)):
            ref.diag.warn(where, "not-confident", "scores %s/%s below the matching thresholds; row not used" % (f[3], f[4]))
            continue
        rows.append(_code_row(ref, "Founder outline match", where, code, raw, gb=f[0]))
    return _index(ref, rows, lambda r: r.code)


JAMYANG_FILES = (("jy-tibetisch-dbucan.tsv", "Tibetisch dBu-can"),
                 ("jy-tibetisch-dbucan-overstrike.tsv", "Tibetisch dBu-can Overstrike"))
CONFIDENT = ("ok", "ok-position")


def read_verhufen(ref):
    rows = []
    for name, font in JAMYANG_FILES:
        rel = ref.rel(VERHUFEN, name)
        for lineno, f in ref.tsv_rows(VERHUFEN, name, 9):
            where = at(rel, lineno)
            try:
                code = int(f[0], 16)
            except ValueError:
                code = -1
            if not (0x21 <= code <= 0xFF and f[1] == str(code)):
                ref.diag.error(where, "byte %r / %r is not one code in 0x21..0xFF" % (f[0], f[1]))
                continue
            raw = _hex_field(ref, where, f[2])
            if raw is None:
                continue
            if nfd(raw) != raw:
                ref.diag.error(where, "unicode_nfd %s is not in NFD" % f[2])
                continue
            if f[7] not in CONFIDENT:
                ref.diag.warn(where, "not-confident", "status %s; row not used" % f[7])
                continue
            seq, reason = interpret(raw)
            rows.append(Row("Verhufen outline match", font, code, seq, where, raw, reason))
    return _index(ref, rows, lambda r: (r.font, r.code))


# --- checks read from the fonts themselves ------------------------------------
#
# These folders were made by rendering the fonts and reading each glyph by eye;
# each row carries a confidence.  Rows at WRITE_CONFIDENCE or above decide both
# directions; lower rows still give the reader its best reading of a byte, but
# the writer never puts out a glyph on their strength alone.

TCRC_CHECK = "tcrc-bodyig-font-check"
FOUNDER_CHECK = "founder-zwxbt-check"
BANZHIDA_CHECK = "banzhida-bzd-check"
JAMYANG_GLYPHS = "jamyang-dbucan-glyphs"

CONFIDENCE_LEVELS = ("unknown", "low", "medium-low", "medium", "medium-high", "high")
WRITE_CONFIDENCE = "medium-high"


def writes(confidence):
    """True when a row of this confidence may decide what the writer puts out."""
    return CONFIDENCE_LEVELS.index(confidence) >= CONFIDENCE_LEVELS.index(WRITE_CONFIDENCE)


def _confidence(ref, where, text):
    if text not in CONFIDENCE_LEVELS:
        ref.diag.error(where, "confidence %r is not one of %s" % (text, ", ".join(CONFIDENCE_LEVELS)))
        return None
    return text


def _checked_value(ref, where, hex_text, text):
    """The code points of a checked row; () for a row that names no character
    ('-': no glyph, an empty glyph or an unidentified one)."""
    if hex_text == "-":
        return ()
    raw = _hex_field(ref, where, hex_text)
    if raw is not None:
        _check_text(ref, where, raw, text)
    return raw


# TCRC Bod-Yig: the bytes at which TCRC Bod-Yig and TCRC Youtso / Youtsoweb draw
# different things (PROVENANCE "Font comparison").  A row for one of them holds
# for the font it names only; every other row holds for all three fonts, whose
# other differences are design only.
TCRC_FONT_BYTES = (0x8C, 0x8D, 0x9B, 0xF3)
TCRC_STATUSES = ("new", "correction", "settles-disagreement", "font-difference")


def read_tcrc_check(ref):
    """Rows of tcrc-bodyig-bytes.tsv keyed by (font, byte).  Rows for the font
    TCRC Bod-Yig at a byte outside TCRC_FONT_BYTES are keyed by font '' (all
    fonts of the family)."""
    fonts = GLYPH_ENCODINGS["TCRCBodYig"].fonts
    name = "tcrc-bodyig-bytes.tsv"
    rel = ref.rel(TCRC_CHECK, name)
    rows = []
    for lineno, f in ref.tsv_rows(TCRC_CHECK, name, 10):
        where = at(rel, lineno)
        font, dec, hexcode, _key, value, text, status, confidence = f[:8]
        code = _int_field(ref, where, dec, 32, 255, "font byte")
        if code is None:
            continue
        if hexcode != "%02X" % code:
            ref.diag.error(where, "code_hex %s is not byte %d" % (hexcode, code))
            continue
        if font not in fonts:
            ref.diag.error(where, "font %r is not one of %s" % (font, ", ".join(fonts)))
            continue
        if status not in TCRC_STATUSES:
            ref.diag.error(where, "status %r is not one of %s" % (status, ", ".join(TCRC_STATUSES)))
            continue
        confidence = _confidence(ref, where, confidence)
        raw = _checked_value(ref, where, value, text)
        if confidence is None or raw is None:
            continue
        seq, reason = interpret(raw) if raw else (None, "no glyph or not identified")
        if font != fonts[0] and code not in TCRC_FONT_BYTES:
            ref.diag.error(where, "a row for %s at byte %d, where the fonts do not differ" % (font, code))
            continue
        key_font = font if code in TCRC_FONT_BYTES else ""
        rows.append(Row("TCRC font check", key_font, code, seq, where, raw, reason,
                        {"confidence": confidence, "status": status}))
    return _index(ref, rows, lambda r: (r.font, r.code))


def _code_check_rows(ref, folder, name, source, enc, ncols, code_col, seq_col, text_col, conf_col, status_col):
    rel = ref.rel(folder, name)
    rows = []
    for lineno, f in ref.tsv_rows(folder, name, ncols):
        where = at(rel, lineno)
        code = _code(ref, where, f[code_col], enc)
        raw = _hex_field(ref, where, f[seq_col])
        confidence = _confidence(ref, where, f[conf_col])
        if code is None or raw is None or confidence is None:
            continue
        _check_text(ref, where, raw, f[text_col])
        if nfd(raw) != raw:
            ref.diag.error(where, "unicode_nfd %s is not in NFD" % f[seq_col])
            continue
        seq, reason = interpret(raw)
        rows.append(Row(source, "", code, seq, where, raw, reason,
                        {"confidence": confidence, "status": f[status_col], "line": f}))
    return rows


def read_founder_check(ref):
    """fz-zwxbt-additions.tsv keyed by the 7-bit code, checked against the GB code
    by the same derivation as the outline-matched table."""
    enc = CODE_ENCODINGS["Fz"]
    rows = []
    for r in _code_check_rows(ref, FOUNDER_CHECK, "fz-zwxbt-additions.tsv", "Founder font check", enc,
                              8, 1, 2, 3, 5, 4):
        gb = r.extra["line"][0]
        try:
            gb_code = int(gb, 16)
        except ValueError:
            gb_code = -1
        if gb_code + 0x1000 - 0x80 != r.code:
            ref.diag.error(r.where, "code_7bit %04X is not gb_code %s with lead+0x10, trail-0x80" % (r.code, gb))
            continue
        rows.append(r)
    return _index(ref, rows, lambda r: r.code)


def read_banzhida_check(ref):
    enc = CODE_ENCODINGS["Bzd"]
    rows = _code_check_rows(ref, BANZHIDA_CHECK, "bzd-additions.tsv", "Bandrida font check", enc,
                            8, 0, 1, 2, 4, 3)
    return _index(ref, rows, lambda r: r.code)


JAMYANG_GLYPH_FILES = (("jy-tibetisch-dbucan-all.tsv", "Tibetisch dBu-can"),
                       ("jy-tibetisch-dbucan-overstrike-all.tsv", "Tibetisch dBu-can Overstrike"))
JAMYANG_KINDS = ("letter", "stack", "stack+mark", "stack+vowels", "combining", "mark", "punct", "digit", "symbol")


def read_jamyang_glyphs(ref):
    """Every byte of both Tibetisch dBu-can fonts, keyed by (font, byte)."""
    rows = []
    for name, font in JAMYANG_GLYPH_FILES:
        rel = ref.rel(JAMYANG_GLYPHS, name)
        seen = set()
        for lineno, f in ref.tsv_rows(JAMYANG_GLYPHS, name, 9):
            where = at(rel, lineno)
            try:
                code = int(f[0], 16)
            except ValueError:
                code = -1
            if not (0x21 <= code <= 0xFF and f[1] == str(code)):
                ref.diag.error(where, "byte %r / %r is not one code in 0x21..0xFF" % (f[0], f[1]))
                continue
            if f[4] not in JAMYANG_KINDS:
                ref.diag.error(where, "kind %r is not one of %s" % (f[4], ", ".join(JAMYANG_KINDS)))
                continue
            confidence = _confidence(ref, where, f[5])
            raw = _checked_value(ref, where, f[2], f[3])
            if confidence is None or raw is None:
                continue
            if raw and nfd(raw) != raw:
                ref.diag.error(where, "unicode_nfd %s is not in NFD" % f[2])
                continue
            seq, reason = interpret(raw) if raw else (None, "not identified")
            seen.add(code)
            rows.append(Row("Jamyang font check", font, code, seq, where, raw, reason,
                            {"confidence": confidence, "kind": f[4]}))
        missing = sorted(set(range(0x21, 0x100)) - seen)
        if missing:
            ref.diag.error(rel, "no row for byte(s) %s; the file is meant to hold every byte" % (
                " ".join("%02X" % c for c in missing[:10])))
    return _index(ref, rows, lambda r: (r.font, r.code))
