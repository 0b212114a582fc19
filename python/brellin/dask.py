# SPDX-License-Identifier: Apache-2.0
"""Converts a folder tree of documents on a Dask cluster.

    python3 -m brellin.dask SOURCE_DIR OUT_DIR --from ENC --to ENC --format FMT
                            [--scheduler ADDRESS] [--workers N] [--tables DIR]

Every file under SOURCE_DIR (subfolders kept) is converted into OUT_DIR with
the target format's extension, the names `brellin convert -r --output-dir`
gives. Without --scheduler a LocalCluster of --workers processes is started;
with it, the tasks go to that scheduler, whose workers must have Brellin
installed (see docs/scale-out.md). Each target is written to a temporary file
beside it and renamed into place, so a target is whole or absent. Prints a
summary like the batch command and exits 1 when any file failed.
"""

import argparse
import os
import sys
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

import brellin

# Files per task: enough to make the scheduler's cost per task small beside
# the conversions, few enough to spread a small tree over every worker.
_FILES_PER_TASK = 32
# Targets of a task synced side by side.
_SYNCS_AT_ONCE = 8


def _write_temporary(target, data):
    """Writes data into a new temporary file beside target; returns its name."""
    folder = os.path.dirname(target) or "."
    os.makedirs(folder, exist_ok=True)
    fd, temporary = tempfile.mkstemp(prefix=".brellin-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        os.chmod(temporary, 0o666 & ~_umask())
    except BaseException:
        _remove(temporary)
        raise
    return temporary


def _sync(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def _remove(path):
    try:
        os.unlink(path)
    except OSError:
        pass


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def _reason(error):
    if isinstance(error, brellin.Error):
        return error.message.strip()
    if isinstance(error, OSError) and error.filename:
        return f"{error.strerror}: {error.filename}"
    return str(error)


def convert_files(pairs, from_, to, format, tables=None, stylesheet=None, edition="en"):
    """Converts (source, target) pairs; returns [(source, None or message)].

    Each target is written to a temporary file beside it, synced and renamed
    over it, so that it is whole or absent. The files of a task are synced
    together (several at a time), which lets the file system commit them in
    one go instead of one commit per file, as the batch command does."""
    results, written = [], []
    for source, target in pairs:
        try:
            with open(source, "rb") as f:
                data = f.read()
            out = brellin.convert(data, from_, to, format, tables=tables, stylesheet=stylesheet,
                                  edition=edition)
            written.append((source, _write_temporary(target, out), target))
        except (brellin.Error, OSError) as e:
            results.append((source, _reason(e)))
    with ThreadPoolExecutor(max_workers=_SYNCS_AT_ONCE) as pool:
        synced = list(pool.map(lambda w: _try(_sync, w[1]), written))
    for (source, temporary, target), error in zip(written, synced):
        if error is None:
            error = _try(os.replace, temporary, target)
        if error is not None:
            _remove(temporary)
            results.append((source, _reason(error)))
        else:
            results.append((source, None))
    return results


def _try(function, *args):
    try:
        function(*args)
        return None
    except OSError as e:
        return e


def plan(source_dir, out_dir, format):
    """(source, target) pairs for every file under source_dir, sorted."""
    extension = brellin._brellin.format_extension(format)
    pairs = []
    for folder, subfolders, files in os.walk(source_dir):
        subfolders.sort()
        for name in sorted(files):
            source = os.path.join(folder, name)
            relative = os.path.relpath(source, source_dir)
            stem, dot, _ = name.rpartition(".")
            target_name = (stem if dot and stem else name) + extension
            pairs.append((source, os.path.join(out_dir, os.path.dirname(relative), target_name)))
    return pairs


def run(source_dir, out_dir, from_, to, format, scheduler=None, workers=2, tables=None,
        stylesheet=None, edition="en", out=sys.stdout, err=sys.stderr):
    """Converts the tree; returns (converted, failures as [(source, message)])."""
    from dask.distributed import Client, LocalCluster

    if format not in brellin.formats():
        raise brellin.Error(25, f"unknown format {format!r}: give one of {', '.join(brellin.formats())}")
    pairs = plan(source_dir, out_dir, format)
    # Two sources that would write one target: the later ones fail.
    seen, unique, results = set(), [], []
    for source, target in pairs:
        if target in seen:
            results.append((source, f"another source is also converted into {target}"))
        else:
            seen.add(target)
            unique.append((source, target))
    chunks = [unique[i:i + _FILES_PER_TASK] for i in range(0, len(unique), _FILES_PER_TASK)]
    cluster = None
    if scheduler:
        client = Client(scheduler)
    else:
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        futures = client.map(convert_files, chunks, from_=from_, to=to, format=format, tables=tables,
                             stylesheet=stylesheet, edition=edition, pure=False)
        for chunk_results in client.gather(futures):
            results.extend(chunk_results)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    failures = sorted((s, m) for s, m in results if m is not None)
    converted = len(results) - len(failures)
    for source, message in failures:
        print(f"{source}: {message}", file=err)
    total = len(results)
    summary = f"Converted {converted} of {total} {'file' if total == 1 else 'files'}"
    if not failures:
        print(summary + ".", file=out)
    else:
        print(f"{summary}; {len(failures)} failed:", file=out)
        for message, count in Counter(m for _, m in failures).most_common():
            print(f"{count:5d}  {message}", file=out)
    return converted, failures


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m brellin.dask",
                                     description="Convert a folder tree of documents on a Dask cluster.")
    parser.add_argument("source_dir")
    parser.add_argument("out_dir")
    parser.add_argument("--from", dest="from_", required=True, help="source encoding (short name)")
    parser.add_argument("--to", required=True, help="target encoding (short name)")
    parser.add_argument("--format", required=True, help="target format: " + ", ".join(brellin.formats()))
    parser.add_argument("--scheduler", help="address of a running Dask scheduler (tcp://host:8786)")
    parser.add_argument("--workers", type=int, default=2, help="workers of the local cluster (default 2)")
    parser.add_argument("--tables", help="folder that holds the table files")
    parser.add_argument("--stylesheet", help="external stylesheet for web-page sources")
    parser.add_argument("--edition", default="en", choices=["en", "zh", "bo"])
    args = parser.parse_args(argv)
    if not os.path.isdir(args.source_dir):
        parser.error(f"{args.source_dir}: not a folder")
    if args.from_ not in brellin.encodings() or args.to not in brellin.encodings():
        parser.error("encodings are one of: " + ", ".join(brellin.encodings()))
    if args.format not in brellin.formats():
        parser.error("--format is one of: " + ", ".join(brellin.formats()))
    _, failures = run(args.source_dir, args.out_dir, args.from_, args.to, args.format,
                      scheduler=args.scheduler, workers=args.workers, tables=args.tables,
                      stylesheet=args.stylesheet, edition=args.edition)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
