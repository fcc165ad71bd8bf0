/*
 * Turns the SDL events given to Handle into calls on Input, or into the window callbacks for size,
 * focus and fullscreen. Pad buttons, triggers and sticks go through shared names, so all open pads
 * drive the same set of inputs. State kept between events decides how the next one reads: which
 * finger is the pointer, whether a trigger counts as held, which pads are open and whether the
 * window has focus. The callbacks are optional and are tested before each call.
 */
#include "engine/platform/event_pump.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/key_names.h"

namespace engine {
namespace {

constexpr float kStickDeadZone = 0.2f;
// Triggers act as buttons: down past 60 %, up again below 40 %.
constexpr float kTriggerDown = 0.6f, kTriggerUp = 0.4f;

// Null marks a button with no name here; Handle and ReleasePad both skip it, so whatever can be
// pressed can also be released.
const char* PadButtonName(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return "pad a";
        case SDL_CONTROLLER_BUTTON_B: return "pad b";
        case SDL_CONTROLLER_BUTTON_X: return "pad x";
        case SDL_CONTROLLER_BUTTON_Y: return "pad y";
        case SDL_CONTROLLER_BUTTON_BACK: return "pad back";
        case SDL_CONTROLLER_BUTTON_START: return "pad start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "pad lstick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "pad rstick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "pad lb";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "pad rb";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad right";
        default: return nullptr;
    }
}

// The stick's -1..1 with the dead zone taken out, so a resting stick reads 0.
float Stick(int raw) {
    // SDL's range is -32768..32767, so the lowest value would come out just under -1 without the
    // clamp.
    float v = std::max(-1.f, float(raw) / 32767.f);
    float a = std::fabs(v);
    if (a < kStickDeadZone) return 0;
    // Rescaled so the output starts at 0 at the edge of the dead zone and still reaches 1: raw
    // 16384 is about 0.5 and gives (0.5 - 0.2) / 0.8 = 0.375. copysign puts the direction back.
    return std::copysign((a - kStickDeadZone) / (1 - kStickDeadZone), v);
}

}  // namespace

EventPump::~EventPump() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Lets go of every named pad input at once. The names carry no pad id, so this covers all open
// pads together.
void EventPump::ReleasePad() {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (const char* n = PadButtonName(b)) Input::KeyEvent(n, false);
    Input::KeyEvent("pad lt", false);
    Input::KeyEvent("pad rt", false);
    // Cleared along with the key events, or the next pull would look already held and send no
    // press.
    triggerHeld_[0] = triggerHeld_[1] = false;
    for (const char* a : {"Pad LX", "Pad LY", "Pad RX", "Pad RY"}) Input::SetPadAxis(a, 0);
}

void EventPump::PadAxis(int axis, int value) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: Input::SetPadAxis("Pad LX", Stick(value)); break;
        case SDL_CONTROLLER_AXIS_LEFTY: Input::SetPadAxis("Pad LY", Stick(value)); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: Input::SetPadAxis("Pad RX", Stick(value)); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: Input::SetPadAxis("Pad RY", Stick(value)); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            int i = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
            float v = float(value) / 32767.f;
            // The gap between the limits stops a trigger resting near one of them from flickering:
            // at 0.5 it stays held if it was held and up if it was up.
            bool held = triggerHeld_[i] ? v > kTriggerUp : v > kTriggerDown;
            // Axis events come for small movements too, but Input gets a key event only when the
            // state flips.
            if (held != triggerHeld_[i]) Input::KeyEvent(i == 0 ? "pad lt" : "pad rt", held);
            triggerHeld_[i] = held;
            break;
        }
        default: break;
    }
}

void EventPump::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (resized) resized();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Guarded so a repeated focus event does not release the input or call back
                    // twice.
                    if (focused_) {
                        focused_ = false;
                        Input::ReleaseAll();  // keys let go while away must not stay held
                        // The finger's later motion and lift are ignored; a new touch must start
                        // the pointer again.
                        touchFinger_ = -1;
                        if (onFocusChanged) onFocusChanged(false);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused_) {
                        focused_ = true;
                        // A stick held through the switch reads as held again (no event comes
                        // for a value that did not change); buttons wait for their next press.
                        for (auto& [id, pad] : pads_)
                            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
                                PadAxis(a, SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(a)));
                        if (onFocusChanged) onFocusChanged(true);
                    }
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Scancode s = e.key.keysym.scancode;
            bool enter = s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER;
            bool fullscreenKey = s == SDL_SCANCODE_F11 || (enter && (e.key.keysym.mod & KMOD_ALT));
            if (fullscreenKey) {
                // The window's own key: the game never sees it (alt+enter is not a Return).
                if (down && !e.key.repeat && toggleFullscreen) toggleFullscreen();
                break;
            }
            // Held keys repeat in SDL; the game gets one press until the key comes up.
            if (down && e.key.repeat) break;
            std::string name = ScancodeName(s);
            if (!name.empty()) Input::KeyEvent(name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events made up from touches are dropped, as the finger cases below already
            // move the pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (Input::PointerCaptured()) Input::RelativeMotion({float(e.motion.xrel), float(e.motion.yrel)});
            else Input::PointerMove({float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // A captured pointer is hidden: its clicks must not tap what happens to be under it.
            if (Input::PointerCaptured() && e.type == SDL_MOUSEBUTTONDOWN) break;
            // Other buttons map to -1: they can move the pointer but send no press.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            // Moved first so the press or release lands where the click happened, even with no
            // motion event before it. A release while captured skips this but still reaches Input,
            // so a button pressed before the capture does not stay held.
            if (!Input::PointerCaptured()) Input::PointerMove({float(e.button.x), float(e.button.y)});
            if (b >= 0) Input::PointerButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // preciseY carries part notches from smooth wheels and touchpads; when it is 0 the
            // whole-notch count is used.
            float y = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            // One notch reads 0.1, as the scroll axis does on desktop engines.
            Input::Scroll(y * 0.1f);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The first finger down is the pointer until it lifts; others are ignored.
            long long id = (long long)e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN && touchFinger_ < 0) touchFinger_ = id;
            if (id != touchFinger_) break;
            // Finger positions are fractions of the window: x 0.5 on a 1920 wide screen gives 960.
            Vec2 s = screenSize ? screenSize() : Input::ScreenSize();
            Input::PointerMove({e.tfinger.x * s.x, e.tfinger.y * s.y});
            if (e.type == SDL_FINGERDOWN) Input::PointerButton(0, true);
            if (e.type == SDL_FINGERUP) {
                Input::PointerButton(0, false);
                touchFinger_ = -1;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // e.cdevice.which is the device index here; later events carry the instance id.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                Log::Warning(std::string("gamepad could not be opened: ") + SDL_GetError());
                break;
            }
            // Device indices shift as pads come and go; the instance id stays with a pad while it
            // is connected, so it is the key.
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts the opens of one device, so the close here undoes only this extra open
            // and the stored handle stays valid.
            if (pads_.count(id)) {
                SDL_GameControllerClose(pad);  // already open (seen at start and as an event)
                break;
            }
            pads_[id] = pad;
            const char* name = SDL_GameControllerName(pad);
            Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) break;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            ReleasePad();  // nothing stays held by a pad that went away
            Log::Info("gamepad disconnected");
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* n = PadButtonName(e.cbutton.button))
                Input::KeyEvent(n, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            PadAxis(e.caxis.axis, e.caxis.value);
            break;
        default: break;
    }
}

}  // namespace engine
