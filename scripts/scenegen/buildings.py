"""The kinds of building: old town blocks, towers, houses, warehouses and container stacks.

Each returns one object with its colliders; where it stands is the city's business (city.py),
which also records the footprints.
"""

import math

from .common import mesh, obj, shape

BUILDING_COLOURS = ["#e8d5b7", "#c9b79c", "#9fb4c7", "#d6a692", "#b8c4a8", "#e4e0d8", "#8f9bb3",
                    "#c97b63", "#7a8ca5", "#d9c27e", "#a3b1a0", "#d4b5c8"]
GLASS = "#24446b"
TOWER_GLASS = ["#2b4c74", "#35607f", "#1f3b5a", "#4a6d8c", "#2f5660", "#5b6f86"]
TOWER_TRIM = ["#d8dee6", "#b9c2cc", "#e7e2d6", "#9aa6b2", "#c8b99c"]
WALLS = ["#f2e8d5", "#e9d3b4", "#d9e4dc", "#f1d6cf", "#e2e6ee", "#efe2b8", "#d7c4b0"]
ROOFS = ["#9b3b2e", "#7c4a32", "#5b5f66", "#8a3c4b", "#4b5563", "#a0522d"]
SHEDS = ["#8c5a3c", "#4f7c82", "#7d8590", "#a26b3f", "#5e6f52", "#6b7d99"]
CONTAINERS = ["#c2410c", "#1d4ed8", "#15803d", "#b91c1c", "#ca8a04", "#0e7490", "#6d28d9", "#64748b"]


def building(name, cx, cz, w, d, h, colour, rng):
    """A box with a collider, dark window bands round it and a rooftop box or tank."""
    kids = []
    band_h = 1.2
    y = 3.2
    i = 0
    while y + band_h < h - 1.5:
        # Children sit in the building's unit box: positions and sizes are shares of it.
        kids.append(shape("Windows%d" % i, "Box", GLASS, (0, (y + band_h / 2 - h / 2) / h, 0),
                          ((w + 0.12) / w, band_h / h, (d + 0.12) / d)))
        y += 3.6
        i += 1
    # A door on the street side (-z) and a roof rim.
    kids.append(shape("Door", "Box", "#3f3a36", (0, (1.25 - h / 2) / h, -0.5 - 0.1 / d), (2.2 / w, 2.5 / h, 0.2 / d)))
    kids.append(shape("Rim", "Box", "#5b5f66", (0, 0.5 - 0.15 / h, 0), ((w + 0.4) / w, 0.3 / h, (d + 0.4) / d)))
    if rng.random() < 0.5:
        kids.append(shape("Tank", "Cylinder", "#6b7280", (0.22, 0.5 + 1.6 / h, 0.2), (2.4 / w, 1.6 / h, 2.4 / d)))
    else:
        kids.append(shape("Plant", "Box", "#94a3b8", (-0.2, 0.5 + 0.8 / h, -0.15), (3.0 / w, 1.6 / h, 2.0 / d)))
    return obj(name, [mesh("Box", colour), {"type": "BoxCollider"}], kids,
               pos=(cx, h / 2, cz), scale=(w, h, d))


def tower(name, cx, cz, w, d, h, rng):
    """A glass tower on a stone base: light floor bands every few storeys, a crown, a mast or a helipad."""
    glass = rng.choice(TOWER_GLASS)
    trim = rng.choice(TOWER_TRIM)
    kids = [shape("Base", "Box", trim, (0, (3 - h / 2) / h, 0), ((w + 0.6) / w, 6 / h, (d + 0.6) / d))]
    step = rng.choice((8, 10, 12))
    y, i = 6 + step, 0
    while y < h - 4:
        kids.append(shape("Band%d" % i, "Box", trim, (0, (y - h / 2) / h, 0), ((w + 0.15) / w, 0.8 / h, (d + 0.15) / d)))
        y += step
        i += 1
    if rng.random() < 0.5:
        # Corner piers running the full height.
        for k, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
            kids.append(shape("Pier%d" % k, "Box", trim, (sx * 0.5, 0, sz * 0.5), (1.2 / w, 1, 1.2 / d)))
    crown = 4 + rng.random() * 4
    kids.append(shape("Crown", "Box", trim, (0, 0.5 + crown / 2 / h, 0), (0.7, crown / h, 0.7)))
    if rng.random() < 0.5:
        kids.append(shape("Mast", "Cylinder", "#e5e7eb", (0, 0.5 + (crown + 6) / h, 0), (0.5 / w, 6 / h, 0.5 / d)))
        kids.append(shape("Beacon", "Sphere", "#ef4444", (0, 0.5 + (crown + 12) / h, 0), (0.9 / w, 0.9 / h, 0.9 / d)))
    else:
        kids.append(shape("Helipad", "Cylinder", "#f8fafc", (0, 0.5 + crown / h + 0.05 / h, 0),
                          (0.55, 0.1 / h, 0.55 * w / d)))
    return obj(name, [mesh("Box", glass), {"type": "BoxCollider"}], kids, pos=(cx, h / 2, cz), scale=(w, h, d))


def house(name, cx, cz, yaw, w, d, h, wall, roof):
    """A family house: walls, a pitched roof, a door and windows on the street side (+z turned by yaw)."""
    s = w / math.sqrt(2) * 1.04
    return obj(name, [], [
        obj("Walls", [mesh("Box", wall), {"type": "BoxCollider"}], pos=(0, h / 2, 0), scale=(w, h, d)),
        # A square beam turned 45 degrees: its upper half is the roof.
        shape("Roof", "Box", roof, (0, h, 0), (s, s, d + 0.8), rot=(0, 0, 45)),
        shape("Door", "Box", "#5b3a29", (w * 0.22, 1.1, d / 2 + 0.05), (1.1, 2.2, 0.1)),
        shape("Windows", "Box", "#2c4a6b", (0, h * 0.58, 0), (w + 0.08, 1.1, d * 0.6)),
        shape("WindowsFront", "Box", "#2c4a6b", (-w * 0.18, h * 0.58, 0), (w * 0.3, 1.1, d + 0.08)),
        shape("Chimney", "Box", "#7f1d1d", (-w * 0.25, h + w * 0.32, -d * 0.2), (0.7, 1.8, 0.7)),
    ], pos=(cx, 0, cz), rot=(0, yaw, 0))


def warehouse(name, cx, cz, w, d, h, colour, yaw):
    """A long shed with a ridge, a roller door on one end and skylights."""
    return obj(name, [], [
        obj("Shell", [mesh("Box", colour), {"type": "BoxCollider"}], pos=(0, h / 2, 0), scale=(w, h, d)),
        shape("Ridge", "Box", "#6b7280", (0, h + 0.6, 0), (w * 0.7, 1.2, d + 0.3)),
        shape("Door", "Box", "#374151", (0, 2.6, d / 2 + 0.05), (w * 0.45, 5.2, 0.1)),
        shape("Stripe", "Box", "#facc15", (0, h - 1.2, 0), (w + 0.1, 0.5, d + 0.1)),
    ], pos=(cx, 0, cz), rot=(0, yaw, 0))


def container(name, x, y, z, yaw, colour):
    """One shipping container (2.5 x 2.6 x 6.1), solid."""
    return obj(name, [mesh("Box", colour), {"type": "BoxCollider"}],
               pos=(x, y + 1.3, z), rot=(0, yaw, 0), scale=(2.5, 2.6, 6.1))
