/*
 * Keeps one shared input state that event feeders write and game queries read. A key event is
 * first recorded under its physical name, then translated through the key map, and the result
 * updates the held, down and up names that gameplay sees. BeginFrame opens a frame: it wipes the
 * edges and the scroll, and turns pointer movement fed since its previous call into the new delta.
 * Key, button and scroll events therefore have to be fed after it to be seen that frame, while
 * pointer movement fed after it reaches the mouse axes at the next BeginFrame.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.h"

namespace engine {
namespace {

// Full tilt of the right stick turns as far as this many pixels of mouse movement a frame at
// 60 frames a second.
constexpr float kStickLookPixels = 14;

// Key names in order, like a set, kept in one reserved vector: key names fit in a string's
// own storage, so pressing and releasing keys during play allocates nothing.
class NameSet {
public:
    NameSet() { names_.reserve(32); }
    using const_iterator = std::vector<std::string>::const_iterator;
    const_iterator begin() const { return names_.begin(); }
    const_iterator end() const { return names_.end(); }
    const_iterator find(std::string_view n) const {
        auto it = Lower(n);
        // The search gives the first name not less than n, which may be a different name, so
        // equality is still checked.
        return it != names_.end() && *it == n ? it : names_.end();
    }
    size_t count(std::string_view n) const { return find(n) != names_.end(); }
    void insert(std::string_view n) {
        auto it = Lower(n);
        // Inserting at the search position keeps the order the binary search depends on; a name
        // already present is left alone.
        if (it == names_.end() || *it != n) names_.emplace(it, n);
    }
    void erase(const_iterator it) { names_.erase(it); }
    size_t erase(std::string_view n) {
        auto it = find(n);
        if (it == names_.end()) return 0;
        names_.erase(it);
        return 1;
    }
    void clear() { names_.clear(); }

private:
    std::vector<std::string>::iterator Lower(std::string_view n) const {
        auto& v = const_cast<std::vector<std::string>&>(names_);
        return std::lower_bound(v.begin(), v.end(), n, [](const std::string& a, std::string_view b) { return a < b; });
    }
    std::vector<std::string> names_;
};

struct State {
    State() {
        physicalOrder.reserve(16);
        // The axes GetAxis reads, at rest (0 overrides nothing): the first push of a stick or a
        // script's axis then only changes a value.
        for (const char* a : {"Horizontal", "Vertical"}) virtualAxes.emplace(a, 0.f);
        for (const char* a : {"Pad LX", "Pad LY", "Pad RX", "Pad RY"}) padAxes.emplace(a, 0.f);
    }
    // Names after the key map; the two physical sets below hold names before it.
    NameSet held, down, up;
    NameSet physicalHeld, physicalDown;
    std::vector<std::string> physicalOrder;  // this frame's presses, first first
    std::map<std::string, std::string, std::less<>> keyMap;
    std::map<std::string, float, std::less<>> virtualAxes, padAxes;
    // relative sums captured motion as it arrives; relativeDelta is the finished sum that GetAxis
    // reads.
    Vec2 pointer, lastPointer, pointerDelta, relative, relativeDelta;
    bool buttons[3] = {}, buttonsDown[3] = {}, buttonsUp[3] = {};
    float scroll = 0;
    Vec2 screen{1280, 720};
    float lookSensitivity = 1;
    bool invertY = false;
    bool captureAsked = false, captureWanted = false, captured = false;
};

State& S() {
    // Built on the first call, so input can be used before main without depending on
    // initialization order.
    static State s;
    return s;
}

// Opposite keys cancel: "a" and "d" together give 0, and GetAxis then falls back to the stick.
float KeyAxis(std::string_view neg1, std::string_view neg2, std::string_view pos1, std::string_view pos2) {
    float v = 0;
    if (Input::GetKey(pos1) || Input::GetKey(pos2)) v += 1;
    if (Input::GetKey(neg1) || Input::GetKey(neg2)) v -= 1;
    return v;
}

float StickLook(float v) {
    // Scaling by frame time keeps the turn per second constant: full tilt gives 14 pixels at 1/60
    // s and 28 at 1/30 s. A zero frame time counts as 1/60 s.
    float dt = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1 / 60.f;
    return v * kStickLookPixels * dt * 60;
}

void Press(State& s, const std::string& n) {
    // Tested before the insert below, so a repeated press of a held name makes no second down
    // edge.
    if (!s.held.count(n)) s.down.insert(n);
    s.held.insert(n);
}

void Lift(State& s, const std::string& n) {
    if (s.held.erase(n)) s.up.insert(n);
}

// The name a physical key answers to.
const std::string& Mapped(const State& s, const std::string& physical) {
    auto it = s.keyMap.find(physical);
    return it == s.keyMap.end() ? physical : it->second;
}

}  // namespace

bool Input::GetKey(std::string_view n) { return S().held.count(n) > 0; }
bool Input::GetKeyDown(std::string_view n) { return S().down.count(n) > 0; }
bool Input::GetKeyUp(std::string_view n) { return S().up.count(n) > 0; }
bool Input::GetPhysicalKeyDown(std::string_view n) { return S().physicalDown.count(n) > 0; }
std::string Input::FirstPhysicalKeyDown() {
    return S().physicalOrder.empty() ? std::string() : S().physicalOrder.front();
}

// Removes the down edges only; the key stays held, so GetKey still reports it.
void Input::ConsumeKeyDown(std::string_view n) {
    State& s = S();
    if (auto it = s.down.find(n); it != s.down.end()) s.down.erase(it);
    if (auto it = s.physicalDown.find(n); it != s.physicalDown.end()) s.physicalDown.erase(it);
}

void Input::TapKey(std::string_view n) {
    State& s = S();
    std::string k(n);
    // A held key is skipped because its real release will make the up edge. Otherwise both edges
    // show until the next BeginFrame while GetKey stays false.
    if (!s.held.count(k)) {
        s.down.insert(k);
        s.up.insert(k);
    }
}

void Input::SetKeyMap(std::map<std::string, std::string, std::less<>> map) {
    State& s = S();
    // Held keys are let go under the old map, so nothing stays down under a name it lost.
    for (const auto& k : s.physicalHeld) {
        const std::string& n = Mapped(s, k);
        if (!n.empty()) Lift(s, n);
    }
    // With the set emptied, the later release of a key pressed under the old map finds nothing to
    // lift.
    s.physicalHeld.clear();
    s.keyMap = std::move(map);
}

float Input::GetAxis(std::string_view name) {
    State& s = S();
    // Checked for every name, so an axis with no branch below can still carry a value; zero falls
    // through to the devices.
    if (auto it = s.virtualAxes.find(name); it != s.virtualAxes.end() && it->second != 0) return it->second;
    const float ySign = s.invertY ? -1.f : 1.f;
    if (name == "Horizontal") {
        float k = KeyAxis("a", "left", "d", "right");
        return k != 0 ? k : GetPadAxis("Pad LX");
    }
    if (name == "Vertical") {
        float k = KeyAxis("s", "down", "w", "up");
        // The stick's y points down, so full up, -1, becomes Vertical 1.
        return k != 0 ? k : -GetPadAxis("Pad LY");
    }
    if (name == "Mouse X") {
        Vec2 d = s.captured ? s.relativeDelta : s.pointerDelta;
        // At sensitivity 1 with the stick at rest, a 10 pixel move gives 1.
        return (d.x + StickLook(GetPadAxis("Pad RX"))) * 0.1f * s.lookSensitivity;
    }
    if (name == "Mouse Y") {
        Vec2 d = s.captured ? s.relativeDelta : s.pointerDelta;
        return -(d.y + StickLook(GetPadAxis("Pad RY"))) * 0.1f * s.lookSensitivity * ySign;
    }
    // The right stick's share of the look alone (for cameras that look only while dragging).
    if (name == "Pad Look X") return StickLook(GetPadAxis("Pad RX")) * 0.1f * s.lookSensitivity;
    if (name == "Pad Look Y") return -StickLook(GetPadAxis("Pad RY")) * 0.1f * s.lookSensitivity * ySign;
    if (name == "Mouse ScrollWheel") return s.scroll;
    return 0;
}

namespace {
void SetIn(std::map<std::string, float, std::less<>>& axes, std::string_view name, float value) {
    // Looking up first means a string is built only for a name not yet stored.
    if (auto it = axes.find(name); it != axes.end()) it->second = value;
    else axes.emplace(std::string(name), value);
}
}  // namespace

void Input::SetVirtualAxis(std::string_view name, float value) { SetIn(S().virtualAxes, name, value); }
void Input::SetPadAxis(std::string_view name, float value) { SetIn(S().padAxes, name, value); }
float Input::GetPadAxis(std::string_view name) {
    const State& s = S();
    auto it = s.padAxes.find(name);
    return it == s.padAxes.end() ? 0.f : it->second;
}

void Input::SetLook(float sensitivity, bool invertY) {
    // Zero, negative, infinite and NaN sensitivities all become 1, so the look axes are never
    // frozen, reversed or made NaN by this factor.
    S().lookSensitivity = std::isfinite(sensitivity) && sensitivity > 0 ? sensitivity : 1;
    S().invertY = invertY;
}

Vec2 Input::PointerPosition() { return S().pointer; }
// The range test comes first and short-circuits, so a bad button number reads as not pressed
// instead of indexing past the array.
bool Input::GetPointer(int b) { return b >= 0 && b < 3 && S().buttons[b]; }
bool Input::GetPointerDown(int b) { return b >= 0 && b < 3 && S().buttonsDown[b]; }
bool Input::GetPointerUp(int b) { return b >= 0 && b < 3 && S().buttonsUp[b]; }
Vec2 Input::ScreenSize() { return S().screen; }

void Input::RequestPointerCapture() { S().captureAsked = true; }
bool Input::PointerCaptureWanted() { return S().captureWanted; }
bool Input::PointerCaptured() { return S().captured; }
void Input::SetPointerCaptured(bool captured) { S().captured = captured; }

void Input::BeginFrame() {
    State& s = S();
    s.down.clear();
    s.up.clear();
    s.physicalDown.clear();
    s.physicalOrder.clear();
    for (int i = 0; i < 3; ++i) s.buttonsDown[i] = s.buttonsUp[i] = false;
    s.scroll = 0;
    // Moves within a frame collapse into one difference: from x 100 to 120 and then 130 gives 30.
    s.pointerDelta = s.pointer - s.lastPointer;
    s.lastPointer = s.pointer;
    s.relativeDelta = s.relative;
    s.relative = {0, 0};
    // The request is handed over and then cleared, so a caller that stops asking loses the capture
    // one BeginFrame later.
    s.captureWanted = s.captureAsked;
    s.captureAsked = false;
}

void Input::KeyEvent(std::string_view name, bool isDown) {
    State& s = S();
    std::string n(name);
    if (isDown) {
        // Auto-repeat sends further downs for a held key; only the first counts as a press.
        if (!s.physicalHeld.count(n)) {
            s.physicalDown.insert(n);
            s.physicalOrder.push_back(n);
        }
        s.physicalHeld.insert(n);
        const std::string& m = Mapped(s, n);
        if (!m.empty()) Press(s, m);
    } else {
        bool was = s.physicalHeld.erase(n) > 0;
        const std::string& m = Mapped(s, n);
        // A release without a recorded press, as after ReleaseAll or SetKeyMap, makes no up edge.
        if (was && !m.empty()) Lift(s, m);
    }
}

void Input::PointerMove(Vec2 p) { S().pointer = p; }
void Input::RelativeMotion(Vec2 d) { S().relative = S().relative + d; }

void Input::PointerButton(int b, bool isDown) {
    if (b < 0 || b >= 3) return;
    State& s = S();
    // Edges come from comparing with the old state, so buttons[b] must be written last. A press
    // and release in one frame leaves both edges set.
    if (isDown && !s.buttons[b]) s.buttonsDown[b] = true;
    if (!isDown && s.buttons[b]) s.buttonsUp[b] = true;
    s.buttons[b] = isDown;
}

// Adds up, so several wheel events in one frame all count.
void Input::Scroll(float amount) { S().scroll += amount; }
void Input::SetScreenSize(Vec2 px) { S().screen = px; }

void Input::ReleaseAll() {
    State& s = S();
    // The up edges are taken from the held names before those are cleared, so game code sees an
    // ordinary release.
    for (auto& k : s.held) s.up.insert(k);
    s.held.clear();
    s.physicalHeld.clear();
    for (auto& axis : s.padAxes) axis.second = 0;  // at rest, the entries kept
    for (int i = 0; i < 3; ++i) {
        if (s.buttons[i]) s.buttonsUp[i] = true;
        s.buttons[i] = false;
    }
}

// A fresh State also drops the key map and restores the default screen size and look settings.
void Input::Reset() { S() = State{}; }

}  // namespace engine
