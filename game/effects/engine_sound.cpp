#include "game/effects/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/effects/looped_voice.h"
#include "kit/vehicle/traffic_driver.h"
#include "kit/vehicle/vehicle_controller.h"

namespace game {

SKY_COMPONENT(EngineSound) {
    b.Field("idleClip", &EngineSound::idleClip);
    b.Field("revClip", &EngineSound::revClip);
    b.Field("topSpeed", &EngineSound::topSpeed);
    b.Field("volume", &EngineSound::volume);
    b.Field("hearingRange", &EngineSound::hearingRange);
    b.Field("idlePitch", &EngineSound::idlePitch);
    b.Field("topPitch", &EngineSound::topPitch);
    b.Field("throttleRevs", &EngineSound::throttleRevs);
    b.Field("revRise", &EngineSound::revRise);
    b.Field("revFall", &EngineSound::revFall);
}

void EngineSound::Start() {
    idle_ = AddLoopedVoice(gameObject(), idleClip, idlePitch);
    rev_ = AddLoopedVoice(gameObject(), revClip, idlePitch);
}

float EngineSound::IdleVolume() const { return idle_ ? idle_->volume : 0; }
float EngineSound::RevVolume() const { return rev_ ? rev_->volume : 0; }
float EngineSound::Rate() const { return idle_ ? idle_->pitch : idlePitch; }

void EngineSound::Silence() {
    if (idle_->IsPlaying()) idle_->Stop();
    if (rev_->IsPlaying()) rev_->Stop();
    idle_->volume = rev_->volume = 0;
    revs_ = 0;
}

void EngineSound::LateUpdate() {
    if (!idle_ || !rev_) return;
    const float dt = engine::Time::deltaTime;
    float speed = motion_.Sample(transform().position(), dt);
    const engine::Camera* cam = engine::Camera::main();
    float d = cam ? engine::Distance(cam->transform().position(), transform().position()) : 0;
    // A parked vehicle (a driver component set to off) is silent until someone starts it.
    const auto* driver = GetComponent<kit::TrafficDriver>();
    const bool off = driver && driver->status == kit::TrafficDriver::Status::EmptyOff;
    if (d > hearingRange || off) {
        Silence();
        return;
    }
    // Where speed and the pedal put the revs: the throttle pulls them above what the speed
    // gives (the engine is working), less so the faster it already goes.
    const auto* controller = GetComponent<kit::VehicleController>();
    float throttle = controller ? std::clamp(controller->Throttle(), 0.f, 1.f) : 0;
    float t = std::clamp(speed / std::max(topSpeed, 0.01f), 0.f, 1.f);
    float target = std::clamp(t + throttleRevs * throttle * (1 - t), 0.f, 1.f);
    float rate = target > revs_ ? revRise : revFall;
    revs_ += (target - revs_) * (1 - std::exp(-std::max(rate, 0.f) * dt));
    revs_ = std::clamp(revs_, 0.f, 1.f);

    float near = 1 - d / std::max(hearingRange, 0.01f);
    near *= near;
    // In 1/64 (volume) and 1/100 (pitch) steps: a passing car sends a change every few frames,
    // not every frame.
    auto step = [](float v, float n) { return std::round(v * n) / n; };
    idle_->volume = step(volume * near * (1 - 0.7f * revs_), 64);
    rev_->volume = step(volume * near * revs_, 64);
    idle_->pitch = rev_->pitch = std::max(step(idlePitch + (topPitch - idlePitch) * revs_, 100), 0.05f);
    if (!idle_->IsPlaying()) idle_->Play();
    if (!rev_->IsPlaying()) rev_->Play();
}

void EngineSound::OnDisable() {
    if (idle_) idle_->Stop();
    if (rev_) rev_->Stop();
}

}  // namespace game
