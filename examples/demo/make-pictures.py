#!/usr/bin/env python3
"""Writes the demo's pictures as 24-bit BMP files, with nothing but the
standard library. Run it from anywhere; the files land beside it.

The skin and the round button keep their corner pixel in the background
colour: that colour is what the window and the shaped button are cut from."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)


def write_bmp(name, width, height, pixel):
    """pixel(x, y) gives (r, g, b) for each pixel, y counted from the top."""
    row_size = (width * 3 + 3) & ~3
    image_size = row_size * height
    header = struct.pack("<2sIHHI", b"BM", 54 + image_size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size, 2835, 2835, 0, 0)
    rows = []
    for y in range(height - 1, -1, -1):  # BMP rows run bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(header + info + b"".join(rows))


def inside_rounded(x, y, width, height, radius):
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def skin(x, y):
    if not inside_rounded(x, y, 360, 240, 28):
        return MAGENTA
    if y < 40:
        return (40, 70, 130)  # title band
    shade = 200 - y // 6
    return (shade, shade + 20, 235)


def round_button(x, y):
    d2 = (x - 23.5) ** 2 + (y - 23.5) ** 2
    if d2 > 23 * 23:
        return WHITE
    return (230, 120, 30) if d2 > 16 * 16 else (250, 190, 60)


def play_icon(x, y):
    # A triangle pointing right on a green square.
    if 6 <= x <= 18 and abs(y - 12) <= (18 - x) // 2:
        return (255, 255, 255)
    return (40, 150, 70)


write_bmp("skin.bmp", 360, 240, skin)
write_bmp("round.bmp", 48, 48, round_button)
write_bmp("play.bmp", 24, 24, play_icon)
