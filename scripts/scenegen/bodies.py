"""Jointed bodies for the hero and the people of the city, and the clips that move them.

A body hangs from joints: Hips (torso, and below it Head, ArmL, ArmR) and LegL, LegR at the
hips, each an empty object at the joint with its meshes below, so a clip turns a limb about
its joint. The clips (walk, run, sprint, jump, fall, fly, punch, hit, dead, sit, idle) move
only joints, never the body object itself, which the wake-up clip and the AI's fall own.
"""

import json
import os

from .common import SCENES, obj, shape

HIPS_Y = 0.86
SHOE = "#111827"


def _arm(side, x, sleeve, skin, fist=False):
    hand = 0.14 if fist else 0.13
    return obj("Arm" + side, [], [
        shape("Sleeve", "Capsule", sleeve, (0, -0.27, 0), (0.15, 0.3, 0.15)),
        shape("Fist" if fist else "Hand", "Sphere", skin, (0, -0.58, 0), (hand, hand, hand)),
    ], pos=(x, 0.52, 0))


def _leg(side, x, trousers, shoe):
    return obj("Leg" + side, [], [
        shape("Leg", "Capsule", trousers, (0, -0.43, 0), (0.2, 0.43, 0.22)),
        shape("Shoe", "Box", shoe, (0, -0.8, 0.05), (0.19, 0.12, 0.3)),
    ], pos=(x, HIPS_Y, 0))


def jointed_body(shirt, trousers, skin, head=(), torso=(), width=0.54, fist=False, shoe=SHOE, arm_x=0.35):
    """Children for a character's object: hips with torso, head and arms, and two legs.

    head and torso are extra shape dicts placed relative to the head joint (neck, 1.46 up)
    and to the hips (0.86 up)."""
    return [
        obj("Hips", [], [
            shape("Torso", "Capsule", shirt, (0, 0.26, 0), (width, 0.37, 0.38 if width < 0.56 else 0.4)),
            *torso,
            obj("Head", [], [shape("Face", "Sphere", skin, (0, 0.16, 0), (0.36, 0.38, 0.36)), *head],
                pos=(0, 0.6, 0)),
            _arm("L", -arm_x, shirt, skin, fist),
            _arm("R", arm_x, shirt, skin, fist),
        ], pos=(0, HIPS_Y, 0)),
        _leg("L", -0.12, trousers, shoe),
        _leg("R", 0.12, trousers, shoe),
    ]


def person_body(shirt, trousers, skin, cap=None, badge="#facc15"):
    """A pedestrian (hair) or, with a cap colour, an officer (cap, peak and badge)."""
    if cap:
        head = [shape("Cap", "Cylinder", cap, (0, 0.36, 0), (0.38, 0.06, 0.38)),
                shape("Peak", "Box", "#111827", (0, 0.32, 0.18), (0.3, 0.03, 0.16))]
        torso = [shape("Badge", "Box", badge, (0.12, 0.36, 0.19), (0.1, 0.12, 0.03))]
    else:
        head = [shape("Hair", "Sphere", "#2b1d12", (0, 0.24, -0.04), (0.37, 0.26, 0.36))]
        torso = []
    return jointed_body(shirt, trousers, skin, head, torso)


def crook_body(hoodie, trousers="#1f2937", skin="#d9a47a"):
    head = [shape("Hood", "Sphere", hoodie, (0, 0.2, -0.04), (0.4, 0.4, 0.38)),
            shape("Mask", "Box", "#0a0a0a", (0, 0.19, 0.16), (0.34, 0.09, 0.06))]
    return jointed_body(hoodie, trousers, skin, head, width=0.56, fist=True, arm_x=0.36)


def hero_body(suit, dark, skin, badge):
    head = [shape("Cap", "Cylinder", dark, (0, 0.34, 0), (0.38, 0.06, 0.38)),
            shape("Peak", "Box", "#111827", (0, 0.30, 0.18), (0.3, 0.03, 0.16)),
            shape("Visor", "Box", "#0f172a", (0, 0.18, 0.16), (0.26, 0.07, 0.06))]
    torso = [shape("Belt", "Cylinder", "#111827", (0, -0.02, 0), (0.5, 0.05, 0.38)),
             shape("Badge", "Box", badge, (0.12, 0.34, 0.2), (0.1, 0.12, 0.03))]
    return jointed_body(suit, dark, skin, head, torso, width=0.52, arm_x=0.34)


# --- What every character carries besides its body --------------------------------------------
def shadow(radius=0.42, opacity=0.62):
    return {"type": "BlobShadow", "radius": radius, "opacity": opacity}


def hit_sparks(colour_from="#fff7d6ff", colour_to="#ff8a3d00"):
    """Sparks thrown where a blow lands (HitFeedback bursts them)."""
    return obj("HitSparks", [{"type": "ParticleEmitter", "emitting": False, "lifetime": 0.3, "speed": 3.5,
                              "direction": [0, 0.4, 1], "spread": 70, "gravity": 6, "startSize": 0.22,
                              "endSize": 0.04, "startColor": colour_from, "endColor": colour_to,
                              "maxParticles": 24, "seed": 5}], pos=(0, 1.2, 0.3))


def hit_feedback(knock=0.35):
    return {"type": "HitFeedback", "knockBack": knock}


def footsteps(volume=0.35, step=0.75):
    return {"type": "Footsteps", "volume": volume, "stepLength": step}


# --- Clips ----------------------------------------------------------------------------------
def _rot(path, keys, interp="smooth"):
    return {"path": path, "property": "rotation", "interpolation": interp, "keys": [[t, list(v)] for t, v in keys]}


def _cycle(length, legs, arms, lean=0, bob=0.0, twist=0):
    """A looping gait: legs and arms swing opposite, the hips bob twice a cycle."""
    h = length / 2
    q = length / 4
    tracks = [
        _rot("LegL", [(0, (-legs, 0, 0)), (h, (legs, 0, 0)), (length, (-legs, 0, 0))]),
        _rot("LegR", [(0, (legs, 0, 0)), (h, (-legs, 0, 0)), (length, (legs, 0, 0))]),
        _rot("Hips/ArmL", [(0, (arms, 0, -4)), (h, (-arms, 0, -4)), (length, (arms, 0, -4))]),
        _rot("Hips/ArmR", [(0, (-arms, 0, 4)), (h, (arms, 0, 4)), (length, (-arms, 0, 4))]),
        _rot("Hips", [(0, (lean, twist, 0)), (h, (lean, -twist, 0)), (length, (lean, twist, 0))]),
        _rot("Hips/Head", [(0, (-lean * 0.6, 0, 0)), (length, (-lean * 0.6, 0, 0))]),
    ]
    if bob:
        tracks.append({"path": "Hips", "property": "position.y", "interpolation": "smooth",
                       "keys": [[0, HIPS_Y - bob], [q, HIPS_Y], [h, HIPS_Y - bob], [h + q, HIPS_Y],
                                [length, HIPS_Y - bob]]})
    return {"length": length, "wrap": "Loop", "tracks": tracks}


def _pose(length, joints, wrap="ClampForever", hips_y=HIPS_Y):
    """A held pose reached through timed keys: joints maps path -> [(time, euler), ...]."""
    tracks = [_rot(path, keys) for path, keys in joints.items()]
    tracks.append({"path": "Hips", "property": "position.y", "keys": [[0, hips_y]]})
    return {"length": length, "wrap": wrap, "tracks": tracks}


def body_clips():
    still = (0, 0, 0)
    return {
        "body_idle": {"length": 2.4, "wrap": "Loop", "tracks": [
            _rot("LegL", [(0, still)]), _rot("LegR", [(0, still)]),
            _rot("Hips", [(0, still)]), _rot("Hips/Head", [(0, (0, -6, 0)), (1.2, (2, 6, 0)), (2.4, (0, -6, 0))]),
            _rot("Hips/ArmL", [(0, (2, 0, -5)), (1.2, (-3, 0, -7)), (2.4, (2, 0, -5))]),
            _rot("Hips/ArmR", [(0, (-2, 0, 5)), (1.2, (3, 0, 7)), (2.4, (-2, 0, 5))]),
            {"path": "Hips", "property": "position.y", "interpolation": "smooth",
             "keys": [[0, HIPS_Y], [1.2, HIPS_Y - 0.012], [2.4, HIPS_Y]]}]},
        "body_walk": _cycle(1.0, 26, 24, lean=3, bob=0.025, twist=4),
        "body_run": _cycle(0.62, 44, 48, lean=10, bob=0.05, twist=7),
        "body_sprint": _cycle(0.46, 58, 62, lean=18, bob=0.06, twist=9),
        "body_jump": _pose(0.5, {
            "LegL": [(0, (10, 0, 0)), (0.2, (-55, 0, 0))], "LegR": [(0, (10, 0, 0)), (0.2, (20, 0, 0))],
            "Hips/ArmL": [(0, still), (0.2, (-150, 0, -20))], "Hips/ArmR": [(0, still), (0.2, (-150, 0, 20))],
            "Hips": [(0, still), (0.2, (-6, 0, 0))], "Hips/Head": [(0, still), (0.2, (-10, 0, 0))]}),
        "body_fall": {"length": 0.8, "wrap": "Loop", "tracks": [
            _rot("LegL", [(0, (-30, 0, -8)), (0.4, (25, 0, -8)), (0.8, (-30, 0, -8))]),
            _rot("LegR", [(0, (25, 0, 8)), (0.4, (-30, 0, 8)), (0.8, (25, 0, 8))]),
            _rot("Hips/ArmL", [(0, (-120, 0, -70)), (0.4, (-160, 0, -40)), (0.8, (-120, 0, -70))]),
            _rot("Hips/ArmR", [(0, (-160, 0, 40)), (0.4, (-120, 0, 70)), (0.8, (-160, 0, 40))]),
            _rot("Hips", [(0, (-8, 0, 0))]), _rot("Hips/Head", [(0, (-15, 0, 0))]),
            {"path": "Hips", "property": "position.y", "keys": [[0, HIPS_Y]]}]},
        # Flying: leaning into the flight, legs trailing, arms back, a slow sway.
        "body_fly": {"length": 1.6, "wrap": "Loop", "tracks": [
            _rot("Hips", [(0, (14, 0, -3)), (0.8, (18, 0, 3)), (1.6, (14, 0, -3))]),
            _rot("Hips/Head", [(0, (-18, 0, 0))]),
            _rot("LegL", [(0, (22, 0, -3)), (0.8, (30, 0, -3)), (1.6, (22, 0, -3))]),
            _rot("LegR", [(0, (30, 0, 3)), (0.8, (20, 0, 3)), (1.6, (30, 0, 3))]),
            _rot("Hips/ArmL", [(0, (28, 0, -14)), (0.8, (34, 0, -18)), (1.6, (28, 0, -14))]),
            _rot("Hips/ArmR", [(0, (34, 0, 18)), (0.8, (28, 0, 14)), (1.6, (34, 0, 18))]),
            {"path": "Hips", "property": "position.y", "keys": [[0, HIPS_Y]]}]},
        "body_punch": _pose(0.42, {
            "Hips/ArmR": [(0, (-20, 0, 6)), (0.1, (40, 0, 10)), (0.2, (-95, 0, -6)), (0.42, (-10, 0, 4))],
            "Hips/ArmL": [(0, still), (0.2, (-50, 0, -10)), (0.42, (-10, 0, -4))],
            "Hips": [(0, still), (0.1, (0, -18, 0)), (0.2, (6, 22, 0)), (0.42, (0, 0, 0))],
            "LegL": [(0, (-12, 0, 0))], "LegR": [(0, (10, 0, 0))]}, wrap="Once"),
        "body_hit": _pose(0.36, {
            "Hips": [(0, still), (0.08, (-16, 0, 5)), (0.36, still)],
            "Hips/Head": [(0, still), (0.08, (-25, 0, 0)), (0.36, still)],
            "Hips/ArmL": [(0, still), (0.08, (-40, 0, -45)), (0.36, (0, 0, -5))],
            "Hips/ArmR": [(0, still), (0.08, (-40, 0, 45)), (0.36, (0, 0, 5))],
            "LegL": [(0, still), (0.08, (-14, 0, 0)), (0.36, still)], "LegR": [(0, (8, 0, 0))]}, wrap="Once"),
        "body_dead": _pose(0.6, {
            "Hips/ArmL": [(0, still), (0.4, (-10, 0, -80))], "Hips/ArmR": [(0, still), (0.4, (-10, 0, 80))],
            "Hips/Head": [(0, still), (0.4, (-20, 25, 0))], "Hips": [(0, still)],
            "LegL": [(0, still), (0.4, (0, 0, -14))], "LegR": [(0, still), (0.4, (0, 0, 14))]}),
        # At the wheel or on the saddle: thighs forward, hands out on the controls.
        "body_sit": _pose(0.3, {
            "LegL": [(0, (-88, 0, -4))], "LegR": [(0, (-88, 0, 4))],
            "Hips/ArmL": [(0, (-60, 0, 4))], "Hips/ArmR": [(0, (-60, 0, -4))],
            "Hips": [(0, still)], "Hips/Head": [(0, still)]}),
    }


# --- Controllers ------------------------------------------------------------------------------
FADE = 0.18


def _when(param, mode, value=None):
    c = {"param": param, "mode": mode}
    if value is not None:
        c["value"] = value
    return c


def _gait_states(speed_param, walk_above, run_above, sprint_above, extra_exits=()):
    """Idle, Walk, Run and Sprint chosen by a speed parameter, blending as it changes."""
    def go(to, *conds):
        return {"to": to, "duration": FADE, "conditions": list(conds)}
    m = speed_param
    return [
        {"name": "Idle", "clip": "body_idle", "transitions": [go("Walk", _when(m, "Greater", walk_above))]},
        {"name": "Walk", "clip": "body_walk", "transitions": [
            go("Run", _when(m, "Greater", run_above)), go("Idle", _when(m, "Less", walk_above))]},
        {"name": "Run", "clip": "body_run", "transitions": [
            go("Sprint", _when(m, "Greater", sprint_above)), go("Walk", _when(m, "Less", run_above))]},
        {"name": "Sprint", "clip": "body_sprint", "transitions": [go("Run", _when(m, "Less", sprint_above))]},
    ]


def _exclusive(order):
    """Any-state transitions, first wins: each also requires that none before it holds, so
    two never pull the layer back and forth."""
    out = []
    for i, (to, cond, flip) in enumerate(order):
        conds = [cond] + [f for _, _, f in order[:i] if f]
        out.append({"to": to, "duration": FADE, "conditions": conds})
    return out


def npc_controller():
    """Pedestrians, officers and crooks: the AI sets InputMagnitude (0.5 patrol, 1 chase or
    flee), IsDead and the Attack trigger; HitFeedback sets Hit."""
    states = _gait_states("InputMagnitude", 0.1, 0.7, 5)
    states += [
        {"name": "Punch", "clip": "body_punch", "length": 0.42, "transitions": [
            {"to": "Idle", "exitTime": 1, "duration": FADE, "conditions": [_when("IsDead", "IfNot")]}]},
        {"name": "Hit", "clip": "body_hit", "transitions": [
            {"to": "Idle", "exitTime": 1, "duration": FADE, "conditions": [_when("IsDead", "IfNot")]}]},
        {"name": "Dead", "clip": "body_dead", "loop": False, "transitions": [
            {"to": "Idle", "duration": FADE, "conditions": [_when("IsDead", "IfNot")]}]},
    ]
    return {
        "parameters": [
            {"name": "InputMagnitude", "type": "float"},
            {"name": "IsDead", "type": "bool"},
            {"name": "Attack", "type": "trigger"},
            {"name": "Hit", "type": "trigger"},
        ],
        "layers": [{"name": "Base", "entry": "Idle", "states": states, "anyState": [
            {"to": "Dead", "duration": 0.1, "conditions": [_when("IsDead", "If")]},
            {"to": "Punch", "duration": 0.06, "conditions": [_when("Attack", "If"), _when("IsDead", "IfNot")]},
            {"to": "Hit", "duration": 0.05, "toSelf": True, "conditions": [_when("Hit", "If"), _when("IsDead", "IfNot")]},
        ]}],
    }


def hero_body_layer():
    """The hero's limbs, a layer of its own beside the controller's flight, power and vehicle
    states: the sprinting controller reports 1.5 x the stick, so walking is up to 0.55,
    running up to 1.1 and sprinting beyond."""
    order = [
        ("Sit", _when("DriveCar", "If"), _when("DriveCar", "IfNot")),
        ("SitBike", _when("DriveBike", "If"), _when("DriveBike", "IfNot")),
        ("Fly", _when("isFlying", "If"), _when("isFlying", "IfNot")),
        ("Dead", _when("IsDead", "If"), _when("IsDead", "IfNot")),
        ("Jump", _when("IsJumping", "If"), _when("IsJumping", "IfNot")),
        ("Fall", _when("IsGrounded", "IfNot"), None),
    ]
    anys = _exclusive(order)
    # A fall is only a fall well above the ground (not a kerb or a step).
    anys[-1]["conditions"].append(_when("GroundDistance", "Greater", 1.2))
    free = [_when(p, "IfNot") for p in ("DriveCar", "DriveBike", "isFlying", "IsDead", "IsJumping")]
    anys.append({"to": "Punch", "duration": 0.05, "conditions": [_when("Attack", "If")] + free})
    anys.append({"to": "Hit", "duration": 0.05, "toSelf": True, "conditions": [_when("Hit", "If")] + free})

    def back(*conds, exit_time=None):
        t = {"to": "Idle", "duration": FADE, "conditions": list(conds)}
        if exit_time is not None:
            t["exitTime"] = exit_time
        return t
    states = _gait_states("InputMagnitude", 0.1, 0.55, 1.1)
    states += [
        {"name": "Sit", "clip": "body_sit", "transitions": [back(_when("DriveCar", "IfNot"))]},
        {"name": "SitBike", "clip": "body_sit", "transitions": [back(_when("DriveBike", "IfNot"))]},
        {"name": "Fly", "clip": "body_fly", "transitions": [back(_when("isFlying", "IfNot"))]},
        {"name": "Dead", "clip": "body_dead", "loop": False, "transitions": [back(_when("IsDead", "IfNot"))]},
        {"name": "Jump", "clip": "body_jump", "loop": False, "transitions": [
            back(_when("IsJumping", "IfNot"), _when("IsGrounded", "If"))]},
        {"name": "Fall", "clip": "body_fall", "transitions": [back(_when("IsGrounded", "If"))]},
        {"name": "Punch", "clip": "body_punch", "length": 0.42, "transitions": [back(exit_time=1)]},
        {"name": "Hit", "clip": "body_hit", "transitions": [back(exit_time=1)]},
    ]
    return {"name": "Body", "entry": "Idle", "states": states, "anyState": anys}


def player_controller():
    """The hero's controller: its hand-kept states (flight, powers, vehicles) as they are in
    scenes/anim/player.controller.json, with the "Body" layer and the "Hit" trigger written here."""
    with open(os.path.join(SCENES, "anim", "player.controller.json"), encoding="utf-8") as f:
        data = json.load(f)
    if not any(p["name"] == "Hit" for p in data["parameters"]):
        data["parameters"].append({"name": "Hit", "type": "trigger"})
    data["layers"] = [l for l in data["layers"] if l.get("name") != "Body"] + [hero_body_layer()]
    return data
