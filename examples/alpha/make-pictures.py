#!/usr/bin/env python3
"""Writes the alpha demo's skin as a PNG with per-pixel alpha, with nothing
but the standard library. Run it from anywhere; the file lands beside it.

The skin is a rounded panel, fully opaque, over a soft shadow whose alpha
falls from 110 to 0: where a compositing manager runs the shadow blends with
what lies below; without one only the panel shows."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 360, 240
PANEL = (16, 12, 330, 206)  # left, top, right, bottom
RADIUS = 18
SHADOW_OFFSET = (8, 10)
SHADOW_REACH = 14
SHADOW_ALPHA = 110


def outside_distance(x, y, rect, radius):
    """How far the point lies outside the rounded rectangle (0 inside)."""
    left, top, right, bottom = rect
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return max(0.0, math.hypot(x - cx, y - cy) - radius)


def pixel(x, y):
    if outside_distance(x, y, PANEL, RADIUS) == 0.0:
        shade = y / HEIGHT
        return (int(40 + 60 * shade), int(90 + 80 * shade), int(170 + 60 * shade), 255)
    dx, dy = SHADOW_OFFSET
    left, top, right, bottom = PANEL
    d = outside_distance(x, y, (left + dx, top + dy, right + dx, bottom + dy), RADIUS)
    alpha = int(SHADOW_ALPHA * max(0.0, 1.0 - d / SHADOW_REACH) ** 2)
    return (0, 0, 0, alpha)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(name):
    raw = bytearray()
    for y in range(HEIGHT):
        raw.append(0)  # no filter
        for x in range(WIDTH):
            raw += bytes(pixel(x, y))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(png)


if __name__ == "__main__":
    write_png("skin.png")
