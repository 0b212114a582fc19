# SPDX-License-Identifier: Apache-2.0
"""Brellin: convert Tibetan documents between encodings and file formats.

    >>> import brellin
    >>> brellin.convert('བཀྲ་ཤིས'.encode(), 'Unicode', 'THDLWylie', 'utf8')
    b'bkra shis'

Every function converts whole documents in memory (or files with
convert_file) and raises brellin.Error when a conversion does not succeed.
Conversions release the GIL, so threads convert side by side.
"""

import json as _json
import os as _os

from . import _brellin

__all__ = ["Error", "convert", "convert_file", "inspect", "to_unicode", "from_unicode",
           "encodings", "formats", "version", "DONE", "DONE_WITH_REPLACEMENTS", "NOTHING_CONVERTED"]

DONE = 18
DONE_WITH_REPLACEMENTS = 68
NOTHING_CONVERTED = 69

_EDITIONS = {"en": 0, "english": 0, "zh": 1, "chinese": 1, "bo": 2, "tibetan": 2}


class Error(Exception):
    """A conversion that did not succeed: `status` is Brellin's status number
    (the same as the C interface's), `message` the status message with its
    reason."""

    def __init__(self, status, message):
        super().__init__(f"{message} [status {status}]")
        self.status = status
        self.message = message


def _edition(edition):
    if isinstance(edition, int):
        return edition
    try:
        return _EDITIONS[edition.lower()]
    except (KeyError, AttributeError):
        raise ValueError(f"unknown edition {edition!r}: give 'en', 'zh' or 'bo'") from None


def _checked(result):
    status, payload, message = result[0], result[1], result[2]
    if status not in (DONE, DONE_WITH_REPLACEMENTS):
        raise Error(status, message)
    return payload


def _path(value):
    return None if value is None else _os.fspath(value)


def convert(data, from_, to, format, *, tables=None, stylesheet=None, edition="en",
            refuse_nothing_converted=True, keep_tsheg_blanks=False, unicode_font=None):
    """Converts the document `data` (bytes) from encoding `from_` to encoding
    `to`, written in target `format` ("txt", "rtf", "UnicodeTXT", "webpage",
    "utf8", "docx", "odt"), and returns the target document's bytes.
    `keep_tsheg_blanks` keeps the blanks typed after tshegs that a conversion
    to Unicode drops; `unicode_font` names the font of Unicode Tibetan in RTF
    and web-page targets (default "Microsoft Himalaya")."""
    if not isinstance(data, bytes):
        data = bytes(data)
    return _checked(_brellin.convert(data, from_, to, format, _path(tables), _path(stylesheet),
                                     _edition(edition), refuse_nothing_converted, keep_tsheg_blanks,
                                     unicode_font))


def convert_file(source, target, from_, to, format, *, tables=None, stylesheet=None, edition="en",
                 refuse_nothing_converted=True, keep_tsheg_blanks=False, unicode_font=None):
    """Converts the file `source` into the file `target`; the target is replaced
    only when the conversion succeeds."""
    _checked(_brellin.convert_file(_os.fspath(source), _os.fspath(target), from_, to, format,
                                   _path(tables), _path(stylesheet), _edition(edition),
                                   refuse_nothing_converted, keep_tsheg_blanks, unicode_font))


def inspect(data):
    """Describes the document `data` (bytes) as `brellin inspect --json` does:
    "format", "characterSet", "fonts" (with "encoding" and "characters"),
    "unicodeTibetan", "schemes", and "encoding", the source encoding a
    conversion should use (None when it cannot tell; see "candidates")."""
    if not isinstance(data, bytes):
        data = bytes(data)
    return _json.loads(_checked(_brellin.inspect(data)))


def to_unicode(text, scheme, *, tables=None):
    """Transliterated text (a str in `scheme`: "Wylie", "THDLWylie", "ACIP",
    "LCWylie") as Unicode Tibetan. The text is converted as a document: one of
    fewer than five bytes is refused as empty (Error, status 32), as the
    brellin program refuses such a file."""
    out = convert(text.encode("utf-8"), scheme, "Unicode", "utf8", tables=tables,
                  refuse_nothing_converted=False)
    return out.decode("utf-8")


def from_unicode(text, scheme, *, tables=None):
    """Unicode Tibetan text (a str) transliterated in `scheme` (text of fewer
    than five bytes: see to_unicode)."""
    out = convert(text.encode("utf-8"), "Unicode", scheme, "utf8", tables=tables,
                  refuse_nothing_converted=False)
    return out.decode("utf-8")


def encodings():
    """The encodings' short names, as convert() takes them."""
    return _brellin.encodings()


def formats():
    """The target formats' names, as convert() takes them."""
    return _brellin.formats()


def version():
    return _brellin.version()
