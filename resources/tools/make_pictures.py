#!/usr/bin/env python3
"""Draws Orvane's pictures: the start window's filing cabinet, the application
icon at every size, and the 16 x 16 button pictures.  The cabinet and the
button pictures are also drawn at twice the size (name@2x.png), which Qt
picks on screens scaled to 200 %.

Standard library only, so anyone can regenerate the PNGs with a plain Python 3:

    python3 resources/tools/make_pictures.py

The output is deterministic; running it again without changes leaves the
committed files byte for byte the same.  The scalable icon
(resources/icons/orvane.svg) is written by hand and is not touched here.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)


# --------------------------------------------------------------------------
# PNG output

def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples with 0..255 ints; 8-bit RGBA."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type None; zlib does the real work
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


# --------------------------------------------------------------------------
# A tiny canvas with coverage-based anti-aliasing.  Shapes whose edges fall
# on whole pixels come out perfectly sharp, which is what keeps the small
# icon sizes crisp: the cabinet is laid out anew on each size's pixel grid
# instead of being shrunk from the big picture.

class Canvas:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        # straight (not premultiplied) colour, floats 0..1
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def blend(self, x, y, rgb, alpha):
        if alpha <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        alpha = min(alpha, 1.0)
        dr, dg, db, da = self.px[y][x]
        out_a = alpha + da * (1.0 - alpha)
        if out_a <= 0.0:
            return
        keep = da * (1.0 - alpha)
        r = (rgb[0] * alpha + dr * keep) / out_a
        g = (rgb[1] * alpha + dg * keep) / out_a
        b = (rgb[2] * alpha + db * keep) / out_a
        self.px[y][x] = (r, g, b, out_a)

    @staticmethod
    def _paint(paint, x0, y0, x1, y1, x, y):
        """paint is an (r, g, b) tuple or a function of the relative position
        (u, v) in 0..1 inside the shape's box."""
        if callable(paint):
            u = (x + 0.5 - x0) / max(x1 - x0, 1e-9)
            v = (y + 0.5 - y0) / max(y1 - y0, 1e-9)
            return paint(min(max(u, 0.0), 1.0), min(max(v, 0.0), 1.0))
        return paint

    def rect(self, x0, y0, x1, y1, paint, alpha=1.0):
        """Axis-aligned rectangle; fractional edges get exact area coverage."""
        if x1 <= x0 or y1 <= y0:
            return
        for y in range(max(int(y0), 0), min(int(y1 + 0.999999), self.h)):
            cy = min(y + 1, y1) - max(y, y0)
            if cy <= 0:
                continue
            for x in range(max(int(x0), 0), min(int(x1 + 0.999999), self.w)):
                cx = min(x + 1, x1) - max(x, x0)
                if cx <= 0:
                    continue
                self.blend(x, y, self._paint(paint, x0, y0, x1, y1, x, y), alpha * cx * cy)

    def rrect(self, x0, y0, x1, y1, radius, paint, alpha=1.0, samples=8):
        """Rounded rectangle; only the corner pixels are supersampled."""
        if x1 <= x0 or y1 <= y0:
            return
        radius = max(0.0, min(radius, (x1 - x0) / 2, (y1 - y0) / 2))
        if radius <= 0:
            self.rect(x0, y0, x1, y1, paint, alpha)
            return
        for y in range(max(int(y0), 0), min(int(y1 + 0.999999), self.h)):
            for x in range(max(int(x0), 0), min(int(x1 + 0.999999), self.w)):
                near_x = x < x0 + radius or x + 1 > x1 - radius
                near_y = y < y0 + radius or y + 1 > y1 - radius
                if near_x and near_y:
                    hits = 0
                    for sy in range(samples):
                        py = y + (sy + 0.5) / samples
                        for sx in range(samples):
                            px = x + (sx + 0.5) / samples
                            if x0 <= px <= x1 and y0 <= py <= y1:
                                cx = min(max(px, x0 + radius), x1 - radius)
                                cy = min(max(py, y0 + radius), y1 - radius)
                                if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                                    hits += 1
                    cover = hits / (samples * samples)
                else:
                    cover = ((min(x + 1, x1) - max(x, x0))
                             * (min(y + 1, y1) - max(y, y0)))
                if cover > 0:
                    self.blend(x, y, self._paint(paint, x0, y0, x1, y1, x, y), alpha * cover)

    def polygon(self, points, paint, alpha=1.0, samples=4):
        """Filled polygon; edge pixels get their covered share of samples."""
        for y in range(self.h):
            for x in range(self.w):
                hits = sum(inside_polygon(points, x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                           for sy in range(samples) for sx in range(samples))
                if hits:
                    self.blend(x, y, paint, alpha * hits / (samples * samples))

    def soft_ellipse(self, cx, cy, rx, ry, rgb, alpha):
        """A blurred shadow: opacity falls off smoothly towards the rim."""
        for y in range(max(int(cy - ry), 0), min(int(cy + ry) + 1, self.h)):
            for x in range(max(int(cx - rx), 0), min(int(cx + rx) + 1, self.w)):
                d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if d < 1.0:
                    self.blend(x, y, rgb, alpha * (1.0 - d) ** 1.5)

    def rows(self):
        out = []
        for row in self.px:
            line = []
            for r, g, b, a in row:
                if a <= 0.0:
                    line.append((0, 0, 0, 0))
                else:
                    line.append(tuple(int(round(min(max(c, 0.0), 1.0) * 255))
                                      for c in (r, g, b, a)))
            out.append(line)
        return out


def inside_polygon(points, x, y):
    """Even-odd rule: is (x, y) inside the closed outline through points?"""
    inside = False
    x1, y1 = points[-1]
    for x2, y2 in points:
        if (y2 > y) != (y1 > y) and x < x1 + (x2 - x1) * (y - y1) / (y2 - y1):
            inside = not inside
        x1, y1 = x2, y2
    return inside


def edge_distance(points, x, y):
    """Distance from (x, y) to the nearest side of the outline."""
    best = float("inf")
    x1, y1 = points[-1]
    for x2, y2 in points:
        dx, dy = x2 - x1, y2 - y1
        t = min(max(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy), 0.0), 1.0)
        best = min(best, math.hypot(x - x1 - t * dx, y - y1 - t * dy))
        x1, y1 = x2, y2
    return best


def vgrad(*stops):
    """Vertical gradient through evenly spaced colour stops."""
    cols = [hex_rgb(s) for s in stops]

    def paint(_u, v):
        pos = v * (len(cols) - 1)
        i = min(int(pos), len(cols) - 2)
        return mix(cols[i], cols[i + 1], pos - i)
    return paint


# --------------------------------------------------------------------------
# The filing cabinet.  All positions are given on a 128-unit design grid and
# snapped to the target size's pixel grid.

STEEL_OUTLINE = hex_rgb("#36414c")
SEAM = hex_rgb("#4a5561")
PLINTH = hex_rgb("#4f5a66")
LABEL_FRAME = hex_rgb("#5b6672")
LABEL_CARD = hex_rgb("#fdf9ec")
LABEL_INK = hex_rgb("#a49d8b")
HANDLE_OUTLINE = hex_rgb("#3b4550")
WHITE = (1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0)

BODY_FILL = vgrad("#c3ccd5", "#aab4be")
CAP_FILL = vgrad("#eef2f5", "#c9d1d9")
FACE_FILL = vgrad("#e4e9ee", "#c5cdd5", "#b3bdc7")
HANDLE_FILL = vgrad("#ffffff", "#dfe4e9", "#a3adb7", "#7f8a95")


def draw_cabinet(size):
    k = size / 128.0

    def s(v):
        return round(v * k)

    line = max(1, round(2 * k))    # outlines and the drawer seams
    fine = max(1, round(k))        # bevel highlights and shadows
    c = Canvas(size, size)

    # Floor shadow, so the cabinet stands on something.
    if size >= 32:
        c.soft_ellipse(64 * k, 120.5 * k, 52 * k, 6.5 * k, BLACK, 0.32)

    # Body: a dark outline with the steel frame inside it.
    bx0, by0, bx1, by1 = s(21), s(11), s(107), s(119)
    c.rrect(bx0, by0, bx1, by1, 2.5 * k, STEEL_OUTLINE)
    c.rect(bx0 + line, by0 + line, bx1 - line, by1 - line, BODY_FILL)
    # Light from the upper left: bright left edge, dark right edge.
    c.rect(bx0 + line, by0 + line, bx0 + line + fine, by1 - line, WHITE, 0.45)
    c.rect(bx1 - line - fine, by0 + line, bx1 - line, by1 - line, BLACK, 0.18)

    # Kick plate at the bottom, set back into the body.
    px0, py0, px1, py1 = s(28), s(113), s(100), by1 - line
    c.rect(px0, py0, px1, py1, PLINTH)
    c.rect(px0, py0, px1, py0 + fine, BLACK, 0.25)

    # Top lid, slightly wider than the body.
    tx0, ty0, tx1, ty1 = s(17), s(5), s(111), s(14)
    if size >= 48:
        c.rect(tx0 + fine, ty1, tx1 - fine, ty1 + fine, BLACK, 0.22)   # lid's shadow
    c.rrect(tx0, ty0, tx1, ty1, 2.5 * k, STEEL_OUTLINE)
    c.rrect(tx0 + line, ty0 + line, tx1 - line, ty1 - line, 1.2 * k, CAP_FILL)
    c.rect(tx0 + line, ty0 + line, tx1 - line, ty0 + line + fine, WHITE, 0.7)

    for top, bottom in ((19, 63), (67, 111)):
        draw_drawer(c, k, s(29), s(top), s(99), s(bottom), line, fine, size)

    return c


def draw_drawer(c, k, x0, y0, x1, y1, line, fine, size):
    def s(v):
        return round(v * k)

    # The gap around the drawer front, then the front itself with a bevel.
    c.rect(x0, y0, x1, y1, SEAM)
    fx0, fy0, fx1, fy1 = x0 + line, y0 + line, x1 - line, y1 - line
    c.rect(fx0, fy0, fx1, fy1, FACE_FILL)
    c.rect(fx0, fy0, fx1, fy0 + fine, WHITE, 0.75)
    c.rect(fx0, fy0, fx0 + fine, fy1, WHITE, 0.5)
    c.rect(fx0, fy1 - fine, fx1, fy1, BLACK, 0.22)
    c.rect(fx1 - fine, fy0, fx1, fy1, BLACK, 0.15)

    mid = (x0 + x1) / 2.0

    # Label holder: a metal frame with a paper card in it.
    lw = s(30)
    lx0 = round(mid - lw / 2.0)
    lx1 = lx0 + lw
    ly0 = y0 + s(7)
    ly1 = ly0 + s(12)
    frame = max(1, round(1.5 * k))
    c.rect(lx0, ly0, lx1, ly1, LABEL_FRAME)
    c.rect(lx0 + frame, ly0 + frame, lx1 - frame, ly1 - frame, LABEL_CARD)
    if size >= 64:
        # A line of handwriting on the card, and the frame's lit lower lip.
        ink = max(1, round(1.2 * k))
        iy = round((ly0 + ly1) / 2.0 - ink / 2.0)
        c.rect(lx0 + frame + s(3), iy, lx1 - frame - s(9), iy + ink, LABEL_INK)
        c.rect(lx0, ly1, lx1, ly1 + fine, WHITE, 0.5)

    # Pull handle: a bright metal bar.  From 96 pixels up it sits in a
    # recessed plate and throws a soft shadow; below that those details
    # would only smear, so the bar is drawn with hard pixel edges instead.
    bw = s(36)
    bh = max(3, s(7))
    bx0 = round(mid - bw / 2.0)
    bx1 = bx0 + bw
    by0 = y0 + s(26)
    by1 = by0 + bh
    if size >= 96:
        c.rrect(bx0 - s(4), by0 - s(3), bx1 + s(4), by1 + s(3), 3 * k, BLACK, 0.14)
        c.rect(bx0 - s(1), by1 + s(3) - fine, bx1 + s(1), by1 + s(3), WHITE, 0.45)
        c.rrect(bx0, by0 + 2 * fine, bx1, by1 + 2 * fine, bh / 2.0, BLACK, 0.28)
        c.rrect(bx0, by0, bx1, by1, bh / 2.0, HANDLE_OUTLINE)
        c.rrect(bx0 + fine, by0 + fine, bx1 - fine, by1 - fine, bh / 2.0 - fine, HANDLE_FILL)
    else:
        c.rect(bx0 + 1, by1, bx1 + 1, by1 + 1, BLACK, 0.25)
        c.rect(bx0, by0, bx1, by1, HANDLE_OUTLINE)
        c.rect(bx0 + 1, by0 + 1, bx1 - 1, by1 - 1, HANDLE_FILL)


# A 16-pixel cabinet is drawn pixel by pixel: at that size every pixel is a
# decision, and the laid-out drawing above would lose the handles.
CABINET_16 = [
    ".oooooooooooooo.",
    ".oLLLLLLLLLLLLo.",
    ".oooooooooooooo.",
    "..ohTTTTTTTTso..",
    "..ohFFkkkkFFso..",
    "..ohFFFFFFFFso..",
    "..ohFFHHHHFFso..",
    "..ohSSSSSSSSso..",
    "..ohTTTTTTTTso..",
    "..ohFFkkkkFFso..",
    "..ohFFFFFFFFso..",
    "..ohFFHHHHFFso..",
    "..ohSSSSSSSSso..",
    "..ohppppppppso..",
    "..oooooooooooo..",
    "..############..",
]
CABINET_16_COLOURS = {
    "o": ("#36414c", 255),
    "L": ("#e3e8ed", 255),
    "h": ("#dbe1e7", 255),
    "s": ("#9aa5b0", 255),
    "S": ("#55606c", 255),
    "T": ("#eef2f5", 255),
    "F": ("#cfd6dd", 255),
    "k": ("#fdf9ec", 255),
    "H": ("#3b4550", 255),
    "p": ("#6b7682", 255),
    "#": ("#000000", 60),
}


def from_map(rows, colours):
    out = []
    for row in rows:
        line = []
        for ch in row:
            if ch == ".":
                line.append((0, 0, 0, 0))
            else:
                rgb, alpha = colours[ch]
                r, g, b = (int(round(v * 255)) for v in hex_rgb(rgb))
                line.append((r, g, b, alpha))
        out.append(line)
    return out


# --------------------------------------------------------------------------
# Button pictures: a shape given as a pixel mask, outlined and shaded like
# the rest of the desktop's small icons (lit from above).

def shaded_glyph(mask, outline, light, dark, shine):
    h = len(mask)
    w = len(mask[0])

    def inside(x, y):
        return 0 <= x < w and 0 <= y < h and mask[y][x] != "."

    ys = [y for y in range(h) for x in range(w) if inside(x, y)]
    top, bottom = min(ys), max(ys)
    o, li, da, sh = (hex_rgb(v) for v in (outline, light, dark, shine))
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            if not inside(x, y):
                line.append((0, 0, 0, 0))
                continue
            edge = any(not inside(x + dx, y + dy)
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                rgb = o
            elif not inside(x, y - 2):
                rgb = sh   # the inner rim just under a top edge catches the light
            else:
                rgb = mix(li, da, (y - top) / max(bottom - top, 1))
            line.append(tuple(int(round(v * 255)) for v in rgb) + (255,))
        out.append(line)
    return out


def overlay(base, top):
    """Pixel maps of the same size; opaque pixels of top win."""
    return [[t if t[3] else b for b, t in zip(brow, trow)]
            for brow, trow in zip(base, top)]


def mirror(rows):
    return [list(reversed(row)) for row in rows]


BLUE = ("#1c4587", "#7fb2ff", "#2a63c9", "#c4dcff")
GREEN = ("#1b5e20", "#8fdc5c", "#2e9a32", "#d3f5b9")

PLUS = [
    "................",
    "................",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "..############..",
    "..############..",
    "..############..",
    "..############..",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "................",
    "................",
]

MINUS = [
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "..############..",
    "..############..",
    "..############..",
    "..############..",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
]

ARROW_LEFT = [
    "................",
    "................",
    ".......#........",
    "......##........",
    ".....###........",
    "....####........",
    "...###########..",
    "..############..",
    "..############..",
    "...###########..",
    "....####........",
    ".....###........",
    "......##........",
    ".......#........",
    "................",
    "................",
]

ARROW_AT_BAR = [
    "................",
    "................",
    "................",
    ".........#......",
    "........##......",
    ".......###......",
    "......#########.",
    ".....##########.",
    ".....##########.",
    "......#########.",
    ".......###......",
    "........##......",
    ".........#......",
    "................",
    "................",
    "................",
]

BAR = [
    "................",
    "................",
    "................",
    ".###............",
    ".###............",
    ".###............",
    ".###............",
    ".###............",
    ".###............",
    ".###............",
    ".###............",
    ".###............",
    ".###............",
    "................",
    "................",
    "................",
]

COPY = [
    "bbbbbbbbbb......",
    "bvvvvvvvvb......",
    "bvllllllvb......",
    "bvvvvvvvvb......",
    "bvllvFFFFFFF....",
    "bvvvvFwwwwwfF...",
    "bvllvFwlllwfgF..",
    "bvvvvFwwwwwfffF.",
    "bvllvFwwwwwwwwF.",
    "bvvvvFwllllllwF.",
    "bvllvFwwwwwwwwF.",
    "bbbbbFwllllllwF.",
    ".....FwwwwwwwwF.",
    ".....FwllllllwF.",
    ".....FwwwwwwwwF.",
    ".....FFFFFFFFFF.",
]
COPY_COLOURS = {
    "b": ("#6a7582", 255),   # the sheet behind: softer edge, greyer paper
    "v": ("#e4e9ef", 255),
    "F": ("#3e4854", 255),   # the sheet in front
    "w": ("#ffffff", 255),
    "f": ("#a3adb8", 255),   # the fold of the dog-ear
    "g": ("#d5dbe2", 255),   # the folded-over corner's back
    "l": ("#7f9bc0", 255),   # lines of text
}


def button_pictures():
    plus = shaded_glyph(PLUS, *BLUE)
    minus = shaded_glyph(MINUS, *BLUE)
    prev = shaded_glyph(ARROW_LEFT, *GREEN)
    first = overlay(shaded_glyph(BAR, *GREEN), shaded_glyph(ARROW_AT_BAR, *GREEN))
    copy = from_map(COPY, COPY_COLOURS)
    return {
        "add.png": plus,
        "delete.png": minus,
        "copy.png": copy,
        "prev.png": prev,
        "first.png": first,
        "next.png": mirror(prev),
        "last.png": mirror(first),
    }


# --------------------------------------------------------------------------
# The button pictures at twice the size.  Enlarging the masks above would
# only double their stair steps, so the same shapes are given here as
# outlines on the 16-unit grid and filled with anti-aliased edges.  Outline
# and highlight keep their width of one 16-unit pixel, so both sizes look
# alike, one of them simply finer.

def shaded_shape(c, outline_points, outline, light, dark, shine, samples=4):
    scale = c.w / 16.0
    pts = [(x * scale, y * scale) for x, y in outline_points]
    o, li, da, sh = (hex_rgb(v) for v in (outline, light, dark, shine))
    top = min(y for _, y in pts)
    bottom = max(y for _, y in pts)
    for y in range(c.h):
        for x in range(c.w):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(samples):
                py = y + (sy + 0.5) / samples
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    if not inside_polygon(pts, px, py):
                        continue
                    hits += 1
                    if edge_distance(pts, px, py) < scale:
                        rgb = o
                    elif not inside_polygon(pts, px, py - 2 * scale):
                        rgb = sh
                    else:
                        rgb = mix(li, da, (py - top) / (bottom - top))
                    for i in range(3):
                        acc[i] += rgb[i]
            if hits:
                c.blend(x, y, tuple(v / hits for v in acc), hits / (samples * samples))


PLUS_OUTLINE = [(6, 2), (10, 2), (10, 6), (14, 6), (14, 10), (10, 10),
                (10, 14), (6, 14), (6, 10), (2, 10), (2, 6), (6, 6)]
MINUS_OUTLINE = [(2, 6), (14, 6), (14, 10), (2, 10)]
ARROW_LEFT_OUTLINE = [(2, 8), (8, 2), (8, 6), (14, 6), (14, 10), (8, 10), (8, 14)]
ARROW_AT_BAR_OUTLINE = [(5, 8), (10, 3), (10, 6), (15, 6), (15, 10), (10, 10), (10, 13)]
BAR_OUTLINE = [(1, 3), (4, 3), (4, 13), (1, 13)]


def glyph_2x(outlines, colours):
    c = Canvas(32, 32)
    for points in outlines:
        shaded_shape(c, points, *colours)
    return c.rows()


def copy_2x():
    """The two sheets of COPY, laid out on the 32-pixel grid."""
    col = {k: hex_rgb(v) for k, (v, _) in COPY_COLOURS.items()}
    c = Canvas(32, 32)
    # The sheet behind, with the ends of its lines of text showing.
    c.rect(0, 0, 20, 24, col["b"])
    c.rect(2, 2, 18, 22, col["v"])
    for y in (4, 8, 12, 16, 20):
        c.rect(4, y, 16, y + 2, col["l"])
    # The sheet in front, its top right corner folded over.
    c.polygon([(10, 8), (24, 8), (30, 14), (30, 32), (10, 32)], col["F"])
    cut = 16 - 2 * math.sqrt(2)     # the fold's edge, moved in by the outline
    c.polygon([(12, 10), (10 + cut, 10), (28, 28 - cut), (28, 30), (12, 30)], col["w"])
    c.polygon([(22, 10), (10 + cut, 10), (28, 28 - cut), (28, 16), (22, 16)], col["f"])
    c.polygon([(24, 24 - cut), (24, 14), (24 + cut - 10, 14)], col["g"])
    c.rect(14, 12, 20, 14, col["l"])
    for y in (18, 22, 26):
        c.rect(14, y, 26, y + 2, col["l"])
    return c.rows()


def button_pictures_2x():
    prev = glyph_2x([ARROW_LEFT_OUTLINE], GREEN)
    first = glyph_2x([BAR_OUTLINE, ARROW_AT_BAR_OUTLINE], GREEN)
    return {
        "add@2x.png": glyph_2x([PLUS_OUTLINE], BLUE),
        "delete@2x.png": glyph_2x([MINUS_OUTLINE], BLUE),
        "copy@2x.png": copy_2x(),
        "prev@2x.png": prev,
        "first@2x.png": first,
        "next@2x.png": mirror(prev),
        "last@2x.png": mirror(first),
    }


# --------------------------------------------------------------------------

def main():
    images = os.path.join(RESOURCES, "images")
    icons = os.path.join(RESOURCES, "icons")

    write_png(os.path.join(images, "cabinet.png"), 128, 128, draw_cabinet(128).rows())
    write_png(os.path.join(images, "cabinet@2x.png"), 256, 256, draw_cabinet(256).rows())

    write_png(os.path.join(icons, "orvane-16.png"), 16, 16,
              from_map(CABINET_16, CABINET_16_COLOURS))
    for size in (32, 48, 64, 128, 256):
        write_png(os.path.join(icons, "orvane-%d.png" % size), size, size,
                  draw_cabinet(size).rows())

    for name, rows in button_pictures().items():
        write_png(os.path.join(images, name), 16, 16, rows)
    for name, rows in button_pictures_2x().items():
        write_png(os.path.join(images, name), 32, 32, rows)


if __name__ == "__main__":
    main()
