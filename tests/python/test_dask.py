# SPDX-License-Identifier: Apache-2.0
"""python3 -m brellin.dask on a LocalCluster of two workers: a tree of 200
files converts to the bytes `brellin convert -r --output-dir` writes, and a
file that fails is reported while the rest are converted."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

pytest.importorskip("distributed")

SOURCE_DIR = Path(os.environ["BRELLIN_SOURCE_DIR"])
CLI = os.environ["BRELLIN_CLI"]
TABLES = os.environ["BRELLIN_TABLES"]


def make_tree(root):
    corpus = (SOURCE_DIR / "examples" / "kangyur-excerpt.unicode.txt").read_text(encoding="utf-16")
    lines = [line for line in corpus.splitlines() if line.strip()]
    for i in range(200):
        folder = root / f"volume-{i % 4}"
        folder.mkdir(parents=True, exist_ok=True)
        # Each file a different slice, so that a mix-up of files shows.
        text = "\n".join(lines[(i + k) % len(lines)] for k in range(1 + i % 7)) + f"\n{i}\n"
        (folder / f"text-{i:03}.txt").write_text(text, encoding="utf-8")


def files_of(root):
    return {p.relative_to(root): p.read_bytes() for p in sorted(root.rglob("*")) if p.is_file()}


def test_tree_converts_like_the_batch_command_and_reports_failures(tmp_path):
    source = tmp_path / "source"
    make_tree(source)
    # A file of plain English: nothing to convert, so it fails in both.
    (source / "volume-1" / "english.txt").write_text("Only English here.\n", encoding="utf-8")

    expected_dir = tmp_path / "expected"
    batch = subprocess.run([CLI, "convert", "-r", "--output-dir", str(expected_dir), str(source),
                            "--from", "Unicode", "--to", "TMW", "--format", "rtf", "--tables", TABLES],
                           capture_output=True, text=True)
    assert batch.returncode != 0

    out_dir = tmp_path / "out"
    run = subprocess.run([sys.executable, "-m", "brellin.dask", str(source), str(out_dir),
                          "--from", "Unicode", "--to", "TMW", "--format", "rtf", "--workers", "2",
                          "--tables", TABLES], capture_output=True, text=True, timeout=540)
    assert run.returncode == 1, run.stderr
    assert "Converted 200 of 201 files; 1 failed:" in run.stdout, run.stdout
    assert "english.txt" in run.stderr

    converted = files_of(out_dir)
    assert len(converted) == 200
    assert converted == files_of(expected_dir)
    assert not any(name.name.startswith(".brellin-") for name in converted)


def test_exit_status_zero_when_every_file_converts(tmp_path):
    source = tmp_path / "source"
    source.mkdir()
    (source / "a.txt").write_text("བཀྲ་ཤིས\n", encoding="utf-8")
    run = subprocess.run([sys.executable, "-m", "brellin.dask", str(source), str(tmp_path / "out"),
                          "--from", "Unicode", "--to", "THDLWylie", "--format", "utf8", "--workers", "1",
                          "--tables", TABLES], capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "Converted 1 of 1 file."
    assert (tmp_path / "out" / "a.txt").read_bytes() == b"bkra shis\n"
