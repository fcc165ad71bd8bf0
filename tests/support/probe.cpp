/*
 * Registers the probe's fields and methods under string names, so reflection can set and call
 * them.
 */
#include "tests/support/probe.h"

#include "engine/core/reflection.h"

namespace test {
using engine::TypeBuilder;
SKY_COMPONENT(Probe) {
    b.Field("label", &Probe::label);
    b.Field("updates", &Probe::updates);
    b.Op("Ping", &Probe::Ping);
    b.Op("PingInt", &Probe::PingInt);
    b.Op("PingString", &Probe::PingString);
}
}  // namespace test
