"""Street furniture and small props: trees, lamps, parked cars, benches, cones, barriers, dumpsters."""

from .common import ORANGE, POLICE, RED, WHITE, mesh, obj, shape

# A cylinder mesh is two units tall; its collider box must be too, or it floats off the ground.
CYLINDER_BOX = {"type": "BoxCollider", "size": [1, 2, 1]}


def tree(name, x, z, s=1.0):
    return obj(name, [], [
        obj("Trunk", [mesh("Cylinder", "#6b4f2a"), CYLINDER_BOX], pos=(0, 1.2 * s, 0),
            scale=(0.32 * s, 1.2 * s, 0.32 * s)),
        shape("Crown", "Sphere", "#3f7d3a", (0, 3.3 * s, 0), (2.8 * s, 2.6 * s, 2.8 * s)),
        shape("Crown2", "Sphere", "#4b8f43", (0.5 * s, 4.1 * s, 0.3 * s), (1.8 * s, 1.7 * s, 1.8 * s)),
    ], pos=(x, 0, z))


def lamp(name, x, z):
    return obj(name, [], [
        obj("Pole", [mesh("Cylinder", "#374151"), CYLINDER_BOX], pos=(0, 2.5, 0), scale=(0.16, 2.5, 0.16)),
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
    # Two soft discs along the car (offsets are in its unit box).
    body["components"] += [{"type": "BlobShadow", "radius": 1.3, "opacity": 0.5, "offset": [0, 0, dz]}
                           for dz in (0.26, -0.26)]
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
