#!/usr/bin/env python3
"""Draws the launcher's logo and writes it as a 32-bit BMP with an alpha channel.

The artwork is ours: a swept-wing craft over the words VOSCA KELPA, drawn in
warm amber on a transparent background. Everything is geometry (filled
polygons and round-capped strokes) with edges anti-aliased by their distance
to the pixel centre, so the output is the same bytes on every machine.

The file layout is what the launcher's loader expects: "BM" file header,
pixel data at offset 122, a 108-byte version-4 information header, 277 x 176
pixels stored bottom-up, 32 bits per pixel with the masks red 0x00FF0000,
green 0x0000FF00, blue 0x000000FF and alpha 0xFF000000.

Usage: make_logo.py OUTPUT.bmp
"""

import math
import struct
import sys

WIDTH = 277
HEIGHT = 176

AMBER = (255, 195, 90)
EMBER = (240, 146, 58)  # the deeper tone of the trailing lines, the canopy and the seams


class Canvas:
    """Straight (not premultiplied) RGBA pixels, blended with "over"."""

    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        # Transparent pixels keep the amber colour so that a scaled, filtered
        # logo does not grow dark fringes along its edges.
        self.rgb = [background] * (width * height)
        self.alpha = [0.0] * (width * height)

    def blend(self, x, y, colour, coverage):
        if coverage <= 0.0:
            return
        i = y * self.width + x
        a0 = self.alpha[i]
        a = coverage + a0 * (1.0 - coverage)
        r0, g0, b0 = self.rgb[i]
        w_new = coverage / a
        w_old = 1.0 - w_new
        self.rgb[i] = (
            colour[0] * w_new + r0 * w_old,
            colour[1] * w_new + g0 * w_old,
            colour[2] * w_new + b0 * w_old,
        )
        self.alpha[i] = a

    def pixel_bytes(self):
        """Rows bottom-up, each pixel B, G, R, A."""
        out = bytearray()
        for y in range(self.height - 1, -1, -1):
            for x in range(self.width):
                i = y * self.width + x
                r, g, b = self.rgb[i]
                out += bytes((to_byte(b), to_byte(g), to_byte(r), to_byte(self.alpha[i] * 255.0)))
        return bytes(out)


def to_byte(value):
    return max(0, min(255, int(math.floor(value + 0.5))))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0.0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    ex, ey = px - (ax + t * dx), py - (ay + t * dy)
    return math.sqrt(ex * ex + ey * ey)


def coverage_from_distance(signed_distance):
    """Signed distance to the edge (negative inside) to a pixel's coverage."""
    return max(0.0, min(1.0, 0.5 - signed_distance))


def pixels_around(canvas, x0, y0, x1, y1):
    for y in range(max(0, int(math.floor(y0)) - 1), min(canvas.height, int(math.ceil(y1)) + 2)):
        for x in range(max(0, int(math.floor(x0)) - 1), min(canvas.width, int(math.ceil(x1)) + 2)):
            yield x, y


def fill_polygon(canvas, points, colour, opacity=1.0):
    """Fills a closed polygon (even-odd rule)."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    edges = list(zip(points, points[1:] + points[:1]))
    for x, y in pixels_around(canvas, min(xs), min(ys), max(xs), max(ys)):
        px, py = x + 0.5, y + 0.5
        inside = False
        nearest = float("inf")
        for (ax, ay), (bx, by) in edges:
            if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                inside = not inside
            nearest = min(nearest, segment_distance(px, py, ax, ay, bx, by))
        canvas.blend(x, y, colour, opacity * coverage_from_distance(-nearest if inside else nearest))


def stroke(canvas, points, width, colour, fade_from=None):
    """Draws a round-capped polyline. fade_from = (x_transparent, x_opaque)
    makes the stroke fade out horizontally, for the trailing lines."""
    radius = width / 2.0
    segments = list(zip(points, points[1:]))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for x, y in pixels_around(canvas, min(xs) - radius, min(ys) - radius, max(xs) + radius, max(ys) + radius):
        px, py = x + 0.5, y + 0.5
        nearest = min(segment_distance(px, py, ax, ay, bx, by) for (ax, ay), (bx, by) in segments)
        coverage = coverage_from_distance(nearest - radius)
        if fade_from is not None and coverage > 0.0:
            start, end = fade_from
            t = max(0.0, min(1.0, (px - start) / (end - start)))
            coverage *= t * t * (3.0 - 2.0 * t)
        canvas.blend(x, y, colour, coverage)


def arc(cx, cy, rx, ry, start_degrees, end_degrees, steps=24):
    """Points along an ellipse, screen coordinates (y down): 0 degrees is the
    right-hand point, 90 the bottom one."""
    points = []
    for i in range(steps + 1):
        t = math.radians(start_degrees + (end_degrees - start_degrees) * i / steps)
        points.append((cx + rx * math.cos(t), cy + ry * math.sin(t)))
    return points


# Letters as polylines in a unit box (x right, y down), with their widths.
LETTERS = {
    "V": (0.92, [[(0.0, 0.0), (0.5, 1.0), (1.0, 0.0)]]),
    "O": (1.0, [arc(0.5, 0.5, 0.5, 0.5, 0.0, 360.0, 40)]),
    "S": (0.82, [arc(0.5, 0.25, 0.5, 0.25, -25.0, -270.0) + arc(0.5, 0.75, 0.5, 0.25, -90.0, 155.0)[1:]]),
    "C": (0.88, [arc(0.5, 0.5, 0.5, 0.5, -42.0, -318.0, 32)]),
    "A": (0.96, [[(0.0, 1.0), (0.5, 0.0), (1.0, 1.0)], [(0.24, 0.66), (0.76, 0.66)]]),
    "K": (0.82, [[(0.0, 0.0), (0.0, 1.0)], [(1.0, 0.0), (0.0, 0.62)], [(0.36, 0.4), (1.0, 1.0)]]),
    "E": (0.74, [[(1.0, 0.0), (0.0, 0.0), (0.0, 1.0), (1.0, 1.0)], [(0.0, 0.5), (0.82, 0.5)]]),
    "L": (0.7, [[(0.0, 0.0), (0.0, 1.0), (1.0, 1.0)]]),
    "P": (0.78, [[(0.0, 1.0), (0.0, 0.0), (0.45, 0.0)] + arc(0.45, 0.27, 0.55, 0.27, -90.0, 90.0)[1:] + [(0.0, 0.54)]]),
}


def draw_word(canvas, text, left, top, height, stroke_width, gap, space, colour):
    """Draws text in the stroked letters; the box is the outer edge of the ink."""
    inset = stroke_width / 2.0
    inner_height = height - stroke_width
    x = left
    for letter in text:
        if letter == " ":
            x += space
            continue
        width, lines = LETTERS[letter]
        inner_width = width * inner_height * 0.56
        for line in lines:
            stroke(canvas, [(x + inset + u * inner_width, top + inset + v * inner_height) for u, v in line],
                   stroke_width, colour)
        x += inner_width + stroke_width + gap
    return x - gap


def word_width(text, height, stroke_width, gap, space):
    inner_height = height - stroke_width
    total = 0.0
    for i, letter in enumerate(text):
        if letter == " ":
            total += space
            continue
        total += LETTERS[letter][0] * inner_height * 0.56 + stroke_width
        if i + 1 < len(text):
            total += gap
    return total


def draw_logo():
    canvas = Canvas(WIDTH, HEIGHT, AMBER)

    # Trailing lines behind the craft, fading out to the left.
    for y, x0, x1 in ((40.0, 30.0, 116.0), (54.0, 10.0, 108.0), (68.0, 30.0, 116.0)):
        stroke(canvas, [(x0, y), (x1, y)], 5.0, EMBER, fade_from=(x0, x0 + 0.7 * (x1 - x0)))

    # The craft, seen from above and flying right: a long nose, wings swept
    # back to sharp tips, and a notched tail.
    hull = [
        (264.0, 54.0),   # nose
        (222.0, 47.5),
        (192.0, 42.0),
        (170.0, 30.0),
        (136.0, 8.0),    # upper wing tip
        (150.0, 30.0),
        (156.0, 41.0),
        (124.0, 45.0),   # engine block
        (118.0, 54.0),
        (124.0, 63.0),
        (156.0, 67.0),
        (150.0, 78.0),
        (136.0, 100.0),  # lower wing tip
        (170.0, 78.0),
        (192.0, 66.0),
        (222.0, 60.5),
    ]
    fill_polygon(canvas, hull, AMBER)
    # The canopy: a slim slot in the deeper tone along the hull's axis.
    canopy = [(236.0, 54.0), (210.0, 50.0), (190.0, 54.0), (210.0, 58.0)]
    fill_polygon(canvas, canopy, EMBER)
    # Wing seams, thin and in the deeper tone, give the silhouette some depth.
    stroke(canvas, [(160.0, 28.0), (182.0, 45.0)], 1.6, EMBER)
    stroke(canvas, [(160.0, 80.0), (182.0, 63.0)], 1.6, EMBER)

    # A hairline rule between the emblem and the name.
    stroke(canvas, [(40.0, 114.0), (237.0, 114.0)], 1.5, EMBER)

    # The name, centred.
    text = "VOSCA KELPA"
    height, stroke_width, gap, space = 34.0, 6.0, 5.0, 14.0
    left = (WIDTH - word_width(text, height, stroke_width, gap, space)) / 2.0
    draw_word(canvas, text, left, 128.0, height, stroke_width, gap, space, AMBER)
    return canvas


def bmp_bytes(canvas):
    pixels = canvas.pixel_bytes()
    header_size = 108
    offset = 14 + header_size
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack(
        "<IiiHHIIiiII" + "IIII" + "I" + "36s" + "III",
        header_size, canvas.width, canvas.height,  # positive height: rows bottom-up
        1, 32, 3,                                  # planes, bits per pixel, BI_BITFIELDS
        len(pixels), 2835, 2835,                   # image size, 72 dots per inch
        0, 0,                                      # no palette
        0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000,
        0x73524742,                                # colour space "sRGB"
        bytes(36), 0, 0, 0,                        # end points and gamma: unused with sRGB
    )
    assert len(info_header) == header_size
    return file_header + info_header + pixels


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    data = bmp_bytes(draw_logo())
    with open(argv[1], "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
