#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the syllable lists of the four transliteration schemes.

The syllables are those of the Unicode Tibetan corpus sample
(../shared/corpus/kangyur-dev-sample.clean.utf8.txt), most frequent first,
with the particles and common syllables of tools/translit/extra-syllables.txt
that the sample lacks. Each is spelled in the scheme by Brellin's own
Unicode-to-transliteration writer (the built `brellin` command and the
repository's tables/Unicode2AW.tbl), and kept when it is native and reads back:

- native: its Wylie spelling has no "+", no capital letter and no "-" (no
  Sanskrit stack, long vowel, retroflex letter or reversed vowel sign);
- reads back: `brellin` converts its spelling back to the same syllable;
- fits: the spelling is at most 19 characters long;
- is no common English word (tools/translit/english-words.txt), which in a
  text mixing English and transliteration would otherwise be taken for Tibetan.

A spelling that ends in the particle 'i ('I in ACIP) is listed without it,
since the look-up takes the particle off before it searches. At most 5000
lines are kept, the most frequent ones; the list is then sorted byte by byte,
so that syllables sharing their first three characters stand together (the
look-up walks only the group of a word's first three characters).

Usage: make_syllable_tables.py --brellin PATH [--corpus FILE] [--out DIR]
Exits 77 when the corpus sample is absent.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_CORPUS = os.path.join(os.path.dirname(ROOT), "shared", "corpus", "kangyur-dev-sample.clean.utf8.txt")

SCHEMES = [("ACIP", "ACIP2Uni.tbl"), ("Wylie", "Wylie2Uni.tbl"), ("THDLWylie", "THDLWylie2Uni.tbl"),
           ("LCWylie", "LCWylie2Uni.tbl")]
CAPACITY = 5000
MAX_LENGTH = 19
TSHEG = "\u0f0b"
SYLLABLE = re.compile("[\u0f40-\u0fbc]+")


def run(brellin, source, target, source_encoding, target_encoding, fmt, tables):
    result = subprocess.run([brellin, "convert", source, target, "--from", source_encoding, "--to", target_encoding,
                             "--format", fmt, "--tables", tables], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"brellin {source_encoding} -> {target_encoding} failed: {result.stderr.strip()}")


def utf16_document(lines):
    return b"\xff\xfe" + "\n".join(lines).encode("utf-16-le")


def read_lines(data):
    return [line for line in re.split(rb"\r\n|\r|\n", data)]


def english_words():
    with open(os.path.join(HERE, "english-words.txt"), encoding="ascii") as f:
        return {line.strip().encode("ascii") for line in f if line.strip() and not line.startswith("#")}


def candidates(corpus):
    with open(corpus, encoding="utf-8") as f:
        counts = collections.Counter(SYLLABLE.findall(f.read()))
    with open(os.path.join(HERE, "extra-syllables.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                for s in SYLLABLE.findall(line):
                    counts.setdefault(s, 0)
    # Most frequent first; ties in code point order, so the result never depends on chance.
    return sorted(counts, key=lambda s: (-counts[s], s))


def spellings(brellin, syllables, scheme, work):
    source = os.path.join(work, "syllables.txt")
    with open(source, "wb") as f:
        f.write(utf16_document(syllables))
    target = os.path.join(work, f"{scheme}.txt")
    run(brellin, source, target, "Unicode", scheme, "txt", os.path.join(ROOT, "tables") + "/")
    with open(target, "rb") as f:
        lines = read_lines(f.read())
    if len(lines) < len(syllables):
        sys.exit(f"{scheme}: {len(lines)} spellings for {len(syllables)} syllables")
    return lines[: len(syllables)]


def is_native(wylie_spelling):
    return not re.search(rb"[-+A-Z]", wylie_spelling)


def list_entry(spelling, scheme):
    particle = b"'I" if scheme == "ACIP" else b"'i"
    if len(spelling) > 3 and spelling.endswith(particle):
        return spelling[:-2]
    return spelling


def read_back(brellin, scheme, letter_table, entries, spelled, work):
    """The Unicode that each spelling converts back to, with the entries as the syllable list."""
    tables = os.path.join(work, f"{scheme}-tables")
    os.makedirs(tables, exist_ok=True)
    with open(os.path.join(ROOT, "tables", letter_table), "rb") as f:
        letters = f.read()
    with open(os.path.join(tables, letter_table), "wb") as f:
        f.write(letters)
    with open(os.path.join(ROOT, "tables", "CP936toUnicodeTable.TXT"), "rb") as f:
        cp936 = f.read()
    with open(os.path.join(tables, "CP936toUnicodeTable.TXT"), "wb") as f:
        f.write(cp936)
    with open(os.path.join(tables, f"{scheme}TibetanSyllable.tbl"), "wb") as f:
        f.write(b"".join(e + b"\n" for e in sorted(set(entries))))
    source = os.path.join(work, f"{scheme}-spelled.txt")
    with open(source, "wb") as f:
        f.write(b"".join(s + b"\n" for s in spelled))
    target = os.path.join(work, f"{scheme}-back.txt")
    run(brellin, source, target, scheme, "Unicode", "UnicodeTXT", tables + "/")
    with open(target, "rb") as f:
        text = f.read()[2:].decode("utf-16-le")
    return re.split("\r\n|\r|\n", text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brellin", required=True)
    parser.add_argument("--corpus", default=DEFAULT_CORPUS)
    parser.add_argument("--out", default=os.path.join(ROOT, "tables"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "EnglishWords.tbl"), "wb") as f:
        f.write(b"".join(w + b"\n" for w in sorted(english_words())))
    if not os.path.exists(args.corpus):
        print(f"corpus sample {args.corpus} is absent: syllable lists not generated")
        return 77

    syllables = candidates(args.corpus)
    english = english_words()
    with tempfile.TemporaryDirectory() as work:
        wylie = spellings(args.brellin, syllables, "Wylie", work)
        native = [is_native(w) for w in wylie]
        os.makedirs(args.out, exist_ok=True)
        for scheme, letter_table in SCHEMES:
            spelled = wylie if scheme == "Wylie" else spellings(args.brellin, syllables, scheme, work)
            entries = [list_entry(s, scheme) for s in spelled]
            back = read_back(args.brellin, scheme, letter_table, entries, spelled, work)
            kept = []
            seen = set()
            for i, syllable in enumerate(syllables):
                entry = entries[i]
                if not native[i] or not entry or len(entry) > MAX_LENGTH or entry in seen or entry in english:
                    continue
                if i >= len(back) or back[i] != syllable + TSHEG:
                    continue
                seen.add(entry)
                kept.append(entry)
                if len(kept) == CAPACITY:
                    break
            with open(os.path.join(args.out, f"{scheme}TibetanSyllable.tbl"), "wb") as f:
                f.write(b"".join(e + b"\n" for e in sorted(kept)))
            print(f"{scheme}: {len(kept)} syllables of {len(syllables)} candidates "
                  f"({sum(native)} native)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
