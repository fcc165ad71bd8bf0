"""The ten days' spawn points, enemies and level objects."""

import math

from .city import barrier, cone, police_car
from .common import YELLOW, obj, r2, shape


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
