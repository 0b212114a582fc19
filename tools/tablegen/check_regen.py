#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Regenerate the tables into a temporary directory and compare them byte for
byte with the committed ones in tables/ (every generated .tbl file, and the
generated section of SOURCES.md).

    tools/tablegen/check_regen.py [--reference DIR] [--tables DIR]

Exit status: 0 when everything matches; 77 (skipped) when the reference data is
not there; 1 when a file differs, is missing, or the generator reports errors."""

import argparse
import io
import os
import sys
import tempfile
from contextlib import redirect_stderr

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import generate     # noqa: E402
import sourcesmd    # noqa: E402

SKIP = 77


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--reference", default=os.environ.get("BRELLIN_REFERENCE", generate.DEFAULT_REFERENCE))
    ap.add_argument("--tables", default=os.path.join(generate.REPO, "tables"))
    args = ap.parse_args(argv)
    if not os.path.isdir(args.reference):
        print("check_regen: reference data not found at %s; skipping the regeneration check" % args.reference)
        return SKIP
    with tempfile.TemporaryDirectory(prefix="tablegen-") as tmp:
        log = io.StringIO()
        with redirect_stderr(log):
            status = generate.main(["--reference", args.reference, "--out", tmp, "--quiet"])
        if status != 0:
            sys.stderr.write(log.getvalue())
            print("check_regen: the generator failed")
            return 1
        problems = []
        for name in sorted(os.listdir(tmp)):
            if not name.endswith(".tbl"):
                continue
            committed = os.path.join(args.tables, name)
            with open(os.path.join(tmp, name), "rb") as fh:
                fresh = fh.read()
            if not os.path.exists(committed):
                problems.append("%s: missing from %s" % (name, args.tables))
                continue
            with open(committed, "rb") as fh:
                old = fh.read()
            if old != fresh:
                problems.append("%s: differs from a fresh generation%s" % (name, _first_difference(old, fresh)))
        with open(os.path.join(tmp, "SOURCES.md"), encoding="utf-8") as fh:
            fresh_block = sourcesmd.extract(fh.read())
        sources_path = os.path.join(args.tables, "SOURCES.md")
        old_block = None
        if os.path.exists(sources_path):
            with open(sources_path, encoding="utf-8") as fh:
                old_block = sourcesmd.extract(fh.read())
        if old_block != fresh_block:
            problems.append("SOURCES.md: the generated section differs from a fresh generation")
    for p in problems:
        print("check_regen: " + p)
    if problems:
        print("check_regen: regenerate with: " + sourcesmd.COMMAND)
        return 1
    print("check_regen: all generated tables match")
    return 0


def _first_difference(a, b):
    n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return " (first at byte %d; %d bytes committed, %d generated)" % (n, len(a), len(b))


if __name__ == "__main__":
    sys.exit(main())
