# SPDX-License-Identifier: Apache-2.0
"""Rules that turn the reference rows into one Unicode sequence per glyph or code.

Which source decides, per encoding:
  TMW, TM      the THDL Jskad table; UDP (and, for TM, UDP's TibetanClassic and
               TibetanCalligraphic fonts, which share TM's layout) only cross-check.
  LTibetan     UDP; the 2022 tiblegenc table votes: it fills glyphs UDP cannot
               convert and repairs UDP's a-chung error; on any other disagreement
               UDP is kept.  LMantra has UDP only.
  OldSambhota  UDP, with the a-chung repair voted by tiblegenc; tiblegenc also
               fills the bytes UDP has no row for (its table was made through
               cp1252, which has no character for 0x81, 0x8D, 0x8F, 0x90, 0x9D)
               and otherwise only cross-checks.
  NewSambhota  majority of karmapa, tiblegenc and UDP; a tie goes to the first of
               karmapa, tiblegenc, UDP that has an answer.  In the numbered
               fonts karmapa and tiblegenc answer only for consonant stacks.
  TCRCBodYig   the rows read from the fonts (tcrc-bodyig-font-check) over
               samduk wherever it has a row; UDP fills bytes samduk lacks.
               TCRC Bod-Yig, Youtso and Youtsoweb share one table except at
               the bytes the font check finds drawn differently (0x8C, 0x8D,
               0x9B, 0xF3), where each font has its own record.
  Jamyang      the rows read from both Tibetisch dBu-can fonts, byte by byte
               (jamyang-dbucan-glyphs); the outline match only cross-checks.
  Bzd, Fz      the rows read from the fonts (banzhida-bzd-check,
               founder-zwxbt-check) over the outline-matched rows.
  NS, Ty       their single source (outline-matched rows as filtered by the
               readers).

Precedence is the same everywhere: a glyph read from the font itself over an
outline match over a keyed table.  A row read from the font below the writing
confidence (medium-high) still gives the reader its value, but the writer never
chooses its glyph (Mapping.writes); a row that names no Tibetan character leaves
the glyph unmapped, since it says the earlier sources are wrong there.

The UDP a-chung repair: UDP writes the letter U+0F60 where the sign U+0F71 is
meant.  When another source gives U+0F71 at the same position of the same
glyph, UDP's U+0F60 there is read as U+0F71."""

import collections
from dataclasses import dataclass, field

import sources

from registry import CODE_ENCODINGS, GLYPH_ENCODINGS
from unitext import fmt, is_consonant_stack, nfd

ABSENT_REASONS = ("unmapped", "empty", "no output")


@dataclass
class Mapping:
    seq: tuple
    where: str      # the source row that decided
    how: str        # which rule decided
    writes: bool = True   # False: the reader uses it, the writer never chooses the glyph for it


@dataclass
class Table:
    name: str
    glyphs: dict = field(default_factory=dict)     # (font, code) or code -> Mapping
    decided: collections.Counter = field(default_factory=collections.Counter)   # glyphs per deciding rule
    stats: collections.Counter = field(default_factory=collections.Counter)     # other counts (cross-checks, set-asides)
    disagreements: list = field(default_factory=list)   # (key, kept, other, note)
    set_aside: list = field(default_factory=list)   # checked rows below the writing confidence: (key, seq, confidence, why, where)


def achung_repair(udp_seq, other_seq):
    if not udp_seq or not other_seq:
        return udp_seq
    out = [0x0F71 if cp == 0x0F60 and i < len(other_seq) and other_seq[i] == 0x0F71 else cp
           for i, cp in enumerate(udp_seq)]
    return nfd(tuple(out))


class Merger:
    def __init__(self, diag, src):
        self.diag = diag
        self.src = src          # dict of source name -> rows, as read by sources.py
        self._warned = set()

    def note_unusable(self, row):
        """Warn once about a row whose output is text but not usable Tibetan."""
        if row is None or row.seq is not None or row.reason in ABSENT_REASONS or row.where in self._warned:
            return
        self._warned.add(row.where)
        self.diag.warn(row.where, "unusable", "%s %d: %s; gives no mapping" % (row.font or "code", row.code, row.reason))

    def place(self, table, enc, key, code, mapping, also=()):
        """Store a decision unless the table cannot address the code.  `also`
        lists further keys (fonts) that share the decision."""
        if not enc.addressable(code):
            self.diag.warn(mapping.where, "unaddressable", "%s code %s with %s cannot be addressed by the table; dropped" % (
                table.name, code if isinstance(code, int) and code < 256 else "%04X" % code, fmt(mapping.seq)))
            table.stats["dropped, code not addressable"] += 1
            return
        table.glyphs[key] = mapping
        for k in also:
            table.glyphs[k] = mapping
        table.decided[mapping.how] += 1

    def cross_check(self, table, key, kept, row, label):
        """Compare a decided sequence with a witness that does not decide."""
        if row is None or row.seq is None:
            table.stats["%s: no answer" % label] += 1
            return
        other = achung_repair(row.seq, kept) if row.source == "UDP" else row.seq
        if other == kept:
            table.stats["%s: agrees%s" % (label, " after a-chung repair" if other != row.seq else "")] += 1
            return
        table.stats["%s: differs" % label] += 1
        table.disagreements.append((key, kept, row.seq, label))
        self.diag.warn(row.where, "cross-check", "%s %s: %s gives %s, kept %s" % (
            table.name, _key(key), label, fmt(row.seq), fmt(kept)))

    # --- TMW and TM ---------------------------------------------------------

    def tmw(self):
        enc = GLYPH_ENCODINGS["TMW"]
        table = Table("TMW")
        udp = self.src["udp"]
        for r in self.src["jskad"]:
            if r.tmw is None:
                continue
            f, c = r.tmw
            seq, reason = _interp(r.raw)
            witness = udp.get((enc.fonts[f], c))
            if seq is None:
                if r.raw and enc.addressable(c):
                    self.diag.warn(r.where, "unusable", "TMW %d,%d: %s; gives no mapping" % (f + 1, c, reason))
                if witness is not None and witness.seq is not None and enc.addressable(c):
                    table.stats["UDP maps, THDL does not (not used)"] += 1
                    self.diag.warn(witness.where, "not-used", "TMW %d,%d: only UDP maps it (%s); the THDL table decides" % (
                        f + 1, c, fmt(witness.seq)))
                continue
            if not enc.addressable(c):
                continue
            self.place(table, enc, (f, c), c, Mapping(seq, r.where, "THDL"))
            self.cross_check(table, (f, c), seq, witness, "UDP")
        return table

    def tm(self):
        enc = GLYPH_ENCODINGS["TM"]
        table = Table("TM")
        twins = collections.defaultdict(list)
        for r in self.src["jskad"]:
            if r.tm is not None:
                twins[r.tm].append(r)
        udp = self.src["udp"]
        for (f, c) in sorted(twins):
            usable = [(r, _interp(r.raw)[0]) for r in twins[(f, c)]]
            seqs = sorted({s for _, s in usable if s is not None})
            if len(seqs) > 1:
                self.diag.error(twins[(f, c)][0].where, "TM %d,%d: its TMW twins disagree: %s" % (
                    c, f + 1, "; ".join(fmt(s) for s in seqs)))
                continue
            if not seqs or not enc.addressable(c):
                continue
            first = next(r for r, s in usable if s is not None)
            self.place(table, enc, (f, c), c, Mapping(seqs[0], first.where, "THDL"))
            for family in ("TibetanClassic", "TibetanCalligraphic"):
                name = family if f == 0 else "%sSkt%d" % (family, f)
                self.cross_check(table, (f, c), seqs[0], udp.get((name, c)), "UDP " + family)
        return table

    # --- LTibetan, Sambhota 1.0 ----------------------------------------------

    def _udp_with_vote(self, name, fonts, fill_from_vote):
        enc = GLYPH_ENCODINGS[name]
        table = Table(name)
        udp, vote_src = self.src["udp"], self.src["tiblegenc"]
        for f, (udp_font, vote_font) in enumerate(fonts):
            for c in range(32, 256):
                u = udp.get((udp_font, c))
                v = vote_src.get((vote_font, c)) if vote_font else None
                if enc.addressable(c):
                    self.note_unusable(u)
                    if fill_from_vote:
                        self.note_unusable(v)
                useq = u.seq if u else None
                vseq = v.seq if v else None
                repaired = achung_repair(useq, vseq)
                if repaired != useq:
                    table.stats["UDP a-chung repaired"] += 1
                if repaired and (repaired == vseq or vote_font is None or vseq is None):
                    how = "UDP and tiblegenc agree" if repaired == vseq else "UDP"
                    self.place(table, enc, (f, c), c, Mapping(repaired, u.where, how))
                    if vote_font and vseq is None:
                        table.stats["tiblegenc: no answer"] += 1
                elif repaired:
                    self.place(table, enc, (f, c), c, Mapping(repaired, u.where, "UDP over tiblegenc"))
                    table.disagreements.append(((f, c), repaired, vseq, "tiblegenc"))
                    self.diag.warn(v.where, "cross-check", "%s %s: tiblegenc gives %s, kept UDP's %s" % (
                        name, _key((f, c)), fmt(vseq), fmt(repaired)))
                elif vseq:
                    if fill_from_vote:
                        self.place(table, enc, (f, c), c, Mapping(vseq, v.where, "tiblegenc fills UDP gap"))
                    elif u is None:
                        # UDP's table was made through cp1252 and has no row at all
                        # for the bytes without a cp1252 character.
                        self.place(table, enc, (f, c), c, Mapping(vseq, v.where, "tiblegenc fills a byte UDP has no row for"))
                    elif enc.addressable(c):
                        table.stats["tiblegenc maps, UDP cannot convert (not used)"] += 1
        return table

    def ltibetan(self):
        return self._udp_with_vote("LTibetan", [("Ltibetan", "LTibetan"), ("LMantra", None)], fill_from_vote=True)

    def old_sambhota(self):
        fonts = [("Sama", "Esama"), ("Samb", "Esamb"), ("Samc", "Esamc")]
        self._check_udp_twins(fonts, "OldSambhota")
        return self._udp_with_vote("OldSambhota", fonts, fill_from_vote=False)

    def _check_udp_twins(self, pairs, name):
        udp = self.src["udp"]
        for plain, twin in pairs:
            for c in range(32, 256):
                a, b = udp.get((plain, c)), udp.get(("E" + plain[0].lower() + plain[1:] if not plain.startswith("Dedris") else "E" + plain.lower(), c))
                if a is not None and b is not None and a.raw != b.raw:
                    self.diag.warn(b.where, "twin", "%s: UDP gives %s in %s but %s in its twin" % (name, fmt(a.raw), plain, fmt(b.raw)))

    # --- Sambhota 2.0 --------------------------------------------------------

    def new_sambhota(self):
        enc = GLYPH_ENCODINGS["NewSambhota"]
        table = Table("NewSambhota")
        self._check_udp_twins([(n, None) for n in enc.fonts[:30]], "NewSambhota")
        karmapa, tib, udp = self.src["karmapa"], self.src["tiblegenc"], self.src["udp"]
        for f, font in enumerate(enc.fonts[:30]):
            for c in range(33, 127):
                witnesses = [("karmapa", _karmapa(karmapa, font, c)),
                             ("tiblegenc", _tiblegenc_dedris(tib, font, c)),
                             ("UDP", udp.get((font, c)))]
                for _, row in witnesses:
                    self.note_unusable(row)
                seqs = [(label, row, row.seq if row else None) for label, row in witnesses]
                others = [s for label, _, s in seqs if label != "UDP" and s]
                useq = seqs[2][2]
                for o in others:
                    if achung_repair(useq, o) != useq:
                        useq = achung_repair(useq, o)
                        table.stats["UDP a-chung repaired"] += 1
                        break
                seqs[2] = ("UDP", seqs[2][1], useq)
                self._vote(table, enc, (f, c), c, seqs)
        return table

    def _vote(self, table, enc, key, code, seqs):
        valid = [(label, row, s) for label, row, s in seqs if s]
        if not valid:
            return
        counts = collections.Counter(s for _, _, s in valid)
        best = max(counts.values())
        # Ties go to the first source in the stated order (the list order).
        label, row, seq = next(v for v in valid if counts[v[2]] == best)
        if best == len(seqs):
            how = "unanimous"
        elif best >= 2:
            how = "majority"
        elif len(valid) == 1:
            how = "single source"
        else:
            how = "tie, %s preferred" % label
        self.place(table, enc, key, code, Mapping(seq, row.where, how))
        for other_label, other_row, s in valid:
            if s != seq:
                table.disagreements.append((key, seq, s, other_label))
                self.diag.warn(other_row.where, "outvoted" if best >= 2 else "tie",
                               "%s %s: %s gives %s, chose %s (%s)" % (
                                   table.name, _key(key), other_label, fmt(s), fmt(seq), how))

    # --- TCRC, Jamyang ---------------------------------------------------------

    def tcrc(self):
        """samduk, then UDP where samduk has no row; the font check over both.
        UDP's rows were read from TCRC Bod-Yig, so at the bytes where the fonts
        differ they fill no gap of TCRC Youtso or Youtsoweb."""
        enc = GLYPH_ENCODINGS["TCRCBodYig"]
        table = Table("TCRCBodYig")
        samduk, udp, check = self.src["samduk"], self.src["udp"], self.src["tcrc_check"]
        for other in enc.fonts[1:]:
            for c in range(32, 256):
                a, b = udp.get((enc.fonts[0], c)), udp.get((other, c))
                if a is not None and b is not None and a.raw != b.raw:
                    self.diag.warn(b.where, "twin", "TCRC: UDP gives %s in %s but %s in %s" % (
                        fmt(a.raw), enc.fonts[0], fmt(b.raw), other))
        checked = {}    # a row that holds for all fonts is weighed once
        for c in range(32, 256):
            s, u = samduk.get(c), udp.get((enc.fonts[0], c))
            if enc.addressable(c):
                self.note_unusable(s)
            decided = None
            if s is not None:
                if s.seq:
                    decided = Mapping(s.seq, s.where, "samduk")
            elif u is not None and u.seq:
                decided = Mapping(u.seq, u.where, "UDP fills samduk gap")
            if s is not None and s.seq is None and u is not None and u.seq and enc.addressable(c):
                table.stats["UDP: maps, samduk gives non-Tibetan text (left unmapped)"] += 1
                table.disagreements.append((c, s.raw, u.seq, "UDP; samduk's text is not Tibetan, glyph left unmapped"))
                self.diag.warn(u.where, "cross-check", "TCRC %d: UDP gives %s, samduk's %s is not Tibetan; left unmapped" % (
                    c, fmt(u.seq), fmt(s.raw)))
            if decided is not None and s is not None and s.seq:
                if u is None or u.seq is None:
                    table.stats["UDP: no answer"] += 1
                elif achung_repair(u.seq, s.seq) == s.seq:
                    table.stats["UDP: agrees" if u.seq == s.seq else "UDP: agrees after a-chung repair"] += 1
                    if u.seq != s.seq:
                        table.disagreements.append((c, s.seq, u.seq, "UDP (a-chung error)"))
                else:
                    table.stats["UDP: differs"] += 1
                    table.disagreements.append((c, s.seq, u.seq, "UDP"))
                    self.diag.warn(u.where, "cross-check", "TCRC %d: UDP gives %s, kept samduk's %s" % (c, fmt(u.seq), fmt(s.seq)))
            for f, font in enumerate(enc.fonts):
                mapping = decided
                if mapping is not None and mapping.how.startswith("UDP") and f > 0 and c in sources.TCRC_FONT_BYTES:
                    mapping = None
                row = check.get((font, c), check.get(("", c)))
                if row is not None:
                    if row.where not in checked:
                        checked[row.where] = self._checked(table, (f, c), row, mapping, "TCRC font check")
                    mapping = checked[row.where]
                if mapping is not None:
                    self.place(table, enc, (f, c), c, mapping)
        return table

    def _checked(self, table, key, row, earlier, label):
        """The decision of a row read from the font over an earlier source's:
        its value when it names a Tibetan sequence (used by the writer only at
        the writing confidence), else none (the glyph is not what the earlier
        source says, or there is none)."""
        confidence = row.extra["confidence"]
        before = earlier.seq if earlier is not None else None
        if row.seq is None:
            table.stats["%s: no usable value, byte left unmapped" % label] += 1
            if before is not None:
                table.disagreements.append((key, None, before, "%s (%s): %s; earlier value dropped" % (
                    label, confidence, row.reason)))
            table.set_aside.append((key, row.raw, confidence, row.reason, row.where))
            return None
        mapping = Mapping(row.seq, row.where, label, writes=sources.writes(confidence))
        if not mapping.writes:
            table.set_aside.append((key, row.seq, confidence, "read only", row.where))
        if before is None:
            table.stats["%s: adds" % label] += 1
        elif before == row.seq:
            table.stats["%s: confirms" % label] += 1
        else:
            table.stats["%s: corrects" % label] += 1
            table.disagreements.append((key, row.seq, before, "%s corrects %s" % (label, earlier.how)))
        return mapping

    def jamyang(self):
        """The font check of every byte decides; the outline match only cross-checks."""
        enc = GLYPH_ENCODINGS["Jamyang"]
        table = Table("Jamyang")
        outline = self.src["verhufen"]
        for (font, c), row in sorted(self.src["jamyang"].items()):
            key = (enc.fonts.index(font), c)
            mapping = self._checked(table, key, row, None, "Jamyang font check")
            old = outline.get((font, c))
            if old is not None and old.seq is not None:
                if mapping is not None and old.seq == mapping.seq:
                    table.stats["outline match: agrees"] += 1
                else:
                    table.stats["outline match: differs"] += 1
                    table.disagreements.append((key, mapping.seq if mapping else None, old.seq, "outline match"))
                    self.diag.warn(old.where, "cross-check", "Jamyang %s: outline match gives %s, the font check %s" % (
                        _key(key), fmt(old.seq), fmt(mapping.seq) if mapping else "nothing"))
            if mapping is not None:
                self.place(table, enc, key, c, mapping)
        return table

    # --- Chinese-system encodings -----------------------------------------------

    def codes(self, name, source, check=None):
        """The single source, with the rows read from the font (`check`) over it."""
        enc = CODE_ENCODINGS[name]
        table = Table(name)
        decided = {}
        for code, row in sorted(self.src[source].items()):
            self.note_unusable(row)
            if row.seq:
                decided[code] = Mapping(row.seq, row.where, row.source)
        for code, row in sorted(self.src[check].items()) if check else ():
            mapping = self._checked(table, code, row, decided.get(code), row.source)
            if mapping is None:
                decided.pop(code, None)
            else:
                decided[code] = mapping
        for code, mapping in sorted(decided.items()):
            self.place(table, enc, code, code, mapping)
        return table


def _interp(raw):
    from sources import interpret
    return interpret(raw)


def _numbered(font):
    """('Dedris-a', '1') for 'Dedris-a1'; ('Dedris-syma', '') for fonts without a number."""
    if font[-1] in "123":
        return font[:-1], font[-1]
    return font, ""


def _karmapa(rows, font, code):
    """karmapa's row for a Dedris font.  karmapa holds only the base fonts; the
    numbered fonts x1, x2, x3 draw the base font's consonant stacks with vowel u,
    a-chung, a-chung + u below.  Where the base glyph is not a consonant stack the
    rule says nothing, and karmapa gives no answer for the numbered fonts."""
    from sources import Row
    base, suffix = _numbered(font)
    row = rows.get((base, code))
    if not suffix:
        return row
    if row is None or row.seq is None or not is_consonant_stack(row.seq):
        return None
    vowel = {"1": (0x0F74,), "2": (0x0F71,), "3": (0x0F71, 0x0F74)}[suffix]
    seq = nfd(row.seq + vowel)
    return Row(row.source, font, code, seq, row.where + " (+%s)" % fmt(vowel), seq)


def _tiblegenc_dedris(rows, font, code):
    """tiblegenc's row for a Dedris font (its Ededris twin).  Its numbered fonts
    were made by appending the vowel to every base row, so a numbered row counts
    only where the base row is a consonant stack."""
    base, suffix = _numbered(font)
    if suffix:
        b = rows.get(("E" + base.lower(), code))
        if b is None or b.seq is None or not is_consonant_stack(b.seq):
            return None
    return rows.get(("E" + font.lower(), code))


def _key(key):
    if isinstance(key, tuple):
        return "font %d code %d" % key
    return "%04X" % key
