"""Prefabs: the enemy and the bag."""

from .common import ENEMY_LAYER, YELLOW, mesh, obj, shape
from .ui import call


# --- Prefabs ---------------------------------------------------------------------------------
def enemy_prefab():
    hoodie = "#7f1d1d"
    return obj("Enemy", [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "AICharacter", "aggressiveAtFirstSight": True, "minDetectDistance": 7, "maxDetectDistance": 15,
         "fieldOfView": 300, "distanceToLoseTarget": 25, "patrolSpeed": 0.5, "chaseSpeed": 1, "runSpeed": 3,
         "wanderRadius": 3, "maxHealth": 75, "currentHealth": 75, "attackDistance": 1.5, "attackDamage": 8,
         "attackInterval": 1.2, "dropPrefab": "Bag", "dropOffset": [0, 0, 0], "fallDuration": 0.6,
         "onReceiveDamage": [call(".", "PlayOneShot", "punch_hit")],
         "onAttack": [call(".", "PlayOneShot", "punch_hit")]},
        {"type": "Animator", "controller": "enemy"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
    ], [
        shape("LegL", "Capsule", "#1f2937", (-0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("LegR", "Capsule", "#1f2937", (0.12, 0.42, 0), (0.2, 0.42, 0.22)),
        shape("Torso", "Capsule", hoodie, (0, 1.12, 0), (0.56, 0.38, 0.4)),
        obj("ArmL", [], [shape("Sleeve", "Capsule", hoodie, (0, -0.28, 0), (0.15, 0.3, 0.15)),
                         shape("Fist", "Sphere", "#d9a47a", (0, -0.6, 0), (0.14, 0.14, 0.14))], pos=(-0.36, 1.38, 0)),
        obj("ArmR", [], [shape("Sleeve", "Capsule", hoodie, (0, -0.28, 0), (0.15, 0.3, 0.15)),
                         shape("Fist", "Sphere", "#d9a47a", (0, -0.6, 0), (0.14, 0.14, 0.14))], pos=(0.36, 1.38, 0)),
        shape("Head", "Sphere", "#d9a47a", (0, 1.62, 0), (0.36, 0.38, 0.36)),
        shape("Hood", "Sphere", hoodie, (0, 1.66, -0.04), (0.4, 0.4, 0.38)),
        shape("Mask", "Box", "#0a0a0a", (0, 1.65, 0.16), (0.34, 0.09, 0.06)),
    ], layer=ENEMY_LAYER, tag="Enemy")


def bag_prefab():
    return obj("Bag", [
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [0.9, 1.0, 0.9]},
    ], [
        obj("Visual", [{"type": "Animation", "clips": ["bag_spin"], "playAutomatically": True}], [
            shape("Sack", "Sphere", "#b7791f", (0, 0.35, 0), (0.62, 0.56, 0.62)),
            shape("Neck", "Cylinder", "#8a5a14", (0, 0.66, 0), (0.2, 0.08, 0.2)),
            shape("Band", "Cylinder", YELLOW, (0, 0.35, 0), (0.64, 0.05, 0.64)),
            shape("Tag", "Box", "#16a34a", (0, 0.38, 0.31), (0.2, 0.16, 0.02)),
        ]),
        obj("Glow", [mesh("Cylinder", "#fde68a")], pos=(0, 0.01, 0), scale=(1.1, 0.01, 1.1)),
    ], tag="bag")
