#!/usr/bin/env python3
"""Writes the two DejaVu Sans faces the interface draws into OUT, cut down to the
characters the game's texts use: every character of the scene files and the content's
JSON (labels, buttons, captions), printable ASCII and Latin-1 (numbers, names typed by the
code), and a few typographic marks. Uses fonttools' subsetter (python3-fonttools); where
that is not installed the whole faces are copied, which only costs download size.

usage: subset_fonts.py OUT SOURCE_TREE
"""
import os
import shutil
import sys

FACES = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
FONT_DIRS = ["/usr/share/fonts/truetype/dejavu"]


def find_face(name):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    sys.exit("subset_fonts: %s not found (install fonts-dejavu-core)" % name)


def characters(tree):
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100))
    chars |= set("\u2018\u2019\u201c\u201d\u2013\u2014\u2026\u2022\u00d7\u2190\u2191\u2192\u2193\u25b6\u2713")
    for folder in ("content", "engine", "runtime", "state", "game", "menus", "monetization", "app"):
        for root, _, files in os.walk(os.path.join(tree, folder)):
            for f in files:
                if f.endswith((".json", ".cpp", ".h")):
                    with open(os.path.join(root, f), encoding="utf-8", errors="ignore") as fh:
                        chars |= set(fh.read())
    return "".join(sorted(c for c in chars if ord(c) >= 0x20))


def main():
    out, tree = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    try:
        from fontTools import subset
    except ImportError:
        for face in FACES:
            shutil.copyfile(find_face(face), os.path.join(out, face))
        print("subset_fonts: fonttools is not installed; the whole faces are packed")
        return
    text = characters(tree)
    for face in FACES:
        options = subset.Options()
        options.layout_features = ["kern", "liga"]
        options.hinting = False
        options.name_IDs = ["*"]
        font = subset.load_font(find_face(face), options)
        sub = subset.Subsetter(options)
        sub.populate(text=text)
        sub.subset(font)
        subset.save_font(font, os.path.join(out, face), options)


if __name__ == "__main__":
    main()
