#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Byte-for-byte comparison of two builds of brellin.

Converts a set of documents of every path family with an old and a new
`brellin` and compares every target byte and the exit status. A speed change
must leave every output as it was; run this before landing one.

The documents:
  - the corpus sample as Unicode text, converted by the old program to every
    encoding in every format (each of these forward conversions is compared
    too), and every such document converted back to Unicode in every format;
  - the Unicode RTF and web page made from it, converted to every encoding;
  - random transliteration texts: Latin words, Wylie and ACIP syllables,
    punctuation, capitals, over-long words, diacritic bytes, line breaks,
    as 8-bit text, Unicode text, RTF and web page;
  - random mutations of the documents above: control words, braces, hex
    escapes, \\uN, font changes, tags, stray bytes inserted, runs cut out;
  - every document of the fault cases (../shared/cases/), of the tests'
    fixture folders and of the golden cases, along the commands their
    CASES.md / README.md / request name and a fixed set of paths.

Usage: compare_outputs.py --old OLD --new NEW [--tables DIR] [--corpus FILE]
                          [--work DIR] [--mutants N] [--seed S] [--quick]
                          [--cases DIR] [--no-fixtures | --fixtures-only]
Exit status 0 when every conversion gave the same bytes and status.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ENCODINGS = ["TMW", "TM", "Fz", "Hg", "ACIP", "Wylie", "LTibetan", "OldSambhota", "NewSambhota",
             "THDLWylie", "LCWylie", "TCRCBodYig", "Bzd", "Ty", "NS", "Jamyang"]
TRANSLITERATIONS = ["ACIP", "Wylie", "THDLWylie", "LCWylie"]
FORMATS = ["txt", "rtf", "webpage", "UnicodeTXT"]
EXTENSION = {"txt": "txt", "rtf": "rtf", "webpage": "html", "UnicodeTXT": "utxt"}


class Runner:
    def __init__(self, args):
        self.args = args
        self.count = 0
        self.failures = []

    def convert(self, program, source, target, src_enc, dst_enc, fmt, tables=None, extra=()):
        try:
            os.unlink(target)
        except FileNotFoundError:
            pass
        try:
            p = subprocess.run([program, "convert", source, target, "--from", src_enc, "--to", dst_enc,
                                "--format", fmt, "--tables", tables or self.args.tables, *extra],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
            # The messages name the target, which differs between the two runs.
            status = (p.returncode, p.stderr.replace(os.fsencode(target), b"TARGET"))
        except subprocess.TimeoutExpired:
            status = ("timeout", b"")
        data = b""
        if os.path.exists(target):
            with open(target, "rb") as f:
                data = f.read()
        return status, data

    def compare(self, source, src_enc, dst_enc, fmt, keep=None, tables=None, extra=()):
        """Converts with both programs; returns the new output (kept at `keep` when given)."""
        work = self.args.work
        a_path = os.path.join(work, "old.out")
        b_path = os.path.join(work, "new.out")
        a_status, a = self.convert(self.args.old, source, a_path, src_enc, dst_enc, fmt, tables, extra)
        b_status, b = self.convert(self.args.new, source, b_path, src_enc, dst_enc, fmt, tables, extra)
        self.count += 1
        label = f"{os.path.basename(source)}: {src_enc} -> {dst_enc} {fmt}"
        if a_status != b_status or a != b:
            where = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            self.failures.append(label)
            print(f"DIFF {label}: status {a_status[0]}/{b_status[0]}, sizes {len(a)}/{len(b)}, "
                  f"first difference at byte {where}", flush=True)
            if self.args.keep_diffs:
                stem = os.path.join(work, f"diff{len(self.failures)}")
                shutil.copy(source, stem + ".source")
                shutil.copy(a_path, stem + ".old") if os.path.exists(a_path) else None
                shutil.copy(b_path, stem + ".new") if os.path.exists(b_path) else None
        elif self.args.verbose:
            print(f"same {label} ({len(b)} bytes, status {b_status[0]})", flush=True)
        if keep and a_status[0] == 0:
            shutil.copy(a_path, keep)
            return keep
        return None


def utf16_document(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


# ---- random transliteration text

WYLIE_SYLLABLES = ["bka'", "'gyur", "sangs", "rgyas", "chos", "kyi", "rgyal", "po", "dang", "ni", "ba", "pa",
                   "bsgrubs", "g.yag", "G.YAG", "nga", "ngag", "rdo", "rje", "'od", "zer", "khams", "la", "yang",
                   "dkon", "mchog", "gsum", "thams", "cad", "mkhyen", "pa'i", "Shes", "rab", "kyI", "ThA", "Na",
                   "o", "a", "e", "i", "u", "A", "bsgrub+pa", "ma", "na", "'i", "tsha", "dza", "zha", "hUM"]
ACIP_SYLLABLES = ["KA", "GYUR", "SANGS", "RGYAS", "CHOS", "KYI", "RGYAL", "PO", "DANG", "NI", "BA", "PA",
                  "BSGRUBS", "G-YAG", "NGA", "NGAG", "RDO", "RJE", "'OD", "ZER", "KHAMS", "LA", "YANG", "DKON",
                  "MCHOG", "GSUM", "THAMS", "TSAD", "MKHYEN", "PA'I", "SHES", "RAB", "O", "A", "E", "I", "U",
                  "TZA", "DZA", "ZHA", "HUM", "A'I"]
LATIN_WORDS = ["the", "Buddha", "taught", "this", "sutra", "in", "Rajagriha", "and", "translation", "of",
               "chapter", "note", "see", "page", "vol", "text", "a", "I", "is", "it", "to", "we", "Tibetan",
               "xyzzy", "qwerty", "strength", "rhythm", "Mississippi", "NGA", "mkhas"]
PUNCTUATION = [" ", " ", " ", " ", ",", "/", ";", "?", "!", ":", ")", "]", "}", "(", "[", "{", ".", "-",
               "  ", " / ", " // ", ", ", "*", "#", "@", "%", "&", "=", "_", "|", "~", "^", "`", "\"",
               "0", "1", "23", "456", "789", "\n", "\r\n", "\t", "\n\n"]
DIACRITICS = [0xA7, 0xE2, 0xE4, 0xE5, 0xE7, 0xEF, 0xF2, 0xF4, 0xF6]


def random_transliteration(rng, size, scheme):
    syllables = ACIP_SYLLABLES if scheme == "ACIP" else WYLIE_SYLLABLES
    out = bytearray()
    mode = 0
    while len(out) < size:
        if rng.random() < 0.02:
            mode = rng.randrange(4)  # 0 mostly Tibetan, 1 mostly Latin, 2 half and half, 3 noise
        r = rng.random()
        tibetan_share = (0.9, 0.1, 0.5, 0.3)[mode]
        if r < 0.1:
            out += rng.choice(PUNCTUATION).encode()
        elif r < 0.1 + 0.9 * tibetan_share:
            s = rng.choice(syllables)
            if rng.random() < 0.05:
                s = s.capitalize() if rng.random() < 0.5 else s.upper()
            out += s.encode()
        else:
            out += rng.choice(LATIN_WORDS).encode()
        if mode == 3 and rng.random() < 0.1:
            if rng.random() < 0.5:
                out += bytes([rng.choice(DIACRITICS)])
            elif rng.random() < 0.3:
                out += b"x" * rng.randrange(40, 70)  # over-long words
            else:
                out += bytes([rng.randrange(1, 256)])
        out += rng.choice([b" ", b" ", b" ", b"/", b" /", b"-", b".", b"", b",", b"\n", b"  "])
    return bytes(out[:size])


def rtf_wrap(text_bytes, rng):
    """An RTF document around transliteration text, with markup between words."""
    body = bytearray()
    for word in text_bytes.split(b" "):
        word = word.replace(b"\\", b"\\\\").replace(b"{", b"\\{").replace(b"}", b"\\}")
        body += word
        r = rng.random()
        if r < 0.05:
            body += b"\\par "
        elif r < 0.08:
            body += b"{\\b " if rng.random() < 0.5 else b"}"
        elif r < 0.1:
            body += b"\\f0 "
        elif r < 0.11:
            body += b"\\'e4"
        else:
            body += b" "
    depth = body.count(b"{") - body.count(b"\\{") - (body.count(b"}") - body.count(b"\\}"))
    body += b"}" * max(depth, 0)
    return (b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Times New Roman;}}\\pard\\plain\\f0\\fs24 " + bytes(body)
            + b"\\par}")


def html_wrap(text_bytes, rng):
    body = bytearray()
    for word in text_bytes.split(b" "):
        body += word.replace(b"<", b"&lt;")
        r = rng.random()
        if r < 0.04:
            body += b"<br>"
        elif r < 0.06:
            body += b"<b>" if rng.random() < 0.5 else b"</b>"
        elif r < 0.07:
            body += b"&amp;"
        else:
            body += b" "
    return b"<html><head></head><body><p>" + bytes(body) + b"</p></body></html>"


def glyph_runs_document(data, rng, size):
    """An RTF document with the head of `data` and a body of long runs of
    random glyph bytes (runs longer than the pending buffers, bytes above
    0x80 among them) in the fonts its body uses, cut by font changes,
    escapes, groups, blanks and line breaks."""
    cut = data.find(b"\\plain")
    if cut < 0:
        return None
    head, body = data[:cut], data[cut:]
    fonts = sorted(set(re.findall(rb"\\f\d+ ", body))) or [b"\\f0 "]
    glyphs = bytes(b for b in range(0x21, 0x100) if b not in b"\\{}")
    out = bytearray(b"\\plain ")
    while len(out) < size:
        r = rng.random()
        if r < 0.5:
            out += bytes(rng.choice(glyphs) for _ in range(rng.choice((3, 40, 999, 1000, 1001, 2500))))
        elif r < 0.75:
            out += rng.choice(fonts)
        else:
            out += rng.choice([b" ", b"\r\n", b"\n", b"{", b"}", b"\\'a1", b"\\'3f", b"\\u3904 ", b"\\u3851?",
                               b"\\uc1 ", b"\\\\", b"\\{", b"\\}", b"\\par ", b"\\fs20 ", b"\\bullet ", b"\\~"])
    depth = out.count(b"{") - out.count(b"\\{") - (out.count(b"}") - out.count(b"\\}"))
    return head + bytes(out) + b"}" * max(depth, 0) + b"}"


# ---- fixture documents: the cases folders, the tests' fixtures and golden cases

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Every fixture document is converted along these paths besides the commands
# its folder names; a path that makes no sense for a document (a Unicode
# source read as Wylie) still gives the same bytes or the same refusal.
FIXTURE_PATHS = [("Unicode", "TMW", "rtf"), ("Unicode", "TMW", "webpage"), ("Unicode", "NS", "rtf"),
                 ("Unicode", "Wylie", "txt"), ("Unicode", "ACIP", "UnicodeTXT"), ("Unicode", "NewSambhota", "rtf"),
                 ("TMW", "Unicode", "UnicodeTXT"), ("TMW", "Unicode", "rtf"), ("TMW", "Unicode", "webpage"),
                 ("Wylie", "Unicode", "UnicodeTXT"), ("Wylie", "Unicode", "rtf"), ("Wylie", "Unicode", "webpage"),
                 ("ACIP", "Unicode", "UnicodeTXT"), ("THDLWylie", "Unicode", "utf8"), ("LCWylie", "Unicode", "UnicodeTXT"),
                 ("NS", "Unicode", "UnicodeTXT"), ("NewSambhota", "Unicode", "rtf")]
COMMAND = re.compile(r"--from (\w+) --to (\w+) --format (\w+)")


def fixture_documents(case_dirs):
    """(path, [(from, to, format, tables, extra)]) for every document of the
    case folders, the tests' fixture folders and the golden cases."""
    out = []
    for root_dir in case_dirs:
        for root, dirs, files in os.walk(root_dir):
            dirs.sort()
            commands = []
            for name in ("CASES.md", "README.md"):
                if name in files:
                    with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                        commands += COMMAND.findall(f.read())
            request = {}
            if "request" in files:
                with open(os.path.join(root, "request"), encoding="utf-8") as f:
                    request = dict(line.strip().split("=", 1) for line in f if "=" in line)
            for name in sorted(files):
                if name.endswith((".md", ".tbl", ".TXT", ".css", ".fodt", ".py", ".sh")) or name == "request" \
                        or name.startswith("expected"):
                    continue
                path = os.path.join(root, name)
                runs = [(a, b, c, None, ()) for a, b, c in FIXTURE_PATHS + commands]
                if request and name.startswith("input"):
                    tables = request.get("tables", "shipped")
                    tables = None if tables == "shipped" else os.path.join(REPO, "tests", "fixtures", tables)
                    extra = ("--stylesheet", os.path.join(root, request["stylesheet"])) \
                        if "stylesheet" in request else ()
                    runs.append((request["from"], request["to"], request["format"], tables, extra))
                out.append((path, runs))
    return out


# ---- mutations

RTF_TOKENS = [b"{", b"}", b"\\par ", b"\\f0 ", b"\\f33 ", b"\\f34 ", b"\\f1 ", b"\\fs20 ", b"\\plain ",
              b"\\pard ", b"\\u3904 ", b"\\u3851?", b"\\u-4 ", b"\\uc0 ", b"\\uc2 ", b"\\'81", b"\\'3f",
              b"\\'e4\\'b0", b"\\*\\foo ", b"{\\*\\bar x}", b"\\bullet ", b"\\emdash ", b"\\~", b"\\_", b"\\-",
              b"\\\\", b"\\{", b"\\}", b"\\\n", b"\\hich ", b"\\loch ", b"\\dbch ", b"\\af2 ", b"\\dn4 ",
              b"\\up2 ", b"{\\field{\\*\\fldinst x}{\\fldrslt y}}", b"{\\footnote n}", b"\\v ", b"\\v0 ",
              b"{\\shp x}", b"\\xmlopen ", b"{\\stylesheet x}", b"\\line ", b"\\tab ", b"\\b ", b"\\i0 ",
              b"\\abcdefghijklmnopqrstuvwxyzabcdefghijk ", b"\\f99999999999 ", b"\\fs-3 ", b"\r\n", b"\n",
              b"\\", b"\\'", b"\\'9", b"\x81", b"\xb0\xa1", b"\xff", b"\x00"]
HTML_TOKENS = [b"<br>", b"<p>", b"</p>", b"<b>", b"</b>", b"<font face=\"TibetanMachineWeb\">",
               b"<font face=\"TibetanMachineWeb1\" size=5>", b"</font>", b"&#3904;", b"&#x0F40;", b"&amp;",
               b"&nbsp;", b"&bogus;", b"<span style=\"font-family:'TibetanMachineWeb'\">", b"</span>",
               b"<style>p{font-family:Times}</style>", b"<!-- c -->", b"<", b">", b"&", b"&#", b"\"", b"'",
               b"\x81", b"\xb0\xa1", b"\n", b"\r\n", b"<script>x</script>"]


def mutate(data, rng, tokens):
    out = bytearray(data)
    for _ in range(rng.randrange(1, 12)):
        if not out:
            break
        pos = rng.randrange(len(out))
        r = rng.random()
        if r < 0.6:
            out[pos:pos] = rng.choice(tokens)
        elif r < 0.75:
            del out[pos:pos + rng.randrange(1, 200)]
        elif r < 0.9:
            out[pos:pos] = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 8)))
        else:
            del out[pos:]
    return bytes(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--old", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--tables", default="tables")
    ap.add_argument("--corpus", default="../shared/corpus/kangyur-dev-sample.clean.utf8.txt")
    ap.add_argument("--work", default="")
    ap.add_argument("--mutants", type=int, default=3, help="mutations of each source document")
    ap.add_argument("--random-size", type=int, default=400_000, help="bytes of each random text")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--quick", action="store_true", help="only a third of the corpus sample")
    ap.add_argument("--only", default="", help="only source encodings containing this text")
    ap.add_argument("--no-fixtures", action="store_true",
                    help="skip the case folders and the tests' fixture and golden documents")
    ap.add_argument("--fixtures-only", action="store_true", help="only the fixture documents")
    ap.add_argument("--cases", default="../shared/cases", help="the folder of fault cases")
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--keep-diffs", action="store_true")
    args = ap.parse_args()
    args.old = os.path.abspath(args.old)
    args.new = os.path.abspath(args.new)
    args.tables = os.path.abspath(args.tables)
    own_work = not args.work
    args.work = args.work or tempfile.mkdtemp(prefix="brellin-compare-")
    os.makedirs(args.work, exist_ok=True)
    docs = os.path.join(args.work, "docs")
    os.makedirs(docs, exist_ok=True)
    rng = random.Random(args.seed)
    run = Runner(args)
    if args.fixtures_only:
        compare_fixtures(run, args)
        return finish(run, args, own_work)

    with open(args.corpus, encoding="utf-8") as f:
        corpus = f.read()
    if args.quick:
        corpus = corpus[: len(corpus) // 3]
    unicode_text = os.path.join(docs, "corpus.utxt")
    with open(unicode_text, "wb") as f:
        f.write(utf16_document(corpus))

    # Forward: Unicode text to every encoding and format; the old program's
    # output is kept as a source for the way back.
    sources = []  # (path, encoding, format)
    for enc in ENCODINGS:
        for fmt in FORMATS:
            path = os.path.join(docs, f"{enc}.{EXTENSION[fmt]}")
            if run.compare(unicode_text, "Unicode", enc, fmt, keep=path):
                sources.append((path, enc, fmt))
    # Unicode RTF and web page sources, from the TMW RTF.
    for fmt in ("rtf", "webpage"):
        tmw = os.path.join(docs, "TMW.rtf")
        path = os.path.join(docs, f"Unicode-from-TMW.{EXTENSION[fmt]}")
        if run.compare(tmw, "TMW", "Unicode", fmt, keep=path):
            for enc in ENCODINGS:
                for target in FORMATS:
                    run.compare(path, "Unicode", enc, target)
            sources.append((path, "Unicode", fmt))

    # Random transliteration texts in every format.
    for scheme in TRANSLITERATIONS:
        text = random_transliteration(rng, args.random_size, scheme)
        variants = {
            "txt": text,
            "UnicodeTXT": utf16_document(text.decode("latin-1")),
            "rtf": rtf_wrap(text, rng),
            "webpage": html_wrap(text, rng),
        }
        for fmt, data in variants.items():
            path = os.path.join(docs, f"random-{scheme}.{EXTENSION[fmt]}")
            with open(path, "wb") as f:
                f.write(data)
            sources.append((path, scheme, fmt))

    # Long glyph runs in the fonts of every RTF document of a legacy encoding.
    for path, enc, fmt in list(sources):
        if fmt != "rtf" or enc in TRANSLITERATIONS or enc == "Unicode":
            continue
        with open(path, "rb") as f:
            data = glyph_runs_document(f.read(), rng, 200_000)
        if data is None:
            continue
        gpath = os.path.join(docs, f"glyph-runs-{enc}.rtf")
        with open(gpath, "wb") as f:
            f.write(data)
        sources.append((gpath, enc, fmt))

    # Back to Unicode, every source in every target format.
    for path, enc, fmt in sources:
        if args.only and args.only not in enc:
            continue
        if enc == "Unicode":
            continue
        for target in FORMATS:
            run.compare(path, enc, "Unicode", target)

    # Mutations of every source document, converted to Unicode (and, for
    # Unicode sources, to TMW and NS).
    for path, enc, fmt in sources:
        if args.only and args.only not in enc:
            continue
        with open(path, "rb") as f:
            data = f.read()
        if len(data) > 300_000:  # a mutant of the head and a little body is enough
            data = data[:300_000]
        tokens = RTF_TOKENS if fmt == "rtf" else HTML_TOKENS if fmt == "webpage" else RTF_TOKENS + HTML_TOKENS
        for k in range(args.mutants):
            mpath = os.path.join(docs, f"mutant{k}-{os.path.basename(path)}")
            with open(mpath, "wb") as f:
                f.write(mutate(data, rng, tokens))
            targets = [("Unicode", t) for t in FORMATS] if enc != "Unicode" else \
                [("TMW", "rtf"), ("NS", "rtf"), ("TMW", "webpage"), ("Wylie", "txt")]
            for dst, target in targets:
                run.compare(mpath, enc, dst, target)
            os.unlink(mpath)

    if not args.no_fixtures:
        compare_fixtures(run, args)
    return finish(run, args, own_work)


def compare_fixtures(run, args):
    """The fault cases and the tests' own documents, along the commands their
    folders name and a fixed set of paths each."""
    folders = [args.cases, os.path.join(REPO, "tests", "fixtures"), os.path.join(REPO, "tests", "golden")]
    for path, runs in fixture_documents([d for d in folders if os.path.isdir(d)]):
        for src_enc, dst_enc, fmt, tables, extra in runs:
            if args.only and args.only not in src_enc:
                continue
            run.compare(path, src_enc, dst_enc, fmt, tables=tables, extra=extra)


def finish(run, args, own_work):
    print(f"{run.count} conversions compared, {len(run.failures)} differ")
    print(f"{run.count - len(run.failures)} passed, {len(run.failures)} failed")
    if own_work and not run.failures:
        shutil.rmtree(args.work, ignore_errors=True)
    elif run.failures:
        print(f"work folder kept: {args.work}")
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
