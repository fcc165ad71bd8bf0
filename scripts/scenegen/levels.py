"""The ten days' spawn points, enemies and level objects.

Each of the first five days is set in a district of its own, its crooks far enough from the
start, and from each other, that finding and beating them takes a good part of the day:
day 1 in the park, day 2 downtown, day 3 among the homes, day 4 on the docks and day 5 on the
old town's square, where the gang of nine stands round the fountain and the day starts a long
street away from them. Days 6 to 10 start in the five districts again.
"""

import math

from . import layout as L
from .common import YELLOW, obj, r2, shape
from .furniture import barrier, cone, police_car

# Spawn point of each day (position, yaw; yaw 0 faces north, +z) on a pavement, and the side of
# it where the road is (the day's cones and barrier stand there, off the walking line).
SPAWNS = [((-120, 0, 67.5), 0),       # 1: the park's south gate, facing up the promenade
          ((92.5, 0, 72.5), 0),       # 2: downtown, west pavement of the avenue
          ((-72.5, 0, -67.5), -90),   # 3: where the homes begin, facing west
          ((32.5, 0, -67.5), 90),     # 4: the docks road, facing east
          ((-52.5, 0, -150), 0),      # 5: a long street south of the old town
          ((-112.5, 0, -27.5), -90), ((147.5, 0, -72.5), 180), ((32.5, 0, 147.5), 90),
          ((-167.5, 0, 172.5), 90), ((52.5, 0, 17.5), 0)]
ROAD_SIDE = [(0, -1), (1, 0), (0, 1), (0, 1), (-1, 0), (0, 1), (-1, 0), (0, -1), (0, 1), (1, 0)]

# Where each enemy stands, by level (indices as the gameplay controller activates them).
ENEMY_SPOTS = [
    (-120, 160),                              # day 1: enemy 0, at the park's north end
    (113, 113), (152.5, 160),                 # day 2: by the radio tower, then up the east avenue
    (-112.5, -80), (-127, -113), (-113, -128),  # day 3: a street in, then two at the water tower
    (67.5, -92.5), (107.5, -132.5), (187.5, -118),  # day 4: along the docks to the freighter's quay
]
# Day 5: nine round the fountain.
for k in range(9):
    a = 2 * math.pi * k / 9
    ENEMY_SPOTS.append((r2(7.5 * math.sin(a)), r2(7.5 * math.cos(a))))


def level_objects():
    out = []
    for i in range(10):
        (x, _, z), yaw = SPAWNS[i]
        sx, sz = ROAD_SIDE[i]
        # Along the kerb beside the start: cones either side of a barrier closing the parking strip.
        ax, az = -sz, sx   # along the kerb
        k = 3.0            # from the walking line to the parking strip
        kids = [cone("ConeA", x + sx * k + ax * 3, z + sz * k + az * 3),
                cone("ConeB", x + sx * k - ax * 3, z + sz * k - az * 3),
                barrier("Barrier", x + sx * k, z + sz * k, 0 if sz else 90)]
        L.solid(x + sx * k, z + sz * k, 2.2, 0.12, 0 if sz else 90)
        if i == 0:
            kids.append(police_car("PatrolCar", x + 7, z + sz * k, -90))
            L.solid(x + 7, z + sz * k, 1.9, 4.3, -90)
            cx, cz = ENEMY_SPOTS[0]
            for t in range(4):  # tape round the crime scene at the far end
                kids.append(shape("Tape%d" % t, "Box", YELLOW, (cx - 3 + 2 * t, 0.9, cz - 4), (1.8, 0.06, 0.02)))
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
            e["overrides"]["AICharacter"]["waypoints"] = [[x - 3, 0, z], [x + 3, 0, z]]
            e["overrides"]["AICharacter"]["waypointWait"] = 1.0
        out.append(e)
    return obj("Enemies", [], out)
