# SPDX-License-Identifier: Apache-2.0
"""The writer's walk through a from-Unicode trie: greedy longest match, one
child link per code point, no backtracking.  A match that ends on a node
without a glyph (or code) writes a blank, losing every code point in it.

Used by the generator (to keep such nodes out of the tables) and by the
coverage report (to measure a corpus)."""

from loaders import Node


def trie_from(sequences):
    """A trie whose nodes are valued for each given sequence of trie code points,
    and the set of single-record code points."""
    root, singles = Node(), set()
    for seq in sequences:
        if len(seq) == 1 and not 0x0F40 <= seq[0] <= 0x0FBC:
            singles.add(seq[0])
            continue
        node = root
        for cp in seq:
            node = node.children.setdefault(cp, Node())
        node.value = True
    return root, singles


def simulate(root, singles, run, name, pair_ok=None):
    """Per code point of `run`: True when the writer puts it out inside a glyph
    or code.  `name` selects the target's own rules: Chinese-system targets read
    U+0F0C as U+0F0B; the National Standard target writes one-code-point matches
    and unmatched code points as Unicode.  `pair_ok(base, sub)` tells whether the
    TCRC consonant chart covers a two-letter match without a glyph."""
    code_target = name in ("NS", "Ty", "Bzd", "Fz", "Hg")
    ns = name == "NS"
    ok = [False] * len(run)
    node, start, i = root, None, 0

    def emit(end):
        good = node.value is not None
        if ns and end - start == 1:
            good = True
        if not good and pair_ok is not None and end - start == 2:
            good = pair_ok(run[start], run[start + 1])
        for p in range(start, end):
            ok[p] = good

    while i < len(run):
        e = run[i]
        if code_target and e == 0x0F0C:
            e = 0x0F0B
        if 0x0F40 <= e <= 0x0FBC:
            child = node.children.get(e)
            if child is not None:
                node = child
                start = i if start is None else start
                i += 1
                continue
            if start is not None:
                emit(i)
                node, start = root, None
                continue
            ok[i] = ns
            i += 1
        elif e <= 0x0FCF:
            if start is not None:
                emit(i)
                node, start = root, None
            ok[i] = ns or e in singles
            i += 1
        else:
            i += 1
    if start is not None:
        emit(len(run))
    return ok
