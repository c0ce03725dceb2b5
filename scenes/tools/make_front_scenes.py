#!/usr/bin/env python3
"""Writes the scenes around the gameplay scene: Splash (build index 0),
MainMenu (1) and CutScene (3). Run: python3 scenes/tools/make_front_scenes.py"""

import os
import sys

sys.dont_write_bytecode = True  # keep the scenes folder free of caches

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_writer import TOUCH, bind, comp, inst, mesh, obj, rect, write_scene  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Laid out for the UI's 1280 x 720 reference screen (offsets from the anchor,
# origin at the bottom left); the window's canvas scaler fits it to any window.
# The top 100 units of each side are kept clear: the menu and the loading
# screens show the networks' small banners in the top corners there.
FULL = [1280, 720]

BUTTON = obj("Button", comps=[rect([0.5, 0.5], [240, 70]), comp("Image", color=[0.95, 0.75, 0.2, 1]), comp("Button")],
             children=[obj("Label", comps=[rect([0.5, 0.5], [240, 70], raycast=False),
                                           comp("Text", text="", fontSize=30, color=[0.1, 0.1, 0.1, 1])])])


def button(name, label, binding, anchor=(0.5, 0.5), offset=(0, 0), size=(240, 70), extra=None):
    sets = {"#UIRect.anchor": list(anchor), "#UIRect.offset": list(offset), "#UIRect.size": list(size),
            "#Button.onClick": [binding], "Label#Text.text": label, "Label#UIRect.size": list(size)}
    o = inst("Button", name, sets=sets)
    if extra:
        o["components"] = BUTTON["components"] + extra
    return o


def label(name, text, size=(900, 90), offset=(0, 0), font=40, anchor=(0.5, 0.5)):
    return obj(name, comps=[rect(anchor, size, offset, raycast=False), comp("Text", text=text, fontSize=font)])


def screen(name, children, active=False, color=(0.1, 0.2, 0.1, 0.9), extra=None):
    return obj(name, active=active, comps=[stretch(), comp("Image", color=list(color))] + (extra or []),
               children=children)


def stretch():
    r = rect([0.5, 0.5], FULL)
    r["stretch"] = True
    return r


def progress_bar():
    # Filled by the loading screen's own wait (LoadingProgress beside its script).
    return obj("Progress", comps=[rect([0.5, 0.5], [600, 24], [0, -190], raycast=False),
                                  comp("Slider", minValue=0, maxValue=1)])


def camera():
    return obj("Main Camera", tag="MainCamera", pos=[0, 4, -10], rot=[12, 0, 0], comps=[comp("Camera")])


# ---- Splash: the ad service (it outlives the scene), the consent form, app-open loading screen ----

def splash():
    objects = [
        camera(),
        obj("ADManager", comps=[comp("ADManager", TestADS=True)]),
        obj("GDPR", comps=[comp("GDPRScript")]),
        obj("Canvas", comps=[comp("Canvas")], children=[
            screen("Loading", [label("Title", "Farm Driving", font=72, offset=(0, 80)),
                               label("Hint", "Loading...", offset=(0, -120)), progress_bar()],
                   active=True, extra=[comp("LoadingAdsScript1"),
                                       comp("LoadingProgress", bar="Canvas/Loading/Progress#Slider")]),
        ]),
    ]
    write_scene(os.path.join(HERE, "..", "Splash.scene.json"), """
Build index 0: the first scene and the one "Menu" and "Next" return to. It holds the ad service,
which survives scene loads (a second copy removes itself on a return), the consent form, and
the loading screen whose LoadingAdsScript1 shows the app-open ad and then loads index 1.
Written by scenes/tools/make_front_scenes.py.""", {"prefabs": {}, "objects": objects})


# ---- MainMenu ------------------------------------------------------------------------------------

MENU = "MainMenuManager#MainMenuManager"
PANELS = "MenuCanvas"
LEVEL_TITLES = [
    "Front ploughing", "Second plough", "Seed ploughing", "Watering", "Harvesting", "Corn to market",
    "Front ploughing: west field", "Second plough: west field", "Seed ploughing: west field",
    "Watering: west field", "Harvesting: west field", "Pumpkins to market",
    "Broken tractor", "Broken bus", "Hay delivery", "Crates to market", "Pumpkin delivery", "John's truck",
    "Corn to the west farm", "School bus", "Crates to the west farm", "Hay to the village", "Truck tow",
    "Logs to the west farm",
]


def menu_button(name, text, offset, size=(240, TOUCH)):
    return button(name, text, bind(MENU, "MainMenuFunc", name), offset=offset, size=size)


def corner_button(name, text, anchor, offset, size):
    return button(name, text, bind(MENU, "MainMenuFunc", name), anchor=anchor, offset=offset, size=size)


# Every panel a player can go back from carries this button where the others
# do, so a mouse or a finger leaves it as the back key does.
def back_button():
    return corner_button("Back", "Back", (0, 0), (110, 50), (180, TOUCH))


def level_buttons(first, operation, unlock):
    buttons = []
    for k in range(12):
        lv = first + k
        col, line = k % 4, k // 4
        b = button(str(lv), str(lv + 1), bind(MENU, operation, lv), offset=(-390 + 260 * col, 150 - 125 * line),
                   size=(200, 100),
                   extra=[comp(unlock, **({"Locked": "LockedBadge"} if unlock == "LevelUnlock" else {}))])
        buttons.append(b)
    return buttons


def main_menu():
    sel = [obj("Sel%d" % lv, active=False, comps=[rect([0.5, 0.5], [900, 200], [0, 120], raycast=False),
                                                  comp("Text", text="Level %d: %s" % (lv + 1, LEVEL_TITLES[lv]),
                                                       fontSize=44)]) for lv in range(24)]
    canvas = obj(PANELS, comps=[comp("Canvas")], children=[
        screen("MainCanvas", [
            label("Title", "Farm Driving", size=(900, 100), font=80, offset=(0, 190)),
            menu_button("Play", "Play", (0, 30), (320, 100)),
            menu_button("Quit", "Quit", (0, -100)),
            # Wide and tall enough for the longest translation at twice the text size
            # ("Datenschutz"; two lines of "Sonido no" and of the pseudo-language),
            # and never under the height a finger needs.
            corner_button("Rate", "Rate", (0, 0), (140, 50), (240, TOUCH)),
            corner_button("Privacy", "Privacy", (0, 0), (420, 50), (280, TOUCH)),
            corner_button("Zanbo", "More: Zanbo", (1, 0), (-490, 50), (300, 100)),
            corner_button("Quillet", "More: Quillet", (1, 0), (-170, 50), (300, 100)),
            corner_button("Sound", "Sound on", (1, 1), (-120, -150), (200, 100)),
            dict(corner_button("SoundOff", "Sound off", (1, 1), (-120, -150), (200, 100)), active=False),
        ], active=True, extra=[comp("MainMenuAds")]),
        screen("Quite", [label("Ask", "Leave the farm?", offset=(0, 120)),
                         menu_button("Yes", "Yes", (-150, -40)), menu_button("No", "No", (150, -40))]),
        screen("ModeSelection", [label("Ask", "Choose your work", offset=(0, 200)),
                                 menu_button("F1", "Farm work", (-220, 0), (340, 160)),
                                 menu_button("C1", "Country roads", (220, 0), (340, 160)),
                                 back_button()]),
        screen("LevelPanel1", [label("Title", "Farm work", size=(900, 60), offset=(0, 225))]
               + level_buttons(0, "Level", "LevelUnlock1") + [back_button()]),
        screen("LevelPanel2", [label("Title", "Country roads", size=(900, 60), offset=(0, 225))]
               + level_buttons(12, "Level1", "LevelUnlock") + [back_button()]),
        screen("SelectionPanal", sel + [button("Start", "Start", bind(MENU, "StartMission"), offset=(0, -200),
                                               size=(320, 100)), back_button()], color=(0, 0, 0, 0.3)),
        screen("loading", [label("Hint", "Loading...", offset=(0, -120)), progress_bar()],
               extra=[comp("LoadingAdsScript"), comp("LoadingProgress", bar=PANELS + "/loading/Progress#Slider")],
               color=(0, 0, 0, 1)),
    ])
    objects = [
        camera(),
        obj("MainMenuManager", comps=[comp(
            "MainMenuManager",
            LevelPanel1=PANELS + "/LevelPanel1", LevelPanel2=PANELS + "/LevelPanel2",
            ModeSelection=PANELS + "/ModeSelection", MainCanvas=PANELS + "/MainCanvas", Quite=PANELS + "/Quite",
            loading=PANELS + "/loading", SelectionPanal=PANELS + "/SelectionPanal", City="City",
            Sel=[PANELS + "/SelectionPanal/Sel%d" % lv for lv in range(24)],
            Sadss="MenuMusic#AudioSource", S1=PANELS + "/MainCanvas/Sound#Button",
            S2=PANELS + "/MainCanvas/SoundOff#Button",
            TextureTractor=["TractorPaintRed", "TractorPaintGreen", "TractorPaintBlue", "TractorPaintYellow",
                            "TractorPaintOrange"],
            Tractorbody="TractorBody")]),
        obj("MenuMusic", comps=[comp("AudioSource", clip="MenuMusic", loop=True, playOnAwake=True, volume=0.6)]),
        # The yard behind the menu; the tractor wears the body material that a level choice repaints.
        obj("Yard", children=[
            obj("Ground", pos=[0, -0.5, 0], comps=[mesh("Box", "Grass", [80, 1, 80])]),
            obj("Tractor", pos=[0, 1.4, 0], rot=[0, 150, 0], comps=[mesh("Tractor", "TractorBody", [2, 1.8, 4],
                                                                                       model="TractorModel")]),
            obj("Barn", pos=[-8, 0, 10], comps=[mesh("Box", "BarnRed", [8, 6, 8], [0, 3, 0], model="BarnModel")]),
        ]),
        obj("City", active=False, children=[
            {"repeat": {"count": 5, "step": [9, 0, 0], "name": "House{i}"}, "position": [-18, 0, 24],
             "prefab": "CityHouse"}]),
        canvas,
    ]
    prefabs = {"Button": BUTTON,
               "CityHouse": obj("House", comps=[mesh("Box", "Brick", [7, 6, 7], [0, 3, 0], model="HouseModel")])}
    write_scene(os.path.join(HERE, "..", "MainMenu.scene.json"), """
Build index 1: the main menu. MainMenuManager drives every panel; level buttons are named by
their level index ("0".."23") and pass it to Level (first panel) or Level1 (second panel).
Written by scenes/tools/make_front_scenes.py.""", {"prefabs": prefabs, "objects": objects})


# ---- CutScene ------------------------------------------------------------------------------------

CALLERS = [  # set pieces by level index - 12; only 12, 13, 17 and 19 start a call
    ("Farmer2", "RustyTractor", "Tractor"), ("BusDriver", "SchoolBusYellow", "Bus"), None, None, None,
    # Level 19 plays the bus driver's call, as level 13 does.
    ("Jhon", "TruckWhite", "Truck"), None, ("BusDriver", "SchoolBusYellow", "Bus"),
]


BROKEN_MODELS = {"Tractor": "BrokenTractorModel", "Bus": "BusModel", "Truck": "TruckModel"}


def set_piece(i):
    entry = CALLERS[i]
    name = "Piece%d" % (12 + i)
    if entry is None:
        return obj(name, active=False)
    who, material, shape = entry
    return obj(name, active=False, children=[
        obj("Caller" + who, pos=[1.5, 0, 2], comps=[mesh("Person", "Villager", [0.6, 1.8, 0.4], [0, 0.9, 0],
                                                                            model="PersonModel")]),
        obj("Broken" + shape, pos=[-2.5, 0, 4], rot=[0, 60, 0], comps=[mesh(shape, material, [2.4, 2.6, 6], [0, 1.3, 0],
                                                                                   model=BROKEN_MODELS[shape])]),
    ])


def cut_scene():
    objects = [
        camera(),
        obj("Ground", pos=[0, -0.5, 0], comps=[mesh("Box", "Grass", [80, 1, 80])]),
        obj("SetPieces", children=[set_piece(i) for i in range(8)]),
        # The cutscene's ad moment, live from the first frame: its five seconds end long before the
        # call does, and its rotation turn comes two seconds in, never with the gameplay scene's.
        obj("CutSceneAds", comps=[comp("StopLoadingAds")]),
        obj("CutSceneManager", comps=[
            comp("AudioSource"),
            comp("CutSceneManager", Levels=["SetPieces/*"],
                 Collect=["Call1_%02d" % k for k in range(11)], Collect1=["Call2_%02d" % k for k in range(11)],
                 Collect2=["Call3_%02d" % k for k in range(11)], Collect3=["Call4_%02d" % k for k in range(11)],
                 blurPanal="Canvas/Blur", textchange="Canvas/Dialogue#Text")]),
        obj("Canvas", comps=[comp("Canvas")], children=[
            # Between the two medium-rectangle banners of the cutscene's ad moment (300 units
            # wide at each bottom corner); the longest call line wraps to three lines here.
            obj("Dialogue", comps=[rect([0.5, 0], [660, 160], [0, 110], raycast=False),
                                   comp("Image", color=[0, 0, 0, 0.6]), comp("Text", text="", fontSize=36)]),
            # Room for "Überspringen" at twice the text size.
            button("Skip", "Skip", bind("CutSceneManager#CutSceneManager", "SkipButton"), anchor=(1, 1),
                   offset=(-200, -70), size=(300, TOUCH)),
            obj("Blur", active=False, comps=[stretch(), comp("Image", color=[0.9, 0.9, 0.9, 0.8])]),
        ]),
    ]
    write_scene(os.path.join(HERE, "..", "CutScene.scene.json"), """
Build index 3: the phone call before levels 12, 13, 17 and 19. CutSceneManager shows the set
piece of the level (Levels[level - 12]), plays the call's lines in the dialogue label and then
loads SampleScene; the skip control ends it early. Written by scenes/tools/make_front_scenes.py.""",
                {"prefabs": {"Button": BUTTON}, "objects": objects})


if __name__ == "__main__":
    splash()
    main_menu()
    cut_scene()
