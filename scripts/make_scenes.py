#!/usr/bin/env python3
"""Writes the game's scene files: scenes/GamePlay.json, scenes/MainMenu.json, scenes/Splash.json,
their prefabs (scenes/prefabs/) and the clips and controllers only they use (scenes/anim/).

The JSON is what the game loads; this script is how it is made. Edit here, run
`python3 scripts/make_scenes.py` and commit both. Deterministic: the same script writes the
same files. Standard library only.
"""
import json
import math
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "scenes")

# --- Look -----------------------------------------------------------------------------------
SKY = "#8ec5f0"
FOG = "#b4d3ee"
WHITE = "#ffffff"
INK = "#0b1220"           # panel backgrounds
PANEL = "#111a2ef2"
SHADE = "#00000088"
POLICE = "#2563eb"        # the police blue of buttons and the hero
POLICE_DARK = "#1e3a8a"
YELLOW = "#facc15"
GREEN = "#16a34a"
RED = "#dc2626"
ORANGE = "#f97316"
GREY = "#475569"
MUTED = "#cbd5e1"

# Where the clicks sound: every button also plays the click through the sound manager.
CLICK = {"target": "SoundManager", "op": "PlayAudioClip", "arg": "buttonClick"}

PLAYER_LAYER = 8
ENEMY_LAYER = 9
DETECTOR_LAYER = 16     # the car detectors; passes through layers 8, 9 and 17
NOT_CHARACTERS = ~((1 << PLAYER_LAYER) | (1 << ENEMY_LAYER))  # camera pull-in ignores them
NOT_PLAYER = ~(1 << PLAYER_LAYER)                             # the player's ground rays


def r2(v):
    return round(v, 2)


# --- Object helpers -------------------------------------------------------------------------
def obj(name, components=None, children=None, pos=None, rot=None, scale=None, active=None, tag=None, layer=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [r2(v) for v in pos]
    if rot is not None:
        o["rotation"] = [r2(v) for v in rot]
    if scale is not None:
        o["scale"] = [r2(v) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, color):
    return {"type": "MeshRenderer", "mesh": shape, "color": color}


def shape(name, kind, color, pos, scale, rot=None, collider=False, children=None):
    comps = [mesh(kind, color)]
    if collider:
        comps.append({"type": "BoxCollider"})
    return obj(name, comps, children, pos=pos, rot=rot, scale=scale)


# --- UI helpers ------------------------------------------------------------------------------
ANCHORS = {
    "TL": (0, 1), "TC": (0.5, 1), "TR": (1, 1),
    "ML": (0, 0.5), "C": (0.5, 0.5), "MR": (1, 0.5),
    "BL": (0, 0), "BC": (0.5, 0), "BR": (1, 0),
}


def rect(anchor="C", pos=(0, 0), size=(100, 100), pivot=None):
    if anchor == "fill":
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    a = ANCHORS[anchor]
    p = pivot if pivot is not None else (0.5, 0.5)
    return {"type": "RectTransform", "anchorMin": list(a), "anchorMax": list(a), "pivot": list(p),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(min_, max_, offset=(0, 0, 0, 0)):
    """Anchored to a share of the parent; offset = left, bottom, right, top insets."""
    left, bottom, right, top = offset
    return {"type": "RectTransform", "anchorMin": list(min_), "anchorMax": list(max_), "pivot": [0.5, 0.5],
            "anchoredPosition": [(left - right) / 2, (bottom - top) / 2],
            "sizeDelta": [-(left + right), -(bottom + top)]}


def image(color, raycast=True):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=WHITE, align="MiddleCenter", **extra):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align}
    c.update(extra)
    return c


def label(name, value, size, anchor="C", pos=(0, 0), box=(400, 80), color=WHITE, align="MiddleCenter",
          pivot=None, active=None, **extra):
    return obj(name, [rect(anchor, pos, box, pivot), text(value, size, color, align, **extra)], active=active)


def fill_label(name, value, size, color=WHITE, align="MiddleCenter", **extra):
    return obj(name, [rect("fill"), text(value, size, color, align, **extra)])


def panel(name, anchor, pos, size, color, children=None, active=None, pivot=None, extra=None, raycast=True):
    comps = [rect(anchor, pos, size, pivot), image(color, raycast)]
    if extra:
        comps += extra
    return obj(name, comps, children, active=active)


def shade(name, children, active=False, extra=None):
    """A full-screen dimmer that also stops presses reaching what lies below."""
    comps = [rect("fill"), image(SHADE)]
    if extra:
        comps += extra
    return obj(name, comps, children, active=active)


def button(name, caption, anchor, pos, size, color, calls, font=48, active=None, caption_color=WHITE, pivot=None,
           children=None, key=None):
    kids = [fill_label("Caption", caption, font, caption_color)] + (children or [])
    comps = [rect(anchor, pos, size, pivot), image(color), {"type": "Button", "onClick": [CLICK] + calls}]
    if key:
        comps.append({"type": "KeyShortcut", "key": key})  # the desktop key for the same tap
    return obj(name, comps, kids, active=active)


def hold_button(name, caption, anchor, pos, size, color, down, up, font=44, active=None, key=None):
    comps = [rect(anchor, pos, size), image(color),
             {"type": "PointerEvents", "onPointerDown": down, "onPointerUp": up}]
    if key:
        comps.append({"type": "KeyShortcut", "key": key})  # held for as long as the key is down
    return obj(name, comps, [fill_label("Caption", caption, font)], active=active)


def call(target, op, arg=None, component=None):
    b = {"target": target, "op": op}
    if arg is not None:
        b["arg"] = arg
    if component is not None:
        b["component"] = component
    return b


def dialog_box(size, title, title_color, body, pos=(0, 0)):
    """A centred card: an accent strip with the title on top, then the body objects."""
    w, h = size
    kids = [
        panel("Accent", "TC", (0, 0), (w, 120), POLICE_DARK, pivot=(0.5, 1), raycast=False,
              children=[fill_label("Title", title, 64, title_color)]),
    ] + body
    return panel("Box", "C", pos, size, PANEL, kids)


# --- The city --------------------------------------------------------------------------------
STREETS = [-60, -20, 20, 60]   # centre lines, both ways
STREET_HALF = 6
EDGE = 90
# Block spans between the streets (and out to the district edge).
SPANS = [(-EDGE, -66), (-54, -26), (-14, 14), (26, 54), (66, EDGE)]
BUILDING_COLOURS = ["#e8d5b7", "#c9b79c", "#9fb4c7", "#d6a692", "#b8c4a8", "#e4e0d8", "#8f9bb3",
                    "#c97b63", "#7a8ca5", "#d9c27e", "#a3b1a0", "#d4b5c8"]
GLASS = "#24446b"
ASPHALT = "#3b4048"
PAVEMENT = "#a9a49c"
GRASS = "#5e8f4c"


def building(name, cx, cz, w, d, h, colour, rng):
    """A box with a collider, dark window bands round it and a rooftop box or tank."""
    kids = []
    band_h = 1.2
    y = 3.2
    i = 0
    while y + band_h < h - 1.5:
        # Children sit in the building's unit box: positions and sizes are shares of it.
        kids.append(shape("Windows%d" % i, "Box", GLASS, (0, (y + band_h / 2 - h / 2) / h, 0),
                          ((w + 0.12) / w, band_h / h, (d + 0.12) / d)))
        y += 3.6
        i += 1
    # A door on the street side (-z) and a roof rim.
    kids.append(shape("Door", "Box", "#3f3a36", (0, (1.25 - h / 2) / h, -0.5 - 0.1 / d), (2.2 / w, 2.5 / h, 0.2 / d)))
    kids.append(shape("Rim", "Box", "#5b5f66", (0, 0.5 - 0.15 / h, 0), ((w + 0.4) / w, 0.3 / h, (d + 0.4) / d)))
    if rng.random() < 0.5:
        kids.append(shape("Tank", "Cylinder", "#6b7280", (0.22, 0.5 + 1.6 / h, 0.2), (2.4 / w, 1.6 / h, 2.4 / d)))
    else:
        kids.append(shape("Plant", "Box", "#94a3b8", (-0.2, 0.5 + 0.8 / h, -0.15), (3.0 / w, 1.6 / h, 2.0 / d)))
    return obj(name, [mesh("Box", colour), {"type": "BoxCollider"}], kids,
               pos=(cx, h / 2, cz), scale=(w, h, d))


def city_buildings(rng):
    out = []
    n = 0
    for bx, (x0, x1) in enumerate(SPANS):
        for bz, (z0, z1) in enumerate(SPANS):
            if bx == 2 and bz == 2:
                continue  # the plaza
            outer = bx in (0, 4) or bz in (0, 4)
            inset = 2.5
            ax0, ax1, az0, az1 = x0 + inset, x1 - inset, z0 + inset, z1 - inset
            parts = [(ax0, ax1, az0, az1)]
            # The inner blocks split in two along their longer side (or by a coin toss).
            if not outer or rng.random() < 0.3:
                if rng.random() < 0.5:
                    mid = (ax0 + ax1) / 2 + rng.uniform(-3, 3)
                    parts = [(ax0, mid - 1.5, az0, az1), (mid + 1.5, ax1, az0, az1)]
                else:
                    mid = (az0 + az1) / 2 + rng.uniform(-3, 3)
                    parts = [(ax0, ax1, az0, mid - 1.5), (ax0, ax1, mid + 1.5, az1)]
            for (px0, px1, pz0, pz1) in parts:
                h = rng.uniform(22, 42) if outer else rng.uniform(9, 30)
                colour = BUILDING_COLOURS[n % len(BUILDING_COLOURS)]
                n += 1
                out.append(building("Building%02d" % n, r2((px0 + px1) / 2), r2((pz0 + pz1) / 2),
                                    r2(px1 - px0), r2(pz1 - pz0), r2(h), colour, rng))
    return out


def streets():
    out = []
    length = 2 * EDGE
    for i, s in enumerate(STREETS):
        out.append(shape("StreetNS%d" % i, "Plane", ASPHALT, (s, 0.02, 0), (2 * STREET_HALF / 10, 1, length / 10)))
        out.append(shape("StreetEW%d" % i, "Plane", ASPHALT, (0, 0.021, s), (length / 10, 1, 2 * STREET_HALF / 10)))
    # Dashed centre lines, skipping the crossings.
    dash = 0
    for s in STREETS:
        t = -EDGE + 4
        while t < EDGE - 2:
            if all(abs(t - c) > STREET_HALF + 1 for c in STREETS):
                out.append(shape("Dash%03d" % dash, "Plane", "#f1efe6", (s, 0.03, t), (0.018, 1, 0.3)))
                dash += 1
                out.append(shape("Dash%03d" % dash, "Plane", "#f1efe6", (t, 0.031, s), (0.3, 1, 0.018)))
                dash += 1
            t += 8
    # Zebra crossings on the four sides of the inner crossings.
    z = 0
    for cx in STREETS[1:3]:
        for cz in STREETS[1:3]:
            for k in range(5):
                off = -4 + k * 2
                out.append(shape("Zebra%02d" % z, "Plane", "#f1efe6", (cx + off, 0.032, cz - STREET_HALF - 1.2),
                                 (0.09, 1, 0.2)))
                out.append(shape("Zebra%02d" % (z + 1), "Plane", "#f1efe6", (cx + off, 0.032, cz + STREET_HALF + 1.2),
                                 (0.09, 1, 0.2)))
                z += 2
    return out


def tree(name, x, z, s=1.0):
    return obj(name, [], [
        obj("Trunk", [mesh("Cylinder", "#6b4f2a"), {"type": "BoxCollider"}], pos=(0, 1.2 * s, 0),
            scale=(0.32 * s, 1.2 * s, 0.32 * s)),
        shape("Crown", "Sphere", "#3f7d3a", (0, 3.3 * s, 0), (2.8 * s, 2.6 * s, 2.8 * s)),
        shape("Crown2", "Sphere", "#4b8f43", (0.5 * s, 4.1 * s, 0.3 * s), (1.8 * s, 1.7 * s, 1.8 * s)),
    ], pos=(x, 0, z))


def lamp(name, x, z):
    return obj(name, [], [
        obj("Pole", [mesh("Cylinder", "#374151"), {"type": "BoxCollider"}], pos=(0, 2.5, 0), scale=(0.16, 2.5, 0.16)),
        shape("Arm", "Box", "#374151", (0.5, 4.9, 0), (1.1, 0.12, 0.12)),
        shape("Lamp", "Box", "#fde68a", (1.0, 4.8, 0), (0.5, 0.18, 0.3)),
    ], pos=(x, 0, z))


def car(name, x, z, yaw, colour):
    body = obj(name, [mesh("Box", colour), {"type": "BoxCollider"}], [
        shape("Cabin", "Box", "#1f2937", (0, 0.85, -0.05), (0.85, 0.75, 0.55)),
        shape("WheelFL", "Cylinder", "#111111", (-0.5, -0.35, 0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
        shape("WheelFR", "Cylinder", "#111111", (0.5, -0.35, 0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
        shape("WheelBL", "Cylinder", "#111111", (-0.5, -0.35, -0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
        shape("WheelBR", "Cylinder", "#111111", (0.5, -0.35, -0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
    ], pos=(x, 0.75, z), rot=(0, yaw, 0), scale=(1.9, 0.9, 4.3))
    return body


def police_car(name, x, z, yaw):
    c = car(name, x, z, yaw, "#f8fafc")
    c["children"] += [
        shape("Stripe", "Box", POLICE, (0, 0.05, 0), (1.01, 0.3, 0.7)),
        shape("LightRed", "Box", "#ef4444", (-0.2, 1.3, -0.05), (0.35, 0.12, 0.08)),
        shape("LightBlue", "Box", "#3b82f6", (0.2, 1.3, -0.05), (0.35, 0.12, 0.08)),
    ]
    return c


def bench(name, x, z, yaw):
    return obj(name, [], [
        shape("Seat", "Box", "#8b5a2b", (0, 0.45, 0), (1.8, 0.1, 0.5), collider=True),
        shape("Back", "Box", "#8b5a2b", (0, 0.8, -0.22), (1.8, 0.5, 0.08)),
    ], pos=(x, 0, z), rot=(0, yaw, 0))


def cone(name, x, z):
    return obj(name, [], [
        shape("Base", "Box", "#1f2937", (0, 0.03, 0), (0.45, 0.06, 0.45)),
        shape("Cone", "Cylinder", ORANGE, (0, 0.38, 0), (0.26, 0.35, 0.26)),
        shape("Band", "Cylinder", WHITE, (0, 0.45, 0), (0.22, 0.06, 0.22)),
    ], pos=(x, 0, z))


def barrier(name, x, z, yaw):
    return obj(name, [], [
        shape("Board", "Box", "#f8fafc", (0, 0.8, 0), (2.2, 0.3, 0.12), collider=True),
        shape("StripeA", "Box", RED, (-0.6, 0.8, 0), (0.3, 0.31, 0.13)),
        shape("StripeB", "Box", RED, (0.2, 0.8, 0), (0.3, 0.31, 0.13)),
        shape("LegL", "Box", "#334155", (-0.9, 0.4, 0), (0.1, 0.8, 0.1)),
        shape("LegR", "Box", "#334155", (0.9, 0.4, 0), (0.1, 0.8, 0.1)),
    ], pos=(x, 0, z), rot=(0, yaw, 0))


def dumpster(name, x, z, yaw):
    return obj(name, [mesh("Box", "#2f6b45"), {"type": "BoxCollider"}], [
        shape("Lid", "Box", "#1f4d32", (0, 0.55, 0), (1.04, 0.1, 1.04)),
    ], pos=(x, 0.6, z), rot=(0, yaw, 0), scale=(2.0, 1.2, 1.2))


def plaza():
    kids = [shape("Lawn", "Plane", GRASS, (0, 0.015, 0), (2.6, 1, 2.6)),
            shape("PathNS", "Plane", "#d6cfc2", (0, 0.025, 0), (0.4, 1, 2.6)),
            shape("PathEW", "Plane", "#d6cfc2", (0, 0.026, 0), (2.6, 1, 0.4)),
            obj("Fountain", [], [
                obj("Basin", [mesh("Cylinder", "#9ca3af"), {"type": "BoxCollider"}], pos=(0, 0.35, 0),
                    scale=(6, 0.35, 6)),
                shape("Water", "Cylinder", "#5aa9e6", (0, 0.72, 0), (5.4, 0.03, 5.4)),
                shape("Column", "Cylinder", "#cbd5e1", (0, 1.4, 0), (0.6, 1.0, 0.6)),
                shape("Spray", "Sphere", "#a5d8ff", (0, 2.6, 0), (1.2, 1.0, 1.2)),
            ], pos=(0, 0, 0))]
    t = 0
    for x in (-10, 10):
        for z in (-10, -4, 4, 10):
            t += 1
            kids.append(tree("Tree%d" % t, x, z, 0.9 + 0.1 * (t % 3)))
    kids += [bench("BenchW", -5.5, 4.5, 90), bench("BenchE", 5.5, -4.5, -90),
             bench("BenchN", 4.5, 5.5, 180), bench("BenchS", -4.5, -5.5, 0)]
    return obj("Plaza", [], kids)


def props():
    kids = []
    n = 0
    for sx in STREETS:
        for sz in STREETS:
            n += 1
            kids.append(lamp("Lamp%02d" % n, sx + STREET_HALF + 1, sz + STREET_HALF + 1))
    cars = [(-26 + 2.0, -44, 0, "#b91c1c"), (-26 + 2.0, -30, 180, "#e5e7eb"), (26 - 2.0, 8, 0, "#0f766e"),
            (14 - 2.0, 34, 180, "#ca8a04"), (-44, 14 + 2.0, 90, "#7c3aed"), (40, 26 - 2.0, -90, "#1d4ed8"),
            (66 - 2.0, -36, 0, "#f97316"), (-66 + 2.0, 44, 180, "#334155")]
    for i, (x, z, yaw, colour) in enumerate(cars):
        kids.append(car("ParkedCar%d" % (i + 1), x, z, yaw, colour))
    kids += [dumpster("Dumpster1", -28.5, -24, 90), dumpster("Dumpster2", 28.5, 40, 90),
             dumpster("Dumpster3", -12, 28.5, 0)]
    for i, (x, z) in enumerate([(-30, 30), (30, -30), (-50, -30), (50, 50), (-70, 0), (70, -70)]):
        kids.append(tree("StreetTree%d" % (i + 1), x, z))
    return obj("Props", [], kids)


def city(rng):
    ground = obj("Ground", [mesh("Plane", PAVEMENT),
                            {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [10, 1, 10]}],
                 scale=(2 * EDGE / 10, 1, 2 * EDGE / 10))
    outskirts = shape("Outskirts", "Plane", "#6f8a5c", (0, -0.05, 0), (60, 1, 60))
    walls = []
    for i, (x, z, sx, sz) in enumerate([(0, EDGE + 1, 2 * EDGE + 4, 2), (0, -EDGE - 1, 2 * EDGE + 4, 2),
                                        (EDGE + 1, 0, 2, 2 * EDGE + 4), (-EDGE - 1, 0, 2, 2 * EDGE + 4)]):
        # The district's edge: an invisible wall the player cannot walk or fly through.
        walls.append(obj("Edge%d" % (i + 1), [{"type": "BoxCollider"}], pos=(x, 40, z), scale=(sx, 80, sz)))
    return obj("City", [], [outskirts, ground, obj("Streets", [], streets()),
                            obj("Buildings", [], city_buildings(rng)), plaza(), props(),
                            obj("Edges", [], walls)])


# --- Levels ----------------------------------------------------------------------------------
# Spawn point of each level (position, yaw) and where its enemies stand.
SPAWNS = [((-20, 0, -52), 0), ((20, 0, -52), 0), ((-52, 0, 20), 90), ((52, 0, 20), -90), ((0, 0, -10), 0),
          ((-60, 0, -52), 0), ((60, 0, -52), 0), ((-52, 0, -60), 90), ((52, 0, 60), -90), ((0, 0, 12), 180)]
ENEMY_SPOTS = [
    (-20, -34),                                  # level 1: enemy 0
    (16, -34), (24, -28),                        # level 2: enemies 1, 2
    (-36, 17), (-32, 23), (-28, 18),             # level 3: enemies 3..5
    (36, 17), (32, 23), (28, 18),                # level 4: enemies 6..8
]
# Level 5: nine round the fountain.
for k in range(9):
    a = 2 * math.pi * k / 9
    ENEMY_SPOTS.append((r2(8.5 * math.sin(a)), r2(8.5 * math.cos(a) + 1)))


def level_objects():
    out = []
    for i in range(10):
        (x, _, z), yaw = SPAWNS[i]
        # A small scene at each start: cones and a barrier beside the spawn, a patrol car for the first.
        kids = [cone("ConeA", x - 3.5, z + 3), cone("ConeB", x - 3.5, z + 5), barrier("Barrier", x + 3.8, z + 2, 90)]
        if i == 0:
            kids.append(police_car("PatrolCar", x - 4.2, z + 2, 8))
            for k in range(4):  # tape round the crime scene ahead
                kids.append(shape("Tape%d" % k, "Box", YELLOW, (x - 3 + 2 * k, 0.9, -37), (1.8, 0.06, 0.02)))
        out.append(obj("Level%d" % (i + 1), [{"type": "Level%d" % (i + 1)}], kids, active=False))
    return obj("Levels", [], out)


def spawn_points():
    return obj("SpawnPoints", [], [obj("Spawn%d" % (i + 1), pos=p, rot=(0, yaw, 0))
                                   for i, (p, yaw) in enumerate(SPAWNS)])


def enemies():
    out = []
    for i, (x, z) in enumerate(ENEMY_SPOTS):
        e = {"prefab": "Enemy", "name": "Enemy%d" % (i + 1), "active": False, "position": [x, 0, z],
             "rotation": [0, 180, 0], "overrides": {"AICharacter": {"randomSeed": 101 + i}}}
        if i == 0:
            # The first crook walks up and down behind the tape, looking out for the patrol.
            e["overrides"]["AICharacter"]["waypoints"] = [[-23, 0, z], [-17, 0, z]]
            e["overrides"]["AICharacter"]["waypointWait"] = 1.0
        out.append(e)
    return obj("Enemies", [], out)


# --- Traffic ---------------------------------------------------------------------------------
# Each loop circles one block clockwise (seen from above) in the lane next to the block, clear of
# the parked cars by the kerbs and away from the first day's street (x = -20, south half).
TRAFFIC_LANE = 1.8        # lane centre from the street's centre line
TRAFFIC_CORNER = 5        # the turn starts this far before each crossing
TRAFFIC_LOOPS = [(20, 60, 20, 60), (20, 60, -60, -20), (-60, -20, 20, 60)]  # x0, x1, z0, z1
TRAFFIC_CARS = [  # loop, share of the way round at the start, colour, driver, driver's call
    (0, 0.0, "#dc2626", "Male", "driver_call_1"),
    (0, 0.5, "#0ea5e9", "Female", "driver_call_2"),
    (1, 0.15, "#facc15", "Male", "driver_call_3"),
    (1, 0.65, "#e5e7eb", "NotSure", ""),
    (2, 0.3, "#16a34a", "Female", "driver_call_1"),
    (2, 0.8, "#7c3aed", "Male", "driver_call_2"),
]
TRAFFIC_SPEED = 7


def traffic_loop(x0, x1, z0, z1):
    """The loop's points, with short straights either side of every corner for a tight turn."""
    x0, x1, z0, z1 = x0 + TRAFFIC_LANE, x1 - TRAFFIC_LANE, z0 + TRAFFIC_LANE, z1 - TRAFFIC_LANE
    corners = [(x0, z1), (x1, z1), (x1, z0), (x0, z0)]  # clockwise: along +x on the far side first
    pts = []
    for i, (cx, cz) in enumerate(corners):
        px, pz = corners[i - 1]
        nx, nz = corners[(i + 1) % 4]

        def toward(ax, az, bx, bz, d):
            length = math.hypot(bx - ax, bz - az)
            return (ax + (bx - ax) * d / length, az + (bz - az) * d / length)
        # the middle of the straight, then the way into and out of the corner
        pts.append(((px + cx) / 2, (pz + cz) / 2))
        pts.append(toward(cx, cz, px, pz, TRAFFIC_CORNER))
        pts.append(toward(cx, cz, nx, nz, TRAFFIC_CORNER))
    length = 2 * ((x1 - x0) + (z1 - z0))
    return [[r2(x), 0, r2(z)] for x, z in pts], length


def wheel(name, x, z):
    # The spinner turns the hub about its x axis; the tyre and spoke ride on it.
    return obj(name, [{"type": "WheelSpinner", "spin": False}], [
        shape("Tyre", "Cylinder", "#111111", (0, 0, 0), (0.66, 0.18, 0.66), rot=(0, 0, 90)),
        shape("Spoke", "Box", "#9ca3af", (0, 0, 0), (0.2, 0.5, 0.1)),
    ], pos=(x, 0.35, z))


def traffic_car(i, loop, share, colour, driver, vocal):
    name = "TrafficCar%d" % (i + 1)
    points, length = traffic_loop(*TRAFFIC_LOOPS[loop])
    path = "Traffic/" + name
    wheels = [("WheelFL", -0.95, 1.35), ("WheelFR", 0.95, 1.35), ("WheelBL", -0.95, -1.35), ("WheelBR", 0.95, -1.35)]
    return obj(name, [
        {"type": "PathFollower", "points": points, "speed": TRAFFIC_SPEED, "loop": True, "faceAlongPath": True,
         "startDistance": r2(share * length)},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.8},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.9, 1.4, 4.3]},
        {"type": "CivilianCar", "driverGender": driver, "hornClip": "car_horn", "driverVocal": vocal,
         "wheelRotation": [path + "/" + w[0] for w in wheels], "TyreSpeed": 720},
    ], [
        shape("Body", "Box", colour, (0, 0.8, 0), (1.9, 0.8, 4.3)),
        shape("Cabin", "Box", "#1f2937", (0, 1.45, -0.2), (1.6, 0.6, 2.3)),
        shape("LightL", "Box", "#fef9c3", (-0.6, 0.85, 2.16), (0.4, 0.18, 0.04)),
        shape("LightR", "Box", "#fef9c3", (0.6, 0.85, 2.16), (0.4, 0.18, 0.04)),
        # What the car watches in front of it: untagged, or the car behind would take it for a car.
        obj("Road", [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.75, 3.6], "size": [2, 1.5, 3]}]),
    ] + [wheel(n, x, z) for n, x, z in wheels], tag="civiliancar")


def traffic():
    return obj("Traffic", [], [traffic_car(i, *c) for i, c in enumerate(TRAFFIC_CARS)])


# --- People ----------------------------------------------------------------------------------
# Pedestrians keep to the pavements (7.2 from a street's centre line) and the plaza; officers
# stand their beats. None of them is near the first day's street (x = -20, south half).
SKIN_TONES = ["#e8b98e", "#c68a5a", "#8d5a3b", "#f1c9a5", "#a8704a"]
PEDESTRIANS = [  # name, gender, shirt, trousers, waypoints (empty: wander round the start), start
    ("Walker1", "Female", "#f472b6", "#1f2937", [], (-6, 0, 8)),
    ("Walker2", "Male", "#22c55e", "#334155", [], (6, 0, -8)),
    ("Walker3", "Male", "#f59e0b", "#1e3a8a", [(27.2, 0, 28), (27.2, 0, 52)], None),
    ("Walker4", "Female", "#a855f7", "#111827", [(52, 0, 12.8), (28, 0, 12.8)], None),
    ("Walker5", "Male", "#ef4444", "#374151", [(12.8, 0, -28), (12.8, 0, -52)], None),
    ("Walker6", "Female", "#14b8a6", "#475569", [(-12.8, 0, 52), (-12.8, 0, 28)], None),
    ("Walker7", "Male", "#eab308", "#1f2937", [(-50, 0, 67.2), (-30, 0, 67.2)], None),
    ("Walker8", "Female", "#fb7185", "#0f172a", [(30, 0, -12.8), (50, 0, -12.8)], None),
    ("Walker9", "Male", "#38bdf8", "#3f3f46", [(52.8, 0, -10), (52.8, 0, 10)], None),
    ("Walker10", "Female", "#facc15", "#1e293b", [(10, 0, 27.2), (-10, 0, 27.2)], None),
]
FIGHTERS = [("Tough1", "#52525b", "#111827", (-8, 0, -9))]   # hits back once alerted
OFFICERS = [  # name, waypoints
    ("Officer1", [(27.2, 0, -14), (27.2, 0, -2)]),
    ("Officer2", [(-27.2, 0, 6), (-27.2, 0, -6)]),
    ("Officer3", [(-2, 0, -27.2), (10, 0, -27.2)]),
    ("Officer4", [(52.8, 0, 40), (52.8, 0, 28)]),
]
POLICE_REGISTER = "PoliceRegister"


def person_body(shirt, trousers, skin, cap=None):
    kids = [
        shape("LegL", "Capsule", trousers, (-0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("LegR", "Capsule", trousers, (0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("Torso", "Capsule", shirt, (0, 1.12, 0), (0.54, 0.37, 0.38)),
        obj("ArmL", [], [shape("Sleeve", "Capsule", shirt, (0, -0.28, 0), (0.15, 0.3, 0.15)),
                         shape("Hand", "Sphere", skin, (0, -0.6, 0), (0.13, 0.13, 0.13))], pos=(-0.35, 1.38, 0)),
        obj("ArmR", [], [shape("Sleeve", "Capsule", shirt, (0, -0.28, 0), (0.15, 0.3, 0.15)),
                         shape("Hand", "Sphere", skin, (0, -0.6, 0), (0.13, 0.13, 0.13))], pos=(0.35, 1.38, 0)),
        shape("Head", "Sphere", skin, (0, 1.62, 0), (0.36, 0.38, 0.36)),
        shape("Hair", "Sphere", "#2b1d12", (0, 1.7, -0.04), (0.37, 0.26, 0.36)),
    ]
    if cap:
        kids += [shape("Cap", "Cylinder", cap, (0, 1.82, 0), (0.38, 0.06, 0.38)),
                 shape("Peak", "Box", "#111827", (0, 1.78, 0.18), (0.3, 0.03, 0.16)),
                 shape("Badge", "Box", YELLOW, (0.12, 1.22, 0.19), (0.1, 0.12, 0.03))]
    return kids


def person(name, ai, extra, kids, pos):
    comps = [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        ai,
        {"type": "Animator", "controller": "enemy"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
    ] + extra
    return obj(name, comps, kids, pos=pos, layer=ENEMY_LAYER)


def walker_ai(waypoints, seed, **extra):
    ai = {"type": "AICharacter", "minDetectDistance": 4, "maxDetectDistance": 9, "fieldOfView": 160,
          "distanceToLoseTarget": 18, "fleeFromTarget": True, "patrolSpeed": 0.5, "runSpeed": 2.6,
          "maxHealth": 50, "currentHealth": 50, "wanderRadius": 4, "randomSeed": seed}
    if waypoints:
        ai["waypoints"] = [list(p) for p in waypoints]
        ai["waypointWait"] = 1.5
    ai.update(extra)
    return ai


def pedestrians():
    out = []
    for i, (name, gender, shirt, trousers, points, start) in enumerate(PEDESTRIANS):
        path = "People/Pedestrians/" + name
        ai = walker_ai(points, 301 + i,
                       onTargetFound=[call(path, "CivilianStart_Running")],
                       onReceiveDamage=[call(path, "CivilianStart_Running"),
                                        call(POLICE_REGISTER, "FindNearestPoliceMan")])
        civ = {"type": "CivilianPeople", "civilianGender": gender, "screamingClip": "scream_%d" % (i % 3 + 1)}
        out.append(person(name, ai, [civ], person_body(shirt, trousers, SKIN_TONES[i % len(SKIN_TONES)]),
                          start or points[0]))
    for i, (name, shirt, trousers, start) in enumerate(FIGHTERS):
        path = "People/Pedestrians/" + name
        ai = walker_ai([], 351 + i, fleeFromTarget=False, maxHealth=80, currentHealth=80, attackDamage=5,
                       attackInterval=1.4, onReceiveDamage=[call(path, "AlertPoliceMan")])
        out.append(person(name, ai, [{"type": "CivilianAttack"}],
                          person_body(shirt, trousers, SKIN_TONES[(i + 2) % len(SKIN_TONES)]), start))
    return out


def officers():
    out = []
    for i, (name, points) in enumerate(OFFICERS):
        path = "People/Police/" + name
        ai = {"type": "AICharacter", "minDetectDistance": 3, "maxDetectDistance": 10, "distanceToLoseTarget": 30,
              "patrolSpeed": 0.5, "chaseSpeed": 1, "runSpeed": 3, "waypoints": [list(p) for p in points],
              "waypointWait": 3, "maxHealth": 100, "currentHealth": 100, "attackDistance": 1.5,
              "attackDamage": 6, "attackInterval": 1.3, "randomSeed": 401 + i,
              "onReceiveDamage": [call(path, "AlertPoliceMan"), call(path, "PlayOneShot", "punch_hit")],
              "onAttack": [call(path, "PlayOneShot", "punch_hit")],
              "onDead": [call(path, "RemoveThisPoliceMan")]}
        out.append(person(name, ai, [{"type": "PoliceMan"}],
                          person_body(POLICE, POLICE_DARK, SKIN_TONES[(i + 1) % len(SKIN_TONES)], cap=POLICE_DARK),
                          points[0]))
    return out


def people():
    return [obj("People", [], [obj("Pedestrians", [], pedestrians()), obj("Police", [], officers())]),
            obj(POLICE_REGISTER, [{"type": "PoliceContainer", "tpsControler": "Player",
                                   "policeMen": ["People/Police/" + o[0] for o in OFFICERS]}])]


# --- Powers ------------------------------------------------------------------------------------
# The power clips' events show these (Glint_EffectEvent1 for the first and third power,
# Glint_EffectEvent2 for the second); each plays its burst once and hides itself again. Both
# components answer ActivateCharacterEffect2, so they share the halo.
POWER_POINTS = [("HandPointR", (0.34, 0.8, 0.3)), ("HandPointL", (-0.34, 0.8, 0.3)),
                ("ChestPoint", (0, 1.25, 0.4)), ("FeetPoint", (0, 0.05, 0))]


def burst(name, parts):
    return obj(name, [{"type": "Animation", "clips": ["power_burst"], "playAutomatically": True}],
               [shape(n, kind, colour, pos, size) for n, kind, colour, pos, size in parts], active=False)


def ring(colour, radius):
    return [("Ring", "Cylinder", colour, (0, 0, 0), (2 * radius, 0.03, 2 * radius)),
            ("Inner", "Cylinder", WHITE, (0, 0.01, 0), (radius, 0.03, radius))]


def sparkles(colour):
    return [("Spark%d" % k, "Sphere", colour, (0.45 * math.sin(a), 0.2 * math.cos(2 * a), 0.45 * math.cos(a)),
             (0.12, 0.12, 0.12)) for k, a in enumerate([0, 1.57, 3.14, 4.71])]


def power_effects():
    return obj("PowerEffects", [], [
        burst("Aura", ring("#8b5cf6", 1.1)),
        burst("Halo", sparkles("#fde047")),
        burst("Blast", [("Core", "Sphere", "#a78bfa", (0, 0, 0), (0.5, 0.5, 0.5)),
                        ("Glow", "Sphere", "#ede9fe", (0, 0, 0), (0.28, 0.28, 0.28))]),
        burst("Spark", [("Star", "Box", YELLOW, (0, 0, 0), (0.3, 0.3, 0.3))]),
        burst("Aura3", ring(ORANGE, 1.3)),
        burst("Fireball", [("Core", "Sphere", "#ef4444", (0, 0, 0), (0.6, 0.6, 0.6)),
                           ("Glow", "Sphere", "#fde68a", (0, 0, 0), (0.34, 0.34, 0.34))]),
        burst("Flare", [("Star", "Box", "#fdba74", (0, 0, 0), (0.35, 0.35, 0.35))]),
    ])


def glint(fx, feet, chest, hand, other):
    return {"CharacterEffect": "Player/PowerEffects/" + fx[0], "CharacterAttachPoint": "Player/Body/" + feet,
            "CharacterEffect2": "Player/PowerEffects/" + fx[1], "CharacterAttachPoint2": "Player/Body/" + chest,
            "Effect": "Player/PowerEffects/" + fx[2], "AttachPoint": "Player/Body/" + hand,
            "AdditionalEffect": "Player/PowerEffects/" + fx[3], "AdditionalEffectAttachPoint": "Player/Body/" + other}


def power_burst_clip():
    return {"length": 1.0, "tracks": [
        {"property": "scale", "interpolation": "smooth", "keys": [[0, [0.3, 0.3, 0.3]], [0.5, [1.3, 1.3, 1.3]],
                                                                  [0.85, [1, 1, 1]]]},
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.9, [0, 240, 0]]]},
        {"property": "active", "keys": [[0, True], [0.9, False]]},
    ]}


# --- The player ------------------------------------------------------------------------------
def player():
    (x, y, z), yaw = SPAWNS[0]
    skin = "#e8b98e"
    trails = []
    for k, (tx, ty, s, colour) in enumerate([(-0.13, -0.2, 0.16, ORANGE), (0.13, -0.2, 0.16, ORANGE),
                                             (-0.13, -0.55, 0.1, YELLOW), (0.13, -0.55, 0.1, YELLOW)]):
        comps = [mesh("Sphere", colour)]
        if k == 0:
            # The burner's roar comes and goes with the flames.
            comps.append({"type": "AudioSource", "clip": "jetpack_thrust", "loop": True, "volume": 0.6})
        trails.append(obj("Trail%d" % k, comps, pos=(tx, ty, -0.05), scale=(s, s * 2.2, s), active=False))
    jetpack = obj("Jetpack", [], [
        shape("Tank", "Box", "#9ca3af", (0, 0, 0), (0.46, 0.58, 0.22)),
        shape("NozzleL", "Cylinder", "#374151", (-0.13, -0.34, -0.02), (0.12, 0.07, 0.12)),
        shape("NozzleR", "Cylinder", "#374151", (0.13, -0.34, -0.02), (0.12, 0.07, 0.12)),
        shape("Stripe", "Box", YELLOW, (0, 0.12, -0.115), (0.47, 0.06, 0.01)),
    ] + trails, pos=(0, 1.12, -0.34))
    body = obj("Body", [
        {"type": "Animator", "controller": "player"},
        {"type": "Animation", "clips": ["wakeup"], "playAutomatically": False},
        dict({"type": "Glint_EffectEvent1"}, **glint(("Aura", "Halo", "Blast", "Spark"), "FeetPoint", "ChestPoint",
                                                      "HandPointR", "HandPointL")),
        dict({"type": "Glint_EffectEvent2"}, **glint(("Aura3", "Halo", "Fireball", "Flare"), "FeetPoint",
                                                      "ChestPoint", "HandPointR", "ChestPoint")),
    ], [obj(n, pos=p) for n, p in POWER_POINTS] + [
        shape("LegL", "Capsule", POLICE_DARK, (-0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("LegR", "Capsule", POLICE_DARK, (0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("BootL", "Box", "#111827", (-0.12, 0.06, 0.04), (0.18, 0.12, 0.3)),
        shape("BootR", "Box", "#111827", (0.12, 0.06, 0.04), (0.18, 0.12, 0.3)),
        shape("Torso", "Capsule", POLICE, (0, 1.12, 0), (0.52, 0.36, 0.36)),
        shape("Belt", "Cylinder", "#111827", (0, 0.84, 0), (0.5, 0.05, 0.38)),
        shape("Badge", "Box", YELLOW, (0.12, 1.2, 0.2), (0.1, 0.12, 0.03)),
        shape("ArmL", "Capsule", POLICE, (-0.34, 1.1, 0), (0.14, 0.3, 0.14)),
        shape("ArmR", "Capsule", POLICE, (0.34, 1.1, 0), (0.14, 0.3, 0.14)),
        shape("HandL", "Sphere", skin, (-0.34, 0.8, 0), (0.13, 0.13, 0.13)),
        shape("HandR", "Sphere", skin, (0.34, 0.8, 0), (0.13, 0.13, 0.13)),
        shape("Head", "Sphere", skin, (0, 1.62, 0), (0.36, 0.38, 0.36)),
        shape("Cap", "Cylinder", POLICE_DARK, (0, 1.8, 0), (0.38, 0.06, 0.38)),
        shape("Peak", "Box", "#111827", (0, 1.76, 0.18), (0.3, 0.03, 0.16)),
        shape("Visor", "Box", "#0f172a", (0, 1.64, 0.16), (0.26, 0.07, 0.06)),
        jetpack,
    ])
    return obj("Player", [
        {"type": "Rigidbody", "mass": 70, "freezeRotation": True},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "PlayerCharacterController", "freeWalkSpeed": 3, "freeRunningSpeed": 5, "jumpSpeed": 6,
         "groundLayers": NOT_PLAYER, "maxHealth": 100, "currentHealth": 100,
         "attackRange": 1.9, "attackAngle": 110, "attackDamage": 25, "attackCooldown": 0.4,
         "onDead": [call("GamePlay", "OnPlayer_Death_Change"), call("GameOver", "LevelFailed")]},
        {"type": "TpsPlayerController"},
        {"type": "AudioSource", "clip": "punch_hit", "playOnAwake": False, "volume": 0.8},
    ], [body, power_effects(), car_detector(), map_camera()], pos=(x, y, z), rot=(0, yaw, 0), tag="Player", layer=PLAYER_LAYER)


def map_camera():
    # Off until the map is shown; it hangs above the player and looks straight down.
    return obj("MapCamera", [
        {"type": "Camera", "enabled": False, "orthographic": True, "orthographicSize": 30, "depth": 1,
         "farClipPlane": 200, "clearFlags": "SolidColor", "backgroundColor": "#6f8a5c"},
        {"type": "MapCamera", "mapCamera": "Player/MapCamera", "sensitivity": 0.5, "speed": 0.25, "smooth": False},
    ], rot=(90, 90, 0))


def car_detector():
    # What traffic stops and hoots for. It sits inside the capsule, so nothing the player walks
    # into (a bag) is touched by it first.
    return obj("CarDetector", [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.9, 0],
                                "size": [0.45, 1.5, 0.45]},
                               {"type": "CarDetector"}], tag="cardetector", layer=DETECTOR_LAYER)


def player_camera():
    (x, y, z), yaw = SPAWNS[0]
    return obj("PlayerCamera", [
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.2, "farClipPlane": 400, "clearFlags": "Skybox"},
        {"type": "AudioListener"},
        {"type": "ThirdPersonCamera", "target": "Player", "pivotOffset": [0, 1.6, 0], "distance": 5,
         "minDistance": 2, "maxDistance": 9, "pitch": 14, "minPitch": -10, "maxPitch": 65,
         "startBehindTarget": True, "dragToLook": True, "lookArea": [0.25, 0.5, 0.75, 0.38],
         "collisionLayers": NOT_CHARACTERS, "followSharpness": 14},
        {"type": "PlayerCameraExtension"},
    ], pos=(x, 3, z - 5), tag="MainCamera")


# --- Game logic objects ----------------------------------------------------------------------
def sound_manager(menu=False):
    music = "mainmenu_music" if menu else "gameplay_music"
    return obj("SoundManager", [
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
        {"type": "SoundMangerScript",
         "GamePlayAudioSource_Component": "SoundManager/Music",
         "gamePlay_AudioSource_Component": "SoundManager/Music",
         "GameoverAudioSource_Component": "SoundManager/Jingles",
         "levelComplete_Clip": "level_complete", "levelFailed_Clip": "level_failed",
         "buttonClick_Clip": "button_click", "coinCollect": "coin_collect", "selection_Clip": "selection",
         "mainmenu_Clip": "mainmenu_music", "seatBelt_Clip": "seat_belt",
         "parkingComplete_Clip": "parking_complete", "xpIncreament_Clip": "xp_up", "xpDecreament_Clip": "xp_down",
         "carPurchased_Clip": "purchase", "timerWarning_Clip": "timer_warning"},
    ], [
        obj("Music", [{"type": "AudioSource", "clip": music, "loop": True, "volume": 0.55, "playOnAwake": True}]),
        obj("Jingles", [{"type": "AudioSource", "playOnAwake": False, "volume": 1}]),
    ])


def ads():
    return obj("AdvertoManager", [{"type": "AdvertoManager"}, {"type": "AdvertoEventListener"}])


def registry():
    ui = "Canvas/"
    return obj("GameManager", [{
        "type": "GameManager",
        "_vTPController": "Player",
        "_vTPCamera": "PlayerCamera",
        "_vTPSAnimator": "Player/Body",
        "_vHUDControl": ui + "PlayerUI",
        "JoyStick_Movement": ui + "PlayerUI/Joystick",
        "_gamePlayScript": "GamePlay",
        "_gameOverScript": "GameOver",
        "_tpsPlayerContoller": "Player",
        "_loadingScript": ui + "Loading",
        "_soundManager": "SoundManager",
        "_policeContainerScript": POLICE_REGISTER,
        "IntelligentDistance": ui + "PlayerUI/Readout",
        "garabageCollector_UI": ui + "CollectedItems",
        "player_UI": ui + "PlayerUI",
        "gamePlay_UI": ui + "TopBar",
        "gameOver_UI": ui + "ResultPanel",
        "shooting_UI": ui + "ShootingUI",
        "weapongBar_UI": ui + "WeaponBar",
        "loading_UI": ui + "Loading",
        "pauseDialog_UI": ui + "PauseDialog",
        "rateUs_UI": ui + "ResultPanel/RateUs",
        "reviveDialog_UI": ui + "ReviveDialog",
        "arrow_UI": ui + "PlayerUI/Readout",
        "flyingControls": ui + "PlayerUI/FlyingControls",
        "playerControls": ui + "PlayerUI/PlayerControls",
        "flying_btn": ui + "PlayerUI/FlyButton",
        "chat_dialog": ui + "ChatDialog",
        "motrixAction_Button": ui + "PlayerUI/PlayerControls/Action",
        "pause_Button": ui + "PauseButton",
        "action_Button": ui + "PlayerUI/PlayerControls/Action",
        "GO_Next_Button": ui + "ResultPanel/Box/Next",
        "cash_Text": ui + "TopBar/Cash/Value",
        "time_Text": ui + "TopBar/Clock",
    }])


def gameplay_logic():
    return [
        obj("GamePlay", [{
            "type": "GamePlayScript",
            "wakeUp_Animation": "Player/Body",
            "LevelsObject": ["Levels/Level%d" % (i + 1) for i in range(10)],
            "LevelSpawnPoint": ["SpawnPoints/Spawn%d" % (i + 1) for i in range(10)],
            "Enemies": ["Enemies/Enemy%d" % (i + 1) for i in range(18)],
            "objective_Text": "Canvas/ObjectiveDialog/Box/Objective",
            "day_Text": "Canvas/TopBar/Day",
            "objective_Dialog": "Canvas/ObjectiveDialog",
            "policeStars": ["Canvas/TopBar/Stars/Lit%d" % (i + 1) for i in range(5)],
            "pauseHint": "Canvas/PlayerUI/PauseHint",
            "inventroyHint": "Canvas/InventoryHint",
            "trail": ["Player/Body/Jetpack/Trail%d" % i for i in range(4)],
        }]),
        obj("Countdown", [{"type": "Countdown", "gameOverScript": "GameOver",
                           "text": "Canvas/PlayerUI/Countdown/Value"}]),
        obj("GameOver", [{"type": "GameOverScript", "gameOverTitle_text": "Canvas/ResultPanel/Box/Title",
                          "go_TotalCash_Text": "Canvas/ResultPanel/Box/CashValue"}]),
    ]


# --- The in-play interface -------------------------------------------------------------------
GP = "GamePlay"


def top_bar():
    stars = [obj("Dim%d" % (i + 1), [rect("ML", (i * 56, 0), (56, 56), (0, 0.5)),
                                     text("\u2605", 48, "#ffffff40")]) for i in range(5)]
    stars += [obj("Lit%d" % (i + 1), [rect("ML", (i * 56, 0), (56, 56), (0, 0.5)), text("\u2605", 48, YELLOW)],
                  active=False) for i in range(5)]
    return obj("TopBar", [stretch((0, 1), (1, 1), (0, -110, 0, 0)), image("#0b1220b8", raycast=False)], [
        label("Day", "Day 1", 60, "ML", (40, 0), (260, 100), YELLOW, "MiddleLeft", pivot=(0, 0.5)),
        obj("Stars", [rect("ML", (290, 0), (290, 60), (0, 0.5))], stars),
        obj("Cash", [rect("MR", (-450, 0), (260, 84), (1, 0.5)), image("#16a34a33", raycast=False)], [
            fill_label("Value", "$0", 52, "#86efac"),
        ]),
        label("Clock", "00:00:00", 44, "MR", (-180, 0), (240, 84), MUTED, "MiddleCenter", pivot=(1, 0.5)),
    ])


def readout():
    """The distance readout: a tag over the target while it is in view, else an arrow and a distance."""
    # The readout centres the marker just above the target's feet; the tag itself floats higher,
    # over the crook's head, so it does not hide the crook or the hero in front.
    marker = obj("Marker", [rect("BL", (0, 0), (84, 84)), image("#00000000", raycast=False)], [
        obj("Tag", [rect("C", (0, 110), (76, 76)), image(YELLOW, raycast=False)], [
            fill_label("Mark", "!", 60, "#111827"),
        ]),
        label("Distance", "", 40, "C", (0, 180), (220, 56), WHITE),
    ], active=False)
    arrow = obj("Arrow", [rect("TC", (0, -250), (120, 120))], [
        obj("Image", [rect("C", (0, 0), (96, 96)), image("#facc15e6", raycast=False)],
            [fill_label("Glyph", "\u2191", 72, "#111827")], active=False),
    ])
    arrow_text = label("ArrowDistance", "", 44, "TC", (0, -330), (260, 60), YELLOW, active=False)
    return obj("Readout", [rect("fill"), {
        "type": "IntelligentDistanceCalculator",
        "playerCamera": "PlayerCamera",
        "arrow2D_Object": "Canvas/PlayerUI/Readout/Arrow",
        "arrowImage": "Canvas/PlayerUI/Readout/Arrow/Image",
        "destinatonImage": "Canvas/PlayerUI/Readout/Marker",
        "distanceWithArrow_Text": "Canvas/PlayerUI/Readout/ArrowDistance",
        "distanceOnDestination_Text": "Canvas/PlayerUI/Readout/Marker/Distance",
    }], [marker, arrow, arrow_text])


MAP = "Canvas/PlayerUI/Map"


def map_view():
    """The map button and, over the whole screen while it is up, the map's own controls."""
    cam = "Player/MapCamera"
    stick = obj("MapStick", [rect("BL", (250, 250), (340, 340)), image("#0b122080"),
                             {"type": "Joystick", "knob": MAP + "/Panel/MapStick/Knob", "radius": 120,
                              "deadZone": 0.08, "horizontalAxis": "Map X", "verticalAxis": "Map Y"}], [
        obj("Ring", [rect("C", (0, 0), (250, 250)), image("#ffffff26", raycast=False)]),
        label("Hint", "PAN", 30, "TC", (0, 40), (200, 40), "#ffffffb0", pivot=(0.5, 0)),
        obj("Knob", [rect("C", (0, 0), (150, 150)), image("#e2e8f0d9", raycast=False)],
            [obj("Dot", [rect("C", (0, 0), (60, 60)), image(YELLOW, raycast=False)])]),
    ])
    # Clear, but it takes the presses, so the controls under the map stay still.
    panel_ = obj("Panel", [rect("fill"), image("#00000000")], [
        obj("Frame", [rect("fill")], [frame("Rim", YELLOW, 10)]),
        label("Title", "CITY MAP", 56, "TL", (40, -240), (300, 84), YELLOW, "MiddleLeft", pivot=(0, 1)),
        stick,
        button("ZoomIn", "WIDER", "BR", (-60, 420), (260, 110), POLICE, [call(cam, "ZoomIn")], font=44,
               pivot=(1, 0)),
        button("ZoomOut", "CLOSER", "BR", (-60, 290), (260, 110), POLICE, [call(cam, "ZoomOut")], font=44,
               pivot=(1, 0)),
        button("Locate", "FIND ME", "BR", (-60, 160), (260, 110), GREEN, [call(cam, "FindCurrentLocation")],
               font=44, pivot=(1, 0)),
        button("Close", "CLOSE", "BR", (-60, 30), (260, 110), GREY,
               [call(cam, "CloseMap"), call(MAP, "PlayClip", "map_hide")], font=44, pivot=(1, 0), key="x"),
    ], active=False)
    open_ = button("Open", "MAP", "TL", (40, -240), (300, 84), "#1e293bd9",
                   [call(cam, "ShowMap"), call(MAP, "PlayClip", "map_show")], font=38, pivot=(0, 1), key="m")
    return obj("Map", [rect("fill"), {"type": "Animation", "clips": ["map_show", "map_hide"],
                                      "playAutomatically": False}], [open_, panel_])


def map_toggle_clip(show):
    return {"length": 0.05, "tracks": [{"path": "Panel", "property": "active", "keys": [[0, show]]},
                                        {"path": "Open", "property": "active", "keys": [[0, not show]]}]}


def player_ui():
    joystick = obj("Joystick", [rect("BL", (250, 250), (340, 340)), image("#0b122059"),
                                {"type": "Joystick", "knob": "Canvas/PlayerUI/Joystick/Knob", "radius": 120,
                                 "deadZone": 0.08}], [
        obj("Ring", [rect("C", (0, 0), (250, 250)), image("#ffffff26", raycast=False)]),
        label("Hint", "MOVE", 30, "TC", (0, 40), (200, 40), "#ffffffb0", pivot=(0.5, 0)),
        obj("Knob", [rect("C", (0, 0), (150, 150)), image("#e2e8f0d9", raycast=False)],
            [obj("Dot", [rect("C", (0, 0), (60, 60)), image(POLICE, raycast=False)])]),
    ])
    foot = obj("PlayerControls", [rect("fill")], [
        button("Attack", "PUNCH", "BR", (-190, 190), (250, 250), RED, [call("Player", "Attack")], font=52),
        button("Jump", "JUMP", "BR", (-440, 150), (170, 170), POLICE, [call("Player", "Jump")], font=42),
        button("Action", "ACT", "BR", (-190, 440), (160, 160), GREEN, [call("Player", "TriggerAction")],
               font=42, active=False),
    ])
    fly = obj("FlyingControls", [rect("fill")], [
        hold_button("Up", "\u2191 UP", "BR", (-190, 430), (190, 190), POLICE,
                    [call(GP, "OnPointerDown_UpButton")], [call(GP, "OnPointerUp_UpButton")], key="r"),
        hold_button("Down", "\u2193 DOWN", "BR", (-190, 190), (190, 190), POLICE_DARK,
                    [call(GP, "OnPointerDown_DownButton")], [call(GP, "OnPointerUp_DownButton")], key="v"),
        hold_button("Fast", "FAST", "BR", (-440, 150), (190, 190), ORANGE,
                    [call(GP, "OnPointerdown_flyfast")], [call(GP, "OnPointerUp_flyfast")], key="left shift"),
    ], active=False)
    powers = obj("Powers", [rect("BR", (-560, 40), (480, 150), (1, 0))], [
        button("Power%d" % (i + 1), "\u2605%d" % (i + 1), "ML", (i * 165, 0), (140, 140), colour,
               [call(GP, "magic%d" % (i + 1))], font=44, pivot=(0, 0.5), key=str(i + 1))
        for i, colour in enumerate(["#7c3aed", "#0891b2", "#db2777"])
    ])
    countdown = obj("Countdown", [rect("TC", (0, -18), (280, 120), (0.5, 1)), image("#0b1220e6", raycast=False)], [
        label("Caption", "TIME", 26, "TC", (0, -4), (200, 30), MUTED, pivot=(0.5, 1)),
        obj("Value", [stretch((0, 0), (1, 1), (0, 0, 0, 26)), text("0:00", 68, WHITE)]),
    ])
    return obj("PlayerUI", [rect("fill")], [
        readout(),
        countdown,
        button("ObjectiveButton", "OBJECTIVE", "TL", (40, -140), (300, 84), "#1e293bd9",
               [call(GP, "Objective_Button_OnClick")], font=38, pivot=(0, 1), key="o"),
        label("PauseHint", "\u2191 PAUSE", 34, "TR", (-40, -240), (200, 50), YELLOW, pivot=(1, 1)),
        joystick,
        foot,
        button("FlyButton", "FLY", "BR", (-440, 380), (170, 170), ORANGE, [call(GP, "FlyingButton_Onclick")],
               font=48, key="g"),
        fly,
        powers,
        map_view(),
    ], active=False)


def objective_dialog():
    box = dialog_box((1200, 620), "OBJECTIVE", WHITE, [
        obj("Objective", [stretch((0, 0), (1, 1), (70, 190, 70, 150)),
                          text("", 52, WHITE, "MiddleCenter", wrap=True)]),
        button("Ok", "OK", "BC", (0, 50), (380, 120), GREEN, [call(GP, "OkButton_OnClick")], pivot=(0.5, 0),
               font=56, key="return"),
    ])
    return shade("ObjectiveDialog", [box])


def pause_dialog():
    box = dialog_box((900, 760), "PAUSED", WHITE, [
        button("Resume", "RESUME", "TC", (0, -200), (600, 130), GREEN, [call(GP, "ResumeButton_OnClick")],
               pivot=(0.5, 1), key="escape"),
        button("Restart", "RESTART", "TC", (0, -360), (600, 130), POLICE, [call(GP, "RestartButton_OnClick")],
               pivot=(0.5, 1)),
        button("MainMenu", "MAIN MENU", "TC", (0, -520), (600, 130), GREY, [call(GP, "MainMenuButton_OnClick")],
               pivot=(0.5, 1)),
    ])
    return shade("PauseDialog", [box])


def revive_dialog():
    box = dialog_box((1100, 600), "TIME'S UP!", YELLOW, [
        obj("Offer", [stretch((0, 0), (1, 1), (70, 180, 70, 140)),
                      text("Watch a short video to get +300 health and keep on patrolling?", 48, WHITE,
                           "MiddleCenter", wrap=True)]),
        button("Yes", "YES", "BC", (-200, 50), (320, 120), GREEN, [call("GameOver", "RV_Yes")], pivot=(0.5, 0)),
        button("No", "NO", "BC", (200, 50), (320, 120), RED, [call("GameOver", "RV_No")], pivot=(0.5, 0)),
    ])
    return shade("ReviveDialog", [box])


def result_panel():
    box = panel("Box", "C", (0, 0), (1200, 780), PANEL, [
        panel("Accent", "TC", (0, 0), (1200, 16), YELLOW, pivot=(0.5, 1), raycast=False),
        label("Title", "", 96, "TC", (0, -60), (1100, 140), YELLOW, pivot=(0.5, 1)),
        label("CashCaption", "TOTAL CASH", 40, "TC", (0, -230), (600, 60), MUTED, pivot=(0.5, 1)),
        label("CashSign", "$", 110, "TC", (-4, -290), (160, 140), "#86efac", "MiddleRight", pivot=(1, 1)),
        label("CashValue", "0", 110, "TC", (4, -290), (500, 140), "#86efac", "MiddleLeft", pivot=(0, 1)),
        button("MainMenu", "MAIN MENU", "BC", (-370, 60), (330, 130), GREY,
               [call("GameOver", "MainMenuButton_OnClick")], pivot=(0.5, 0), font=44),
        button("Restart", "RESTART", "BC", (0, 60), (330, 130), POLICE,
               [call("GameOver", "RestartButton_OnClick")], pivot=(0.5, 0), font=44),
        button("Next", "NEXT \u2192", "BC", (370, 60), (330, 130), GREEN,
               [call("GameOver", "NextButton_OnClick")], pivot=(0.5, 0), font=48),
    ])
    rate = shade("RateUs", [dialog_box((1000, 560), "ENJOYING SKY PATROL?", WHITE, [
        label("Stars", "\u2605\u2605\u2605\u2605\u2605", 90, "TC", (0, -150), (700, 110), YELLOW, pivot=(0.5, 1)),
        label("Ask", "Rate us on the store!", 46, "TC", (0, -270), (800, 70), WHITE, pivot=(0.5, 1)),
        button("Yes", "RATE NOW", "BC", (-210, 50), (360, 120), GREEN, [call("GameOver", "RateUs_Yes")],
               pivot=(0.5, 0), font=44),
        button("No", "LATER", "BC", (210, 50), (360, 120), GREY, [call("GameOver", "RateUs_No")],
               pivot=(0.5, 0), font=44),
    ])])
    return shade("ResultPanel", [box, rate])


def loading_panel(scene_name):
    fill = obj("Fill", [rect("ML", (0, 0), (1000, 28), (0, 0.5)), image(YELLOW, raycast=False)],
               scale=(0, 1, 1))
    return obj("Loading", [rect("fill"), image(INK), {
        "type": "LoadingScript",
        "loadingText": "Canvas/Loading/Text",
        "Percentage_Text": "Canvas/Loading/Percentage",
        "loadingStrings": ["Fuelling the jetpack...", "Checking the radio...", "Patrolling the streets..."],
        "textChangeDelay": 0.5,
        "SceneName": scene_name,
    }, {"type": "Animation", "clips": ["loading_progress"], "playAutomatically": True}], [
        label("Title", "SKY PATROL", 140, "C", (0, 200), (1400, 180), YELLOW),
        label("Badge", "\u2605 CITY POLICE \u2605", 44, "C", (0, 90), (900, 60), MUTED),
        label("Text", "Loading...", 48, "C", (0, -60), (1200, 70), WHITE),
        obj("Bar", [rect("C", (0, -150), (1000, 28)), image("#ffffff26", raycast=False)], [fill]),
        label("Percentage", "0%", 56, "C", (0, -230), (300, 80), WHITE),
    ], active=False)


def placeholder(name):
    """A registry slot the game carries but nothing in this slice shows."""
    return obj(name, [rect("fill")], active=False)


def gameplay_canvas():
    inventory_hint = panel("InventoryHint", "BC", (0, 330), (1000, 250), PANEL, [
        label("Hint", "Beat the crook, then grab the bag they drop to close the case!", 42, "TC", (0, -24),
              (920, 130), WHITE, pivot=(0.5, 1), wrap=True),
        button("GotIt", "GOT IT", "BC", (0, 24), (300, 90), GREEN, [call(GP, "FinishTotorial")], pivot=(0.5, 0),
               font=40),
    ], active=False)
    collected = panel("CollectedItems", "ML", (30, 0), (260, 120), PANEL, [
        fill_label("Label", "BAGS", 44, YELLOW),
    ], active=False, pivot=(0, 0.5))
    return obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}, {"type": "RectTransform"}], [
        top_bar(),
        player_ui(),
        button("PauseButton", "II", "TR", (-40, -120), (110, 110), "#1e293be6", [call(GP, "PauseButton_OnClick")],
               font=56, active=False, pivot=(1, 1), key="escape"),
        inventory_hint,
        objective_dialog(),
        pause_dialog(),
        revive_dialog(),
        result_panel(),
        collected,
        placeholder("ShootingUI"),
        placeholder("WeaponBar"),
        placeholder("ChatDialog"),
        loading_panel(""),
    ])


# --- Scenes ----------------------------------------------------------------------------------
def environment():
    return [
        obj("RenderSettings", [{"type": "RenderSettings", "skyColor": SKY, "ambientLight": "#7a8aa6", "fog": True,
                                "fogMode": "Linear", "fogColor": FOG, "fogStartDistance": 70,
                                "fogEndDistance": 260}]),
        obj("Sun", [{"type": "Light", "color": "#fff4e0", "intensity": 1.1}], rot=(48, -35, 0)),
    ]


def gameplay_scene():
    rng = random.Random(20240611)
    # The ads manager wakes first, so the gameplay controller's start-up requests find it.
    objects = environment() + [ads(), registry()] + gameplay_logic() + [sound_manager(), city(rng),
                                                                 level_objects(), spawn_points(), enemies(), traffic(),
                                                                 player(), player_camera(), gameplay_canvas()]
    # After the enemies, so a crook stays the first character a play script reads.
    objects += people()
    return {"name": "GamePlay", "comment": "Written by scripts/make_scenes.py; edit the script, not this file.",
            "objects": objects}


def menu_skyline(rng):
    kids = [shape("Ground", "Plane", PAVEMENT, (0, 0, 0), (20, 1, 20)),
            shape("Street", "Plane", ASPHALT, (0, 0.02, 8), (20, 1, 1.2))]
    x = -70
    n = 0
    while x < 70:
        w = rng.uniform(8, 14)
        h = rng.uniform(14, 48)
        n += 1
        kids.append(building("Tower%02d" % n, r2(x + w / 2), r2(30 + rng.uniform(-4, 4)), r2(w), 14, r2(h),
                             BUILDING_COLOURS[n % len(BUILDING_COLOURS)], rng))
        x += w + rng.uniform(1, 3)
    kids.append(police_car("PatrolCar", -3, 8, 80))
    kids.append(tree("TreeL", -12, 16))
    kids.append(tree("TreeR", 12, 15))
    return obj("Skyline", [], kids)


# --- The main menu ---------------------------------------------------------------------------
MENU = "MenuLogic"                 # the main menu's controller, settings and links
LEVELS = "Canvas/LevelSelection"   # the level selection panel, which carries its own controller
STRIP = LEVELS + "/Viewport/Strip"
LEVEL_COLOURS = ["#2563eb", "#0891b2", "#16a34a", "#ca8a04", "#ea580c",
                 "#dc2626", "#db2777", "#7c3aed", "#4f46e5", "#0f766e"]
PAGE = 970        # the strip's page width in the viewport's units (LevelSelectionScript::kPageWidth)
CARD = (164, 230)
CARD_STEP = 194   # five cards a page, 30 apart
VIEW_SCALE = 1.5  # the viewport is drawn half again as large


def edge_rect(side, thick):
    """A bar just outside one side of the parent's rect."""
    a_min, a_max, pivot, size = {
        "top": ((0, 1), (1, 1), (0.5, 0), (2 * thick, thick)),
        "bottom": ((0, 0), (1, 0), (0.5, 1), (2 * thick, thick)),
        "left": ((0, 0), (0, 1), (1, 0.5), (thick, 0)),
        "right": ((1, 0), (1, 1), (0, 0.5), (thick, 0)),
    }[side]
    return {"type": "RectTransform", "anchorMin": list(a_min), "anchorMax": list(a_max), "pivot": list(pivot),
            "anchoredPosition": [0, 0], "sizeDelta": list(size)}


def frame(name, colour, thick, active=None):
    """Four bars round the parent: a frame that leaves what it surrounds visible."""
    return obj(name, [rect("fill")], [obj(side.capitalize(), [edge_rect(side, thick), image(colour, raycast=False)])
                                      for side in ("top", "bottom", "left", "right")], active=active)


def cash_pill(anchor, pos, colour="#0b1220d0"):
    """The player's cash: the sign and the plain number the menus write."""
    return obj("Cash", [rect(anchor, pos, (360, 110), (1, 1)), image(colour, raycast=False)], [
        label("Sign", "$", 64, "ML", (30, 0), (70, 100), "#86efac", "MiddleRight", pivot=(0, 0.5)),
        label("Value", "0", 64, "ML", (108, 0), (232, 100), "#86efac", "MiddleLeft", pivot=(0, 0.5)),
    ])


def padlock(size):
    """A padlock of plain quads: the shackle above, the body with its keyhole below."""
    w = size
    return obj("Padlock", [rect("C", (0, 8), (w, w * 1.1))], [
        obj("ShackleL", [rect("C", (-w * 0.26, w * 0.2), (w * 0.12, w * 0.42)), image(MUTED, raycast=False)]),
        obj("ShackleR", [rect("C", (w * 0.26, w * 0.2), (w * 0.12, w * 0.42)), image(MUTED, raycast=False)]),
        obj("ShackleTop", [rect("C", (0, w * 0.41), (w * 0.64, w * 0.12)), image(MUTED, raycast=False)]),
        obj("Body", [rect("C", (0, -w * 0.2), (w, w * 0.66)), image(YELLOW, raycast=False)], [
            obj("Keyhole", [rect("C", (0, 4), (w * 0.14, w * 0.3)), image("#111827", raycast=False)]),
        ]),
    ])


def level_card(n):
    """Level n's image in the strip: its colour, a small skyline, the day number, its lock."""
    colour = LEVEL_COLOURS[(n - 1) % len(LEVEL_COLOURS)]
    w, h = CARD
    k = n - 1
    x = 15 + w / 2 + (k % 5) * CARD_STEP + (k // 5) * PAGE
    skyline = []
    for i, (bx, bw, bh) in enumerate([(-52, 40, 58), (-8, 34, 84), (34, 46, 46), (66, 26, 70)]):
        skyline.append(obj("Tower%d" % (i + 1), [rect("BC", (bx, 0), (bw, bh), (0.5, 0)),
                                                 image("#0b122080", raycast=False)]))
    kids = [
        obj("Skyline", [rect("fill")], skyline),
        label("Caption", "DAY", 34, "TC", (0, -14), (w, 44), "#ffffffd0", pivot=(0.5, 1)),
        label("Number", str(n), 110, "C", (0, -6), (w, 130), WHITE),
        # The lock's rect is also where the highlight frame goes on this level.
        obj("Lock", [rect("fill"), image("#0b1220ec", raycast=False)], [
            padlock(64),
            label("Caption", "LOCKED", 26, "BC", (0, 14), (w, 36), MUTED, pivot=(0.5, 0)),
        ]),
    ]
    if n == 1:
        kids.append(frame("Highlight", YELLOW, 10))  # the first level is the one chosen at first
    path = STRIP + "/%d" % n
    return obj(str(n), [rect("ML", (x, 0), (w, h)), image(colour),
                        {"type": "Button", "onClick": [CLICK, call(LEVELS, "PressedLeveButton_OnClick", n),
                                                       call(LEVELS, "SetZoomTo_LevelImages", path)]}],
               kids, scale=(1.2, 1.2, 1) if n == 1 else None)


def level_selection():
    strip = obj("Strip", [rect("ML", (15, 0), (2 * PAGE, 300), (0, 0.5))], [level_card(n) for n in range(1, 11)])
    viewport = obj("Viewport", [rect("C", (0, 40), (1000, 300)), {"type": "RectMask"}], [strip],
                   scale=(VIEW_SCALE, VIEW_SCALE, 1))
    lock_dialog = shade("LockDialog", [dialog_box((1000, 560), "DAY LOCKED", YELLOW, [
        obj("Message", [stretch((0, 0), (1, 1), (70, 200, 70, 150)),
                        text("Close the case of the day before to unlock this one.", 50, WHITE, wrap=True)]),
        button("Ok", "OK", "BC", (0, 50), (360, 120), GREEN, [call(LEVELS, "Locked_OKBUtton_OnClick")], pivot=(0.5, 0),
               font=56),
    ])], extra=[{"type": "Animation", "clips": ["Locked Dialog Appearance"], "playAutomatically": False}])
    script = {
        "type": "LevelSelectionScript",
        "mainMenuScript": MENU,
        "_loadingScript": "Canvas/Loading",
        "loading_UI": "Canvas/Loading",
        "levelSelection_UI": LEVELS,
        "lockDialog": LEVELS + "/LockDialog",
        "locked_Images": [STRIP + "/%d/Lock" % n for n in range(1, 11)],
        "levelImage_Child": STRIP,
        "hover_Image": STRIP + "/1/Highlight",
        "prevLevel_Button": LEVELS + "/Previous",
        "nextLevel_Button": LEVELS + "/Next",
        "currentCash_text": LEVELS + "/Cash/Value",
        "LevelImages_Objects": [STRIP + "/%d" % n for n in range(1, 11)],
        "dialog_audio": LEVELS,
    }
    # A band behind the strip, the width of the screen, with a police-light edge top and bottom.
    band = obj("Band", [stretch((0, 0.5), (1, 0.5), (0, -250, 0, -250)), image("#1e3a8a66", raycast=False)], [
        obj("EdgeTop", [edge_rect("top", 8), image("#2563eb99", raycast=False)]),
        obj("EdgeBottom", [edge_rect("bottom", 8), image("#dc262699", raycast=False)]),
    ])
    return obj("LevelSelection", [rect("fill"), image(INK), script,
                                  {"type": "AudioSource", "clip": "dialog_pop", "playOnAwake": False, "volume": 0.9}], [
        band,
        label("Title", "SELECT A DAY", 96, "TC", (0, -70), (1100, 130), YELLOW, pivot=(0.5, 1)),
        label("Hint", "Tap a day, then START", 44, "TC", (0, -200), (1100, 60), MUTED, pivot=(0.5, 1)),
        cash_pill("TR", (-40, -40), "#1e293b"),
        viewport,
        # The paging buttons are white; the controller tints the one with no page that way gray.
        button("Previous", "\u2190", "C", (-850, 40), (150, 200), WHITE, [call(LEVELS, "PreviousButton_OnClick")],
               font=100, caption_color=POLICE_DARK),
        button("Next", "\u2192", "C", (850, 40), (150, 200), WHITE, [call(LEVELS, "NextButton_OnClick")],
               font=100, caption_color=POLICE_DARK),
        button("Start", "START", "BC", (0, 60), (600, 170), GREEN, [call(LEVELS, "StartButton_OnClick")], font=88,
               pivot=(0.5, 0)),
        button("Back", "\u2190 BACK", "BL", (50, 60), (340, 140), GREY, [call(LEVELS, "BackButton_OnClick")], font=52,
               pivot=(0, 0)),
        lock_dialog,
    ], active=False)


def settings_dialog():
    bar = obj("Bar", [rect("MR", (-60, 0), (640, 70), (1, 0.5)), image("#ffffff26"),
                      {"type": "Scrollbar", "value": 1, "size": 0.14,
                       "handleRect": "Canvas/SettingsDialog/Box/Volume/Bar/Area/Handle",
                       "onValueChanged": [call(MENU, "SoundChange")]}], [
        obj("Area", [stretch((0, 0), (1, 1), (6, 6, 6, 6))], [
            obj("Handle", [stretch((0, 0), (1, 1)), image(YELLOW, raycast=False)]),
        ]),
    ])
    music = obj("Music", [rect("TC", (0, -310), (1000, 130), (0.5, 1)),
                          {"type": "Animation", "clips": ["settings_music_on", "settings_music_off"],
                           "playAutomatically": False}], [
        label("Caption", "MUSIC", 52, "ML", (60, 0), (300, 100), WHITE, "MiddleLeft", pivot=(0, 0.5)),
        # Two buttons in one place: each flips the music and shows the other.
        button("MusicOn", "ON", "MR", (-60, 0), (260, 110), GREEN,
               [call(MENU, "MusicChange"), call("Canvas/SettingsDialog/Box/Music", "PlayClip", "settings_music_off")],
               font=52, pivot=(1, 0.5)),
        button("MusicOff", "OFF", "MR", (-60, 0), (260, 110), GREY,
               [call(MENU, "MusicChange"), call("Canvas/SettingsDialog/Box/Music", "PlayClip", "settings_music_on")],
               font=52, pivot=(1, 0.5), active=False),
    ])
    box = dialog_box((1100, 780), "SETTINGS", WHITE, [
        obj("Volume", [rect("TC", (0, -160), (1000, 130), (0.5, 1))], [
            label("Caption", "VOLUME", 52, "ML", (60, 0), (300, 100), WHITE, "MiddleLeft", pivot=(0, 0.5)),
            bar,
        ]),
        music,
        button("Privacy", "PRIVACY POLICY", "TC", (0, -470), (600, 110), POLICE, [call(MENU, "PrivacyPolicy")],
               font=44, pivot=(0.5, 1)),
        button("Close", "CLOSE", "BC", (0, 50), (380, 120), GREY, [call(MENU, "CloseSettingButton_OnClick")],
               font=52, pivot=(0.5, 0)),
    ])
    return shade("SettingsDialog", [box])


def exit_dialog():
    box = dialog_box((1000, 560), "LEAVING SO SOON?", WHITE, [
        obj("Question", [stretch((0, 0), (1, 1), (70, 200, 70, 150)),
                         text("The city still needs you.\nQuit the patrol?", 50, WHITE, wrap=True)]),
        button("Yes", "YES", "BC", (-210, 50), (360, 120), RED, [call(MENU, "Yes_ExitButton_OnClick")], pivot=(0.5, 0),
               font=56),
        button("No", "NO", "BC", (210, 50), (360, 120), GREEN, [call(MENU, "No_ExitButton_OnClick")], pivot=(0.5, 0),
               font=56),
    ])
    return shade("ExitDialog", [box], extra=[{"type": "Animation", "clips": ["ExitDialogClose"],
                                              "playAutomatically": False}])


def menu_home():
    """The menu's own page (MM_Background): title, cash, Play and the smaller buttons."""
    return obj("Home", [rect("fill")], [
        obj("Title", [rect("TC", (0, -150), (1600, 220), (0.5, 1))], [
            obj("Shadow", [stretch((0, 0), (1, 1), (8, -8, -8, 8)), text("SKY PATROL", 180, "#0b1220aa")]),
            fill_label("Text", "SKY PATROL", 180, YELLOW),
        ]),
        label("Subtitle", "\u2605 Jetpack police of the city \u2605", 52, "TC", (0, -380), (1200, 80), WHITE,
              pivot=(0.5, 1)),
        cash_pill("TR", (-40, -40)),
        button("Exit", "EXIT", "TR", (-420, -40), (220, 110), RED, [call(MENU, "ExitButton_OnClick")], font=48,
               pivot=(1, 1)),
        button("Play", "PLAY", "BC", (0, 230), (620, 190), GREEN, [call(MENU, "PlayButton_OnClick")], font=104,
               pivot=(0.5, 0)),
        button("Settings", "SETTINGS", "BC", (-460, 50), (420, 130), POLICE, [call(MENU, "SettingButton_OnClick")],
               font=50, pivot=(0.5, 0)),
        button("RateUs", "\u2605 RATE US", "BC", (0, 50), (420, 130), YELLOW, [call(MENU, "RateusButton_OnClick")],
               font=50, pivot=(0.5, 0), caption_color=INK),
        button("MoreGames", "MORE GAMES", "BC", (460, 50), (420, 130), ORANGE, [call(MENU, "MoreAppsButton_OnClick")],
               font=50, pivot=(0.5, 0)),
    ])


def menu_logic():
    return obj(MENU, [
        {"type": "MainMenuScript", "LevelSelection_UI": LEVELS, "exit_Dialog": "Canvas/ExitDialog",
         "dialog_audio": MENU, "MM_Background": "Canvas/Home", "cash_text": "Canvas/Home/Cash/Value"},
        {"type": "SettingScript", "MM_Music": "SoundManager/Music", "MM_BG": "Canvas/Home",
         "setting_Dialog": "Canvas/SettingsDialog", "_scrollBar": "Canvas/SettingsDialog/Box/Volume/Bar"},
        {"type": "GameUtilities"},
        {"type": "AudioSource", "clip": "dialog_pop", "playOnAwake": False, "volume": 0.9},
    ])


def mainmenu_scene():
    rng = random.Random(7)
    canvas = obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}, {"type": "RectTransform"}], [
        menu_home(),
        level_selection(),
        settings_dialog(),
        exit_dialog(),
        loading_panel(""),  # the level selection hands it "GamePlay"
    ])
    objects = environment() + [
        obj("MenuCamera", [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 400, "clearFlags": "Skybox"},
                           {"type": "AudioListener"}], pos=(0, 7, -26), rot=(-6, 0, 0), tag="MainCamera"),
        sound_manager(menu=True), ads(), menu_logic(), menu_skyline(rng), canvas]
    return {"name": "MainMenu", "comment": "Written by scripts/make_scenes.py; edit the script, not this file.",
            "objects": objects}


# --- The splash --------------------------------------------------------------------------------
def splash_scene():
    lights = [obj("LightRed", [stretch((0, 1), (0.5, 1), (0, -14, 0, 0)), image(RED, raycast=False)]),
              obj("LightBlue", [stretch((0.5, 1), (1, 1), (0, -14, 0, 0)), image(POLICE, raycast=False)]),
              obj("LightBlueLow", [stretch((0, 0), (0.5, 0), (0, 0, 0, -14)), image(POLICE, raycast=False)]),
              obj("LightRedLow", [stretch((0.5, 0), (1, 0), (0, 0, 0, -14)), image(RED, raycast=False)])]
    badge = obj("Badge", [rect("C", (0, 200), (280, 280)), image(POLICE_DARK, raycast=False)], [
        frame("Rim", YELLOW, 12),
        fill_label("Star", "\u2605", 230, YELLOW),
    ])
    fill = obj("Fill", [rect("ML", (0, 0), (900, 18), (0, 0.5)), image(YELLOW, raycast=False)], scale=(0, 1, 1))
    canvas = obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}, {"type": "RectTransform"}], [
        obj("Background", [rect("fill"), image(INK, raycast=False)], lights),
        badge,
        label("Title", "SKY PATROL", 170, "C", (0, -60), (1600, 200), WHITE),
        label("Badge Caption", "\u2605 CITY POLICE \u2605", 48, "C", (0, -180), (900, 70), MUTED),
        obj("Bar", [rect("C", (0, -300), (900, 18)), image("#ffffff1f", raycast=False),
                    {"type": "Animation", "clips": ["splash_progress"], "playAutomatically": True}], [fill]),
    ])
    return {"name": "Splash", "comment": "Written by scripts/make_scenes.py; edit the script, not this file.",
            "objects": [
                obj("SplashCamera", [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": INK},
                                     {"type": "AudioListener"}], tag="MainCamera"),
                obj("SplashScreen", [{"type": "AudioSource", "clip": "splash_sting", "playOnAwake": False},
                                     {"type": "SplashScreen", "splash_Audio": "SplashScreen"}]),
                canvas]}


# --- Prefabs ---------------------------------------------------------------------------------
def enemy_prefab():
    hoodie = "#7f1d1d"
    return obj("Enemy", [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "AICharacter", "aggressiveAtFirstSight": True, "minDetectDistance": 7, "maxDetectDistance": 15,
         "fieldOfView": 300, "distanceToLoseTarget": 25, "patrolSpeed": 0.5, "chaseSpeed": 1, "runSpeed": 3,
         "wanderRadius": 3, "maxHealth": 75, "currentHealth": 75, "attackDistance": 1.5, "attackDamage": 8,
         "attackInterval": 1.2, "dropPrefab": "Bag", "dropOffset": [0, 0, 0], "fallDuration": 0.6,
         "onReceiveDamage": [call(".", "PlayOneShot", "punch_hit")],
         "onAttack": [call(".", "PlayOneShot", "punch_hit")]},
        {"type": "Animator", "controller": "enemy"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
    ], [
        shape("LegL", "Capsule", "#1f2937", (-0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("LegR", "Capsule", "#1f2937", (0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("Torso", "Capsule", hoodie, (0, 1.12, 0), (0.56, 0.38, 0.4)),
        obj("ArmL", [], [shape("Sleeve", "Capsule", hoodie, (0, -0.28, 0), (0.15, 0.3, 0.15)),
                         shape("Fist", "Sphere", "#d9a47a", (0, -0.6, 0), (0.14, 0.14, 0.14))], pos=(-0.36, 1.38, 0)),
        obj("ArmR", [], [shape("Sleeve", "Capsule", hoodie, (0, -0.28, 0), (0.15, 0.3, 0.15)),
                         shape("Fist", "Sphere", "#d9a47a", (0, -0.6, 0), (0.14, 0.14, 0.14))], pos=(0.36, 1.38, 0)),
        shape("Head", "Sphere", "#d9a47a", (0, 1.62, 0), (0.36, 0.38, 0.36)),
        shape("Hood", "Sphere", hoodie, (0, 1.66, -0.04), (0.4, 0.4, 0.38)),
        shape("Mask", "Box", "#0a0a0a", (0, 1.65, 0.16), (0.34, 0.09, 0.06)),
    ], layer=ENEMY_LAYER, tag="Enemy")


def bag_prefab():
    return obj("Bag", [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [0.9, 1.0, 0.9]},
    ], [
        obj("Visual", [{"type": "Animation", "clips": ["bag_spin"], "playAutomatically": True}], [
            shape("Sack", "Sphere", "#b7791f", (0, 0.35, 0), (0.62, 0.56, 0.62)),
            shape("Neck", "Cylinder", "#8a5a14", (0, 0.66, 0), (0.2, 0.08, 0.2)),
            shape("Band", "Cylinder", YELLOW, (0, 0.35, 0), (0.64, 0.05, 0.64)),
            shape("Tag", "Box", "#16a34a", (0, 0.38, 0.31), (0.2, 0.16, 0.02)),
        ]),
        obj("Glow", [mesh("Cylinder", "#fde68a")], pos=(0, 0.01, 0), scale=(1.1, 0.01, 1.1)),
    ], tag="bag")


# --- Clips and controllers -------------------------------------------------------------------
def loading_progress_clip():
    steps = [(0.0, 0), (0.3, 12), (0.6, 28), (0.9, 45), (1.2, 63), (1.5, 80), (1.8, 94), (2.0, 100)]
    return {
        "length": 2.1,
        "tracks": [{"path": "Bar/Fill", "property": "scale.x", "keys": [[t, p / 100] for t, p in steps]}],
        "events": [{"time": t, "op": "ChangePercentage", "arg": p} for t, p in steps]
                  + [{"time": 2.1, "op": "LoadRequired_Scene"}],
    }


def splash_progress_clip():
    return {"length": 2.2, "tracks": [{"path": "Fill", "property": "scale.x", "interpolation": "smooth",
                                        "keys": [[0, 0], [2.2, 1]]}]}


def music_toggle_clip(on):
    return {"length": 0.05, "tracks": [{"path": "MusicOn", "property": "active", "keys": [[0, on]]},
                                        {"path": "MusicOff", "property": "active", "keys": [[0, not on]]}]}


def bag_spin_clip():
    return {"length": 2, "wrap": "Loop", "tracks": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 360, 0]]]},
        {"property": "position.y", "interpolation": "smooth", "keys": [[0, 0.05], [1, 0.3], [2, 0.05]]},
    ]}


def enemy_walk_clip():
    return {"length": 0.8, "wrap": "Loop", "tracks": [
        {"path": "ArmL", "property": "rotation", "interpolation": "smooth",
         "keys": [[0, [30, 0, 0]], [0.4, [-30, 0, 0]], [0.8, [30, 0, 0]]]},
        {"path": "ArmR", "property": "rotation", "interpolation": "smooth",
         "keys": [[0, [-30, 0, 0]], [0.4, [30, 0, 0]], [0.8, [-30, 0, 0]]]},
    ]}


def enemy_punch_clip():
    return {"length": 0.45, "tracks": [
        {"path": "ArmR", "property": "rotation", "interpolation": "smooth",
         "keys": [[0, [0, 0, 0]], [0.15, [-95, 0, 0]], [0.45, [0, 0, 0]]]},
    ]}


def enemy_controller():
    return {
        "parameters": [
            {"name": "InputMagnitude", "type": "float"},
            {"name": "IsDead", "type": "bool"},
            {"name": "Attack", "type": "trigger"},
        ],
        "layers": [{
            "name": "Base",
            "entry": "Idle",
            "states": [
                {"name": "Idle", "length": 1, "loop": True, "transitions": [
                    {"to": "Walk", "conditions": [{"param": "InputMagnitude", "mode": "Greater", "value": 0.1}]}]},
                {"name": "Walk", "clip": "enemy_walk", "speedParameter": "InputMagnitude", "transitions": [
                    {"to": "Idle", "conditions": [{"param": "InputMagnitude", "mode": "Less", "value": 0.1}]}]},
                {"name": "Punch", "clip": "enemy_punch", "transitions": [
                    {"to": "Idle", "exitTime": 1, "conditions": [{"param": "IsDead", "mode": "IfNot"}]}]},
                {"name": "Dead", "length": 1, "loop": True, "transitions": [
                    {"to": "Idle", "conditions": [{"param": "IsDead", "mode": "IfNot"}]}]},
            ],
            "anyState": [
                {"to": "Dead", "conditions": [{"param": "IsDead", "mode": "If"}]},
                {"to": "Punch", "conditions": [{"param": "Attack", "mode": "If"}]},
            ],
        }],
    }


def dumps(value, indent=0):
    """JSON with anything short kept on one line, so the files stay readable and diffable."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 110 or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, data):
    full = os.path.join(SCENES, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(dumps(data) + "\n")


def main():
    write("GamePlay.json", gameplay_scene())
    write("MainMenu.json", mainmenu_scene())
    write("Splash.json", splash_scene())
    write("prefabs/Enemy.json", enemy_prefab())
    write("prefabs/Bag.json", bag_prefab())
    write("anim/loading_progress.clip.json", loading_progress_clip())
    write("anim/splash_progress.clip.json", splash_progress_clip())
    write("anim/settings_music_on.clip.json", music_toggle_clip(True))
    write("anim/settings_music_off.clip.json", music_toggle_clip(False))
    write("anim/bag_spin.clip.json", bag_spin_clip())
    write("anim/enemy_walk.clip.json", enemy_walk_clip())
    write("anim/enemy_punch.clip.json", enemy_punch_clip())
    write("anim/enemy.controller.json", enemy_controller())
    write("anim/map_show.clip.json", map_toggle_clip(True))
    write("anim/power_burst.clip.json", power_burst_clip())
    write("anim/map_hide.clip.json", map_toggle_clip(False))


if __name__ == "__main__":
    main()
