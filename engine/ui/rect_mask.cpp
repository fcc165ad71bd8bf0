/*
 * Registers RectMask without fields; an enabled one on the object clips.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/reflection.h"

namespace engine {

SKY_COMPONENT(RectMask) {}

}  // namespace engine
