"""The main menu's camera: an orbit round the patrol car, and a view rig that glides between the
views the menu's pages look from."""

from .common import obj

CAMERA = "MenuCamera"
ORBIT = "MenuOrbit"
VIEW_HOME, VIEW_LEVELS, VIEW_SETTINGS = 0, 1, 2


def move_view(i):
    """The call a menu button adds to swing the camera to one of the views."""
    return {"target": CAMERA, "op": "MoveToTarget", "arg": i}


def menu_cameras(target):
    """The orbit holds still until R starts it turning (left shift: faster; the wheel: nearer or
    further); the views ride on it, so the camera follows it whichever page is open."""
    orbit = obj(ORBIT, [{
        "type": "OrbitCamera", "target": target, "autoRotateOn": False, "autoRotateReverse": False,
        "autoRotateSpeed": 0.1, "autoRotateSpeedFast": 0.6, "distance": 20, "distanceMin": 14, "distanceMax": 26,
        "yMinLimit": 2, "yMaxLimit": 30, "smoothTime": 2,
    }], [
        obj("Home", pos=(0, 0, 0)),
        obj("Levels", pos=(-7, 1.5, 5), rot=(2, 22, 0)),
        obj("Settings", pos=(8, 3, 4), rot=(8, -24, 0)),
    ], pos=(-3, 4.2, -11.7), rot=(10, 0, 0))
    camera = obj(CAMERA, [
        {"type": "Camera", "fieldOfView": 55, "farClipPlane": 400, "clearFlags": "Skybox"},
        {"type": "AudioListener"},
        {"type": "CameraViewGamepLay", "views": [ORBIT + "/Home", ORBIT + "/Levels", ORBIT + "/Settings"],
         "transitionSpeed": 2.5},
    ], pos=(-3, 4.2, -11.7), rot=(10, 0, 0), tag="MainCamera")
    return [orbit, camera]
