"""Animation clips and controllers the scenes use."""


def power_burst_clip():
    return {"length": 1.0, "tracks": [
        {"property": "scale", "interpolation": "smooth", "keys": [[0, [0.3, 0.3, 0.3]], [0.5, [1.3, 1.3, 1.3]],
                                                                  [0.85, [1, 1, 1]]]},
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [0.9, [0, 240, 0]]]},
        {"property": "active", "keys": [[0, True], [0.9, False]]},
    ]}


def map_toggle_clip(show):
    return {"length": 0.05, "tracks": [{"path": "Panel", "property": "active", "keys": [[0, show]]},
                                        {"path": "Open", "property": "active", "keys": [[0, not show]]}]}


# --- Clips and controllers -------------------------------------------------------------------
def loading_progress_clip():
    steps = [(0.0, 0), (0.3, 12), (0.6, 28), (0.9, 45), (1.2, 63), (1.5, 80), (1.8, 94), (2.0, 100)]
    return {
        "length": 2.1,
        "tracks": [{"path": "Bar/Fill", "property": "scale.x", "keys": [[t, p / 100] for t, p in steps]}],
        "events": [{"time": t, "op": "ChangePercentage", "arg": p} for t, p in steps]
                  + [{"time": 2.1, "op": "LoadRequired_Scene"}],
    }


def splash_progress_clip():
    return {"length": 2.2, "tracks": [{"path": "Fill", "property": "scale.x", "interpolation": "smooth",
                                        "keys": [[0, 0], [2.2, 1]]}]}


def music_toggle_clip(on):
    return {"length": 0.05, "tracks": [{"path": "MusicOn", "property": "active", "keys": [[0, on]]},
                                        {"path": "MusicOff", "property": "active", "keys": [[0, not on]]}]}


def bag_spin_clip():
    return {"length": 2, "wrap": "Loop", "tracks": [
        {"property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 360, 0]]]},
        {"property": "position.y", "interpolation": "smooth", "keys": [[0, 0.05], [1, 0.3], [2, 0.05]]},
    ]}
