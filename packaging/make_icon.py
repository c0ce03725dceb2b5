#!/usr/bin/env python3
"""Draws the game's icon: the red tractor on a field of ripe crop rows under
the window's sky, in the colours the scenes give them (scenes/assets.json),
so the menu entry looks like the game. Writes a 256 x 256 RGBA PNG.

    packaging/make_icon.py [OUT.png]     (default: packaging/farmgame.png)

Only the standard library: the PNG is written by hand (zlib and struct)."""

import json
import math
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZE = 256
SAMPLES = 3  # per side of a pixel: edges are smoothed by averaging 9 samples

# The window clears to this before drawing the land: the game's sky.
SKY = (0.55, 0.75, 0.95)
TYRE = (0.13, 0.12, 0.12)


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


class Icon:
    def __init__(self, colours):
        self.paint = colours["TractorPaintRed"]
        self.crop = colours["Crop"]
        self.ploughed = colours["SoilPloughed"]
        self.grass = colours["Grass"]
        self.hub = colours["CornYellow"]
        self.steel = colours["Steel"]
        self.glass = mix(SKY, (1.0, 1.0, 1.0), 0.45)

    def inside_tile(self, x, y):
        """The rounded square the icon sits on."""
        margin, radius = 0.02, 0.17
        cx = min(max(x, margin + radius), 1 - margin - radius)
        cy = min(max(y, margin + radius), 1 - margin - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    def land(self, x, y):
        horizon = 0.47
        if y < horizon:
            return mix(SKY, (0.85, 0.92, 1.0), (y / horizon) ** 2)
        if y < horizon + 0.05:
            return self.grass
        # Crop rows running to a point on the horizon, lighter far away.
        u = (x - 0.5) / (y - horizon + 0.02)
        row = math.floor(u * 2.2 + 0.5)
        colour = self.crop if row % 2 == 0 else self.ploughed
        return scaled(colour, 0.8 + 0.35 * (y - horizon))

    def tractor(self, x, y):
        """The tractor's colour at (x, y), or None off it; facing right."""
        def circle(cx, cy, r):
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

        def box(x0, y0, x1, y1):
            return x0 <= x <= x1 and y0 <= y <= y1

        for cx, cy, r in ((0.34, 0.70, 0.16), (0.74, 0.77, 0.09)):
            if circle(cx, cy, r * 0.22):
                return TYRE
            if circle(cx, cy, r * 0.55):
                return self.hub
            if circle(cx, cy, r):
                # Tread: the tyre's rim darker in short steps.
                angle = math.atan2(y - cy, x - cx)
                tread = circle(cx, cy, r * 0.88) or math.sin(angle * 14) > 0
                return TYRE if tread else scaled(TYRE, 0.5)
        if box(0.22, 0.25, 0.54, 0.30):
            return scaled(self.paint, 0.55)  # roof
        if box(0.29, 0.33, 0.47, 0.50):
            return self.glass
        if box(0.25, 0.30, 0.51, 0.62):
            return self.paint  # cab
        if box(0.78, 0.36, 0.81, 0.52):
            return self.steel  # exhaust
        if box(0.47, 0.50, 0.88, 0.68) and not (x > 0.84 and y < 0.54):
            grille = x > 0.85 and int((y - 0.5) * 60) % 2 == 0
            return scaled(self.paint, 0.6) if grille else self.paint
        if box(0.25, 0.60, 0.88, 0.69):
            return scaled(self.paint, 0.75)  # chassis
        return None

    def sample(self, x, y):
        if not self.inside_tile(x, y):
            return (0.0, 0.0, 0.0, 0.0)
        colour = self.tractor(x, y) or self.land(x, y)
        return (*colour, 1.0)

    def pixels(self):
        rows = []
        step = 1.0 / (SIZE * SAMPLES)
        for py in range(SIZE):
            row = bytearray([0])  # PNG filter: none
            for px in range(SIZE):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        r, g, b, a = self.sample((px * SAMPLES + sx + 0.5) * step, (py * SAMPLES + sy + 0.5) * step)
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                alpha = acc[3]
                if alpha == 0:
                    row += bytes(4)
                    continue
                row += bytes(round(255 * min(1.0, c / alpha)) for c in acc[:3])
                row.append(round(255 * alpha / (SAMPLES * SAMPLES)))
            rows.append(bytes(row))
        return b"".join(rows)


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rgba_rows, 9)) + chunk(b"IEND", b"")


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "packaging" / "farmgame.png"
    out.write_bytes(png(SIZE, SIZE, Icon(asset_colours()).pixels()))
    print(f"make_icon: wrote {out}")


if __name__ == "__main__":
    main()
