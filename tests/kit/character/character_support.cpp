/*
 * Registers Hit by name, so that bindings can call it.
 */
#include "engine/core/reflection.h"
#include "tests/kit/character/character_fixture.h"

namespace test {

using engine::TypeBuilder;
SKY_COMPONENT(CallCounter) { b.Op("Hit", &CallCounter::Hit); }

}  // namespace test
