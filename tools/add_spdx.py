#!/usr/bin/env python3
"""Adds the line "SPDX-License-Identifier: Apache-2.0" to the project's own
sources: C++ files (// comment at the top), shell, Python and Perl scripts,
CMake files, the Makefile and the shell completions (# comment after a
shebang, a coding line or zsh's #compdef line, which must stay first).

Idempotent: a file that names an SPDX licence in its first lines is left as it
is. Run it after adding files; `--check` lists the files without the line and
exits 1 (CTest spdx_lines).

Usage: add_spdx.py [--check] [--root DIR]   (exit 77 outside a git checkout)
"""
import argparse
import os
import re
import subprocess
import sys

TAG = "SPDX-License-Identifier: Apache-2.0"
SLASH = (".cpp", ".h", ".hpp", ".c", ".inl", ".cc")
HASH = (".sh", ".py", ".pl", ".cmake", ".bash")
HASH_NAMES = ("CMakeLists.txt", "Makefile", "_brellin")
# Data and third-party material: documents, corpora, tables, fixtures.
SKIPPED_DIRS = ("tests/fixtures/", "tests/golden/", "fuzz/corpus/", "fuzz/crashers/", "tables/", "examples/data/")


def comment_style(path):
    name = os.path.basename(path)
    if any(path.startswith(d) for d in SKIPPED_DIRS):
        return None
    if name.endswith(SLASH):
        return "//"
    if name.endswith(HASH) or name in HASH_NAMES:
        return "#"
    return None


def tracked_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        print("not a git checkout: the files to look at are the ones git tracks; skipped")
        sys.exit(77)
    return [p for p in out.decode("utf-8", "surrogateescape").split("\0") if p]


def has_tag(lines):
    return any("SPDX-License-Identifier:" in line for line in lines[:5])


def with_tag(text, style):
    lines = text.splitlines(keepends=True)
    if has_tag(lines):
        return None
    at = 0
    # Lines that must stay first: a shebang, zsh's #compdef, then a coding line.
    if lines and (lines[0].startswith("#!") or lines[0].startswith("#compdef")):
        at = 1
    if at < len(lines) and re.match(r"^#.*coding[:=]", lines[at]):
        at += 1
    newline = "\r\n" if lines and lines[0].endswith("\r\n") else "\n"
    lines.insert(at, f"{style} {TAG}{newline}")
    return "".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    missing = []
    for rel in tracked_files(args.root):
        style = comment_style(rel)
        path = os.path.join(args.root, rel)
        if style is None or not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, "rb") as f:
            raw = f.read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            text = raw.decode("latin-1")
        new = with_tag(text, style)
        if new is None:
            continue
        missing.append(rel)
        if not args.check:
            mode = os.stat(path).st_mode
            with open(path, "wb") as f:
                f.write(new.encode("utf-8") if raw == text.encode("utf-8") else new.encode("latin-1"))
            os.chmod(path, mode)
    if args.check:
        if missing:
            print("files without an SPDX line (run tools/add_spdx.py):")
            for rel in missing:
                print("  " + rel)
            sys.exit(1)
        print("every source names its licence")
    elif missing:
        print(f"added the SPDX line to {len(missing)} files")


if __name__ == "__main__":
    main()
