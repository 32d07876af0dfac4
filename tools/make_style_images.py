#!/usr/bin/env python3
"""Draws the images of the dark style sheet into src/resources/styles/dark/.

Standard library only. Run it from anywhere:
    python3 tools/make_style_images.py
The images are committed beside this script's output folder; rerun after a change.
"""
import colorsys
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "src", "resources", "styles", "dark")
ICONS = os.path.join(ROOT, "src", "resources", "icons", "36")
ICONS24 = os.path.join(ROOT, "src", "resources", "icons", "24")
BANNERS = os.path.join(ROOT, "src", "resources", "banners")
ICONS_ROOT = os.path.join(ROOT, "src", "resources", "icons")
SVG_ICONS = os.path.join(ROOT, "src", "resources", "icons", "svg")

# Palette shared by every image.
BG = (49, 51, 55)
PANEL = (61, 63, 69)
WELL = (37, 39, 43)          # sunken fields and tracks
EDGE = (29, 30, 33)          # outer outlines
TRACK = (33, 35, 38)
TEXT = (181, 184, 189)
GLYPH = (168, 172, 179)      # arrows and marks
GLYPH_HOT = (232, 235, 240)
ACCENT_TOP = (66, 146, 232)
ACCENT_BOTTOM = (44, 116, 204)
ACCENT = (52, 130, 220)
ACCENT_HOT_TOP = (88, 164, 242)
ACCENT_HOT_BOTTOM = (58, 132, 218)
ACCENT_DOWN_TOP = (36, 98, 176)
ACCENT_DOWN_BOTTOM = (42, 110, 192)
BTN_TOP = (80, 83, 90)
BTN_BOTTOM = (69, 72, 78)
BTN_HOT_TOP = (92, 96, 104)
BTN_HOT_BOTTOM = (80, 84, 91)
BTN_DOWN_TOP = (44, 46, 50)
BTN_DOWN_BOTTOM = (52, 54, 59)
BTN_OFF = (57, 59, 64)
BTN_OFF_EDGE = (45, 47, 51)
ORANGE = (255, 127, 0)


# ---------------------------------------------------------------- canvas

class Canvas:
    """An RGBA image with premultiplied float pixels and anti-aliased shapes."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, rgb, alpha):
        if alpha <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        alpha = min(alpha, 1.0)
        p = self.px[y * self.w + x]
        inv = 1.0 - alpha
        p[0] = rgb[0] / 255.0 * alpha + p[0] * inv
        p[1] = rgb[1] / 255.0 * alpha + p[1] * inv
        p[2] = rgb[2] / 255.0 * alpha + p[2] * inv
        p[3] = alpha + p[3] * inv

    def shape(self, coverage, paint, box=None):
        """coverage(x, y) -> 0..1 at a pixel centre; paint(x, y) -> (rgb, alpha)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                c = coverage(x + 0.5, y + 0.5)
                if c > 0.0:
                    rgb, a = paint(x + 0.5, y + 0.5)
                    self.blend(x, y, rgb, a * c)

    def save(self, path):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a > 0.0:
                    r, g, b = r / a, g / a, b / a
                rows += bytes((clamp8(r * 255), clamp8(g * 255), clamp8(b * 255), clamp8(a * 255)))
        write_png(path, self.w, self.h, bytes(rows))


def clamp8(v):
    return max(0, min(255, int(round(v))))


def write_png(path, w, h, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- shapes

def rrect_sdf(x, y, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def cover(d):
    return max(0.0, min(1.0, 0.5 - d))


def rrect(x0, y0, x1, y1, r):
    return lambda x, y: cover(rrect_sdf(x, y, x0, y0, x1, y1, r))


def ring(x0, y0, x1, y1, r, width):
    def c(x, y):
        d = rrect_sdf(x, y, x0, y0, x1, y1, r)
        return max(0.0, cover(d) - cover(d + width))
    return c


def circle(cx, cy, r):
    return lambda x, y: cover(math.hypot(x - cx, y - cy) - r)


def circle_ring(cx, cy, r, width):
    def c(x, y):
        d = math.hypot(x - cx, y - cy) - r
        return max(0.0, cover(d) - cover(d + width))
    return c


def segment_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def polyline(points, width):
    def c(x, y):
        d = min(segment_dist(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1))
        return cover(d - width / 2.0)
    return c


def polygon(points, samples=4):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    def c(x, y):
        hits = 0
        for sy in range(samples):
            for sx in range(samples):
                if inside(x - 0.5 + (sx + 0.5) / samples, y - 0.5 + (sy + 0.5) / samples):
                    hits += 1
        return hits / float(samples * samples)
    return c


def union(*covers):
    return lambda x, y: max(c(x, y) for c in covers)


def minus(a, b):
    return lambda x, y: max(0.0, a(x, y) - b(x, y))


def solid(rgb, alpha=1.0):
    return lambda x, y: (rgb, alpha)


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def vgrad(top, bottom, y0, y1, alpha=1.0):
    def p(x, y):
        t = max(0.0, min(1.0, (y - y0) / float(max(1e-6, y1 - y0))))
        return lerp(top, bottom, t), alpha
    return p


def hstops(stops, x0, x1):
    """Horizontal gradient through (t, rgb) stops between x0 and x1."""
    def p(x, y):
        t = max(0.0, min(1.0, (x - x0) / float(x1 - x0)))
        for i in range(len(stops) - 1):
            t0, c0 = stops[i]
            t1, c1 = stops[i + 1]
            if t <= t1:
                return lerp(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 0.0), 1.0
        return stops[-1][1], 1.0
    return p


def save(canvas, name, folder=OUT):
    canvas.save(os.path.join(folder, name))


# ---------------------------------------------------------------- pieces

def raised(c, x0, y0, x1, y1, r, top, bottom, edge=EDGE, sheen=True):
    """A button face: outline, vertical gradient, a faint top highlight."""
    c.shape(rrect(x0, y0, x1, y1, r), solid(edge))
    c.shape(rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0.5, r - 1)), vgrad(top, bottom, y0 + 1, y1 - 1))
    if sheen:
        c.shape(lambda x, y: rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0.5, r - 1))(x, y)
                if y < y0 + 2 else 0.0, solid((255, 255, 255), 0.07))


def sunken(c, x0, y0, x1, y1, r, fill, edge):
    c.shape(rrect(x0, y0, x1, y1, r), solid(edge))
    c.shape(rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0.5, r - 1)), solid(fill))
    c.shape(lambda x, y: rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0.5, r - 1))(x, y)
            if y < y0 + 2 else 0.0, solid((0, 0, 0), 0.18))


def chevron(c, cx, cy, size, direction, rgb, width=1.6, alpha=1.0):
    """A small open arrow head pointing up, down, left or right."""
    s = size / 2.0
    if direction == "down":
        pts = [(cx - s, cy - s / 2), (cx, cy + s / 2), (cx + s, cy - s / 2)]
    elif direction == "up":
        pts = [(cx - s, cy + s / 2), (cx, cy - s / 2), (cx + s, cy + s / 2)]
    elif direction == "left":
        pts = [(cx + s / 2, cy - s), (cx - s / 2, cy), (cx + s / 2, cy + s)]
    else:
        pts = [(cx - s / 2, cy - s), (cx + s / 2, cy), (cx - s / 2, cy + s)]
    c.shape(polyline(pts, width), solid(rgb, alpha))


def shadow(c, x0, y0, x1, y1, r, spread, strength=0.35, dy=1.0):
    def cov(x, y):
        d = rrect_sdf(x, y - dy, x0, y0, x1, y1, r)
        if d <= 0:
            return 1.0
        return max(0.0, 1.0 - d / spread) ** 2
    c.shape(cov, solid((0, 0, 0), strength))


# ---------------------------------------------------------------- images

def slider_images():
    # Groove images are 28 px high; the track runs through rows 12..16.
    ty0, ty1 = 12.0, 16.0

    bg = Canvas(40, 28)
    bg.shape(rrect(1, ty0, 39, ty1, 2), solid(TRACK))
    bg.shape(lambda x, y: rrect(1, ty0, 39, ty1, 2)(x, y) if y > ty1 - 1 else 0.0, solid((255, 255, 255), 0.06))
    save(bg, "bgSlider.png")

    left = Canvas(40, 28)   # filled part, left of the handle
    left.shape(rrect(1, ty0, 60, ty1, 2), vgrad(ACCENT_HOT_TOP, ACCENT_BOTTOM, ty0, ty1))
    save(left, "sliderLeft.png")

    right = Canvas(40, 28)  # empty part, right of the handle
    right.shape(rrect(-20, ty0, 39, ty1, 2), solid(TRACK))
    right.shape(lambda x, y: rrect(-20, ty0, 39, ty1, 2)(x, y) if y > ty1 - 1 else 0.0,
                solid((255, 255, 255), 0.06))
    save(right, "sliderRight.png")

    # Centre slider: the filled run between the centre mark (1 px border) and the handle.
    for name, mark_x in (("sliderCenterLeft.png", 39), ("sliderCenterRight.png", 0)):
        im = Canvas(40, 28)
        im.shape(rrect(-10, ty0, 50, ty1, 0.5), vgrad(ACCENT_HOT_TOP, ACCENT_BOTTOM, ty0, ty1))
        im.shape(rrect(mark_x, ty0 - 3, mark_x + 1, ty1 + 3, 0.2), solid(ACCENT_HOT_TOP))
        save(im, name)

    for name, face, ring_rgb in (("sliderHandleNormal.png", ((236, 238, 242), (200, 204, 210)), EDGE),
                                 ("sliderHandleHover.png", ((255, 255, 255), (222, 226, 232)), ACCENT)):
        h = Canvas(25, 25)
        cx, cy = 12.5, 12.5
        h.shape(lambda x, y: max(0.0, 1.0 - max(0.0, math.hypot(x - cx, y - cy - 1.0) - 6.5) / 3.0) ** 2,
                solid((0, 0, 0), 0.45))
        h.shape(circle(cx, cy, 7.5), solid(ring_rgb))
        h.shape(circle(cx, cy, 6.5), vgrad(face[0], face[1], cy - 6.5, cy + 6.5))
        h.shape(circle(cx, cy, 2.0), solid(ACCENT if ring_rgb == ACCENT else (150, 154, 161)))
        save(h, name)


def hsl(h, s, l):
    r, g, b = colorsys.hls_to_rgb((h % 360) / 360.0, l, s)
    return (r * 255, g * 255, b * 255)


def colour_tracks():
    """The 36 coloured tracks of the colour sliders: 200 x 28, band rows 11..17."""
    y0, y1 = 11.0, 17.0

    def track(name, paint):
        im = Canvas(200, 28)
        im.shape(rrect(0.5, y0 - 1, 199.5, y1 + 1, 4), solid(EDGE))
        im.shape(rrect(1.5, y0, 198.5, y1, 3), lambda x, y: paint(x, y))
        im.shape(lambda x, y: rrect(1.5, y0, 198.5, y1, 3)(x, y) if y < y0 + 1 else 0.0,
                 solid((255, 255, 255), 0.12))
        save(im, name)

    def stops(colours):
        n = len(colours) - 1
        return hstops([(i / float(n), col) for i, col in enumerate(colours)], 2, 198)

    # Hue: the full circle; saturation: grey to vivid colours.
    track("hueSlider.png", stops([hsl(h, 1.0, 0.5) for h in range(0, 361, 30)]))

    def sat(x, y):
        t = max(0.0, min(1.0, (x - 2) / 196.0))
        return hsl(t * 360.0, t, 0.5), 1.0
    track("saturationSlider.png", sat)
    track("tempSlider.png", stops([(52, 112, 226), (222, 226, 230), (238, 196, 48)]))
    track("tintSlider.png", stops([(58, 178, 84), (222, 226, 230), (206, 68, 204)]))
    # Contrast: flat grey at the left, splitting into white above and black below.
    def contrast(x, y):
        t = max(0.0, min(1.0, (x - 2) / 196.0))
        return lerp((128, 128, 128), (250, 250, 250) if y < (y0 + y1) / 2.0 else (8, 8, 8), t), 1.0
    track("wbSlider.png", contrast)
    track("bwSlider.png", stops([(10, 10, 10), (245, 245, 245)]))

    # Colour balance of the lights and the darks: complement to channel colour.
    balance = {"r": ((0, 190, 200), (226, 52, 44)),
               "g": ((200, 60, 196), (46, 196, 70)),
               "b": ((228, 204, 40), (44, 98, 232))}
    for ch, (lo, hi) in balance.items():
        mid = (150, 152, 156)
        track(ch + "LightSlider.png", stops([lerp(lo, (255, 255, 255), 0.15), lerp(mid, (255, 255, 255), 0.3),
                                            lerp(hi, (255, 255, 255), 0.15)]))
        track(ch + "DarkSlider.png", stops([lerp(lo, (0, 0, 0), 0.45), (58, 60, 63), lerp(hi, (0, 0, 0), 0.45)]))

    hues = {"red": 0, "orange": 30, "yellow": 58, "green": 120, "aqua": 180, "blue": 225,
            "purple": 270, "magenta": 310}
    for name, h in hues.items():
        track(name + "HueSlider.png", stops([hsl(h - 35, 0.9, 0.5), hsl(h, 0.9, 0.5), hsl(h + 35, 0.9, 0.5)]))
        track(name + "SaturationSlider.png", stops([hsl(h, 0.0, 0.5), hsl(h, 1.0, 0.5)]))
        track(name + "LightnessSlider.png", stops([hsl(h, 0.9, 0.08), hsl(h, 0.9, 0.5), hsl(h, 0.9, 0.92)]))


def tab_images():
    states = {
        "tabNormal.png": ((60, 62, 68), (54, 56, 61), None),
        "tabHover.png": ((72, 75, 82), (64, 67, 73), None),
        "tabPressed.png": ((46, 48, 52), (50, 52, 57), None),
        "tabActive.png": ((70, 73, 80), (61, 63, 69), ACCENT),
        "tabActiveHover.png": ((80, 83, 90), (68, 71, 77), ACCENT_HOT_TOP),
        "tabActivePressed.png": ((56, 58, 63), (58, 60, 66), ACCENT_DOWN_TOP),
    }
    for name, (top, bottom, line) in states.items():
        im = Canvas(20, 21)
        im.shape(rrect(0, 0, 20, 25, 3), solid(EDGE))
        im.shape(rrect(1, 1, 19, 25, 2), vgrad(top, bottom, 1, 21))
        if line:
            im.shape(rrect(1, 19, 19, 21, 0.2), solid(line))
        else:
            im.shape(rrect(0, 20, 20, 21, 0), solid(EDGE))
        save(im, name)

    frame = Canvas(12, 12)
    frame.shape(rrect(0, 0, 12, 12, 2), solid(EDGE))
    frame.shape(rrect(1, 1, 11, 11, 1.5), solid(PANEL))
    save(frame, "tabFrame.png")


def frame_images():
    frame = Canvas(12, 12)
    frame.shape(ring(0, 0, 12, 12, 3, 1), solid(EDGE))
    frame.shape(ring(1, 1, 11, 11, 2, 1), solid((255, 255, 255), 0.04))
    save(frame, "frame.png")

    sep = Canvas(8, 2)
    sep.shape(rrect(0, 0, 8, 1, 0), solid(EDGE))
    sep.shape(rrect(0, 1, 8, 2, 0), solid((255, 255, 255), 0.06))
    save(sep, "separator.png")

    split = Canvas(6, 30)
    for k in range(5):
        split.shape(circle(3, 7 + k * 4, 1.1), solid((118, 122, 130)))
    save(split, "splitterHandle.png")

    bar = Canvas(1, 26)
    bar.shape(rrect(-1, 0, 2, 25, 0), vgrad((58, 60, 65), (48, 50, 54), 0, 25))
    bar.shape(rrect(-1, 25, 2, 26, 0), solid(EDGE))
    save(bar, "menuBg.png")

    header = Canvas(20, 30)
    header.shape(rrect(0, 0, 20, 30, 0), vgrad((72, 75, 82), (62, 65, 71), 0, 30))
    header.shape(rrect(0, 0, 20, 1, 0), solid((255, 255, 255), 0.07))
    header.shape(rrect(0, 29, 20, 30, 0), solid(EDGE))
    save(header, "header.png")

    dark = Canvas(20, 20)
    dark.shape(rrect(0, 0, 20, 20, 4), solid((28, 30, 33), 0.92))
    dark.shape(ring(0, 0, 20, 20, 4, 1), solid((255, 255, 255), 0.08))
    save(dark, "darkWidgetBg.png")

    effects = Canvas(48, 48)
    shadow(effects, 6, 6, 42, 42, 5, 6, 0.4)
    effects.shape(rrect(6, 6, 42, 42, 5), solid(EDGE))
    effects.shape(rrect(7, 7, 41, 41, 4), solid((41, 43, 47)))
    save(effects, "effectsSliderBg.png")

    # The badge is shown at its own size (34 x 15): an orange tab lettered NEW.
    new = Canvas(34, 15)
    new.shape(rrect(0, 0, 34, 15, 4), vgrad((255, 148, 40), (236, 112, 0), 0, 15))
    new.shape(rrect(0.5, 0.5, 33.5, 1.5, 0.5), solid((255, 255, 255), 0.18))
    x0, top, bottom = 7.5, 4.0, 11.0
    letters = [
        [(x0, bottom), (x0, top), (x0 + 5, bottom), (x0 + 5, top)],
        [(x0 + 12, top), (x0 + 8.5, top), (x0 + 8.5, bottom), (x0 + 12, bottom)],
        [(x0 + 8.5, 7.5), (x0 + 11.2, 7.5)],
        [(x0 + 14, top), (x0 + 15.4, bottom), (x0 + 16.9, 7.2), (x0 + 18.4, bottom), (x0 + 19.8, top)],
    ]
    new.shape(union(*[polyline(l, 1.5) for l in letters]), solid((255, 255, 255)))
    save(new, "new.png")

    Canvas(1, 1).save(os.path.join(OUT, "dummy.png"))


def popup_images():
    pop = Canvas(40, 40)
    shadow(pop, 6, 6, 34, 34, 5, 7, 0.5)
    pop.shape(rrect(6, 6, 34, 34, 5), solid((84, 88, 96)))
    pop.shape(rrect(7, 7, 33, 33, 4), vgrad((47, 49, 53), (41, 43, 47), 7, 33))
    save(pop, "popup.png")

    # Arrow popup: the arrow sits in the 35 px right border, pointing right.
    arrow = Canvas(70, 40)
    body = rrect(6, 6, 52, 34, 5)
    tip = polygon([(51, 12), (64, 20), (51, 28)])
    shape = union(body, tip)
    shadow(arrow, 6, 6, 52, 34, 5, 7, 0.5)
    arrow.shape(shape, solid((84, 88, 96)))
    inner = union(rrect(7, 7, 51, 33, 4), polygon([(50, 13.7), (61.9, 20), (50, 26.3)]))
    arrow.shape(inner, solid((44, 46, 50)))
    save(arrow, "popupArrow.png")

    svg = """<svg xmlns="http://www.w3.org/2000/svg" width="70" height="40" viewBox="0 0 70 40">
  <defs>
    <filter id="s" x="-20%" y="-30%" width="140%" height="160%">
      <feGaussianBlur in="SourceAlpha" stdDeviation="2.5"/>
      <feOffset dy="1"/>
      <feComponentTransfer><feFuncA type="linear" slope="0.5"/></feComponentTransfer>
      <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
    </filter>
  </defs>
  <path filter="url(#s)" fill="#2c2e32" stroke="#545860" stroke-width="1"
        d="M11.5 6.5 H46.5 A5 5 0 0 1 51.5 11.5 V12.5 L63.5 20 L51.5 27.5 V28.5 A5 5 0 0 1 46.5 33.5
           H11.5 A5 5 0 0 1 6.5 28.5 V11.5 A5 5 0 0 1 11.5 6.5 Z"/>
</svg>
"""
    with open(os.path.join(OUT, "MediaWidgetArrowBg.svg"), "w") as f:
        f.write(svg)

    for name, bg, fg in (("closeIcon.png", None, GLYPH), ("closeIconHover.png", (255, 255, 255, 0.14), GLYPH_HOT)):
        im = Canvas(16, 16)
        if bg:
            im.shape(circle(8, 8, 8), solid(bg[:3], bg[3]))
        im.shape(polyline([(4.5, 4.5), (11.5, 11.5)], 1.6), solid(fg))
        im.shape(polyline([(11.5, 4.5), (4.5, 11.5)], 1.6), solid(fg))
        save(im, name)


def indicator_images():
    states = {
        "Normal": dict(fill=WELL, edge=(104, 108, 116), checked=False),
        "Hover": dict(fill=(44, 46, 51), edge=(150, 154, 162), checked=False),
        "Pressed": dict(fill=(30, 32, 35), edge=ACCENT, checked=False),
        "Checked": dict(fill=ACCENT, edge=ACCENT_DOWN_TOP, checked=True),
        "CheckedHover": dict(fill=ACCENT_HOT_TOP, edge=ACCENT, checked=True),
        "NoActive": dict(fill=(52, 54, 58), edge=(72, 74, 79), checked=False),
        "CheckedNoActive": dict(fill=(78, 84, 94), edge=(72, 74, 79), checked=True),
    }
    for state, s in states.items():
        box = Canvas(18, 18)
        box.shape(rrect(2, 2, 16, 16, 3), solid(s["edge"]))
        box.shape(rrect(3, 3, 15, 15, 2), solid(s["fill"]))
        if s["checked"]:
            mark = (150, 154, 160) if "NoActive" in state else (255, 255, 255)
            box.shape(polyline([(5.6, 9.2), (8.0, 11.6), (12.6, 6.6)], 1.9), solid(mark))
        save(box, "checkbox" + state + ".png")

        radio = Canvas(18, 18)
        radio.shape(circle(9, 9, 7), solid(s["edge"]))
        radio.shape(circle(9, 9, 6), solid(s["fill"]))
        if s["checked"]:
            dot = (150, 154, 160) if "NoActive" in state else (255, 255, 255)
            radio.shape(circle(9, 9, 2.6), solid(dot))
        save(radio, "radio" + state + ".png")


def scroll_images():
    def bar_set(prefix, thick, length, horizontal, channel, handle_w):
        """Background channel, handle (normal and hover) for one scroll-bar size."""
        c0 = (thick - channel) / 2.0
        h0 = (thick - handle_w) / 2.0
        w, h = (length, thick) if horizontal else (thick, length)

        def box(a0, a1, b0, b1):
            return (a0, b0, a1, b1) if horizontal else (b0, a0, b1, a1)

        bg = Canvas(w, h)
        bg.shape(rrect(*box(1, length - 1, c0, c0 + channel), channel / 2.0), solid(TRACK))
        save(bg, prefix + "Bg.png")
        for suffix, rgb in (("Handle.png", (98, 102, 110)), ("HandleHover.png", (128, 133, 142))):
            hd = Canvas(w, h)
            hd.shape(rrect(*box(1, length - 1, h0, h0 + handle_w), handle_w / 2.0), solid(rgb))
            save(hd, prefix + suffix)

    bar_set("scrollV", 22, 40, False, 10, 8)
    bar_set("scrollH", 22, 40, True, 10, 8)
    bar_set("vViewScroll", 18, 40, False, 8, 6)
    bar_set("hViewScroll", 18, 40, True, 8, 6)

    for name, size, direction in (("scrollUp.png", (22, 22), "up"), ("scrollDown.png", (22, 22), "down"),
                                  ("scrollLeft.png", (22, 22), "left"), ("scrollRight.png", (22, 22), "right"),
                                  ("vViewScrollUp.png", (18, 18), "up"), ("vViewScrollDown.png", (18, 18), "down"),
                                  ("hViewScrollRight.png", (18, 18), "right"),
                                  ("hViewScrollLeft.png", (19, 18), "left")):
        for hover in (False, True):
            im = Canvas(*size)
            if hover:
                im.shape(rrect(2, 2, size[0] - 2, size[1] - 2, 3), solid((255, 255, 255), 0.08))
            chevron(im, size[0] / 2.0, size[1] / 2.0, 7 if size[1] > 18 else 6, direction,
                    GLYPH_HOT if hover else GLYPH)
            save(im, name.replace(".png", "Hover.png") if hover else name)


def input_images():
    fields = {
        "spinboxNormal.png": (WELL, EDGE),
        "spinboxHover.png": ((42, 44, 48), (96, 100, 108)),
        "spinboxFocus.png": ((34, 36, 40), ACCENT),
        "spinboxNoActive.png": ((54, 56, 60), (60, 62, 67)),
    }
    for name, (fill, edge) in fields.items():
        im = Canvas(20, 20)
        sunken(im, 0, 0, 20, 20, 3, fill, edge)
        save(im, name)

    for name, size, direction in (("spinUp.png", (22, 14), "up"), ("spinDown.png", (22, 13), "down")):
        for suffix, rgb in (("", GLYPH), ("Hover", GLYPH_HOT), ("NoActive", (100, 103, 109))):
            im = Canvas(*size)
            chevron(im, size[0] / 2.0 - 1, size[1] / 2.0 + (0.5 if direction == "up" else -0.5), 6, direction, rgb,
                    1.5)
            save(im, name.replace(".png", suffix + ".png"))

    combos = {
        "comboBoxNormal.png": (BTN_TOP, BTN_BOTTOM, GLYPH, EDGE),
        "comboBoxHover.png": (BTN_HOT_TOP, BTN_HOT_BOTTOM, GLYPH_HOT, EDGE),
        "comboBoxOpen.png": (BTN_DOWN_TOP, BTN_DOWN_BOTTOM, GLYPH_HOT, ACCENT),
        "comboBoxNoActive.png": (BTN_OFF, BTN_OFF, (110, 113, 119), BTN_OFF_EDGE),
    }
    for name, (top, bottom, glyph, edge) in combos.items():
        im = Canvas(60, 30)
        raised(im, 0, 0, 60, 30, 4, top, bottom, edge, sheen=top != BTN_OFF)
        im.shape(rrect(24, 6, 25, 24, 0), solid((0, 0, 0), 0.22))
        im.shape(rrect(25, 6, 26, 24, 0), solid((255, 255, 255), 0.06))
        chevron(im, 42.5, 15.5, 8, "down", glyph, 1.7)
        save(im, name)

    drop = Canvas(12, 12)
    drop.shape(rrect(0, 0, 12, 12, 2), solid((82, 86, 94)))
    drop.shape(rrect(1, 1, 11, 11, 1.5), solid((41, 43, 47)))
    save(drop, "comboBoxDrop.png")


def button_images():
    plain = {
        "buttonNormal.png": (BTN_TOP, BTN_BOTTOM, EDGE, True),
        "buttonHover.png": (BTN_HOT_TOP, BTN_HOT_BOTTOM, EDGE, True),
        "buttonPressed.png": (BTN_DOWN_TOP, BTN_DOWN_BOTTOM, EDGE, False),
        "buttonNoActive.png": (BTN_OFF, BTN_OFF, BTN_OFF_EDGE, False),
        "alterColorButtonNormal.png": (ACCENT_TOP, ACCENT_BOTTOM, (24, 64, 120), True),
        "alterColorButtonHover.png": (ACCENT_HOT_TOP, ACCENT_HOT_BOTTOM, (24, 64, 120), True),
        "alterColorButtonPressed.png": (ACCENT_DOWN_TOP, ACCENT_DOWN_BOTTOM, (20, 54, 104), False),
    }
    for name, (top, bottom, edge, sheen) in plain.items():
        im = Canvas(30, 30)
        raised(im, 0, 0, 30, 30, 4, top, bottom, edge, sheen)
        save(im, name)

    # Segmented groups: the left and right segments round their outer corners;
    # each segment but the last draws the divider at its right edge.
    states = {
        "Normal": (BTN_TOP, BTN_BOTTOM, True),
        "Hover": (BTN_HOT_TOP, BTN_HOT_BOTTOM, True),
        "PressedHover": (BTN_DOWN_TOP, BTN_DOWN_BOTTOM, False),
        "Active": (ACCENT_TOP, ACCENT_BOTTOM, True),
        "ActiveHover": (ACCENT_HOT_TOP, ACCENT_HOT_BOTTOM, True),
        "PressedActiveHover": (ACCENT_DOWN_TOP, ACCENT_DOWN_BOTTOM, False),
        "NoActive": (BTN_OFF, BTN_OFF, False),
    }
    for segment, (x0, x1) in (("left", (0, 40)), ("middle", (-10, 40)), ("right", (-10, 30))):
        for state, (top, bottom, sheen) in states.items():
            im = Canvas(30, 30)
            edge = BTN_OFF_EDGE if state == "NoActive" else EDGE
            raised(im, x0, 0, x1, 30, 4, top, bottom, edge, sheen)
            if segment != "right":
                im.shape(rrect(29, 1, 30, 29, 0), solid(edge))
            save(im, segment + "GroupButton" + state + ".png")

    for name, direction in (("modeArrowUp.png", "up"), ("modeArrowDown.png", "down")):
        im = Canvas(14, 10)
        chevron(im, 7, 5, 8, direction, GLYPH, 1.7)
        save(im, name)

    for name, on in (("switcherOff.png", False), ("switcherOn.png", True)):
        im = Canvas(35, 30)
        x0, y0, x1, y1 = 1.5, 6.0, 33.5, 24.0
        if on:
            im.shape(rrect(x0, y0, x1, y1, 9), vgrad(ACCENT_BOTTOM, ACCENT_TOP, y0, y1))
        else:
            sunken(im, x0, y0, x1, y1, 9, (40, 42, 46), EDGE)
        kx = x1 - 9 if on else x0 + 9
        im.shape(lambda x, y: max(0.0, 1.0 - max(0.0, math.hypot(x - kx, y - 16) - 6.5) / 2.5) ** 2,
                 solid((0, 0, 0), 0.35))
        im.shape(circle(kx, 15, 7), vgrad((240, 242, 245), (204, 208, 214), 8, 22))
        save(im, name)


def question_mark(im, cx, cy, r, w, stem_end):
    """The hook and stem of a question mark in white (the dot is drawn apart)."""
    def hook(x, y):
        ang = math.degrees(math.atan2(y - cy, x - cx))
        if 95.0 < ang < 160.0:
            return 0.0
        return cover(abs(math.hypot(x - cx, y - cy) - r) - w / 2.0)
    stem = polyline([(cx, cy + r), (cx, stem_end)], w)
    im.shape(union(hook, stem), solid((255, 255, 255)))


def question_icon():
    im = Canvas(36, 36)
    im.shape(circle(18, 18, 16.5), vgrad(ACCENT_HOT_TOP, ACCENT_BOTTOM, 2, 34))
    im.shape(circle_ring(18, 18, 16.5, 1), solid((24, 64, 120), 0.6))

    question_mark(im, 18.0, 13.2, 5.0, 3.2, 20.6)
    im.shape(circle(18.0, 26.2, 2.0), solid((255, 255, 255)))
    save(im, "question.png", ICONS)


def effects_slider_images():
    """Track halves, handle and hide button of the effect strength popup."""
    left = Canvas(24, 18)
    left.shape(rrect(0, 6, 24, 12, 3), solid(EDGE))
    left.shape(rrect(1, 7, 24, 11, 2), hstops([(0, ACCENT_TOP), (1, ACCENT)], 0, 24))
    save(left, "effectsSliderLeft.png")

    right = Canvas(24, 18)
    right.shape(rrect(0, 6, 24, 12, 3), solid(EDGE))
    right.shape(rrect(0, 7, 23, 11, 2), solid((70, 73, 80)))
    save(right, "effectsSliderRight.png")

    handle = Canvas(18, 18)
    handle.shape(lambda x, y: max(0.0, 1.0 - max(0.0, math.hypot(x - 9, y - 9.8) - 6.5) / 2.5) ** 2,
                 solid((0, 0, 0), 0.4))
    handle.shape(circle(9, 9, 7), vgrad((244, 246, 249), (206, 210, 216), 2, 16))
    handle.shape(circle_ring(9, 9, 7, 1), solid(EDGE, 0.8))
    save(handle, "effectsSliderHandle.png")

    for name, bg, fg in (("effectsSliderBtnNormal.png", (74, 77, 84), GLYPH),
                         ("effectsSliderBtnHover.png", (92, 96, 104), GLYPH_HOT),
                         ("effectsSliderBtnPressed.png", (44, 46, 50), GLYPH)):
        im = Canvas(18, 18)
        im.shape(circle(9, 9, 8.5), solid(bg))
        im.shape(circle_ring(9, 9, 8.5, 1), solid(EDGE))
        im.shape(polyline([(6, 6), (12, 12)], 1.5), solid(fg))
        im.shape(polyline([(12, 6), (6, 12)], 1.5), solid(fg))
        save(im, name)


def effects_button_images():
    """The effects page's large button: a plain left part that stretches and a
    200 px wide right part with a colour wash that keeps its width."""
    w, h = 240, 71
    for name, base, glow in (("effectsBtnNormal.png", (58, 60, 66), 0.55),
                             ("effectsBtnHover.png", (68, 71, 78), 0.75),
                             ("effectsBtnDown.png", (44, 46, 50), 0.45)):
        im = Canvas(w, h)
        im.shape(rrect(0, 0, w, h, 4), solid(EDGE))
        im.shape(rrect(1, 1, w - 1, h - 1, 3), solid(base))

        def wash(x, y, glow=glow):
            t = max(0.0, (x - (w - 200)) / 200.0)
            hue = 0.08 + 0.75 * t + 0.05 * math.sin(y / 9.0)
            rgb = tuple(int(c * 255) for c in colorsys.hls_to_rgb(hue % 1.0, 0.55, 0.7))
            return rgb, glow * t * t
        im.shape(rrect(1, 1, w - 1, h - 1, 3), wash)
        save(im, name)


def header_icons():
    back = Canvas(24, 24)
    chevron(back, 11, 12, 11, "left", (255, 255, 255), 2.2)
    save(back, "ic_chevron_left_white_24dp.png", ICONS24)

    help_icon = Canvas(24, 24)
    help_icon.shape(circle_ring(12, 12, 9.5, 1.8), solid((255, 255, 255)))
    question_mark(help_icon, 12.0, 9.6, 2.8, 1.8, 13.8)
    help_icon.shape(circle(12, 16.8, 1.2), solid((255, 255, 255)))
    save(help_icon, "ic_help_outline_white_24dp.png", ICONS24)


def tool_banners():
    """Banners of the tool-group menus: a dark band with a tinted light and a motif on the right."""
    motifs = {
        # Retouch: a soft brush dab.
        "toolHeaderRetouch.png": ((96, 64, 140), lambda im: (
            im.shape(circle(286, 34, 17), solid((255, 255, 255), 0.10)),
            im.shape(circle(286, 34, 10), solid((255, 255, 255), 0.14)),
            im.shape(polyline([(258, 58), (278, 40)], 4), solid((255, 255, 255), 0.22)))),
        # Tools: crossed crop corners.
        "toolHeaderIntrument.png": ((40, 110, 150), lambda im: (
            im.shape(polyline([(266, 14), (266, 50), (306, 50)], 3), solid((255, 255, 255), 0.22)),
            im.shape(polyline([(276, 22), (314, 22), (314, 58)], 3), solid((255, 255, 255), 0.16)))),
        # Text: a large letter T.
        "toolHeaderText.png": ((150, 90, 40), lambda im: (
            im.shape(polyline([(266, 16), (306, 16)], 5), solid((255, 255, 255), 0.22)),
            im.shape(polyline([(286, 16), (286, 56)], 5), solid((255, 255, 255), 0.22)))),
        # Effects: three overlapping circles.
        "toolHeaderEffects.png": ((40, 130, 90), lambda im: (
            im.shape(circle(276, 30, 12), solid((255, 120, 120), 0.16)),
            im.shape(circle(296, 30, 12), solid((120, 255, 140), 0.16)),
            im.shape(circle(286, 46, 12), solid((120, 160, 255), 0.16)))),
    }
    for name, (tint, motif) in motifs.items():
        im = Canvas(328, 69)
        im.shape(rrect(0, 0, 328, 69, 0), hstops([(0, (44, 46, 51)), (0.55, (50, 53, 59)), (1, tint)], 0, 328))
        im.shape(rrect(0, 0, 328, 69, 0), vgrad((255, 255, 255), (0, 0, 0), 0, 69, 0.05))
        motif(im)
        im.shape(rrect(0, 68, 328, 69, 0), solid(EDGE))
        save(im, name, BANNERS)


def bar_icons():
    """Icons of the mode bar (24 px), the view bar and the batch button."""
    ink = (240, 242, 245)

    def icon24(name, draw):
        im = Canvas(24, 24)
        draw(im)
        save(im, name, ICONS24)

    # Improvements: three adjustment sliders with their knobs.
    def improvements(im):
        for y, kx in ((6.5, 15.5), (12.5, 8.5), (18.5, 13.5)):
            im.shape(polyline([(3.5, y), (20.5, y)], 1.6), solid(ink, 0.7))
            im.shape(circle(kx, y, 2.6), solid(ink))
    icon24("improvements.png", improvements)

    # Tools: two crossed crop corners.
    def composition(im):
        im.shape(polyline([(7, 2.5), (7, 17), (21.5, 17)], 1.8), solid(ink))
        im.shape(polyline([(2.5, 7), (17, 7), (17, 21.5)], 1.8), solid(ink))
    icon24("composition.png", composition)

    # Retouch: a brush with a round tip.
    def retouch(im):
        im.shape(polyline([(20.5, 3.5), (11.5, 12.5)], 2.2), solid(ink))
        im.shape(polygon([(11, 11), (13, 13), (9, 19), (3.5, 20.5), (5, 15)]), solid(ink))
    icon24("retouch.png", retouch)

    # Effects: three overlapping discs.
    def effects(im):
        for cx, cy in ((8.5, 9), (15.5, 9), (12, 15.5)):
            im.shape(circle_ring(cx, cy, 5.5, 1.6), solid(ink))
    icon24("effects.png", effects)

    # Text: a capital T.
    def label(im):
        im.shape(polyline([(5, 5), (19, 5)], 2.4), solid(ink))
        im.shape(polyline([(12, 5), (12, 20)], 2.4), solid(ink))
    icon24("label.png", label)

    # Plugins: a puzzle piece.
    def plugin(im):
        body = union(rrect(4, 7, 18, 21, 1.5), circle(11, 6, 2.8), circle(18.5, 14, 2.8))
        im.shape(body, solid(ink))
    icon24("plugin.png", plugin)

    # Save: an arrow into a tray.
    def save_icon(im):
        im.shape(polyline([(12, 3), (12, 14)], 2.0), solid(ink))
        im.shape(polyline([(7.5, 9.5), (12, 14), (16.5, 9.5)], 2.0), solid(ink))
        im.shape(polyline([(4, 14.5), (4, 20), (20, 20), (20, 14.5)], 2.0), solid(ink))
    icon24("save.png", save_icon)

    # Print: a printer with a sheet.
    def print_icon(im):
        im.shape(ring(3, 9, 21, 17, 2, 1.8), solid(ink))
        im.shape(ring(7, 3, 17, 9.8, 0.5, 1.6), solid(ink))
        im.shape(rrect(7, 14, 17, 21, 0.5), solid(ink))
        im.shape(circle(17.5, 12, 1.0), solid(ink))
    icon24("print.png", print_icon)

    # View source: an eye.
    eye = Canvas(18, 18)
    eye.shape(minus(polygon([(1, 9), (5, 4.5), (9, 3.5), (13, 4.5), (17, 9), (13, 13.5), (9, 14.5), (5, 13.5)]),
                    polygon([(2.8, 9), (6, 5.9), (9, 5.2), (12, 5.9), (15.2, 9), (12, 12.1), (9, 12.8),
                             (6, 12.1)])), solid(ink))
    eye.shape(circle(9, 9, 2.6), solid(ink))
    save(eye, "View-original.png")

    # Comparison: a frame split in two, the right half filled.
    compare = Canvas(18, 18)
    compare.shape(ring(1.5, 3, 16.5, 15, 1.5, 1.5), solid(ink))
    compare.shape(rrect(9, 3, 16.5, 15, 1.2), solid(ink))
    compare.shape(rrect(8.3, 1, 9.7, 17, 0.2), solid(ink))
    save(compare, "Compare_Image.png")

    # Fit: four corners pointing outwards.
    fit = Canvas(21, 21)
    for (x, y, dx, dy) in ((2.5, 2.5, 1, 1), (18.5, 2.5, -1, 1), (2.5, 18.5, 1, -1), (18.5, 18.5, -1, -1)):
        fit.shape(polyline([(x + 5 * dx, y), (x, y), (x, y + 5 * dy)], 1.8), solid(ink))
    fit.shape(ring(7, 7, 14, 14, 1, 1.4), solid(ink, 0.8))
    save(fit, "fit.png", ICONS_ROOT)

    # 100 %: "1:1".
    one = Canvas(20, 12)
    for x in (5.0, 15.0):
        one.shape(polyline([(x - 2.2, 3.2), (x, 1.2), (x, 11)], 1.7), solid(ink))
    one.shape(circle(10, 4.2, 1.0), solid(ink))
    one.shape(circle(10, 8.6, 1.0), solid(ink))
    save(one, "100.png", ICONS_ROOT)

    # The folder's photos: four thumbnails, one image per button state.
    for suffix, rgb in (("", GLYPH), ("Hover", GLYPH_HOT), ("Checked", ACCENT_HOT_TOP), ("NoActive", (100, 103, 109))):
        grid = Canvas(12, 12)
        for x, y in ((0.5, 0.5), (6.5, 0.5), (0.5, 6.5), (6.5, 6.5)):
            grid.shape(rrect(x, y, x + 5, y + 5, 1), solid(rgb))
        save(grid, "fileButton" + suffix + ".png")

    # Batch processing: a stack of three photos.
    svg = """<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
  <g fill="none" stroke="#f0f2f5" stroke-width="1.6" stroke-linejoin="round">
    <rect x="8.5" y="2.5" width="13" height="10" rx="1.5" opacity="0.55"/>
    <rect x="5.5" y="6.5" width="13" height="10" rx="1.5" opacity="0.8"/>
    <rect x="2.5" y="10.5" width="13" height="10" rx="1.5" fill="#3482dc"/>
  </g>
  <path d="M4.5 18.5 L8 14.5 L10.5 17 L12 15.5 L14 18.5 Z" fill="#f0f2f5"/>
</svg>
"""
    with open(os.path.join(SVG_ICONS, "batch.svg"), "w") as f:
        f.write(svg)


def shell_resources():
    """Source paths (relative to src/resources) that icons.qrc already lists."""
    import re
    with open(os.path.join(ROOT, "src", "resources", "icons.qrc")) as f:
        return set(re.findall(r">([^<]+)</file>", f.read()))


# Files of this generator outside the folders listed whole: (prefix, alias, source).
EXTRA_RESOURCES = [
    ("/", "resources/icons/fit.png", "icons/fit.png"),
    ("/", "resources/icons/100.png", "icons/100.png"),
    ("/svg", "resources/icons/svg/batch.svg", "icons/svg/batch.svg"),
]
# Names the code uses that are not kept as file names.
ALIASES = {"Compare_Image.png": "Compare Image.png"}


def write_qrc():
    """The resource file of the sheet, its images, the icons and the banners."""
    # The shell's generator shares some folders; its files stay in icons.qrc.
    taken = shell_resources()

    def entries(folder, alias_prefix):
        for name in sorted(os.listdir(os.path.join(ROOT, "src", "resources", folder))):
            source = folder + "/" + name
            if source not in taken:
                yield '    <file alias="%s%s">%s</file>' % (alias_prefix, ALIASES.get(name, name), source)

    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/styles/dark">']
    lines += entries("styles/dark", "resources/styles/dark/")
    lines.append('</qresource>')
    lines.append('<qresource prefix="/">')
    lines += entries("icons/36", "resources/icons/36/")
    lines += entries("icons/24", "resources/icons/24/")
    lines += entries("banners", "resources/")
    lines += ['    <file alias="%s">%s</file>' % (alias, source) for prefix, alias, source in EXTRA_RESOURCES
              if prefix == "/"]
    lines.append('</qresource>')
    lines.append('<qresource prefix="/svg">')
    lines += ['    <file alias="%s">%s</file>' % (alias, source) for prefix, alias, source in EXTRA_RESOURCES
              if prefix == "/svg"]
    lines.append('</qresource>')
    lines.append('</RCC>')
    with open(os.path.join(ROOT, "src", "resources", "style.qrc"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(ICONS, exist_ok=True)
    os.makedirs(ICONS24, exist_ok=True)
    os.makedirs(BANNERS, exist_ok=True)
    slider_images()
    colour_tracks()
    tab_images()
    frame_images()
    popup_images()
    indicator_images()
    scroll_images()
    input_images()
    button_images()
    question_icon()
    effects_slider_images()
    effects_button_images()
    header_icons()
    tool_banners()
    bar_icons()
    write_qrc()
    print("images written to", os.path.relpath(OUT, ROOT), file=sys.stderr)


if __name__ == "__main__":
    main()
