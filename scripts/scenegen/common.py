"""Shared basics of the scene generator: colours, physics layers, object and mesh helpers, JSON writing."""

import json
import os


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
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


# With check on, write() compares instead of writing and lists the files that differ, so a
# test can tell when a scene file was edited by hand or the generator was not run.
CHECK = {"on": False, "stale": []}


def write(path, data):
    full = os.path.join(SCENES, path)
    content = dumps(data) + "\n"
    if CHECK["on"]:
        try:
            with open(full, encoding="utf-8") as f:
                same = f.read() == content
        except OSError:
            same = False
        if not same:
            CHECK["stale"].append(path)
        return
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(content)
