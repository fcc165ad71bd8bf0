#include "engine/render/screen_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {
namespace {
float strength_ = 0, length_ = 0;
double start_ = 0;

// What is left of the current shake, 1 at its start to 0 at its end; on real time, so a
// shake dies away while the game is paused too.
float Left() {
    if (length_ <= 0) return 0;
    double f = 1 - (Time::unscaledTime - start_) / length_;
    return float(std::clamp(f, 0.0, 1.0));
}
}  // namespace

void ScreenShake::Add(float strength, float seconds) {
    if (strength <= 0 || seconds <= 0) return;
    if (strength < strength_ * Left()) return;
    strength_ = strength;
    length_ = seconds;
    start_ = Time::unscaledTime;
}

bool ScreenShake::Active() { return Left() > 0; }

void ScreenShake::Reset() { strength_ = length_ = 0; }

Vec3 ScreenShake::Offset() {
    float left = Left();
    if (left <= 0) return {};
    float a = strength_ * left * left;
    // Unrelated fast wobbles per axis read as a jolt, not a sway.
    float t = float(Time::unscaledTime - start_) * 60;
    return {a * std::sin(t * 1.7f) * std::cos(t * 0.9f), a * std::sin(t * 2.3f + 1), a * 0.5f * std::sin(t * 1.3f + 2)};
}

Mat4 ScreenShake::Apply(const Mat4& view) {
    Vec3 o = Offset();
    if (o == Vec3{}) return view;
    // Moving the camera by o moves the world by -o in camera space: subtract the rotated offset.
    Mat4 out = view;
    for (int row = 0; row < 3; ++row)
        out.At(row, 3) -= view.At(row, 0) * o.x + view.At(row, 1) * o.y + view.At(row, 2) * o.z;
    return out;
}

}  // namespace engine
