#!/usr/bin/env python3
"""Draws the portrait panel's pictures: the skin-tone strip
(src/resources/skinTone.png, 277 x 21, light to dark through three anchor
colours), the 20 px section icons of the portrait and face-shape panels and
the magnifier of the detail view button (src/resources/icons/20/).

Run it from anywhere:  python3 tools/make_portrait_images.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_style_images import (Canvas, ROOT, circle, circle_ring,  # noqa: E402
                               polygon, polyline, solid, write_png)

ICONS20 = os.path.join(ROOT, "src", "resources", "icons", "20")
INK = (240, 242, 245)

# Strip anchors: column -> colour.
ANCHORS = [(0, (246, 219, 205)), (96, (223, 161, 133)), (276, (90, 59, 43))]


def strip():
    w, h = 277, 21
    row = bytearray()
    for x in range(w):
        for (x0, c0), (x1, c1) in zip(ANCHORS, ANCHORS[1:]):
            if x0 <= x <= x1:
                t = (x - x0) / float(x1 - x0)
                rgb = [int(round(a + (b - a) * t)) for a, b in zip(c0, c1)]
                break
        row += bytes(rgb + [255])
    raw = bytearray()
    for _ in range(h):
        raw.append(0)
        raw += row
    write_png(os.path.join(ROOT, "src", "resources", "skinTone.png"), w, h, bytes(raw))


def icon(name, draw):
    c = Canvas(20, 20)
    draw(c)
    c.save(os.path.join(ICONS20, name))


def skin(c):
    # A face outline.
    c.shape(circle_ring(10, 10, 7.5, 1.5), solid(INK))
    c.shape(circle(7.5, 8.5, 1.0), solid(INK))
    c.shape(circle(12.5, 8.5, 1.0), solid(INK))
    c.shape(polyline([(7, 12.5), (10, 14), (13, 12.5)], 1.2), solid(INK))


def skintone(c):
    # Three swatches from light to dark.
    for i, shade in enumerate(((246, 219, 205), (223, 161, 133), (150, 100, 75))):
        c.shape(circle(5 + 5 * i, 10, 3.6), solid(shade))


def eye(c):
    c.shape(polygon([(1.5, 10), (10, 4.5), (18.5, 10), (10, 15.5)]), solid(INK))
    c.shape(circle(10, 10, 3.2), solid((40, 42, 46)))
    c.shape(circle(10, 10, 1.4), solid(INK))


def brow(c):
    c.shape(polyline([(2.5, 12), (7, 7.5), (13, 7), (17.5, 10)], 2.4), solid(INK))


def lips(c):
    c.shape(polygon([(2, 10), (6, 6.5), (10, 8), (14, 6.5), (18, 10), (10, 15)]), solid(INK))
    c.shape(polyline([(3, 10), (10, 10.8), (17, 10)], 1.0), solid((40, 42, 46)))


def teeth(c):
    c.shape(polygon([(4, 4), (9, 3), (10, 5), (11, 3), (16, 4), (15, 11), (13, 17), (11, 11), (10, 10.5),
                     (9, 11), (7, 17), (5, 11)]), solid(INK))


def chin(c):
    # The lower half of a face, its chin line drawn thick.
    c.shape(polyline([(3.5, 4), (4, 10), (7, 15.5), (10, 17), (13, 15.5), (16, 10), (16.5, 4)], 1.3), solid(INK))
    c.shape(polyline([(6.5, 15), (10, 16.8), (13.5, 15)], 2.6), solid(INK))
    c.shape(polyline([(7.5, 9.5), (10, 10.5), (12.5, 9.5)], 1.1), solid(INK))


def plastic_nose(c):
    # A nose in profile with its nostril.
    c.shape(polyline([(9, 2.5), (8.5, 8), (5.5, 13.5), (7.5, 15), (10, 14.5)], 1.6), solid(INK))
    c.shape(polyline([(11, 15), (13.5, 14.5)], 1.4), solid(INK))
    c.shape(circle_ring(12.5, 12.8, 1.5, 1.0), solid(INK))


def miniview(c):
    # A magnifier: glass ring and handle.
    c.shape(circle_ring(8, 8, 5.2, 1.8), solid(INK))
    c.shape(circle(8, 8, 3.6), solid((120, 160, 210), 0.45))
    c.shape(polyline([(12, 12), (17.5, 17.5)], 2.8), solid(INK))


def main():
    os.makedirs(ICONS20, exist_ok=True)
    strip()
    for name, draw in (("skin.png", skin), ("skintone.png", skintone), ("eye.png", eye), ("brow.png", brow),
                       ("lips.png", lips), ("teeth.png", teeth), ("chin.png", chin),
                       ("plasticNose.png", plastic_nose), ("miniviewIcon.png", miniview)):
        icon(name, draw)


if __name__ == "__main__":
    main()
