#include "game/effects/footsteps.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

SKY_COMPONENT(Footsteps) {
    b.Field("clip", &Footsteps::clip);
    b.Field("stepLength", &Footsteps::stepLength);
    b.Field("volume", &Footsteps::volume);
    b.Field("hearingRange", &Footsteps::hearingRange);
    b.Field("minSpeed", &Footsteps::minSpeed);
}

void Footsteps::Start() {
    clip_ = engine::Audio::LoadClip(clip);
    if (!GetComponent<engine::AudioSource>())
        engine::Log::Error("Footsteps on " + gameObject().Path() + " needs an AudioSource on the same object");
}

void Footsteps::LateUpdate() {
    float dt = engine::Time::deltaTime;
    engine::Vec3 at = transform().position();
    const engine::Camera* cam = engine::Camera::main();
    float d2 = cam ? (cam->transform().position() - at).SqrLength() : 0;
    if (d2 > hearingRange * hearingRange * 2.25f) {
        // Well out of hearing (most of the crowd) nothing is measured; the walk starts afresh.
        // Cleared once on leaving, so a far walker's frame only reads.
        if (measuring_) {
            motion_ = MotionProbe{};
            walked_ = 0;
            measuring_ = false;
        }
        return;
    }
    measuring_ = true;
    float d = std::sqrt(d2);
    motion_.Sample(at, dt);
    float speed = motion_.HorizontalSpeed();
    if (d > hearingRange || speed < minSpeed) {
        walked_ = 0;
        return;
    }
    // On the ground: something solid within a hand's breadth under the feet.
    if (!engine::Physics::Raycast(at + engine::Vec3{0, 0.3f, 0}, {0, -1, 0}, 0.45f)) return;
    walked_ += speed * dt;
    float stride = stepLength * (speed > 4 ? 1.3f : 1.f);
    if (walked_ < stride) return;
    walked_ -= stride;
    ++steps_;
    if (auto* source = GetComponent<engine::AudioSource>(); source && clip_) {
        float near = 1 - d / hearingRange;
        source->PlayOneShot(clip_, volume * (0.3f + 0.7f * near * near));
    }
}

}  // namespace game
