#!/usr/bin/env python3
"""Draws the retouch tools' images: the region markers of the canvas overlay
(src/resources/icons/overlay/spotPicker*.png), the 24 px chooser icons that are
still missing, the 18 px eyedropper of the tone colour and the restore command's icon
(src/resources/icons/svg/restore.svg).

Run it from anywhere:  python3 tools/make_retouch_images.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_style_images import (Canvas, ICONS24, ROOT, circle, circle_ring,  # noqa: E402
                               polygon, polyline, solid)

OVERLAY = os.path.join(ROOT, "src", "resources", "icons", "overlay")
ICONS18 = os.path.join(ROOT, "src", "resources", "icons", "18")
WHITE = (255, 255, 255)
DARK = (40, 42, 46)
ACCENT = (52, 130, 220)
INK = (240, 242, 245)


def marker(name, fill, ring=WHITE):
    c = Canvas(15, 15)
    c.shape(circle(7.5, 7.5, 7.0), solid(DARK, 0.85))
    c.shape(circle(7.5, 7.5, 5.6), solid(ring))
    c.shape(circle(7.5, 7.5, 3.8), solid(fill))
    c.save(os.path.join(OVERLAY, name))


def icon24(name, draw):
    c = Canvas(24, 24)
    draw(c)
    c.save(os.path.join(ICONS24, name))


def icon18(name, draw):
    c = Canvas(18, 18)
    draw(c)
    c.save(os.path.join(ICONS18, name))


def eyedropper(c):
    # A pipette pointing down-left: bulb, collar and a thin glass tip.
    c.shape(circle(13.2, 4.8, 3.0), solid(WHITE))
    c.shape(polyline([(9.0, 6.0), (12.0, 9.0)], 2.6), solid(WHITE))
    c.shape(polyline([(10.5, 7.5), (3.5, 14.5)], 2.0), solid(WHITE))
    c.shape(circle(2.8, 15.2, 1.1), solid(WHITE))


def coloring(c):
    # A brush over three paint dots.
    c.shape(polyline([(20.5, 3.5), (12.5, 11.5)], 2.2), solid(INK))
    c.shape(polygon([(12, 10), (14, 12), (10, 18), (5, 19.5), (6.5, 14.5)]), solid(INK))
    for x, y in ((4.5, 5.5), (9.5, 3.5), (18.5, 18.5)):
        c.shape(circle(x, y, 2.0), solid(INK, 0.75))


def correction(c):
    # A brush ring with a plus inside.
    c.shape(circle_ring(12, 12, 8.5, 1.8), solid(INK))
    c.shape(polyline([(12, 7.5), (12, 16.5)], 1.8), solid(INK))
    c.shape(polyline([(7.5, 12), (16.5, 12)], 1.8), solid(INK))


def radial(c):
    # An ellipse around a dot.
    c.shape(circle_ring(12, 12, 9.0, 1.6), solid(INK))
    c.shape(circle_ring(12, 12, 5.0, 1.2), solid(INK, 0.6))
    c.shape(circle(12, 12, 1.8), solid(INK))


RESTORE_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<g fill="none" stroke="#D5D8DE" stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round">
<rect x="4" y="6" width="16" height="13" rx="1.5"/><path d="M4 15l4.5-4 3.5 3 2.5-2 5.5 4.5"/>
<g stroke="#4C9BEA"><path d="M15 3.5l1 2 2 1-2 1-1 2-1-2-2-1 2-1z"/></g>
</g>
</svg>
"""


def restore_icon():
    # A picture frame with a sparkle: the photo made whole again.
    path = os.path.join(ROOT, "src", "resources", "icons", "svg", "restore.svg")
    with open(path, "w", encoding="ascii") as out:
        out.write(RESTORE_SVG)


def main():
    os.makedirs(OVERLAY, exist_ok=True)
    marker("spotPickerActive.png", ACCENT)
    marker("spotPickerNoActive.png", (150, 152, 158))
    marker("spotPickerNormal.png", WHITE, DARK)
    marker("spotPickerUnder.png", (255, 127, 0))
    icon24("coloring.png", coloring)
    icon24("correction.png", correction)
    icon24("Healing-brush.png", radial)
    icon18("ic_colorize_white_18dp.png", eyedropper)
    restore_icon()


if __name__ == "__main__":
    main()
