"""Objects both the menu and the gameplay scene carry: sound manager, ads, environment, loading panel."""

from .common import FOG, INK, MUTED, SKY, WHITE, YELLOW, obj
from .ui import image, label, rect


# --- Game logic objects ----------------------------------------------------------------------
def sound_manager(menu=False):
    music = "mainmenu_music" if menu else "gameplay_music"
    return obj("SoundManager", [
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
        {"type": "SoundMangerScript",
         "GamePlayAudioSource_Component": "SoundManager/Music",
         "gamePlay_AudioSource_Component": "SoundManager/Music",
         "GameoverAudioSource_Component": "SoundManager/Jingles",
         "levelComplete_Clip": "level_complete", "levelFailed_Clip": "level_failed",
         "buttonClick_Clip": "button_click", "coinCollect": "coin_collect", "selection_Clip": "selection",
         "mainmenu_Clip": "mainmenu_music", "seatBelt_Clip": "seat_belt",
         "parkingComplete_Clip": "parking_complete", "xpIncreament_Clip": "xp_up", "xpDecreament_Clip": "xp_down",
         "carPurchased_Clip": "purchase", "timerWarning_Clip": "timer_warning"},
    ], [
        obj("Music", [{"type": "AudioSource", "clip": music, "loop": True, "volume": 0.55, "playOnAwake": True,
                       "group": "Music"}]),
        obj("Jingles", [{"type": "AudioSource", "playOnAwake": False, "volume": 1}]),
    ] + ([] if menu else [
        # The city's own sound under everything else: the day's bed, or crickets and far
        # traffic after dark, by the day's light.
        obj("Ambience", [{"type": "CityAmbience", "dayClip": "city_ambience", "nightClip": "city_night",
                          "volume": 0.3}]),
    ]))


def ads():
    return obj("AdvertoManager", [{"type": "AdvertoManager"}, {"type": "AdvertoEventListener"}])


def loading_panel(scene_name):
    fill = obj("Fill", [rect("ML", (0, 0), (1000, 28), (0, 0.5)), image(YELLOW, raycast=False)],
               scale=(0, 1, 1))
    return obj("Loading", [rect("fill"), image(INK), {
        "type": "LoadingScript",
        "loadingText": "Canvas/Loading/Text",
        "Percentage_Text": "Canvas/Loading/Percentage",
        "loadingStrings": ["Fuelling the jetpack...", "Checking the radio...", "Patrolling the streets..."],
        "textChangeDelay": 0.5,
        "SceneName": scene_name,
    }, {"type": "Animation", "clips": ["loading_progress"], "playAutomatically": True}], [
        label("Title", "SKY PATROL", 140, "C", (0, 200), (1400, 180), YELLOW),
        label("Badge", "\u2605 CITY POLICE \u2605", 44, "C", (0, 90), (900, 60), MUTED),
        label("Text", "Loading...", 48, "C", (0, -60), (1200, 70), WHITE),
        obj("Bar", [rect("C", (0, -150), (1000, 28)), image("#ffffff26", raycast=False)], [fill]),
        label("Percentage", "0%", 56, "C", (0, -230), (300, 80), WHITE),
    ], active=False)


# --- Scenes ----------------------------------------------------------------------------------
def environment(fog=(70, 260)):
    return [
        obj("RenderSettings", [{"type": "RenderSettings", "skyColor": SKY, "ambientLight": "#7a8aa6", "fog": True,
                                "fogMode": "Linear", "fogColor": FOG, "fogStartDistance": fog[0],
                                "fogEndDistance": fog[1]}]),
        obj("Sun", [{"type": "Light", "color": "#fff4e0", "intensity": 1.1}], rot=(48, -35, 0)),
    ]
