# SPDX-License-Identifier: Apache-2.0
"""Problems found while reading the reference data or writing tables.

Every problem names the file and line it comes from.  Errors make the run fail;
warnings record rows that a stated rule set aside (non-Tibetan output, codes the
tables cannot address, disagreements between sources) and never change the
exit status."""

import collections
import sys


class Diagnostics:
    def __init__(self):
        self.errors = []
        self.warnings = []
        self.by_category = collections.Counter()

    def error(self, where, message):
        self.errors.append("%s: error: %s" % (where, message))

    def warn(self, where, category, message):
        self.warnings.append("%s: warning [%s]: %s" % (where, category, message))
        self.by_category[category] += 1

    def print(self, stream=None, quiet=False):
        stream = stream or sys.stderr
        if not quiet:
            for line in self.warnings:
                print(line, file=stream)
        for line in self.errors:
            print(line, file=stream)
        summary = ", ".join("%s %d" % kv for kv in sorted(self.by_category.items()))
        print("tablegen: %d error(s), %d warning(s)%s" % (
            len(self.errors), len(self.warnings), " (" + summary + ")" if summary else ""), file=stream)


def at(path, line):
    return "%s:%d" % (path, line)
