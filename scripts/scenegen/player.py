"""The hero: controller, jetpack, powers and their effects, the player camera and map camera."""

import math

from .bodies import footsteps, hero_body, hit_feedback, hit_sparks, shadow
from .common import (
    DETECTOR_LAYER, NOT_CHARACTERS, NOT_PLAYER, ORANGE, PLAYER_LAYER, POLICE, POLICE_DARK,
    WHITE, YELLOW, mesh, obj, shape)
from .city import MAP_OVERHEAD, VIEW_DISTANCE
from .levels import SPAWNS
from .ui import call
from .vehicles import drive_vehicle_tps


# --- Powers ------------------------------------------------------------------------------------
# The power clips' events show these (Glint_EffectEvent1 for the first and third power,
# Glint_EffectEvent2 for the second); each plays its burst once and hides itself again. Both
# components answer ActivateCharacterEffect2, so they share the halo.
POWER_POINTS = [("HandPointR", (0.34, 0.8, 0.3)), ("HandPointL", (-0.34, 0.8, 0.3)),
                ("ChestPoint", (0, 1.25, 0.4)), ("FeetPoint", (0, 0.05, 0))]


def burst(name, parts):
    # A glow in the burst's own colour makes a power read at a glance, even small on screen.
    glow = {"type": "Glow", "size": 2.4, "color": parts[0][2] + "cc"}
    return obj(name, [{"type": "Animation", "clips": ["power_burst"], "playAutomatically": True}, glow],
               [shape(n, kind, colour, pos, size) for n, kind, colour, pos, size in parts], active=False)


def ring(colour, radius):
    return [("Ring", "Cylinder", colour, (0, 0, 0), (2 * radius, 0.03, 2 * radius)),
            ("Inner", "Cylinder", WHITE, (0, 0.01, 0), (radius, 0.03, radius))]


def sparkles(colour):
    return [("Spark%d" % k, "Sphere", colour, (0.45 * math.sin(a), 0.2 * math.cos(2 * a), 0.45 * math.cos(a)),
             (0.12, 0.12, 0.12)) for k, a in enumerate([0, 1.57, 3.14, 4.71])]


def power_effects():
    return obj("PowerEffects", [], [
        burst("Aura", ring("#8b5cf6", 1.1)),
        burst("Halo", sparkles("#fde047")),
        burst("Blast", [("Core", "Sphere", "#a78bfa", (0, 0, 0), (0.5, 0.5, 0.5)),
                        ("Glow", "Sphere", "#ede9fe", (0, 0, 0), (0.28, 0.28, 0.28))]),
        burst("Spark", [("Star", "Box", YELLOW, (0, 0, 0), (0.3, 0.3, 0.3))]),
        burst("Aura3", ring(ORANGE, 1.3)),
        burst("Fireball", [("Core", "Sphere", "#ef4444", (0, 0, 0), (0.6, 0.6, 0.6)),
                           ("Glow", "Sphere", "#fde68a", (0, 0, 0), (0.34, 0.34, 0.34))]),
        burst("Flare", [("Star", "Box", "#fdba74", (0, 0, 0), (0.35, 0.35, 0.35))]),
    ])


def glint(fx, feet, chest, hand, other):
    return {"CharacterEffect": "Player/PowerEffects/" + fx[0], "CharacterAttachPoint": "Player/Body/" + feet,
            "CharacterEffect2": "Player/PowerEffects/" + fx[1], "CharacterAttachPoint2": "Player/Body/" + chest,
            "Effect": "Player/PowerEffects/" + fx[2], "AttachPoint": "Player/Body/" + hand,
            "AdditionalEffect": "Player/PowerEffects/" + fx[3], "AdditionalEffectAttachPoint": "Player/Body/" + other}


# --- The player ------------------------------------------------------------------------------
def jet_particles(k):
    """Flames from the two burners (k 0, 1) and a pale trail behind them (k 2, 3). Brighter,
    bigger and denser as the flight speeds up (JetpackFlame)."""
    if k < 2:
        return {"type": "ParticleEmitter", "rate": 40, "lifetime": 0.22, "speed": 3, "direction": [0, -1, 0],
                "spread": 8, "startSize": 0.26, "endSize": 0.06, "startColor": "#ffb04dbb",
                "endColor": "#ff3b1000", "maxParticles": 36, "seed": 11 + k}
    return {"type": "ParticleEmitter", "rate": 12, "lifetime": 0.8, "speed": 1.2, "direction": [0, -1, -0.3],
            "spread": 20, "drag": 1.2, "startSize": 0.18, "endSize": 0.5, "startColor": "#ff9a5a30",
            "endColor": "#7a7a8a00", "maxParticles": 24, "seed": 21 + k}


def player():
    (x, y, z), yaw = SPAWNS[0]
    skin = "#e8b98e"
    trails = []
    for k, (tx, ty, s, colour) in enumerate([(-0.13, -0.2, 0.16, ORANGE), (0.13, -0.2, 0.16, ORANGE),
                                             (-0.13, -0.55, 0.1, YELLOW), (0.13, -0.55, 0.1, YELLOW)]):
        comps = [mesh("Sphere", colour), jet_particles(k)]
        if k < 2:
            # The burner's own light, bright whatever the hour (sized in the flame's small scale).
            comps.append({"type": "Glow", "size": 3.2, "color": "#ffa94dcc"})
        if k == 0:
            # The burner's roar comes and goes with the flames.
            comps.append({"type": "AudioSource", "clip": "jetpack_thrust", "loop": True, "volume": 0.6})
        trails.append(obj("Trail%d" % k, comps, pos=(tx, ty, -0.05), scale=(s, s * 2.2, s), active=False))
    jetpack = obj("Jetpack", [{"type": "JetpackFlame", "idle": 0.7, "full": 2, "fullSpeed": 14}], [
        shape("Tank", "Box", "#9ca3af", (0, 0, 0), (0.46, 0.58, 0.22)),
        shape("NozzleL", "Cylinder", "#374151", (-0.13, -0.34, -0.02), (0.12, 0.07, 0.12)),
        shape("NozzleR", "Cylinder", "#374151", (0.13, -0.34, -0.02), (0.12, 0.07, 0.12)),
        shape("Stripe", "Box", YELLOW, (0, 0.12, -0.115), (0.47, 0.06, 0.01)),
    ] + trails, pos=(0, 1.12, -0.34))
    body = obj("Body", [
        {"type": "Animator", "controller": "player"},
        {"type": "Animation", "clips": ["wakeup"], "playAutomatically": False},
        dict({"type": "Glint_EffectEvent1"}, **glint(("Aura", "Halo", "Blast", "Spark"), "FeetPoint", "ChestPoint",
                                                      "HandPointR", "HandPointL")),
        dict({"type": "Glint_EffectEvent2"}, **glint(("Aura3", "Halo", "Fireball", "Flare"), "FeetPoint",
                                                      "ChestPoint", "HandPointR", "ChestPoint")),
    ], [obj(n, pos=p) for n, p in POWER_POINTS] + [
        *hero_body(POLICE, POLICE_DARK, skin, YELLOW),
        jetpack,
    ])
    return obj("Player", [
        {"type": "Rigidbody", "mass": 70, "freezeRotation": True},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        # On foot the controller sprints at 4 (shift, the pad's stick click), so the run the stick
        # gives stays a brisk step under it and the walk under that. The walk speed is also the
        # jetpack's climb push, which is why it stays at 3.
        {"type": "PlayerCharacterController", "freeWalkSpeed": 3, "freeRunningSpeed": 3.5, "jumpSpeed": 6,
         "groundLayers": NOT_PLAYER, "maxHealth": 100, "currentHealth": 100,
         "attackRange": 1.9, "attackAngle": 110, "attackDamage": 25, "attackCooldown": 0.4,
         "onDead": [call("GamePlay", "OnPlayer_Death_Change"), call("GameOver", "LevelFailed")],
         "onReceiveDamage": [call("Player", "ShowHit")]},
        {"type": "TpsPlayerController"},
        drive_vehicle_tps(),
        {"type": "AudioSource", "clip": "punch_hit", "playOnAwake": False, "volume": 0.8},
        shadow(0.45, 0.66), dict(hit_feedback(0.3), shake=0.16), footsteps(0.45, 0.8),
    ], [body, power_effects(), car_detector(), map_camera(), hit_sparks()], pos=(x, y, z), rot=(0, yaw, 0), tag="Player", layer=PLAYER_LAYER)


def map_camera():
    # Off until the map is shown; it hangs above the player and looks straight down. It opens
    # wide, pans across the city in a few seconds, and its near plane sits far above it, so the
    # towers taller than its height above the player are drawn whole.
    return obj("MapCamera", [
        {"type": "Camera", "enabled": False, "orthographic": True, "orthographicSize": 45, "depth": 1,
         "nearClipPlane": -MAP_OVERHEAD, "farClipPlane": VIEW_DISTANCE, "clearFlags": "SolidColor",
         "backgroundColor": "#6f8a5c"},
        {"type": "MapCamera", "mapCamera": "Player/MapCamera", "sensitivity": 1.5, "speed": 0.25, "smooth": False},
    ], rot=(90, 90, 0))


def car_detector():
    # What traffic stops and hoots for. It sits inside the capsule, so nothing the player walks
    # into (a bag) is touched by it first.
    return obj("CarDetector", [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.9, 0],
                                "size": [0.45, 1.5, 0.45]},
                               {"type": "CarDetector"}], tag="cardetector", layer=DETECTOR_LAYER)


def player_camera():
    (x, y, z), yaw = SPAWNS[0]
    return obj("PlayerCamera", [
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.2, "farClipPlane": VIEW_DISTANCE, "clearFlags": "Skybox"},
        {"type": "AudioListener"},
        {"type": "ThirdPersonCamera", "target": "Player", "pivotOffset": [0, 1.6, 0], "distance": 5,
         "minDistance": 2, "maxDistance": 9, "pitch": 14, "minPitch": -10, "maxPitch": 65,
         "startBehindTarget": True, "dragToLook": True, "lookArea": [0.25, 0.5, 0.75, 0.38],
         "collisionLayers": NOT_CHARACTERS, "followSharpness": 14},
        {"type": "PlayerCameraExtension"},
    ], pos=(x, 3, z - 5), tag="MainCamera")
