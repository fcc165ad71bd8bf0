#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora and dictionaries from the shipped data.

    fuzz/make_seeds.py OUT_DIR

OUT_DIR/<target>/ holds the seeds of each target, OUT_DIR/<target>.dict its dictionary. Big
scene files are cut into scenes of one object each, so that every seed is small enough to be
mutated quickly and every component type is in some seed.
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAX_SEED = 48 * 1024
PREFAB_MARK = "\n----prefab----\n"


def write(out, target, name, text):
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_text(text, encoding="utf-8")


def dump(value):
    return json.dumps(value, separators=(",", ":"))


def registered_types():
    """Component types the fuzz build has: the engine's and the kit's (the game is not built)."""
    names = set()
    for folder in ("engine", "kit"):
        for path in (ROOT / folder).rglob("*.cpp"):
            names.update(re.findall(r"SKY_COMPONENT\((\w+)\)", path.read_text(encoding="utf-8")))
    return names


def known_only(value, types):
    """The value without components of types the fuzz build lacks, which would stop a load early."""
    if isinstance(value, dict):
        out = {}
        for k, v in value.items():
            if k == "components" and isinstance(v, list):
                v = [c for c in v if not (isinstance(c, dict) and isinstance(c.get("type"), str) and c["type"] not in types)]
            if k == "overrides" and isinstance(v, dict):
                v = {t: f for t, f in v.items() if t in types}
            out[k] = known_only(v, types)
        return out
    if isinstance(value, list):
        return [known_only(v, types) for v in value]
    return value


def one_object_scenes(obj, found):
    """The object as a scene of its own, or its children when it is too big."""
    text = dump({"objects": [obj]})
    if len(text) <= MAX_SEED:
        found.append(text)
        return
    bare = {k: v for k, v in obj.items() if k != "children"}
    if len(dump({"objects": [bare]})) <= MAX_SEED:
        found.append(dump({"objects": [bare]}))
    for child in obj.get("children", []):
        one_object_scenes(child, found)


def words(value, keys, types):
    if isinstance(value, dict):
        for k, v in value.items():
            keys.add(k)
            if k == "type" and isinstance(v, str):
                types.add(v)
            words(v, keys, types)
    elif isinstance(value, list):
        for v in value:
            words(v, keys, types)


def write_dict(out, target, entries):
    lines = ['"%s"' % e.replace("\\", "\\\\").replace('"', '\\"') for e in sorted(entries) if e and e.isprintable()]
    (out / (target + ".dict")).write_text("\n".join(lines) + "\n", encoding="utf-8")


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)

    # Saves: what a first start, a few levels and a changed setting leave.
    saves = [{}, {"cash": 10, "unlocklevel": 1}, {"cash": 60, "unlocklevel": 2, "rateus": 1, "playerfirsttime": 1},
             {"cash": 2147483647, "unlocklevel": 10, "music": 0, "sound": -2147483648}]
    for i, save in enumerate(saves):
        write(out, "prefs", "save%d.json" % i, json.dumps(save, indent=2) + "\n")

    # The game's settings and the ads service's, as their headers describe them.
    write(out, "settings", "example.json", json.dumps({
        "packageName": "com.example.skypatrol", "developerName": "Sky Patrol Games",
        "storeHost": "https://play.google.com", "privacyUrl": "https://example.com/privacy",
        "adUnits": {"banner": "0123456789abcdef0123456789abcdef", "interstitialMM": "a1b2c3d4e5f60718293a4b5c6d7e8f90",
                    "interstitialGO": "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "rewardedVideo": "9e8d7c6b5a4f3e2d1c0b9a8f7e6d5c4b"}},
        indent=2))
    write(out, "settings", "empty.json", "{}")
    write(out, "ads_settings", "example.json", json.dumps({
        "fillRate": 0.8, "loadLatency": 0.5, "showLength": 5, "failToPlayRate": 0.1, "rewardLabel": "coins",
        "rewardAmount": 10, "consentRequired": True, "seed": 7, "expirySeconds": 3600, "bannerHeight": 50}, indent=2))

    # Scenes: every shipped and fixture scene, one object at a time; and each prefab as the
    # input's own, placed and overridden.
    keys, types = set(), set()
    registered = registered_types()
    scenes = sorted((ROOT / "scenes").glob("*.json")) + sorted((ROOT / "tests/data/scenes").glob("*.json"))
    n = 0
    for path in scenes:
        doc = known_only(json.loads(path.read_text(encoding="utf-8")), registered)
        words(doc, keys, types)
        found = []
        for obj in doc.get("objects", []):
            one_object_scenes(obj, found)
        for text in found:
            write(out, "scene", "%s-%04d.json" % (path.stem, n), text)
            n += 1
    prefabs = sorted((ROOT / "scenes/prefabs").glob("*.json")) + sorted((ROOT / "tests/data/scenes/prefabs").glob("*.json"))
    for path in prefabs:
        prefab = known_only(json.loads(path.read_text(encoding="utf-8")), registered)
        text = json.dumps(prefab, indent=1)
        words(prefab, keys, types)
        instance = {"prefab": "Fuzzed", "name": "Instance", "position": [1, 2, 3], "children": [{"name": "Extra"}]}
        comps = [c for c in prefab.get("components", []) if isinstance(c, dict) and "type" in c]
        if comps:
            fields = {k: v for k, v in comps[0].items() if k != "type"}
            instance["overrides"] = {comps[0]["type"]: fields}
        write(out, "scene", "prefab-%s.json" % path.stem, dump({"objects": [instance]}) + PREFAB_MARK + text)
    write_dict(out, "scene", keys | types | {"prefab", "overrides", "./", "----prefab----", "Fuzzed"})

    # Animation data: every shipped and fixture clip and controller.
    anim = sorted((ROOT / "scenes/anim").glob("*.json")) + sorted((ROOT / "tests/data/anim").rglob("*.json"))
    for i, path in enumerate(anim):
        write(out, "anim", "%02d-%s" % (i, path.name.replace(" ", "_")), path.read_text(encoding="utf-8"))

    # Play scripts: the end-to-end scripts and the showcase's own.
    plays = sorted((ROOT / "tests/e2e").glob("*.play"))
    commands = {"scene", "frames", "wait", "click", "down", "up", "press", "release", "tap", "axis", "call", "set",
                "expect", "quit", "log", "prefs", "static", "field", "text", "active", "color", "timescale",
                "contains", "==", "!=", "<", ">", "Canvas/Panel/Button", "Canvas/Panel/Label", "Text.SetText",
                "Text.fontSize", "Button.Click"}
    for path in plays:
        write(out, "play_script", path.name, path.read_text(encoding="utf-8"))
    write_dict(out, "play_script", commands)


if __name__ == "__main__":
    main()
