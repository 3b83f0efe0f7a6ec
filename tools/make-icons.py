#!/usr/bin/env python3
"""Draws Ralvesto's icon and writes it for the Linux desktop and for Windows.

The icon shows two sheets of paper, blue and orange, and two arrows that pass
a name from each sheet to the other. Everything is done with the standard
library: shapes are rasterised with supersampling, PNGs are compressed with
zlib and the .ico is assembled byte by byte.

Writes, under the repository root (the folder above tools/, or the argument):
    data/icons/hicolor/<n>x<n>/apps/ralvesto.png   for n = 16, 32, 48, 256
    data/ralvesto.ico   16, 32 and 48 px each in 16 colours, in 256 colours
                        and in 32-bit colour, and 256 px in 32-bit colour
                        (PNG-compressed, as Windows Vista and later read it)

Usage: tools/make-icons.py [repository root]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

PNG_SIZES = (16, 32, 48, 256)
BMP_SIZES = (16, 32, 48)
ICO_PNG_SIZE = 256

BLUE = {"fill": (0x3F, 0x88, 0xE0), "edge": (0x17, 0x4F, 0x9C),
        "fold": (0xB4, 0xD3, 0xF7), "text": (0xDD, 0xEB, 0xFC)}
ORANGE = {"fill": (0xF5, 0x9C, 0x2F), "edge": (0xA8, 0x58, 0x08),
          "fold": (0xFC, 0xD9, 0xA8), "text": (0xFF, 0xF1, 0xDD)}
ARROW = {"fill": (0x3C, 0xB0, 0x5A), "edge": (0x1B, 0x6B, 0x32), "small": (0x2A, 0x96, 0x48)}


# ---------------------------------------------------------------- shapes

class Convex:
    """A convex polygon, kept as the half-planes a*x + b*y <= c of its edges.

    The vertices go clockwise on screen (y grows downwards)."""

    def __init__(self, points, grow=0.0):
        self.points, self.grow = points, grow
        self.planes = []
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            a, b = y1 - y0, x0 - x1
            norm = math.hypot(a, b)
            a, b = a / norm, b / norm
            self.planes.append((a, b, a * x0 + b * y0 + grow))

    def grown(self, d):
        """The polygon with every edge moved outwards by d (inwards if d < 0)."""
        return Convex(self.points, self.grow + d)

    def bounds(self):
        # A grown corner reaches further out than its edges; twice is enough
        # for the corners drawn here.
        pad = max(self.grow, 0.0) * 2
        xs = [x for x, _ in self.points]
        ys = [y for _, y in self.points]
        return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad

    def contains(self, x, y):
        return all(a * x + b * y <= c for a, b, c in self.planes)


class Band:
    """Part of a ring around (cx, cy), from angle start sweeping clockwise
    (on screen) through sweep radians."""

    def __init__(self, cx, cy, r_in, r_out, start, sweep):
        self.cx, self.cy, self.r_in, self.r_out = cx, cy, r_in, r_out
        self.start, self.sweep = start, sweep

    def bounds(self):
        return (self.cx - self.r_out, self.cy - self.r_out,
                self.cx + self.r_out, self.cy + self.r_out)

    def contains(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        d2 = dx * dx + dy * dy
        if not self.r_in * self.r_in <= d2 <= self.r_out * self.r_out:
            return False
        return (math.atan2(dy, dx) - self.start) % (2 * math.pi) <= self.sweep


class Union:
    def __init__(self, *shapes):
        self.shapes = shapes

    def bounds(self):
        boxes = [s.bounds() for s in self.shapes]
        return (min(b[0] for b in boxes), min(b[1] for b in boxes),
                max(b[2] for b in boxes), max(b[3] for b in boxes))

    def contains(self, x, y):
        return any(s.contains(x, y) for s in self.shapes)


# ---------------------------------------------------------------- canvas

class Canvas:
    """Square RGBA image with premultiplied colour channels in 0..1."""

    def __init__(self, size):
        self.size = size
        # Many samples per pixel for the small sizes, where every edge shows.
        self.grid = 8 if size <= 48 else 4
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def coverage(self, shape):
        """Yields (pixel, fraction of the pixel inside shape)."""
        n = self.grid
        offsets = [(i + 0.5) / n for i in range(n)]
        x0, y0, x1, y1 = shape.bounds()
        for py in range(max(0, int(y0) - 1), min(self.size, int(y1) + 2)):
            for px in range(max(0, int(x0) - 1), min(self.size, int(x1) + 2)):
                hits = sum(shape.contains(px + ox, py + oy)
                           for oy in offsets for ox in offsets)
                if hits:
                    yield self.pixels[py * self.size + px], hits / (n * n)

    def fill(self, shape, rgb):
        r, g, b = (v / 255 for v in rgb)
        for p, a in self.coverage(shape):
            keep = 1 - a
            p[0] = r * a + p[0] * keep
            p[1] = g * a + p[1] * keep
            p[2] = b * a + p[2] * keep
            p[3] = a + p[3] * keep

    def rgba(self):
        """Rows of straight (not premultiplied) 8-bit (r, g, b, a) tuples."""
        rows = []
        for y in range(self.size):
            row = []
            for r, g, b, a in self.pixels[y * self.size:(y + 1) * self.size]:
                if a <= 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append(tuple(min(255, round(v / a * 255)) for v in (r, g, b))
                               + (round(a * 255),))
            rows.append(row)
        return rows


# ---------------------------------------------------------------- drawing

def draw(size):
    """Draws the icon at one size and returns its rows of (r, g, b, a)."""
    s = size
    canvas = Canvas(size)
    # Whole pixels at the small sizes keep the sheets' edges sharp.
    snap = round if size <= 48 else (lambda v: v)
    edge = max(1.0, s / 32)

    # The blue sheet at the top left; the orange one is the same box turned
    # half a circle about the middle, and so are the two arrows.
    x0, y0 = snap(0.04 * s), snap(0.04 * s)
    blue = (x0, y0, snap(x0 + 0.44 * s), snap(y0 + 0.54 * s))
    orange = tuple(s - v for v in blue[2:] + blue[:2])

    def sheet(box, colours):
        x0, y0, x1, y1 = box
        fold = snap(0.17 * s)
        outline = Convex([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
        canvas.fill(outline, colours["edge"])
        canvas.fill(outline.grown(-edge), colours["fill"])
        corner = Convex([(x1 - fold, y0), (x1, y0 + fold), (x1 - fold, y0 + fold)])
        canvas.fill(corner, colours["edge"])
        canvas.fill(corner.grown(-edge), colours["fold"])
        if size >= 32:
            # A few lines of "text" on the sheet.
            bar = max(1.0, snap(s / 22))
            gap = snap(s / 11)
            left, right = x0 + 2.2 * edge + s * 0.04, x1 - 2.2 * edge - s * 0.04
            y, i = snap(y0 + fold + gap * 0.6), 0
            while y + bar <= y1 - 2 * edge - s * 0.02:
                end = right if i % 2 == 0 else left + (right - left) * 0.65
                canvas.fill(Convex([(left, y), (end, y), (end, y + bar), (left, y + bar)]),
                            colours["text"])
                y, i = snap(y + gap), i + 1

    def arrow(turned):
        """An arrow that leaves the blue sheet to the right and bends down
        onto the orange one; turned half a circle, it goes the other way."""
        def at(x, y):
            return (s - x, s - y) if turned else (x, y)

        def box(x0, y0, x1, y1):
            return Convex([at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)])

        small = size < 32
        width = 2 if small else snap(s * 0.10)
        # Stroke edges on whole pixels; the bend is a quarter ring.
        top = snap(0.07 * s)
        left = snap(0.74 * s - width / 2)
        inner = 0 if small else snap(0.04 * s)
        cx, cy = left - inner, top + width + inner
        # The tip stops just short of the orange sheet (its outline too).
        tip = orange[1] - (0 if small else max(1.0, 0.06 * s))
        half = 3 if small else 0.14 * s
        base = tip - half
        middle = left + width / 2
        bx, by = at(cx, cy)
        bend = Band(bx, by, inner, inner + width, math.radians(90 if turned else -90),
                    math.radians(90))
        parts = [box(0.40 * s, top, cx, top + width), box(left, cy, left + width, base + 0.5)]
        if small:
            # Slanted edges blur at 16 px: the head is built from whole-pixel
            # steps, and there is no outline, which would swallow the shape.
            parts += [box(middle - half + i, base + i, middle + half - i, base + i + 1)
                      for i in range(half)]
            canvas.fill(Union(bend, *parts), ARROW["small"])
            return
        parts.append(Convex([at(middle - half, base), at(middle + half, base), at(middle, tip)]))
        canvas.fill(Union(Band(bx, by, inner - edge, inner + width + edge, bend.start, bend.sweep),
                          *(p.grown(edge) for p in parts)), ARROW["edge"])
        canvas.fill(Union(bend, *parts), ARROW["fill"])

    # The arrows come out from under the sheets, so they are drawn first.
    arrow(turned=False)
    arrow(turned=True)
    sheet(blue, BLUE)
    sheet(orange, ORANGE)
    return canvas.rgba()


# ---------------------------------------------------------------- PNG

def png(rows):
    """Encodes rows of (r, g, b, a) as an 8-bit RGBA PNG."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- palettes

def opaque(px):
    """Palette images have no alpha: a pixel is either shown or masked out."""
    return px[3] >= 128


def median_cut(counts, limit):
    """Reduces {colour: pixel count} to at most limit colours."""
    boxes = [sorted(counts)]

    def spread(box):
        return max(max(c[i] for c in box) - min(c[i] for c in box) for i in range(3))

    while len(boxes) < limit:
        candidates = [b for b in boxes if len(b) > 1]
        if not candidates:
            break
        box = max(candidates, key=spread)
        boxes.remove(box)
        channel = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[channel])
        half, seen, cut = sum(counts[c] for c in box) / 2, 0, 1
        for i, c in enumerate(box[:-1]):
            seen += counts[c]
            cut = i + 1
            if seen >= half:
                break
        boxes += [box[:cut], box[cut:]]

    def mean(box):
        total = sum(counts[c] for c in box)
        return tuple(round(sum(c[i] * counts[c] for c in box) / total) for i in range(3))

    return [mean(b) for b in boxes]


def quantise(rows, colours):
    """Maps an image onto a palette of the given number of colours.

    Index 0 is black: masked pixels use it, so that the classic AND/XOR
    drawing leaves the screen under them untouched."""
    counts = {}
    for row in rows:
        for px in row:
            if opaque(px):
                counts[px[:3]] = counts.get(px[:3], 0) + 1
    palette = [(0, 0, 0)] + median_cut(counts, colours - 1)
    palette += [(0, 0, 0)] * (colours - len(palette))
    cache = {}

    def nearest(rgb):
        if rgb not in cache:
            cache[rgb] = min(range(1, len(palette)), key=lambda i: sum(
                (a - b) ** 2 for a, b in zip(palette[i], rgb)))
        return cache[rgb]

    indices = [[nearest(px[:3]) if opaque(px) else 0 for px in row] for row in rows]
    return palette, indices


# ---------------------------------------------------------------- ICO

def pack_rows(rows, bits):
    """Packs rows of small integers (bits each) bottom-up, every row padded
    to four bytes, as a BMP stores them."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        acc, filled = 0, 0
        for v in row:
            acc = (acc << bits) | v
            filled += bits
            if filled == 8:
                line.append(acc)
                acc, filled = 0, 0
        if filled:
            line.append(acc << (8 - filled))
        line += bytes(-len(line) % 4)
        out += line
    return bytes(out)


def bmp_entry(rows, bits):
    """One .ico image as a headerless BMP: info header, palette, colour
    bitmap, then the 1-bit AND mask (1 = transparent)."""
    size = len(rows)
    mask = pack_rows([[0 if opaque(px) else 1 for px in row] for row in rows], 1)
    if bits == 32:
        palette = []
        pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    else:
        palette, indices = quantise(rows, 1 << bits)
        pixels = pack_rows(indices, bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0,
                         len(pixels) + len(mask), 0, 0, len(palette), 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colours + pixels + mask


def ico(images):
    """Assembles (size, bits, data) images into a .ico file."""
    offset = 6 + 16 * len(images)
    directory, blobs = b"", b""
    for size, bits, data in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        colour_count = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", side, side, colour_count, 0, 1, bits,
                                 len(data), offset + len(blobs))
        blobs += data
    return struct.pack("<HHH", 0, 1, len(images)) + directory + blobs


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    drawings = {size: draw(size) for size in PNG_SIZES}
    for size, rows in drawings.items():
        path = root / f"data/icons/hicolor/{size}x{size}/apps/ralvesto.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(rows))
    images = [(size, bits, bmp_entry(drawings[size], bits))
              for bits in (4, 8, 32) for size in BMP_SIZES]
    images.append((ICO_PNG_SIZE, 32, png(drawings[ICO_PNG_SIZE])))
    (root / "data/ralvesto.ico").write_bytes(ico(images))


if __name__ == "__main__":
    main()
