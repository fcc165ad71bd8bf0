"""The MainMenu scene: home, level selection, settings and exit dialogs."""

import random

from .city import ASPHALT, BUILDING_COLOURS, PAVEMENT, building, police_car, tree
from .common import (
    GREEN, GREY, INK, MUTED, ORANGE, POLICE, POLICE_DARK, RED, WHITE, YELLOW, obj, r2, shape)
from .shared import ads, environment, loading_panel, sound_manager
from .views import VIEW_HOME, VIEW_LEVELS, VIEW_SETTINGS, menu_cameras, move_view
from .ui import (
    CLICK, button, call, cash_pill, dialog_box, edge_rect, fill_label, frame, image, label,
    padlock, rect, shade, stretch, text)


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
        button("Back", "\u2190 BACK", "BL", (50, 60), (340, 140), GREY, [call(LEVELS, "BackButton_OnClick"), move_view(VIEW_HOME)], font=52,
               pivot=(0, 0)),
        lock_dialog,
    ], active=False)


SETTINGS = "Canvas/SettingsDialog"
PANEL_LOGIC = "MenuLogic"          # carries the SettingsPanel too
KEY_SLOTS = 24                     # rows on the controls page; the actions fill them in order


def slider_row(name, caption, y, op, value=1):
    """A caption and a bar (0..1) whose changes go to the settings panel."""
    path = SETTINGS + "/Box/" + name + "/Bar"
    bar = obj("Bar", [rect("MR", (-30, 0), (400, 60), (1, 0.5)), image("#ffffff26"),
                      {"type": "Scrollbar", "value": value, "size": 0.14, "handleRect": path + "/Area/Handle",
                       "onValueChanged": [call(PANEL_LOGIC, op, component="SettingsPanel")]}], [
        obj("Area", [stretch((0, 0), (1, 1), (6, 6, 6, 6))], [
            obj("Handle", [stretch((0, 0), (1, 1)), image(YELLOW, raycast=False)]),
        ]),
    ])
    return obj(name, [rect("TL", (40, y), (720, 100), (0, 1))], [
        label("Caption", caption, 40, "ML", (20, 0), (300, 90), WHITE, "MiddleLeft", pivot=(0, 0.5)),
        bar,
    ])


def toggle_row(name, caption, y, op, value="ON"):
    """A caption and a button whose caption says ON or OFF; a press flips the setting."""
    return obj(name, [rect("TR", (-40, y), (720, 100), (1, 1))], [
        label("Caption", caption, 40, "ML", (20, 0), (400, 90), WHITE, "MiddleLeft", pivot=(0, 0.5)),
        button("Toggle", value, "MR", (-30, 0), (220, 90), POLICE,
               [call(PANEL_LOGIC, op, component="SettingsPanel")], font=44, pivot=(1, 0.5)),
    ])


def keys_page():
    """The controls page: one row a rebindable action, two columns; a press on a key listens."""
    rows = []
    for i in range(KEY_SLOTS):
        col, line = divmod(i, KEY_SLOTS // 2)
        x = 40 if col == 0 else 800
        rows.append(obj("Row%02d" % (i + 1), [rect("TL", (x, -10 - line * 52), (720, 48), (0, 1))], [
            label("Action", "", 30, "ML", (10, 0), (440, 46), WHITE, "MiddleLeft", pivot=(0, 0.5)),
            button("Key", "", "MR", (-10, 0), (250, 46), POLICE_DARK,
                   [call(PANEL_LOGIC, "Listen", i, component="SettingsPanel")], font=30, pivot=(1, 0.5)),
        ]))
    box = dialog_box((1600, 1000), "CONTROLS", WHITE, [
        obj("Rows", [rect("TC", (0, -130), (1560, 720), (0.5, 1))], rows),
        label("Status", "", 34, "BC", (0, 160), (1500, 60), YELLOW),
        button("Reset", "RESET ALL", "BC", (-220, 40), (380, 100), GREY,
               [call(PANEL_LOGIC, "ResetKeys", component="SettingsPanel")], font=44, pivot=(0.5, 0)),
        button("Back", "\u2190 BACK", "BC", (220, 40), (400, 100), GREEN,
               [call(PANEL_LOGIC, "HideKeys", component="SettingsPanel")], font=44, pivot=(0.5, 0), key="escape"),
    ])
    return shade("Keys", [box])


def settings_dialog():
    box = dialog_box((1600, 1020), "SETTINGS", WHITE, [
        slider_row("MusicVolume", "MUSIC VOLUME", -150, "MusicVolumeChanged"),
        slider_row("EffectsVolume", "EFFECTS VOLUME", -270, "EffectsVolumeChanged"),
        slider_row("LookSpeed", "LOOK SPEED", -390, "LookSpeedChanged", value=0.31),
        toggle_row("Music", "MUSIC", -150, "ToggleMusic"),
        toggle_row("InvertLook", "INVERT LOOK", -270, "ToggleInvert", "OFF"),
        toggle_row("Vsync", "VSYNC", -390, "ToggleVsync"),
        toggle_row("Fullscreen", "FULLSCREEN", -510, "ToggleFullscreen", "OFF"),
        toggle_row("RenderScale", "3D RESOLUTION", -630, "NextRenderScale", "100 %"),
        toggle_row("SunShadows", "SUN SHADOWS", -750, "ToggleSunShadows", "OFF"),
        button("Controls", "CONTROLS", "TL", (340, -530), (400, 100), POLICE,
               [call(PANEL_LOGIC, "ShowKeys", component="SettingsPanel")], font=44, pivot=(0, 1)),
        button("Privacy", "PRIVACY POLICY", "BC", (-230, 50), (440, 100), POLICE, [call(MENU, "PrivacyPolicy")],
               font=40, pivot=(0.5, 0)),
        button("Close", "CLOSE", "BC", (230, 50), (420, 110), GREY, [call(MENU, "CloseSettingButton_OnClick"),
                move_view(VIEW_HOME)],
               font=52, pivot=(0.5, 0)),
    ])
    return shade("SettingsDialog", [box, keys_page()])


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
        button("Play", "PLAY", "BC", (0, 230), (620, 190), GREEN, [call(MENU, "PlayButton_OnClick"), move_view(VIEW_LEVELS)], font=104,
               pivot=(0.5, 0)),
        button("Settings", "SETTINGS", "BC", (-460, 50), (420, 130), POLICE, [call(MENU, "SettingButton_OnClick"), move_view(VIEW_SETTINGS)],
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
         "setting_Dialog": "Canvas/SettingsDialog"},
        {"type": "SettingsPanel", "musicBar": SETTINGS + "/Box/MusicVolume/Bar",
         "effectsBar": SETTINGS + "/Box/EffectsVolume/Bar", "lookBar": SETTINGS + "/Box/LookSpeed/Bar",
         "musicCaption": SETTINGS + "/Box/Music/Toggle/Caption",
         "invertCaption": SETTINGS + "/Box/InvertLook/Toggle/Caption",
         "vsyncCaption": SETTINGS + "/Box/Vsync/Toggle/Caption",
         "fullscreenCaption": SETTINGS + "/Box/Fullscreen/Toggle/Caption",
         "renderScaleCaption": SETTINGS + "/Box/RenderScale/Toggle/Caption",
         "sunShadowsCaption": SETTINGS + "/Box/SunShadows/Toggle/Caption",
         "keysPage": SETTINGS + "/Keys", "keyRows": SETTINGS + "/Keys/Box/Rows",
         "keysStatus": SETTINGS + "/Keys/Box/Status"},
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
    objects = environment() + menu_cameras("Skyline/PatrolCar") + [
        sound_manager(menu=True), ads(), menu_logic(), menu_skyline(rng), canvas]
    return {"name": "MainMenu", "comment": "Written by scripts/make_scenes.py; edit the script, not this file.",
            "objects": objects}
