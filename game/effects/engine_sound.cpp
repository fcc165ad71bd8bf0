#include "game/effects/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "kit/vehicle/traffic_driver.h"

namespace game {

SKY_COMPONENT(EngineSound) {
    b.Field("idleClip", &EngineSound::idleClip);
    b.Field("revClip", &EngineSound::revClip);
    b.Field("topSpeed", &EngineSound::topSpeed);
    b.Field("volume", &EngineSound::volume);
    b.Field("hearingRange", &EngineSound::hearingRange);
}

void EngineSound::Start() {
    auto make = [&](const std::string& clip) {
        auto* s = gameObject().AddComponent<engine::AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->playOnAwake = false;
        s->volume = 0;
        return s;
    };
    idle_ = make(idleClip);
    rev_ = make(revClip);
}

float EngineSound::IdleVolume() const { return idle_ ? idle_->volume : 0; }
float EngineSound::RevVolume() const { return rev_ ? rev_->volume : 0; }

void EngineSound::LateUpdate() {
    if (!idle_ || !rev_) return;
    float speed = motion_.Sample(transform().position(), engine::Time::deltaTime);
    const engine::Camera* cam = engine::Camera::main();
    float d = cam ? engine::Distance(cam->transform().position(), transform().position()) : 0;
    // A parked vehicle (a driver component set to off) is silent until someone starts it.
    const auto* driver = GetComponent<kit::TrafficDriver>();
    const bool off = driver && driver->status == kit::TrafficDriver::Status::EmptyOff;
    if (d > hearingRange || off) {
        if (idle_->IsPlaying()) idle_->Stop();
        if (rev_->IsPlaying()) rev_->Stop();
        idle_->volume = rev_->volume = 0;
        return;
    }
    float near = 1 - d / std::max(hearingRange, 0.01f);
    near *= near;
    float t = std::clamp(speed / std::max(topSpeed, 0.01f), 0.f, 1.f);
    // In 1/64 steps: a passing car sends a change every few frames, not every frame.
    auto step = [](float v) { return std::round(v * 64) / 64; };
    idle_->volume = step(volume * near * (1 - 0.7f * t));
    rev_->volume = step(volume * near * t);
    if (!idle_->IsPlaying()) idle_->Play();
    if (!rev_->IsPlaying()) rev_->Play();
}

void EngineSound::OnDisable() {
    if (idle_) idle_->Stop();
    if (rev_) rev_->Stop();
}

}  // namespace game
