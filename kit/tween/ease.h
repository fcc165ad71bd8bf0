#pragma once
// Named ease curves for tweens: a progress in [0, 1] maps to a share of the way travelled
// (0 at the start, 1 at the end; overshooting curves leave [0, 1] in between).
#include <string>
#include <string_view>
#include <vector>

namespace kit {

using EaseFn = float (*)(float progress);

// The curve used for "default", an empty name and unknown names.
inline constexpr std::string_view kDefaultEase = "easeOutQuad";

// nullptr for an unknown name. "default" and "" give the default curve.
EaseFn FindEase(std::string_view name);
// Like FindEase, but an unknown name logs a warning and falls back to the default curve.
EaseFn EaseOrDefault(std::string_view name);
float Ease(std::string_view name, float progress);
std::vector<std::string> EaseNames();

}  // namespace kit
