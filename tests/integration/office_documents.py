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

    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
