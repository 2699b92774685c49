#!/usr/bin/env python3
"""Draws the program icon and the toolbar pictures; the files it writes are committed beside it.

Run it after changing a picture:  python3 resources/draw_pictures.py
Needs only the Python standard library. Each picture is described with a few shapes in its own
pixel units, drawn four times larger and averaged down, so edges are smooth.

Toolbar pictures: 20 x 20 (the preferences' Save / Load buttons: 16 x 16), 24-bit BMP, each also
drawn for 125, 150 and 200 % display scale (NAME-125.bmp, ...; 25, 30 and 40 pixels). Pixels outside the drawing are the key colour magenta
(255, 0, 255) - also the bottom-left pixel - so the buttons can draw them transparent; edges are
blended with the button face grey. Each toolbar picture is drawn a second time for the dark theme
(NAME-dark.bmp, NAME-dark-125.bmp, ...): light ink and outlines, edges blended with the dark
theme's face colour. Program icon: 16, 20, 24, 32, 40, 48 and 256 pixels, 32-bit with alpha.
The about box's picture: 108 x 125 (and for the three larger scales), 24-bit BMP on the about box's
colour (about-dark.bmp, ...: on the dark theme's panel colour).
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SUPERSAMPLE = 4
KEY = (255, 0, 255)
FACE = (240, 240, 240)


class Canvas:
    """A picture drawn at SUPERSAMPLE times its size; shapes overwrite what is below. Shapes are
    given in design units; `scale` pixels to the unit draw a design larger (1.5 for 150 %)."""

    def __init__(self, size, height=None, scale=1.0):
        self.size = size
        self.height = height or size
        self.scale = scale
        self.hi = size * SUPERSAMPLE  # the drawing's width
        self.hi_h = self.height * SUPERSAMPLE
        self.px = [None] * (self.hi * self.hi_h)  # None = nothing drawn, else (r, g, b)

    def _paint(self, color, inside, box):
        x0, y0, x1, y1 = (v * self.scale for v in box)
        s = SUPERSAMPLE
        u = s * self.scale  # sub-pixels to the design unit
        for j in range(max(0, int(y0 * s) - 1), min(self.hi_h, int(y1 * s) + 2)):
            y = (j + 0.5) / u
            for i in range(max(0, int(x0 * s) - 1), min(self.hi, int(x1 * s) + 2)):
                x = (i + 0.5) / u
                if inside(x, y):
                    self.px[j * self.hi + i] = color

    def polygon(self, points, fill, outline=None, width=1.0):
        if fill is not None:
            def inside(x, y):
                hit = False
                n = len(points)
                for k in range(n):
                    ax, ay = points[k]
                    bx, by = points[(k + 1) % n]
                    if (ay > y) != (by > y):
                        cx = ax + (y - ay) * (bx - ax) / (by - ay)
                        if x < cx:
                            hit = not hit
                return hit

            self._paint(fill, inside, _bounds(points, 0))
        if outline is not None:
            self.polyline(points + [points[0]], outline, width)

    def rect(self, x0, y0, x1, y1, fill, outline=None, width=1.0):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, outline, width)

    def line(self, a, b, color, width):
        (ax, ay), (bx, by) = a, b
        r = width / 2
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= r * r

        self._paint(color, inside, _bounds([a, b], r))

    def polyline(self, points, color, width):
        for a, b in zip(points, points[1:]):
            self.line(a, b, color, width)

    def disk(self, cx, cy, r, color):
        self._paint(color, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r))

    def arc(self, cx, cy, r, start_deg, end_deg, color, width, steps=24):
        pts = []
        for k in range(steps + 1):
            a = math.radians(start_deg + (end_deg - start_deg) * k / steps)
            pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
        self.polyline(pts, color, width)
        return pts

    def pixels(self):
        """Rows top to bottom of (r, g, b, coverage 0..255), averaged down from the large drawing."""
        s = SUPERSAMPLE
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.size):
                r = g = b = n = 0
                for j in range(y * s, y * s + s):
                    for i in range(x * s, x * s + s):
                        p = self.px[j * self.hi + i]
                        if p is not None:
                            r += p[0]
                            g += p[1]
                            b += p[2]
                            n += 1
                if n == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((round(r / n), round(g / n), round(b / n), round(255 * n / (s * s))))
            rows.append(row)
        return rows


def _bounds(points, pad):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


# Colours
INK = (40, 40, 40)
GREY = (120, 120, 120)
LIGHT = (190, 190, 190)
WHITE = (255, 255, 255)
GREEN = (40, 170, 60)
DARK_GREEN = (20, 100, 30)
RED = (220, 40, 40)
DARK_RED = (130, 10, 10)
BLUE = (40, 110, 210)
DARK_BLUE = (15, 50, 120)
YELLOW = (250, 200, 40)
WOOD = (240, 205, 150)
PINK = (240, 130, 150)
GEAR = (150, 150, 160)
DARK_GEAR = (70, 70, 80)
ROW_LINE = (90, 90, 90)
ABOUT_SHADOW = (210, 206, 196)

# The dark theme's pictures: ink and outlines light enough for a dark background, the same fills.
DARK_FACE = (43, 43, 43)  # the dark theme's face colour (toolbar, buttons)
DARK_PANEL = (51, 51, 51)  # the dark theme's panel colour (the about box)
DARK_THEME_COLOURS = {
    "INK": (225, 225, 225),
    "GREY": (170, 170, 170),
    "ROW_LINE": (185, 185, 185),
    "DARK_GREEN": (140, 220, 150),
    "DARK_RED": (255, 150, 150),
    "DARK_BLUE": (150, 190, 255),
    "DARK_GEAR": (205, 205, 215),
    "ABOUT_SHADOW": (30, 30, 30),
}


def in_dark_theme(painter):
    """The painter with the dark theme's colours in place of the light ones while it draws."""
    def paint(c):
        saved = {name: globals()[name] for name in DARK_THEME_COLOURS}
        globals().update(DARK_THEME_COLOURS)
        try:
            painter(c)
        finally:
            globals().update(saved)
    return paint


def plus(c, cx, cy, arm=4.5, thick=3.0):
    """A green plus with a dark edge."""
    h = thick / 2
    pts = [(cx - h, cy - arm), (cx + h, cy - arm), (cx + h, cy - h), (cx + arm, cy - h), (cx + arm, cy + h),
           (cx + h, cy + h), (cx + h, cy + arm), (cx - h, cy + arm), (cx - h, cy + h), (cx - arm, cy + h),
           (cx - arm, cy - h), (cx - h, cy - h)]
    c.polygon(pts, GREEN, DARK_GREEN, 1.0)


def list_row(c, x, y, length):
    """One item of a list: a bullet and a line of text."""
    c.rect(x, y - 1, x + 2, y + 1, INK)
    c.line((x + 4, y), (x + 4 + length, y), ROW_LINE, 2)


def new_btn(c):
    list_row(c, 2, 3.5, 13)
    list_row(c, 2, 8.5, 9)
    plus(c, 13.5, 14.5)


def new_sub_btn(c):
    list_row(c, 2, 3.5, 13)
    c.polyline([(3, 6), (3, 13.5), (7, 13.5)], GREY, 1.5)
    plus(c, 13, 13.5)


def edit_btn(c):
    # A pencil from the lower left (its point) to the upper right (its eraser).
    def along(t, side):
        # t: 0 at the point, 1 at the eraser end; side: -1..1 across the pencil
        ax, ay, bx, by = 2.5, 17.5, 16.5, 3.5
        ux, uy = (bx - ax), (by - ay)
        n = math.hypot(ux, uy)
        nx, ny = -uy / n, ux / n
        half = 2.6
        return (ax + ux * t + nx * half * side, ay + uy * t + ny * half * side)

    c.polygon([along(0.25, -1), along(0.82, -1), along(0.82, 1), along(0.25, 1)], YELLOW, INK, 1.0)
    c.polygon([along(0.82, -1), along(1.0, -1), along(1.0, 1), along(0.82, 1)], PINK, INK, 1.0)
    c.polygon([along(0.0, 0), along(0.25, -1), along(0.25, 1)], WOOD, INK, 1.0)
    c.polygon([along(0.0, 0), along(0.09, -0.36), along(0.09, 0.36)], INK)


def del_btn(c):
    for a, b in (((4, 4), (16, 16)), ((16, 4), (4, 16))):
        c.line(a, b, DARK_RED, 5.2)
    for a, b in (((4, 4), (16, 16)), ((16, 4), (4, 16))):
        c.line(a, b, RED, 3.2)


def undo_btn(c):
    # An arc over the top, from the right round to the left, ending in an arrowhead pointing left
    # and down: "go back".
    c.arc(10.5, 11, 6, -60, 160, DARK_BLUE, 4.4)
    c.arc(10.5, 11, 6, -60, 160, BLUE, 2.4)
    tip = (1.5, 14)
    c.polygon([tip, (4.5, 6.5), (9, 11.5)], BLUE, DARK_BLUE, 1.0)


def arrow(c, direction):
    """A bold arrow pointing up, then turned to the given direction (0 up, 1 right, 2 down, 3 left)."""
    up = [(10, 2), (17.5, 9.5), (13, 9.5), (13, 18), (7, 18), (7, 9.5), (2.5, 9.5)]

    def turn(p):
        x, y = p[0] - 10, p[1] - 10
        for _ in range(direction):
            x, y = -y, x
        return (x + 10, y + 10)

    c.polygon([turn(p) for p in up], BLUE, DARK_BLUE, 1.2)


def options_btn(c):
    cx, cy = 10, 10
    teeth = 8
    pts = []
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4)
        r = 8.5 if (k % 4) in (1, 2) else 6.3
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(pts, GEAR, DARK_GEAR, 1.0)
    c.disk(cx, cy, 3.6, DARK_GEAR)
    c.disk(cx, cy, 2.6, None)


def save_prefs(c):
    """A diskette: "keep these preferences in a file"."""
    c.polygon([(1.5, 1.5), (12.5, 1.5), (14.5, 3.5), (14.5, 14.5), (1.5, 14.5)], BLUE, DARK_BLUE, 1.0)
    c.rect(4, 1.5, 11.5, 6, LIGHT, DARK_GEAR, 0.8)
    c.rect(8.5, 2.3, 10.3, 5.2, DARK_GEAR)
    c.rect(3.5, 8.5, 12.5, 14.5, WHITE, DARK_BLUE, 0.8)
    c.line((5, 10.8), (11, 10.8), GREY, 0.9)
    c.line((5, 12.6), (11, 12.6), GREY, 0.9)


def load_prefs(c):
    """An open folder: "take preferences from a file"."""
    c.polygon([(1, 3), (6, 3), (7.5, 4.5), (13.5, 4.5), (13.5, 13.5), (1, 13.5)], (215, 165, 40), (140, 95, 10), 1.0)
    c.polygon([(3.5, 7), (15.5, 7), (13.5, 13.5), (1, 13.5)], YELLOW, (140, 95, 10), 1.0)


def reset_prefs(c):
    """A round arrow: "back to where it started"."""
    c.arc(8, 8.5, 5, 120, 400, DARK_GREEN, 3.4)
    c.arc(8, 8.5, 5, 120, 400, GREEN, 1.6)
    c.polygon([(0.8, 5.5), (7.2, 2.6), (5.2, 9.2)], GREEN, DARK_GREEN, 1.0)


def icon_large(c, u):
    """The program icon: a notepad with a blue binding, three entries and two green ticks.
    u scales the 32-unit design (1 for 32 pixels, 1.5 for 48)."""
    def p(x, y):
        return (x * u, y * u)

    def box(x0, y0, x1, y1, fill, outline=None, width=1.0):
        c.rect(x0 * u, y0 * u, x1 * u, y1 * u, fill, outline, width * u)

    box(5, 4, 28, 31, WHITE, INK, 1.2)
    box(5, 4, 28, 9, BLUE, INK, 1.2)
    for x in (9, 14.5, 20, 25):
        c.line(p(x, 2), p(x, 7), DARK_GEAR, 1.6 * u)
    for k, y in enumerate((14, 20, 26)):
        box(8, y - 2.5, 13, y + 2.5, WHITE, GREY, 1.0)
        c.line(p(15, y), p(25, y), LIGHT if k == 2 else GREY, 1.6 * u)
        if k < 2:
            tick = [p(8.5, y - 0.2), p(10.5, y + 1.8), p(14.2, y - 3)]
            c.polyline(tick, DARK_GREEN, 3.0 * u)
            c.polyline(tick, GREEN, 1.6 * u)


def icon_small(c):
    """The 16-pixel icon: the notepad with one big tick, readable in the notification area."""
    c.rect(2.5, 2, 14, 15.5, WHITE, INK, 1.0)
    c.rect(2.5, 2, 14, 4.5, BLUE, INK, 1.0)
    c.line((6, 9.5), (12, 9.5), LIGHT, 1.0)
    c.line((6, 12.5), (12, 12.5), LIGHT, 1.0)
    tick = [(4, 9), (6.5, 12.5), (13, 5)]
    c.polyline(tick, DARK_GREEN, 3.2)
    c.polyline(tick, GREEN, 1.8)


ABOUT_BACK = (244, 242, 236)  # the about box's colour


def about_picture(c):
    """The about box's picture, 108 x 125: the notepad of the icon, larger, with entries in the
    colours of the first categories, three of them ticked off, and a pencil."""
    c.rect(17, 17, 97, 121, ABOUT_SHADOW)
    c.rect(12, 12, 92, 116, WHITE, INK, 1.4)
    c.rect(12, 12, 92, 28, BLUE, INK, 1.4)
    for x in (22, 36, 50, 64, 78):
        c.line((x, 5), (x, 20), DARK_GEAR, 3.2)
        c.line((x, 5), (x, 20), (200, 200, 210), 1.4)
    entries = [  # (text colour, length, ticked, struck)
        ((220, 0, 0), 40, False, False),
        (INK, 46, True, False),
        ((64, 128, 128), 34, False, False),
        ((128, 128, 128), 42, True, True),
        ((0, 0, 220), 30, False, False),
    ]
    for k, (color, length, ticked, struck) in enumerate(entries):
        y = 41 + 15 * k
        c.rect(19, y - 5, 29, y + 5, WHITE, GREY, 1.0)
        c.line((35, y), (35 + length, y), color, 3.0 if k == 0 else 2.2)
        if struck:
            c.line((33, y), (37 + length, y), (90, 90, 90), 1.0)
        if ticked:
            tick = [(19.5, y - 0.5), (23.5, y + 4), (31, y - 6.5)]
            c.polyline(tick, DARK_GREEN, 4.2)
            c.polyline(tick, GREEN, 2.4)

    # The pencil, from its point at the lower left up to its eraser at the right.
    ax, ay, bx, by = 58, 121, 104, 72
    ux, uy = bx - ax, by - ay
    n = math.hypot(ux, uy)
    nx, ny = -uy / n, ux / n

    def along(t, side):
        half = 5.5
        return (ax + ux * t + nx * half * side, ay + uy * t + ny * half * side)

    c.polygon([along(0.22, -1), along(0.84, -1), along(0.84, 1), along(0.22, 1)], YELLOW, INK, 1.2)
    c.line(along(0.22, 0), along(0.84, 0), (230, 170, 20), 1.6)
    c.polygon([along(0.84, -1), along(0.9, -1), along(0.9, 1), along(0.84, 1)], LIGHT, INK, 1.2)
    c.polygon([along(0.9, -1), along(1.0, -1), along(1.0, 1), along(0.9, 1)], PINK, INK, 1.2)
    c.polygon([along(0.0, 0), along(0.22, -1), along(0.22, 1)], WOOD, INK, 1.2)
    c.polygon([along(0.0, 0), along(0.08, -0.36), along(0.08, 0.36)], INK)


TOOLBAR = [
    ("NewBtn", new_btn),
    ("NewSubBtn", new_sub_btn),
    ("EditBtn", edit_btn),
    ("DelBtn", del_btn),
    ("UndoBtn", undo_btn),
    ("UpBtn", lambda c: arrow(c, 0)),
    ("DownBtn", lambda c: arrow(c, 2)),
    ("LeftBtn", lambda c: arrow(c, 3)),
    ("RightBtn", lambda c: arrow(c, 1)),
    ("OptionsBtn", options_btn),
]

# The pictures of the preferences' Save / Load buttons, 16 x 16.
BUTTONS = [
    ("SavePrefs", save_prefs),
    ("LoadPrefs", load_prefs),
    ("ResetPrefs", reset_prefs),
]


def bmp_bytes(rows, key=KEY, face=FACE):
    """24-bit BMP: undrawn pixels get the key colour, edges are blended with the background."""
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b, a in row:
            if a == 0:
                r, g, b = key
            else:
                r, g, b = (round((v * a + f * (255 - a)) / 255) for v, f in zip((r, g, b), face))
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + bytes(data)


def ico_bytes(images):
    """An icon file of 32-bit images with alpha (and the AND mask older code looks at)."""
    blobs = []
    for rows in images:
        size = len(rows)
        pixels = bytearray()
        for row in reversed(rows):
            for r, g, b, a in row:
                pixels += bytes((b, g, r, a))
        mask_stride = ((size + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
        blobs.append((size, info + pixels + mask))
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for size, blob in blobs:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, blob in blobs:
        out += blob
    return out


def draw(size, painter, height=None, scale=1.0):
    """The design of size x height units drawn at `scale` pixels to the unit."""
    c = Canvas(round(size * scale), round((height or size) * scale), scale)
    painter(c)
    return c.pixels()


# The display scales pictures are drawn for, and the suffix of their files (none at 100 %).
SCALES = [(1.0, ""), (1.25, "-125"), (1.5, "-150"), (2.0, "-200")]
# The icon's sizes: the small design up to 24 pixels, the large one from 32.
ICON_SIZES = [16, 20, 24, 32, 40, 48, 256]


def write_picture(name, rows, key=KEY, face=FACE):
    assert rows[-1][0][3] == 0 or key == face, name + ": the bottom-left pixel must stay the key colour"
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bmp_bytes(rows, key, face))


def main():
    os.makedirs(os.path.join(HERE, "toolbar"), exist_ok=True)
    for scale, suffix in SCALES:
        for name, painter in TOOLBAR:
            write_picture(os.path.join("toolbar", name + suffix + ".bmp"), draw(20, painter, scale=scale))
        for name, painter in BUTTONS:
            write_picture(os.path.join("toolbar", name + suffix + ".bmp"), draw(16, painter, scale=scale))
        write_picture("about" + suffix + ".bmp", draw(108, about_picture, 125, scale), ABOUT_BACK, ABOUT_BACK)
        dark = "-dark" + suffix
        for name, painter in TOOLBAR:
            write_picture(os.path.join("toolbar", name + dark + ".bmp"),
                          draw(20, in_dark_theme(painter), scale=scale), face=DARK_FACE)
        for name, painter in BUTTONS:
            write_picture(os.path.join("toolbar", name + dark + ".bmp"),
                          draw(16, in_dark_theme(painter), scale=scale), face=DARK_FACE)
        write_picture("about" + dark + ".bmp", draw(108, in_dark_theme(about_picture), 125, scale),
                      DARK_PANEL, DARK_PANEL)
    icons = [draw(16, icon_small, scale=size / 16) if size < 32 else draw(32, lambda c: icon_large(c, 1), scale=size / 32)
             for size in ICON_SIZES]
    with open(os.path.join(HERE, "TyvoTodoList.ico"), "wb") as f:
        f.write(ico_bytes(icons))


if __name__ == "__main__":
    main()
