#!/usr/bin/env python3
"""Draws the tree-menu window's three button icons and writes them as ICO files.

expandir.ico (20x20): a box with a plus sign, for "expand all".
contraer.ico (20x20): the same box with a minus sign, for "collapse all".
subir1.ico   (20x17): an arrow pointing up, for hiding the menu.

Each file holds one 32-bit image: ICONDIR, one ICONDIRENTRY, a BITMAPINFOHEADER whose height
counts the image and its mask, the BGRA pixels bottom-up, then the 1-bit AND mask bottom-up with
rows padded to 32 bits. The output is a pure function of this script, so the committed icons can
be checked against it byte for byte.

Usage: make-icons.py [--out DIR]   (default: window/icons of this checkout)
"""

import argparse
import os
import struct
import sys
import tempfile

TRANSPARENT = (0, 0, 0, 0)
OUTLINE = (48, 48, 56, 255)
BOX_TOP = (255, 255, 255, 255)
BOX_BOTTOM = (196, 214, 236, 255)
SIGN = (24, 64, 160, 255)
ARROW_TOP = (120, 210, 110, 255)
ARROW_BOTTOM = (30, 140, 50, 255)
ARROW_OUTLINE = (20, 80, 30, 255)


def blank(width, height):
    return [[TRANSPARENT] * width for _ in range(height)]


def shade(top, bottom, y, y0, y1):
    """The colour at row y of a vertical gradient from row y0 to row y1."""
    t = 0.0 if y1 == y0 else (y - y0) / (y1 - y0)
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))


def tree_box(sign_vertical):
    """A 20x20 box like a tree's expander, with a minus sign and, for expand, its upright."""
    image = blank(20, 20)
    x0, y0, x1, y1 = 2, 2, 17, 17
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            corner = (x in (x0, x1)) and (y in (y0, y1))
            if corner:
                continue  # rounded corners stay transparent
            edge = x in (x0, x1) or y in (y0, y1)
            image[y][x] = OUTLINE if edge else shade(BOX_TOP, BOX_BOTTOM, y, y0, y1)
    for x in range(6, 14):
        image[9][x] = image[10][x] = SIGN
    if sign_vertical:
        for y in range(6, 14):
            image[y][9] = image[y][10] = SIGN
    return image


def up_arrow():
    """A 20x17 arrow pointing up: a triangular head over a shaft, outlined."""
    width, height = 20, 17
    inside = [[False] * width for _ in range(height)]
    for y in range(1, 9):  # head: two pixels wide at the tip, two wider each row
        half = y
        for x in range(10 - half, 10 + half):
            inside[y][x] = True
    for y in range(9, 16):  # shaft
        for x in range(7, 13):
            inside[y][x] = True
    image = blank(width, height)
    for y in range(height):
        for x in range(width):
            if not inside[y][x]:
                continue
            border = any(
                not (0 <= y + dy < height and 0 <= x + dx < width and inside[y + dy][x + dx])
                for dy, dx in ((-1, 0), (1, 0), (0, -1), (0, 1)))
            image[y][x] = ARROW_OUTLINE if border else shade(ARROW_TOP, ARROW_BOTTOM, y, 1, 15)
    return image


def ico_bytes(image):
    """One 32-bit image as a complete ICO file."""
    height = len(image)
    width = len(image[0])
    pixels = bytearray()
    mask = bytearray()
    mask_row_bytes = (width + 31) // 32 * 4
    for row in reversed(image):  # bottom-up
        bits = bytearray(mask_row_bytes)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0,
                       len(pixels) + len(mask), 0, 0, 0, 0)
    image_bytes = info + pixels + mask
    header_size = 6 + 16
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, 1, 32, len(image_bytes), header_size)
    return icondir + entry + image_bytes


ICONS = {
    "expandir.ico": lambda: tree_box(sign_vertical=True),
    "contraer.ico": lambda: tree_box(sign_vertical=False),
    "subir1.ico": up_arrow,
}


def write_atomically(path, data):
    directory = os.path.dirname(path)
    fd, temp = tempfile.mkstemp(dir=directory, prefix=".make-icons-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(temp, 0o644)  # mkstemp makes it private; an icon is for everyone to read
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Draws the tree-menu window's icons.")
    parser.add_argument("--out", default=os.path.join(here, os.pardir, "window", "icons"),
                        help="folder to write the icons to (must exist)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.out):
        print(f"make-icons: output folder does not exist: {args.out}", file=sys.stderr)
        return 2
    files = {name: ico_bytes(draw()) for name, draw in ICONS.items()}
    for name, data in files.items():
        write_atomically(os.path.join(args.out, name), data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
