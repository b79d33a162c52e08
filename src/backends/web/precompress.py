#!/usr/bin/python3
"""Writes FILE.br (brotli, quality 11) and FILE.gz (gzip -9) beside each file of the browser build, as
static hosts serve them to a browser that accepts them (Accept-Encoding). Files that come compressed
already (WOFF2, PNG, OGG, MP3) are left alone: compressing them again saves nothing. A copy newer
than its file is kept. Both copies are reproducible (no time stamp or name in the gzip header).

    precompress.py DIR FILE...      (FILE relative to DIR)
"""
import gzip
import io
import os
import sys

import brotli

ALREADY_COMPRESSED = (".woff2", ".png", ".ogg", ".mp3")


def fresh(copy, source):
    return os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(source)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: precompress.py DIR FILE...")
    root = sys.argv[1]
    for name in sys.argv[2:]:
        path = os.path.join(root, name)
        if name.endswith(ALREADY_COMPRESSED) or os.path.isdir(path):
            continue
        if fresh(path + ".br", path) and fresh(path + ".gz", path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        with open(path + ".br", "wb") as f:
            f.write(brotli.compress(data, quality=11))
        out = io.BytesIO()
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as z:
            z.write(data)
        with open(path + ".gz", "wb") as f:
            f.write(out.getvalue())


if __name__ == "__main__":
    main()
