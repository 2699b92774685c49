#!/usr/bin/env python3
"""Draws Setup's two pictures from the program icon's drawing; the files are committed beside it.

Run it after changing a picture:  python3 installer/draw_pictures.py
  pictures/wizard.bmp  164 x 314, the band on the left of the welcome and finish pages
  pictures/header.bmp  150 x 57, the corner of the other pages' white header
Needs only the Python standard library.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "resources"))
import draw_pictures as icon  # noqa: E402  (the program icon's shapes)

TOP = (52, 120, 214)
BOTTOM = (14, 46, 112)
WHITE = (255, 255, 255)


def notepad(scale):
    """The program icon's notepad drawn at 32 * scale pixels: rows of (r, g, b, coverage)."""
    size = round(32 * scale)
    return icon.draw(size, lambda c: icon.icon_large(c, scale))


def blend(under, over):
    r, g, b, a = over
    return tuple(round((v * a + u * (255 - a)) / 255) for v, u in zip((r, g, b), under))


def picture(width, height, background, stamps):
    """A picture of background(x, y) colours with each (rows, left, top) laid over it: rows of
    opaque (r, g, b, 255) pixels."""
    px = [[background(x, y) for x in range(width)] for y in range(height)]
    for rows, left, top in stamps:
        for j, row in enumerate(rows):
            for i, p in enumerate(row):
                if p[3]:
                    px[top + j][left + i] = blend(px[top + j][left + i], p)
    return [[(r, g, b, 255) for r, g, b in row] for row in px]


def gradient(height):
    def colour(x, y):
        t = y / (height - 1)
        return tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))

    return colour


def main():
    out = os.path.join(HERE, "pictures")
    os.makedirs(out, exist_ok=True)
    large = notepad(3)  # 96 pixels
    wizard = picture(164, 314, gradient(314), [(large, (164 - 96) // 2, 40)])
    small = notepad(1.5)  # 48 pixels
    header = picture(150, 57, lambda x, y: WHITE, [(small, 150 - 48 - 8, (57 - 48) // 2)])
    for name, px in (("wizard.bmp", wizard), ("header.bmp", header)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(icon.bmp_bytes(px))


if __name__ == "__main__":
    main()
