"""Pedestrians, the fighter and police officers, and their bodies."""

from .common import ENEMY_LAYER, POLICE, POLICE_DARK, YELLOW, obj, shape
from .ui import call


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
