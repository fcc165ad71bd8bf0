"""Pedestrians, the fighter and police officers, and their bodies."""

from . import layout as L
from .bodies import footsteps, hit_feedback, hit_sparks, person_body, shadow
from .common import ENEMY_LAYER, POLICE, POLICE_DARK, obj
from .ui import call


# --- People ---------------------------------------------------------------------------------
# Pedestrians walk round blocks on the pavements (the street graph's lines, clear of everything
# solid), stroll on the park's lawns and cross paths and round the fountain; officers walk their
# beats along one pavement. None of them walks the park's promenade, where the first day starts.
SKIN_TONES = ["#e8b98e", "#c68a5a", "#8d5a3b", "#f1c9a5", "#a8704a"]
SHIRTS = ["#f472b6", "#22c55e", "#f59e0b", "#a855f7", "#ef4444", "#14b8a6", "#eab308", "#fb7185", "#38bdf8",
          "#facc15", "#64748b", "#f97316", "#84cc16", "#e11d48", "#0ea5e9", "#d946ef"]
TROUSERS = ["#1f2937", "#334155", "#1e3a8a", "#111827", "#374151", "#475569", "#0f172a", "#3f3f46", "#78350f"]
# Blocks (south-west crossing) whose pavements people walk round, and how many walk each.
ROUNDS = [
    ((20, 60), 2), ((60, 60), 2), ((20, 100), 2), ((60, 100), 2), ((100, 60), 2), ((140, 60), 2),
    ((100, 140), 2), ((140, 20), 2), ((60, 140), 2),                               # downtown: 18
    ((-60, -60), 2), ((-20, -60), 2), ((20, -20), 2), ((-60, 20), 2), ((20, 20), 2),  # old town: 10
    ((-100, -60), 2), ((-140, -100), 2), ((-60, -140), 2), ((-140, -20), 2), ((-100, 20), 2),
    ((-100, -140), 2), ((-180, -60), 2),                                           # homes: 14
    ((60, -100), 2), ((100, -140), 2), ((20, -140), 2), ((140, -100), 2),          # docks: 8
]
PARK_STROLLS = [  # the park: strolls along the cross path, clear of the promenade, and on the lawns
    [(-170, 120), (-128, 120)], [(-112, 120), (-70, 120)], [(-132, 120), (-166, 120)], [(-74, 120), (-110, 120)],
    (-150, 95), (-140, 165), (-85, 125), (-160, 75), (-75, 80), (-100, 135),
]
SQUARE_STROLLS = [(8.5, -8.5), (-8.5, 8.5)]  # round the fountain, wandering


def _pedestrian_table():
    rows = []

    def add(points, start):
        i = len(rows) + 1
        rows.append(("Walker%d" % i, "Female" if i % 2 else "Male", SHIRTS[i % len(SHIRTS)],
                     TROUSERS[i % len(TROUSERS)], points, start))
    p = L.PAVE
    for (x0, z0), n in ROUNDS:
        x1, z1 = x0 + 40, z0 + 40
        ring = [(x0 + p, 0, z0 + p), (x1 - p, 0, z0 + p), (x1 - p, 0, z1 - p), (x0 + p, 0, z1 - p)]
        for k in range(n):
            # The second walker of a block starts on the far corner and goes round the other way.
            pts = ring[2 * k:] + ring[:2 * k]
            if k % 2:
                pts = list(reversed(pts))
            add(pts, None)
    for stroll in PARK_STROLLS:
        if isinstance(stroll, list):
            add([(x, 0, z) for x, z in stroll], None)
        else:
            add([], (stroll[0], 0, stroll[1]))
    for x, z in SQUARE_STROLLS:
        add([], (x, 0, z))
    return rows


PEDESTRIANS = _pedestrian_table()  # name, gender, shirt, trousers, waypoints (empty: wander round the start), start
FIGHTERS = [("Tough1", "#52525b", "#111827", (-12.5, 0, -6)),     # hit back once alerted
            ("Tough2", "#3f3f46", "#1f2937", (112.5, 0, -52.5))]
OFFICERS = [  # name, waypoints: a beat along one pavement
    ("Officer1", [(27.5, 0, -14), (27.5, 0, -2)]),
    ("Officer2", [(-27.5, 0, 6), (-27.5, 0, -6)]),
    ("Officer3", [(-2, 0, -27.5), (10, 0, -27.5)]),
    ("Officer4", [(52.5, 0, 40), (52.5, 0, 28)]),
    ("Officer5", [(67.5, 0, 110), (67.5, 0, 130)]),
    ("Officer6", [(132.5, 0, 30), (132.5, 0, 50)]),
    ("Officer7", [(30, 0, 172.5), (50, 0, 172.5)]),
    ("Officer8", [(-92.5, 0, -110), (-92.5, 0, -130)]),
    ("Officer9", [(-150, 0, -12.5), (-130, 0, -12.5)]),
    ("Officer10", [(72.5, 0, -150), (72.5, 0, -170)]),
    ("Officer11", [(187.5, 0, -20), (187.5, 0, 10)]),
    ("Officer12", [(-52.5, 0, 110), (-52.5, 0, 130)]),
]
POLICE_REGISTER = "PoliceRegister"


def person(name, ai, extra, kids, pos):
    comps = [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        ai,
        {"type": "Animator", "controller": "enemy", "cullingMode": "CullUpdateTransforms"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
        shadow(), hit_feedback(), footsteps(0.25),
    ] + extra
    return obj(name, comps, kids + [hit_sparks()], pos=pos, layer=ENEMY_LAYER)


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
                                        call(POLICE_REGISTER, "FindNearestPoliceMan"), call(path, "ShowHit")])
        civ = {"type": "CivilianPeople", "civilianGender": gender, "screamingClip": "scream_%d" % (i % 3 + 1)}
        out.append(person(name, ai, [civ], person_body(shirt, trousers, SKIN_TONES[i % len(SKIN_TONES)]),
                          start or points[0]))
    for i, (name, shirt, trousers, start) in enumerate(FIGHTERS):
        path = "People/Pedestrians/" + name
        ai = walker_ai([], 351 + i, fleeFromTarget=False, maxHealth=80, currentHealth=80, attackDamage=5,
                       attackInterval=1.4, onReceiveDamage=[call(path, "AlertPoliceMan"), call(path, "ShowHit")])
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
              "onReceiveDamage": [call(path, "AlertPoliceMan"), call(path, "PlayOneShot", "punch_hit"),
                                  call(path, "ShowHit")],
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
