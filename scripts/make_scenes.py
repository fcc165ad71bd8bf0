#!/usr/bin/env python3
"""Writes the game's scene files: scenes/GamePlay.json, scenes/MainMenu.json, scenes/Splash.json,
their prefabs (scenes/prefabs/) and the clips and controllers only they use (scenes/anim/).

The JSON is what the game loads; this script is how it is made. The generator lives in
scripts/scenegen/, one module per concern (city, traffic, people, levels, player, interface,
menus, ...). Edit there, run `python3 scripts/make_scenes.py` and commit both. Deterministic:
the same script writes the same files. Standard library only.

`--check` writes nothing and exits 1 naming each file that differs from what it would write.
"""
import sys

from scenegen.bodies import body_clips, npc_controller, player_controller
from scenegen.clips import (
    bag_spin_clip, loading_progress_clip, map_toggle_clip, music_toggle_clip, power_burst_clip,
    splash_progress_clip)
from scenegen.common import CHECK, write
from scenegen.gameplay import gameplay_scene
from scenegen.gameplay_ui import items_open_clip
from scenegen.menus import mainmenu_scene
from scenegen.prefabs import bag_prefab, enemy_prefab
from scenegen.scavenging import slider_clip
from scenegen.splash import splash_scene
from scenegen.streetgraph import street_graph


def main():
    write("GamePlay.json", gameplay_scene())
    write("streets.json", street_graph())  # after the city is built: its lines are checked against it
    write("MainMenu.json", mainmenu_scene())
    write("Splash.json", splash_scene())
    write("prefabs/Enemy.json", enemy_prefab())
    write("prefabs/Bag.json", bag_prefab())
    write("anim/loading_progress.clip.json", loading_progress_clip())
    write("anim/splash_progress.clip.json", splash_progress_clip())
    write("anim/settings_music_on.clip.json", music_toggle_clip(True))
    write("anim/settings_music_off.clip.json", music_toggle_clip(False))
    write("anim/bag_spin.clip.json", bag_spin_clip())
    for name, clip in body_clips().items():
        write("anim/%s.clip.json" % name, clip)
    write("anim/enemy.controller.json", npc_controller())
    write("anim/player.controller.json", player_controller())
    write("anim/map_show.clip.json", map_toggle_clip(True))
    write("anim/items_open.clip.json", items_open_clip())
    write("anim/power_burst.clip.json", power_burst_clip())
    write("anim/map_hide.clip.json", map_toggle_clip(False))
    write("anim/SliderAnimation.clip.json", slider_clip())


if __name__ == "__main__":
    CHECK["on"] = "--check" in sys.argv[1:]
    main()
    if CHECK["stale"]:
        print("scenes out of date with the generator (run python3 scripts/make_scenes.py): "
              + ", ".join(CHECK["stale"]), file=sys.stderr)
        sys.exit(1)
