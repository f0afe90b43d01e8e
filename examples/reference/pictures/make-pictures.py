#!/usr/bin/env python3
"""Writes the pictures of the reference examples as 24-bit BMP files, a PNG
with per-pixel alpha and a cursor file, with nothing but the standard
library. Run it from anywhere; the files land beside it.

Pictures that a window or a shaped button is cut from keep their top-left
pixel in the background colour: every pixel of that colour is cut away."""
import os
import struct
import zlib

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


def write_png(name, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a) for each pixel, y counted from the top."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for x in range(width):
            raw += bytes(pixel(x, y))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_cur(name, size, hot_x, hot_y, pixel):
    """A cursor file with one 32-bit picture; pixel(x, y) gives (r, g, b, a)."""
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up, as in a BMP
        rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in (pixel(x, y) for x in range(size))))
    and_mask = bytes(((size + 31) // 32) * 4 * size)  # every pixel from the colour bits
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    image = info + b"".join(rows) + and_mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(directory + entry + image)


def inside_rounded(x, y, width, height, radius):
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def skin(x, y):
    if not inside_rounded(x, y, 240, 160, 24):
        return MAGENTA
    shade = 60 + y // 4
    return (shade, shade + 30, 120 + y // 3)


def panel(x, y):
    edge = x in (0, 319) or y in (0, 199)
    return (30, 30, 60) if edge else (200, 210 - y // 4, 230)


def glass(x, y):
    """A rounded pane that fades out towards its edge."""
    cx, cy = min(max(x, 30), 209), min(max(y, 30), 129)
    distance = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    alpha = 255 if distance <= 22 else max(0, int(255 * (30 - distance) / 8))
    return (40, 90 + y // 2, 160, alpha)


def pointer(x, y):
    """A filled triangle with its tip at the top-left corner."""
    if x <= y < 24 and x < 16:
        edge = x == 0 or y == 23 or x == y
        return (0, 0, 0, 255) if edge else (255, 200, 40, 255)
    return (0, 0, 0, 0)


def face(colour):
    def pixel(x, y):
        edge = x in (0, 63) or y in (0, 23)
        return (20, 20, 20) if edge else colour
    return pixel


def round_button(x, y):
    inside = (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 15 * 15
    return (230, 120, 30) if inside else WHITE


def waiting(x, y):
    if not inside_rounded(x, y, 96, 32, 12):
        return MAGENTA
    return (40, 40, 90)


write_bmp("skin.bmp", 240, 160, skin)
write_bmp("panel.bmp", 320, 200, panel)
write_png("glass.png", 240, 160, glass)
write_cur("pointer.cur", 32, 0, 0, pointer)
write_bmp("button.bmp", 64, 24, face((90, 140, 200)))
write_bmp("button-over.bmp", 64, 24, face((120, 180, 240)))
write_bmp("button-down.bmp", 64, 24, face((50, 90, 150)))
write_bmp("round.bmp", 32, 32, round_button)
write_bmp("wait.bmp", 96, 32, waiting)
