#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/render/enabled_list.h"

namespace engine {
namespace {
std::vector<ParticleEmitter*>& Enabled() {
    static std::vector<ParticleEmitter*> list;
    return list;
}
size_t& Live() {
    static size_t n = 0;
    return n;
}
}  // namespace

SKY_COMPONENT(ParticleEmitter) {
    b.Field("emitting", &ParticleEmitter::emitting);
    b.Field("rate", &ParticleEmitter::rate);
    b.Field("lifetime", &ParticleEmitter::lifetime);
    b.Field("speed", &ParticleEmitter::speed);
    b.Field("direction", &ParticleEmitter::direction);
    b.Field("spread", &ParticleEmitter::spread);
    b.Field("gravity", &ParticleEmitter::gravity);
    b.Field("drag", &ParticleEmitter::drag);
    b.Field("startSize", &ParticleEmitter::startSize);
    b.Field("endSize", &ParticleEmitter::endSize);
    b.Field("startColor", &ParticleEmitter::startColor);
    b.Field("endColor", &ParticleEmitter::endColor);
    b.Field("intensity", &ParticleEmitter::intensity);
    b.Field("maxParticles", &ParticleEmitter::maxParticles);
    b.Field("seed", &ParticleEmitter::seed);
    b.Op("Burst", &ParticleEmitter::BurstOp);
}

const std::vector<ParticleEmitter*>& ParticleEmitter::AllEnabled() { return Enabled(); }

// Made with the scene, so that an emitter first lit mid-game (the jetpack's trail) allocates
// nothing then.
void ParticleEmitter::OnLoaded() { particles_.reserve(size_t(std::max(maxParticles, 0))); }

void ParticleEmitter::Awake() {
    state_ = uint32_t(seed) * 2654435761u + 1;
    particles_.reserve(size_t(std::max(maxParticles, 0)));  // bursts in play allocate nothing
}
ParticleEmitter::ParticleEmitter() { EnabledBuilt(Enabled(), Live()); }
ParticleEmitter::~ParticleEmitter() { --Live(); }
void ParticleEmitter::OnEnable() { EnabledAdd(Enabled(), this, slot_); }
void ParticleEmitter::OnDisable() {
    EnabledRemove(Enabled(), this, slot_, &ParticleEmitter::slot_);
    // Coming back (a jetpack lit again) starts a fresh trail rather than an old one frozen in the air.
    particles_.clear();
    carry_ = 0;
}

float ParticleEmitter::Random() {
    state_ = state_ * 1664525u + 1013904223u;
    return float(state_ >> 8) / float(1u << 24);
}

void ParticleEmitter::Spawn() {
    if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
    const Transform& t = transform();
    Vec3 d = t.TransformDirection(direction.Normalized());
    // A random direction inside the cone: tilt by up to `spread` around any axis across d.
    Vec3 side = std::fabs(d.y) < 0.9f ? Cross(d, Vec3::Up()).Normalized() : Cross(d, Vec3::Right()).Normalized();
    Vec3 other = Cross(d, side);
    float tilt = std::tan(spread * 0.0174533f * Random());
    float turn = 6.2831853f * Random();
    Vec3 dir = (d + (side * std::cos(turn) + other * std::sin(turn)) * tilt).Normalized();
    Particle p;
    p.position = t.position();
    p.velocity = dir * speed * (0.75f + 0.5f * Random());
    p.life = std::max(0.01f, lifetime * (0.8f + 0.4f * Random()));
    particles_.push_back(p);
}

void ParticleEmitter::Burst(int count) {
    if (count <= 0) return;
    if (particles_.empty()) WakeUpdates();  // it may be resting
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEmitter::SetEmitting(bool on) {
    emitting = on;
    if (on) WakeUpdates();
}

void ParticleEmitter::Update() {
    float dt = Time::deltaTime;
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= std::max(0.f, 1 - drag * dt);
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (!emitting) {
        // Idle (every walker's hit sparks, most of the time): out of the update pass until a
        // burst, SetEmitting or being enabled again.
        if (particles_.empty()) RestUpdates(kUntilWoken);
        return;
    }
    carry_ += std::max(rate * std::max(intensity, 0.f), 0.f) * dt;
    int n = int(carry_);
    carry_ -= float(n);
    Burst(std::min(n, std::max(maxParticles, 0)));
}

}  // namespace engine
