#!/usr/bin/env python3
"""Writes the temperature reference gradient (200 x 1 RGBA, opaque).

Warm on the left, cool on the right. The key colours below are met exactly at
their columns; each channel runs between them on a monotone cubic (C1, no
overshoot), so the gradient changes smoothly.

Usage: make_temperature_png.py OUTPUT.png
"""
import struct
import sys
import zlib

WIDTH = 200

KEYS = [
    (0, (255, 177, 54)), (10, (247, 174, 59)), (20, (235, 169, 65)),
    (30, (222, 164, 73)), (40, (207, 158, 82)), (50, (191, 152, 92)),
    (60, (175, 146, 101)), (70, (160, 140, 110)), (80, (146, 135, 117)),
    (90, (135, 131, 124)), (99, (127, 127, 128)), (110, (127, 128, 133)),
    (120, (126, 130, 144)), (130, (126, 133, 158)), (140, (126, 136, 173)),
    (150, (125, 139, 189)), (160, (125, 142, 205)), (170, (124, 145, 221)),
    (180, (122, 147, 235)), (190, (121, 147, 247)), (199, (118, 147, 254)),
]


def monotone_slopes(xs, ys):
    """Fritsch-Carlson tangents for a monotone cubic Hermite interpolant."""
    n = len(xs)
    d = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    m = [d[0]] + [0.0] * (n - 2) + [d[-1]]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1 = 2 * (xs[i + 1] - xs[i]) + (xs[i] - xs[i - 1])
            w2 = (xs[i + 1] - xs[i]) + 2 * (xs[i] - xs[i - 1])
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    return m


def channel_values(channel):
    xs = [float(k[0]) for k in KEYS]
    ys = [float(k[1][channel]) for k in KEYS]
    m = monotone_slopes(xs, ys)
    out = []
    for col in range(WIDTH):
        k = 0
        while k < len(xs) - 2 and col > xs[k + 1]:
            k += 1
        h = xs[k + 1] - xs[k]
        t = (col - xs[k]) / h
        h00 = 2 * t ** 3 - 3 * t ** 2 + 1
        h10 = t ** 3 - 2 * t ** 2 + t
        h01 = -2 * t ** 3 + 3 * t ** 2
        h11 = t ** 3 - t ** 2
        v = h00 * ys[k] + h10 * h * m[k] + h01 * ys[k + 1] + h11 * h * m[k + 1]
        out.append(max(0, min(255, int(round(v)))))
    return out


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    r, g, b = (channel_values(c) for c in range(3))
    row = bytearray([0])  # filter type: none
    for col in range(WIDTH):
        row += bytes((r[col], g[col], b[col], 255))
    header = struct.pack(">IIBBBBB", WIDTH, 1, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
           + png_chunk(b"IDAT", zlib.compress(bytes(row), 9)) + png_chunk(b"IEND", b""))
    with open(sys.argv[1], "wb") as f:
        f.write(png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
