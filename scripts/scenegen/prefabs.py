"""Prefabs: the enemy and the bag."""

from .bodies import crook_body, footsteps, hit_feedback, hit_sparks, shadow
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
         "onReceiveDamage": [call(".", "PlayOneShot", "punch_hit"), call(".", "ShowHit")],
         "onAttack": [call(".", "PlayOneShot", "punch_hit")]},
        {"type": "Animator", "controller": "enemy", "cullingMode": "CullUpdateTransforms"},
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
        shadow(), hit_feedback(), footsteps(0.3),
    ], crook_body(hoodie) + [hit_sparks()], layer=ENEMY_LAYER, tag="Enemy")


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
        obj("Sparkle", [{"type": "ParticleEmitter", "rate": 9, "lifetime": 0.9, "speed": 0.9, "direction": [0, 1, 0],
                         "spread": 55, "gravity": -0.3, "startSize": 0.2, "endSize": 0.02,
                         "startColor": "#fff6c2ff", "endColor": "#facc1500", "maxParticles": 16, "seed": 9},
                        {"type": "Glow", "size": 1.3, "color": "#fde68a66"}], pos=(0, 0.5, 0)),
    ], tag="bag")
