/*
 * Maps ease names to plain function pointers through a fixed table built at compile time. FindEase
 * does the lookup, and EaseOrDefault adds the warning and the fallback on top of it; Ease is the
 * one-shot form of the same path. A caller that steps a curve over many frames does better to keep
 * the returned pointer, as Tween::Start does, since each lookup by name scans the table and an
 * unknown name logs again.
 */
#include "kit/tween/ease.h"

#include <tweeny/tweeny.h>

#include <array>

#include "engine/core/log.h"

namespace kit {
namespace {

using E = tweeny::easing;

// Fixing start 0 and end 1 makes the curve return the share of the way travelled, and gives every
// curve the same signature so that one table can hold them.
template <class Curve>
float Run(float p) {
    return Curve::template run<float>(p, 0.f, 1.f);
}

struct Named {
    std::string_view name;
    EaseFn fn;
};

// The usual Penner names, mapped onto tweeny's curves.
constexpr std::array kCurves{
    Named{"linear", &Run<E::linearEasing>},
    Named{"easeInQuad", &Run<E::quadraticInEasing>},
    Named{"easeOutQuad", &Run<E::quadraticOutEasing>},
    Named{"easeInOutQuad", &Run<E::quadraticInOutEasing>},
    Named{"easeInCubic", &Run<E::cubicInEasing>},
    Named{"easeOutCubic", &Run<E::cubicOutEasing>},
    Named{"easeInOutCubic", &Run<E::cubicInOutEasing>},
    Named{"easeInQuart", &Run<E::quarticInEasing>},
    Named{"easeOutQuart", &Run<E::quarticOutEasing>},
    Named{"easeInOutQuart", &Run<E::quarticInOutEasing>},
    Named{"easeInQuint", &Run<E::quinticInEasing>},
    Named{"easeOutQuint", &Run<E::quinticOutEasing>},
    Named{"easeInOutQuint", &Run<E::quinticInOutEasing>},
    Named{"easeInSine", &Run<E::sinusoidalInEasing>},
    Named{"easeOutSine", &Run<E::sinusoidalOutEasing>},
    Named{"easeInOutSine", &Run<E::sinusoidalInOutEasing>},
    Named{"easeInExpo", &Run<E::exponentialInEasing>},
    Named{"easeOutExpo", &Run<E::exponentialOutEasing>},
    Named{"easeInOutExpo", &Run<E::exponentialInOutEasing>},
    Named{"easeInCirc", &Run<E::circularInEasing>},
    Named{"easeOutCirc", &Run<E::circularOutEasing>},
    Named{"easeInOutCirc", &Run<E::circularInOutEasing>},
    Named{"easeInBack", &Run<E::backInEasing>},
    Named{"easeOutBack", &Run<E::backOutEasing>},
    Named{"easeInOutBack", &Run<E::backInOutEasing>},
    Named{"easeInElastic", &Run<E::elasticInEasing>},
    Named{"easeOutElastic", &Run<E::elasticOutEasing>},
    Named{"easeInOutElastic", &Run<E::elasticInOutEasing>},
    Named{"easeInBounce", &Run<E::bounceInEasing>},
    Named{"easeOutBounce", &Run<E::bounceOutEasing>},
    Named{"easeInOutBounce", &Run<E::bounceInOutEasing>},
};

}  // namespace

// Both aliases are swapped for the real name before the search. The match is exact, so case
// matters.
EaseFn FindEase(std::string_view name) {
    if (name.empty() || name == "default") name = kDefaultEase;
    for (const Named& c : kCurves)
        if (c.name == name) return c.fn;
    return nullptr;
}

EaseFn EaseOrDefault(std::string_view name) {
    if (EaseFn fn = FindEase(name)) return fn;
    engine::Log::Warning("tween: unknown ease '" + std::string(name) + "', using " + std::string(kDefaultEase));
    // This relies on kDefaultEase naming a row of kCurves; if that row were renamed alone, the
    // result would be null and Ease would call through it.
    return FindEase(kDefaultEase);
}

float Ease(std::string_view name, float progress) { return EaseOrDefault(name)(progress); }

// Names come in table order, without the alias "default".
std::vector<std::string> EaseNames() {
    std::vector<std::string> names;
    for (const Named& c : kCurves) names.emplace_back(c.name);
    return names;
}

}  // namespace kit
