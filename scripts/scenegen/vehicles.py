"""Cars and motorbikes the player can drive: parked ones by the kerbs, the vehicle camera, the
get-in and driving controls, and the player's side of getting in and out."""

from . import layout as L
from .common import GREEN, NOT_CHARACTERS, ORANGE, POLICE, POLICE_DARK, RED, obj, r2, shape
from .levels import SPAWNS
from .ui import button, call, hold_button, rect

MANAGER = "VehicleManager"
CAR_COLOURS = ["#b91c1c", "#e5e7eb", "#0f766e", "#ca8a04", "#7c3aed", "#1d4ed8", "#f97316", "#334155"]
BIKE_COLOURS = ["#111827", "#dc2626", "#2563eb", "#16a34a"]
ROOM = 10               # metres between two parked vehicles at least
GET_IN_KEY = "e"        # "use": the same key gets out again (the pad's B); its hint shows the bound key


# --- Where they park -------------------------------------------------------------------------
def parked_places(count_cars, count_bikes):
    """Picks kerbside spots from the city's plan: the nearest car and motorbike spots to each of
    the first five days' starts, so a new player finds one at once, then every few spots across
    the city until the counts are met. Returns (cars, bikes), lists of (x, z, yaw)."""
    spots = L.parking_spots()
    chosen = {"car": [], "bike": []}
    taken = set()

    def take(spot):
        key = (spot["x"], spot["z"])
        # Room to pull out: never in the spot next to another parked vehicle.
        if key in taken or any((spot["x"] - x) ** 2 + (spot["z"] - z) ** 2 < ROOM ** 2 for x, z in taken):
            return False
        taken.add(key)
        chosen[spot["kind"]].append((spot["x"], spot["z"], spot["yaw"]))
        return True

    for (sx, _, sz), _ in SPAWNS[:5]:
        for kind in ("car", "bike"):
            near = sorted((s for s in spots if s["kind"] == kind),
                          key=lambda s: ((s["x"] - sx) ** 2 + (s["z"] - sz) ** 2, s["x"], s["z"]))
            for s in near:
                if take(s):
                    break
    want = {"car": count_cars, "bike": count_bikes}
    for kind in ("car", "bike"):
        pool = [s for s in spots if s["kind"] == kind]
        step = max(1, len(pool) // max(1, want[kind]))
        for s in pool[step // 2::step]:
            if len(chosen[kind]) >= want[kind]:
                break
            # Not next to one already parked.
            if all((s["x"] - x) ** 2 + (s["z"] - z) ** 2 > 30 ** 2 for x, z, _ in chosen[kind]):
                take(s)
    return chosen["car"], chosen["bike"]


# --- The vehicles ----------------------------------------------------------------------------
def wheel(name, x, y, z, radius, width):
    return shape(name, "Cylinder", "#111111", (x, y, z), (radius * 2, width / 2, radius * 2), rot=(0, 0, 90))


def parked_car(name, x, z, yaw, colour):
    """A car resting on its wheels: the box runs from the road to the waist line, so the wheels
    touch the ground; the cabin sits above it."""
    path = name  # each vehicle is a scene root: getting in looks for the seat on the handle's root
    wheels = [("WheelFL", -0.86, 1.35), ("WheelFR", 0.86, 1.35), ("WheelBL", -0.86, -1.35), ("WheelBR", 0.86, -1.35)]
    return obj(name, [
        {"type": "Rigidbody", "mass": 1200, "angularDrag": 0.5, "friction": 0},
        {"type": "BoxCollider", "center": [0, 0.55, 0], "size": [1.9, 1.1, 4.3]},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
        {"type": "TrafficDriver", "status": "EmptyOff"},
        {"type": "CarController", "rideHeight": 0, "suspensionTravel": 0.25, "topSpeed": 24, "reverseSpeed": 7,
         "acceleration": 8, "brakeDeceleration": 16, "steerRate": 75, "fullSteerSpeed": 5, "groundLayers": NOT_CHARACTERS,
         "wheels": [path + "/" + w[0] for w in wheels], "wheelRadius": 0.36},
        {"type": "EngineSound", "volume": 0.55, "topSpeed": 20},
        {"type": "BlobShadow", "radius": 1.3, "opacity": 0.5, "offset": [0, 0, 1.1]},
        {"type": "BlobShadow", "radius": 1.3, "opacity": 0.5, "offset": [0, 0, -1.1]},
        {"type": "CarSeat", "sitPoint": path + "/SitPoint", "handleTrigger": path + "/Handle", "door": path + "/Door",
         "driving": False, "cameraViews": [path + "/Bonnet"], "cameraDistance": 7, "cameraHeight": 2.8,
         "cameraAngle": 12},
    ], [
        shape("Body", "Box", colour, (0, 0.68, 0), (1.9, 0.72, 4.3)),
        shape("Cabin", "Box", "#1f2937", (0, 1.38, -0.25), (1.7, 0.7, 2.2)),
        shape("Roof", "Box", colour, (0, 1.76, -0.25), (1.72, 0.06, 2.0)),
        shape("LightL", "Box", "#fef9c3", (-0.6, 0.78, 2.16), (0.4, 0.16, 0.04)),
        shape("LightR", "Box", "#fef9c3", (0.6, 0.78, 2.16), (0.4, 0.16, 0.04)),
        shape("TailL", "Box", "#ef4444", (-0.6, 0.8, -2.16), (0.35, 0.14, 0.04)),
        shape("TailR", "Box", "#ef4444", (0.6, 0.8, -2.16), (0.35, 0.14, 0.04)),
        # The driver's door on the left: it swings open about its front edge.
        obj("Door", [], [shape("Panel", "Box", colour, (0, 0, -0.55), (0.06, 0.6, 1.1))], pos=(-0.97, 0.75, 0.45)),
        # Low enough that the driver's cap stays under the roof.
        obj("SitPoint", pos=(-0.42, -0.12, -0.2)),
        # Where the player stands to get in: beside the door, facing along the car.
        obj("Handle", [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [1.4, 2, 1.8]}],
            pos=(-1.75, 0, 0.1), tag="HandleTrigger"),
        obj("Bonnet", pos=(0, 1.55, 0.6)),
    ] + [obj(n, [], [wheel("Tyre", 0, 0, 0, 0.36, 0.26)], pos=(wx, 0.36, wz)) for n, wx, wz in wheels],
        pos=(r2(x), 0, r2(z)), rot=(0, yaw, 0))


def parked_bike(name, x, z, yaw, colour):
    path = name  # each vehicle is a scene root: getting in looks for the seat on the handle's root
    return obj(name, [
        {"type": "Rigidbody", "mass": 220, "angularDrag": 0.5, "friction": 0},
        {"type": "BoxCollider", "center": [0, 0.55, 0], "size": [0.7, 1.1, 2.1]},
        {"type": "TrafficDriver", "status": "EmptyOff"},
        {"type": "BikeController", "rideHeight": 0, "suspensionTravel": 0.25, "topSpeed": 26, "reverseSpeed": 4,
         "acceleration": 9, "brakeDeceleration": 16, "steerRate": 95, "fullSteerSpeed": 4, "groundLayers": NOT_CHARACTERS,
         "leanObject": path + "/Model", "wheels": [path + "/Model/Front", path + "/Model/Back"], "wheelRadius": 0.33},
        {"type": "EngineSound", "idleClip": "bike_idle", "revClip": "bike_rev", "volume": 0.5, "topSpeed": 22,
         "topPitch": 2.3},
        {"type": "BlobShadow", "radius": 0.8, "opacity": 0.5},
        {"type": "BikeSeat", "sitPoint": path + "/SitPoint", "handleTrigger": path + "/Handle", "driving": False,
         "cameraDistance": 4.8, "cameraHeight": 2.2, "cameraAngle": 10},
    ], [
        obj("Model", [], [
            obj("Front", [], [wheel("Tyre", 0, 0, 0, 0.33, 0.12)], pos=(0, 0.33, 0.75)),
            obj("Back", [], [wheel("Tyre", 0, 0, 0, 0.33, 0.14)], pos=(0, 0.33, -0.72)),
            shape("Frame", "Box", colour, (0, 0.6, 0), (0.3, 0.35, 1.2)),
            shape("Tank", "Box", colour, (0, 0.85, 0.25), (0.36, 0.22, 0.5)),
            shape("Seat", "Box", "#1f2937", (0, 0.86, -0.3), (0.3, 0.1, 0.6)),
            shape("Fork", "Box", "#9ca3af", (0, 0.75, 0.68), (0.08, 0.7, 0.08), rot=(-20, 0, 0)),
            shape("Bars", "Box", "#374151", (0, 1.08, 0.55), (0.7, 0.05, 0.05)),
            shape("Lamp", "Box", "#fef9c3", (0, 0.95, 0.8), (0.18, 0.14, 0.06)),
        ]),
        # The rider stands astride, feet on the road.
        obj("SitPoint", pos=(0, 0, -0.2)),
        obj("Handle", [{"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [1.2, 2, 1.6]}],
            pos=(-1.1, 0, 0), tag="HandleTrigger"),
    ], pos=(r2(x), 0, r2(z)), rot=(0, yaw, 0))


def parked_vehicles():
    cars, bikes = parked_places(16, 8)
    kids = [parked_car("ParkedCar%d" % (i + 1), x, z, yaw, CAR_COLOURS[i % len(CAR_COLOURS)])
            for i, (x, z, yaw) in enumerate(cars)]
    kids += [parked_bike("Motorbike%d" % (i + 1), x, z, yaw, BIKE_COLOURS[i % len(BIKE_COLOURS)])
             for i, (x, z, yaw) in enumerate(bikes)]
    return kids


# --- Traffic the player can take ------------------------------------------------------------
def takeable_traffic(traffic):
    """The traffic cars, each made a scene root (getting in looks for the seat on the handle's
    root) that a player can take: a driver at the wheel, a handle by the driver's door, the car
    physics that takes over from the path once nobody drives it as traffic any more, and a seat
    with its camera settings. The path follower stops when the car leaves traffic."""
    out = []
    for car in traffic["children"]:
        name = car["name"]
        old = traffic["name"] + "/" + name + "/"
        comps = []
        for c in car["components"]:
            c = dict(c)
            if c["type"] == "CivilianCar":
                c["wheelRotation"] = [w.replace(old, name + "/") for w in c["wheelRotation"]]
            if c["type"] == "Rigidbody":
                # Kinematic while the path drives it (the car physics sees to that); a body of
                # its own once it is taken.
                c = {"type": "Rigidbody", "mass": 1200, "angularDrag": 0.5, "friction": 0}
            comps.append(c)
        comps += [
            {"type": "TrafficDriver", "status": "AI", "onAIStarted": [{"target": name, "op": "Resume", "component": "PathFollower"}],
             "onAIStopped": [{"target": name, "op": "Pause", "component": "PathFollower"}]},
            {"type": "CarController", "rideHeight": 0, "suspensionTravel": 0.25, "topSpeed": 22, "reverseSpeed": 6,
             "acceleration": 7, "brakeDeceleration": 16, "steerRate": 70, "fullSteerSpeed": 5,
             "groundLayers": NOT_CHARACTERS, "openDoorClip": "door_open", "closeDoorClip": "door_close"},
            {"type": "CarSeat", "sitPoint": name + "/SitPoint", "handleTrigger": name + "/Handle",
             "door": name + "/Door", "driver": name + "/SitPoint/Driver", "driving": True,
             "cameraViews": [name + "/Bonnet"], "cameraDistance": 7, "cameraHeight": 2.8, "cameraAngle": 12},
        ]
        kids = list(car.get("children", [])) + [
            obj("Door", pos=(-0.97, 0.8, 0.45)),
            obj("SitPoint", [], [obj("Driver", [], [
                shape("Torso", "Box", "#475569", (0, 1.15, 0), (0.5, 0.55, 0.3)),
                shape("Head", "Sphere", "#e8b98e", (0, 1.6, 0), (0.32, 0.34, 0.32)),
            ])], pos=(-0.42, -0.12, -0.2)),
            # Long along the side, as a moving car passes the player by quickly. A body of its own
            # (riding along), or the car would hear what its handle touches and stop for it.
            obj("Handle", [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                           {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [1.4, 2, 3.6]}],
                pos=(-1.7, 0, 0.1), tag="HandleTrigger"),
            obj("Bonnet", pos=(0, 1.55, 0.6)),
        ]
        root = dict(car)
        root["components"] = comps
        root["children"] = kids
        out.append(root)
    return out


# --- Cameras and managers --------------------------------------------------------------------
def vehicle_camera():
    # Off until the player sits in a vehicle; the manager switches it and the player camera.
    return obj("VehicleCamera", [
        {"type": "Camera", "enabled": False, "fieldOfView": 62, "nearClipPlane": 0.2, "farClipPlane": 400,
         "clearFlags": "Skybox"},
        {"type": "AudioListener", "enabled": False},
        {"type": "VehicleCamera", "enabled": False, "followSharpness": 4, "switchViewKey": "c",
         "collisionLayers": NOT_CHARACTERS, "clipMargin": 0.35},
    ], pos=(0, 3, 0))


def vehicles():
    ui = "Canvas/PlayerUI/"
    manager = obj(MANAGER, [
        {"type": "VehicleCameraManager", "playerCamera": "PlayerCamera", "vehicleCamera": "VehicleCamera"},
        # Touch mode: the get-in and get-out buttons raise and lower the request; the desktop key
        # taps whichever of them is showing.
        {"type": "VehicleInputManager", "controlMode": "Touch", "getInControl": ui + "GetIn",
         "drivingControls": ui + "DrivingControls",
         "footControls": [ui + "Joystick", ui + "PlayerControls", ui + "FlyButton", ui + "FlyingControls",
                          ui + "Powers"]},
    ])
    return [manager, vehicle_camera()] + parked_vehicles()


def drive_vehicle_tps():
    """The player's own part: getting in and out on its animator."""
    return {"type": "DriveVehicleTPS", "characterComponents.myRigidbody": "Player",
            "characterComponents.myCollider": "Player", "characterComponents.gamePlayScript": "GamePlay"}


# --- On-screen controls ----------------------------------------------------------------------
def vehicle_controls():
    """The get-in button (shown at a vehicle's door) and the driving controls (shown while
    driving, in place of the stick and the on-foot buttons)."""
    mgr = MANAGER
    pedals = "Canvas/PlayerUI/DrivingControls"
    get_in = button("GetIn", "GET IN", "BR", (-190, 640), (260, 120), GREEN,
                    [call(mgr, "GetIn_OnTouch")], font=40, active=False, key=GET_IN_KEY)

    def pedal(name, caption, anchor, pos, size, colour, op, font=46):
        return hold_button(name, caption, anchor, pos, size, colour, [call(pedals, op + "_OnDown")],
                           [call(pedals, op + "_OnUp")], font=font)

    driving = obj("DrivingControls", [rect("fill"), {"type": "DriveButtons"}], [
        pedal("Left", "\u2190", "BL", (150, 190), (200, 200), POLICE_DARK, "Left", 80),
        pedal("Right", "\u2192", "BL", (390, 190), (200, 200), POLICE_DARK, "Right", 80),
        pedal("Gas", "GAS", "BR", (-190, 190), (250, 250), GREEN, "Throttle", 52),
        pedal("Brake", "BRAKE", "BR", (-450, 160), (190, 190), RED, "Brake", 40),
        button("GetOut", "GET OUT", "BR", (-190, 440), (260, 120), ORANGE,
               [call(mgr, "GetOut_OnTouch")], font=38, key=GET_IN_KEY),
        # The vehicle camera reads its key itself: the button only shows it.
        button("View", "VIEW", "BR", (-450, 400), (190, 110), POLICE,
               [call("VehicleCamera", "SwitchView")], font=36, hint="c"),
    ], active=False)
    return [get_in, driving]
