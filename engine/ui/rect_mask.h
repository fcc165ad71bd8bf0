#pragma once
// Clips everything below this element to its rect, for drawing and for hits (scroll lists).
#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
