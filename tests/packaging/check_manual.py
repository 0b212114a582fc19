#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""The manual page against the program: every encoding that `brellin encodings`
lists appears under ENCODINGS with its name and formats, every format of
`brellin formats` under FORMATS, every option of `convert --help` under
OPTIONS, the three exit statuses under EXIT STATUS; and groff renders the page
without warnings.

Usage: check_manual.py BRELLIN MANUAL_PAGE
"""
import re
import subprocess
import sys


def sections(roff):
    """Section name -> roff text of the section."""
    out, name = {}, None
    for line in roff.splitlines():
        m = re.match(r'^\.SH\s+"?([^"]+)"?\s*$', line)
        if m:
            name = m.group(1).strip()
            out[name] = ""
        elif name:
            out[name] += line + "\n"
    return out


def entries(section):
    """The .TP entries of a section: first word of the tag line -> the text after it."""
    out, parts = {}, section.split(".TP\n")[1:]
    for part in parts:
        tag, _, body = part.partition("\n")
        word = re.sub(r'\\f[BIRP]', '', tag).split()[1] if tag.startswith(".") else tag.split()[0]
        out[word.replace("\\-", "-")] = re.sub(r'\\f[BIRP]', '', body.replace("\\-", "-"))
    return out


def main():
    brellin, manual = sys.argv[1], sys.argv[2]
    roff = open(manual, encoding="utf-8").read()
    failures = []
    parts = sections(roff)
    for needed in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENCODINGS", "FORMATS", "EXIT STATUS"):
        if needed not in parts:
            failures.append("no section " + needed)

    encodings = entries(parts.get("ENCODINGS", ""))
    rows = subprocess.run([brellin, "encodings"], capture_output=True, text=True, check=True).stdout.splitlines()[1:]
    listed = set()
    for row in rows:
        fields = re.split(r"\s{2,}", row.strip())
        short, display, formats = fields[0], fields[1], set(fields[3].split(",")) | set(fields[4].split(","))
        listed.add(short)
        text = encodings.get(short)
        if text is None:
            failures.append("encoding %s is not in the manual" % short)
            continue
        if display not in " ".join(text.split()):
            failures.append("encoding %s: the manual lacks its name %r" % (short, display))
        for f in formats:
            if not re.search(r"\b%s\b" % f, text):
                failures.append("encoding %s: the manual lacks format %s" % (short, f))
    for extra in set(encodings) - listed:
        failures.append("the manual lists %s, which the program does not know" % extra)

    formats = entries(parts.get("FORMATS", ""))
    rows = subprocess.run([brellin, "formats"], capture_output=True, text=True, check=True).stdout.splitlines()[1:]
    for row in rows:
        name, display = row.split(None, 1)
        if name not in formats or display.strip() not in formats[name]:
            failures.append("format %s (%s) is not in the manual" % (name, display.strip()))

    help_text = subprocess.run([brellin, "convert", "--help"], capture_output=True, text=True, check=True).stdout
    options = parts.get("OPTIONS", "").replace("\\-", "-")
    for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]+", help_text))):
        if option not in options:
            failures.append("option %s is not in the manual" % option)

    statuses = entries(parts.get("EXIT STATUS", ""))
    for status in ("0", "1", "2"):
        if status not in statuses:
            failures.append("exit status %s is not in the manual" % status)

    lint = subprocess.run(["groff", "-man", "-ww", "-z", manual], capture_output=True, text=True)
    if lint.returncode != 0 or lint.stderr.strip():
        failures.append("groff: " + lint.stderr.strip())

    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("the manual page lists %d encodings, %d formats and the exit statuses" % (len(encodings), len(formats)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
