/*
 * Registers the slider dialog's component, which exposes no fields or operations.
 */
#include "game/results/game_slider_script.h"

#include "engine/core/reflection.h"

namespace game {

using engine::TypeBuilder;
SKY_COMPONENT(GameSliderScript) {}

}  // namespace game
