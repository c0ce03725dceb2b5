#!/usr/bin/env python3
"""Makes the game's low-poly models as glTF 2.0 binary files (.glb) under
assets/models/, from the recipes below. Pure Python, no other program: the
same recipes write the same bytes on every machine, so the files are kept in
the repository and `assets/tools/make_models --check` can compare them.

Conventions the window's renderer reads:
- Recipes are written in the game's axes (x right, y up, z forward, metres)
  and stored in glTF's (x to the left when facing +z), so any glTF viewer
  shows the model the right way round.
- A material whose name starts with "Paint" is coloured by the scene's
  material (the tractor's chosen paint, the villager's shirt); the others
  keep their own colour (tyres, glass, skin).
- A part node's extras say how it moves: {"role": "wheel"} turns with the
  vehicle's speed about its own x axis, {"role": "wheel", "steer": true} also
  steers; {"role": "limb", "swing": degrees} swings about its own x axis at
  the node's origin (hip, shoulder) with the walk cycle.
- The scene's extras {"box": [[lo], [hi]]} is the box the model fills: the
  mesh renderer's size scales that box, so parts may reach out of it (a
  drawbar to the tractor's hitch) without shrinking the rest.
"""

import json
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "models")

# ---- colours --------------------------------------------------------------------------------

TYRE = (0.08, 0.08, 0.09)
RIM = (0.75, 0.72, 0.2)
GLASS = (0.35, 0.55, 0.65)
STEEL = (0.55, 0.57, 0.6)
DARK_STEEL = (0.3, 0.31, 0.33)
BLACK = (0.1, 0.1, 0.1)
WHITE = (0.95, 0.95, 0.93)
SKIN = (0.87, 0.68, 0.52)
TROUSERS = (0.22, 0.2, 0.25)
BOOTS = (0.2, 0.13, 0.08)
HAIR = (0.2, 0.13, 0.07)
TRUNK = (0.4, 0.27, 0.15)
ROOF = (0.45, 0.17, 0.12)
WOOD = (0.55, 0.38, 0.22)
DOOR = (0.35, 0.22, 0.12)
LAMP = (1.0, 0.95, 0.7)
HORN = (0.85, 0.8, 0.7)
PATCH = (0.12, 0.1, 0.1)
CORN = (0.98, 0.85, 0.2)
HUSK = (0.55, 0.7, 0.25)
PUMPKIN = (0.95, 0.5, 0.1)
STALK = (0.35, 0.5, 0.15)
HAY = (0.9, 0.8, 0.45)
LOG = (0.5, 0.33, 0.18)
LOG_END = (0.8, 0.65, 0.45)
CRATE = (0.6, 0.42, 0.22)
RED = (0.85, 0.12, 0.1)
PAINT = "Paint"
PAINT_DARK = "PaintDark"


# ---- meshes ---------------------------------------------------------------------------------

class Mesh:
    """Flat-shaded triangles, each with a material name."""

    def __init__(self):
        self.tris = []

    def tri(self, mat, a, b, c):
        self.tris.append((mat, a, b, c))

    def quad(self, mat, a, b, c, d):
        self.tri(mat, a, b, c)
        self.tri(mat, a, c, d)

    def box(self, mat, lo, hi):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        p = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
             (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        # Corners of each face in the order that makes cross(b - a, c - a) point out.
        for f in ((0, 3, 2, 1), (4, 5, 6, 7), (0, 4, 7, 3), (1, 2, 6, 5), (3, 7, 6, 2), (0, 1, 5, 4)):
            self.quad(mat, *[p[i] for i in f])
        return self

    def prism_x(self, mat, x0, x1, profile):
        """A solid along x whose cross-section is the convex (z, y) polygon `profile`."""
        n = len(profile)
        mz = sum(z for z, _ in profile) / n
        my = sum(y for _, y in profile) / n
        inside = ((x0 + x1) / 2, my, mz)
        for i in range(n):
            (za, ya), (zb, yb) = profile[i], profile[(i + 1) % n]
            self.oriented_quad(mat, ((x0, ya, za), (x1, ya, za), (x1, yb, zb), (x0, yb, zb)), inside)
        for i in range(1, n - 1):
            (za, ya), (zb, yb), (zc, yc) = profile[0], profile[i], profile[i + 1]
            self.oriented_tri(mat, ((x1, ya, za), (x1, yb, zb), (x1, yc, zc)), inside)
            self.oriented_tri(mat, ((x0, ya, za), (x0, yb, zb), (x0, yc, zc)), inside)
        return self

    def cylinder(self, mat, axis, centre, radius, half_length, sides=10, cap_mat=None):
        """A closed cylinder along axis 'x', 'y' or 'z'."""
        cap_mat = cap_mat or mat

        def at(angle, along):
            u, v = math.cos(angle) * radius, math.sin(angle) * radius
            cx, cy, cz = centre
            if axis == "x":
                return (cx + along, cy + v, cz + u)
            if axis == "y":
                return (cx + v, cy + along, cz + u)
            return (cx + u, cy + v, cz + along)

        h = half_length
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            side = [at(a0, -h), at(a1, -h), at(a1, h), at(a0, h)]
            ct = {"x": (centre[0] + h, centre[1], centre[2]), "y": (centre[0], centre[1] + h, centre[2]),
                  "z": (centre[0], centre[1], centre[2] + h)}[axis]
            cb = {"x": (centre[0] - h, centre[1], centre[2]), "y": (centre[0], centre[1] - h, centre[2]),
                  "z": (centre[0], centre[1], centre[2] - h)}[axis]
            self.oriented_quad(mat, side, centre)
            self.oriented_tri(cap_mat, (ct, at(a0, h), at(a1, h)), centre)
            self.oriented_tri(cap_mat, (cb, at(a1, -h), at(a0, -h)), centre)
        return self

    def cone_y(self, mat, centre, radius, height, sides=8):
        cx, cy, cz = centre
        tip = (cx, cy + height, cz)
        mid = (cx, cy, cz)
        inside = (cx, cy + height * 0.3, cz)
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            p0 = (cx + math.sin(a0) * radius, cy, cz + math.cos(a0) * radius)
            p1 = (cx + math.sin(a1) * radius, cy, cz + math.cos(a1) * radius)
            self.oriented_tri(mat, (tip, p0, p1), inside)
            self.oriented_tri(mat, (mid, p0, p1), inside)
        return self

    def sphere(self, mat, centre, radius, rings=5, sides=8, squash=(1.0, 1.0, 1.0)):
        sx, sy, sz = squash

        def at(r, s):
            t = math.pi * r / rings
            a = 2 * math.pi * s / sides
            return (centre[0] + radius * sx * math.sin(t) * math.sin(a), centre[1] + radius * sy * math.cos(t),
                    centre[2] + radius * sz * math.sin(t) * math.cos(a))

        for r in range(rings):
            for s in range(sides):
                a, b, c, d = at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)
                if r == 0:
                    self.oriented_tri(mat, (a, c, d), centre)
                elif r == rings - 1:
                    self.oriented_tri(mat, (a, b, c), centre)
                else:
                    self.oriented_quad(mat, (a, b, c, d), centre)
        return self

    def oriented_tri(self, mat, corners, inside):
        a, b, c = corners
        n = cross(sub(b, a), sub(c, a))
        centroid = tuple((a[i] + b[i] + c[i]) / 3 for i in range(3))
        if dot(n, sub(centroid, inside)) < 0:
            b, c = c, b
        self.tri(mat, a, b, c)

    def oriented_quad(self, mat, corners, inside):
        a, b, c, d = corners
        self.oriented_tri(mat, (a, b, c), inside)
        self.oriented_tri(mat, (a, c, d), inside)

    def wheel(self, radius, width, sides=12):
        """A tyre with a coloured hub, axle along x, centred on the origin."""
        self.cylinder(TYRE, "x", (0, 0, 0), radius, width / 2, sides)
        for side in (-1, 1):
            self.cylinder(RIM, "x", (side * (width / 2 + 0.005), 0, 0), radius * 0.5, 0.01, 8)
        # A lug across the tread, so the turning shows.
        self.box(BLACK, (-width / 2 - 0.01, radius - 0.04, -0.06), (width / 2 + 0.01, radius + 0.02, 0.06))
        return self


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Model:
    def __init__(self, name, box_lo, box_hi):
        self.name = name
        self.box = (box_lo, box_hi)
        self.parts = []  # (name, Mesh, translation, extras, mesh_key)

    def part(self, name, mesh, at=(0, 0, 0), extras=None, share=None):
        """`share` names an earlier part whose mesh this one reuses (wheels, legs)."""
        self.parts.append((name, mesh, at, extras, share))
        return mesh


# ---- writing glTF binary ----------------------------------------------------------------------

def colour_of(mat):
    if mat == PAINT:
        return (1.0, 1.0, 1.0)
    if mat == PAINT_DARK:
        return (0.7, 0.7, 0.7)
    return mat


def material_name(mat):
    if isinstance(mat, str):
        return mat
    return "Colour_%02x%02x%02x" % tuple(int(round(c * 255)) for c in mat)


def to_gltf(p):
    return (-p[0], p[1], p[2])  # the game's right is glTF's -x


def write_glb(model, path):
    materials, material_index = [], {}
    meshes, mesh_index = [], {}
    blob = bytearray()
    views, accessors = [], []

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        return len(views) - 1

    def add_accessor(values):
        data = b"".join(struct.pack("<3f", *v) for v in values)
        view = add_view(data, 34962)
        # Bounds of the stored single-precision values, so a validator reads them back exactly.
        stored = [struct.unpack("<3f", data[i:i + 12]) for i in range(0, len(data), 12)]
        lo = [min(v[i] for v in stored) for i in range(3)]
        hi = [max(v[i] for v in stored) for i in range(3)]
        accessors.append({"bufferView": view, "componentType": 5126, "count": len(values), "type": "VEC3",
                          "min": lo, "max": hi})
        return len(accessors) - 1

    def material(mat):
        name = material_name(mat)
        if name not in material_index:
            r, g, b = colour_of(mat)
            material_index[name] = len(materials)
            materials.append({"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": [round(r, 4), round(g, 4), round(b, 4), 1.0],
                "metallicFactor": 0.0, "roughnessFactor": 1.0}})
        return material_index[name]

    def gltf_mesh(name, mesh):
        by_mat = {}
        for mat, a, b, c in mesh.tris:
            by_mat.setdefault(material_name(mat), (mat, []))[1].append((a, b, c))
        primitives = []
        for key in by_mat:
            mat, tris = by_mat[key]
            positions, normals = [], []
            for a, b, c in tris:
                # Mirrored into glTF's axes, so the corners swap to stay counter-clockwise outside.
                a, b, c = to_gltf(a), to_gltf(c), to_gltf(b)
                n = cross(sub(b, a), sub(c, a))
                length = math.sqrt(dot(n, n)) or 1.0
                n = tuple(round(x / length, 6) for x in n)
                positions += [a, b, c]
                normals += [n, n, n]
            primitives.append({"attributes": {"POSITION": add_accessor(positions), "NORMAL": add_accessor(normals)},
                               "material": material(mat), "mode": 4})
        meshes.append({"name": name, "primitives": primitives})
        return len(meshes) - 1

    nodes = []
    for name, mesh, at, extras, share in model.parts:
        if share is None:
            mesh_index[name] = gltf_mesh(name, mesh)
        node = {"name": name, "mesh": mesh_index[share or name]}
        if any(at):
            node["translation"] = [round(x, 4) for x in to_gltf(at)]
        if extras:
            node["extras"] = extras
        nodes.append(node)
    lo, hi = model.box
    # The box in glTF's axes: x mirrored, so its ends swap.
    box = [[round(-hi[0], 4), lo[1], lo[2]], [round(-lo[0], 4), hi[1], hi[2]]]
    doc = {
        "asset": {"version": "2.0", "generator": "farmgame assets/tools/make_models.py"},
        "scene": 0,
        "scenes": [{"name": model.name, "nodes": list(range(len(nodes))), "extras": {"box": box}}],
        "nodes": nodes, "meshes": meshes, "materials": materials,
        "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(blob)}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    while len(text) % 4:
        text += b" "
    while len(blob) % 4:
        blob.append(0)
    total = 12 + 8 + len(text) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, total))
        f.write(struct.pack("<I4s", len(text), b"JSON"))
        f.write(text)
        f.write(struct.pack("<I4s", len(blob), b"BIN\0"))
        f.write(bytes(blob))


# ---- the recipes ----------------------------------------------------------------------------
# Each fills the box its scene object's mesh renderer is sized to.

def add_wheels(m, axle_z, radius, width, track, steer, prefix):
    first = None
    for side, x in (("Left", -track), ("Right", track)):
        name = prefix + side
        extras = {"role": "wheel", "steer": True} if steer else {"role": "wheel"}
        if first is None:
            m.part(name, Mesh().wheel(radius, width), (x, radius, axle_z), extras)
            first = name
        else:
            m.part(name, None, (x, radius, axle_z), extras, share=first)


def tractor(name="tractor", broken=False):
    # The tractor's box is 2 x 1.8 x 4 around its body centre; its wheels rest on y = -0.9.
    m = Model(name, (-1, -0.9, -2), (1, 0.9, 2))
    body = Mesh()
    base = -0.9
    body.box(PAINT, (-0.45, base + 0.55, -0.6), (0.45, base + 1.05, 1.9))      # bonnet and frame
    body.box(DARK_STEEL, (-0.35, base + 0.35, -1.4), (0.35, base + 0.6, 1.7))  # chassis under it
    body.box(BLACK, (-0.5, base + 0.6, 1.85), (0.5, base + 1.0, 1.98))         # grille
    for x in (-0.32, 0.32):
        body.box(LAMP, (x - 0.1, base + 0.85, 1.97), (x + 0.1, base + 0.97, 2.0))
    body.box(PAINT, (-0.75, base + 0.85, -1.6), (0.75, base + 1.0, -0.55))    # cab floor and mudguards
    for x in (-0.72, 0.62):
        body.box(PAINT_DARK, (x, base + 0.95, -1.7), (x + 0.1, base + 1.7, -0.5))  # fenders
    # The cab: four posts, glass, a roof.
    for x in (-0.6, 0.52):
        for z in (-1.55, -0.7):
            body.box(BLACK, (x, base + 1.0, z), (x + 0.08, base + 1.75, z + 0.08))
    body.box(GLASS, (-0.58, base + 1.05, -0.72), (0.58, base + 1.65, -0.66))
    body.box(GLASS, (-0.6, base + 1.05, -1.5), (-0.57, base + 1.65, -0.75))
    body.box(GLASS, (0.57, base + 1.05, -1.5), (0.6, base + 1.65, -0.75))
    body.box(PAINT, (-0.7, base + 1.75, -1.65), (0.7, base + 1.83, -0.6))
    body.box(BLACK, (-0.2, base + 1.0, -1.3), (0.2, base + 1.35, -1.0))        # seat
    # Exhaust stack, bent over on the broken one.
    if broken:
        body.box(BLACK, (0.2, base + 1.05, 0.9), (0.3, base + 1.3, 1.0))
        body.box(BLACK, (0.2, base + 1.3, 0.9), (0.55, base + 1.38, 1.0))
    else:
        body.cylinder(BLACK, "y", (0.25, base + 1.3, 1.0), 0.05, 0.3, 6)
    body.box(DARK_STEEL, (-0.1, base + 0.45, -2.0), (0.1, base + 0.6, -1.4))  # hitch
    m.part("Body", body)
    add_wheels(m, -1.1, 0.75, 0.45, 0.78, False, "RearWheel")
    add_wheels(m, 1.35, 0.42, 0.28, 0.62, True, "FrontWheel")
    if broken:
        # Sags on a flat front tyre: the whole body part is shared as it is.
        pass
    # Shift every part so the box's floor is the wheels' ground line.
    shift(m, (0, base, 0), skip_body=True)
    return m


def tow_bar(m, front_z, length, height):
    """A towing bar from the front of a towed vehicle forward to the tractor's hitch."""
    bar = Mesh()
    bar.box(DARK_STEEL, (-0.06, height - 0.05, front_z), (0.06, height + 0.05, front_z + length))
    for x in (-0.6, 0.6):  # the A-frame's arms to the towed vehicle's front corners
        bar.box(DARK_STEEL, (min(x, 0) - 0.04, height - 0.04, front_z - 0.1),
                (max(x, 0) + 0.04, height + 0.04, front_z + 0.5))
    m.part("TowBar", bar)
    return m


def shift(m, by, skip_body=False):
    parts = []
    for name, mesh, at, extras, share in m.parts:
        if skip_body and name == "Body":
            parts.append((name, mesh, at, extras, share))
            continue
        parts.append((name, mesh, tuple(at[i] + by[i] for i in range(3)), extras, share))
    m.parts = parts


def harvester():
    # 3 x 2.4 x 6, body centre at the box centre; the cutter and reel are their own objects.
    m = Model("harvester", (-1.5, -1.2, -3), (1.5, 1.2, 3))
    b = Mesh()
    g = -1.2
    b.box(PAINT, (-1.05, g + 0.6, -2.6), (1.05, g + 1.9, 1.6))      # body
    b.box(PAINT_DARK, (-1.1, g + 1.9, -2.4), (1.1, g + 2.35, 0.4))  # grain tank
    b.box(STEEL, (-0.9, g + 0.5, 1.6), (0.9, g + 1.2, 3.0))        # feeder to the cutter
    # Cab at the front, high up.
    b.box(PAINT, (-0.8, g + 1.9, 0.5), (0.8, g + 2.0, 1.8))
    b.box(GLASS, (-0.75, g + 2.0, 0.6), (0.75, g + 2.7, 1.75))
    b.box(PAINT, (-0.85, g + 2.7, 0.5), (0.85, g + 2.8, 1.85))
    # The unloading pipe along the left side.
    b.box(PAINT_DARK, (-1.35, g + 2.1, -1.8), (-1.15, g + 2.3, 1.2))
    b.box(BLACK, (-0.5, g + 0.7, -2.75), (0.5, g + 1.3, -2.6))      # straw outlet
    for x in (-0.9, 0.9):
        b.box(LAMP, (x - 0.1, g + 2.55, 1.85), (x + 0.1, g + 2.68, 1.9))
    m.part("Body", b)
    add_wheels(m, 0.9, 0.8, 0.5, 1.05, False, "FrontWheel")
    add_wheels(m, -2.0, 0.5, 0.35, 0.95, True, "RearWheel")  # a harvester steers at the back
    shift(m, (0, g, 0), skip_body=True)
    return m


def cutter():
    m = Model("cutter", (-2.1, -0.25, -0.5), (2.1, 0.25, 0.5))
    c = Mesh()
    c.box(PAINT, (-2.1, -0.25, -0.5), (2.1, 0.05, 0.2))          # trough
    c.box(PAINT, (-2.1, -0.25, -0.5), (-1.95, 0.25, 0.35))       # side plates
    c.box(PAINT, (1.95, -0.25, -0.5), (2.1, 0.25, 0.35))
    for i in range(14):
        x = -1.9 + i * 0.29
        c.tri(STEEL, (x - 0.1, -0.2, 0.2), (x, -0.2, 0.5), (x + 0.1, -0.2, 0.2))  # knife teeth
        c.tri(STEEL, (x - 0.1, -0.18, 0.2), (x + 0.1, -0.18, 0.2), (x, -0.18, 0.5))
    c.cylinder(DARK_STEEL, "x", (0, -0.05, -0.2), 0.18, 1.9, 8)  # auger
    m.part("Cutter", c)
    return m


def reel():
    m = Model("reel", (-2.0, -0.4, -0.4), (2.0, 0.4, 0.4))
    r = Mesh()
    r.cylinder(DARK_STEEL, "x", (0, 0, 0), 0.06, 2.0, 6)
    for k in range(5):
        a = 2 * math.pi * k / 5
        y, z = math.sin(a) * 0.36, math.cos(a) * 0.36
        r.box(PAINT, (-1.95, y - 0.04, z - 0.04), (1.95, y + 0.04, z + 0.04))  # bats
        for x in (-1.9, 0.0, 1.9):
            r.box(PAINT_DARK, (x - 0.03, min(0, y) - 0.02, min(0, z) - 0.02),
                  (x + 0.03, max(0, y) + 0.02, max(0, z) + 0.02))
    m.part("Reel", r)
    return m


def truck():
    # 2.4 x 2.6 x 6, body centre in the box centre.
    m = Model("truck", (-1.2, -1.3, -3), (1.2, 1.3, 3))
    g = -1.3
    b = Mesh()
    b.box(DARK_STEEL, (-0.9, g + 0.45, -2.9), (0.9, g + 0.8, 2.7))   # frame
    b.box(PAINT, (-1.15, g + 0.8, 1.1), (1.15, g + 2.45, 2.9))       # cab
    b.box(GLASS, (-1.0, g + 1.7, 2.88), (1.0, g + 2.3, 2.95))        # windscreen
    for x in (-1.17, 1.15):
        b.box(GLASS, (x, g + 1.7, 1.5), (x + 0.02, g + 2.3, 2.6))
    b.box(BLACK, (-1.2, g + 0.5, 2.9), (1.2, g + 0.8, 3.0))          # bumper
    for x in (-0.85, 0.85):
        b.box(LAMP, (x - 0.15, g + 0.9, 2.9), (x + 0.15, g + 1.05, 2.97))
    b.box(PAINT_DARK, (-1.2, g + 0.8, -3.0), (1.2, g + 2.6, 1.0))   # cargo box
    b.box(DOOR, (-1.0, g + 0.9, -3.02), (1.0, g + 2.5, -2.98))
    m.part("Body", b)
    add_wheels(m, 2.0, 0.5, 0.35, 0.95, True, "FrontWheel")
    add_wheels(m, -1.5, 0.5, 0.45, 0.92, False, "RearWheel")
    add_wheels(m, -2.5, 0.5, 0.45, 0.92, False, "BackWheel")
    shift(m, (0, g, 0), skip_body=True)
    return m


def bus():
    # 2.6 x 3 x 9: the school bus and the broken bus alike.
    m = Model("bus", (-1.3, -1.5, -4.5), (1.3, 1.5, 4.5))
    g = -1.5
    b = Mesh()
    b.box(PAINT, (-1.25, g + 0.5, -4.45), (1.25, g + 2.8, 3.6))     # body
    b.box(PAINT, (-1.2, g + 0.5, 3.6), (1.2, g + 1.6, 4.45))        # bonnet
    b.box(GLASS, (-1.1, g + 1.7, 3.55), (1.1, g + 2.6, 3.62))       # windscreen
    b.box(PAINT_DARK, (-1.25, g + 2.8, -4.4), (1.25, g + 2.95, 3.55))  # roof
    for x in (-1.27, 1.25):
        for i in range(7):
            z = -4.0 + i * 1.05
            b.box(GLASS, (x, g + 1.75, z), (x + 0.02, g + 2.5, z + 0.8))  # windows
        b.box(BLACK, (x, g + 1.2, -4.4), (x + 0.02, g + 1.32, 3.5))      # the side stripe
    b.box(BLACK, (-1.3, g + 0.45, 4.4), (1.3, g + 0.75, 4.55))      # bumpers
    b.box(BLACK, (-1.3, g + 0.45, -4.55), (1.3, g + 0.75, -4.4))
    for x in (-0.9, 0.9):
        b.box(LAMP, (x - 0.15, g + 1.0, 4.44), (x + 0.15, g + 1.2, 4.48))
    b.box(RED, (-1.0, g + 2.4, -4.48), (-0.8, g + 2.6, -4.44))
    b.box(RED, (0.8, g + 2.4, -4.48), (1.0, g + 2.6, -4.44))
    m.part("Body", b)
    add_wheels(m, 3.0, 0.55, 0.4, 1.0, True, "FrontWheel")
    add_wheels(m, -2.8, 0.55, 0.45, 1.0, False, "RearWheel")
    shift(m, (0, g, 0), skip_body=True)
    return m


def person(name="person", officer=False):
    # 0.6 x 1.8 x 0.4; the object's origin at its feet (the renderer's offset lifts the box).
    m = Model(name, (-0.3, -0.9, -0.2), (0.3, 0.9, 0.2))
    body = Mesh()
    body.box(PAINT, (-0.2, -0.05, -0.11), (0.2, 0.55, 0.11))              # shirt (the scene's colour)
    body.box(TROUSERS, (-0.19, -0.12, -0.1), (0.19, -0.02, 0.1))          # belt and hips
    body.box(SKIN, (-0.05, 0.55, -0.05), (0.05, 0.62, 0.05))             # neck
    body.sphere(SKIN, (0, 0.73, 0), 0.13, 4, 8)
    if officer:
        body.box(BLACK, (-0.15, 0.8, -0.15), (0.15, 0.86, 0.2))            # cap and peak
        body.box(PAINT, (-0.14, 0.84, -0.14), (0.14, 0.93, 0.14))
        body.box((0.9, 0.8, 0.2), (-0.04, 0.86, 0.135), (0.04, 0.9, 0.145))  # badge
        body.box((0.9, 0.8, 0.2), (0.06, 0.4, 0.11), (0.14, 0.46, 0.12))
    else:
        body.box(HAIR, (-0.13, 0.78, -0.13), (0.13, 0.87, 0.12))
    m.part("Body", body)
    # Legs hang from the hips and arms from the shoulders; their meshes start at the joint.
    leg = Mesh().box(TROUSERS, (-0.08, -0.7, -0.08), (0.08, 0.0, 0.08))
    leg.box(BOOTS, (-0.085, -0.78, -0.09), (0.085, -0.7, 0.13))
    arm = Mesh().box(PAINT, (-0.055, -0.52, -0.055), (0.055, 0.02, 0.055))
    arm.box(SKIN, (-0.045, -0.62, -0.045), (0.045, -0.52, 0.045))
    m.part("LegLeft", leg, (-0.1, -0.12, 0), {"role": "limb", "swing": 28})
    m.part("LegRight", None, (0.1, -0.12, 0), {"role": "limb", "swing": -28}, share="LegLeft")
    m.part("ArmLeft", arm, (-0.255, 0.52, 0), {"role": "limb", "swing": -24})
    m.part("ArmRight", None, (0.255, 0.52, 0), {"role": "limb", "swing": 24}, share="ArmLeft")
    return m


def cow():
    # 1.0 x 1.4 x 2.2; diagonal legs move together, as a cow walks.
    m = Model("cow", (-0.5, -0.7, -1.1), (0.5, 0.7, 1.1))
    b = Mesh()
    b.box(PAINT, (-0.38, -0.05, -0.85), (0.38, 0.5, 0.6))                # body
    b.box(PATCH, (0.382, 0.1, -0.5), (0.39, 0.4, -0.1))                  # patches
    b.box(PATCH, (-0.39, 0.05, 0.0), (-0.382, 0.35, 0.35))
    b.box(PATCH, (-0.2, 0.501, -0.6), (0.15, 0.51, -0.3))
    b.box(PAINT, (-0.12, 0.25, 0.55), (0.12, 0.5, 0.8))                  # neck
    b.box(PAINT, (-0.17, 0.3, 0.75), (0.17, 0.65, 1.05))                 # head
    b.box((0.9, 0.65, 0.65), (-0.13, 0.3, 1.02), (0.13, 0.45, 1.1))       # muzzle
    b.box(HORN, (-0.28, 0.6, 0.85), (-0.15, 0.65, 0.9))
    b.box(HORN, (0.15, 0.6, 0.85), (0.28, 0.65, 0.9))
    b.box(BLACK, (-0.2, 0.5, 0.8), (-0.17, 0.58, 0.85))                  # ears
    b.box(BLACK, (0.17, 0.5, 0.8), (0.2, 0.58, 0.85))
    b.box(PAINT, (-0.03, -0.2, -0.9), (0.03, 0.45, -0.85))               # tail
    b.box((0.95, 0.7, 0.7), (-0.12, -0.12, -0.35), (0.12, -0.05, -0.15))  # udder
    m.part("Body", b)
    leg = Mesh().box(PAINT, (-0.07, -0.6, -0.07), (0.07, 0.0, 0.07))
    leg.box(BLACK, (-0.075, -0.7, -0.075), (0.075, -0.6, 0.075))
    m.part("LegFrontLeft", leg, (-0.25, 0.0, 0.4), {"role": "limb", "swing": 20})
    m.part("LegFrontRight", None, (0.25, 0.0, 0.4), {"role": "limb", "swing": -20}, share="LegFrontLeft")
    m.part("LegBackLeft", None, (-0.25, 0.0, -0.65), {"role": "limb", "swing": -20}, share="LegFrontLeft")
    m.part("LegBackRight", None, (0.25, 0.0, -0.65), {"role": "limb", "swing": 20}, share="LegFrontLeft")
    return m


def tree():
    # 3 x 7 x 3; the canopy takes the scene's leaf colour.
    m = Model("tree", (-1.5, -3.5, -1.5), (1.5, 3.5, 1.5))
    t = Mesh()
    t.cylinder(TRUNK, "y", (0, -2.5, 0), 0.25, 1.0, 6)
    t.cone_y(PAINT_DARK, (0, -1.8, 0), 1.5, 2.6, 7)
    t.cone_y(PAINT, (0, -0.4, 0), 1.25, 2.5, 7)
    t.cone_y(PAINT, (0, 1.0, 0), 0.9, 2.5, 7)
    m.part("Tree", t)
    return m


def house():
    # 8 x 5 x 8; walls in the scene's colour (brick), a pitched roof.
    m = Model("house", (-4, -2.5, -4), (4, 2.5, 4))
    h = Mesh()
    h.box(PAINT, (-3.6, -2.5, -3.6), (3.6, 0.6, 3.6))
    h.prism_x(ROOF, -3.9, 3.9, [(-4.0, 0.45), (4.0, 0.45), (0, 2.5)])
    h.prism_x(PAINT_DARK, -3.6, 3.6, [(-3.6, 0.6), (3.6, 0.6), (0, 2.2)])  # gables
    h.box(DOOR, (-0.6, -2.5, 3.59), (0.6, -0.6, 3.66))
    for x in (-2.4, 1.6):
        h.box(GLASS, (x, -1.4, 3.59), (x + 0.9, -0.4, 3.65))
        h.box(GLASS, (x, -1.4, -3.65), (x + 0.9, -0.4, -3.59))
    for z in (-2.0, 1.0):
        h.box(GLASS, (3.59, -1.4, z), (3.65, -0.4, z + 0.9))
        h.box(GLASS, (-3.65, -1.4, z), (-3.59, -0.4, z + 0.9))
    h.box(BRICK_CHIMNEY, (1.8, 0.8, -1.5), (2.4, 2.6, -0.9))
    m.part("House", h)
    return m


BRICK_CHIMNEY = (0.5, 0.3, 0.25)


def barn():
    # 8 x 5 x 8, the barn's red in the scene's colour, white trim, a high roof.
    m = Model("barn", (-4, -2.5, -4), (4, 2.5, 4))
    h = Mesh()
    h.box(PAINT, (-3.7, -2.5, -3.7), (3.7, 0.3, 3.7))
    h.prism_x(ROOF, -3.9, 3.9, [(-4.0, 0.2), (4.0, 0.2), (2.6, 1.6), (0, 2.5), (-2.6, 1.6)])
    h.prism_x(PAINT, -3.7, 3.7, [(-3.7, 0.3), (3.7, 0.3), (2.4, 1.5), (0, 2.3), (-2.4, 1.5)])
    h.box(WHITE, (-1.6, -2.5, 3.69), (1.6, -0.1, 3.74))                  # door frame
    h.box(PAINT_DARK, (-1.45, -2.5, 3.72), (1.45, -0.25, 3.77))
    h.tri(WHITE, (-1.45, -2.5, 3.78), (1.45, -0.25, 3.78), (1.3, -0.25, 3.78))  # the door's cross
    h.tri(WHITE, (-1.45, -2.5, 3.78), (-1.3, -2.5, 3.78), (1.45, -0.25, 3.78))
    h.box(WHITE, (-0.5, 0.6, 3.69), (0.5, 1.3, 3.74))                    # hay door
    m.part("Barn", h)
    return m


def shed():
    # The farm shed and the village workshop: a long low building with a roller door.
    m = Model("shed", (-3, -2, -5), (3, 2, 5))
    h = Mesh()
    h.box(PAINT, (-3, -2, -5), (3, 1.0, 5))
    h.prism_x(DARK_STEEL, -3.1, 3.1, [(-5.2, 0.9), (5.2, 0.9), (0, 2.0)])
    h.box(PAINT_DARK, (-3.0, 1.0, -5.0), (3.0, 1.2, 5.0))
    h.box(STEEL, (3.0, -2, -2.5), (3.06, 0.4, 2.5))                      # roller door on the long side
    h.box(STEEL, (-3.06, -2, -2.5), (-3.0, 0.4, 2.5))
    for z in (-4.0, 3.0):
        h.box(GLASS, (-3.05, -0.6, z), (-3.0, 0.3, z + 0.8))
    m.part("Shed", h)
    return m


def market():
    # The market's stalls under striped awnings: 20 x 4 x 6.
    m = Model("market", (-10, -2, -3), (10, 2, 3))
    h = Mesh()
    for i in range(4):
        x0 = -9.8 + i * 5.0
        h.box(WOOD, (x0, -2, -2.5), (x0 + 4.6, -1.0, 1.0))                 # counter
        for x in (x0, x0 + 4.45):
            for z in (-2.5, 2.4):
                h.box(WOOD, (x, -2, z), (x + 0.15, 1.2, z + 0.15))
        for k in range(4):
            colour = PAINT if k % 2 == 0 else WHITE
            h.prism_x(colour, x0 + k * 1.15, x0 + (k + 1) * 1.15, [(-3.0, 1.2), (3.0, 1.2), (0, 2.0)])
        h.box(CORN if i % 2 == 0 else PUMPKIN, (x0 + 0.3, -1.0, -2.2), (x0 + 4.3, -0.7, 0.7))
    m.part("Market", h)
    return m


def booth():
    # The check post's booth, 2 x 2.6 x 2.
    m = Model("booth", (-1, -1.3, -1), (1, 1.3, 1))
    h = Mesh()
    h.box(PAINT, (-0.9, -1.3, -0.9), (0.9, 0.9, 0.9))
    h.box(GLASS, (-0.7, -0.3, -0.92), (0.7, 0.6, 0.92))
    h.box(GLASS, (-0.92, -0.3, -0.7), (0.92, 0.6, 0.7))
    h.box(RED, (-1.0, 0.9, -1.0), (1.0, 1.1, 1.0))
    h.box(WHITE, (-1.05, 1.1, -1.05), (1.05, 1.3, 1.05))
    h.box(DOOR, (0.5, -1.3, 0.9), (0.85, 0.3, 0.95))
    m.part("Booth", h)
    return m


def gate_arm():
    # A barrier arm 5 x 0.25 x 0.25 in red and white bands, with a counterweight at its hinge end.
    m = Model("gate_arm", (-2.5, -0.125, -0.125), (2.5, 0.125, 0.125))
    h = Mesh()
    for i in range(10):
        x0 = -2.5 + i * 0.5
        h.box(PAINT if i % 2 == 0 else WHITE, (x0, -0.1, -0.08), (x0 + 0.5, 0.1, 0.08))
    m.part("Arm", h)
    return m


def plough(name="plough", front=False):
    # A three-point mounted plough, 3.6 x 0.5 x 0.8: a beam across and curved shares under it, its
    # arms reaching forward to the tractor's hitch (back to its front linkage for the front plough).
    m = Model(name, (-1.8, -0.25, -0.4), (1.8, 0.25, 0.4))
    h = Mesh()
    h.box(PAINT, (-1.8, 0.05, -0.12), (1.8, 0.25, 0.12))                 # beam
    for i in range(5):
        x = -1.5 + i * 0.75
        h.box(PAINT_DARK, (x - 0.05, -0.1, -0.05), (x + 0.05, 0.05, 0.05))  # leg
        h.prism_x(STEEL, x - 0.22, x + 0.22, [(-0.4, -0.25), (0.35, -0.25), (0.1, 0.0), (-0.3, -0.1)])
    for x in (-0.5, 0.5):
        z0, z1 = (-1.3, 0.05) if front else (-0.05, 1.3)
        h.box(DARK_STEEL, (x - 0.05, 0.1, z0), (x + 0.05, 0.3, z1))        # arms to the hitch
    m.part("Plough", h)
    return m


def seed_drill():
    # 3.4 x 0.8 x 1.2: a hopper over a row of discs.
    m = Model("seed_drill", (-1.7, -0.4, -0.6), (1.7, 0.4, 0.6))
    h = Mesh()
    h.prism_x(PAINT, -1.6, 1.6, [(-0.5, -0.05), (0.5, -0.05), (0.6, 0.4), (-0.6, 0.4)])
    h.box(PAINT_DARK, (-1.65, 0.35, -0.62), (1.65, 0.42, 0.62))
    h.box(DARK_STEEL, (-1.7, -0.2, -0.1), (1.7, -0.05, 0.1))
    for i in range(12):
        x = -1.55 + i * (3.1 / 11)
        h.cylinder(STEEL, "x", (x, -0.22, 0.0), 0.18, 0.02, 8)
    h.box(DARK_STEEL, (-0.05, -0.1, 0.5), (0.05, 0.0, 1.6))              # drawbar to the hitch
    m.part("SeedDrill", h)
    return m


def water_tank():
    # 1.8 x 1.6 x 2.6: a tank on a two-wheeled frame.
    m = Model("water_tank", (-0.9, -0.8, -1.3), (0.9, 0.8, 1.3))
    h = Mesh()
    h.cylinder(PAINT, "z", (0, 0.05, 0), 0.72, 1.2, 12, cap_mat=PAINT_DARK)
    h.box(DARK_STEEL, (-0.5, -0.7, -1.25), (0.5, -0.55, 1.25))
    h.box(DARK_STEEL, (-0.05, -0.65, 1.25), (0.05, -0.55, 2.2))          # drawbar
    h.box(STEEL, (-0.15, 0.75, -0.2), (0.15, 0.82, 0.2))                 # filler lid
    h.box(DARK_STEEL, (-1.6, -0.75, -1.35), (1.6, -0.68, -1.25))         # spray bar
    m.part("Tank", h)
    wheel = Mesh().wheel(0.35, 0.2)
    m.part("WheelLeft", wheel, (-0.8, -0.45, -0.2), {"role": "wheel"})
    m.part("WheelRight", None, (0.8, -0.45, -0.2), {"role": "wheel"}, share="WheelLeft")
    return m


def trolley():
    # 2.4 x 0.8 x 4: a flat bed with low sides, two axles and a drawbar to the tractor.
    m = Model("trolley", (-1.2, -0.4, -2.0), (1.2, 0.4, 2.0))
    h = Mesh()
    h.box(PAINT, (-1.2, -0.05, -2.0), (1.2, 0.1, 2.0))                    # bed
    for x in (-1.2, 1.1):
        h.box(PAINT_DARK, (x, 0.1, -2.0), (x + 0.1, 0.4, 2.0))           # sides
    h.box(PAINT_DARK, (-1.2, 0.1, 1.9), (1.2, 0.4, 2.0))
    h.box(PAINT_DARK, (-1.2, 0.1, -2.0), (1.2, 0.4, -1.9))
    h.box(DARK_STEEL, (-0.6, -0.25, -1.8), (0.6, -0.05, 1.8))             # chassis
    h.box(DARK_STEEL, (-0.06, -0.2, 1.8), (0.06, -0.08, 3.6))             # drawbar
    m.part("Bed", h)
    wheel = Mesh().wheel(0.4, 0.25)
    for z, name in ((1.2, "Front"), (-1.2, "Back")):
        if name == "Front":
            m.part("Wheel%sLeft" % name, wheel, (-1.0, -0.3, z), {"role": "wheel"})
        else:
            m.part("Wheel%sLeft" % name, None, (-1.0, -0.3, z), {"role": "wheel"}, share="WheelFrontLeft")
        m.part("Wheel%sRight" % name, None, (1.0, -0.3, z), {"role": "wheel"}, share="WheelFrontLeft")
    return m


def load_corn():
    m = Model("load_corn", (-1.1, -0.45, -1.8), (1.1, 0.45, 1.8))
    h = Mesh()
    h.box(PAINT_DARK, (-1.05, -0.45, -1.75), (1.05, 0.0, 1.75))
    for i in range(7):
        for k in range(4):
            x, z = -0.85 + k * 0.56, -1.5 + i * 0.5
            h.cylinder(PAINT, "z", (x + (i % 2) * 0.15, 0.07, z), 0.1, 0.2, 6)
            h.box(HUSK, (x + (i % 2) * 0.15 - 0.05, 0.12, z + 0.2), (x + (i % 2) * 0.15 + 0.05, 0.18, z + 0.3))
    m.part("Corn", h)
    return m


def load_pumpkins():
    m = Model("load_pumpkins", (-1.1, -0.45, -1.8), (1.1, 0.45, 1.8))
    h = Mesh()
    for i in range(4):
        for k in range(3):
            x, z = -0.72 + k * 0.72, -1.35 + i * 0.9
            h.sphere(PAINT, (x, -0.1, z), 0.34, 4, 8, squash=(1.0, 0.75, 1.0))
            h.box(STALK, (x - 0.03, 0.12, z - 0.03), (x + 0.03, 0.24, z + 0.03))
    m.part("Pumpkins", h)
    return m


def load_hay():
    m = Model("load_hay", (-1.1, -0.45, -1.8), (1.1, 0.45, 1.8))
    h = Mesh()
    for i in range(3):
        for k in range(2):
            x0, z0 = -1.05 + k * 1.07, -1.75 + i * 1.17
            h.box(PAINT, (x0, -0.45, z0), (x0 + 1.03, 0.4, z0 + 1.13))
            h.box(HUSK, (x0 + 0.2, -0.46, z0 - 0.01), (x0 + 0.25, 0.41, z0 + 1.14))  # twine
            h.box(HUSK, (x0 + 0.78, -0.46, z0 - 0.01), (x0 + 0.83, 0.41, z0 + 1.14))
    m.part("Hay", h)
    return m


def load_crates():
    m = Model("load_crates", (-1.1, -0.45, -1.8), (1.1, 0.45, 1.8))
    h = Mesh()
    for i in range(3):
        for k in range(2):
            x0, z0 = -1.05 + k * 1.07, -1.75 + i * 1.17
            h.box(PAINT, (x0, -0.45, z0), (x0 + 1.0, 0.42, z0 + 1.1))
            h.box(PAINT_DARK, (x0 - 0.01, -0.05, z0 - 0.01), (x0 + 1.01, 0.05, z0 + 1.11))  # slat
            h.box(CORN if (i + k) % 2 else PUMPKIN, (x0 + 0.1, 0.42, z0 + 0.1), (x0 + 0.9, 0.45, z0 + 1.0))
    m.part("Crates", h)
    return m


def load_logs():
    m = Model("load_logs", (-1.1, -0.45, -1.8), (1.1, 0.45, 1.8))
    h = Mesh()
    for row, count in ((0, 5), (1, 4)):
        for k in range(count):
            x = -0.88 + k * 0.44 + row * 0.22
            h.cylinder(PAINT, "z", (x, -0.24 + row * 0.38, 0), 0.21, 1.78, 7, cap_mat=LOG_END)
    m.part("Logs", h)
    return m


def crop():
    # A field piece's standing crop, 2.6 x 1.3 x 2.6: one solid block whose top
    # is four ridged rows of ears over their stalks, so the ground between the
    # rows is never drawn and then covered again. A field shows hundreds of
    # these, each set up twice a frame (for the sun's shadow map and for the
    # picture), so every face is as few triangles as its shape allows: each
    # end is one rectangle of stalks under a triangle per row's ear.
    m = Model("crop", (-1.3, -0.65, -1.3), (1.3, 0.65, 1.3))
    h = Mesh()
    low, valley, peak = -0.65, 0.47, 0.65
    x0, x1 = -1.3, 1.3
    z0, z1 = -1.25, 1.25
    rows = 4
    width = (x1 - x0) / rows
    centre = (0.0, 0.0, 0.0)
    for z in (z0, z1):
        h.oriented_quad(PAINT_DARK, ((x0, low, z), (x1, low, z), (x1, valley, z), (x0, valley, z)), centre)
    for k in range(rows):
        a = x0 + k * width
        b = a + width
        c = (a + b) / 2
        below = (c, low, 0.0)
        h.oriented_quad(PAINT, ((a, valley, z0), (c, peak, z0), (c, peak, z1), (a, valley, z1)), below)
        h.oriented_quad(PAINT, ((c, peak, z0), (b, valley, z0), (b, valley, z1), (c, peak, z1)), below)
        for z in (z0, z1):
            h.oriented_tri(PAINT_DARK, ((a, valley, z), (b, valley, z), (c, peak, z)), (c, (low + valley) / 2, 0.0))
    for x in (x0, x1):
        h.oriented_quad(PAINT_DARK, ((x, low, z0), (x, valley, z0), (x, valley, z1), (x, low, z1)), centre)
    m.part("Crop", h)
    return m


# The towed ones: the broken vehicles on the tractor's tow bar, which reaches
# from the towed vehicle's front to the tractor's hitch (the towed objects sit
# 6.5 m, 7.5 m and 10 m behind the tractor's middle).
def towed(recipe, name, front_z, length, height):
    m = recipe()
    m.name = name
    return tow_bar(m, front_z, length, height)


MODELS = {
    "tractor": tractor, "broken_tractor": lambda: tractor("broken_tractor", broken=True),
    "towed_tractor": lambda: towed(lambda: tractor("broken_tractor", broken=True), "towed_tractor", 2.0, 2.5, -0.1),
    "towed_truck": lambda: towed(truck, "towed_truck", 3.0, 2.5, -0.3),
    "towed_bus": lambda: towed(bus, "towed_bus", 4.5, 3.5, -0.4),
    "harvester": harvester, "cutter": cutter, "reel": reel, "truck": truck, "bus": bus,
    "person": person, "officer": lambda: person("officer", officer=True), "cow": cow,
    "tree": tree, "house": house, "barn": barn, "shed": shed, "market": market,
    "booth": booth, "gate_arm": gate_arm,
    "plough": plough, "front_plough": lambda: plough("front_plough", front=True), "seed_drill": seed_drill,
    "water_tank": water_tank, "trolley": trolley,
    "load_corn": load_corn, "load_pumpkins": load_pumpkins, "load_hay": load_hay, "load_crates": load_crates,
    "load_logs": load_logs, "crop": crop,
}


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, recipe in MODELS.items():
        write_glb(recipe(), os.path.join(out_dir, name + ".glb"))
    print("make_models: %d models in %s" % (len(MODELS), os.path.relpath(out_dir)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else OUT)
