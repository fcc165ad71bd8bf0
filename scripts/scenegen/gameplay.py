"""The GamePlay scene: registry, gameplay logic and the assembly of the whole."""

import random

from .city import FOG_RANGE, city
from .common import obj
from .gameplay_ui import gameplay_canvas, lost_wallet
from .levels import SPAWNS, enemies, level_objects, spawn_points
from .lighting import day_lighting
from .people import POLICE_REGISTER, people
from .player import player, player_camera
from .shared import ads, environment, sound_manager
from .traffic import traffic
from .vehicles import takeable_traffic, vehicles
from . import scavenging


def registry():
    ui = "Canvas/"
    return obj("GameManager", [{
        "type": "GameManager",
        "_vTPController": "Player",
        "_vTPCamera": "PlayerCamera",
        "_vTPSAnimator": "Player/Body",
        "_vHUDControl": ui + "PlayerUI",
        "JoyStick_Movement": ui + "PlayerUI/Joystick",
        "_gamePlayScript": "GamePlay",
        "_gameOverScript": "GameOver",
        "_tpsPlayerContoller": "Player",
        "_loadingScript": ui + "Loading",
        "_soundManager": "SoundManager",
        "_policeContainerScript": POLICE_REGISTER,
        "IntelligentDistance": ui + "PlayerUI/Readout",
        "garabageCollector_UI": ui + "CollectedItems",
        "_garbageItemUIScript": ui + "CollectedItems",
        "player_UI": ui + "PlayerUI",
        "gamePlay_UI": ui + "TopBar",
        "gameOver_UI": ui + "ResultPanel",
        "shooting_UI": ui + "ShootingUI",
        "weapongBar_UI": ui + "WeaponBar",
        "loading_UI": ui + "Loading",
        "pauseDialog_UI": ui + "PauseDialog",
        "rateUs_UI": ui + "ResultPanel/RateUs",
        "reviveDialog_UI": ui + "ReviveDialog",
        "arrow_UI": ui + "PlayerUI/Readout",
        "flyingControls": ui + "PlayerUI/FlyingControls",
        "playerControls": ui + "PlayerUI/PlayerControls",
        "flying_btn": ui + "PlayerUI/FlyButton",
        "chat_dialog": ui + "ChatDialog",
        "motrixAction_Button": ui + "PlayerUI/PlayerControls/Action",
        "pause_Button": ui + "PauseButton",
        "action_Button": ui + "PlayerUI/PlayerControls/Action",
        "GO_Next_Button": ui + "ResultPanel/Box/Next",
        "cash_Text": ui + "TopBar/Cash/Value",
        "time_Text": ui + "TopBar/Clock",
    }])


def gameplay_logic():
    return [
        obj("GamePlay", [{
            "type": "GamePlayScript",
            "wakeUp_Animation": "Player/Body",
            "LevelsObject": ["Levels/Level%d" % (i + 1) for i in range(10)],
            "LevelSpawnPoint": ["SpawnPoints/Spawn%d" % (i + 1) for i in range(10)],
            "Enemies": ["Enemies/Enemy%d" % (i + 1) for i in range(18)],
            "objective_Text": "Canvas/ObjectiveDialog/Box/Objective",
            "day_Text": "Canvas/TopBar/Day",
            "objective_Dialog": "Canvas/ObjectiveDialog",
            "policeStars": ["Canvas/TopBar/Stars/Lit%d" % (i + 1) for i in range(5)],
            "pauseHint": "Canvas/PlayerUI/PauseHint",
            "inventroyHint": "Canvas/PlayerUI/Tutorial/Overlay",
            "trail": ["Player/Body/Jetpack/Trail%d" % i for i in range(4)],
        }]),
        obj("Countdown", [{"type": "Countdown", "gameOverScript": "GameOver",
                           "text": "Canvas/PlayerUI/Countdown/Value"}]),
        obj("GameOver", [{"type": "GameOverScript", "gameOverTitle_text": "Canvas/ResultPanel/Box/Title",
                          "go_TotalCash_Text": "Canvas/ResultPanel/Box/CashValue"}]),
    ]


def gameplay_scene():
    rng = random.Random(20240611)
    # The ads manager wakes first, so the gameplay controller's start-up requests find it.
    levels, hero, canvas = level_objects(), player(), gameplay_canvas()
    objects = environment(FOG_RANGE) + [ads(), registry()] + gameplay_logic() + [sound_manager(), city(rng),
                                                                 levels, spawn_points(), enemies(),
                                                                 hero, player_camera()] + vehicles() + takeable_traffic(traffic()) + [canvas]
    # Days 6 to 10: their bins and heaps, the finds panel, the closing screen, their logic.
    scavenging.add_spots(levels)
    scavenging.add_ui(canvas, objects)
    scavenging.equip_player(hero)
    objects += scavenging.logic()
    # A claimable item a few steps up the first day's promenade, and the item manager it goes to.
    (sx, _, sz), _ = SPAWNS[0]
    next(o for o in levels["children"] if o["name"] == "Level1").setdefault("children", []).append(
        lost_wallet(sx + 0.8, sz + 5))
    for kind in ("Inventory", "ItemManager"):
        if not any(c.get("type") == kind for c in hero["components"]):
            hero["components"].append({"type": kind})
    # After the enemies, so a crook stays the first character a play script reads.
    objects += people()
    # The day's light, once everything it lights is there.
    objects.append(day_lighting())
    return {"name": "GamePlay", "comment": "Written by scripts/make_scenes.py; edit the script, not this file.",
            "objects": objects}
