#include "engine/platform/event_pump.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/input/input.h"
#include "engine/platform/key_names.h"

namespace engine {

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
                    if (focused_) {
                        focused_ = false;
                        Input::ReleaseAll();  // keys let go while away must not stay held
                        touchFinger_ = -1;
                        if (onFocusChanged) onFocusChanged(false);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused_) {
                        focused_ = true;
                        if (onFocusChanged) onFocusChanged(true);
                    }
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            bool fullscreenKey =
                k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
            if (down && !e.key.repeat && fullscreenKey && toggleFullscreen) toggleFullscreen();
            if (down && e.key.repeat) break;
            std::string name = KeyName(k);
            if (!name.empty()) Input::KeyEvent(name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::PointerMove({float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            Input::PointerMove({float(e.button.x), float(e.button.y)});
            if (b >= 0) Input::PointerButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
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
            Vec2 s = screenSize ? screenSize() : Input::ScreenSize();
            Input::PointerMove({e.tfinger.x * s.x, e.tfinger.y * s.y});
            if (e.type == SDL_FINGERDOWN) Input::PointerButton(0, true);
            if (e.type == SDL_FINGERUP) {
                Input::PointerButton(0, false);
                touchFinger_ = -1;
            }
            break;
        }
        default: break;
    }
}

}  // namespace engine
