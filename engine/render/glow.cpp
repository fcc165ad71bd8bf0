/*
 * Registers Glow's fields for reflection and keeps the shared list behind AllEnabled, which
 * enabling and disabling a glow update through its slot_.
 */
#include "engine/render/glow.h"

#include "engine/core/reflection.h"
#include "engine/render/enabled_list.h"

namespace engine {
namespace {
// Built on first call, so it exists however early a glow is constructed.
std::vector<Glow*>& Enabled() {
    static std::vector<Glow*> list;
    return list;
}
size_t& Live() {
    static size_t n = 0;
    return n;
}
}  // namespace

SKY_COMPONENT(Glow) {
    b.Field("size", &Glow::size);
    b.Field("color", &Glow::color);
    b.Field("flat", &Glow::flat);
}

const std::vector<Glow*>& Glow::AllEnabled() { return Enabled(); }
Glow::Glow() { EnabledBuilt(Enabled(), Live()); }
Glow::~Glow() { --Live(); }
void Glow::OnEnable() { EnabledAdd(Enabled(), this, slot_); }
void Glow::OnDisable() { EnabledRemove(Enabled(), this, slot_, &Glow::slot_); }

}  // namespace engine
