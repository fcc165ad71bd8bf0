#pragma once
// What scroll bars and sliders share: their direction, the axis maths of dragging along a
// track, and calling value bindings.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

class RectTransform;

enum class BarDirection : int { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Where a point lies along a track rect, 0 at the start of the direction and 1 at its end
// (not clamped).
float AlongTrack(const Rect& track, Vec2 point, BarDirection d);
// Sets the anchors so the element spans [from, to] along the direction and the full track across.
void SpanAlongTrack(RectTransform& element, BarDirection d, float from, float to);

// Calls a value binding: an operation that takes a float gets the value, any other gets the
// argument stored in the binding. Returns the number of components called.
int InvokeWithValue(const Binding& binding, float value);
void NotifyValue(const std::vector<Binding>& bindings, const std::vector<std::function<void(float)>>& listeners,
                 float value);

}  // namespace engine
