#!/usr/bin/env python3
"""Draws the game's icon (a patrol badge with a star against an evening sky) as PNG files
in assets/icons/ at the sizes the desktop asks for. Standard library only."""
import math
import os
import struct
import sys
import zlib

SIZES = (32, 48, 64, 128, 256)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def star_inside(x, y, cx, cy, r_out, r_in):
    """True when (x, y) lies inside a five-pointed star centred on (cx, cy)."""
    pts = []
    for i in range(10):
        ang = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def shade(u, v):
    """Colour (r, g, b, a) at a point of the unit square, (0, 0) top-left."""
    # Rounded square of sky, deep blue at the top to warm orange at the horizon.
    d = max(abs(u - 0.5), abs(v - 0.5))
    corner = 0.18
    qx, qy = max(abs(u - 0.5) - (0.5 - corner), 0), max(abs(v - 0.5) - (0.5 - corner), 0)
    if d > 0.5 or math.hypot(qx, qy) > corner:
        return (0, 0, 0, 0)
    sky = mix((24, 52, 120), (250, 150, 70), v ** 1.6)
    # A shield badge: flat top, round bottom.
    bx, by = (u - 0.5) / 0.34, (v - 0.47) / 0.36
    in_badge = abs(bx) <= 1 and -1 <= by <= 1 and (by <= 0.1 or bx * bx + ((by - 0.1) / 0.9) ** 2 <= 1)
    rim = abs(bx) <= 1.12 and -1.1 <= by <= 1.12 and (by <= 0.1 or bx * bx / 1.25 + ((by - 0.1) / 1.02) ** 2 <= 1)
    if star_inside(u, v, 0.5, 0.47, 0.22, 0.09):
        return (255, 214, 64, 255)
    if in_badge:
        return (30, 70, 160, 255)
    if rim:
        return (235, 240, 250, 255)
    return (*sky, 255)


def render(size, samples=3):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shade((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    a = c[3] / 255
                    for k in range(3):
                        acc[k] += c[k] * a
                    acc[3] += c[3]
            n = samples * samples
            alpha = acc[3] / n
            scale = (255 / alpha) if alpha else 0
            row += bytes(min(255, round(acc[k] / n * scale)) for k in range(3)) + bytes([round(alpha)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, f"skypatrol-{size}.png"), "wb") as f:
            f.write(png(size, render(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
