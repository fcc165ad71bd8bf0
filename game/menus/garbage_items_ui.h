#pragma once
// The collected-items panel.
#include "engine/core/component.h"

namespace game {

class GarbageItems_UI : public engine::Component {
public:
};

}  // namespace game
