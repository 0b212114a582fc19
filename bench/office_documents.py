#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Word and OpenDocument documents against RTF: CPU time and peak memory of
TMW -> Unicode and Unicode -> TMW.

Usage: office_documents.py BRELLIN [--docx-mb 10] [--big-xml-mb 200] [--runs 3] [--odt]

Builds a Unicode .docx of about DOCX_MB megabytes (paragraphs of the corpus
sample, one run each, as a word processor writes them) and an RTF of the same
text, converts both to Tibetan Machine Web with brellin, then times the way
back (TMW -> Unicode) for both, best of RUNS, and prints the peak resident
memory of each run. A second document whose word/document.xml is BIG_XML_MB
megabytes shows how memory grows with the size of the XML part. With --odt,
an OpenDocument text of the same paragraphs goes both ways too.
"""
import argparse
import os
import shutil
import subprocess
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "..", "shared", "corpus", "kangyur-dev-sample.clean.utf8.txt")
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="xml" ContentType="application/xml"/>'
                 '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.'
                 'wordprocessingml.document.main+xml"/></Types>')


def lines():
    with open(CORPUS, encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip()]


def write_docx(path, text_lines, xml_bytes):
    """Paragraphs cycling through the corpus until the XML part is xml_bytes long."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        with z.open("word/document.xml", "w", force_zip64=True) as f:
            f.write(f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="{W}"><w:body>'
                    .encode())
            written, i = 0, 0
            while written < xml_bytes:
                p = (f'<w:p><w:r><w:rPr><w:rFonts w:ascii="Microsoft Himalaya" w:hAnsi="Microsoft Himalaya" '
                     f'w:cs="Microsoft Himalaya"/><w:cs/></w:rPr><w:t xml:space="preserve">'
                     f'{text_lines[i % len(text_lines)]}</w:t></w:r></w:p>').encode()
                f.write(p)
                written += len(p)
                i += 1
            f.write(b"</w:body></w:document>")
    return i


ODF = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
       'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
       'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
       'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
       'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"')


def write_odt(path, text_lines, paragraphs):
    """The same paragraphs as an OpenDocument text, in a paragraph style set in
    Microsoft Himalaya."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><manifest:manifest '
                   'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
                   '<manifest:file-entry manifest:full-path="/" '
                   'manifest:media-type="application/vnd.oasis.opendocument.text"/>'
                   '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                   '</manifest:manifest>')
        with z.open("content.xml", "w", force_zip64=True) as f:
            f.write(f'<?xml version="1.0" encoding="UTF-8"?><office:document-content {ODF}><office:font-face-decls>'
                    '<style:font-face style:name="Microsoft Himalaya" svg:font-family="\'Microsoft Himalaya\'"/>'
                    '</office:font-face-decls><office:automatic-styles><style:style style:name="P1" '
                    'style:family="paragraph"><style:text-properties style:font-name="Microsoft Himalaya" '
                    'style:font-name-complex="Microsoft Himalaya"/></style:style></office:automatic-styles>'
                    '<office:body><office:text>'.encode())
            for i in range(paragraphs):
                f.write(f'<text:p text:style-name="P1">{text_lines[i % len(text_lines)]}</text:p>'.encode())
            f.write(b"</office:text></office:body></office:document-content>")


def write_rtf(path, text_lines, paragraphs):
    with open(path, "w", encoding="ascii") as f:
        f.write("{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Microsoft Himalaya;}}\n")
        for i in range(paragraphs):
            f.write("\\pard\\plain\\f1 " + "".join(f"\\u{ord(ch)} " for ch in text_lines[i % len(text_lines)])
                    + "\\par\n")
        f.write("}")


# Runs one conversion in a child that reports the CPU time and the peak
# resident memory of that conversion alone (the machine is shared: CPU time,
# not wall time, is what the conversion costs).
PROBE = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], check=True); "
         "u = resource.getrusage(resource.RUSAGE_CHILDREN); print(u.ru_utime + u.ru_stime, u.ru_maxrss)")


def run(brellin, tables, *args):
    out = subprocess.run(["python3", "-c", PROBE, brellin, "convert", *args, "--tables", tables], check=True,
                         capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[1])


def best(brellin, tables, runs, *args):
    times = []
    peak = 0
    for _ in range(runs):
        t, p = run(brellin, tables, *args)
        times.append(t)
        peak = max(peak, p)
    return min(times), peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("brellin")
    parser.add_argument("--docx-mb", type=float, default=10)
    parser.add_argument("--big-xml-mb", type=float, default=200)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--odt", action="store_true")
    args = parser.parse_args()
    tables = os.path.join(ROOT, "tables")
    text_lines = lines()
    work = tempfile.mkdtemp(prefix="brellin-office-bench.")
    try:
        # Grow the XML until the package is about the size asked for.
        docx = os.path.join(work, "unicode.docx")
        xml_bytes = int(args.docx_mb * 8 * 1e6)
        paragraphs = write_docx(docx, text_lines, xml_bytes)
        size = os.path.getsize(docx)
        xml_bytes = int(xml_bytes * args.docx_mb * 1e6 / size)
        paragraphs = write_docx(docx, text_lines, xml_bytes)
        rtf = os.path.join(work, "unicode.rtf")
        write_rtf(rtf, text_lines, paragraphs)
        tmw_docx, tmw_rtf = os.path.join(work, "tmw.docx"), os.path.join(work, "tmw.rtf")
        t_ud, m_ud = best(args.brellin, tables, 1, docx, tmw_docx, "--from", "Unicode", "--to", "TMW")
        t_ur, m_ur = best(args.brellin, tables, 1, rtf, tmw_rtf, "--from", "Unicode", "--to", "TMW", "--format", "rtf")
        print(f"Unicode -> TMW: docx {os.path.getsize(docx) / 1e6:.1f} MB ({xml_bytes / 1e6:.0f} MB of XML) "
              f"{t_ud:.2f} s, peak {m_ud / 1024:.0f} MiB; RTF {os.path.getsize(rtf) / 1e6:.1f} MB {t_ur:.2f} s, "
              f"peak {m_ur / 1024:.0f} MiB")
        t_d, m_d = best(args.brellin, tables, args.runs, tmw_docx, os.path.join(work, "back.docx"),
                        "--from", "TMW", "--to", "Unicode")
        t_r, m_r = best(args.brellin, tables, args.runs, tmw_rtf, os.path.join(work, "back.rtf"),
                        "--from", "TMW", "--to", "Unicode", "--format", "rtf")
        print(f"TMW -> Unicode: docx {os.path.getsize(tmw_docx) / 1e6:.1f} MB {t_d:.2f} s (peak {m_d / 1024:.0f} MiB); "
              f"the same text as RTF {os.path.getsize(tmw_rtf) / 1e6:.1f} MB {t_r:.2f} s (peak {m_r / 1024:.0f} MiB); "
              f"ratio {t_d / t_r:.2f}")
        if args.odt:
            odt = os.path.join(work, "unicode.odt")
            write_odt(odt, text_lines, paragraphs)
            tmw_odt = os.path.join(work, "tmw.odt")
            t_uo, m_uo = best(args.brellin, tables, args.runs, odt, tmw_odt, "--from", "Unicode", "--to", "TMW")
            t_o, m_o = best(args.brellin, tables, args.runs, tmw_odt, os.path.join(work, "back.odt"),
                            "--from", "TMW", "--to", "Unicode")
            print(f"odt: Unicode -> TMW {os.path.getsize(odt) / 1e6:.1f} MB {t_uo:.2f} s (peak {m_uo / 1024:.0f} MiB); "
                  f"TMW -> Unicode {os.path.getsize(tmw_odt) / 1e6:.1f} MB {t_o:.2f} s (peak {m_o / 1024:.0f} MiB); "
                  f"ratio to RTF {t_o / t_r:.2f}")
        if args.big_xml_mb > 0:
            big = os.path.join(work, "big.docx")
            write_docx(big, text_lines, int(args.big_xml_mb * 1e6))
            t_b, m_b = best(args.brellin, tables, 1, big, os.path.join(work, "big-tmw.docx"),
                            "--from", "Unicode", "--to", "TMW")
            print(f"Unicode -> TMW of a {args.big_xml_mb:.0f} MB document.xml ({os.path.getsize(big) / 1e6:.1f} MB "
                  f"package): {t_b:.2f} s, peak {m_b / 1024:.0f} MiB")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
