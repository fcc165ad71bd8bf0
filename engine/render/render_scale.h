#pragma once
// How much of the window's resolution the 3D world is drawn at, for slow machines: at 0.5 the
// world is drawn at half the width and height and scaled up; the UI stays sharp at full size.
namespace engine {

constexpr float kMinRenderScale = 0.5f, kMaxRenderScale = 1.f;

float RenderScale();
// Clamped to [kMinRenderScale, kMaxRenderScale]; takes effect from the next frame.
void SetRenderScale(float scale);

}  // namespace engine
