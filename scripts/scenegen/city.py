"""The city: streets, buildings, street furniture and props."""

from .common import ORANGE, POLICE, RED, WHITE, mesh, obj, r2, shape


# --- The city --------------------------------------------------------------------------------
STREETS = [-60, -20, 20, 60]   # centre lines, both ways
STREET_HALF = 6
EDGE = 90
# Block spans between the streets (and out to the district edge).
SPANS = [(-EDGE, -66), (-54, -26), (-14, 14), (26, 54), (66, EDGE)]
BUILDING_COLOURS = ["#e8d5b7", "#c9b79c", "#9fb4c7", "#d6a692", "#b8c4a8", "#e4e0d8", "#8f9bb3",
                    "#c97b63", "#7a8ca5", "#d9c27e", "#a3b1a0", "#d4b5c8"]
GLASS = "#24446b"
ASPHALT = "#3b4048"
PAVEMENT = "#a9a49c"
GRASS = "#5e8f4c"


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


def city_buildings(rng):
    out = []
    n = 0
    for bx, (x0, x1) in enumerate(SPANS):
        for bz, (z0, z1) in enumerate(SPANS):
            if bx == 2 and bz == 2:
                continue  # the plaza
            outer = bx in (0, 4) or bz in (0, 4)
            inset = 2.5
            ax0, ax1, az0, az1 = x0 + inset, x1 - inset, z0 + inset, z1 - inset
            parts = [(ax0, ax1, az0, az1)]
            # The inner blocks split in two along their longer side (or by a coin toss).
            if not outer or rng.random() < 0.3:
                if rng.random() < 0.5:
                    mid = (ax0 + ax1) / 2 + rng.uniform(-3, 3)
                    parts = [(ax0, mid - 1.5, az0, az1), (mid + 1.5, ax1, az0, az1)]
                else:
                    mid = (az0 + az1) / 2 + rng.uniform(-3, 3)
                    parts = [(ax0, ax1, az0, mid - 1.5), (ax0, ax1, mid + 1.5, az1)]
            for (px0, px1, pz0, pz1) in parts:
                h = rng.uniform(22, 42) if outer else rng.uniform(9, 30)
                colour = BUILDING_COLOURS[n % len(BUILDING_COLOURS)]
                n += 1
                out.append(building("Building%02d" % n, r2((px0 + px1) / 2), r2((pz0 + pz1) / 2),
                                    r2(px1 - px0), r2(pz1 - pz0), r2(h), colour, rng))
    return out


def streets():
    out = []
    length = 2 * EDGE
    for i, s in enumerate(STREETS):
        out.append(shape("StreetNS%d" % i, "Plane", ASPHALT, (s, 0.02, 0), (2 * STREET_HALF / 10, 1, length / 10)))
        out.append(shape("StreetEW%d" % i, "Plane", ASPHALT, (0, 0.021, s), (length / 10, 1, 2 * STREET_HALF / 10)))
    # Dashed centre lines, skipping the crossings.
    dash = 0
    for s in STREETS:
        t = -EDGE + 4
        while t < EDGE - 2:
            if all(abs(t - c) > STREET_HALF + 1 for c in STREETS):
                out.append(shape("Dash%03d" % dash, "Plane", "#f1efe6", (s, 0.03, t), (0.018, 1, 0.3)))
                dash += 1
                out.append(shape("Dash%03d" % dash, "Plane", "#f1efe6", (t, 0.031, s), (0.3, 1, 0.018)))
                dash += 1
            t += 8
    # Zebra crossings on the four sides of the inner crossings.
    z = 0
    for cx in STREETS[1:3]:
        for cz in STREETS[1:3]:
            for k in range(5):
                off = -4 + k * 2
                out.append(shape("Zebra%02d" % z, "Plane", "#f1efe6", (cx + off, 0.032, cz - STREET_HALF - 1.2),
                                 (0.09, 1, 0.2)))
                out.append(shape("Zebra%02d" % (z + 1), "Plane", "#f1efe6", (cx + off, 0.032, cz + STREET_HALF + 1.2),
                                 (0.09, 1, 0.2)))
                z += 2
    return out


def tree(name, x, z, s=1.0):
    return obj(name, [], [
        obj("Trunk", [mesh("Cylinder", "#6b4f2a"), {"type": "BoxCollider"}], pos=(0, 1.2 * s, 0),
            scale=(0.32 * s, 1.2 * s, 0.32 * s)),
        shape("Crown", "Sphere", "#3f7d3a", (0, 3.3 * s, 0), (2.8 * s, 2.6 * s, 2.8 * s)),
        shape("Crown2", "Sphere", "#4b8f43", (0.5 * s, 4.1 * s, 0.3 * s), (1.8 * s, 1.7 * s, 1.8 * s)),
    ], pos=(x, 0, z))


def lamp(name, x, z):
    return obj(name, [], [
        obj("Pole", [mesh("Cylinder", "#374151"), {"type": "BoxCollider"}], pos=(0, 2.5, 0), scale=(0.16, 2.5, 0.16)),
        shape("Arm", "Box", "#374151", (0.5, 4.9, 0), (1.1, 0.12, 0.12)),
        shape("Lamp", "Box", "#fde68a", (1.0, 4.8, 0), (0.5, 0.18, 0.3)),
    ], pos=(x, 0, z))


def car(name, x, z, yaw, colour):
    body = obj(name, [mesh("Box", colour), {"type": "BoxCollider"}], [
        shape("Cabin", "Box", "#1f2937", (0, 0.85, -0.05), (0.85, 0.75, 0.55)),
        shape("WheelFL", "Cylinder", "#111111", (-0.5, -0.35, 0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
        shape("WheelFR", "Cylinder", "#111111", (0.5, -0.35, 0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
        shape("WheelBL", "Cylinder", "#111111", (-0.5, -0.35, -0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
        shape("WheelBR", "Cylinder", "#111111", (0.5, -0.35, -0.32), (0.35, 0.09, 0.16), rot=(0, 0, 90)),
    ], pos=(x, 0.75, z), rot=(0, yaw, 0), scale=(1.9, 0.9, 4.3))
    return body


def police_car(name, x, z, yaw):
    c = car(name, x, z, yaw, "#f8fafc")
    c["children"] += [
        shape("Stripe", "Box", POLICE, (0, 0.05, 0), (1.01, 0.3, 0.7)),
        shape("LightRed", "Box", "#ef4444", (-0.2, 1.3, -0.05), (0.35, 0.12, 0.08)),
        shape("LightBlue", "Box", "#3b82f6", (0.2, 1.3, -0.05), (0.35, 0.12, 0.08)),
    ]
    return c


def bench(name, x, z, yaw):
    return obj(name, [], [
        shape("Seat", "Box", "#8b5a2b", (0, 0.45, 0), (1.8, 0.1, 0.5), collider=True),
        shape("Back", "Box", "#8b5a2b", (0, 0.8, -0.22), (1.8, 0.5, 0.08)),
    ], pos=(x, 0, z), rot=(0, yaw, 0))


def cone(name, x, z):
    return obj(name, [], [
        shape("Base", "Box", "#1f2937", (0, 0.03, 0), (0.45, 0.06, 0.45)),
        shape("Cone", "Cylinder", ORANGE, (0, 0.38, 0), (0.26, 0.35, 0.26)),
        shape("Band", "Cylinder", WHITE, (0, 0.45, 0), (0.22, 0.06, 0.22)),
    ], pos=(x, 0, z))


def barrier(name, x, z, yaw):
    return obj(name, [], [
        shape("Board", "Box", "#f8fafc", (0, 0.8, 0), (2.2, 0.3, 0.12), collider=True),
        shape("StripeA", "Box", RED, (-0.6, 0.8, 0), (0.3, 0.31, 0.13)),
        shape("StripeB", "Box", RED, (0.2, 0.8, 0), (0.3, 0.31, 0.13)),
        shape("LegL", "Box", "#334155", (-0.9, 0.4, 0), (0.1, 0.8, 0.1)),
        shape("LegR", "Box", "#334155", (0.9, 0.4, 0), (0.1, 0.8, 0.1)),
    ], pos=(x, 0, z), rot=(0, yaw, 0))


def dumpster(name, x, z, yaw):
    return obj(name, [mesh("Box", "#2f6b45"), {"type": "BoxCollider"}], [
        shape("Lid", "Box", "#1f4d32", (0, 0.55, 0), (1.04, 0.1, 1.04)),
    ], pos=(x, 0.6, z), rot=(0, yaw, 0), scale=(2.0, 1.2, 1.2))


def plaza():
    kids = [shape("Lawn", "Plane", GRASS, (0, 0.015, 0), (2.6, 1, 2.6)),
            shape("PathNS", "Plane", "#d6cfc2", (0, 0.025, 0), (0.4, 1, 2.6)),
            shape("PathEW", "Plane", "#d6cfc2", (0, 0.026, 0), (2.6, 1, 0.4)),
            obj("Fountain", [], [
                obj("Basin", [mesh("Cylinder", "#9ca3af"), {"type": "BoxCollider"}], pos=(0, 0.35, 0),
                    scale=(6, 0.35, 6)),
                shape("Water", "Cylinder", "#5aa9e6", (0, 0.72, 0), (5.4, 0.03, 5.4)),
                shape("Column", "Cylinder", "#cbd5e1", (0, 1.4, 0), (0.6, 1.0, 0.6)),
                shape("Spray", "Sphere", "#a5d8ff", (0, 2.6, 0), (1.2, 1.0, 1.2)),
            ], pos=(0, 0, 0))]
    t = 0
    for x in (-10, 10):
        for z in (-10, -4, 4, 10):
            t += 1
            kids.append(tree("Tree%d" % t, x, z, 0.9 + 0.1 * (t % 3)))
    kids += [bench("BenchW", -5.5, 4.5, 90), bench("BenchE", 5.5, -4.5, -90),
             bench("BenchN", 4.5, 5.5, 180), bench("BenchS", -4.5, -5.5, 0)]
    return obj("Plaza", [], kids)


def props():
    kids = []
    n = 0
    for sx in STREETS:
        for sz in STREETS:
            n += 1
            kids.append(lamp("Lamp%02d" % n, sx + STREET_HALF + 1, sz + STREET_HALF + 1))
    cars = [(-26 + 2.0, -44, 0, "#b91c1c"), (-26 + 2.0, -30, 180, "#e5e7eb"), (26 - 2.0, 8, 0, "#0f766e"),
            (14 - 2.0, 34, 180, "#ca8a04"), (-44, 14 + 2.0, 90, "#7c3aed"), (40, 26 - 2.0, -90, "#1d4ed8"),
            (66 - 2.0, -36, 0, "#f97316"), (-66 + 2.0, 44, 180, "#334155")]
    for i, (x, z, yaw, colour) in enumerate(cars):
        kids.append(car("ParkedCar%d" % (i + 1), x, z, yaw, colour))
    kids += [dumpster("Dumpster1", -28.5, -24, 90), dumpster("Dumpster2", 28.5, 40, 90),
             dumpster("Dumpster3", -12, 28.5, 0)]
    for i, (x, z) in enumerate([(-30, 30), (30, -30), (-50, -30), (50, 50), (-70, 0), (70, -70)]):
        kids.append(tree("StreetTree%d" % (i + 1), x, z))
    return obj("Props", [], kids)


def city(rng):
    ground = obj("Ground", [mesh("Plane", PAVEMENT),
                            {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [10, 1, 10]}],
                 scale=(2 * EDGE / 10, 1, 2 * EDGE / 10))
    outskirts = shape("Outskirts", "Plane", "#6f8a5c", (0, -0.05, 0), (60, 1, 60))
    walls = []
    for i, (x, z, sx, sz) in enumerate([(0, EDGE + 1, 2 * EDGE + 4, 2), (0, -EDGE - 1, 2 * EDGE + 4, 2),
                                        (EDGE + 1, 0, 2, 2 * EDGE + 4), (-EDGE - 1, 0, 2, 2 * EDGE + 4)]):
        # The district's edge: an invisible wall the player cannot walk or fly through.
        walls.append(obj("Edge%d" % (i + 1), [{"type": "BoxCollider"}], pos=(x, 40, z), scale=(sx, 80, sz)))
    return obj("City", [], [outskirts, ground, obj("Streets", [], streets()),
                            obj("Buildings", [], city_buildings(rng)), plaza(), props(),
                            obj("Edges", [], walls)])
