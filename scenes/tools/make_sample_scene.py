#!/usr/bin/env python3
"""Writes scenes/SampleScene.scene.json, the gameplay scene of all 24 levels.

The scene is laid out in code because its 24 routes, check posts and field
placements are easier to keep straight as coordinates than as hand-edited
JSON; the file it writes still uses prefabs and repeat blocks, so it stays
short and readable. Run: python3 scenes/tools/make_sample_scene.py

The world (metres; +z north, +x east; the ground's top is y = 0):
  main road      x = 0,     z -20 .. 420   farmyard at z = 0, market at z = 410
  field lane     z = 64,    x -40 .. 40    gates of the two fields
  east road      z = 200,   x 0 .. 240     the village workshop at its end
  west road      z = 300,   x -240 .. 0    broken vehicles wait at x = -200
  Field          x 40 .. 91,  z 40 .. 88   17 x 16 pieces of 3 m
  Field1         x -91 .. -40, z 40 .. 88
  pond           x -40 .. -20, z 140 .. 160 (beside the main road)
  river          x 22 .. 30,  z 100 .. 185 (beside the main road, ends short of the east road)

Route triggers stand across the road, 0.8 m to 3.8 m above it: the vehicle's
body (0.9 m .. 1.9 m) passes through them, while its tool triggers (below
0.5 m) and the towed bus's roof sensor (above 4.5 m) do not, so one pass of
the vehicle raises exactly one contact.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the scenes folder free of caches

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import TOUCH, bind, box, comp, inst, mesh, obj, rect, write_scene  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "SampleScene.scene.json")

GM = "GameManager#GameManager"
VEHICLE_Y = 1.4  # a vehicle's centre above the road when its wheels rest on it
TRACTOR = "Vehicles/Tractor"

# ---- the words of the game ------------------------------------------------------

INSTRUCTIONS = [
    "Walk to the tractor, drive to the shed and hitch the front plough. Plough the east field from end to end.",
    "Hitch the second plough at the shed and plough the east field until it is all turned.",
    "Fit the seed drill at the shed and sow the whole east field.",
    "The east field is sown. Fetch the water tank from the shed and water every row.",
    "The corn is ripe. Take the harvester to the east field and cut all of it.",
    "Hitch the corn trolley at the shed and take the corn up the main road to the market.",
    "Hitch the front plough at the shed and plough the west field from end to end.",
    "Hitch the second plough at the shed and plough the west field until it is all turned.",
    "Fit the seed drill at the shed and sow the whole west field.",
    "The west field is sown. Fetch the water tank from the shed and water every row.",
    "The west field is ripe. Take the harvester there and cut all of the corn.",
    "Hitch the pumpkin trolley at the shed and take the pumpkins to the market.",
    "A farmer's tractor has broken down on the west road. Tow it through the check post to the village workshop.",
    "A bus has broken down on the west road. Drive to it and lead it to the village workshop.",
    "Hitch the trolley of hay at the shed and deliver it to the village. Stop at the check post for the inspection.",
    "The trolley is already loaded with crates. Walk to the tractor and take them to the market, past the check post.",
    "Hitch the pumpkin trolley at the shed and take it to the market. Wait at the check post until the gate opens.",
    "John's truck has broken down on the west road. Walk to the tractor, tow the truck to the workshop.",
    "Hitch the corn trolley at the shed and deliver it to the west farm, through the check post.",
    "Tow the broken school bus from the west road to the village workshop and let it roll inside.",
    "Hitch the trolley of crates at the shed and deliver them to the west farm, through the check post.",
    "The trolley is loaded with hay. Walk to the tractor and take it to the village, past the check post.",
    "A truck has broken down on the west road. Tow it through the check post to the village workshop.",
    "The trolley is loaded with logs. Walk to the tractor and deliver them to the west farm, past the check post.",
]
assert len(INSTRUCTIONS) == 24

# ---- the routes ------------------------------------------------------------------
# (tag, x, z, heading): heading is the driving direction into the trigger in
# degrees about the vertical axis (0 north, 90 east, -90 west, 180 south).

PICK_AT_SHED = ("MainPickUp", 0, 22, 0)
SHED_PP = (0, 30, 0)  # where the pick-up puts the vehicle, ready to drive north
WEST_PICK = ("MainPickUp", -200, 300, -90)
WEST_PP = (-195, 300, 90)  # turned round, facing back east with the tow behind

# A checkpoint before a turn stands on the straight road short of the
# junction, not in its middle: a driver passes it heading straight, with the
# length of the junction left to slow down and turn. (In the junction's
# middle, first-time players coasted past the turn after it, or cut the corner
# beside the trigger and missed it, again and again.)
BEFORE_JUNCTION = 14

TO_FIELD_EAST = [("Check", 0, 64 - BEFORE_JUNCTION, 0), ("Check1", 34, 64, 90)]
TO_FIELD_WEST = [("Check", 0, 64 - BEFORE_JUNCTION, 0), ("Check1", -34, 64, -90)]
TO_MARKET = [("Check", 0, 120, 0), ("Check", 0, 300, 0), ("Finish", 0, 405, 0)]
TO_MARKET_BY_POST_A = [("Check", 0, 100, 0), ("Check", 0, 250, 0), ("Finish", 0, 405, 0)]
TO_VILLAGE = [("Check", 0, 200 - BEFORE_JUNCTION, 0), ("Check", 160, 200, 90), ("Finish", 225, 200, 90)]
TO_WEST_JUNCTION = ("Check", 0, 300 - BEFORE_JUNCTION, 0)
TO_WEST_FARM = [TO_WEST_JUNCTION, ("Check", -160, 300, -90), ("Finish", -225, 300, -90)]
WEST_ROAD_TO_WORKSHOP = [("Check", -BEFORE_JUNCTION, 300, 90), ("Check", 0, 200 + BEFORE_JUNCTION, 180),
                         ("Check", 160, 200, 90)]

# Check posts: (name, ECK x, z, gate x, z, heading)
POST_A = ("PostA", 0, 125, 0, 150, 0)          # main road, northbound
POST_B = ("PostB", 95, 200, 120, 200, 90)      # east road, eastbound
POST_C = ("PostC", -95, 300, -120, 300, -90)   # west road, westbound

# The fields' south-west corners (x, z); their pieces are 3 m squares.
FIELD_CORNER = (40, 40)
FIELD1_CORNER = (-91, 40)

# Level 19: the towed bus's roof sensor meets the stop 10 m behind the
# tractor, while the tractor still drives for its "Finish" (232): the bus
# then turns off the road to the north, behind the tractor and away from it,
# into the shed beside the workshop.
BUS_STOP = (216, 200, 90)
BUS_SHED = (214, 228)

LEVELS = {}
for lv in (0, 1, 2, 3):
    LEVELS[lv] = dict(route=[PICK_AT_SHED] + TO_FIELD_EAST, pp=SHED_PP)
for lv in (6, 7, 8, 9):
    LEVELS[lv] = dict(route=[PICK_AT_SHED] + TO_FIELD_WEST, pp=SHED_PP)
LEVELS[4] = dict(route=list(TO_FIELD_EAST), crops=FIELD_CORNER)
LEVELS[10] = dict(route=list(TO_FIELD_WEST), crops=FIELD1_CORNER)
LEVELS[5] = dict(route=[PICK_AT_SHED] + TO_MARKET, pp=SHED_PP, animals=[("Cow", "main", 250)])
LEVELS[11] = dict(route=[PICK_AT_SHED] + TO_MARKET, pp=SHED_PP, animals=[("People", "main", 240)])
for lv in (12, 17, 22):
    LEVELS[lv] = dict(route=[TO_WEST_JUNCTION, WEST_PICK] + WEST_ROAD_TO_WORKSHOP + [("Finish", 225, 200, 90)],
                      pp=WEST_PP, posts=[POST_B])
LEVELS[13] = dict(route=[TO_WEST_JUNCTION, WEST_PICK] + WEST_ROAD_TO_WORKSHOP + [("Finish", 225, 200, 90)],
                  pp=WEST_PP, set_piece="BrokenBus")
LEVELS[14] = dict(route=[PICK_AT_SHED] + TO_VILLAGE, pp=SHED_PP, posts=[POST_B], animals=[("Cow", "east", 60)])
LEVELS[15] = dict(route=list(TO_MARKET_BY_POST_A), posts=[POST_A])
LEVELS[16] = dict(route=[PICK_AT_SHED] + TO_MARKET_BY_POST_A, pp=SHED_PP, posts=[POST_A],
                  animals=[("People", "main", 330)])
LEVELS[18] = dict(route=[PICK_AT_SHED] + TO_WEST_FARM, pp=SHED_PP, posts=[POST_C], animals=[("Cow", "west", -60)])
LEVELS[19] = dict(route=[TO_WEST_JUNCTION, WEST_PICK] + WEST_ROAD_TO_WORKSHOP + [("Finish", 232, 200, 90)],
                  pp=WEST_PP, posts=[POST_B], bus_stop=BUS_STOP)
LEVELS[20] = dict(route=[PICK_AT_SHED] + TO_WEST_FARM, pp=SHED_PP, posts=[POST_C], animals=[("P1", "west", -40)])
LEVELS[21] = dict(route=list(TO_VILLAGE), posts=[POST_B])
LEVELS[23] = dict(route=list(TO_WEST_FARM), posts=[POST_C])
ON_FOOT_START = {15, 17, 21, 23}
assert sorted(LEVELS) == list(range(24))

# The items lying in the world, in the order of GameManager.items: (level, name, model, x, z).
SHED_ITEM = (7, 22)
WEST_ITEM = (-206, 308)
ITEMS = [
    (0, "FrontPlough", "Plough", *SHED_ITEM),
    (1, "SecondPlough", "Plough", *SHED_ITEM),
    (2, "SeedDrill", "SeedDrill", *SHED_ITEM),
    (3, "WaterTank", "WaterTank", *SHED_ITEM),
    (5, "CornTrolley", "Trolley", *SHED_ITEM),
    (11, "PumpkinTrolley", "Trolley", *SHED_ITEM),
    (6, "FrontPlough", "Plough", *SHED_ITEM),
    (7, "SecondPlough", "Plough", *SHED_ITEM),
    (8, "SeedDrill", "SeedDrill", *SHED_ITEM),
    (9, "WaterTank", "WaterTank", *SHED_ITEM),
    (12, "BrokenTractor", "Tractor", *WEST_ITEM),
    (14, "HayTrolley", "Trolley", *SHED_ITEM),
    (16, "PumpkinTrolley", "Trolley", *SHED_ITEM),
    (17, "BrokenTruck", "Truck", *WEST_ITEM),
    (18, "CornTrolley", "Trolley", *SHED_ITEM),
    (19, "BrokenBus", "Bus", *WEST_ITEM),
    (20, "CrateTrolley", "Trolley", *SHED_ITEM),
    (22, "BrokenTruck", "Truck", *WEST_ITEM),
]
assert len(ITEMS) == 18

MODEL_LOOK = {
    "Plough": ("Box", "Steel", [3.6, 0.6, 1.0], "PloughModel"),
    "SeedDrill": ("Box", "SeedDrillGreen", [3.4, 1.0, 1.4], "SeedDrillModel"),
    "WaterTank": ("Cylinder", "TankBlue", [1.6, 1.6, 3.0], "WaterTankModel"),
    "Trolley": ("Box", "Wood", [2.4, 1.0, 4.0], "TrolleyModel"),
    "Tractor": ("Tractor", "RustyTractor", [2.0, 1.8, 4.0], "BrokenTractorModel"),
    "Truck": ("Truck", "TruckWhite", [2.4, 2.6, 6.0], "TruckModel"),
    "Bus": ("Bus", "SchoolBusYellow", [2.6, 3.0, 9.0], "BusModel"),
}


def L(lv):
    return "Levels/L%d" % lv


# ---- prefabs ------------------------------------------------------------------------

PREFABS = {
    # A route checkpoint: a banner across the road and a lying capsule trigger
    # 16 m wide and 3 m deep, reaching past both edges of the 12 m road (at 10 m,
    # first-time players driving along a road's edge passed beside it and it
    # did not count). "Check1" needs both: passing it hides them.
    "RoutePoint": obj("Check", tag="Check", comps=[
        mesh("Box", "CheckpointGlow", [12, 3, 0.3], [0, 2.3, 0]),
        comp("CapsuleCollider", isTrigger=True, radius=1.5, height=16, direction=0, center=[0, 2.3, 0]),
    ]),
    # The first checkpoint of every route, around the parked vehicle: tall and
    # round, so the walking character enters it from any side.
    "PickTractorPoint": obj("PickTractor", tag="PickTractor", comps=[
        mesh("Cylinder", "CheckpointGlow", [7, 0.1, 7]),
        comp("CapsuleCollider", isTrigger=True, radius=3.5, height=12, direction=1, center=[0, 4, 0]),
    ]),
    # A flat trigger across the road (check-post warning, bus stop).
    "RoadPad": obj("Pad", comps=[box([10, 3.4, 2], [0, 1.9, 0], trigger=True)]),
    # A check post's gate: children 0 and 1 the arms, 2 the officer; the
    # officer's own stand, booth and the point it faces come after. The gate's
    # trigger begins 4.5 m before the arms, so a vehicle at full speed is held
    # before its nose reaches them, and ends 14 m past them, so the arms close
    # only once the longest tow (the bus, 14.5 m behind the tractor's middle)
    # is through. The officer waits on the verge short of the arms.
    "CheckPostGate": obj("Gate", tag="OpenGate", comps=[box([10, 3.4, 18.5], [0, 1.9, 4.75], trigger=True)], children=[
        obj("ArmLeft", pos=[-2.6, 1.2, 0], comps=[mesh("Box", "GateStripes", [5, 0.25, 0.25], model="GateArmModel"),
                                                 comp("Animator")]),
        obj("ArmRight", pos=[2.6, 1.2, 0], comps=[mesh("Box", "GateStripes", [5, 0.25, 0.25], model="GateArmModel"),
                                                 comp("Animator")]),
        obj("Officer", pos=[8, 0, -2.5], rot=[0, -90, 0], comps=[
            mesh("Person", "PoliceBlue", [0.6, 1.8, 0.4], [0, 0.9, 0], model="OfficerModel"),
            comp("Animator"),
            comp("PoliceWayPointScript", Dist=0.3, Speed=4,
                 Tractor=TRACTOR + "/TowTractor", Trailer=TRACTOR + "/Trolley",
                 Truck=TRACTOR + "/TowTruck", Bus=TRACTOR + "/TowBus"),
        ]),
        obj("Stand", pos=[8, 0, -2.5]),
        obj("Booth", pos=[10, 0, 3], comps=[mesh("Box", "BoothWhite", [2, 2.6, 2], [0, 1.3, 0], model="BoothModel"),
                                            box([2, 2.6, 2], [0, 1.3, 0])]),
        obj("RoadView", pos=[0, 0, -6]),
    ]),
    # A field piece: the soil, then child 0 the tile the tools count, 1 the
    # seeded look, 2 the grown (watered) look, 3 the harvested look. Nothing
    # on a piece is ever destroyed, so the tools' children keep their indices.
    "FieldPiece": obj("Piece", tag="Soil", comps=[mesh("Box", "SoilGrass", [2.96, 0.04, 2.96], [0, 0.02, 0])],
                      children=[
        obj("Tile", tag="Field", active=False, comps=[box([2.8, 0.6, 2.8], [0, 0.3, 0], trigger=True)]),
        obj("Seeds", active=False, comps=[mesh("Box", "Seeds", [2.6, 0.08, 2.6], [0, 0.08, 0])]),
        obj("Grown", active=False, comps=[mesh("Box", "Crop", [2.6, 1.1, 2.6], [0, 0.55, 0], model="CropModel")]),
        obj("Stubble", active=False, comps=[mesh("Box", "Stubble", [2.6, 0.15, 2.6], [0, 0.08, 0])]),
    ]),
    # A ripe crop of the harvest levels, standing over its piece: the cutter
    # fells it and it is removed a second later. It belongs to the level, not
    # to the piece, so it falls in sight while the piece turns to stubble.
    "RipeCrop": obj("Crop", comps=[
        mesh("Box", "Crop", [2.7, 1.3, 2.7], [0, 0.65, 0], model="CropModel"),
        box([2.6, 1.4, 2.6], [0, 0.7, 0], trigger=True),
        comp("Crop"),
        comp("Animation", clip="CropFall", length=0.8),
    ]),
    # An inspection point the officer walks to, at road level.
    "Inspect": obj("W", tag="W"),
    "Tree": obj("Tree", comps=[mesh("Tree", "Leaves", [3, 7, 3], [0, 3.5, 0], model="TreeModel"),
                               box([0.8, 6, 0.8], [0, 3, 0])]),
    "House": obj("House", comps=[mesh("Box", "Brick", [8, 5, 8], [0, 2.5, 0], model="HouseModel"),
                                 box([8, 5, 8], [0, 2.5, 0])]),
    "Button": obj("Button", comps=[rect([0.5, 0.5], [220, 64]), comp("Image", color=[0.95, 0.75, 0.2, 1]),
                                   comp("Button")], children=[
        obj("Label", comps=[rect([0.5, 0.5], [220, 64], raycast=False),
                            comp("Text", text="", fontSize=28, color=[0.1, 0.1, 0.1, 1])]),
    ]),
}


def route_point(i, point):
    tag, x, z, heading = point
    return inst("RoutePoint", "%02d_%s" % (i, tag), tag=tag, pos=[x, 0, z], rot=[0, heading, 0])


def ui_button(name, label, call_arg, anchor, offset, size=(220, TOUCH), target=GM, call="GamePlayUIFunc"):
    return inst("Button", name, sets={
        "#UIRect.anchor": list(anchor), "#UIRect.offset": list(offset), "#UIRect.size": list(size),
        "#Button.onClick": [bind(target, call, call_arg)], "Label#Text.text": label,
        "Label#UIRect.size": list(size)})


# ---- the levels -----------------------------------------------------------------------


def check_post(level_path, post):
    name, ex, ez, gx, gz, heading = post
    gate = level_path + "/" + name + "/Gate"
    return obj(name, children=[
        inst("RoadPad", "Warning", tag="ECK", pos=[ex, 0, ez], rot=[0, heading, 0]),
        inst("CheckPostGate", "Gate", pos=[gx, 0, gz], rot=[0, heading, 0], sets={
            "Officer#PoliceWayPointScript.WayStart": gate + "/Stand",
            "Officer#PoliceWayPointScript.LookAtPlayer": gate + "/RoadView",
            "Officer#PoliceWayPointScript.LookAt123": gate + "/Booth"}),
    ])


def crossing(kind, road, at, name):
    # A path across the road (or along its verge for "P1"), walked to and fro.
    if road == "main":
        a, b = [-16, 0, at], [16, 0, at]
    elif road == "east":
        a, b = [at, 0, 184], [at, 0, 216]
    else:
        a, b = [at, 0, 284], [at, 0, 316]
    if kind == "P1":
        a, b = [at, 0, 309], [at - 30, 0, 309]
    look = {"Cow": ("Cow", "CowPatches", [1.0, 1.4, 2.2], 1.2, "CowModel"),
            "People": ("Person", "Villager", [0.6, 1.8, 0.4], 1.4, "PersonModel"),
            "P1": ("Person", "Villager", [0.6, 1.8, 0.4], 1.2, "PersonModel")}[kind]
    shape, material, size, speed, model = look
    return obj(name, tag=kind, pos=a, comps=[
        mesh(shape, material, size, [0, size[1] / 2, 0], model=model),
        box(size, [0, size[1] / 2, 0]),
        comp("Animator"),
        comp("SplineMover", positions=[a, b], speed=speed, loop=True, pingPong=True),
    ])


def level_root(lv):
    layout = LEVELS[lv]
    path = L(lv)
    children = [obj("Start", tag="StartingPoint", pos=[0, VEHICLE_Y, 0])]
    if lv in ON_FOOT_START:
        children.append(obj("PlayerStart", tag="PlayerStartingPoint", **facing_the_vehicle(ON_FOOT_START_SPOT)))
    route = [inst("PickTractorPoint", "00_PickTractor", pos=[0, 0, 0])]
    route += [route_point(i + 1, p) for i, p in enumerate(layout["route"])]
    children.append(obj("Route", children=route))
    if "pp" in layout:
        x, z, heading = layout["pp"]
        children.append(obj("AfterPickUp", tag="PP", pos=[x, VEHICLE_Y, z], rot=[0, heading, 0]))
    for item_level, name, model, x, z in ITEMS:
        if item_level != lv:
            continue
        shape, material, size, look = MODEL_LOOK[model]
        children.append(obj("Lying" + name, pos=[x, 0, z], rot=[0, 90, 0],
                            comps=[mesh(shape, material, size, [0, size[1] / 2, 0], model=look)]))
    if "set_piece" in layout:
        shape, material, size, look = MODEL_LOOK["Bus"]
        children.append(obj(layout["set_piece"], pos=[WEST_ITEM[0], 0, WEST_ITEM[1]], rot=[0, 90, 0],
                            comps=[mesh(shape, material, size, [0, size[1] / 2, 0], model=look)]))
    for post in layout.get("posts", []):
        children.append(check_post(path, post))
    if "bus_stop" in layout:
        x, z, heading = layout["bus_stop"]
        children.append(obj("BusStop", tag="BusStop", pos=[x, 0, z], rot=[0, heading, 0],
                            comps=[box([12, 7, 2], [0, 3.5, 0], trigger=True)]))
    if "crops" in layout:
        children.append(crops(*layout["crops"]))
    for i, (kind, road, at) in enumerate(layout.get("animals", [])):
        children.append(crossing(kind, road, at, "%s%d" % (kind, i)))
    return obj("L%d" % lv, active=False, children=children)


def item_path(entry):
    return L(entry[0]) + "/Lying" + entry[1]


# ---- the vehicles ------------------------------------------------------------------------


# The guide arrow lies on a dark one a size larger, whose rim outlines it on
# grass, soil, road and sky alike.
def outlined_arrow(name, pos, size):
    w, h, l = size
    outline = mesh("Arrow", "ArrowOutline", [w * 1.3, h * 0.5, l * 1.2], offset=[0, round(-0.13 * h, 3), 0])
    return obj(name, pos=pos, comps=[outline], children=[obj("Model", comps=[mesh("Arrow", "ArrowGreen", size)])])


def arrow():
    return outlined_arrow("Arrow", [0, 3.2, 0], [0.8, 0.4, 1.6])


def inspection_groups(owner, half_width, half_length):
    # Six groups of points at road level, in the vehicle's own frame (x right,
    # z forward): 0 across the front, 1 down the left, 2 and 3 round a
    # trolley or towed vehicle, 4 and 5 round the towed bus. The officer walks
    # the active ones in this order from the post on the right of the road
    # and back to it, so the walk goes round the vehicle and what it tows:
    # never between the vehicle and its tow, never through either.
    y = -VEHICLE_Y
    side = half_width + 2.0
    front = half_length + 1.3
    rear = -(half_length + 0.6)
    sides = [
        [(side, front), (-side, front)],
        [(-side, 0.0), (-side, rear)],
        [(-3.2, -8.0), (-3.2, -11.6)], [(3.2, -11.6), (3.2, -4.0)],     # tows end 10.5 m back
        [(-3.4, -9.0), (-3.4, -15.6)], [(3.4, -15.6), (3.4, -4.0)],     # the bus ends 14.5 m back
    ]
    groups = []
    for g, points in enumerate(sides):
        groups.append(obj("Side%d" % g, children=[inst("Inspect", "W%d" % k, pos=[x, y, z])
                                                  for k, (x, z) in enumerate(points)]))
    return obj("Inspection", children=groups), ["%s/Inspection/Side%d" % (owner, g) for g in range(6)]


def tool(name, material, size, pos, component, extra_children=None, model=None):
    # The tool's trigger reaches 0.1 m to 0.5 m above the road: low enough for
    # the field tiles, under every route trigger.
    world_y = VEHICLE_Y + pos[1]
    return obj(name, active=False, pos=pos, comps=[
        mesh("Box", material, size, model=model),
        comp("Animator"),
        # At least 4 m wide, so lanes one piece (3 m) apart leave no tile between them.
        box([max(size[0] + 0.4, 4.0), 0.4, size[2] + 0.2], [0, round(0.3 - world_y, 3), 0], trigger=True),
        component,
    ], children=extra_children)


def tractor():
    inspection, way_po = inspection_groups(TRACTOR, 1.0, 2.0)
    loads = [("Corn", "CornYellow"), ("Pumpkins", "PumpkinOrange"), ("Hay", "HayGold"), ("Logs", "Wood"),
             ("Crates", "CrateBrown")]
    load_models = {"Corn": "CornLoadModel", "Pumpkins": "PumpkinLoadModel", "Hay": "HayLoadModel",
                   "Logs": "LogLoadModel", "Crates": "CrateLoadModel"}
    items = [
        tool("FrontPlough", "Steel", [3.6, 0.5, 0.8], [0, -0.9, 2.9], comp("frontPlough", M1="SoilPloughed"),
             model="FrontPloughModel"),
        tool("SecondPlough", "Steel", [3.6, 0.5, 0.8], [0, -0.9, -3.0], comp("frontPlough", M1="SoilPloughed"),
             model="PloughModel"),
        tool("SeedDrill", "SeedDrillGreen", [3.4, 0.8, 1.2], [0, -0.8, -3.2], comp("SeedPloughing"),
             model="SeedDrillModel"),
        tool("WaterTank", "TankBlue", [1.8, 1.6, 2.6], [0, -0.2, -3.6], comp("Watering", M1="SoilWet"),
             [obj("Spray", active=False, pos=[0, -0.8, -1.6], comps=[mesh("Box", "WaterSpray", [3.6, 0.6, 0.8])])],
             model="WaterTankModel"),
        obj("Trolley", active=False, pos=[0, -0.5, -5.6],
            comps=[mesh("Box", "Wood", [2.4, 0.8, 4.0], model="TrolleyModel")],
            children=[obj(n, active=False, pos=[0, 0.8, 0],
                          comps=[mesh("Box", m, [2.2, 0.9, 3.6], model=load_models[n])])
                      for n, m in loads]),
        obj("TowTractor", active=False, pos=[0, 0, -6.5], comps=[mesh("Tractor", "RustyTractor", [2, 1.8, 4],
                                                                              model="TowedTractorModel")]),
        obj("TowTruck", active=False, pos=[0, 0.2, -7.5],
            comps=[mesh("Truck", "TruckWhite", [2.4, 2.6, 6], model="TowedTruckModel")]),
        # The towed bus carries its own route into the workshop; its roof
        # sensor (4.5 m .. 4.9 m up) meets only the workshop's "BusStop".
        obj("TowBus", active=False, pos=[0, 0.3, -10], comps=[
            mesh("Bus", "SchoolBusYellow", [2.6, 3.0, 9.0], model="TowedBusModel"),
            box([2, 0.4, 2], [0, round(4.7 - VEHICLE_Y - 0.3, 3), 0], trigger=True),
            comp("BusControlScript", MovToW=["Environment/Village/BusShed/Bay0", "Environment/Village/BusShed/Bay1"],
                 Speed=3, Distence=0.5),
        ]),
    ]
    tractor_items = [TRACTOR + "/" + o["name"] for o in items]
    load_paths = [TRACTOR + "/Trolley/" + n for n, _ in loads]
    return obj("Tractor", active=False, comps=[
        mesh("Tractor", "TractorBody", [2, 1.8, 4], [0, 0.3, 0], model="TractorModel"),
        box([2, 1, 4]),
        comp("Rigidbody", mass=1200),
        comp("VehicleController", maxSpeed=14, maxSteerAngle=40, halfExtents=[1, 0.5, 1.8]),
        comp("CheckPoint", Tractoritems=tractor_items, WaterParticals=TRACTOR + "/WaterTank/Spray",
             item=load_paths[0], item1=load_paths[1], item2=load_paths[2], item3=load_paths[3], item4=load_paths[4],
             WayPo=way_po),
    ], children=[arrow()] + items + [inspection, obj("DriveCam", tag="MainCamera", pos=[0, 4, -10], comps=[
        comp("Camera", fieldOfView=60), comp("FollowCamera", target=TRACTOR, offset=[0, 5, -11])])])


def harvester():
    owner = "Vehicles/Harvester"
    inspection, way_po = inspection_groups(owner, 1.5, 3.0)
    return obj("Harvester", active=False, comps=[
        mesh("Harvester", "HarvesterGreen", [3, 2.4, 6], [0, 0.5, 0], model="HarvesterModel"),
        box([3, 1.6, 6]),
        comp("Rigidbody", mass=2500),
        comp("VehicleController", maxSpeed=12, motorForce=11000, maxSteerAngle=36, halfExtents=[1.3, 0.5, 2.4]),
        comp("CheckPoint", RRota=owner + "/Reel", WayPo=way_po),
    ], children=[
        arrow(),
        obj("Cutter", tag="Harvester", pos=[0, -0.9, 3.7], comps=[
            mesh("Box", "Steel", [4.2, 0.5, 1.0], model="CutterModel"),
            box([4.6, 0.4, 1.2], [0, round(0.3 - (VEHICLE_Y - 0.9), 3), 0], trigger=True),
            comp("harvest", M1="SoilStubble"),
        ]),
        obj("Reel", pos=[0, -0.2, 3.9], comps=[mesh("Cylinder", "ReelRed", [4.0, 0.8, 0.8], model="ReelModel"),
                                              comp("RotateInPlace", axis=[1, 0, 0], degreesPerSecond=180,
                                                   enabled=False)]),
        inspection,
        obj("DriveCam", tag="MainCamera", pos=[0, 5, -12], comps=[
            comp("Camera", fieldOfView=60), comp("FollowCamera", target=owner, offset=[0, 6, -13])]),
    ])


# ---- the world ---------------------------------------------------------------------------


def road(name, x0, z0, x1, z1, width):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    size = [abs(x1 - x0) or width, 0.02, abs(z1 - z0) or width]
    return obj(name, pos=[cx, 0.01, cz], comps=[mesh("Box", "Road", size)])


FIELD_REPEAT = {"count": [17, 16], "step": [[3, 0, 0], [0, 0, 3]], "name": "Piece_{i}_{j}"}


def field(name, x0, z0):
    return obj(name, pos=[x0 + 1.5, 0, z0 + 1.5], children=[{"repeat": FIELD_REPEAT, "prefab": "FieldPiece"}])


def crops(x0, z0):
    # One ripe crop over each piece of the field with this corner.
    return obj("Crops", pos=[x0 + 1.5, 0, z0 + 1.5], children=[
        {"repeat": dict(FIELD_REPEAT, name="Crop_{i}_{j}"), "prefab": "RipeCrop"}])


def environment():
    water = [
        obj("Pond", tag="Water", pos=[-30, 0, 150], comps=[mesh("Box", "Water", [20, 0.05, 20]),
                                                          box([20, 3, 20], [0, 1, 0], trigger=True)]),
        obj("River", tag="Water", pos=[26, 0, 142.5], comps=[mesh("Box", "Water", [8, 0.05, 85]),
                                                            box([8, 3, 85], [0, 1, 0], trigger=True)]),
    ]
    farm = obj("Farmyard", children=[
        inst("House", "Farmhouse", pos=[-26, 0, -12]),
        inst("House", "Barn", pos=[-22, 0, 22], sets={"#MeshRenderer.material": "BarnRed",
                                                     "#MeshRenderer.model": "BarnModel"}),
        obj("Shed", pos=[14, 0, 22], comps=[mesh("Box", "Wood", [6, 4, 10], [0, 2, 0], model="ShedModel"),
                                            box([6, 4, 10], [0, 2, 0])]),
    ])
    village = obj("Village", children=[
        obj("Workshop", pos=[252, 0, 200], comps=[mesh("Box", "WorkshopGrey", [16, 8, 20], [0, 4, 0],
                                                                   model="ShedModel")]),
        # Open at the road side: the bus stops under its roof, in sight. The
        # bays stand at the bus's own height, so it rolls level.
        obj("BusShed", pos=[BUS_SHED[0], 0, BUS_SHED[1]], children=[
            obj("Roof", pos=[0, 4.4, 0], comps=[mesh("Box", "WorkshopGrey", [5, 0.3, 12])]),
            obj("BackWall", pos=[0, 0, 6], comps=[mesh("Box", "WorkshopGrey", [5, 4.4, 0.3], [0, 2.2, 0])]),
            obj("Bay0", pos=[0, VEHICLE_Y + 0.3, -16]), obj("Bay1", pos=[0, VEHICLE_Y + 0.3, -2])]),
        {"repeat": {"count": 4, "step": [30, 0, 0], "name": "House{i}"}, "prefab": "House", "position": [110, 0, 224]},
        {"repeat": {"count": 3, "step": [0, 0, 40], "name": "WestFarm{i}"}, "prefab": "House",
         "position": [-232, 0, 272]},
        obj("Market", pos=[0, 0, 418], comps=[mesh("Box", "MarketStripes", [20, 4, 6], [0, 2, 0], model="MarketModel"),
                                               box([20, 4, 6], [0, 2, 0])]),
    ])
    # The row along the main road leaves the east and west road junctions
    # clear: a tractor turning there with a load or a towed vehicle in tow
    # swings wide, and first-time players met a trunk in the junction's
    # checkpoint over and over.
    west_row = [z for z in range(100, 431, 30) if min(abs(z - 200), abs(z - 300)) > 25]
    trees = obj("Trees", children=[
        *[inst("Tree", f"WestRow{i}", pos=[-14, 0, z]) for i, z in enumerate(west_row)],
        {"repeat": {"count": 6, "step": [30, 0, 0], "name": "NorthRow{i}"}, "prefab": "Tree", "position": [40, 0, 120]},
    ])
    roads = obj("Roads", children=[
        road("Main", 0, -20, 0, 420, 12), road("FieldLane", -40, 64, 40, 64, 10),
        road("East", 0, 200, 240, 200, 12), road("West", -240, 300, 0, 300, 12),
    ])
    return obj("Environment", children=[
        obj("Ground", pos=[0, -0.5, 0], comps=[mesh("Box", "Grass", [1200, 1, 1200]), box([1200, 1, 1200])]),
        roads, farm, village, trees, obj("WaterSide", children=water), land_edge(),
    ])


# ---- the edge of the world -------------------------------------------------------------------
# A hedge rings the play area well inside the ground's own edge, so a vehicle
# or a walker that leaves the roads meets a wall it can see, never the end of
# the land; the grass goes on beyond it into the fog. Fences close the ends of
# the roads. None of it stands on a route, a check post or the bus's path.

PLAY_AREA = (-262, 278, -46, 446)   # x west, x east, z south, z north of the hedge's middle line
HEDGE = (1.2, 2.4)                  # thickness and height: taller than any vehicle's body, too tall to hop


def wall(name, material, x0, z0, x1, z1, thickness, height):
    # An axis-aligned wall from (x0, z0) to (x1, z1) along its middle line,
    # its ends reaching half a thickness past them so corners close.
    length_x = abs(x1 - x0) + thickness if x1 != x0 else thickness
    length_z = abs(z1 - z0) + thickness if z1 != z0 else thickness
    size = [length_x, height, length_z]
    return obj(name, pos=[(x0 + x1) / 2, 0, (z0 + z1) / 2],
               comps=[mesh("Box", material, size, [0, height / 2, 0]), box(size, [0, height / 2, 0])])


def land_edge():
    west, east, south, north = PLAY_AREA
    thickness, height = HEDGE
    hedges = [
        wall("South", "Leaves", west, south, east, south, thickness, height),
        wall("North", "Leaves", west, north, east, north, thickness, height),
        wall("West", "Leaves", west, south, west, north, thickness, height),
        wall("East", "Leaves", east, south, east, north, thickness, height),
    ]
    # Across the roads' open ends, a little past the tarmac; the north end
    # has the market's stalls and the east end the workshop.
    fences = [
        wall("MainRoadSouth", "Wood", -9, -24, 9, -24, 0.4, 1.6),
        wall("WestRoadEnd", "Wood", -246, 290, -246, 310, 0.4, 1.6),
    ]
    # The workshop's walls: its model stands across the east road's end.
    workshop = obj("WorkshopWalls", pos=[252, 0, 200], comps=[box([16, 8, 20], [0, 4, 0])])
    return obj("LandEdge", children=[obj("Hedges", children=hedges), obj("RoadEnds", children=fences + [workshop]),
                                     river_bank()])


def river_bank():
    # Every bank of the river and the pond is fenced: first-time players
    # cutting across the grass, looking at the way rather than the ground,
    # drove into the water from each side of it, the side along the main road
    # too. The fences stand a metre off the water, clear of the road.
    return obj("RiverBank", children=[
        wall("South", "Wood", 21, 98, 32, 98, 0.4, 1.2),
        wall("East", "Wood", 32, 98, 32, 187, 0.4, 1.2),
        wall("North", "Wood", 21, 187, 32, 187, 0.4, 1.2),
        wall("West", "Wood", 21, 98, 21, 187, 0.4, 1.2),
        obj("Pond", children=[
            wall("South", "Wood", -41, 139, -19, 139, 0.4, 1.2),
            wall("North", "Wood", -41, 161, -19, 161, 0.4, 1.2),
            wall("West", "Wood", -41, 139, -41, 161, 0.4, 1.2),
            wall("East", "Wood", -19, 139, -19, 161, 0.4, 1.2),
        ]),
    ])


def fields():
    return obj("Fields", children=[
        field("Field", *FIELD_CORNER),
        obj("FieldWork", tag="Work", pos=[65.5, 0, 64], comps=[box([51, 3, 48], [0, 2.3, 0], trigger=True)]),
        field("Field1", *FIELD1_CORNER),
        obj("Field1Work", tag="Work", pos=[-65.5, 0, 64], comps=[box([51, 3, 48], [0, 2.3, 0], trigger=True)]),
    ])


# ---- panels and controls --------------------------------------------------------------------

# Laid out for the UI's 1280 x 720 reference screen; the window's canvas
# scaler fits it to any window. The HUD keeps out of the top 100 units of the
# screen and the bottom 100 of its corners, where the networks' small banners
# are anchored (the panels show the top-corner ones).
FULL = [1280, 720]


def stretch(size=FULL):
    r = rect([0.5, 0.5], size)
    r["stretch"] = True
    return r


def panel(name, title, buttons, active=False, ads=None, color=(0, 0, 0, 0.7), extra=None):
    comps = [stretch(), comp("Image", color=list(color))]
    if ads:
        comps.append(comp(ads))
    # Below the countdown and the field's bar, which show through the panel.
    children = [obj("Title", comps=[rect([0.5, 0.5], [900, 70], [0, 110], raycast=False),
                                    comp("Text", text=title, fontSize=48)])]
    children += extra or []
    children += buttons
    return obj(name, active=active, comps=comps, children=children)


def row(i, n):
    return (i - (n - 1) / 2) * 260


def countdown_and_field_bar():
    # In the top-left corner under the banner strip, out of the middle of
    # the screen: the driving camera shows the guide arrow over the vehicle
    # there, and the road ahead, where the next goal's marker mostly stands.
    return [
        obj("Timer", comps=[rect([0, 1], [260, 60], [160, -135], raycast=False),
                            comp("Text", text="1 0 : 3 0", fontSize=40)]),
        # Its words say what it counts ("Ploughed 120 / 259"), on one line
        # inside the bar in every language at every text size.
        obj("FieldSlider", comps=[rect([0, 1], [420, 32], [240, -189], raycast=False),
                                  comp("Slider", minValue=0, maxValue=287),
                                  comp("FieldBarCaption", caption="Canvas/FieldSlider/Caption#Text")], children=[
            obj("Caption", comps=[rect([0.5, 0.5], [420, 32], raycast=False),
                                  comp("Text", text="", fontSize=16, color=[1, 1, 1, 1])])]),
    ]


def hud_canvas():
    inst_panel = panel("InstructionPanal", "Mission", [ui_button("Skip", "Start", "Skip", [0.5, 0.5], [0, -190])],
                       active=True, ads="GamePlayAds", extra=[
                           # Nearly the screen's width: the longest instruction of a longer
                           # language at twice the text size takes four lines.
                           obj("Inst", comps=[rect([0.5, 0.5], [1180, 200], [0, -30], raycast=False),
                                              comp("Text", text="", fontSize=32)])])
    pause = panel("LevelPausePanal", "Paused", [
        ui_button(n, n, n, [0.5, 0.5], [row(i, 3), -60]) for i, n in enumerate(["Resume", "Restart", "Menu"])],
        ads="LevelPauseAds")
    complete = panel("LevelCompPanal", "Level Complete", [
        ui_button(n, n, n, [0.5, 0.5], [row(i, 3), -60]) for i, n in enumerate(["Next", "Restart", "Menu"])],
        ads="GamePlayAds")
    failed = panel("LevelFailedPanal", "Level Failed", [
        ui_button(n, n, n, [0.5, 0.5], [row(i, 2), -60]) for i, n in enumerate(["Restart", "Menu"])],
        ads="GamePlayAds", extra=[obj("Reason", comps=[rect([0.5, 0.5], [900, 60], [0, 30], raycast=False),
                                                      comp("Text", text="", fontSize=36)])])
    failed["components"].append(comp("FailedCaption", caption="Canvas/LevelFailedPanal/Reason#Text"))
    careful = [obj("Careful%d" % i, active=False, comps=[
        rect([0.5, 0.5], [520, 110], [(i - 1) * 40, 40 + 30 * i], raycast=False),
        comp("Image", color=[0.9, 0.2, 0.1, 0.85]), comp("Text", text="Careful!", fontSize=56),
        comp("WarningSign")]) for i in range(3)]
    return obj("Canvas", comps=[comp("Canvas", sortingOrder=1)], children=countdown_and_field_bar() + [
        # Below the strip where the panels' top corner banners lie.
        ui_button("Pause", "||", "Pause", [1, 1], [-70, -150], size=(90, TOUCH)),
        obj("CheckPointPanal", active=False, comps=[rect([0.5, 0.5], [560, 110], [0, 100], raycast=False),
                                                    comp("Image", color=[0.1, 0.6, 0.2, 0.85]),
                                                    comp("Text", text="Checkpoint!", fontSize=52)]),
    ] + careful + [
        # Under the panels: a pause pressed while the flicker panel covers an
        # inspection or a pick-up stretches its waits (the game runs at the
        # pause's time scale), and a pause panel drawn under it could be
        # neither seen nor left.
        obj("FlickerPanal", active=False, comps=[
            stretch(), comp("Image", color=[0, 0, 0, 1]),
            comp("FlickerCaption", caption="Canvas/FlickerPanal/Caption#Text")], children=[
            obj("Caption", comps=[rect([0.5, 0.5], [900, 60], [0, 0], raycast=False),
                                  comp("Text", text="", fontSize=36, color=[0.85, 0.85, 0.85, 1])])]),
        inst_panel, pause, complete, failed])


def pedal(name, axis, value, anchor, offset):
    return obj(name, comps=[rect(anchor, [150, 150], offset), comp("Image", color=[1, 1, 1, 0.4]),
                            comp("DriveButton", axis=axis, value=value)])


def control_canvases():
    on_foot = obj("BGCanvas", active=False, comps=[comp("Canvas")], children=[
        # The right half of the screen turns the camera; taller than any window's canvas.
        obj("TouchField", comps=[rect([1, 0.5], [640, 2000], pivot=[1, 0.5]), comp("Image", color=[1, 1, 1, 0]),
                                 comp("FixedTouchField")]),
        obj("Joystick", comps=[rect([0, 0], [220, 220], [180, 210]), comp("Image", color=[1, 1, 1, 0.35]),
                               comp("FixedJoystick", radius=90)]),
        obj("Hop", comps=[rect([1, 0], [120, 120], [-150, 190]), comp("Image", color=[1, 1, 1, 0.35]),
                          comp("FixedButton")]),
    ])
    driving = obj("KartCanvas", active=False, comps=[comp("Canvas")], children=[
        pedal("Left", "Steer", -1, [0, 0], [130, 190]), pedal("Right", "Steer", 1, [0, 0], [310, 190]),
        pedal("Brake", "Brake", 1, [1, 0], [-310, 190]), pedal("Accelerate", "Throttle", 1, [1, 0], [-130, 190]),
    ])
    return [on_foot, driving]


# ---- sounds ------------------------------------------------------------------------------------


def sounds():
    return [
        obj("All Audio Sources", children=[
            obj("Birds", comps=[comp("AudioSource", clip="Birds", loop=True, playOnAwake=True, volume=0.6)]),
            obj("Engine", comps=[comp("AudioSource", clip="TractorEngine", loop=True, playOnAwake=True, volume=0.5)]),
        ]),
        obj("AudioManager", comps=[comp("AudioSource", clip="InstructionVoice"),
                                   comp("AudioManagerBG", CheckPointSound="CheckpointChime",
                                        InstVoice=["InstructionVoice"])]),
        obj("VoiceOver", comps=[comp("AudioSource"), comp("VoiceOver",
                                                           cli=["CheckPostAhead", "CheckPostClear", "GoStraight"],
                                                           cli1=["Remark%d" % i for i in range(1, 7)])]),
        # Plays by itself in the second panel's levels; the first panel's
        # setup gives it a field tune instead.
        obj("BgMusic", comps=[comp("AudioSource", clip="MusicRoads", loop=True, playOnAwake=True, volume=0.5)]),
    ]


# ---- the director --------------------------------------------------------------------------------

FIELD_LOOKS = ["SoilGrass", "SoilGrass", "SoilPloughed", "SoilSeeded", "SoilRipe", "SoilGrass",
               "SoilGrass", "SoilGrass", "SoilPloughed", "SoilSeeded", "SoilRipe", "SoilGrass"]


def director():
    return obj("GameManager", comps=[comp(
        "GameManager",
        Player="Player", Levels=["Levels/*"], Vehicale=["Vehicles/*"],
        Field=["Fields/Field/*"], Field1=["Fields/Field1/*"],
        items=[item_path(e) for e in ITEMS],
        PessMode=["Canvas/Careful%d" % i for i in range(3)],
        LevelCompPanal="Canvas/LevelCompPanal", LevelFailedPanal="Canvas/LevelFailedPanal",
        LevelPausePanal="Canvas/LevelPausePanal", InstructionPanal="Canvas/InstructionPanal",
        FlickerPanal="Canvas/FlickerPanal", CheckPointPanal="Canvas/CheckPointPanal",
        Trollypum="MarketPumpkins", TrollyCorn="MarketCorn", vheno=0,
        Tex=FIELD_LOOKS, Instruc=INSTRUCTIONS,
        BGCanvas="BGCanvas", KartCanvas="KartCanvas", KartCam=TRACTOR + "/DriveCam", THpsCam="THpsCam",
        BgSound="BgMusic#AudioSource", m_timerLabel="Canvas/Timer#Text", Inst="Canvas/InstructionPanal/Inst#Text",
        m_startingMinutes=10, m_seconds=30, FieldSlider="Canvas/FieldSlider#Slider", env="Environment",
        L1="MusicFields1", L2="MusicFields2")])


# ---- where the player starts on foot ------------------------------------------------------
# The on-foot camera starts behind the character along +z and looks along -z,
# so the character stands north of the parked vehicle: the first thing the
# player sees is the vehicle ahead, a little to one side so the character does
# not hide it, and walking straight on reaches its pick-up trigger. Most levels
# start from the player's own place; the levels with a start point of their
# own have a longer walk.
PLAYER_SPOT = (-2, 10)
ON_FOOT_START_SPOT = (-3, 16)


def facing_the_vehicle(spot, height=0):
    """The position and heading of a character at spot (x, z), turned to the
    vehicle at the start point (0, 0)."""
    x, z = spot
    heading = round(math.degrees(math.atan2(-x, -z)), 1)
    return dict(pos=[x, height, z], rot=[0, heading, 0])


def on_foot_camera_start():
    """Where the on-foot camera will stand once the character walks (4 m
    behind it, 3 m up, looking down at a point 2 m above its feet), so the
    view behind the instruction panel is already the one the walk starts in."""
    x, z = PLAYER_SPOT
    return dict(pos=[x, 4, z + 4], rot=[round(math.degrees(math.atan2(1, 4)), 2), 180, 0])


def player():
    return obj("Player", active=False, **facing_the_vehicle(PLAYER_SPOT, height=1), comps=[
        mesh("Person", "FarmerShirt", [0.6, 1.8, 0.4], model="PersonModel"),
        comp("CapsuleCollider", radius=0.4, height=1.8),
        comp("Rigidbody", mass=70, constraints="FreezeRotation"),
        comp("ThirdPersonController", walkSpeed=4, viewCamera="THpsCam#Camera"),
        comp("ThirdPersonInput", LeftJoystick="BGCanvas/Joystick#FixedJoystick", Button="BGCanvas/Hop#FixedButton",
             TouchField="BGCanvas/TouchField#FixedTouchField", tps="THpsCam#Camera"),
        comp("PlA"),
    ], children=[outlined_arrow("Arrow", [0, 1.6, 0], [0.4, 0.2, 0.8])])


def recovery():
    # The safety net behind the land's edge: a vehicle below the land or on
    # its roof is put back on the road at its last checkpoint.
    return obj("Recovery", comps=[comp("VehicleRecovery")])


def market_goods():
    return [
        obj("MarketCorn", active=False, pos=[-8, 0, 412], comps=[mesh("Box", "CornYellow", [4, 1, 2], [0, 0.5, 0],
                                                                                model="CornLoadModel")]),
        obj("MarketPumpkins", active=False, pos=[8, 0, 412],
            comps=[mesh("Box", "PumpkinOrange", [4, 1, 2], [0, 0.5, 0], model="PumpkinLoadModel")]),
    ]


def main(out=OUT):
    objects = [
        director(),
        obj("PathManager", comps=[comp("MyPathManager", CheckPointManage=["Levels/L%d/Route" % i for i in range(24)])]),
        recovery(),
        # The third-person camera comes before the vehicles' cameras: while it
        # is on it is the main camera, on foot and behind the instruction.
        obj("THpsCam", tag="MainCamera", **on_foot_camera_start(), comps=[comp("Camera", fieldOfView=60)]),
        player(),
        obj("Vehicles", children=[tractor(), harvester()]),
        obj("Levels", children=[level_root(i) for i in range(24)]),
        fields(),
        environment(),
    ] + market_goods() + sounds() + [hud_canvas()] + control_canvases()
    header = """
The gameplay scene: every level of both panels. Written by scenes/tools/make_sample_scene.py;
change the generator and run it again rather than editing this file by hand.
GameManager.Levels[i] is Levels/Li: its start point, route (PickTractor first), pick-up point "PP",
the items lying for its pick-up, check posts and crossings. Field and Field1 are 17 x 16 pieces each."""
    write_scene(out, header, {"prefabs": PREFABS, "objects": objects})


def grow_fields(times):
    # The benchmarks' copies: each field (and the harvest levels' crops) with
    # `times` as many pieces, laid out from the same corner, columns first.
    rows = max(d for d in range(1, int(math.isqrt(times)) + 1) if times % d == 0)
    columns, size = times // rows, FIELD_REPEAT["count"]
    FIELD_REPEAT["count"] = [size[0] * columns, size[1] * rows]


if __name__ == "__main__":
    import argparse

    parser = argparse.ArgumentParser(description="Writes the gameplay scene.")
    parser.add_argument("--field-times", type=int, default=1, help="pieces per field, as a multiple of 17 x 16")
    parser.add_argument("--out", default=OUT, help="the file to write (the shipped scene by default)")
    args = parser.parse_args()
    if args.field_times < 1:
        parser.error("--field-times must be 1 or more")
    grow_fields(args.field_times)
    main(args.out)
