# SPDX-License-Identifier: Apache-2.0
"""The Python module against the brellin program: the same request gives the
same bytes; errors are brellin.Error with the status; threads convert side by
side. Environment: PYTHONPATH (the build's python/), BRELLIN_TABLES,
BRELLIN_CLI (the built brellin), BRELLIN_SOURCE_DIR."""

import os
import subprocess
import tempfile
import threading
from pathlib import Path

import pytest

import brellin

SOURCE_DIR = Path(os.environ["BRELLIN_SOURCE_DIR"])
CLI = os.environ["BRELLIN_CLI"]
TABLES = os.environ["BRELLIN_TABLES"]
CORPUS = (SOURCE_DIR / "examples" / "kangyur-excerpt.unicode.txt").read_bytes()
WYLIE = (SOURCE_DIR / "examples" / "vinaya-note.wylie.txt").read_bytes()


def cli_convert(data, from_, to, format):
    with tempfile.TemporaryDirectory() as d:
        source, target = Path(d) / "in", Path(d) / "out"
        source.write_bytes(data)
        subprocess.run([CLI, "convert", str(source), str(target), "--from", from_, "--to", to,
                        "--format", format, "--tables", TABLES], check=True, capture_output=True)
        return target.read_bytes()


def test_the_example_of_the_documentation():
    assert brellin.convert("བཀྲ་ཤིས".encode(), "Unicode", "THDLWylie", "utf8") == b"bkra shis"


@pytest.mark.parametrize("source,from_,to,format", [
    (CORPUS, "Unicode", "TMW", "rtf"),
    (CORPUS, "Unicode", "Wylie", "txt"),
    (CORPUS, "Unicode", "Fz", "txt"),
    (CORPUS, "Unicode", "NS", "webpage"),
    (WYLIE, "Wylie", "Unicode", "UnicodeTXT"),
    (WYLIE, "Wylie", "ACIP", "utf8"),  # two passes, in memory
])
def test_same_bytes_as_the_program(source, from_, to, format):
    assert brellin.convert(source, from_, to, format) == cli_convert(source, from_, to, format)


def test_two_passes_from_a_glyph_font_document():
    tmw = brellin.convert(CORPUS, "Unicode", "TMW", "rtf")
    assert brellin.convert(bytearray(tmw), "TMW", "Jamyang", "rtf") == cli_convert(tmw, "TMW", "Jamyang", "rtf")


def test_switches_of_the_request():
    page = b"<html><body><font face=TibetanMachineWeb>0Y- 0v- / 0v</font></body></html>"
    dropped = brellin.convert(page, "TMW", "Unicode", "webpage")
    kept = brellin.convert(page, "TMW", "Unicode", "webpage", keep_tsheg_blanks=True,
                           unicode_font="Noto Serif Tibetan")
    assert b"&#3851; &#3926;" not in dropped and b"&#3851; &#3926;" in kept
    assert b'face="Noto Serif Tibetan"' in kept and b"Microsoft Himalaya" in dropped
    with pytest.raises(ValueError):
        brellin.convert(page, "TMW", "Unicode", "webpage", unicode_font="a;b")


def test_convert_file_and_errors(tmp_path):
    source = tmp_path / "in.txt"
    source.write_bytes(CORPUS)
    brellin.convert_file(source, tmp_path / "out.rtf", "Unicode", "TMW", "rtf")
    assert (tmp_path / "out.rtf").read_bytes() == cli_convert(CORPUS, "Unicode", "TMW", "rtf")

    with pytest.raises(brellin.Error) as missing:
        brellin.convert_file(tmp_path / "absent.txt", tmp_path / "x.txt", "Unicode", "Wylie", "txt")
    assert missing.value.status == 19 and "absent.txt" in missing.value.message
    assert not (tmp_path / "x.txt").exists()

    for args, status in [((CORPUS, "Unicode", "Nonesuch", "txt"), 22),
                         ((b"English only", "Unicode", "Wylie", "utf8"), brellin.NOTHING_CONVERTED),
                         ((CORPUS, "Unicode", "TMW", "txt"), 38),
                         ((b"", "Unicode", "Wylie", "utf8"), 32)]:
        with pytest.raises(brellin.Error) as error:
            brellin.convert(*args)
        assert error.value.status == status, error.value.message
    with pytest.raises(brellin.Error) as error:
        brellin.convert(CORPUS, "Unicode", "TMW", "rtf", tables=tmp_path)
    assert str(tmp_path) in error.value.message
    with pytest.raises(ValueError):
        brellin.convert(CORPUS, "Unicode", "TMW", "rtf", edition="fr")


def test_strings_lists_and_inspection():
    assert brellin.from_unicode("བཀྲ་ཤིས", "THDLWylie") == "bkra shis"
    assert brellin.to_unicode("bkra shis", "THDLWylie") == "བཀྲ་ཤིས"
    assert brellin.from_unicode("no Tibetan", "Wylie") == "no Tibetan"
    assert "THDLWylie" in brellin.encodings() and len(brellin.encodings()) == 17
    assert "utf8" in brellin.formats()
    seen = brellin.inspect("བཀྲ་ཤིས".encode())
    assert (seen["format"], seen["unicodeTibetan"], seen["encoding"]) == ("utf8", 7, "Unicode")
    seen = brellin.inspect(b"{\\rtf1\\ansi {\\fonttbl{\\f0 TibetanMachineWeb;}}\\f0 EPO}")
    assert seen["format"] == "rtf" and seen["encoding"] == "TMW", seen


def test_threads_convert_side_by_side():
    requests = [("TMW", "rtf"), ("Wylie", "utf8"), ("Bzd", "webpage"), ("LTibetan", "rtf")]
    expected = {r: brellin.convert(CORPUS, "Unicode", *r) for r in requests}
    results, errors = {}, []

    def work(i):
        try:
            request = requests[i % len(requests)]
            for _ in range(3):
                results[(i, request)] = brellin.convert(CORPUS, "Unicode", *request)
        except Exception as e:  # noqa: BLE001 - reported below
            errors.append(e)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors
    assert len(results) == 8
    for (_, request), out in results.items():
        assert out == expected[request]
