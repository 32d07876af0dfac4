#!/usr/bin/env python3
"""Draws the crop panel's fixed proportion icons (src/resources/icons/crop*.png):
a free frame with arrows, the photo's own frame with a lock bar, and a frame
with a plus for a custom proportion. 56 x 56, drawn centred in the list tiles.

Run it from anywhere:  python3 tools/make_crop_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_style_images import Canvas, ICONS_ROOT, polyline, polygon, rrect, solid  # noqa: E402

FILL = (75, 75, 75)
LINE = (228, 228, 228)
SIZE = 56


def frame(c, x0, y0, x1, y1):
    c.shape(rrect(x0, y0, x1, y1, 1.0), solid(FILL))
    c.shape(polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], 3.0), solid(LINE))


def free(c):
    # Corner marks of an open frame and a diagonal double arrow.
    for (x, y, dx, dy) in ((8, 8, 1, 1), (48, 8, -1, 1), (48, 48, -1, -1), (8, 48, 1, -1)):
        c.shape(polyline([(x + 12 * dx, y), (x, y), (x, y + 12 * dy)], 3.0), solid(LINE))
    c.shape(polyline([(18, 38), (38, 18)], 2.5), solid(LINE))
    c.shape(polygon([(40, 16), (31, 17), (39, 25)]), solid(LINE))
    c.shape(polygon([(16, 40), (25, 39), (17, 31)]), solid(LINE))


def keep(c):
    # A 3:2 frame with a chain bar across.
    frame(c, 7, 15, 49, 43)
    c.shape(polyline([(18, 29), (38, 29)], 3.0), solid(LINE))
    c.shape(rrect(14, 25, 22, 33, 3.0), solid(LINE))
    c.shape(rrect(34, 25, 42, 33, 3.0), solid(LINE))


def custom(c):
    # A dashed frame with a plus.
    frame(c, 9, 9, 47, 47)
    c.shape(polyline([(28, 18), (28, 38)], 3.5), solid(LINE))
    c.shape(polyline([(18, 28), (38, 28)], 3.5), solid(LINE))


def main():
    for name, draw in (("cropFree.png", free), ("cropKeep.png", keep), ("cropNew.png", custom)):
        c = Canvas(SIZE, SIZE)
        draw(c)
        c.save(os.path.join(ICONS_ROOT, name))


if __name__ == "__main__":
    main()
