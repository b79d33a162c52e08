#!/usr/bin/python3
"""Cuts the faces the browser build ships down to the characters the content writes, as WOFF2
(fontTools), and writes the page's @font-face rules for the faces that are left.

    make_fonts.py CONTENT_DIR OUT_DIR

The browser takes each character from the first face of a text's family list that has it: Noto Sans
and Noto Sans Arabic for letters, DejaVu Sans for the arrows and mathematical signs neither Noto face
has (the native font configuration takes them from there). Each face keeps, of the range it is cut
to, only the characters that the content's strings hold and the ones the app writes itself (digits,
Latin and Persian, and ASCII); so every character of the content still comes from the same face,
and a face no text reaches is not shipped at all. A bold face keeps what bold texts write and what the
tables hold (the app fills texts from them); a regular face every string of the content.

The native text engine keeps a sign's face for the spaces after it; the page writes such a space as
U+E020, which only the DejaVu Sans cut maps (to its space), so the browser measures it the same.

OUT_DIR/faces.css gets one rule per face written, in the order of FACES; a face is cut again only
when its characters or this script changed (OUT_DIR/.cut-keys.json).
"""
import hashlib
import json
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SPACE_AFTER_SIGN = 0xE020
LATIN = "0000-024F,0370-03FF,2000-206F,2070-209F,20A0-20CF,2100-214F"
ARABIC = "0000-007F,00A0-00FF,0600-06FF,0750-077F,08A0-08FF,200C-200F,2066-2069,FB50-FDFF,FE70-FEFF"
SIGNS = "0020,2190-21FF,2200-22FF,2300-23FF,25A0-25FF"
# (file below /usr/share/fonts/truetype, family, bold, the range it is cut to)
FACES = [
    ("noto/NotoSans-Regular", "Noto Sans", False, LATIN),
    ("noto/NotoSans-Bold", "Noto Sans", True, LATIN),
    ("noto/NotoSansArabic-Regular", "Noto Sans Arabic", False, ARABIC),
    ("noto/NotoSansArabic-Bold", "Noto Sans Arabic", True, ARABIC),
    ("dejavu/DejaVuSans", "DejaVu Sans", False, SIGNS),
    ("dejavu/DejaVuSans-Bold", "DejaVu Sans", True, SIGNS),
]
# What the app and the page write besides the content: numbers (Latin and Persian digits, sign,
# point, percent), and the direction marks, embeddings and isolates around runs of text.
WRITTEN = set(range(0x20, 0x7F)) | set(range(0x06F0, 0x06FA)) | set(range(0x200C, 0x2010)) | \
    set(range(0x202A, 0x202F)) | set(range(0x2066, 0x206A))
PLACEHOLDER = re.compile(r"\$\{(\w+)\}")


def codes(ranges):
    out = set()
    for part in ranges.split(","):
        lo, _, hi = part.partition("-")
        out.update(range(int(lo, 16), int(hi or lo, 16) + 1))
    return out


def without_comments(text):
    """The content's JSON allows // and /* */ comments outside strings."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def content_characters(content_dir):
    """(every character of the content's strings, the characters bold texts may show)."""
    documents = []
    for root, _, files in os.walk(content_dir):
        for name in sorted(files):
            if name.endswith(".json"):
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    try:
                        documents.append(json.loads(without_comments(f.read())))
                    except ValueError as e:
                        sys.exit(f"make_fonts.py: {path}: not JSON: {e}")
    every, bold, columns = set(), set(), {}

    def walk(value):
        if isinstance(value, dict):
            if isinstance(value.get("columns"), list) and isinstance(value.get("rows"), list):
                for row in value["rows"]:
                    for column, cell in zip(value["columns"], row if isinstance(row, list) else []):
                        for s in strings(cell):
                            columns.setdefault(column, set()).update(map(ord, s))
                            bold.update(map(ord, s))
            if value.get("bold") is True and isinstance(value.get("text"), str):
                bold.update(map(ord, value["text"]))
                bold_templates.append(value["text"])
            for v in value.values():
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    bold_templates = []
    for doc in documents:
        every.update(ord(c) for s in strings(doc) for c in s)
        walk(doc)
    for text in bold_templates:
        for column in PLACEHOLDER.findall(text):
            bold.update(columns.get(column, ()))
    return every | WRITTEN, bold | WRITTEN


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_fonts.py CONTENT_DIR OUT_DIR")
    content_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    every, bold = content_characters(content_dir)
    taken = {False: set(), True: set()}  # per weight: characters an earlier face already gives
    rules = []
    with open(__file__, encoding="utf-8") as f:
        script = f.read()
    stamps = os.path.join(out_dir, ".cut-keys.json")
    keys = {}
    if os.path.exists(stamps):
        with open(stamps, encoding="utf-8") as f:
            keys = json.load(f)
    for name, family, is_bold, ranges in FACES:
        source = f"/usr/share/fonts/truetype/{name}.ttf"
        target = os.path.join(out_dir, os.path.basename(name) + ".woff2")
        font = TTFont(source)
        covered = set(font.getBestCmap()) & codes(ranges)
        wanted = covered & (bold if is_bold else every)
        # DejaVu Sans comes last in every family list: it shows only what both Noto faces lack.
        if family == "DejaVu Sans" and not wanted - taken[is_bold]:
            if os.path.exists(target):
                os.remove(target)
            continue
        taken[is_bold] |= covered
        rules.append('@font-face { font-family: "%s"; src: url(fonts/%s) format("woff2"); font-weight: %d; }'
                     % (family, os.path.basename(target), 700 if is_bold else 400))
        # Cut again only when the characters or this script changed.
        key = hashlib.sha256((script + repr(sorted(wanted))).encode()).hexdigest()
        if os.path.exists(target) and keys.get(target) == key:
            continue
        keys[target] = key
        options = subset.Options()
        options.layout_features = ["*"]
        options.flavor = "woff2"
        options.notdef_outline = True
        sub = subset.Subsetter(options)
        sub.populate(unicodes=sorted(wanted))
        sub.subset(font)
        if family == "DejaVu Sans":
            for table in font["cmap"].tables:
                if table.isUnicode() and 0x20 in table.cmap:
                    table.cmap[SPACE_AFTER_SIGN] = table.cmap[0x20]
        font.flavor = "woff2"
        font.save(target)
    with open(os.path.join(out_dir, "faces.css"), "w", encoding="utf-8") as f:
        f.write("\n".join(rules) + "\n")
    with open(stamps, "w", encoding="utf-8") as f:
        json.dump(keys, f)


if __name__ == "__main__":
    main()
