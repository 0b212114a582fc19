# SPDX-License-Identifier: Apache-2.0
"""A model of how the engine reads each table file, used to check what the
generator writes and to measure coverage.  It follows the loaders' rules
literally (first value wins, blank-terminated records, TAB-terminated fields),
so a table that reads back wrong here reads back wrong in the engine."""

TRIE_FIRST, TRIE_LAST = 3904, 4028
KEY_FIRST, KEY_LAST = 3840, 4047


class LoadError(ValueError):
    pass


class Node:
    __slots__ = ("children", "value", "variants")

    def __init__(self):
        self.children = {}
        self.value = None
        self.variants = [None] * 5


def glyph_records(data):
    """Blank-terminated records; bytes after the last blank are ignored."""
    chunks = data.split(b" ")
    return [c.decode("ascii") for c in chunks[:-1]]


def groups(record):
    if len(record) % 4 or not record.isdigit() and record:
        raise LoadError("record %r is not four-digit groups" % record)
    return tuple(int(record[i:i + 4]) for i in range(0, len(record), 4))


def code_records(data, slot):
    """Code-number file: numbers 3840..4047 are values of the current key."""
    records, pending, current = {}, [], 0
    for tok in data.split():
        n = int(tok)
        if KEY_FIRST <= n <= KEY_LAST:
            pending.append(n)
            continue
        if pending:
            records[current] = tuple(pending[:6])
        pending, current = [], slot(n)
    if pending:
        records[current] = tuple(pending[:6])
    return records


def from_unicode(data, variants=False, last_wins_digits=False):
    """Returns (root, singles, node count).  Node values are the raw integers."""
    root, singles, count = Node(), {}, 0
    pos = root
    for tok in data.split():
        v = int(tok)
        if TRIE_FIRST <= v <= TRIE_LAST:
            if not isinstance(pos, Node):
                raise LoadError("trie key %d after a single record" % v)
            if v not in pos.children:
                pos.children[v] = Node()
                count += 1
            pos = pos.children[v]
        elif KEY_FIRST <= v <= KEY_LAST:
            pos = v
        elif isinstance(pos, Node):
            if pos is root:
                raise LoadError("value %d without a key" % v)
            if variants:
                slot = (v // 16) % 16
                if slot > 4:
                    raise LoadError("variant %d above 4" % slot)
                if pos.variants[slot] is None:
                    pos.variants[slot] = v
                if pos.value is None:
                    pos.value = v
            elif pos.value is None:
                pos.value = v
            pos = root
        else:
            if pos not in singles or (last_wins_digits and 0x0F20 <= pos <= 0x0F29):
                singles[pos] = v
    return root, singles, count


def walk(root, seq):
    node = root
    for cp in seq:
        node = node.children.get(cp)
        if node is None:
            return None
    return node


def vowel_table(data):
    records = {}
    for line in data.decode("ascii").split("\n"):
        if not line:
            continue
        if len(line) + 1 > 99:
            raise LoadError("line longer than 99 characters")
        fields = line.split("\t")[:-1]       # text after the last TAB is ignored
        if not fields:
            continue
        key = _pair(fields[0])
        if key is None:
            continue
        pairs = [_pair(f) for f in fields[1:4]]
        records[(key[0] - 1) * 256 + key[1]] = pairs + [None] * (3 - len(pairs))
    return records


def _pair(field):
    if "," not in field or not field.split(",", 1)[1]:
        return None
    a, b = field.split(",", 1)
    return int(a or 0), int(b or 0)


def tcrc_charts(vowel_data, consonant_data):
    vowel = {}
    for line in vowel_data.decode("ascii").split("\n"):
        fields = line.split("\t")
        if len(fields) - 1 >= 2:
            vowel[int(fields[0])] = [int(f or 0) for f in fields[1:len(fields) - 1]]
    lines = consonant_data.decode("ascii").split("\n")
    header = lines[0].split("\t")
    columns = [int(f) for f in header[1:len(header) - 1]]
    cells = {}
    for line in lines[1:]:
        if not line:
            continue
        seps = sum(line.count(ch) for ch in "\t,")
        fields = line.replace(",", "\t").split("\t")
        row = int(fields[0]) - 3904
        j = 0
        while 2 * j + 1 < seps and j < len(columns):
            cells[(row, columns[j] - 3984)] = (int(fields[2 * j + 1]), int(fields[2 * j + 2]))
            j += 1
    if not cells:
        raise LoadError("empty consonant chart")
    return vowel, cells
