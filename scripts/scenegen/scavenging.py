"""Days 6 to 10, the scavenging days: the bins and heaps of each day, their finds, the finds and
health panel, the bonus button and the closing screen after the last day.

Each day's spots stand under that day's level object, in the district the day starts in, on the
kerb between the parked cars and the crossings, so a walker on the pavement passes through the
spot's action area without leaving the walking line. Spots are picked at a spread of distances
from the start and from each other, so that the day's finds take a good share of its time.
"""

import math
import random

from . import layout as L
from .common import GREEN, INK, ORANGE, PANEL, WHITE, YELLOW, mesh, obj, r2, shape
from .levels import SPAWNS
from .ui import button, call, image, label, panel, rect, shade

FIRST_DAY = 6
ITEMS_TO_COLLECT = [6, 6, 7, 7, 8]   # the level table's item column for days 6 to 10
SPARE = 2                            # spots beyond the day's number, so a player may pass some by
FOOD_HEALTH = 35
HUNGER = 1.0                         # health a second
# Distance of each day's spots from its start, metres: set so that finding the day's number,
# nearest first, takes about half to two thirds of the day at a sprint (4 m/s). Days 6, 8 and 10
# are drawn in by a fifth, as the top speed on foot fell from 5 to 4 m/s; 7 and 9 still fit.
# The picks are shuffled, so a small change here can move a day's time a lot: check it with
# the bot (its per-day times) after any change.
REACH = {6: (12, 60), 7: (30, 95), 8: (12, 60), 9: (30, 100), 10: (12, 50)}
APART = 18                           # spots of one day at least this far apart
KERB = 5.0                           # spot centre from the street's centre line
ALONG = 30.5                         # from the segment's start: past the parked cars, short of the crossing
SEED = 610

ACTION_BUTTON = "Canvas/PlayerUI/PlayerControls/Action"
PANEL_PATH = "Canvas/PlayerUI/Scavenging"

# What the city's rubbish holds: name, description, picture, food?, valuable?
FINDS = [
    ("Apple", "- Half an apple, still crisp. Health back!", "item_apple", True, False),
    ("Watch", "- A gold watch that still ticks. Worth something!", "item_watch", False, True),
    ("Bread", "- A loaf from yesterday. Health back!", "item_bread", True, False),
    ("Boots", "- Old boots, good soles.", "item_boots", False, False),
    ("Blanket", "- A warm blanket for the night.", "item_blanket", False, False),
    ("Can", "- A tin of beans, unopened. Health back!", "item_can", True, False),
    ("Radio", "- A pocket radio with batteries.", "item_radio", False, False),
    ("Ring", "- A silver ring in a sock. Worth something!", "item_ring", False, True),
    ("Coat", "- A coat with one button left.", "item_coat", False, False),
    ("Sandwich", "- A sandwich in its wrapper. Health back!", "item_sandwich", True, False),
]


def kerb_spots():
    """Every kerbside spot of the city: (x, z, yaw) with yaw along the street."""
    out = []
    for (ax, az), (bx, bz) in L.segments():
        along_x = az == bz
        for side in (-1, 1):
            for t in (ALONG, 40 - ALONG):
                if along_x:
                    x, z, yaw = min(ax, bx) + t, az + side * KERB, 0
                else:
                    x, z, yaw = ax + side * KERB, min(az, bz) + t, 90
                if abs(x) > L.HALF - 8 or abs(z) > L.HALF - 8 or x > L.LINES[-1]:
                    continue
                out.append((x, z, yaw))
    return out


def park_spots():
    """Heaps beside the park's promenade and cross path, where there are no kerbs: (x, z, yaw)."""
    from .city import PARK_PATH_X, PARK_PATH_Z
    x0, z0, x1, z1 = L.PARK
    out = []
    for z in range(z0 + 20, z1 - 10, 20):
        if abs(z - PARK_PATH_Z) > 8:
            out.append((PARK_PATH_X + 2.5, z, 90))
    for x in range(x0 + 20, x1 - 10, 20):
        if abs(x - PARK_PATH_X) > 8:
            out.append((x, PARK_PATH_Z + 2.5, 0))
    return out


def day_spots(day, taken):
    """The spots of one day: spread round its start, none near another day's."""
    (sx, _, sz), _ = SPAWNS[day - 1]
    rng = random.Random(SEED + day)
    want = ITEMS_TO_COLLECT[day - FIRST_DAY] + SPARE
    near = [p for p in kerb_spots() + park_spots() if REACH[day][0] <= math.hypot(p[0] - sx, p[1] - sz) <= REACH[day][1]]
    near.sort(key=lambda p: (p[0], p[1]))
    rng.shuffle(near)
    out = []
    for p in near:
        if all(math.hypot(p[0] - q[0], p[1] - q[1]) >= APART for q in out + taken):
            out.append(p)
        if len(out) == want:
            break
    if len(out) < want:
        raise ValueError("day %d: only %d scavenging spots fit, %d wanted" % (day, len(out), want))
    return out


def bin_look(kind):
    if kind == "bin":
        return [obj("Body", [mesh("Box", "#2f6b45"), {"type": "BoxCollider"}], [
                    shape("Lid", "Box", "#1f4d32", (0, 0.55, 0), (1.06, 0.1, 1.06))],
                    pos=(0, 0.55, 0), scale=(1.1, 1.1, 1.1)),
                obj("Searched", [], [shape("LidOpen", "Box", "#1f4d32", (0, 1.2, -0.5), (1.2, 0.1, 0.5),
                                           rot=(60, 0, 0))], active=False)]
    # A heap of bags and boxes: low, soft, nothing to stop a walker.
    return [shape("Sack1", "Sphere", "#374151", (0, 0.3, 0), (1.0, 0.6, 0.9)),
            shape("Sack2", "Sphere", "#1f2937", (0.45, 0.25, 0.3), (0.7, 0.5, 0.7)),
            shape("Box", "Box", "#a16207", (-0.4, 0.25, -0.3), (0.5, 0.5, 0.5), rot=(0, 25, 0)),
            obj("Searched", [], [shape("Spill", "Box", "#6b7280", (0, 0.03, 0.9), (1.4, 0.06, 0.8))], active=False)]


def spot(day, k, x, z, yaw, find):
    name, desc, picture, food, valuable = find
    kind = "bin" if k % 2 == 0 and not L.in_park(x, z) else "heap"
    path = "Levels/Level%d/Scavenge/%s%d" % (day, "Bin" if kind == "bin" else "Heap", k + 1)
    if kind == "bin":
        L.solid(x, z, 1.1, 1.1, yaw)
    along = (6, 5) if yaw == 0 else (5, 6)   # the action area reaches the walking line
    comps = [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [along[0], 2, along[1]]},
        {"type": "ActionTrigger", "actionButton": ACTION_BUTTON, "onAction": [call(path, "Search")]},
        {"type": "GarbageItemContainer", "itemSprite": picture, "itemDiscription": desc, "itemName": name,
         "_VItemManager": "Player", "_ItemRefenrce": [100 + FINDS.index(find)]},
        {"type": "ScavengeSpot", "food": FOOD_HEALTH if food else 0, "valuable": valuable,
         "scavengingDay": "Scavenging", "searchedLook": path + "/Searched"},
    ]
    return obj(path.rsplit("/", 1)[1], comps, bin_look(kind), pos=(r2(x), 0, r2(z)))


def add_spots(levels):
    """Puts each scavenging day's bins and heaps under its level object."""
    taken = []
    for day in range(FIRST_DAY, FIRST_DAY + len(ITEMS_TO_COLLECT)):
        places = day_spots(day, taken)
        taken += places
        rng = random.Random(SEED * 7 + day)
        finds = FINDS[:]
        rng.shuffle(finds)
        # Food and valuables somewhere in every day, whatever the shuffle.
        finds.sort(key=lambda f: not (f[3] or f[4]))
        picked = finds[:len(places)]
        rng.shuffle(picked)
        kids = [spot(day, k, x, z, yaw, picked[k]) for k, (x, z, yaw) in enumerate(places)]
        level = next(o for o in levels["children"] if o["name"] == "Level%d" % day)
        level.setdefault("children", []).append(obj("Scavenge", [], kids))


def logic():
    return [
        obj("Scavenging", [{"type": "ScavengingDay", "countdown": "Countdown", "found_UI": PANEL_PATH,
                            "found_Text": PANEL_PATH + "/Finds/Value", "health_Text": PANEL_PATH + "/Health/Value",
                            "bonus_Button": PANEL_PATH + "/Bonus", "hungerPerSecond": HUNGER,
                            "reviveSeconds": 30, "bonusOffer": 8, "bonusCash": 25}]),
        obj("CampaignEnd", [{"type": "CampaignEnd", "closing_UI": "Canvas/CampaignEnd",
                             "cash_Text": "Canvas/CampaignEnd/Box/Cash"}]),
    ]


def finds_panel():
    """The day's finds and the hero's health, top right under the pause button; hidden outside these days."""
    return panel("Scavenging", "TR", (-40, -290), (330, 150), PANEL, [
        obj("Finds", [rect("TL", (20, -12), (290, 60), (0, 1))], [
            label("Caption", "FINDS", 34, "ML", (0, 0), (140, 60), YELLOW, "MiddleLeft", pivot=(0, 0.5)),
            label("Value", "0/0", 40, "MR", (0, 0), (150, 60), WHITE, "MiddleRight", pivot=(1, 0.5)),
        ]),
        obj("Health", [rect("BL", (20, 12), (290, 60), (0, 0))], [
            label("Caption", "HEALTH", 34, "ML", (0, 0), (160, 60), GREEN, "MiddleLeft", pivot=(0, 0.5)),
            label("Value", "100", 40, "MR", (0, 0), (130, 60), WHITE, "MiddleRight", pivot=(1, 0.5)),
        ]),
        button("Bonus", "BONUS!", "BR", (0, -20), (330, 110), ORANGE, [call("Scavenging", "OpenBonus")],
               font=40, active=False, pivot=(1, 1)),
    ], active=False, pivot=(1, 1))


def closing_screen():
    box = panel("Box", "C", (0, 0), (1300, 760), INK, [   # opaque: the result panel is behind it
        panel("Accent", "TC", (0, 0), (1300, 16), YELLOW, pivot=(0.5, 1), raycast=False),
        label("Title", "THE END", 96, "TC", (0, -60), (1200, 130), YELLOW, pivot=(0.5, 1)),
        label("Body", "Ten days in the city: five on patrol, five on the streets. You made it through them all.",
              42, "TC", (0, -210), (1100, 170), WHITE, pivot=(0.5, 1), wrap=True),
        label("CashCaption", "YOUR CASH", 36, "C", (0, -40), (600, 60), "#cbd5e1"),
        label("Cash", "$0", 72, "C", (0, -110), (600, 100), GREEN),
        button("MainMenu", "MAIN MENU", "BC", (0, 60), (420, 130), GREEN,
               [call("GameOver", "MainMenuButton_OnClick")], pivot=(0.5, 0)),
    ])
    return shade("CampaignEnd", [box])


COLLECTED = "Canvas/CollectedItems"
SLIDER = "Canvas/RewardSlider"
SLIDER_HALF = 500       # the bar's half width; the arrow sweeps it in SLIDER_SWEEP seconds
SLIDER_SWEEP = 2.0


def collected_items_panel():
    """The collected-items panel: the last find's picture and description, and a close button."""
    return panel("CollectedItems", "ML", (30, 90), (440, 240), PANEL, [
        obj("ItemBox", [rect("TL", (20, -20), (120, 120), (0, 1)), image("#ffffff40")]),
        label("Unlocked", "NEW!", 30, "TL", (20, -150), (120, 50), YELLOW, pivot=(0, 1), active=False),
        label("ItemText", "", 30, "TL", (155, -20), (215, 200), WHITE, "UpperLeft", pivot=(0, 1), wrap=True),
        button("Back", "X", "TR", (10, 10), (70, 70), "#475569", [call(COLLECTED, "BackButton_OnClick")],
               font=36, pivot=(1, 1)),
    ], active=False, pivot=(0, 0.5), extra=[{
        "type": "GarbageItems_UI", "itemContainer_image": COLLECTED + "/ItemBox", "item_text": COLLECTED + "/ItemText",
        "defaultItem_Image": "", "Collector_UI": COLLECTED, "gameSlider_UI": SLIDER,
        "itemUnlockSprite": COLLECTED + "/Unlocked"}])


def reward_slider():
    """The reward slider's dialog: stop the arrow on green for the bonus."""
    bar = SLIDER + "/Box/Bar"
    zones = [("RedLeft", "redstop", -300, 400, "#dc2626"), ("Green", "greenstop", 0, 200, GREEN),
             ("RedRight", "redstop", 300, 400, "#dc2626")]
    bar_kids = [obj(name, [rect("C", (x, 0), (w, 70)), image(colour, raycast=False),
                           {"type": "BoxCollider2D", "size": [w, 70]}], tag=tag) for name, tag, x, w, colour in zones]
    bar_kids.append(obj("Arrow", [rect("C", (0, 0), (24, 110)), image(WHITE, raycast=False),
                                  {"type": "BoxCollider2D", "size": [24, 110]},
                                  {"type": "Animation", "clips": ["SliderAnimation"]},
                                  {"type": "SliderArrow", "_garabageItem_UI": COLLECTED, "sliderAnimation": bar + "/Arrow",
                                   "arrowCllider": bar + "/Arrow", "resultArrow": SLIDER + "/Box/Result"}]))
    box = panel("Box", "C", (0, 0), (1200, 620), PANEL, [
        label("Title", "STOP ON GREEN FOR A BONUS", 52, "TC", (0, -40), (1100, 80), YELLOW, pivot=(0.5, 1)),
        obj("Bar", [rect("C", (0, 40), (2 * SLIDER_HALF, 70))], bar_kids),
        label("Result", "", 56, "C", (0, 150), (700, 80)),
        button("Stop", "STOP", "BC", (-160, 50), (280, 120), GREEN, [call(bar + "/Arrow", "StopTheSlider")],
               pivot=(0.5, 0)),
        button("Close", "CLOSE", "BC", (160, 50), (280, 120), "#475569", [call(COLLECTED, "CloseSlidingDialog")],
               pivot=(0.5, 0)),
    ])
    # The result label starts switched off; the slider turns it on to judge a stop.
    box["children"][2]["components"][1]["enabled"] = False
    return shade("RewardSlider", [box], extra=[{"type": "GameSliderScript"}])


def slider_clip():
    return {"length": SLIDER_SWEEP, "wrap": "PingPong", "tracks": [
        {"property": "position.x", "keys": [[0, -SLIDER_HALF], [SLIDER_SWEEP, SLIDER_HALF]]}]}


def add_ui(canvas, objects):
    """The finds panel on the player's interface, the collected-items panel and its reward slider
    (unless the interface has them already), and the closing screen right over the result panel."""
    kids = canvas["children"]
    player_ui = next(o for o in kids if o["name"] == "PlayerUI")
    player_ui.setdefault("children", []).append(finds_panel())
    at = next(i for i, o in enumerate(kids) if o["name"] == "CollectedItems")
    if not any(c.get("type") == "GarbageItems_UI" for c in kids[at].get("components", [])):
        kids[at] = collected_items_panel()
        kids.insert(at, reward_slider())   # under the result panel, which stops presses reaching it
        for o in objects:
            for c in o.get("components", []):
                if c.get("type") == "GameManager":
                    c.setdefault("_garbageItemUIScript", COLLECTED)
    at = next(i for i, o in enumerate(kids) if o["name"] == "ResultPanel")
    kids.insert(at + 1, closing_screen())


def equip_player(player):
    """The player's item manager, where the finds go."""
    if not any(c.get("type") == "ItemManager" for c in player["components"]):
        player["components"].append({"type": "ItemManager"})
