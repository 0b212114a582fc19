#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes a word-processor document (flat ODF text, .fodt) for LibreOffice.

Usage: make_real_document.py CORPUS LINES OUT.fodt

The document holds what users' Tibetan documents hold around their Tibetan:
a header, a hyperlink, a footnote, a table whose cells mix Tibetan and Latin,
an embedded picture, bold and italic parts that split a Tibetan syllable,
Chinese, Russian and accented Latin text, and a Latin note inside a Tibetan
run. The Tibetan is LINES lines of the corpus sample, set in "Microsoft
Himalaya" (and a few in "Jomolhari"). LibreOffice turns it into RTF, .docx
and whatever else the test needs.
"""
import base64
import html
import sys
import zlib
import struct


def png_pixel():
    """A 2x2 red PNG: a picture the RTF writers keep as \\pict hex data."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + b"\xff\x00\x00" * 2 for _ in range(2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    corpus, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    lines = [l.strip() for l in open(corpus, encoding="utf-8").read().split("\n") if l.strip()][:count]
    e = html.escape
    body = []
    body.append('<text:p>English before, with a link <text:a xlink:type="simple" '
                'xlink:href="http://example.org/tibet">example link</text:a>.</text:p>')
    for i, line in enumerate(lines):
        style = "HIM" if i % 3 else "JOM"
        # A bold part inside the line's second syllable, an italic one later.
        cut = line.find("་") + 2
        body.append(f'<text:p>Line {i}: <text:span text:style-name="{style}">{e(line[:cut])}'
                    f'<text:span text:style-name="{style}B">{e(line[cut:cut + 2])}</text:span>'
                    f'{e(line[cut + 2:])}</text:span> end {i}.</text:p>')
    first = lines[0].split("་")
    body.append('<text:p><text:span text:style-name="HIM">' + e("་".join(first[:2])) + '་ (note 12) '
                + e("་".join(first[2:4])) + '</text:span> Русский текст, 中文, café naïve Ærø “quoted”.'
                '<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation>'
                '<text:note-body><text:p>Footnote words <text:span text:style-name="HIM">'
                + e(first[0]) + '་</text:span></text:p></text:note-body></text:note></text:p>')
    body.append('<table:table table:name="T1"><table:table-column table:number-columns-repeated="2"/>')
    for r in range(2):
        body.append('<table:table-row>')
        body.append(f'<table:table-cell office:value-type="string"><text:p>cell {r}a</text:p></table:table-cell>')
        body.append('<table:table-cell office:value-type="string"><text:p><text:span text:style-name="HIM">'
                    + e(first[r % len(first)]) + '་</text:span> Latin</text:p></table:table-cell>')
        body.append('</table:table-row>')
    body.append('</table:table>')
    picture = base64.b64encode(png_pixel()).decode()
    body.append('<text:p>Picture: <draw:frame draw:name="P1" text:anchor-type="as-char" svg:width="0.5cm" '
                f'svg:height="0.5cm"><draw:image><office:binary-data>{picture}</office:binary-data>'
                '</draw:image></draw:frame> after the picture.</text:p>')
    body.append('<text:p>The end.</text:p>')

    faces = ["Microsoft Himalaya", "Jomolhari", "Liberation Serif"]
    styles = []
    for name, face in (("HIM", "Microsoft Himalaya"), ("JOM", "Jomolhari")):
        props = (f'style:font-name="{face}" style:font-name-complex="{face}" style:font-name-asian="{face}"')
        styles.append(f'<style:style style:name="{name}" style:family="text"><style:text-properties {props}/>'
                      '</style:style>')
        styles.append(f'<style:style style:name="{name}B" style:family="text"><style:text-properties {props} '
                      'fo:font-weight="bold" style:font-weight-complex="bold" fo:font-style="italic"/>'
                      '</style:style>')
    doc = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>{"".join(f'<style:font-face style:name="{f}" svg:font-family="&apos;{f}&apos;"/>' for f in faces)}
 </office:font-face-decls>
 <office:styles/>
 <office:automatic-styles>{"".join(styles)}
  <style:page-layout style:name="pm1"/>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1">
   <style:header><text:p>Header words</text:p></style:header>
  </style:master-page>
 </office:master-styles>
 <office:body><office:text>
{chr(10).join(body)}
 </office:text></office:body>
</office:document>
'''
    open(out, "w", encoding="utf-8").write(doc)


if __name__ == "__main__":
    main()
