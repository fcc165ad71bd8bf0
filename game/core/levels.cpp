// Level1 .. Level10: markers a scene may put on level objects; no state, no behaviour.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

#define SKY_LEVEL_MARKER(N)                     \
    class Level##N : public engine::Component {}; \
    SKY_COMPONENT(Level##N) {}

SKY_LEVEL_MARKER(1)
SKY_LEVEL_MARKER(2)
SKY_LEVEL_MARKER(3)
SKY_LEVEL_MARKER(4)
SKY_LEVEL_MARKER(5)
SKY_LEVEL_MARKER(6)
SKY_LEVEL_MARKER(7)
SKY_LEVEL_MARKER(8)
SKY_LEVEL_MARKER(9)
SKY_LEVEL_MARKER(10)

}  // namespace game
