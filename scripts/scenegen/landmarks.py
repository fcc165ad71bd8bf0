"""Landmarks to find one's way by: each one a shape seen from afar and from the air.

Every function takes the landmark's ground position and returns one object; `footprints`
says what of it is solid, for the street graph's clearance check.
"""

import math

from .common import obj, r2, shape
from .layout import uncovered
from .furniture import CYLINDER_BOX, bench, tree


def radio_tower(x, z):
    """Downtown's needle: a red and white mast with a pod, seen from everywhere in the city."""
    kids = [obj("Foot", [{"type": "BoxCollider"}], pos=(0, 3, 0), scale=(7, 6, 7)),
            shape("Plinth", "Box", "#cbd5e1", (0, 3, 0), (7, 6, 7))]
    for k in range(6):
        colour = "#dc2626" if k % 2 == 0 else "#f8fafc"
        kids.append(shape("Shaft%d" % k, "Cylinder", colour, (0, 6 + 10 + k * 20, 0), (3.2 - k * 0.3, 10, 3.2 - k * 0.3)))
    kids += [shape("Pod", "Sphere", "#e5e7eb", (0, 96, 0), (12, 7, 12)),
             shape("PodBand", "Cylinder", "#1e3a8a", (0, 96, 0), (12.4, 1.2, 12.4)),
             shape("Antenna", "Cylinder", "#9ca3af", (0, 136, 0), (0.6, 10, 0.6)),
             shape("Light", "Sphere", "#ef4444", (0, 147, 0), (1.4, 1.4, 1.4))]
    return obj("RadioTower", [], kids, pos=(x, 0, z))


def clock_tower(x, z):
    """The old town's clock tower at the corner of the square."""
    kids = [obj("Shaft", [{"type": "BoxCollider"}], pos=(0, 13, 0), scale=(6, 26, 6)),
            shape("Stone", "Box", "#c9b79c", (0, 13, 0), (6, 26, 6)),
            shape("Belfry", "Box", "#e8d5b7", (0, 28.5, 0), (6.6, 5, 6.6)),
            shape("Roof", "Box", "#7c4a32", (0, 33, 0), (4.2, 4.2, 4.2), rot=(45, 45, 0)),
            shape("Spire", "Cylinder", "#facc15", (0, 37, 0), (0.3, 2, 0.3))]
    for k, (dx, dz, yaw) in enumerate(((0, -3.05, 0), (0, 3.05, 180), (3.05, 0, -90), (-3.05, 0, 90))):
        kids.append(obj("Clock%d" % k, [], [
            shape("Face", "Cylinder", "#f8fafc", (0, 0, 0), (3.4, 0.08, 3.4), rot=(90, 0, 0)),
            shape("Hand", "Box", "#111827", (0, 0.6, -0.08), (0.2, 1.3, 0.05)),
        ], pos=(dx, 22, dz), rot=(0, yaw, 0)))
    return obj("ClockTower", [], kids, pos=(x, 0, z))


def big_wheel(x, z):
    """The park's observation wheel, facing south."""
    r = 16
    kids = [obj("LegL", [{"type": "BoxCollider"}], pos=(-3, r / 2 + 1.5, 0), scale=(1, r + 3, 1)),
            shape("LegLMesh", "Box", "#e5e7eb", (-3, r / 2 + 1.5, 0), (1, r + 3, 1), rot=(0, 0, -8)),
            shape("LegR", "Box", "#e5e7eb", (3, r / 2 + 1.5, 0), (1, r + 3, 1), rot=(0, 0, 8)),
            shape("Hub", "Cylinder", "#94a3b8", (0, r + 3, 0), (2, 4, 2), rot=(90, 0, 0)),
            shape("Inner", "Cylinder", "#fdf2f8", (0, r + 3, 0), (2 * r - 3, 0.7, 2 * r - 3), rot=(90, 0, 0))]
    # The rim is a ring of twelve flat boxes round the inner disc, not a disc of its own under
    # it: the same twelve-sided outline, without filling the whole wheel twice. Each box runs
    # along one side of the outline, its inner edge hidden in the (thicker) disc.
    side = 2 * r * math.sin(math.pi / 12)
    outer = r * math.cos(math.pi / 12)
    inner = (r - 1.5) * math.cos(math.pi / 12) - 0.4
    for k in range(12):
        a = math.pi / 12 + 2 * math.pi * k / 12
        mid = (outer + inner) / 2
        kids.append(shape("Rim%d" % k, "Box", "#f472b6", (r2(mid * math.cos(a)), r2(r + 3 + mid * math.sin(a)), 0),
                          (r2(side + 0.02), r2(outer - inner), 1.2), rot=(0, 0, r2(math.degrees(a) - 90))))
    colours = ["#ef4444", "#f59e0b", "#22c55e", "#3b82f6", "#a855f7", "#ec4899"]
    for k in range(12):
        a = 2 * math.pi * k / 12
        kids.append(shape("Cabin%d" % k, "Box", colours[k % len(colours)],
                          (r * math.sin(a), r + 3 + r * math.cos(a), -0.8), (1.8, 1.8, 1.6)))
    return obj("BigWheel", [], kids, pos=(x, 0, z))


def bandstand(x, z):
    """A round pavilion on the park's lawn."""
    kids = [obj("Floor", [{"type": "BoxCollider"}], pos=(0, 0.3, 0), scale=(8, 0.6, 8)),
            shape("FloorMesh", "Cylinder", "#e7e5e4", (0, 0.3, 0), (11, 0.3, 11)),
            shape("Roof", "Cylinder", "#166534", (0, 4.6, 0), (12, 0.5, 12)),
            shape("Top", "Sphere", "#15803d", (0, 5, 0), (9, 3, 9))]
    for k in range(6):
        a = 2 * math.pi * k / 6
        kids.append(shape("Column%d" % k, "Cylinder", "#f8fafc", (4.6 * math.sin(a), 2.4, 4.6 * math.cos(a)),
                          (0.35, 2.1, 0.35)))
    return obj("Bandstand", [], kids, pos=(x, 0, z))


def water_tower(x, z):
    """The homes' water tower on four legs."""
    kids = [obj("Foot", [{"type": "BoxCollider"}], pos=(0, 2, 0), scale=(8, 4, 8))]
    for k, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        kids.append(shape("Leg%d" % k, "Box", "#64748b", (sx * 3.2, 9, sz * 3.2), (0.6, 18, 0.6)))
    kids += [shape("Tank", "Cylinder", "#93c5fd", (0, 23, 0), (10, 5, 10)),
             shape("Cap", "Sphere", "#60a5fa", (0, 28, 0), (10, 3, 10)),
             shape("Band", "Cylinder", "#1d4ed8", (0, 23, 0), (10.2, 1, 10.2))]
    return obj("WaterTower", [], kids, pos=(x, 0, z))


def crane(name, x, z):
    """A dock gantry crane on the quay, its boom over the water to the east."""
    kids = []
    for k, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        kids.append(obj("Leg%d" % k, [mesh_box("#dc2626"), {"type": "BoxCollider"}],
                        pos=(sx * 3, 11, sz * 5), scale=(0.9, 22, 0.9)))
    kids += [shape("Deck", "Box", "#dc2626", (0, 22.5, 0), (8, 2, 12)),
             shape("Cab", "Box", "#f8fafc", (-1, 25, 0), (4, 3, 4)),
             shape("Boom", "Box", "#f97316", (6, 24, 0), (34, 1.4, 2)),
             shape("Back", "Box", "#dc2626", (-8, 24, 0), (10, 1.4, 2)),
             shape("Cable", "Box", "#111827", (18, 17, 0), (0.1, 13, 0.1)),
             shape("Hook", "Box", "#facc15", (18, 10.5, 0), (1.2, 1, 1.2))]
    return obj(name, [], kids, pos=(x, 0, z))


def mesh_box(colour):
    return {"type": "MeshRenderer", "mesh": "Box", "color": colour}


def freighter(x, z):
    """A cargo ship moored at the quay, with containers on deck."""
    kids = [shape("Hull", "Box", "#1e3a8a", (0, 2, 0), (9, 6, 70)),
            shape("Waterline", "Box", "#b91c1c", (0, -0.4, 0), (9.1, 1.2, 70.1)),
            shape("Bow", "Box", "#1e3a8a", (0, 2, 35), (6.4, 6, 6.4), rot=(0, 45, 0)),
            shape("Bridge", "Box", "#f8fafc", (0, 9, -28), (8, 8, 8)),
            shape("Windows", "Box", "#0f172a", (0, 11.5, -28), (8.1, 1.2, 8.1)),
            shape("Funnel", "Cylinder", "#f97316", (0, 15, -30), (2.4, 3, 2.4))]
    colours = ["#c2410c", "#15803d", "#ca8a04", "#0e7490", "#6d28d9", "#b91c1c"]
    for k in range(6):
        kids.append(shape("Cargo%d" % k, "Box", colours[k], (0, 6.3, -16 + k * 8.5), (7, 2.6, 6.1)))
    return obj("Freighter", [], kids, pos=(x, 0, z))


def lighthouse(x, z):
    """The lighthouse at the harbour mouth."""
    kids = [obj("Foot", [{"type": "BoxCollider"}], pos=(0, 2, 0), scale=(5, 4, 5))]
    for k in range(4):
        kids.append(shape("Ring%d" % k, "Cylinder", "#f8fafc" if k % 2 == 0 else "#dc2626",
                          (0, 3 + k * 5, 0), (5 - k * 0.4, 2.5, 5 - k * 0.4)))
    kids += [shape("Lantern", "Cylinder", "#fde68a", (0, 23, 0), (2.8, 1.5, 2.8)),
             shape("Cap", "Sphere", "#dc2626", (0, 25, 0), (3.2, 2, 3.2))]
    return obj("Lighthouse", [], kids, pos=(x, 0, z))


def fountain_square():
    """The old town's square: lawns, paths, the fountain, trees and benches."""
    # The paving is cut round the lawns lying on it and the clock tower's shaft standing on it
    # (its corner of the square), as the pavement is round the lots.
    h = PAVING_HALF
    cx, cz = CLOCK_TOWER
    holes = [(4.5, 4.5, 12.5, 12.5), (4.5, -12.5, 12.5, -4.5), (-12.5, -12.5, -4.5, -4.5),   # 50 cm inside the lawns
             (cx - 2.5, cz - 2.5, cx + 2.5, cz + 2.5)]
    # The pieces overlap where they meet a hole, not past the square's edge.
    pieces = [(max(x0, -h), max(z0, -h), min(x1, h), min(z1, h)) for x0, z0, x1, z1 in uncovered((-h, -h, h, h), holes)]
    kids = [shape("Paving%d" % (k + 1), "Plane", "#d6cfc2", ((x0 + x1) / 2, 0.015, (z0 + z1) / 2), ((x1 - x0) / 10, 1, (z1 - z0) / 10))
            for k, (x0, z0, x1, z1) in enumerate(pieces)]
    kids += [shape("LawnNE", "Plane", "#5e8f4c", (8.5, 0.05, 8.5), (0.9, 1, 0.9)),
            shape("LawnSE", "Plane", "#5e8f4c", (8.5, 0.05, -8.5), (0.9, 1, 0.9)),
            shape("LawnSW", "Plane", "#5e8f4c", (-8.5, 0.05, -8.5), (0.9, 1, 0.9)),
            obj("Fountain", [], [
                obj("Basin", [mesh_cyl("#9ca3af"), CYLINDER_BOX], pos=(0, 0.35, 0), scale=(6, 0.35, 6)),
                shape("Water", "Cylinder", "#5aa9e6", (0, 0.72, 0), (5.4, 0.03, 5.4)),
                shape("Column", "Cylinder", "#cbd5e1", (0, 1.4, 0), (0.6, 1.0, 0.6)),
                shape("Spray", "Sphere", "#a5d8ff", (0, 2.6, 0), (1.2, 1.0, 1.2)),
            ])]
    t = 0
    for x, z in SQUARE_TREES:
        t += 1
        kids.append(tree("Tree%d" % t, x, z, 0.9 + 0.1 * (t % 3)))
    kids += [bench("BenchW", -9.5, 3, 90), bench("BenchE", 9.5, -3, -90),
             bench("BenchN", 3, 9.5, 180), bench("BenchS", -3, -9.5, 0)]
    return obj("Plaza", [], kids)


PAVING_HALF = 14   # the square's paving, about the fountain
CLOCK_TOWER = (-8.8, 8.8)   # at the square's north-west corner
SQUARE_TREES = [(-9, -9), (9, -9), (9, 9), (-11, -4), (11, 4), (4, -11), (-4, 11)]
SQUARE_BENCHES = [(-9.5, 3, 90), (9.5, -3, -90), (3, 9.5, 180), (-3, -9.5, 0)]


def mesh_cyl(colour):
    return {"type": "MeshRenderer", "mesh": "Cylinder", "color": colour}
