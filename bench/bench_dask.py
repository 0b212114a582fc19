# SPDX-License-Identifier: Apache-2.0
"""Files per second of `python3 -m brellin.dask` with 1 and 2 workers (and of
`brellin convert -r --output-dir -j N` beside it), on a tree of corpus slices.
Cluster start-up is timed apart from the conversion.

    PYTHONPATH=build/python /usr/bin/python3 bench/bench_dask.py --tables tables \
        --brellin build/cli/brellin [--files 400] [--kilobytes 20] [--workers 1 2]
"""

import argparse
import io
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from dask.distributed import Client, LocalCluster

import brellin.dask as runner

CORPUS = Path(__file__).resolve().parent.parent.parent / "shared" / "corpus" / "kangyur-dev-sample.clean.utf8.txt"


def make_tree(root, files, kilobytes):
    text = CORPUS.read_text(encoding="utf-8")
    size = kilobytes * 1024 // 3  # Tibetan letters are three bytes in UTF-8
    for i in range(files):
        start = (i * 7919) % max(1, len(text) - size)
        folder = root / f"part-{i % 8}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"doc-{i:05}.txt").write_text(text[start:start + size], encoding="utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tables", required=True)
    parser.add_argument("--brellin")
    parser.add_argument("--files", type=int, default=400)
    parser.add_argument("--kilobytes", type=int, default=20)
    parser.add_argument("--workers", type=int, nargs="+", default=[1, 2])
    args = parser.parse_args()
    work = Path(tempfile.mkdtemp(prefix="brellin-bench-dask-"))
    try:
        source = work / "source"
        make_tree(source, args.files, args.kilobytes)
        megabytes = sum(p.stat().st_size for p in source.rglob("*.txt")) / 1e6
        print(f"{args.files} files, {megabytes:.1f} MB, Unicode text -> TMW RTF")
        for n in args.workers:
            t = time.monotonic()
            cluster = LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address=None)
            client = Client(cluster)
            started = time.monotonic() - t
            out = work / f"dask-{n}"
            t = time.monotonic()
            runner.run(str(source), str(out), "Unicode", "TMW", "rtf", scheduler=cluster.scheduler_address,
                       tables=args.tables, out=io.StringIO(), err=io.StringIO())
            elapsed = time.monotonic() - t
            client.close()
            cluster.close()
            print(f"dask, {n} worker(s): {args.files / elapsed:7.1f} files/s  {megabytes / elapsed:6.2f} MB/s"
                  f"  (cluster start {started:.1f} s)")
        if args.brellin:
            for n in args.workers:
                out = work / f"batch-{n}"
                t = time.monotonic()
                subprocess.run([args.brellin, "convert", "-r", "-j", str(n), "--output-dir", str(out), str(source),
                                "--from", "Unicode", "--to", "TMW", "--format", "rtf", "--tables", args.tables],
                               check=True, capture_output=True)
                elapsed = time.monotonic() - t
                print(f"brellin batch -j {n}:    {args.files / elapsed:7.1f} files/s  {megabytes / elapsed:6.2f} MB/s")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
