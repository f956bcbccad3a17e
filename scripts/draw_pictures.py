#!/usr/bin/env python3
"""Draws the program's built-in pictures into resources/pictures/.

The pictures are ours, drawn here from a few rectangles, so that the files
in the repository can be made again and checked: run the script and compare.
Only the standard library is used (PNG is written with zlib).

  139 empty_clip.png     an empty movie clip on the stage: a film frame
  127 empty_symbol.png   an empty symbol on the stage: a dashed square
  122 empty_button.png   an empty button state: a bevelled blue square
  201 default_media.png  the default picture and video of a new movie
"""
import os
import struct
import sys
import zlib


def png_bytes(width, height, pixels):
    """pixels: rows top first of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def canvas(width, height, colour):
    return [[colour for _ in range(width)] for _ in range(height)]


def fill(pixels, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            pixels[y][x] = colour


def empty_button():
    # 26 x 26: a blue face, lit from the top left, shaded at the bottom right.
    size = 26
    p = canvas(size, size, (40, 90, 200, 255))
    for i in range(3):
        fill(p, i, i, size - i, i + 1, (150, 190, 255, 255))
        fill(p, i, i, i + 1, size - i, (150, 190, 255, 255))
        fill(p, i, size - 1 - i, size - i, size - i, (10, 35, 110, 255))
        fill(p, size - 1 - i, i, size - i, size - i, (10, 35, 110, 255))
    fill(p, 3, 3, size - 3, size - 3, (60, 120, 230, 255))
    return size, size, p


def empty_clip():
    # 26 x 26: a grey film frame with sprocket holes on both sides.
    size = 26
    p = canvas(size, size, (70, 70, 70, 255))
    fill(p, 6, 3, 20, 23, (225, 225, 225, 255))
    for y in range(2, 24, 5):
        fill(p, 1, y, 4, y + 3, (225, 225, 225, 255))
        fill(p, 22, y, 25, y + 3, (225, 225, 225, 255))
    return size, size, p


def empty_symbol():
    # 26 x 26: a transparent square inside a dashed dark outline.
    size = 26
    p = canvas(size, size, (0, 0, 0, 0))
    dark = (60, 60, 60, 255)
    for i in range(size):
        if (i // 3) % 2 == 0:
            for x, y in ((i, 0), (i, size - 1), (0, i), (size - 1, i)):
                p[y][x] = dark
    fill(p, 10, 10, 16, 16, (120, 120, 120, 255))
    return size, size, p


def default_media():
    # 64 x 48: a sky over green hills with a sun, as a picture stands in.
    w, h = 64, 48
    p = canvas(w, h, (120, 180, 240, 255))
    for y in range(h):
        for x in range(w):
            hill = 34 - ((x - 20) ** 2) // 60
            if y >= min(hill, 40):
                p[y][x] = (60, 150, 60, 255)
            if (x - 48) ** 2 + (y - 12) ** 2 <= 36:
                p[y][x] = (250, 210, 60, 255)
    return w, h, p


PICTURES = {
    "empty_clip.png": empty_clip,
    "empty_symbol.png": empty_symbol,
    "empty_button.png": empty_button,
    "default_media.png": default_media,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "pictures")
    os.makedirs(folder, exist_ok=True)
    for name, draw in PICTURES.items():
        w, h, p = draw()
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png_bytes(w, h, p))


if __name__ == "__main__":
    main()
