#include "game/effects/footsteps.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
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

namespace {
// The camera the crowd listens from, found once a frame rather than by every walker.
const engine::Camera* ListeningCamera() {
    static long long frame = -1;
    static engine::Handle<engine::Camera> cam;
    if (frame != engine::Time::frameCount) {
        frame = engine::Time::frameCount;
        cam.Reset(engine::Camera::main());
    }
    return cam.Get();
}
}  // namespace

void Footsteps::OnEnable() { nextLook_ = 0; }

void Footsteps::LateUpdate() {
    // Well out of hearing (most of the crowd) it does not even look until the camera could
    // have come within hearing; the walk starts afresh there anyway.
    const double left = nextLook_ - engine::Time::time;
    if (left > 0 && left <= kFarLookEvery) return;  // (a clock set back looks at once)
    float dt = engine::Time::deltaTime;
    engine::Vec3 at = transform().position();
    const engine::Camera* cam = ListeningCamera();
    float d2 = cam ? (cam->transform().position() - at).SqrLength() : 0;
    const float far = hearingRange * 1.5f;
    if (d2 > far * far) {
        // Cleared once on leaving, so a far walker's look only reads.
        if (measuring_) {
            motion_ = MotionProbe{};
            walked_ = 0;
            measuring_ = false;
        }
        float wait = std::min(kFarLookEvery, (std::sqrt(d2) - far) / kClosing);
        nextLook_ = engine::Time::time + double(wait);
        // Out of the pass for half the frames the wait lasts at this frame's length, so frames
        // up to twice as long still wake it in time; waking early, the clock above holds it.
        if (dt > 0) {
            const float frames = wait / dt * 0.5f;
            if (frames >= 1) RestLateUpdates(unsigned(frames));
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
