#!/usr/bin/env python3
"""Writes src/platform/ui/font_metrics_table.cpp: how far each glyph the UI's
font bakes advances the pen, read from assets/fonts/DejaVuSans.ttf. The
scene checker measures labels with this table and the window bakes the same
glyphs from the same file, so a label the checker passes is drawn whole.
Pure Python; run it again after the font or the baked character set changes
(`--check` compares the kept table with the font instead of writing it).

Advances are kept as the font's own integer units with the height they are
measured against (ascender minus descender, the height a font drawn at N
pixels fills), which is how the window's rasteriser scales them too.
"""
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONT = ROOT / "assets" / "fonts" / "DejaVuSans.ttf"
OUT = ROOT / "src" / "platform" / "ui" / "font_metrics_table.cpp"

# The characters baked: ASCII, Latin-1 and Latin Extended-A (every European
# language the game may be read in), the typographic punctuation the texts
# use, and the signs the HUD draws as text (tick, cross, warning).
RANGES = [
    (0x0020, 0x007E),
    (0x00A0, 0x017F),
    (0x2010, 0x2027),
    (0x2030, 0x203A),
    (0x20AC, 0x20AC),
    (0x2190, 0x2193),
    (0x26A0, 0x26A0),
    (0x2713, 0x2718),
    (0xFFFD, 0xFFFD),
]


def tables(data):
    count = struct.unpack_from(">H", data, 4)[0]
    found = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        found[tag.decode()] = (offset, length)
    return found


def cmap_format4(data, offset):
    count = struct.unpack_from(">H", data, offset + 2)[0]
    for i in range(count):
        platform, encoding, sub = struct.unpack_from(">HHI", data, offset + 4 + 8 * i)
        at = offset + sub
        if platform == 3 and encoding == 1 and struct.unpack_from(">H", data, at)[0] == 4:
            return at
    raise SystemExit("make_font_metrics: the font has no Unicode BMP character map (format 4)")


def glyph_index(data, at, code):
    segs = struct.unpack_from(">H", data, at + 6)[0] // 2
    ends = at + 14
    starts = ends + 2 * segs + 2
    deltas = starts + 2 * segs
    range_offsets = deltas + 2 * segs
    for s in range(segs):
        end = struct.unpack_from(">H", data, ends + 2 * s)[0]
        if code > end:
            continue
        start = struct.unpack_from(">H", data, starts + 2 * s)[0]
        if code < start:
            return 0
        delta = struct.unpack_from(">h", data, deltas + 2 * s)[0]
        ro = struct.unpack_from(">H", data, range_offsets + 2 * s)[0]
        if ro == 0:
            return (code + delta) & 0xFFFF
        g = struct.unpack_from(">H", data, range_offsets + 2 * s + ro + 2 * (code - start))[0]
        return (g + delta) & 0xFFFF if g else 0
    return 0


def metrics():
    data = FONT.read_bytes()
    t = tables(data)
    hhea = t["hhea"][0]
    ascender, descender = struct.unpack_from(">hh", data, hhea + 4)
    metric_count = struct.unpack_from(">H", data, hhea + 34)[0]
    hmtx = t["hmtx"][0]
    cmap = cmap_format4(data, t["cmap"][0])
    advances = []
    for first, last in RANGES:
        for code in range(first, last + 1):
            glyph = glyph_index(data, cmap, code)
            if glyph == 0:
                continue  # not in the font: drawn (and measured) as the fallback
            advance = struct.unpack_from(">H", data, hmtx + 4 * min(glyph, metric_count - 1))[0]
            advances.append((code, advance))
    return ascender - descender, advances


def source():
    height, advances = metrics()
    lines = [
        "// Written by assets/tools/make_font_metrics.py from assets/fonts/DejaVuSans.ttf:",
        "// do not edit; run the script again after the font or its ranges change.",
        '#include "platform/ui/font_metrics.h"',
        "",
        "// The table is laid out by its writer, not the house style.",
        "// clang-format off",
        "namespace platform {",
        "",
        f"const int kUiFontHeightUnits = {height};",
        "",
        "const std::vector<UiGlyphRange>& UiFontRanges() {",
        "  static const std::vector<UiGlyphRange> ranges = {",
    ]
    lines += [f"      {{0x{a:04X}, 0x{b:04X}}}," for a, b in RANGES]
    lines += [
        "  };",
        "  return ranges;",
        "}",
        "",
        "const std::vector<UiGlyphAdvance>& UiFontAdvances() {",
        "  static const std::vector<UiGlyphAdvance> advances = {",
    ]
    row = []
    for code, advance in advances:
        row.append(f"{{0x{code:04X}, {advance}}},")
        if len(row) == 6:
            lines.append("      " + " ".join(row))
            row = []
    if row:
        lines.append("      " + " ".join(row))
    lines += ["  };", "  return advances;", "}", "", "}  // namespace platform", "// clang-format on", ""]
    return "\n".join(lines)


def main():
    text = source()
    if "--check" in sys.argv[1:]:
        if OUT.read_text() != text:
            raise SystemExit(f"make_font_metrics: {OUT.relative_to(ROOT)} is not what the font gives; run the script")
        return
    OUT.write_text(text)


if __name__ == "__main__":
    main()
