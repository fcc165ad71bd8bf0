"""The street graph written to scenes/streets.json (format: docs/streets.md).

Nodes on the pavements at every street corner, edges along the pavements and over the roads at
the crossings, and the paths of the park and the old town's square. Built from the same plan as
the city, after the city has been built, so every edge can be checked against the solid
footprints the city recorded: a line that runs into something is a generator error.
"""

import math

from . import layout as L
from .city import LANDMARKS, PARK_PATH_X, PARK_PATH_Z
from .levels import SPAWNS

VERSION = 1
CLEARANCE = 0.6


class Graph:
    def __init__(self):
        self.nodes = []
        self.index = {}
        self.edges = {}

    def node(self, x, z):
        key = (round(x, 2), round(z, 2))
        if key not in self.index:
            self.index[key] = len(self.nodes)
            self.nodes.append(key)
        return self.index[key]

    def edge(self, a, b, kind):
        i, j = self.node(*a), self.node(*b)
        if i != j:
            self.edges[(min(i, j), max(i, j))] = kind

    def split(self, point, kind=None):
        """Puts a node at a point lying on an edge, in place of that edge; returns the node."""
        px, pz = point
        for (i, j), k in list(self.edges.items()):
            (ax, az), (bx, bz) = self.nodes[i], self.nodes[j]
            if _dist_point_segment(px, pz, ax, az, bx, bz) < 1e-6:
                del self.edges[(i, j)]
                self.edge((ax, az), point, k)
                self.edge(point, (bx, bz), k)
                return self.node(*point)
        raise ValueError("no edge through %s" % (point,))


def _dist_point_segment(px, pz, ax, az, bx, bz):
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / length2))
    cx, cz = ax + t * dx, az + t * dz
    return math.hypot(px - cx, pz - cz)


def _dist_segment_box(ax, az, bx, bz, box):
    """Distance from a segment to an axis-aligned box (sampled finely along the segment)."""
    cx, cz, hx, hz = box
    length = math.hypot(bx - ax, bz - az)
    steps = max(1, int(length / 0.1))
    best = float("inf")
    for s in range(steps + 1):
        t = s / steps
        x, z = ax + (bx - ax) * t, az + (bz - az) * t
        dx, dz = max(abs(x - cx) - hx, 0), max(abs(z - cz) - hz, 0)
        best = min(best, math.hypot(dx, dz))
    return best


def build():
    g = Graph()
    p = L.PAVE
    corner = {"NE": (1, 1), "NW": (-1, 1), "SE": (1, -1), "SW": (-1, -1)}
    # Round each crossing: across each road that leaves it, or straight on where none does.
    for (x, z) in L.crossings():
        arms = L.arms(x, z)
        for a, b, arm in (("NW", "NE", "N"), ("SW", "SE", "S"), ("NE", "SE", "E"), ("NW", "SW", "W")):
            pa = (x + corner[a][0] * p, z + corner[a][1] * p)
            pb = (x + corner[b][0] * p, z + corner[b][1] * p)
            g.edge(pa, pb, "crossing" if arm in arms else "pavement")
    # Along both pavements of every road segment.
    for (ax, az), (bx, bz) in L.segments():
        for side in (-1, 1):
            if az == bz:
                g.edge((min(ax, bx) + p, az + side * p), (max(ax, bx) - p, az + side * p), "pavement")
            else:
                g.edge((ax + side * p, min(az, bz) + p), (ax + side * p, max(az, bz) - p), "pavement")
    # The park: the promenade from the south gate to the north gate, the cross path from west to east.
    x0, z0, x1, z1 = L.PARK
    south, north = g.split((PARK_PATH_X, z0 + p)), g.split((PARK_PATH_X, z1 - p))
    west, east = g.split((x0 + p, PARK_PATH_Z)), g.split((x1 - p, PARK_PATH_Z))
    centre = (PARK_PATH_X, PARK_PATH_Z)
    for end in (south, north, west, east):
        g.edge(g.nodes[end], centre, "path")
    # The old town's square: in from the middle of each side to a ring round the fountain.
    q = -L.PLAZA[0] - p
    ring = 8
    ring_nodes = [(0, -ring), (ring, 0), (0, ring), (-ring, 0)]
    for k, side in enumerate([(0, -q), (q, 0), (0, q), (-q, 0)]):
        g.split(side)
        g.edge(side, ring_nodes[k], "path")
        g.edge(ring_nodes[k], ring_nodes[(k + 1) % 4], "path")
    return g


def check(g):
    if not L.SOLIDS:
        raise ValueError("the street graph is checked against the city: build the city first")
    cells = {}
    for box in L.SOLIDS:
        cx, cz, hx, hz = box
        for gx in range(int(math.floor((cx - hx) / 10)), int(math.floor((cx + hx) / 10)) + 1):
            for gz in range(int(math.floor((cz - hz) / 10)), int(math.floor((cz + hz) / 10)) + 1):
                cells.setdefault((gx, gz), []).append(box)
    for (i, j) in g.edges:
        (ax, az), (bx, bz) = g.nodes[i], g.nodes[j]
        near = set()
        for gx in range(int(math.floor((min(ax, bx) - 2) / 10)), int(math.floor((max(ax, bx) + 2) / 10)) + 1):
            for gz in range(int(math.floor((min(az, bz) - 2) / 10)), int(math.floor((max(az, bz) + 2) / 10)) + 1):
                near.update(cells.get((gx, gz), []))
        for box in near:
            d = _dist_segment_box(ax, az, bx, bz, box)
            if d < CLEARANCE:
                raise ValueError("street graph edge %s-%s runs %.2f m from a solid at %s" %
                                 (g.nodes[i], g.nodes[j], d, box[:2]))
    # One piece: every node reachable from the first.
    links = {}
    for (i, j) in g.edges:
        links.setdefault(i, []).append(j)
        links.setdefault(j, []).append(i)
    seen, todo = {0}, [0]
    while todo:
        for n in links.get(todo.pop(), []):
            if n not in seen:
                seen.add(n)
                todo.append(n)
    if len(seen) != len(g.nodes):
        raise ValueError("the street graph falls apart: %d of %d nodes reachable" % (len(seen), len(g.nodes)))


def nearest(g, x, z):
    return min(range(len(g.nodes)), key=lambda n: math.hypot(g.nodes[n][0] - x, g.nodes[n][1] - z))


def street_graph():
    g = build()
    check(g)
    return {
        "comment": "Written by scripts/make_scenes.py from the city's plan; format: docs/streets.md.",
        "version": VERSION,
        "bounds": [-L.HALF, -L.HALF, L.HALF, L.HALF],
        "clearance": CLEARANCE,
        "nodes": [list(n) for n in g.nodes],
        "edges": [[i, j, k] for (i, j), k in sorted(g.edges.items())],
        "districts": [{"name": n, "min": list(a), "max": list(b)} for n, a, b in L.DISTRICTS],
        "landmarks": [{"name": n, "pos": list(p), "node": nearest(g, *p)} for n, p in sorted(LANDMARKS.items())],
        "spawns": [[p[0], p[2], yaw] for p, yaw in SPAWNS],
    }
