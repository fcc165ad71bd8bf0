"""Interface building blocks: rects, labels, panels, buttons, dialogs, frames."""

from .common import MUTED, PANEL, POLICE_DARK, SHADE, WHITE, YELLOW, obj


# Where the clicks sound: every button also plays the click through the sound manager.
CLICK = {"target": "SoundManager", "op": "PlayAudioClip", "arg": "buttonClick"}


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
           children=None, key=None, hint=None):
    kids = [fill_label("Caption", caption, font, caption_color)] + (children or [])
    comps = [rect(anchor, pos, size, pivot), image(color), {"type": "Button", "onClick": [CLICK] + calls}]
    if key:
        comps.append({"type": "KeyShortcut", "key": key})  # the desktop key for the same tap
    if hint:
        # A key the game reads itself (the character's jump and punch): only its label shows.
        comps.append({"type": "KeyShortcut", "key": hint, "hintOnly": True})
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
