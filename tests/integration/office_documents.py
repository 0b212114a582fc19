#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Word and OpenDocument documents through every glyph-font encoding, judged
by LibreOffice.

Usage: office_documents.py BRELLIN SOURCE_DIR

Fixtures come from make_real_document.py saved by LibreOffice as .docx and
.odt (header, hyperlink, footnote, table, picture, bold inside syllables,
Chinese, Russian, accented Latin) and from make_office_documents.py
(python-docx and odfpy: styles that set the font, symbol characters, tracked
changes). For each glyph-font encoding every Unicode fixture is converted to
the encoding and back; LibreOffice opens every target; the entries of each
target that hold no converted text are byte for byte the source's; the text
LibreOffice reads from the document that came back is the source's: every
character that is not Tibetan the same, line by line, and the Tibetan
syllables the same. A glyph document converts as the same glyphs in RTF do.
Exit 77 (skipped) without LibreOffice, python3-docx, python3-odf or the corpus.
"""
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

ENCODINGS = os.environ.get("BRELLIN_GLYPH_ENCODINGS", "TMW TM LTibetan OldSambhota NewSambhota TCRCBodYig").split()
# The code-number encodings and the transliterations.
OTHER_ENCODINGS = os.environ.get("BRELLIN_OTHER_ENCODINGS", "Bzd Ty NS ACIP Wylie THDLWylie LCWylie").split()
TRANSLITERATIONS = {"ACIP", "Wylie", "THDLWylie", "LCWylie"}
# Where the RTF path cannot read back what LibreOffice makes of its own RTF
# target (see docs/office-files.md): the RTF reader of ALA-LC does not take
# its Unicode letters.
NO_RTF_READ_BACK = {"LCWylie"}
MIN_SHARE = float(os.environ.get("BRELLIN_MIN_SHARE", "0.99"))
# The entries a conversion may rewrite: the parts that hold text, and the
# font declarations.
CONVERTED_PARTS = re.compile(r"^(word/(document|header\d*|footer\d*|footnotes|endnotes|comments|fontTable)\.xml"
                             r"|content\.xml|styles\.xml)$")
SYLLABLE = re.compile(r"[\u0F00-\u0F0A\u0F0E-\u0FFF]+")

failures = []


def fail(message):
    failures.append(message)
    print("FAILED: " + message)


def main():
    brellin, source_dir = sys.argv[1], sys.argv[2]
    tables = os.path.join(source_dir, "tables")
    here = os.path.join(source_dir, "tests", "integration")
    corpus = os.path.join(source_dir, "..", "shared", "corpus", "kangyur-dev-sample.clean.utf8.txt")
    if shutil.which("soffice") is None:
        print("soffice not found: skipped")
        return 77
    if not os.path.exists(corpus):
        print("corpus not found: skipped")
        return 77
    try:
        import docx  # noqa: F401
        import odf  # noqa: F401
    except ImportError:
        print("python3-docx or python3-odf missing (run with /usr/bin/python3): skipped")
        return 77

    work = tempfile.mkdtemp(prefix="brellin-office.")
    try:
        return run(brellin, tables, here, corpus, work)
    finally:
        if not os.environ.get("KEEP"):
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("work: " + work)


def soffice(work, *args):
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", *args],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)


def convert(brellin, tables, source, target, source_encoding, target_encoding):
    r = subprocess.run([brellin, "convert", source, target, "--from", source_encoding, "--to", target_encoding,
                        "--tables", tables], capture_output=True, text=True)
    if r.returncode != 0:
        fail(f"brellin {source} -> {target}: exit {r.returncode}: {r.stderr.strip()}")
        return False
    return True


def untouched_entries_same(source, target):
    with zipfile.ZipFile(source) as a, zipfile.ZipFile(target) as b:
        names_a = [i.filename for i in a.infolist()]
        names_b = [i.filename for i in b.infolist()]
        if names_a != names_b:
            fail(f"{target}: entries {names_b}, expected {names_a}")
            return
        for name in names_a:
            if CONVERTED_PARTS.match(name):
                continue
            if a.read(name) != b.read(name):
                fail(f"{target}: entry {name} differs from the source's")
            if a.getinfo(name).compress_type != b.getinfo(name).compress_type:
                fail(f"{target}: entry {name} is stored another way")


def read_text(path):
    with open(path, encoding="utf-8-sig") as f:
        return f.read()


def other_text(text):
    text = re.sub(r"[\u0F00-\u0FFF]+", "", text)
    return [" ".join(line.split()) for line in text.split("\n")]


def same_text(expected_path, actual_path, label):
    expected, actual = read_text(expected_path), read_text(actual_path)
    a, b = other_text(expected), other_text(actual)
    if a != b:
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                fail(f"{label}: line {i + 1}: {y!r}, expected {x!r}")
                return
        fail(f"{label}: {len(b)} lines, expected {len(a)}")
        return
    es, acs = SYLLABLE.findall(expected), SYLLABLE.findall(actual)
    if not es:
        fail(f"{label}: no Tibetan in the source")
        return
    matcher = difflib.SequenceMatcher(None, es, acs, autojunk=False)
    same = sum(block.size for block in matcher.get_matching_blocks())
    share = same / len(es)
    print(f"{label}: {same} of {len(es)} syllables ({share:.2%})")
    if share < MIN_SHARE:
        fail(f"{label}: only {share:.2%} of the syllables came back")


def run(brellin, tables, here, corpus, work):
    src = os.path.join(work, "src")
    os.makedirs(src)
    subprocess.run([sys.executable, os.path.join(here, "make_real_document.py"), corpus, "10",
                    os.path.join(src, "lo.fodt")], check=True)
    soffice(work, "--convert-to", "docx:MS Word 2007 XML", "--outdir", src, os.path.join(src, "lo.fodt"))
    soffice(work, "--convert-to", "odt", "--outdir", src, os.path.join(src, "lo.fodt"))
    soffice(work, "--convert-to", "doc:MS Word 97", "--outdir", src, os.path.join(src, "lo.fodt"))
    subprocess.run([sys.executable, os.path.join(here, "make_office_documents.py"), corpus, src], check=True)
    os.rename(os.path.join(src, "lo.docx"), os.path.join(src, "lo-docx.docx"))
    os.rename(os.path.join(src, "lo.odt"), os.path.join(src, "lo-odt.odt"))
    os.rename(os.path.join(src, "lo.doc"), os.path.join(src, "lo-doc.doc"))
    unicode_docs = ["lo-docx.docx", "lo-odt.odt", "unicode-pydocx.docx", "unicode-odfpy.odt"]

    out = os.path.join(work, "out")
    os.makedirs(out)
    glyph_docs, back_docs = [], []
    for doc in unicode_docs:
        stem, ext = os.path.splitext(doc)
        for e in ENCODINGS:
            glyph = os.path.join(out, f"{stem}-{e}{ext}")
            back = os.path.join(out, f"{stem}-{e}-back{ext}")
            if not convert(brellin, tables, os.path.join(src, doc), glyph, "Unicode", e):
                continue
            untouched_entries_same(os.path.join(src, doc), glyph)
            glyph_docs.append(glyph)
            if convert(brellin, tables, glyph, back, e, "Unicode"):
                untouched_entries_same(glyph, back)
                back_docs.append((doc, back))
    # A Word 97-2003 document goes through LibreOffice both ways (soffice on the PATH).
    for e in ENCODINGS[:1]:
        glyph = os.path.join(out, f"lo-doc-{e}.doc")
        back = os.path.join(out, f"lo-doc-{e}-back.doc")
        if convert(brellin, tables, os.path.join(src, "lo-doc.doc"), glyph, "Unicode", e):
            glyph_docs.append(glyph)
            if convert(brellin, tables, glyph, back, e, "Unicode"):
                back_docs.append(("lo-doc.doc", back))
    # A glyph document converts to what the same glyphs in RTF give.
    for doc in ("tmw-pydocx.docx", "tmw-odfpy.odt"):
        stem, ext = os.path.splitext(doc)
        target = os.path.join(out, f"{stem}-unicode{ext}")
        if convert(brellin, tables, os.path.join(src, doc), target, "TMW", "Unicode"):
            back_docs.append((None, target))
    rtf = os.path.join(out, "tmw-rtf-unicode.rtf")
    subprocess.run([brellin, "convert", os.path.join(src, "tmw-pydocx.rtf"), rtf, "--from", "TMW", "--to", "Unicode",
                    "--format", "rtf", "--tables", tables], check=True)

    # The whole corpus sample, Unicode -> TMW -> Unicode, as a .docx and as RTF.
    corpus_lines = [l.strip() for l in open(corpus, encoding="utf-8") if l.strip()]
    import docx
    d = docx.Document()
    for line in corpus_lines:
        d.add_paragraph().add_run(line).font.name = "Microsoft Himalaya"
    corpus_docx = os.path.join(src, "corpus.docx")
    d.save(corpus_docx)
    corpus_rtf = os.path.join(src, "corpus-rtf.rtf")
    with open(corpus_rtf, "w", encoding="ascii") as f:
        f.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Microsoft Himalaya;}}\n")
        for line in corpus_lines:
            f.write("\\pard\\plain\\f1 " + "".join(f"\\u{ord(ch)}?" for ch in line) + "\\par\n")
        f.write("}")
    round_trips = []
    for path, extra in ((corpus_docx, []), (corpus_rtf, ["--format", "rtf"])):
        stem, ext = os.path.splitext(path)
        there, back = stem + "-TMW" + ext, stem + "-back" + ext
        subprocess.run([brellin, "convert", path, there, "--from", "Unicode", "--to", "TMW", "--tables", tables, *extra],
                       check=True)
        subprocess.run([brellin, "convert", there, back, "--from", "TMW", "--to", "Unicode", "--tables", tables, *extra],
                       check=True)
        round_trips.append(back)

    read = os.path.join(work, "read")
    soffice(work, "--convert-to", "txt:Text (encoded):UTF8", "--outdir", read,
            *[os.path.join(src, d) for d in unicode_docs], os.path.join(src, "lo-doc.doc"), *glyph_docs, *[b for _, b in back_docs], rtf, *round_trips)

    def txt(path):
        return os.path.join(read, os.path.splitext(os.path.basename(path))[0] + ".txt")

    for g in glyph_docs:  # LibreOffice opens every glyph-font target
        if not os.path.exists(txt(g)) or os.path.getsize(txt(g)) == 0:
            fail(f"LibreOffice did not read {g}")
    for doc, back in back_docs:
        if doc is None:
            continue
        if not os.path.exists(txt(back)):
            fail(f"LibreOffice did not read {back}")
            continue
        same_text(txt(os.path.join(src, doc)), txt(back), os.path.basename(back))
    for doc in ("tmw-pydocx-unicode.docx", "tmw-odfpy-unicode.odt"):
        got, expected = read_text(txt(doc)), read_text(txt(rtf))
        if got != expected:
            fail(f"{doc}: LibreOffice reads {got!r}; the RTF path gives {expected!r}")
        else:
            print(f"{doc}: the same text as the RTF path")

    # Every syllable the tables carry comes back: the .docx round trip gives
    # what the RTF round trip gives, syllable for syllable.
    expected = [s for l in corpus_lines for s in SYLLABLE.findall(l)]
    via_docx = SYLLABLE.findall(read_text(txt(round_trips[0])))
    via_rtf = SYLLABLE.findall(read_text(txt(round_trips[1])))
    kept = sum(b.size for b in difflib.SequenceMatcher(None, expected, via_docx, autojunk=False).get_matching_blocks())
    print(f"corpus Unicode -> TMW -> Unicode: {kept} of {len(expected)} syllables as .docx; "
          f"{'the same' if via_docx == via_rtf else 'NOT the same'} as through RTF")
    if via_docx != via_rtf:
        fail("the corpus round trip through .docx differs from the one through RTF")

    other_encodings(brellin, tables, src, out, work)

    print(f"{len(failures)} failures")
    return 1 if failures else 0


def other_encodings(brellin, tables, src, out, work):
    """The code-number encodings and the transliterations: every Unicode
    fixture LibreOffice made goes to the encoding and back (untouched entries
    the source's; the syllables come back; for the code-number encodings also
    every other character, line by line). The .docx target reads in
    LibreOffice as the RTF path's target of the same document does; and what
    LibreOffice makes of the RTF path's target, as .docx and .odt, converts
    back to Unicode as that RTF does through the RTF path."""
    rtf_dir = os.path.join(work, "rtf")
    soffice(work, "--convert-to", "rtf", "--outdir", rtf_dir, os.path.join(src, "lo-docx.docx"))
    source_rtf = os.path.join(rtf_dir, "lo-docx.rtf")
    docs = ["lo-docx.docx", "lo-odt.odt"]
    targets, backs, rtf_targets, rtf_backs, pairs = [], [], [], [], []
    for e in OTHER_ENCODINGS:
        for doc in docs:
            stem, ext = os.path.splitext(doc)
            there = os.path.join(out, f"{stem}-{e}{ext}")
            back = os.path.join(out, f"{stem}-{e}-back{ext}")
            if not convert(brellin, tables, os.path.join(src, doc), there, "Unicode", e):
                continue
            untouched_entries_same(os.path.join(src, doc), there)
            targets.append(there)
            if convert(brellin, tables, there, back, e, "Unicode"):
                untouched_entries_same(there, back)
                backs.append((doc, e, back))
        rtf_there = os.path.join(rtf_dir, f"rtf-{e}.rtf")
        subprocess.run([brellin, "convert", source_rtf, rtf_there, "--from", "Unicode", "--to", e, "--format", "rtf",
                        "--tables", tables], check=True)
        rtf_targets.append((e, rtf_there))
        if e not in NO_RTF_READ_BACK:
            rtf_back = os.path.join(rtf_dir, f"rtf-{e}-back.rtf")
            subprocess.run([brellin, "convert", rtf_there, rtf_back, "--from", e, "--to", "Unicode", "--format", "rtf",
                            "--tables", tables], check=True)
            rtf_backs.append((e, rtf_there, rtf_back))
    # LibreOffice's .docx and .odt of the RTF path's targets.
    lo_dir = os.path.join(work, "lo-of-rtf")
    there_rtfs = [r for _, r, _ in rtf_backs]
    if there_rtfs:
        soffice(work, "--convert-to", "docx:MS Word 2007 XML", "--outdir", lo_dir, *there_rtfs)
        soffice(work, "--convert-to", "odt", "--outdir", lo_dir, *there_rtfs)
    for e, rtf_there, rtf_back in rtf_backs:
        stem = os.path.splitext(os.path.basename(rtf_there))[0]
        for ext in (".docx", ".odt"):
            lo_doc = os.path.join(lo_dir, stem + ext)
            lo_back = os.path.join(lo_dir, f"{stem}-back{ext}")
            if convert(brellin, tables, lo_doc, lo_back, e, "Unicode"):
                pairs.append((lo_back, rtf_back))

    read = os.path.join(work, "read-other")
    soffice(work, "--convert-to", "txt:Text (encoded):UTF8", "--outdir", read, *[os.path.join(src, d) for d in docs],
            *targets, *[b for _, _, b in backs], *[r for _, r in rtf_targets], *[b for _, _, b in rtf_backs],
            *[p for p, _ in pairs])

    def txt(path):
        return os.path.join(read, os.path.splitext(os.path.basename(path))[0] + ".txt")

    for t in targets:
        if not os.path.exists(txt(t)) or os.path.getsize(txt(t)) == 0:
            fail(f"LibreOffice did not read {t}")
    for doc, e, back in backs:
        if not os.path.exists(txt(back)):
            fail(f"LibreOffice did not read {back}")
        elif e in TRANSLITERATIONS:
            # English words of the fixture may read as transliteration: the
            # Tibetan syllables alone are compared.
            es = SYLLABLE.findall(read_text(txt(os.path.join(src, doc))))
            acs = SYLLABLE.findall(read_text(txt(back)))
            same = sum(b.size for b in difflib.SequenceMatcher(None, es, acs, autojunk=False).get_matching_blocks())
            print(f"{os.path.basename(back)}: {same} of {len(es)} syllables ({same / len(es):.2%})")
            if same / len(es) < MIN_SHARE:
                fail(f"{os.path.basename(back)}: only {same / len(es):.2%} of the syllables came back")
        else:
            same_text(txt(os.path.join(src, doc)), txt(back), os.path.basename(back))
    # Blanks aside: the RTF path drops the blank after a syllable that runs
    # on into the next run ("gzhi, bam" is "gzhi,bam" there).
    def unblanked(path):
        return re.sub(r"\s+", "", read_text(path))

    for e, rtf_there in rtf_targets:
        package = txt(os.path.join(out, f"lo-docx-{e}.docx"))
        if not os.path.exists(package):
            continue
        got, expected = unblanked(package), unblanked(txt(rtf_there))
        if got != expected:
            at = next((i for i, (x, y) in enumerate(zip(got, expected)) if x != y), min(len(got), len(expected)))
            fail(f"lo-docx-{e}.docx reads {got[max(0, at - 40):at + 40]!r}; "
                 f"the same text through RTF {expected[max(0, at - 40):at + 40]!r}")
        else:
            print(f"lo-docx-{e}.docx: the same text as through RTF")
    for lo_back, rtf_back in pairs:
        got, expected = read_text(txt(lo_back)), read_text(txt(rtf_back))
        if got != expected:
            fail(f"{os.path.basename(lo_back)} reads {got[:300]!r}...; through RTF {expected[:300]!r}...")
        else:
            print(f"{os.path.basename(lo_back)}: the same text as through RTF")


if __name__ == "__main__":
    sys.exit(main())
