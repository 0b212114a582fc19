#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes packaging/debian/copyright, the Debian copyright file of the package,
in the machine-readable format (DEP-5), from tables/SOURCES.md: every table
file with the sources it is made from, their copyright holders and licences.

The licence of each reference input is read from the "Reference inputs" table
of SOURCES.md and must match what this script knows of that input (below): a
new input, or a changed licence, stops the script until it is described here.

Usage: make_copyright.py [--check] [--root DIR]
  --check  compare with the committed file instead of writing it (exit 1 on a difference)
"""
import argparse
import os
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
PROJECT = "Brellin Project"
CONTACT = "Brellin Project <maintainers@brellin.org>"

# Reference inputs: copyright holders and the licence (Debian short name) of
# the data our tables take from them, with a word that SOURCES.md's licence
# cell must contain. None: facts read from fonts; nothing of them is copied.
INPUTS = {
    "thdl-jskad-tibwn": ("Tibetan and Himalayan Digital Library (THDL Jskad: Edward Garrett, David Chandler and others)",
                         "THDL-OCL-1.0", "THDL Open Community License"),
    "bdrc-udp-table": ("Buddhist Digital Resource Center (py-tiblegenc); the data of Leigh Brasington's Unicode "
                       "Document Processor, used with his permission", "Apache-2.0", "Apache-2.0"),
    "bdrc-tiblegenc-2022-legacy": ("2010-2013 Elie Roux", "CC0-1.0", "CC0"),
    "karmapa-sambhota-parser": ("2016 karmapa", "Expat", "MIT"),
    "samduk-tcrc-youtso": ("2026 Samdup", "Expat", "MIT"),
    "gbt20542-set-a-fonts": ("the authors of the fonts DDC Uchen and Jomolhari", "OFL-1.1", "OFL"),
    "banzhida-bzd-check": (None, None, "facts only"),
    "banzhida-bzdmt-outline-match": (None, None, "facts only"),
    "founder-zwxbt-check": (None, None, "facts only"),
    "founder-zwxbt-outline-match": (None, None, "facts only"),
    "jamyang-dbucan-glyphs": (None, None, "facts only"),
    "tcrc-bodyig-font-check": (None, None, "facts only"),
    "tongyuan-tibetbt-outline-match": (None, None, "facts only"),
    "verhufen-dbucan-outline-match": (None, None, "facts only"),
}

LICENSES = {
    "Apache-2.0": """ Licensed under the Apache License, Version 2.0 (the "License"); you may not
 use this file except in compliance with the License. You may obtain a copy of
 the License at http://www.apache.org/licenses/LICENSE-2.0
 .
 Unless required by applicable law or agreed to in writing, software
 distributed under the License is distributed on an "AS IS" BASIS, WITHOUT
 WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied. See the
 License for the specific language governing permissions and limitations under
 the License.
 .
 On Debian systems, the complete text of the Apache License, Version 2.0 can be
 found in "/usr/share/common-licenses/Apache-2.0".""",
    "CC0-1.0": """ To the extent possible under law, the author has dedicated all copyright and
 related and neighboring rights to this data to the public domain worldwide.
 This data is distributed without any warranty.
 .
 On Debian systems, the complete text of the CC0 1.0 Universal Public Domain
 Dedication can be found in "/usr/share/common-licenses/CC0-1.0".""",
    "Expat": """ Permission is hereby granted, free of charge, to any person obtaining a copy
 of this software and associated documentation files (the "Software"), to deal
 in the Software without restriction, including without limitation the rights
 to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
 copies of the Software, and to permit persons to whom the Software is
 furnished to do so, subject to the following conditions:
 .
 The above copyright notice and this permission notice shall be included in
 all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
 SOFTWARE.""",
    "OFL-1.1": """ The facts these tables take from the fonts (which glyph a code shows) are
 treated as data derived from font software under the SIL Open Font License,
 Version 1.1; no part of the fonts is copied. The licence text is at
 https://openfontlicense.org/open-font-license-official-text/ and, on Debian
 systems, in the documentation of the fonts-ddc-uchen package.""",
    "THDL-OCL-1.0": """ THDL Open Community License 1.0: a notice of the Tibetan and Himalayan
 Digital Library together with the Open Public License 1.0, a Mozilla-style,
 file-level copyleft licence. The tables derived from tibwn.ini are a
 modification of that file: they stay under this licence, keep its notice, and
 their modification is available as source (tools/tablegen/ of the Brellin
 source). The licence texts are license/thdl_license.txt and
 license/opl_license.txt of https://github.com/tibetan-nlp/ttt.""",
}


def fail(message):
    print(f"make_copyright.py: {message}", file=sys.stderr)
    sys.exit(2)


def reference_licences(text):
    """Folder -> licence cell of the "Reference inputs" table."""
    out = {}
    for line in text.splitlines():
        m = re.match(r"\| `([a-z0-9-]+)` \|(.*)\|$", line)
        if m:
            cells = [c.strip() for c in m.group(2).split("|")]
            if len(cells) >= 4:
                out[m.group(1)] = cells[3]
    return out


def table_sections(text):
    """(heading, [files], [input folders]) for every section with a Files: line."""
    sections = []
    heading = None
    files = None
    for line in text.splitlines():
        if line.startswith("### "):
            heading = line[4:].strip()
            files = None
        elif line.startswith("Files: ") and heading:
            files = re.findall(r"`([^`]+\.(?:tbl|TXT))`", line)
        elif line.startswith("Inputs: ") and files:
            inputs = re.findall(r"`([a-z0-9-]+)`", line)
            sections.append((heading, files, inputs))
            files = None
    return sections


def build(root):
    sources = open(os.path.join(root, "tables", "SOURCES.md"), encoding="utf-8").read()
    cells = reference_licences(sources)
    for folder, cell in cells.items():
        if folder not in INPUTS:
            fail(f"tables/SOURCES.md names the input {folder}, which this script does not describe")
        if INPUTS[folder][2].lower() not in cell.lower():
            fail(f"the licence of {folder} in tables/SOURCES.md ({cell}) is not {INPUTS[folder][2]}")
    table_files = sorted(f for f in os.listdir(os.path.join(root, "tables")) if f.endswith((".tbl", ".TXT")))
    paragraphs = [
        f"Format: {FORMAT}\nUpstream-Name: brellin\nUpstream-Contact: {CONTACT}\n"
        "Comment: Generated from tables/SOURCES.md by tools/packaging/make_copyright.py;\n"
        " do not edit by hand.",
        f"Files: *\nCopyright: 2026 {PROJECT}\nLicense: Apache-2.0",
    ]
    used = {"Apache-2.0"}
    covered = set()
    for heading, files, inputs in table_sections(sources):
        holders, licences, facts = [], [], []
        for folder in inputs:
            if folder not in INPUTS:
                fail(f"section {heading} names the input {folder}, which this script does not describe")
            holder, licence, _ = INPUTS[folder]
            if licence is None:
                facts.append(folder)
                continue
            if holder not in holders:
                holders.append(holder)
            if licence not in licences:
                licences.append(licence)
        for f in files:
            if f not in table_files:
                fail(f"section {heading} names {f}, which is not in tables/")
        covered.update(files)
        comment = f" {heading}: made by tools/tablegen/generate.py from " + ", ".join(inputs) + "."
        if facts:
            comment += "\n Facts read from fonts (which code shows which glyph; nothing of the fonts\n is copied): " + \
                       ", ".join(facts) + "."
        if not licences:
            holders, licences = [f"2026 {PROJECT}"], ["Apache-2.0"]
        used.update(licences)
        paragraphs.append("Files: " + "\n ".join("tables/" + f for f in files) + "\nCopyright: " +
                          "\n ".join(holders) + "\nLicense: " + " and ".join(licences) + "\nComment:" + comment)
    own = [f for f in table_files if f not in covered]
    paragraphs.append("Files: " + "\n ".join("tables/" + f for f in own) + f"\nCopyright: 2026 {PROJECT}\n"
                      "License: Apache-2.0\nComment: Written by this project: the transliteration letter tables\n"
                      " and syllable lists from the public schemes and the Digital Derge Kangyur\n"
                      " (public domain), the code page 936 table from the code page's mapping as\n"
                      " Perl's Encode module holds it (tables/SOURCES.md tells how each is made).")
    for name in ["Apache-2.0", "CC0-1.0", "Expat", "OFL-1.1", "THDL-OCL-1.0"]:
        if name in used:
            paragraphs.append(f"License: {name}\n{LICENSES[name]}")
    return "\n\n".join(paragraphs) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args()
    text = build(args.root)
    path = os.path.join(args.root, "packaging", "debian", "copyright")
    if args.check:
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        if current != text:
            print("packaging/debian/copyright differs from what tools/packaging/make_copyright.py writes; run it")
            sys.exit(1)
        print("packaging/debian/copyright is up to date")
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
