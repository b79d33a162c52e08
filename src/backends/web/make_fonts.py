#!/usr/bin/python3
"""Cuts the faces the browser build ships down to what the app writes, as WOFF2 (fontTools).

    make_fonts.py OUT_DIR

Noto Sans: Latin, Greek and punctuation; Noto Sans Arabic: Arabic; DejaVu Sans: the arrows and
mathematical signs that neither Noto face has (the native font configuration takes them from there).
The native text engine keeps a sign's face for the spaces after it; the page writes such a space as
U+E020, which only the DejaVu Sans cut maps (to its space), so the browser measures it the same.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SPACE_AFTER_SIGN = 0xE020
FACES = [
    ("noto/NotoSans-Regular", "0000-024F,0370-03FF,2000-206F,2070-209F,20A0-20CF,2100-214F"),
    ("noto/NotoSans-Bold", "0000-024F,0370-03FF,2000-206F,2070-209F,20A0-20CF,2100-214F"),
    ("noto/NotoSansArabic-Regular", "0000-007F,00A0-00FF,0600-06FF,0750-077F,08A0-08FF,200C-200F,2066-2069,FB50-FDFF,FE70-FEFF"),
    ("noto/NotoSansArabic-Bold", "0000-007F,00A0-00FF,0600-06FF,0750-077F,08A0-08FF,200C-200F,2066-2069,FB50-FDFF,FE70-FEFF"),
    ("dejavu/DejaVuSans", "0020,2190-21FF,2200-22FF,2300-23FF,25A0-25FF"),
    ("dejavu/DejaVuSans-Bold", "0020,2190-21FF,2200-22FF,2300-23FF,25A0-25FF"),
]


def codes(ranges):
    out = []
    for part in ranges.split(","):
        lo, _, hi = part.partition("-")
        out.extend(range(int(lo, 16), int(hi or lo, 16) + 1))
    return out


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, ranges in FACES:
        source = f"/usr/share/fonts/truetype/{name}.ttf"
        target = os.path.join(out_dir, os.path.basename(name) + ".woff2")
        if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source) and \
                os.path.getmtime(target) >= os.path.getmtime(__file__):
            continue
        font = TTFont(source)
        options = subset.Options()
        options.layout_features = ["*"]
        options.flavor = "woff2"
        options.notdef_outline = True
        sub = subset.Subsetter(options)
        sub.populate(unicodes=codes(ranges))
        sub.subset(font)
        if name.startswith("dejavu/"):
            for table in font["cmap"].tables:
                if table.isUnicode() and 0x20 in table.cmap:
                    table.cmap[SPACE_AFTER_SIGN] = table.cmap[0x20]
        font.flavor = "woff2"
        font.save(target)


if __name__ == "__main__":
    main()
