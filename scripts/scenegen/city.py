"""The city: ground, roads, the buildings of each district, landmarks, street furniture, walls.

The plan (streets, districts, parking, solid footprints) is layout.py; the building kinds are
buildings.py, the landmarks landmarks.py.
"""

from . import layout as L
from .buildings import (BUILDING_COLOURS, CONTAINERS, ROOFS, SHEDS, WALLS, building, container, house, tower,
                        warehouse)
from .common import mesh, obj, r2, shape
from .furniture import CYLINDER_BOX, barrier, bench, car, cone, dumpster, lamp, police_car, tree  # noqa: F401 (re-exported)
from . import landmarks as LM

ASPHALT = "#3b4048"
PAVEMENT = "#a9a49c"
GRASS = "#5e8f4c"
LINE = "#f1efe6"
WATER = "#3f7fb5"
GROUND_OF = {"Park": GRASS, "Homes": "#79a35f", "Docks": "#8d8f8a", "Downtown": "#bdb7ad", "OldTown": None}

# The haze: far enough that the districts read from 150 m up and the radio tower from across the
# city, near enough that the city's edge fades out.
FOG_RANGE = (110, 420)
VIEW_DISTANCE = 450   # the player camera's far plane: everything inside the walls, seen from a corner
MAP_OVERHEAD = 200    # the map draws what stands up to this far above its camera

# Where the landmarks stand (ground position); the street graph names them too.
LANDMARKS = {
    "RadioTower": (120, 120),
    "ClockTower": LM.CLOCK_TOWER,
    "Fountain": (0, 0),
    "BigWheel": (-95, 152),
    "Bandstand": (-92, 92),
    "Pond": (-150, 140),
    "WaterTower": (-120, -120),
    "Freighter": (195, -110),
    "Lighthouse": (194, -192),
    "Cranes": (187, -60),
}
CRANES = [(187, -40), (187, -75), (187, -140)]
PLAZA_PAVING = (-LM.PAVING_HALF, -LM.PAVING_HALF, LM.PAVING_HALF, LM.PAVING_HALF)
POND_RADIUS = 11


# --- Ground and roads ------------------------------------------------------------------------
# A layer is cut round the layers lying on it with holes a little smaller than they are (and
# the pieces reach past their edges too, layout.uncovered), so no crack opens between them. The
# layers stand a centimetre or a few apart, and seen low along the ground a higher layer's near
# edge shows as far beyond where it lies as that height is of the eye's, times the distance:
# holes 5 cm inside let the sky through along a path's edge 50 m off, so they stay 50 cm in.
# The roads' runs, a millimetre apart, meet at the crossings with less.
LAYER_INSET = 0.5
CROSSING_INSET = 0.25
FOOTPRINT_INSET = 0.5   # under a building: its walls may stand inside the footprint placed
BAY = (L.QUAY, -300, L.QUAY + 100, 300)   # the water, from the harbour wall out past the east wall


def building_footprints():
    """The rectangles (x0, z0, x1, z1) the buildings placed so far stand on, those big enough to
    be worth a hole in the ground under them (not a container or a kerb tree)."""
    return [(x - hw, z - hd, x + hw, z + hd) for x, z, hw, hd in L.SOLIDS if hw >= 2 and hd >= 2]


def ground(footprints):
    """The ground's layers, none buried under another: each is cut round what covers it, and none
    lies under a building, where nothing shows it."""
    size = 2 * L.HALF
    edge = size / 2 + 2   # the pavement reaches a little past the walls
    out = []
    # The country round the city, a frame about it rather than a sheet under it. (Cut round the
    # bay too it took more of the rasteriser's fragments, not fewer: seen from the city the
    # water is far off, and the extra pieces' edges cost more than the hidden country.)
    for k, piece in enumerate(L.uncovered((-600, -600, 600, 600), [(-edge, -edge, edge, edge)])):
        out.append(flat("Outskirts%d" % (k + 1), "#6f8a5c", piece, -0.05))
    # The pavement, round what lies on the same ground or over it: the park's lawn, the roads,
    # the blocks' lots, the old town's square and the bay. It is left as the kerbside strips and
    # the blocks without a lot of their own.
    lots = block_lots()
    covers = [park_lawn()] + [rect for _, rect in road_runs()] + [rect for _, _, rect in lots] + [PLAZA_PAVING, BAY]
    holes = [inset(r, LAYER_INSET) for r in covers]
    holes += [inset(f, FOOTPRINT_INSET) for f in footprints if not any(inside(f, lot) for _, _, lot in lots)]
    for k, piece in enumerate(L.uncovered((-edge, -edge, edge, edge), holes)):
        out.append(flat("Pavement%d" % (k + 1), PAVEMENT, piece, 0))
    out += [obj("Ground", [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [10, 1, 10]}],
                scale=(size / 10 + 0.4, 1, size / 10 + 0.4)),
            # The bay: the water runs from the harbour wall out past the city's east wall.
            flat("Bay", WATER, BAY, 0.03)]
    for n, (colour, _, lot) in enumerate(lots):
        holes = [inset(f, FOOTPRINT_INSET) for f in footprints if inside(f, lot)]
        for k, piece in enumerate(L.uncovered(lot, holes)):
            out.append(flat("Lot%02d_%d" % (n + 1, k + 1), colour, piece, 0.015))
    return obj("Land", [], out)


def inside(a, b):
    """Whether rectangle a lies within rectangle b."""
    return b[0] <= a[0] and b[1] <= a[1] and a[2] <= b[2] and a[3] <= b[3]


def block_lots():
    """Each block's lot: (colour, (centre x, centre z, side), rect), for the blocks that have one."""
    out = []
    for (x0, z0, x1, z1) in L.blocks():
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        colour = GROUND_OF[L.district(cx, cz)]
        if colour is None or L.in_park(cx, cz):
            continue
        side = (x1 - x0) - 2 * L.SETBACK + 2
        out.append((colour, (cx, cz, side), (cx - side / 2, cz - side / 2, cx + side / 2, cz + side / 2)))
    return out


def flat(name, colour, rect, y):
    """A plane over rect (x0, z0, x1, z1) at height y."""
    x0, z0, x1, z1 = rect
    return shape(name, "Plane", colour, ((x0 + x1) / 2, y, (z0 + z1) / 2), ((x1 - x0) / 10, 1, (z1 - z0) / 10))


def within(piece, rect):
    """A piece of rect cut by layout.uncovered, its overlap kept where it meets a hole but not
    past rect's own edges, which stay where the whole layer had them."""
    return (max(piece[0], rect[0]), max(piece[1], rect[1]), min(piece[2], rect[2]), min(piece[3], rect[3]))


def inset(rect, by):
    x0, z0, x1, z1 = rect
    return (x0 + by, z0 + by, x1 - by, z1 - by)


def road_runs():
    """The asphalt's straight runs (consecutive segments merged): ((along_x, line, t0, t1), rect)."""
    runs = []
    for line in L.LINES:
        for along_x in (True, False):
            start = None
            for k in range(len(L.LINES)):
                t = L.LINES[k]
                nxt = L.LINES[k + 1] if k + 1 < len(L.LINES) else None
                a = (t, line) if along_x else (line, t)
                b = ((nxt, line) if along_x else (line, nxt)) if nxt is not None else None
                ok = b is not None and L.segment_exists(a, b)
                if ok and start is None:
                    start = t
                if not ok and start is not None:
                    runs.append((along_x, line, start, t))
                    start = None
    out = []
    for along_x, line, t0, t1 in runs:
        # Runs reach out over the crossings at their ends.
        t0 -= L.STREET_HALF
        t1 += L.STREET_HALF
        if t0 < -L.HALF + 8:
            t0 = -L.HALF + 8
        if t1 > L.HALF - 8:
            t1 = L.HALF - 8
        w = L.STREET_HALF
        rect = (t0, line - w, t1, line + w) if along_x else (line - w, t0, line + w, t1)
        out.append(((along_x, line, t0, t1), rect))
    return out


def roads():
    """Asphalt in straight runs, a centre line, zebras downtown."""
    out = []
    runs = road_runs()
    # The runs along x are laid whole over their crossings; those along z are cut at them, so no
    # crossing is filled twice.
    across = [inset(rect, CROSSING_INSET) for (along_x, _, _, _), rect in runs if along_x]
    for i, ((along_x, line, t0, t1), rect) in enumerate(runs):
        mid, length = (t0 + t1) / 2, t1 - t0
        if along_x:
            out.append(flat("Road%02d" % i, ASPHALT, rect, 0.02))
            out.append(shape("Line%02d" % i, "Plane", LINE, (mid, 0.03, line), (length / 10, 1, 0.015)))
        else:
            for k, piece in enumerate(L.uncovered(rect, across)):
                out.append(flat("Road%02d_%d" % (i, k + 1), ASPHALT, within(piece, rect), 0.021))
            out.append(shape("Line%02d" % i, "Plane", LINE, (line, 0.031, mid), (0.015, 1, length / 10)))
    # Zebra crossings on the busy crossings of the old town and downtown.
    z = 0
    for (cx, cz) in [(-20, -20), (20, -20), (-20, 20), (20, 20), (60, 60), (100, 100), (60, 140), (140, 60)]:
        arms = L.arms(cx, cz)
        for arm, (dx, dz) in (("N", (0, 1)), ("S", (0, -1)), ("E", (1, 0)), ("W", (-1, 0))):
            if arm not in arms:
                continue
            for k in range(5):
                off = -4 + k * 2
                if dx == 0:
                    pos, size = (cx + off, 0.032, cz + dz * L.PAVE), (0.09, 1, 0.2)
                else:
                    pos, size = (cx + dx * L.PAVE, 0.032, cz + off), (0.2, 1, 0.09)
                out.append(shape("Zebra%03d" % z, "Plane", LINE, pos, size))
                z += 1
    return obj("Streets", [], out)


# --- Buildings by district -------------------------------------------------------------------
def placed(o, x, z, w, d, yaw=0):
    L.solid(x, z, w, d, yaw)
    return o


def old_town_block(name, x0, z0, x1, z1, rng, n):
    out = []
    ax0, ax1, az0, az1 = x0 + L.SETBACK, x1 - L.SETBACK, z0 + L.SETBACK, z1 - L.SETBACK
    if rng.random() < 0.5:
        mid = (ax0 + ax1) / 2 + rng.uniform(-3, 3)
        parts = [(ax0, mid - 1.5, az0, az1), (mid + 1.5, ax1, az0, az1)]
    else:
        mid = (az0 + az1) / 2 + rng.uniform(-3, 3)
        parts = [(ax0, ax1, az0, mid - 1.5), (ax0, ax1, mid + 1.5, az1)]
    for (px0, px1, pz0, pz1) in parts:
        cx, cz, w, d = r2((px0 + px1) / 2), r2((pz0 + pz1) / 2), r2(px1 - px0), r2(pz1 - pz0)
        h = r2(rng.uniform(9, 26))
        out.append(placed(building("%s_%d" % (name, len(out) + 1), cx, cz, w, d, h,
                                   BUILDING_COLOURS[(n + len(out)) % len(BUILDING_COLOURS)], rng), cx, cz, w, d))
    return out


def downtown_block(name, x0, z0, x1, z1, rng):
    ax0, ax1, az0, az1 = x0 + L.SETBACK, x1 - L.SETBACK, z0 + L.SETBACK, z1 - L.SETBACK
    cx, cz = (ax0 + ax1) / 2, (az0 + az1) / 2
    span = ax1 - ax0
    pick = rng.random()
    if pick < 0.35:
        parts = [(cx, cz, span - 4, span - 4, rng.uniform(60, 95))]
    elif pick < 0.7:
        w = (span - 3) / 2
        parts = [(ax0 + w / 2, cz, w, span, rng.uniform(38, 70)), (ax1 - w / 2, cz, w, span, rng.uniform(38, 70))]
    else:
        w = (span - 3) / 2
        parts = [(ax0 + w / 2, az0 + w / 2, w, w, rng.uniform(30, 60)), (ax1 - w / 2, az0 + w / 2, w, w, rng.uniform(30, 60)),
                 (ax0 + w / 2, az1 - w / 2, w, w, rng.uniform(30, 60)), (ax1 - w / 2, az1 - w / 2, w, w, rng.uniform(30, 60))]
    out = []
    for (px, pz, w, d, h) in parts:
        px, pz, w, d, h = r2(px), r2(pz), r2(w), r2(d), r2(h)
        out.append(placed(tower("%s_%d" % (name, len(out) + 1), px, pz, w, d, h, rng), px, pz, w, d))
    return out


def homes_block(name, x0, z0, x1, z1, rng):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    out = []
    for k, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        w, d, h = r2(rng.uniform(7, 8.5)), r2(rng.uniform(7, 8.5)), r2(rng.uniform(4.5, 6.5))
        hx, hz = cx + sx * 6.3, cz + sz * 6.3
        yaw = 0 if sz > 0 else 180   # the door faces the nearer street
        out.append(placed(house("%s_%d" % (name, k + 1), hx, hz, yaw, w, d, h, rng.choice(WALLS), rng.choice(ROOFS)),
                          hx, hz, w, d, yaw))
    out.append(placed(tree(name + "_Tree", cx, cz, 1.1), cx, cz, 0.4, 0.4))
    return out


def docks_block(name, x0, z0, x1, z1, rng):
    ax0, ax1, az0, az1 = x0 + L.SETBACK, x1 - L.SETBACK, z0 + L.SETBACK, z1 - L.SETBACK
    cx, cz = (ax0 + ax1) / 2, (az0 + az1) / 2
    out = []
    if rng.random() < 0.55:
        # A shed across the block, with a row of containers in its yard.
        w, d, h = r2(ax1 - ax0), 13, r2(rng.uniform(9, 13))
        sz = az1 - d / 2
        out.append(placed(warehouse(name + "_Shed", cx, sz, w, d, h, rng.choice(SHEDS), 0), cx, sz, w, d))
        for k in range(3):
            x = ax0 + 3 + k * 6.5
            stack = 1 + int(rng.random() * 2)
            for level in range(stack):
                out.append(container("%s_Box%d_%d" % (name, k, level), x, level * 2.6, az0 + 4, 90,
                                     rng.choice(CONTAINERS)))
            L.solid(x, az0 + 4, 6.1, 2.5)
        out.append(dumpster(name + "_Dumpster", ax1 - 2, az0 + 9, 0))
        L.solid(ax1 - 2, az0 + 9, 2.0, 1.2)
    else:
        # A container yard: rows of stacks with lanes between them.
        for row in range(3):
            z = az0 + 3 + row * 8.5
            for k in range(3):
                x = ax0 + 4 + k * 7.5
                stack = 1 + int(rng.random() * 3)
                for level in range(stack):
                    out.append(container("%s_Box%d%d_%d" % (name, row, k, level), x, level * 2.6, z, 90,
                                         rng.choice(CONTAINERS)))
                L.solid(x, z, 6.1, 2.5)
    return out


def buildings(rng):
    out = []
    n = 0
    for (x0, z0, x1, z1) in L.blocks():
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        kind = L.district(cx, cz)
        n += 1
        name = "Block%02d" % n
        if L.in_park(cx, cz) or (x0, z0) == (L.PLAZA[0], L.PLAZA[1]):
            continue
        if (cx, cz) in ((120, 120), (-120, -120)):
            continue  # the radio tower's and the water tower's squares
        if kind == "OldTown":
            out += old_town_block(name, x0, z0, x1, z1, rng, n)
        elif kind == "Downtown":
            out += downtown_block(name, x0, z0, x1, z1, rng)
        elif kind == "Homes":
            out += homes_block(name, x0, z0, x1, z1, rng)
        else:
            out += docks_block(name, x0, z0, x1, z1, rng)
    return obj("Buildings", [], out)


# --- The park and the landmarks --------------------------------------------------------------
PARK_PATH_X = -120    # the promenade from the south gate to the north gate
PARK_PATH_Z = 120     # the cross path from the west gate to the east gate


def park_lawn():
    """The lawn's rectangle (x0, z0, x1, z1): the park less the streets round it."""
    x0, z0, x1, z1 = L.PARK
    return (x0 + L.STREET_HALF, z0 + L.STREET_HALF, x1 - L.STREET_HALF, z1 - L.STREET_HALF)


def park(rng):
    x0, z0, x1, z1 = L.PARK
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    inner = (x1 - x0) - 2 * L.STREET_HALF
    # The lawn is cut round the paths lying on it and the bandstand's floor standing on it (each
    # hole inset, so the edges still overlap what covers them), as the pavement is round the
    # lots: in the park the lawn is most of the picture, and none of it is filled twice.
    lawn = park_lawn()
    paths = [(PARK_PATH_X - 2.5, lawn[1], PARK_PATH_X + 2.5, lawn[3]), (lawn[0], PARK_PATH_Z - 2.5, lawn[2], PARK_PATH_Z + 2.5)]
    sx, sz = LANDMARKS["Bandstand"]
    holes = [inset(p, LAYER_INSET) for p in paths] + [inset((sx - 4, sz - 4, sx + 4, sz + 4), FOOTPRINT_INSET)]  # its floor's box
    kids = [flat("Lawn%d" % (k + 1), GRASS, piece, 0.015) for k, piece in enumerate(L.uncovered(lawn, holes))]
    kids += [shape("Promenade", "Plane", "#d6cfc2", (PARK_PATH_X, 0.05, cz), (0.5, 1, inner / 10)),
            shape("CrossPath", "Plane", "#d6cfc2", (cx, 0.052, PARK_PATH_Z), (inner / 10, 1, 0.5)),
            obj("Pond", [], [
                obj("Rim", [mesh("Cylinder", "#9ca3af"), CYLINDER_BOX], pos=(0, 0.2, 0),
                    scale=(2 * POND_RADIUS, 0.2, 2 * POND_RADIUS)),
                shape("Water", "Cylinder", WATER, (0, 0.42, 0), (2 * POND_RADIUS - 1, 0.03, 2 * POND_RADIUS - 1)),
            ], pos=(LANDMARKS["Pond"][0], 0, LANDMARKS["Pond"][1]))]
    L.solid(LANDMARKS["Pond"][0], LANDMARKS["Pond"][1], 2 * POND_RADIUS, 2 * POND_RADIUS)
    # An avenue of trees either side of the promenade, and more scattered on the lawns.
    t = 0
    for z in range(int(z0) + 18, int(z1) - 10, 12):
        if abs(z - PARK_PATH_Z) < 6:
            continue
        for side in (-1, 1):
            t += 1
            x = PARK_PATH_X + side * 5
            kids.append(tree("Tree%02d" % t, x, z, 1.1))
            L.solid(x, z, 0.4, 0.4)
    taken = [LANDMARKS[k] for k in ("Pond", "BigWheel", "Bandstand")]
    tries = 0
    while t < 44 and tries < 400:
        tries += 1
        x, z = rng.uniform(x0 + 12, x1 - 12), rng.uniform(z0 + 12, z1 - 12)
        if abs(x - PARK_PATH_X) < 9 or abs(z - PARK_PATH_Z) < 5 or any(abs(x - a) < 17 and abs(z - b) < 17 for a, b in taken):
            continue
        t += 1
        kids.append(tree("Tree%02d" % t, r2(x), r2(z), r2(0.9 + rng.random() * 0.5)))
        L.solid(x, z, 0.4, 0.4)
        taken.append((x, z))
    b = 0
    for z in (90, 150):
        for side in (-1, 1):
            b += 1
            kids.append(bench("Bench%d" % b, PARK_PATH_X + side * 2.6, z, -90 * side))
            L.solid(PARK_PATH_X + side * 2.6, z, 0.5, 1.8)
    bx, bz = LANDMARKS["BigWheel"]
    kids.append(LM.big_wheel(bx, bz))
    L.solid(bx, bz, 8, 2)
    sx, sz = LANDMARKS["Bandstand"]
    kids.append(LM.bandstand(sx, sz))
    L.solid(sx, sz, 11, 11)
    return obj("Park", [], kids)


def landmarks():
    out = []
    x, z = LANDMARKS["RadioTower"]
    out.append(LM.radio_tower(x, z))
    L.solid(x, z, 7, 7)
    for k, (tx, tz) in enumerate(((-8, -8), (8, -8), (-8, 8), (8, 8))):
        out.append(tree("RadioTree%d" % (k + 1), x + tx, z + tz, 1.0))
        L.solid(x + tx, z + tz, 0.4, 0.4)
    x, z = LANDMARKS["ClockTower"]
    out.append(LM.clock_tower(x, z))
    L.solid(x, z, 6, 6)
    out.append(LM.fountain_square())
    L.solid(0, 0, 6, 6)
    for (tx, tz) in LM.SQUARE_TREES:
        L.solid(tx, tz, 0.4, 0.4)
    for (bx, bz, yaw) in LM.SQUARE_BENCHES:
        L.solid(bx, bz, 1.8, 0.5, yaw)
    x, z = LANDMARKS["WaterTower"]
    out.append(LM.water_tower(x, z))
    L.solid(x, z, 8, 8)
    for k, (cx, cz) in enumerate(CRANES):
        out.append(LM.crane("Crane%d" % (k + 1), cx, cz))
        for sx in (-1, 1):
            for sz in (-1, 1):
                L.solid(cx + sx * 3, cz + sz * 5, 0.9, 0.9)
    x, z = LANDMARKS["Freighter"]
    out.append(LM.freighter(x, z))
    x, z = LANDMARKS["Lighthouse"]
    out.append(LM.lighthouse(x, z))
    L.solid(x, z, 5, 5)
    return obj("Landmarks", [], out)


# --- Street furniture ------------------------------------------------------------------------
def props():
    kids = []
    n = 0
    # A lamp at one corner of every crossing, by the kerb and a little way along.
    for (x, z) in L.crossings():
        n += 1
        lx, lz = x + L.STREET_HALF + 0.3, z + 11
        if lx > L.HALF - 2 or lz > L.HALF - 2 or L.in_park(lx, lz):
            continue
        kids.append(lamp("Lamp%03d" % n, lx, lz))
        L.solid(lx, lz, 0.16, 0.16)
    # Trees along the kerbs of the homes and downtown streets.
    t = 0
    for (ax, az), (bx, bz) in L.segments():
        mx, mz = (ax + bx) / 2, (az + bz) / 2
        if L.district(mx, mz) not in ("Homes", "Downtown") or abs(mx) > 170 or abs(mz) > 170:
            continue
        for side in ((-1,) if (mx + mz) % 80 == 0 else (1,)):
            if az == bz:
                x, z = mx + 3, mz + side * 6.6
            else:
                x, z = mx + side * 6.6, mz - 3
            if L.in_park(x, z):
                continue
            t += 1
            kids.append(tree("KerbTree%03d" % t, x, z, 0.8))
            L.solid(x, z, 0.4, 0.4)
    return obj("Props", [], kids)


def quay():
    """The harbour wall: a railing the length of the east side, the water beyond it."""
    length = 2 * L.HALF
    return obj("Quay", [], [
        obj("Railing", [mesh("Box", "#e5e7eb"), {"type": "BoxCollider"}], pos=(L.QUAY + 0.15, 0.55, 0),
            scale=(0.2, 1.1, length)),
        shape("Edge", "Box", "#6b7280", (L.QUAY + 0.6, 0.05, 0), (1.0, 0.1, length)),
    ])


def walls():
    """The city's edge: invisible walls the player cannot walk or fly through, up to a high ceiling."""
    e = L.HALF
    out = []
    for i, (x, z, sx, sz) in enumerate([(0, e + 1, 2 * e + 4, 2), (0, -e - 1, 2 * e + 4, 2),
                                        (e + 1, 0, 2, 2 * e + 4), (-e - 1, 0, 2, 2 * e + 4)]):
        out.append(obj("Edge%d" % (i + 1), [{"type": "BoxCollider"}], pos=(x, 195, z), scale=(sx, 410, sz)))
    return obj("Edges", [], out)


def city(rng):
    L.reset()
    built = buildings(rng)
    # The ground is cut round the buildings' footprints, so it is laid once they stand.
    kids = [ground(building_footprints()), roads(), built, park(rng), landmarks(), props(), quay(), walls()]
    L.solid(L.QUAY + 0.15, 0, 0.2, 2 * L.HALF)
    # Nothing in the city moves: the renderer merges its boxes and planes once.
    return obj("City", [{"type": "StaticGeometry"}], kids)
