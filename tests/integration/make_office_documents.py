#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Writes Word and OpenDocument fixtures with python-docx and odfpy.

Usage: make_office_documents.py CORPUS OUT_DIR

Run with Debian's interpreter (/usr/bin/python3), which sees python3-docx and
python3-odf. Writes:
  unicode-pydocx.docx  Unicode Tibetan from the corpus in a paragraph style
                       that sets the font, a syllable split by bold, a table,
                       a header and a footer, a hyperlink, a picture, tracked
                       changes (an insertion and a deletion), Chinese and
                       accented Latin.
  tmw-pydocx.docx      Tibetan Machine Web glyphs: a paragraph style that sets
                       the font (runs inherit it), a run with its own font of
                       the family, symbol characters (w:sym), Latin between.
  tmw-pydocx.rtf       The same glyphs in the same fonts as RTF: the RTF path
                       converts it, and the Word path must give the same text.
  unicode-odfpy.odt    Unicode Tibetan in a text style and a paragraph style.
  tmw-odfpy.odt        Tibetan Machine Web glyphs in text styles (font-face
                       declarations) and a paragraph style; spaces as text:s.
"""
import io
import os
import sys
import zlib
import struct

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn

from odf.opendocument import OpenDocumentText
from odf.style import FontFace, Style, TextProperties
from odf.text import P, Span, S, Tab, LineBreak

# Glyphs of Tibetan Machine Web (font 0 unless said): "འདུལ་བ་ཁ་བཞུགས་སོ། །",
# then font 1 "C" after "0": "བཀྲ".
TMW_LINE = '8+o;-0-"-06o#=-=}k k'
TMW_BA = "0"
TMW1_KRA = "C"


def png_pixel():
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * 2 for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def set_font(style_or_run_element, name):
    rpr = style_or_run_element.get_or_add_rPr()
    fonts = rpr.find(qn("w:rFonts"))
    if fonts is None:
        fonts = parse_xml(f"<w:rFonts {nsdecls('w')}/>")
        rpr.insert(0, fonts)
    for a in ("w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"):
        fonts.set(qn(a), name)


def unicode_docx(lines, path):
    d = docx.Document()
    style = d.styles.add_style("TibetanBody", WD_STYLE_TYPE.PARAGRAPH)
    set_font(style.element, "Microsoft Himalaya")
    d.add_paragraph("English before, café and 中文.")
    for i, line in enumerate(lines[:4]):
        d.add_paragraph(f"Line {i}: ", style="TibetanBody").add_run(line).font.name = None
    first = lines[0].split("\u0f0b")
    p = d.add_paragraph(style="TibetanBody")
    p.add_run("Split: ")
    p.add_run(first[1][:1])
    p.add_run(first[1][1:] + "\u0f0b").bold = True
    p.add_run(first[2] + " end.")
    table = d.add_table(rows=2, cols=2)
    table.cell(0, 0).text = "cell"
    table.cell(0, 1).text = first[1] + "\u0f0b Latin"
    table.cell(1, 0).text = "Русский"
    table.cell(1, 1).text = lines[1]
    d.sections[0].header.paragraphs[0].text = "Header " + first[1]
    d.sections[0].footer.paragraphs[0].text = first[2] + " footer"
    # A hyperlink around Tibetan text.
    p = d.add_paragraph("Link: ")
    rid = p.part.relate_to("http://example.org/", RT.HYPERLINK, is_external=True)
    p._p.append(parse_xml(f'<w:hyperlink {nsdecls("w", "r")} r:id="{rid}"><w:r><w:t>{first[1]}</w:t></w:r></w:hyperlink>'))
    # Tracked changes: an insertion and a deletion of Tibetan text.
    p = d.add_paragraph("Changes: ")
    p._p.append(parse_xml(f'<w:ins {nsdecls("w")} w:id="11" w:author="A" w:date="2020-01-01T00:00:00Z">'
                          f'<w:r><w:t xml:space="preserve">{first[3]} </w:t></w:r></w:ins>'))
    p._p.append(parse_xml(f'<w:del {nsdecls("w")} w:id="12" w:author="A" w:date="2020-01-01T00:00:00Z">'
                          f'<w:r><w:delText>{first[4]}</w:delText></w:r></w:del>'))
    d.add_picture(io.BytesIO(png_pixel()))
    d.add_paragraph("The end.")
    d.save(path)


def tmw_docx(path):
    d = docx.Document()
    style = d.styles.add_style("TMWText", WD_STYLE_TYPE.PARAGRAPH)
    set_font(style.element, "TibetanMachineWeb")
    d.add_paragraph("Latin first.")
    p = d.add_paragraph(style="TMWText")
    p.add_run(TMW_LINE)  # the style's font
    r = p.add_run("Roman")
    set_font(r._r, "Times New Roman")
    p.add_run(TMW_BA)
    r = p.add_run(TMW1_KRA)
    set_font(r._r, "TibetanMachineWeb1")
    # A symbol character: the glyph "0" (ba) of font 0 as Word stores text
    # typed in a symbol font.
    p._p.append(parse_xml(f'<w:r {nsdecls("w")}><w:sym w:font="TibetanMachineWeb" w:char="F030"/></w:r>'))
    p._p.append(parse_xml(f'<w:r {nsdecls("w")}><w:rPr><w:rFonts w:ascii="TibetanMachineWeb" '
                          f'w:hAnsi="TibetanMachineWeb"/></w:rPr><w:t>k</w:t></w:r>'))
    d.add_paragraph("Latin last.")
    d.save(path)


def tmw_rtf(path):
    def esc(s):
        return s.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")
    body = ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 TibetanMachineWeb;}"
            "{\\f2 TibetanMachineWeb1;}}\n\\pard\\plain\\f0 Latin first.\\par\n"
            f"\\pard\\plain\\f1 {esc(TMW_LINE)}\\f0 Roman\\f1 {TMW_BA}\\f2 {TMW1_KRA}\\f1 0k\\par\n"
            "\\pard\\plain\\f0 Latin last.\\par\n}")
    open(path, "w", encoding="ascii").write(body)


def unicode_odt(lines, path):
    d = OpenDocumentText()
    d.fontfacedecls.addElement(FontFace(name="Microsoft Himalaya", fontfamily="'Microsoft Himalaya'"))
    tib = Style(name="TibetanPara", family="paragraph")
    tib.addElement(TextProperties(fontname="Microsoft Himalaya", fontnamecomplex="Microsoft Himalaya"))
    d.styles.addElement(tib)
    bold = Style(name="Bold", family="text")
    bold.addElement(TextProperties(fontweight="bold"))
    d.automaticstyles.addElement(bold)
    d.text.addElement(P(text="English before, café and 中文."))
    for i, line in enumerate(lines[:4]):
        d.text.addElement(P(stylename=tib, text=f"Line {i}: {line}"))
    first = lines[0].split("\u0f0b")
    p = P(stylename=tib, text="Split: " + first[1][:1])
    p.addElement(Span(stylename=bold, text=first[1][1:] + "\u0f0b"))
    p.addText(first[2])
    p.addElement(S(c=3))
    p.addText("after spaces")
    p.addElement(Tab())
    p.addText(first[3])
    p.addElement(LineBreak())
    p.addText("Русский")
    d.text.addElement(p)
    d.save(path)


def tmw_odt(path):
    d = OpenDocumentText()
    for name in ("TibetanMachineWeb", "TibetanMachineWeb1"):
        d.fontfacedecls.addElement(FontFace(name=name, fontfamily=name))
    para = Style(name="TMWPara", family="paragraph")
    para.addElement(TextProperties(fontname="TibetanMachineWeb"))
    d.styles.addElement(para)
    one = Style(name="TMW1", family="text")
    one.addElement(TextProperties(fontname="TibetanMachineWeb1"))
    roman = Style(name="Roman", family="text")
    roman.addElement(TextProperties(fontfamily="'Times New Roman'"))
    d.automaticstyles.addElement(one)
    d.automaticstyles.addElement(roman)
    d.text.addElement(P(text="Latin first."))
    p = P(stylename=para, text=TMW_LINE)
    p.addElement(Span(stylename=roman, text="Roman"))
    p.addText(TMW_BA)
    p.addElement(Span(stylename=one, text=TMW1_KRA))
    p.addText("0k")
    d.text.addElement(p)
    d.text.addElement(P(text="Latin last."))
    d.save(path)


def main():
    corpus, out = sys.argv[1], sys.argv[2]
    lines = [l.strip() for l in open(corpus, encoding="utf-8") if l.strip()][:8]
    os.makedirs(out, exist_ok=True)
    unicode_docx(lines, os.path.join(out, "unicode-pydocx.docx"))
    tmw_docx(os.path.join(out, "tmw-pydocx.docx"))
    tmw_rtf(os.path.join(out, "tmw-pydocx.rtf"))
    unicode_odt(lines, os.path.join(out, "unicode-odfpy.odt"))
    tmw_odt(os.path.join(out, "tmw-odfpy.odt"))


if __name__ == "__main__":
    main()
