#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the language icons that the window embeds: the language code in
white on a coloured square, 32x32 PNG, drawn with a 5x7 pixel font.

    tools/languageicons.py resources/languages/icons
"""
import struct, sys, zlib, os

GLYPHS = {
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
}
# file suffix, code, background colour
LANGUAGES = [
    ("english", "EN", (0x2f, 0x5d, 0x9e)),
    ("german", "DE", (0x8a, 0x3b, 0x2e)),
    ("swedish", "SV", (0x1f, 0x7a, 0x8c)),
    ("chinese", "ZH", (0xa8, 0x32, 0x32)),
    ("russian", "RU", (0x4b, 0x4f, 0xa6)),
    ("polish", "PL", (0xb0, 0x3a, 0x5b)),
    ("ukrainian", "UK", (0x2e, 0x7d, 0x4f)),
]
SIZE, SCALE = 32, 2


def png(width, height, rows):
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(code, colour):
    pixels = [[(*colour, 255) for _ in range(SIZE)] for _ in range(SIZE)]
    for y in (0, SIZE - 1):  # rounded look: clear the four corner pixels
        for x in (0, SIZE - 1):
            pixels[y][x] = (0, 0, 0, 0)
    text_width = (len(code) * 5 + (len(code) - 1)) * SCALE
    left, top = (SIZE - text_width) // 2, (SIZE - 7 * SCALE) // 2
    for i, letter in enumerate(code):
        for gy, line in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for dy in range(SCALE):
                        for dx in range(SCALE):
                            pixels[top + gy * SCALE + dy][left + (i * 6 + gx) * SCALE + dx] = (255, 255, 255, 255)
    return png(SIZE, SIZE, [[c for p in row for c in p] for row in pixels])


folder = sys.argv[1] if len(sys.argv) > 1 else "."
for suffix, code, colour in LANGUAGES:
    with open(os.path.join(folder, suffix + ".png"), "wb") as out:
        out.write(icon(code, colour))
