#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Damaged and unsafe Word and OpenDocument packages are refused.

Usage: office_refusals.py BRELLIN SOURCE_DIR

Each package below is converted over an existing target: brellin must exit
1, say why on standard error, and leave the target as it was. The cases: a
truncated package, a missing part, XML that is not well-formed, a document
type declaration with an entity, entries named outside the package (../ and
absolute names), a ZIP bomb that inflates to 1 GiB, an entry that inflates
to more than its directory declares, a package that is no Word document, an
OpenDocument spreadsheet, and a Word source asked for an RTF target.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="xml" ContentType="application/xml"/>'
                 '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.'
                 'wordprocessingml.document.main+xml"/></Types>')
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
DOCUMENT = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document {W}><w:body><w:p><w:r>'
            '<w:rPr><w:rFonts w:ascii="TibetanMachineWeb" w:hAnsi="TibetanMachineWeb"/></w:rPr><w:t>0</w:t>'
            '</w:r></w:p></w:body></w:document>')


def package(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name) if isinstance(name, str) else name, data,
                       compress_type=zipfile.ZIP_DEFLATED)


def word(path, document=DOCUMENT, extra=()):
    package(path, [("[Content_Types].xml", CONTENT_TYPES), ("word/document.xml", document), *extra])


def bomb(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("word/document.xml", DOCUMENT)
        with z.open("word/media/zeros.bin", "w", force_zip64=True) as f:
            block = bytes(1 << 20)
            for _ in range(1024):
                f.write(block)


def lying_sizes(path):
    """A document part of 20 MB (blanks after its root) whose directory says 1000 bytes."""
    word(path, document=DOCUMENT + " " * (20 << 20))
    data = bytearray(open(path, "rb").read())
    name = b"word/document.xml"
    at = data.find(name)
    struct.pack_into("<I", data, at - 30 + 22, 1000)  # uncompressed size in the local header
    central = data.find(name, at + 1)
    struct.pack_into("<I", data, central - 46 + 24, 1000)  # and in the central directory
    open(path, "wb").write(bytes(data))


def main():
    brellin, source_dir = sys.argv[1], sys.argv[2]
    tables = os.path.join(source_dir, "tables")
    work = tempfile.mkdtemp(prefix="brellin-refusals.")
    good = os.path.join(work, "good.docx")
    word(good)
    whole = open(good, "rb").read()

    cases = []

    def case(name, make, expected, source_encoding="TMW", target_encoding="Unicode", extra=()):
        path = os.path.join(work, name)
        make(path)
        cases.append((path, expected, source_encoding, target_encoding, list(extra)))

    case("truncated.docx", lambda p: open(p, "wb").write(whole[: len(whole) // 2]), "not a whole ZIP package")
    case("missing-part.docx", lambda p: package(p, [("[Content_Types].xml", CONTENT_TYPES)]), "lacks its part")
    case("bad-xml.docx", lambda p: word(p, document=f"<w:document {W}><w:body><w:p>"), "not well-formed XML")
    case("doctype.docx", lambda p: word(p, document=f'<!DOCTYPE d [<!ENTITY e "x">]><w:document {W}>&e;</w:document>'),
         "document type declaration")
    case("dot-dot.docx", lambda p: word(p, extra=[("../evil.xml", "x")]), "outside the package")
    case("inner-dot-dot.docx", lambda p: word(p, extra=[("word/../../evil.xml", "x")]), "outside the package")
    case("absolute.docx", lambda p: word(p, extra=[("/etc/evil.xml", "x")]), "absolute name")
    case("bomb.docx", bomb, "ZIP bomb")
    case("lying.docx", lying_sizes, "more than the package declares|damaged")
    case("no-word.docx", lambda p: package(p, [("hello.txt", "hi")]), "no [Content_Types].xml")
    case("spreadsheet.odt", lambda p: package(p, [(zipfile.ZipInfo("mimetype"),
                                                   "application/vnd.oasis.opendocument.spreadsheet")]),
         "names another kind")
    case("to-rtf.docx", lambda p: word(p), "converted into a docx target only", extra=["--format", "rtf"])

    # A .doc needs LibreOffice: with no soffice on the PATH the message says
    # which package to install.
    case("no-soffice.doc", lambda p: open(p, "wb").write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504)),
         "libreoffice-writer", extra=["--env-path", os.path.join(work, "empty-bin")])

    failures = 0
    for path, expected, source_encoding, target_encoding, extra in cases:
        env = dict(os.environ)
        if extra[:1] == ["--env-path"]:
            os.makedirs(extra[1], exist_ok=True)
            env["PATH"] = extra[1]
            extra = extra[2:]
        target = path + ".target" + os.path.splitext(path)[1]
        open(target, "w").write("keep")
        started = time.monotonic()
        r = subprocess.run([brellin, "convert", path, target, "--from", source_encoding, "--to", target_encoding,
                            "--tables", tables, *extra], capture_output=True, text=True, env=env)
        elapsed = time.monotonic() - started
        kept = open(target, "rb").read() == b"keep"
        leftovers = [f for f in os.listdir(work) if f.startswith(os.path.basename(target) + ".")]
        ok = r.returncode == 1 and any(e in r.stderr for e in expected.split("|")) and kept and not leftovers
        print(f"{'ok' if ok else 'FAILED'}: {os.path.basename(path)}: exit {r.returncode} in {elapsed:.2f} s: "
              f"{r.stderr.strip()}")
        if not ok:
            failures += 1
            if not kept:
                print("  the existing target was changed")
            if leftovers:
                print(f"  files left beside the target: {leftovers}")
    # The good package converts.
    r = subprocess.run([brellin, "convert", good, good + ".out.docx", "--from", "TMW", "--to", "Unicode",
                        "--tables", tables], capture_output=True, text=True)
    if r.returncode != 0:
        print(f"FAILED: the well-formed package: exit {r.returncode}: {r.stderr.strip()}")
        failures += 1
    import shutil
    shutil.rmtree(work, ignore_errors=True)
    print(f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
