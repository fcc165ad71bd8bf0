#include "engine/input/input.h"

#include <map>
#include <set>

namespace engine {
namespace {

struct State {
    std::set<std::string, std::less<>> held, down, up;
    std::map<std::string, float, std::less<>> virtualAxes;
    Vec2 pointer, lastPointer, pointerDelta;
    bool buttons[3] = {}, buttonsDown[3] = {}, buttonsUp[3] = {};
    float scroll = 0;
    Vec2 screen{1280, 720};
};

State& S() {
    static State s;
    return s;
}

float KeyAxis(std::string_view neg1, std::string_view neg2, std::string_view pos1, std::string_view pos2) {
    float v = 0;
    if (Input::GetKey(pos1) || Input::GetKey(pos2)) v += 1;
    if (Input::GetKey(neg1) || Input::GetKey(neg2)) v -= 1;
    return v;
}

}  // namespace

bool Input::GetKey(std::string_view n) { return S().held.count(n) > 0; }
bool Input::GetKeyDown(std::string_view n) { return S().down.count(n) > 0; }
bool Input::GetKeyUp(std::string_view n) { return S().up.count(n) > 0; }

float Input::GetAxis(std::string_view name) {
    State& s = S();
    if (auto it = s.virtualAxes.find(name); it != s.virtualAxes.end() && it->second != 0) return it->second;
    if (name == "Horizontal") return KeyAxis("a", "left", "d", "right");
    if (name == "Vertical") return KeyAxis("s", "down", "w", "up");
    if (name == "Mouse X") return s.pointerDelta.x * 0.1f;
    if (name == "Mouse Y") return -s.pointerDelta.y * 0.1f;
    if (name == "Mouse ScrollWheel") return s.scroll;
    return 0;
}

void Input::SetVirtualAxis(std::string_view name, float value) { S().virtualAxes[std::string(name)] = value; }

Vec2 Input::PointerPosition() { return S().pointer; }
bool Input::GetPointer(int b) { return b >= 0 && b < 3 && S().buttons[b]; }
bool Input::GetPointerDown(int b) { return b >= 0 && b < 3 && S().buttonsDown[b]; }
bool Input::GetPointerUp(int b) { return b >= 0 && b < 3 && S().buttonsUp[b]; }
Vec2 Input::ScreenSize() { return S().screen; }

void Input::BeginFrame() {
    State& s = S();
    s.down.clear();
    s.up.clear();
    for (int i = 0; i < 3; ++i) s.buttonsDown[i] = s.buttonsUp[i] = false;
    s.scroll = 0;
    s.pointerDelta = s.pointer - s.lastPointer;
    s.lastPointer = s.pointer;
}

void Input::KeyEvent(std::string_view name, bool isDown) {
    State& s = S();
    std::string n(name);
    if (isDown) {
        if (!s.held.count(n)) s.down.insert(n);
        s.held.insert(n);
    } else if (s.held.erase(n)) {
        s.up.insert(n);
    }
}

void Input::PointerMove(Vec2 p) { S().pointer = p; }

void Input::PointerButton(int b, bool isDown) {
    if (b < 0 || b >= 3) return;
    State& s = S();
    if (isDown && !s.buttons[b]) s.buttonsDown[b] = true;
    if (!isDown && s.buttons[b]) s.buttonsUp[b] = true;
    s.buttons[b] = isDown;
}

void Input::Scroll(float amount) { S().scroll += amount; }
void Input::SetScreenSize(Vec2 px) { S().screen = px; }

void Input::ReleaseAll() {
    State& s = S();
    for (auto& k : s.held) s.up.insert(k);
    s.held.clear();
    for (int i = 0; i < 3; ++i) {
        if (s.buttons[i]) s.buttonsUp[i] = true;
        s.buttons[i] = false;
    }
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
