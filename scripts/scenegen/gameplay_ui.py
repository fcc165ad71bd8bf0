"""The in-play interface: top bar, readout, map view, controls, dialogs and result panel."""

from .common import GREEN, GREY, MUTED, ORANGE, PANEL, POLICE, POLICE_DARK, RED, WHITE, YELLOW, obj, shape
from .shared import loading_panel
from .vehicles import vehicle_controls
from .ui import (
    button, call, dialog_box, fill_label, frame, hold_button, image, label, panel, rect,
    shade, stretch, text)


# --- The in-play interface -------------------------------------------------------------------
GP = "GamePlay"


def top_bar():
    stars = [obj("Dim%d" % (i + 1), [rect("ML", (i * 56, 0), (56, 56), (0, 0.5)),
                                     text("\u2605", 48, "#ffffff40")]) for i in range(5)]
    stars += [obj("Lit%d" % (i + 1), [rect("ML", (i * 56, 0), (56, 56), (0, 0.5)), text("\u2605", 48, YELLOW)],
                  active=False) for i in range(5)]
    return obj("TopBar", [stretch((0, 1), (1, 1), (0, -110, 0, 0)), image("#0b1220b8", raycast=False)], [
        label("Day", "Day 1", 60, "ML", (40, 0), (260, 100), YELLOW, "MiddleLeft", pivot=(0, 0.5)),
        obj("Stars", [rect("ML", (320, 0), (290, 60), (0, 0.5))], stars),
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
    # Clear, but it takes the presses; the in-play controls go away while it shows and the hero
    # takes no input, so nothing under the map answers a press or a key.
    under = ["Canvas/PlayerUI/" + n for n in ("Joystick", "PlayerControls", "FlyingControls", "FlyButton", "Powers",
                                              "ObjectiveButton", "ItemsButton", "GetIn", "DrivingControls")]
    # M opens and closes it (X closes it too).
    close = button("Close", "CLOSE", "BR", (-60, 30), (260, 110), GREY,
                   [call(cam, "CloseMap"), call(MAP, "PlayClip", "map_hide")], font=44, pivot=(1, 0), key="m")
    close["components"].append({"type": "KeyShortcut", "key": "x"})
    panel_ = obj("Panel", [rect("fill"), image("#00000000"),
                           {"type": "ControlsCover", "hide": under, "player": "Player"}], [
        obj("Frame", [rect("fill")], [frame("Rim", YELLOW, 10)]),
        label("Title", "CITY MAP", 56, "TL", (40, -240), (300, 84), YELLOW, "MiddleLeft", pivot=(0, 1)),
        stick,
        button("ZoomIn", "WIDER", "BR", (-60, 420), (260, 110), POLICE, [call(cam, "ZoomIn")], font=44,
               pivot=(1, 0)),
        button("ZoomOut", "CLOSER", "BR", (-60, 290), (260, 110), POLICE, [call(cam, "ZoomOut")], font=44,
               pivot=(1, 0)),
        button("Locate", "FIND ME", "BR", (-60, 160), (260, 110), GREEN, [call(cam, "FindCurrentLocation")],
               font=44, pivot=(1, 0)),
        close,
    ], active=False)
    open_ = button("Open", "MAP", "TL", (40, -240), (340, 84), "#1e293bd9",
                   [call(cam, "ShowMap"), call(MAP, "PlayClip", "map_show")], font=38, pivot=(0, 1), key="m")
    return obj("Map", [rect("fill"), {"type": "Animation", "clips": ["map_show", "map_hide"],
                                      "playAutomatically": False}], [open_, panel_])


def player_ui():
    joystick = obj("Joystick", [rect("BL", (250, 250), (340, 340)), image("#0b122059"),
                                # Pushed all the way out, the stick sprints, as shift does.
                                {"type": "Joystick", "knob": "Canvas/PlayerUI/Joystick/Knob", "radius": 120,
                                 "deadZone": 0.08, "edgeAt": 0.95,
                                 "onEdge": [call("Player", "SetSprint", True)],
                                 "onOffEdge": [call("Player", "SetSprint", False)]}], [
        obj("Ring", [rect("C", (0, 0), (250, 250)), image("#ffffff26", raycast=False)]),
        label("Hint", "MOVE", 30, "TC", (0, 40), (200, 40), "#ffffffb0", pivot=(0.5, 0)),
        obj("Knob", [rect("C", (0, 0), (150, 150)), image("#e2e8f0d9", raycast=False)],
            [obj("Dot", [rect("C", (0, 0), (60, 60)), image(POLICE, raycast=False)])]),
    ])
    foot = obj("PlayerControls", [rect("fill")], [
        button("Attack", "PUNCH", "BR", (-190, 190), (250, 250), RED, [call("Player", "Attack")], font=52, hint="f"),
        button("Jump", "JUMP", "BR", (-440, 150), (170, 170), POLICE, [call("Player", "Jump")], font=42, hint="space"),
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
        objective_button(),
        items_button(),
        tutorial(),
        label("PauseHint", "\u2191 PAUSE", 34, "TR", (-40, -240), (200, 50), YELLOW, pivot=(1, 1)),
        joystick,
        foot,
        button("FlyButton", "FLY", "BR", (-440, 380), (170, 170), ORANGE, [call(GP, "FlyingButton_Onclick")],
               font=48, key="g"),
        fly,
        powers,
    ] + vehicle_controls() + [
        map_view(),
    ], active=False)


def objective_button():
    """The objective button with its icon: a badge and the day's tally beside the caption, clear of
    the key label in the corner."""
    b = button("ObjectiveButton", "", "TL", (40, -140), (340, 84), "#1e293bd9",
               [call(GP, "Objective_Button_OnClick")], font=38, pivot=(0, 1), key="o", children=[
                   obj("Icon", [rect("ML", (12, 0), (60, 60), (0, 0.5)), image(YELLOW, raycast=False)],
                       [fill_label("Mark", "!", 48, "#111827")]),
                   label("Name", "OBJECTIVE", 34, "ML", (84, 0), (200, 70), WHITE, "MiddleLeft", pivot=(0, 0.5)),
               ])
    b["components"].append({"type": "ObjectiveIcon", "objectiveIcon": "Canvas/PlayerUI/ObjectiveButton/Icon",
                            "totalObject_Text": "Canvas/PlayerUI/ObjectiveButton/Icon/Mark",
                            "currentObjective_Text": "Canvas/PlayerUI/ObjectiveButton/Name"})
    return b


def items_button():
    """Opens the collected-items panel; it pulses for attention and holds a second between
    pulses (the clip's event asks its AnimationHandler for the hold)."""
    b = button("ItemsButton", "ITEMS", "TL", (40, -340), (340, 84), "#1e293bd9",
               [call("Canvas", "PlayClip", "items_open")], font=38, pivot=(0, 1), key="i")
    b["components"] += [{"type": "Animation", "clips": ["ItemAttention"], "playAutomatically": True},
                        {"type": "AnimationHandler"}]
    return b


TUTORIAL = "Canvas/PlayerUI/Tutorial/Overlay"
TIPS = ["Drag the MOVE stick to walk, hold shift or push it all the way to sprint.",
        "Walk up to a crook and tap PUNCH.",
        "Tap FLY near the ground, then hold UP to climb.",
        "Beat the crook, then grab the bag they drop to close the case!"]


def tutorial():
    """A first play's guide: tips typed word by word and a hand pointing at PUNCH. It shows
    until the tips are all typed, or until GOT IT (which stores that the tutorial is done, so a
    later play starts without it)."""
    overlay = panel("Overlay", "BC", (0, 240), (760, 210), "#0b1220e0", [
        obj("Tip", [stretch((0, 0), (1, 1), (30, 80, 30, 16)), text("", 38, WHITE, "MiddleCenter", wrap=True),
                    {"type": "WordByWordScript", "letterPause": 0.18, "sentencePause": 2.5,
                     "textComp": TUTORIAL + "/Tip", "message": TIPS,
                     # Typed out, the box goes for this play; GOT IT is what stores it as seen.
                     "onFinished": [call("Canvas/PlayerUI/Tutorial", "Dismiss")]}]),
        button("GotIt", "GOT IT", "BC", (0, 14), (240, 64), GREEN, [call(GP, "FinishTotorial")], pivot=(0.5, 0),
               font=34),
        obj("Hand", [rect("TR", (-40, -30), (90, 90)), image("#fde047d0", raycast=False),
                     {"type": "HandAnimation", "target": "Canvas/PlayerUI/PlayerControls/Attack"}],
            [fill_label("Tap", "TAP", 30, "#111827")]),
    ], pivot=(0.5, 0), raycast=False)
    return obj("Tutorial", [rect("fill"), {"type": "ShownWhen", "target": TUTORIAL,
                                           "firstPlayKey": "playerfirsttime"}], [overlay])




def items_open_clip():
    """The items button: the collected-items panel comes up beside play (its X closes it)."""
    return {"length": 0.05, "tracks": [{"path": "CollectedItems", "property": "active", "keys": [[0, True]]}]}


def fps_readout():
    """The frame-rate readout, shown while the player's "showFps" setting is on."""
    return obj("FpsReadout", [rect("fill"), {"type": "ShownWhen", "settingKey": "showFps"}], [
        obj("Fps", [rect("TC", (0, -145), (220, 44), (0.5, 1)), text("", 32, "#86efac"), {"type": "FPSCounter"}],
            active=False),
    ])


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


def placeholder(name):
    """A registry slot the game carries but nothing in this slice shows."""
    return obj(name, [rect("fill")], active=False)


def gameplay_canvas():
    # The collected-items panel and its reward slider come with the scavenging days' interface.
    collected = obj("CollectedItems", [rect("fill")], active=False)
    return obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}, {"type": "RectTransform"},
                          {"type": "Animation", "clips": ["items_open"], "playAutomatically": False}], [
        top_bar(),
        player_ui(),
        button("PauseButton", "II", "TR", (-40, -120), (110, 110), "#1e293be6", [call(GP, "PauseButton_OnClick")],
               font=56, active=False, pivot=(1, 1), key="escape"),
        objective_dialog(),
        pause_dialog(),
        revive_dialog(),
        result_panel(),
        collected,
        fps_readout(),
        placeholder("ShootingUI"),
        placeholder("WeaponBar"),
        placeholder("ChatDialog"),
        loading_panel(""),
    ])


# --- Claimable items -------------------------------------------------------------------------
def lost_wallet(x, z):
    """A wallet someone lost by the first day's start: the ACT button (or E) claims it, and it
    shows on the collected-items panel."""
    path = "Levels/Level1/LostWallet"
    # Taken once: the area goes with its wallet when the claim has run.
    return obj("LostWallet", [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [2.4, 2, 2.4]},
        {"type": "ActionTrigger", "actionButton": "Canvas/PlayerUI/PlayerControls/Action",
         "onAction": [call(path, "UpdateReward")], "destroyAfterAction": True},
        {"type": "GarbageItemContainer", "itemSprite": "", "itemName": "Wallet",
         "itemDiscription": "- A lost wallet with an ID card. Return it to the station!",
         "_VItemManager": "Player", "_ItemRefenrce": [90]},
    ], [obj("Look", [], [shape("Wallet", "Box", "#7c2d12", (0, 0.04, 0), (0.3, 0.06, 0.22)),
                         shape("Card", "Box", "#e5e7eb", (0.05, 0.08, 0), (0.16, 0.01, 0.1))])],
        pos=(x, 0, z))
