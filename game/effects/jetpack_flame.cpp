#include "game/effects/jetpack_flame.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/render/particle_emitter.h"

namespace game {

SKY_COMPONENT(JetpackFlame) {
    b.Field("idle", &JetpackFlame::idle);
    b.Field("full", &JetpackFlame::full);
    b.Field("fullSpeed", &JetpackFlame::fullSpeed);
}

void JetpackFlame::Start() {
    for (auto* e : gameObject().GetComponentsInChildren<engine::ParticleEmitter>(true)) emitters_.emplace_back(e);
}

void JetpackFlame::LateUpdate() {
    float speed = motion_.Sample(transform().position(), engine::Time::deltaTime);
    float t = std::clamp(speed / std::max(fullSpeed, 0.01f), 0.f, 1.f);
    intensity_ = idle + (full - idle) * t;
    for (auto& e : emitters_)
        if (e) e->intensity = intensity_;
}

}  // namespace game
