#pragma once
// The loading panel: loads the scene it was handed and shows the progress.
#include "engine/core/component.h"

namespace game {

class LoadingScript : public engine::Component {
public:
};

}  // namespace game
