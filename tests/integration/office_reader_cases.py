#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Two things a word-processor package reader must not miss, judged by
LibreOffice.

Usage: office_reader_cases.py BRELLIN SOURCE_DIR

Text boxes: odfpy makes an .odt whose text box (draw:frame/draw:text-box)
holds Unicode Tibetan paragraphs, LibreOffice saves it as .docx (the box is
w:txbxContent twice: in mc:AlternateContent's wps:txbx and in its VML
fallback). Both go Unicode -> TMW -> Unicode: the TMW target holds no Unicode
Tibetan (every copy of the box converted), and the text LibreOffice reads from
the document that came back (box and body) is what it reads from the source.

Namespace prefixes: the same documents' content.xml and styles.xml rewritten
by ElementTree with the OpenDocument namespaces bound to other prefixes
(t:, s:, o: ...). Converted both ways they give what the standard-prefix
documents give, and the TMW document is read as TMW (its fonts come from
styles named through those prefixes).
Exit 77 (skipped) without LibreOffice or python3-odf.
"""
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from office_documents import soffice  # noqa: E402  (LibreOffice with a profile of the run's own)

TIBETAN = re.compile(r"[\u0F00-\u0FFF]")
SYLLABLE = re.compile(r"[\u0F00-\u0F0A\u0F0E-\u0FFF]+")
ODF_NAMESPACES = {
    "o": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "s": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "t": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "tb": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "d": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "f": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "g": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "x": "http://www.w3.org/1999/xlink",
    "dc1": "http://purl.org/dc/elements/1.1/",
    "m": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
    "n": "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0",
}
BOX_LINES = ["ཨོཾ་མ་ཎི་པདྨེ་ཧཱུྃ། box one", "སངས་རྒྱས་ཆོས་དང་ཚོགས་ཀྱི་མཆོག་རྣམས་ལ། two"]
BODY_LINES = ["བཀྲ་ཤིས་བདེ་ལེགས། body", "བྱང་ཆུབ་བར་དུ་བདག་ནི་སྐྱབས་སུ་མཆི། after"]

failures = []


def fail(message):
    failures.append(message)
    print("FAILED: " + message)


def make_textbox_odt(path):
    from odf.draw import Frame, TextBox
    from odf.opendocument import OpenDocumentText
    from odf.style import FontFace, GraphicProperties, Style, TextProperties
    from odf.text import P, Span

    doc = OpenDocumentText()
    doc.fontfacedecls.addElement(FontFace(name="Microsoft Himalaya", fontfamily="'Microsoft Himalaya'"))
    tibetan = Style(name="Tibetan", family="paragraph")
    tibetan.addElement(TextProperties(fontname="Microsoft Himalaya", fontnamecomplex="Microsoft Himalaya"))
    doc.styles.addElement(tibetan)
    bold = Style(name="Bold", family="text")
    bold.addElement(TextProperties(fontweight="bold"))
    doc.automaticstyles.addElement(bold)
    frame_style = Style(name="fr1", family="graphic")
    frame_style.addElement(GraphicProperties(wrap="none"))
    doc.automaticstyles.addElement(frame_style)
    first = P(stylename=tibetan, text=BODY_LINES[0][:8])
    first.addElement(Span(stylename=bold, text=BODY_LINES[0][8:]))
    doc.text.addElement(first)
    holder = P(stylename=tibetan)
    frame = Frame(stylename=frame_style, width="8cm", height="3cm", anchortype="paragraph", name="Box1")
    box = TextBox()
    for line in BOX_LINES:
        box.addElement(P(stylename=tibetan, text=line))
    frame.addElement(box)
    holder.addElement(frame)
    doc.text.addElement(holder)
    doc.text.addElement(P(stylename=tibetan, text=BODY_LINES[1]))
    doc.save(path)


def convert(brellin, tables, source, target, source_encoding, target_encoding):
    r = subprocess.run([brellin, "convert", source, target, "--from", source_encoding, "--to", target_encoding,
                        "--tables", tables], capture_output=True, text=True)
    if r.returncode not in (0, 68) or not os.path.exists(target):
        fail(f"{os.path.basename(source)} {source_encoding} -> {target_encoding}: exit {r.returncode}: "
             f"{r.stderr.strip()}")
        return False
    return True


def story_xml(path):
    with zipfile.ZipFile(path) as z:
        name = "content.xml" if "content.xml" in z.namelist() else "word/document.xml"
        return z.read(name).decode("utf-8")


def as_read_by_libreoffice(work, path):
    """The paragraphs of the document as LibreOffice reads it (saved as .odt
    by it, each text:p or text:h that holds no other, in order)."""
    out = os.path.join(work, "lo")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "in"))
    copy = os.path.join(out, "in", "doc" + os.path.splitext(path)[1])
    shutil.copy(path, copy)
    soffice(work, "--convert-to", "odt", "--outdir", out, copy)
    with zipfile.ZipFile(os.path.join(out, "doc.odt")) as z:
        root = ET.fromstring(z.read("content.xml"))
    text_ns = "{" + ODF_NAMESPACES["t"] + "}"
    paragraphs = []
    for element in root.iter():
        if element.tag not in (text_ns + "p", text_ns + "h"):
            continue
        if any(e is not element and e.tag in (text_ns + "p", text_ns + "h") for e in element.iter()):
            continue
        paragraphs.append("".join(element.itertext()))
    return [line for line in paragraphs if line]


def check_text_boxes(brellin, tables, work, sources):
    for source in sources:
        name = os.path.basename(source)
        ext = os.path.splitext(source)[1]
        tmw = os.path.join(work, "box-tmw" + ext)
        back = os.path.join(work, "box-back" + ext)
        if not (convert(brellin, tables, source, tmw, "Unicode", "TMW")
                and convert(brellin, tables, tmw, back, "TMW", "Unicode")):
            continue
        xml = story_xml(tmw)
        boxes = re.findall(r"<w:txbxContent>.*?</w:txbxContent>|<draw:text-box>.*?</draw:text-box>", xml, re.S)
        expected_boxes = 2 if ext == ".docx" else 1
        if len(boxes) != expected_boxes:
            fail(f"{name}: the TMW target holds {len(boxes)} text boxes, not {expected_boxes}")
        if TIBETAN.search(xml):
            fail(f"{name}: Unicode Tibetan left in the TMW target: {TIBETAN.findall(xml)[:10]}")
        expected = as_read_by_libreoffice(work, source)
        if not all(line in expected for line in BOX_LINES + BODY_LINES):
            fail(f"{name}: LibreOffice reads the source as {expected}")
        got = as_read_by_libreoffice(work, back)
        if got != expected:
            fail(f"{name}: LibreOffice reads the document that came back as {got}, not {expected}")
        in_tmw = as_read_by_libreoffice(work, tmw)
        if len(in_tmw) != len(expected) or any(TIBETAN.search(line) for line in in_tmw):
            fail(f"{name}: LibreOffice reads the TMW target as {in_tmw}")
        print(f"{name}: text box Unicode -> TMW -> Unicode: {len(boxes)} box(es), "
              f"{sum(len(SYLLABLE.findall(line)) for line in got)} syllables back as LibreOffice reads them")


def with_other_prefixes(source, target):
    """The package with content.xml and styles.xml written by ElementTree,
    the OpenDocument namespaces bound to other prefixes."""
    for prefix, uri in ODF_NAMESPACES.items():
        ET.register_namespace(prefix, uri)
    with zipfile.ZipFile(source) as z, zipfile.ZipFile(target, "w") as out:
        for info in z.infolist():
            data = z.read(info.filename)
            if info.filename in ("content.xml", "styles.xml"):
                tree = ET.ElementTree(ET.fromstring(data))
                buffer = io.BytesIO()
                tree.write(buffer, encoding="UTF-8", xml_declaration=True)
                data = buffer.getvalue()
            out.writestr(info, data, compress_type=info.compress_type)
    xml = story_xml(target)
    if "<t:p" not in xml or "<text:" in xml:
        fail(f"{os.path.basename(target)}: the prefixes were not rewritten")


def check_prefixes(brellin, tables, work, source):
    tmw = os.path.join(work, "std-tmw.odt")
    if not convert(brellin, tables, source, tmw, "Unicode", "TMW"):
        return
    odd_unicode = os.path.join(work, "odd-unicode.odt")
    odd_tmw = os.path.join(work, "odd-tmw.odt")
    with_other_prefixes(source, odd_unicode)
    with_other_prefixes(tmw, odd_tmw)
    std_back = os.path.join(work, "std-back.odt")
    odd_back = os.path.join(work, "odd-back.odt")
    odd_to_tmw = os.path.join(work, "odd-to-tmw.odt")
    if not (convert(brellin, tables, tmw, std_back, "TMW", "Unicode")
            and convert(brellin, tables, odd_tmw, odd_back, "TMW", "Unicode")
            and convert(brellin, tables, odd_unicode, odd_to_tmw, "Unicode", "TMW")):
        return
    expected = as_read_by_libreoffice(work, std_back)
    got = as_read_by_libreoffice(work, odd_back)
    if got != expected:
        fail(f"TMW with other prefixes -> Unicode: LibreOffice reads {got}, not {expected}")
    if sorted(expected) != sorted(BOX_LINES + BODY_LINES):
        fail(f"TMW -> Unicode: LibreOffice reads {expected}")
    odd_xml = story_xml(odd_to_tmw)
    if TIBETAN.search(odd_xml):
        fail("Unicode with other prefixes -> TMW: Unicode Tibetan left in the target")
    if "<t:span t:style-name=\"Brellin_Font" not in odd_xml or "xmlns:text=" in odd_xml:
        fail("Unicode with other prefixes -> TMW: the converted spans are not in the document's prefixes")
    if as_read_by_libreoffice(work, odd_to_tmw) != as_read_by_libreoffice(work, tmw):
        fail("Unicode with other prefixes -> TMW: LibreOffice reads another text than from the standard one")
    print("OpenDocument with other namespace prefixes: both ways as with the standard ones")


def main():
    brellin, source_dir = sys.argv[1], sys.argv[2]
    tables = os.path.join(source_dir, "tables")
    if shutil.which("soffice") is None:
        print("soffice not found: skipped")
        return 77
    try:
        import odf  # noqa: F401
    except ImportError:
        print("python3-odf missing (run with /usr/bin/python3): skipped")
        return 77
    work = tempfile.mkdtemp(prefix="brellin-office-reader.")
    try:
        odt = os.path.join(work, "textbox.odt")
        make_textbox_odt(odt)
        soffice(work, "--convert-to", "docx", "--outdir", work, odt)
        docx = os.path.join(work, "textbox.docx")
        if "w:txbxContent" not in story_xml(docx):
            fail("LibreOffice wrote no w:txbxContent for the text box")
        check_text_boxes(brellin, tables, work, [docx, odt])
        check_prefixes(brellin, tables, work, odt)
    finally:
        if not os.environ.get("KEEP"):
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("work: " + work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
