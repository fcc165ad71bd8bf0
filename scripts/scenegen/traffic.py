"""Traffic cars on looping paths round the blocks."""

import math

from . import layout as L
from .common import obj, r2, shape


# --- Traffic ---------------------------------------------------------------------------------
# Each loop circles a rectangle of blocks clockwise (seen from above) in the lane next to it.
# The rectangles never overlap, so no two loops cross: where two of them share a street, their
# cars pass in opposite lanes, as two-way traffic. Parked vehicles stand further out, by the kerb.
TRAFFIC_LANE = L.LANE     # lane centre from the street's centre line
TRAFFIC_CORNER = 5        # the turn starts this far before each crossing
TRAFFIC_LOOPS = [  # x0, x1, z0, z1, cars on it
    (20, 100, 60, 140, 4), (100, 180, 20, 100, 4), (100, 180, 100, 180, 3),   # downtown
    (-60, 60, -60, 60, 5),                                                    # round the old town
    (-180, -60, -180, -60, 3), (-180, -60, -60, 20, 3),  # the homes; none on the park's south road
    (20, 180, -180, -100, 4), (60, 180, -100, -20, 3),                        # the docks
    (-60, 20, 60, 180, 3),                                                    # by the park
]
COLOURS = ["#dc2626", "#0ea5e9", "#facc15", "#e5e7eb", "#16a34a", "#7c3aed", "#f97316", "#334155",
           "#be185d", "#0f766e", "#a16207", "#1d4ed8"]
DRIVERS = [("Male", "driver_call_1"), ("Female", "driver_call_2"), ("Male", "driver_call_3"), ("NotSure", ""),
           ("Female", "driver_call_1"), ("Male", "driver_call_2")]
TRAFFIC_CARS = []  # loop, share of the way round at the start, colour, driver, driver's call
for _loop, (_x0, _x1, _z0, _z1, _n) in enumerate(TRAFFIC_LOOPS):
    for _k in range(_n):
        _i = len(TRAFFIC_CARS)
        TRAFFIC_CARS.append((_loop, round(((_k + 0.37 * (_loop % 3)) / _n) % 1, 3), COLOURS[_i % len(COLOURS)])
                            + DRIVERS[_i % len(DRIVERS)])
TRAFFIC_SPEED = 7


def traffic_loop(x0, x1, z0, z1):
    """The loop's points, with short straights either side of every corner for a tight turn."""
    x0, x1, z0, z1 = x0 + TRAFFIC_LANE, x1 - TRAFFIC_LANE, z0 + TRAFFIC_LANE, z1 - TRAFFIC_LANE
    corners = [(x0, z1), (x1, z1), (x1, z0), (x0, z0)]  # clockwise: along +x on the far side first
    pts = []
    for i, (cx, cz) in enumerate(corners):
        px, pz = corners[i - 1]
        nx, nz = corners[(i + 1) % 4]

        def toward(ax, az, bx, bz, d):
            length = math.hypot(bx - ax, bz - az)
            return (ax + (bx - ax) * d / length, az + (bz - az) * d / length)
        # the middle of the straight, then the way into and out of the corner
        pts.append(((px + cx) / 2, (pz + cz) / 2))
        pts.append(toward(cx, cz, px, pz, TRAFFIC_CORNER))
        pts.append(toward(cx, cz, nx, nz, TRAFFIC_CORNER))
    length = 2 * ((x1 - x0) + (z1 - z0))
    return [[r2(x), 0, r2(z)] for x, z in pts], length


def wheel(name, x, z):
    # The spinner turns the hub about its x axis; the tyre and spoke ride on it.
    return obj(name, [{"type": "WheelSpinner", "spin": False}], [
        shape("Tyre", "Cylinder", "#111111", (0, 0, 0), (0.66, 0.18, 0.66), rot=(0, 0, 90)),
        shape("Spoke", "Box", "#9ca3af", (0, 0, 0), (0.2, 0.5, 0.1)),
    ], pos=(x, 0.35, z))


def traffic_car(i, loop, share, colour, driver, vocal):
    name = "TrafficCar%d" % (i + 1)
    points, length = traffic_loop(*TRAFFIC_LOOPS[loop][:4])
    path = "Traffic/" + name
    wheels = [("WheelFL", -0.95, 1.35), ("WheelFR", 0.95, 1.35), ("WheelBL", -0.95, -1.35), ("WheelBR", 0.95, -1.35)]
    return obj(name, [
        {"type": "PathFollower", "points": points, "speed": TRAFFIC_SPEED, "loop": True, "faceAlongPath": True,
         "startDistance": r2(share * length)},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.8},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.9, 1.4, 4.3]},
        {"type": "CivilianCar", "driverGender": driver, "hornClip": "car_horn", "driverVocal": vocal,
         "wheelRotation": [path + "/" + w[0] for w in wheels], "TyreSpeed": 720},
        {"type": "EngineSound", "volume": 0.35, "topSpeed": 12},
        {"type": "BlobShadow", "radius": 1.3, "opacity": 0.5, "offset": [0, 0, 1.1]},
        {"type": "BlobShadow", "radius": 1.3, "opacity": 0.5, "offset": [0, 0, -1.1]},
    ], [
        shape("Body", "Box", colour, (0, 0.8, 0), (1.9, 0.8, 4.3)),
        shape("Cabin", "Box", "#1f2937", (0, 1.45, -0.2), (1.6, 0.6, 2.3)),
        shape("LightL", "Box", "#fef9c3", (-0.6, 0.85, 2.16), (0.4, 0.18, 0.04)),
        shape("LightR", "Box", "#fef9c3", (0.6, 0.85, 2.16), (0.4, 0.18, 0.04)),
        # What the car watches in front of it: untagged, or the car behind would take it for a car.
        obj("Road", [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.75, 3.6], "size": [2, 1.5, 3]}]),
    ] + [wheel(n, x, z) for n, x, z in wheels], tag="civiliancar")


def traffic():
    return obj("Traffic", [], [traffic_car(i, *c) for i, c in enumerate(TRAFFIC_CARS)])
