#!/usr/bin/env python3
"""Draws the game's icon: the red tractor on a field of ripe crop rows under
the window's sky, in the colours the scenes give them (scenes/assets.json),
so the menu entry looks like the game.

    packaging/make_icon.py [OUT_DIR]     (default: packaging/icons)

One description of the picture (a list of shapes over the land) is drawn two
ways: as a scalable SVG, and as RGBA PNGs at every size a desktop asks for
(16 to 512 pixels), so the sizes never drift apart. Only the standard
library: the PNG is written by hand (zlib and struct)."""

import json
import math
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZES = (16, 32, 48, 64, 128, 256, 512)
SAMPLES = 3  # per side of a pixel: edges are smoothed by averaging 9 samples

# The window clears to this before drawing the land: the game's sky.
SKY = (0.55, 0.75, 0.95)
SKY_TOP = (0.85, 0.92, 1.0)
TYRE = (0.13, 0.12, 0.12)
HORIZON = 0.47
GRASS_DEPTH = 0.05
# The crop rows meet at this point above the horizon, this many rows a unit.
VANISH = (0.5, HORIZON - 0.02)
ROWS_PER_UNIT = 2.2
TILE_MARGIN, TILE_RADIUS = 0.02, 0.17
TREAD_TEETH = 14


def asset_colours():
    """Material colours and texture tints by name, from the game's asset table."""
    text = (ROOT / "scenes" / "assets.json").read_text()
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))
    colours = {}
    for asset in json.loads(text)["assets"]:
        rgb = asset.get("color") or asset.get("tint")
        if rgb:
            colours[asset["name"]] = tuple(rgb[:3])
    return colours


def scaled(rgb, factor):
    return tuple(min(1.0, c * factor) for c in rgb)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def tractor_shapes(colours):
    """The tractor facing right, front to back: the first shape that holds a
    point gives its colour. ('circle', cx, cy, r) or ('box', x0, y0, x1, y1);
    a tyre is ('tyre', cx, cy, r)."""
    paint, hub, steel = colours["TractorPaintRed"], colours["CornYellow"], colours["Steel"]
    glass = mix(SKY, (1.0, 1.0, 1.0), 0.45)
    shapes = []
    for cx, cy, r in ((0.34, 0.70, 0.16), (0.74, 0.77, 0.09)):
        shapes += [(("circle", cx, cy, r * 0.22), TYRE), (("circle", cx, cy, r * 0.55), hub),
                   (("tyre", cx, cy, r), TYRE)]
    shapes += [
        (("box", 0.22, 0.25, 0.54, 0.30), scaled(paint, 0.55)),  # roof
        (("box", 0.29, 0.33, 0.47, 0.50), glass),
        (("box", 0.25, 0.30, 0.51, 0.62), paint),  # cab
        (("box", 0.78, 0.36, 0.81, 0.52), steel),  # exhaust
        (("box", 0.85, 0.54, 0.88, 0.68), scaled(paint, 0.6)),  # grille
        (("box", 0.47, 0.50, 0.85, 0.68), paint),  # bonnet
        (("box", 0.25, 0.60, 0.88, 0.69), scaled(paint, 0.75)),  # chassis
    ]
    return shapes


def row_shade(y):
    """Crop rows are lighter towards the viewer."""
    return 0.8 + 0.35 * (y - HORIZON)


class Picture:
    def __init__(self, colours):
        self.crop = colours["Crop"]
        self.ploughed = colours["SoilPloughed"]
        self.grass = colours["Grass"]
        self.shapes = tractor_shapes(colours)

    # --- as pixels -----------------------------------------------------------

    @staticmethod
    def inside_tile(x, y):
        """The rounded square the icon sits on."""
        low, high = TILE_MARGIN + TILE_RADIUS, 1 - TILE_MARGIN - TILE_RADIUS
        cx, cy = min(max(x, low), high), min(max(y, low), high)
        return (x - cx) ** 2 + (y - cy) ** 2 <= TILE_RADIUS * TILE_RADIUS

    def land(self, x, y):
        if y < HORIZON:
            return mix(SKY, SKY_TOP, (y / HORIZON) ** 2)
        if y < HORIZON + GRASS_DEPTH:
            return self.grass
        u = (x - VANISH[0]) / (y - VANISH[1])
        row = math.floor(u * ROWS_PER_UNIT + 0.5)
        colour = self.crop if row % 2 == 0 else self.ploughed
        return scaled(colour, row_shade(y))

    @staticmethod
    def holds(shape, x, y):
        kind, *v = shape
        if kind == "box":
            return v[0] <= x <= v[2] and v[1] <= y <= v[3]
        return (x - v[0]) ** 2 + (y - v[1]) ** 2 <= v[2] * v[2]

    def colour_at(self, x, y):
        for shape, colour in self.shapes:
            if not self.holds(shape, x, y):
                continue
            if shape[0] == "tyre":
                _, cx, cy, r = shape
                # Tread: the tyre's rim darker in short steps.
                rim = (x - cx) ** 2 + (y - cy) ** 2 > (r * 0.88) ** 2
                if rim and math.sin(math.atan2(y - cy, x - cx) * TREAD_TEETH) <= 0:
                    return scaled(colour, 0.5)
            return colour
        return self.land(x, y)

    def sample(self, x, y):
        if not self.inside_tile(x, y):
            return (0.0, 0.0, 0.0, 0.0)
        return (*self.colour_at(x, y), 1.0)

    def pixels(self, size):
        rows = []
        step = 1.0 / (size * SAMPLES)
        for py in range(size):
            row = bytearray([0])  # PNG filter: none
            for px in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        r, g, b, a = self.sample((px * SAMPLES + sx + 0.5) * step, (py * SAMPLES + sy + 0.5) * step)
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                if acc[3] == 0:
                    row += bytes(4)
                    continue
                row += bytes(round(255 * min(1.0, c / acc[3])) for c in acc[:3])
                row.append(round(255 * acc[3] / (SAMPLES * SAMPLES)))
            rows.append(bytes(row))
        return b"".join(rows)

    # --- as a scalable drawing, in a 1 x 1 view box --------------------------

    def svg(self):
        parts = [
            '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 1 1">',
            "<defs>",
            f'<clipPath id="tile"><rect x="{TILE_MARGIN}" y="{TILE_MARGIN}" width="{1 - 2 * TILE_MARGIN}"'
            f' height="{1 - 2 * TILE_MARGIN}" rx="{TILE_RADIUS}"/></clipPath>',
            '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{hex_colour(SKY)}"/><stop offset="1" stop-color="{hex_colour(SKY_TOP)}"/>'
            "</linearGradient>",
            "</defs>",
            '<g clip-path="url(#tile)">',
            f'<rect x="0" y="0" width="1" height="{HORIZON}" fill="url(#sky)"/>',
            f'<rect x="0" y="{HORIZON}" width="1" height="{1 - HORIZON}" fill="{hex_colour(self.grass)}"/>',
        ]
        parts += self.svg_rows()
        parts += [f'<rect x="0" y="{HORIZON}" width="1" height="{GRASS_DEPTH}" fill="{hex_colour(self.grass)}"/>']
        for shape, colour in reversed(self.shapes):
            parts.append(svg_shape(shape, colour))
        parts += ["</g>", "</svg>", ""]
        return "\n".join(parts)

    def svg_rows(self):
        """Each crop row is a wedge from the vanishing point to the bottom edge."""
        top, bottom = HORIZON + GRASS_DEPTH, 1.0
        parts = []
        for row in range(-8, 9):
            lo, hi = (row - 0.5) / ROWS_PER_UNIT, (row + 0.5) / ROWS_PER_UNIT
            corners = [(VANISH[0] + lo * (y - VANISH[1]), y) for y in (top, bottom)]
            corners += [(VANISH[0] + hi * (y - VANISH[1]), y) for y in (bottom, top)]
            colour = self.crop if row % 2 == 0 else self.ploughed
            points = " ".join(f"{x:.4f},{y:.4f}" for x, y in corners)
            parts.append(f'<polygon points="{points}" fill="{hex_colour(scaled(colour, row_shade(0.75)))}"/>')
        return parts


def hex_colour(rgb):
    return "#" + "".join(f"{round(255 * min(1.0, max(0.0, c))):02x}" for c in rgb)


def svg_shape(shape, colour):
    kind, *v = shape
    if kind == "box":
        return (f'<rect x="{v[0]}" y="{v[1]}" width="{v[2] - v[0]:.4f}" height="{v[3] - v[1]:.4f}"'
                f' fill="{hex_colour(colour)}"/>')
    circle = f'<circle cx="{v[0]}" cy="{v[1]}" r="{v[2]:.4f}" fill="{hex_colour(colour)}"/>'
    if kind == "circle":
        return circle
    # The tyre's tread: dashes round the rim, as many as the pixels draw.
    cx, cy, r = v
    middle = r * 0.94
    dash = math.pi * middle / TREAD_TEETH
    return (circle + f'<circle cx="{cx}" cy="{cy}" r="{middle:.4f}" fill="none"'
            f' stroke="{hex_colour(scaled(colour, 0.5))}"'
            f' stroke-width="{r * 0.12:.4f}" stroke-dasharray="{dash:.4f} {dash:.4f}"/>')


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rgba_rows, 9))
            + chunk(b"IEND", b""))


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "packaging" / "icons"
    out.mkdir(parents=True, exist_ok=True)
    picture = Picture(asset_colours())
    (out / "farmgame.svg").write_text(picture.svg())
    for size in SIZES:
        (out / f"farmgame-{size}.png").write_bytes(png(size, size, picture.pixels(size)))
    print(f"make_icon: wrote {out}/farmgame.svg and {len(SIZES)} PNGs ({', '.join(map(str, SIZES))} px)")


if __name__ == "__main__":
    main()
