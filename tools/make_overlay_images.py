#!/usr/bin/env python3
"""Draws the frame handles, the rotate cursor and the selection centre mark into
src/resources/icons/overlay/ (listed by src/resources/overlay.qrc).

Run it from anywhere:  python3 tools/make_overlay_images.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_style_images import Canvas, ROOT, circle, circle_ring, polygon, polyline, rrect, solid  # noqa: E402

OUT = os.path.join(ROOT, "src", "resources", "icons", "overlay")
WHITE = (255, 255, 255)
DARK = (40, 42, 46)


def frame_marker():
    c = Canvas(9, 9)
    c.shape(rrect(0.5, 0.5, 8.5, 8.5, 1.0), solid(DARK, 0.8))
    c.shape(rrect(1.5, 1.5, 7.5, 7.5, 0.5), solid(WHITE))
    c.save(os.path.join(OUT, "frameMarker.png"))


def rotate_marker():
    c = Canvas(13, 13)
    c.shape(circle(6.5, 6.5, 6.0), solid(DARK, 0.8))
    c.shape(circle(6.5, 6.5, 4.8), solid(WHITE))
    c.save(os.path.join(OUT, "frameRotateMarker.png"))


def rotate_arrow():
    c = Canvas(24, 24)
    arc = [(12 + 7 * math.cos(math.radians(a)), 12 + 7 * math.sin(math.radians(a))) for a in range(200, 461, 10)]
    end = arc[-1]
    head = [(end[0] - 4.5, end[1] - 3.0), (end[0] + 4.0, end[1] - 0.5), (end[0] - 1.0, end[1] + 5.0)]
    for width, rgb in ((4.0, DARK), (2.0, WHITE)):
        c.shape(polyline(arc, width), solid(rgb))
    c.shape(polygon(head), solid(WHITE))
    c.save(os.path.join(OUT, "rotateArrow.png"))


def selection_center():
    c = Canvas(15, 15)
    c.shape(circle_ring(7.5, 7.5, 6.0, 2.0), solid(DARK, 0.8))
    c.shape(circle_ring(7.5, 7.5, 5.0, 1.0), solid(WHITE))
    c.shape(polyline([(7.5, 3.0), (7.5, 12.0)], 1.0), solid(WHITE))
    c.shape(polyline([(3.0, 7.5), (12.0, 7.5)], 1.0), solid(WHITE))
    c.save(os.path.join(OUT, "selectionCenter.png"))


def main():
    os.makedirs(OUT, exist_ok=True)
    frame_marker()
    rotate_marker()
    rotate_arrow()
    selection_center()


if __name__ == "__main__":
    main()
