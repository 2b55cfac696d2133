#!/usr/bin/env python3
"""Draws formsplit's icon and writes it as a Windows .ico file:

    python3 packaging/windows/formsplit-icon.py OUT.ico

The picture: a sheet of paper cut in two along a dashed line, its lower half
moved aside, each half with lines of text. It is drawn from the shapes below
at each size the .ico holds (16, 24, 32, 48 and 256 pixels), with every
pixel's colour the average of a grid of samples, so the same script gives the
same bytes on any machine: no randomness, no clock, no fonts, only the
standard library. The 256-pixel image is a PNG, as Windows expects at that
size; the smaller ones are 32-bit bitmaps with an alpha channel.
"""

import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)

OUTLINE = (62, 72, 84)
PAPER = (255, 255, 255)
FOLD = (200, 208, 218)
TEXT = (43, 108, 176)
CUT = (214, 69, 65)


class Sheet:
    """A half of the sheet: a rectangle whose top right corner may be
    folded over, with an outline at least one pixel wide."""

    def __init__(self, box, fold, snap):
        self.box = tuple(snap(v) for v in box)
        self.fold = snap(fold)
        self.line = snap(0.035)

    def inside(self, x, y, inset=0.0):
        left, top, right, bottom = self.box
        if not (left + inset <= x < right - inset and top + inset <= y < bottom - inset):
            return False
        # The folded corner is cut off along its diagonal.
        return (right - x) + (y - top) >= self.fold + inset

    def folded(self, x, y):
        left, top, right, bottom = self.box
        corner_x = right - self.fold
        return corner_x <= x < right and top <= y < top + self.fold and x - corner_x <= y - top


def text_lines(left, right, rows, height, snap):
    return [(snap(left), snap(row), snap(right), snap(row) + height) for row in rows]


def shapes(size):
    """The layers from bottom to top, as (colour, test of a point) pairs, in
    coordinates where the icon is the unit square, y growing downwards."""
    pixel = 1.0 / size

    def snap(v):
        # Small icons stay sharp when every edge lies between two pixels;
        # snap(0) is then one pixel, the thinnest line.
        if size > 48:
            return v
        return max(round(v * size), 0 if v else 1) * pixel

    upper = Sheet((0.16, 0.04, 0.76, 0.46), 0.18, snap)
    lower = Sheet((0.26, 0.56, 0.86, 0.96), 0.0, snap)
    text_height = snap(0.05)
    # Three lines per half blur together at small sizes: two are drawn.
    upper_rows, lower_rows = ((0.18, 0.28, 0.37), (0.66, 0.76, 0.85)) if size >= 32 else ((0.18, 0.34), (0.68, 0.82))
    lines = text_lines(0.26, 0.62, upper_rows, text_height, snap)
    lines += text_lines(0.36, 0.76, lower_rows, text_height, snap)
    cut_height = snap(0.045)
    dash = 0.09 if size >= 32 else 0.25

    def in_rectangles(x, y):
        return any(l <= x < r and t <= y < b for l, t, r, b in lines)

    def on_cut(x, y):
        top = snap(0.5 - cut_height / 2)
        return top <= y < top + cut_height and 0.04 <= x < 0.96 and (x - 0.04) % (dash * 1.6) < dash

    return [
        (OUTLINE, lambda x, y: upper.inside(x, y) or lower.inside(x, y)),
        (PAPER, lambda x, y: upper.inside(x, y, upper.line) or lower.inside(x, y, lower.line)),
        (FOLD, upper.folded),
        (TEXT, in_rectangles),
        (CUT, on_cut),
    ]


def render(size):
    """The image as rows of (red, green, blue, alpha), top row first."""
    layers = shapes(size)
    grid = 4 if size <= 48 else 2
    offsets = [(i + 0.5) / grid for i in range(grid)]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            sums = [0, 0, 0, 0]
            for oy in offsets:
                for ox in offsets:
                    x, y = (px + ox) / size, (py + oy) / size
                    colour = None
                    for candidate, contains in layers:
                        if contains(x, y):
                            colour = candidate
                    if colour is not None:
                        for channel in range(3):
                            sums[channel] += colour[channel]
                        sums[3] += 1
            covered = sums[3]
            if covered:
                # Colour averaged over the covered samples; coverage gives alpha.
                pixel = tuple((sums[c] + covered // 2) // covered for c in range(3))
                row.append(pixel + ((255 * covered + grid * grid // 2) // (grid * grid),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bitmap(rows):
    """A 32-bit bitmap as an .ico holds it: the header counts the height
    twice (colour and mask), rows go bottom up, then a 1-bit mask that marks
    the fully transparent pixels for programs that ignore alpha."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row_bytes = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def ico(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        side = size % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        data += image
        offset += len(image)
    return directory + entries + data


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: formsplit-icon.py OUT.ico")
    images = [(size, png(render(size)) if size >= 256 else bitmap(render(size))) for size in SIZES]
    with open(sys.argv[1], "wb") as out:
        out.write(ico(images))


if __name__ == "__main__":
    main()
