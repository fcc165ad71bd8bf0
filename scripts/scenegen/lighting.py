"""The light of each day: the campaign runs from a bright morning (Day 1) through noon and a
long afternoon into evening, dusk and two nights (Days 9 and 10), where the street lamps and
windows come on. DayLighting sets it when a level starts."""

from .common import obj

# day: sun colour, intensity, (pitch, yaw), sky, ambient, fog, night level
DAYS = [
    ("#ffe4bd", 1.0, (24, -62), "#9fcbee", "#7f8fa8", "#c4d9ec", 0.0),   # 1 early morning
    ("#fff0d8", 1.1, (40, -44), "#8ec5f0", "#7a8aa6", "#b4d3ee", 0.0),   # 2 morning
    ("#fff8ee", 1.15, (62, -25), "#84bff2", "#7c8ca8", "#b0d0ee", 0.0),  # 3 noon
    ("#fff2d6", 1.1, (50, 20), "#8cc2ef", "#7c8aa2", "#b6d2ea", 0.0),    # 4 early afternoon
    ("#ffe0b0", 1.0, (34, 48), "#a3c4e6", "#828aa0", "#c2d2e4", 0.0),    # 5 late afternoon
    ("#ffc48a", 0.9, (20, 66), "#e3b995", "#8a8294", "#e0bfa2", 0.15),   # 6 evening
    ("#ff955e", 0.7, (9, 82), "#d98a6e", "#726a84", "#c98c7c", 0.5),     # 7 sunset
    ("#c98272", 0.45, (4, 96), "#5c5c8c", "#4f5474", "#57587c", 0.8),    # 8 dusk
    ("#a7bbe6", 0.28, (52, 150), "#1d2643", "#323a58", "#1f2742", 1.0),  # 9 night (moonlight)
    ("#93a8dc", 0.22, (60, 165), "#10172b", "#272d48", "#131b31", 1.0),  # 10 deep night
]


def day_lighting():
    return obj("DayLighting", [{
        "type": "DayLighting",
        "sunColors": [d[0] for d in DAYS],
        "sunIntensities": [d[1] for d in DAYS],
        "sunAngles": [[d[2][0], d[2][1], 0] for d in DAYS],
        "skyColors": [d[3] for d in DAYS],
        "ambientColors": [d[4] for d in DAYS],
        "fogColors": [d[5] for d in DAYS],
        "nightLevels": [d[6] for d in DAYS],
        "lampName": "Lamp", "windowPrefix": "Windows", "litWindowShare": 0.55,
    }])
