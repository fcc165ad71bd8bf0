"""The city's plan: the street grid, the districts, the solid footprints placed so far, parking.

Everything that stands in the city asks here where the streets and pavements are, and records
its solid footprint, so the street graph can check that its lines stay clear of them.
"""

HALF = 200            # the city's walls stand just outside +-HALF on both axes
LINES = [-180 + 40 * i for i in range(10)]   # street centre lines, both ways
STREET_HALF = 6       # half the road's width
PAVE = 7.5            # the walking line of a pavement, from the street's centre line
SETBACK = 8.5         # building fronts, from the street's centre line
LANE = 1.8            # traffic lane centre, from the street's centre line
PARK_LANE = 4.6       # parked vehicles, from the street's centre line
PARK = (-180, 60, -60, 180)     # x0, z0, x1, z1: the park fills the blocks between these streets
PLAZA = (-20, -20, 20, 20)      # the old town's square
QUAY = 189            # the harbour wall; water from here to the east wall

# The first district that holds a point names it.
DISTRICTS = [
    ("OldTown", (-60, -60), (60, 60)),
    ("Park", (PARK[0], PARK[1]), (PARK[2], PARK[3])),
    ("Downtown", (0, 0), (HALF, HALF)),
    ("Docks", (0, -HALF), (HALF, 0)),
    ("Homes", (-HALF, -HALF), (0, HALF)),
]


def district(x, z):
    for name, (x0, z0), (x1, z1) in DISTRICTS:
        if x0 <= x <= x1 and z0 <= z <= z1:
            return name
    return "Homes"


def blocks():
    """Every block between four streets: (x0, z0, x1, z1) of its street centre lines."""
    return [(LINES[i], LINES[j], LINES[i + 1], LINES[j + 1]) for i in range(len(LINES) - 1)
            for j in range(len(LINES) - 1)]


def in_park(x, z):
    return PARK[0] < x < PARK[2] and PARK[1] < z < PARK[3]


def segment_exists(a, b):
    """Whether the road between two neighbouring crossings is built (none runs through the park)."""
    return not in_park((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)


def segments():
    """The road segments between neighbouring crossings, as ((x, z), (x, z)) pairs."""
    out = []
    for line in LINES:
        for k in range(len(LINES) - 1):
            for a, b in (((line, LINES[k]), (line, LINES[k + 1])), ((LINES[k], line), (LINES[k + 1], line))):
                if segment_exists(a, b):
                    out.append((a, b))
    return out


def arms(x, z):
    """Which roads leave the crossing at (x, z): a set of 'N', 'S', 'E', 'W'."""
    out = set()
    step = 40
    for name, (dx, dz) in (("N", (0, 1)), ("S", (0, -1)), ("E", (1, 0)), ("W", (-1, 0))):
        nx, nz = x + dx * step, z + dz * step
        if -HALF < nx < HALF and -HALF < nz < HALF and segment_exists((x, z), (nx, nz)):
            out.add(name)
    return out


def crossings():
    return [(x, z) for x in LINES for z in LINES if arms(x, z)]


def uncovered(rect, holes, overlap=0.1):
    """Rectangles (x0, z0, x1, z1) that tile rect less the holes, in rows of the holes' edges.

    A ground layer cut this way leaves nothing buried under the layer that covers each hole (the
    holes are the covering layers inset a little, so their edges still overlap it); the pieces
    reach overlap past their shared edges, so no pixel between two pieces goes unfilled.
    """
    x0, z0, x1, z1 = rect
    holes = [(max(a, x0), max(b, z0), min(c, x1), min(d, z1)) for a, b, c, d in holes]
    holes = [h for h in holes if h[0] < h[2] and h[1] < h[3]]
    xs = sorted({x0, x1} | {v for h in holes for v in (h[0], h[2])})
    zs = sorted({z0, z1} | {v for h in holes for v in (h[1], h[3])})
    rows = []   # each row of the z edges: its runs of open x spans, merged
    for za, zb in zip(zs, zs[1:]):
        runs = []
        for xa, xb in zip(xs, xs[1:]):
            mx, mz = (xa + xb) / 2, (za + zb) / 2
            if any(h[0] < mx < h[2] and h[1] < mz < h[3] for h in holes):
                continue
            if runs and runs[-1][1] == xa:
                runs[-1] = (runs[-1][0], xb)
            else:
                runs.append((xa, xb))
        rows.append((za, zb, runs))
    # Rows with the same runs one on another become one piece.
    out = []
    open_ = {}   # (xa, xb) -> z where its piece began
    for i, (za, zb, runs) in enumerate(rows):
        for run in list(open_):
            if run not in runs:
                out.append((run[0], open_.pop(run), run[1], za))
        for run in runs:
            open_.setdefault(run, za)
    for run, za in open_.items():
        out.append((run[0], za, run[1], zs[-1]))
    return [(a - overlap, b - overlap, c + overlap, d + overlap) for a, b, c, d in sorted(out, key=lambda r: (r[1], r[0]))]


# --- Solid footprints ------------------------------------------------------------------------
# Rectangles on the ground (centre, half sizes along x and z) of everything solid the city
# places; circles are stored as their bounding squares.
SOLIDS = []


def solid(x, z, w, d, yaw=0):
    """Records a w x d footprint turned by yaw (multiples of 90 degrees) about its centre."""
    if round(yaw) % 180 != 0:
        w, d = d, w
    SOLIDS.append((x, z, w / 2, d / 2))


def reset():
    del SOLIDS[:]


# --- Parking ---------------------------------------------------------------------------------
def parking_spots():
    """Kerbside places for parked cars and motorbikes: dicts with x, z, yaw, district and kind.

    They sit in the parking strip of each road, clear of the traffic lanes and the pedestrian
    crossings, facing the way the traffic on their side drives. The spots of one street side
    alternate between cars and motorbikes; use any subset.
    """
    from .levels import SPAWNS   # the days' cones and barriers close the strip by each start
    starts = [(p[0], p[2]) for p, _ in SPAWNS]
    out = []
    for (ax, az), (bx, bz) in segments():
        along_x = az == bz
        for side in (-1, 1):
            for k, t in enumerate((13.5, 20, 26.5)):
                if along_x:
                    x, z = min(ax, bx) + t, az + side * PARK_LANE
                    yaw = 90 if side < 0 else -90   # drives on the right: +x south of the centre line
                else:
                    x, z = ax + side * PARK_LANE, min(az, bz) + t
                    yaw = 180 if side < 0 else 0
                if abs(x) > HALF - 4 or abs(z) > HALF - 4 or x > LINES[-1] + 2:
                    continue  # the east side of the quay road is the cranes'
                if any(abs(x - sx) < 10 and abs(z - sz) < 10 for sx, sz in starts):
                    continue

                out.append({"x": x, "z": z, "yaw": yaw, "district": district(x, z),
                            "kind": "bike" if k == 1 else "car"})
    return out
