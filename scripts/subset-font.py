#!/usr/bin/env python3
"""Writes the font cut down to the glyphs the game can show, for the browser build's download.

Kept: printable ASCII (numbers, names and every text the game builds at run time) and every other
character found in the data assets and the sources, plus the font's missing-glyph box, which stands
in for anything else. Usage: subset-font.py FONT OUT SOURCE_DIR...
"""
import pathlib
import re
import subprocess
import sys

font, out, *roots = sys.argv[1:]
chars = {chr(c) for c in range(0x20, 0x7F)}
for root in roots:
    for path in pathlib.Path(root).rglob("*"):
        if path.suffix in {".json", ".cpp", ".h"} and path.is_file():
            text = path.read_text(encoding="utf-8")
            chars.update(c for c in text if ord(c) > 0x7F)
            # Characters the sources spell as escapes ("\u2699", the settings gear).
            for short, long in re.findall(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})", text):
                chars.add(chr(int(short or long, 16)))
unicodes = ",".join(f"U+{ord(c):04X}" for c in sorted(chars))
subprocess.run(["pyftsubset", font, f"--unicodes={unicodes}", f"--output-file={out}", "--notdef-outline",
                "--layout-features=kern", "--no-hinting", "--desubroutinize"], check=True)
