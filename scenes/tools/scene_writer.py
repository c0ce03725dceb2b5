"""Small helpers shared by the scene generators: object builders and a JSON
writer that keeps short objects on one line, so the files stay readable."""

import json

# The least height (and width) of a control on the 1280 x 720 canvas: a phone
# held sideways shows its 720 units in 390 page pixels, and a finger needs 44
# of them (`farmgame check` fails a smaller button).
TOUCH = 84


def obj(name, *, tag=None, active=None, pos=None, rot=None, scale=None, comps=None, children=None, **extra):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        o["rotation"] = rot
    if scale is not None:
        o["scale"] = scale
    o.update(extra)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def inst(prefab, name, *, pos=None, rot=None, active=None, tag=None, sets=None, **extra):
    o = {"prefab": prefab, "name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        o["rotation"] = rot
    o.update(extra)
    if sets:
        o["set"] = sets
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


def mesh(shape, material, size=None, offset=None, model=None):
    # `model` names a Model asset drawn in the shape's place (the shape stays the fallback).
    c = {"type": "MeshRenderer", "shape": shape, "material": material}
    if model is not None:
        c["model"] = model
    if size is not None:
        c["size"] = size
    if offset is not None:
        c["offset"] = offset
    return c


def box(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": size}
    if center is not None:
        c["center"] = center
    if trigger:
        c["isTrigger"] = True
    return c


def rect(anchor, size, offset=(0, 0), pivot=None, order=None, raycast=None):
    c = {"type": "UIRect", "anchor": list(anchor), "size": list(size), "offset": list(offset)}
    if pivot is not None:
        c["pivot"] = list(pivot)
    if order is not None:
        c["order"] = order
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def bind(target, call, arg=None):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return b


def _dump(value, indent, width, lead=0):
    # `lead` is what stands before the value on its first line (a key).
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent + lead <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + _dump(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + _dump(v, indent + 2, width, len(k) + 4) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write_scene(path, header, document, width=118):
    lines = "".join("// " + line + "\n" for line in header.strip().splitlines())
    with open(path, "w", encoding="utf-8") as f:
        f.write(lines + _dump(document, 0, width) + "\n")
