"""The Splash scene the game opens on."""

from .common import INK, MUTED, POLICE, POLICE_DARK, RED, WHITE, YELLOW, obj
from .ui import fill_label, frame, image, label, rect, stretch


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
