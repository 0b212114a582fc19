# SPDX-License-Identifier: Apache-2.0
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from diagnostics import Diagnostics     # noqa: E402,F401  (re-exported for the tests)
from sources import Row                 # noqa: E402


def row(source, font, code, seq, line=1):
    """A reference row with a usable (already normalised) sequence, or an
    unusable one when seq is a string naming the reason."""
    if isinstance(seq, str):
        return Row(source, font, code, None, "%s:%d" % (source, line), (), seq)
    return Row(source, font, code, tuple(seq), "%s:%d" % (source, line), tuple(seq))
