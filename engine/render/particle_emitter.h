#pragma once
// Glowing particles thrown from its object into the world: jetpack flames and smoke trails,
// sparks around a pick-up, a puff where a blow lands. Particles live in world space, so a
// moving emitter leaves a trail. Simulated on scaled time; the same seed gives the same
// particles.
//
//   {"type": "ParticleEmitter", "rate": 40, "lifetime": 0.4, "speed": 3, "direction": [0, -1, 0],
//    "startSize": 0.3, "endSize": 0.05, "startColor": "#ffd27aff", "endColor": "#ff3b0000"}
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class ParticleEmitter : public Component {
public:
    bool emitting = true;     // in play, turned on with SetEmitting (an idle emitter rests)
    float rate = 20;          // particles per second, times intensity
    float lifetime = 0.5f;    // seconds
    float speed = 1;          // initial, along direction
    Vec3 direction{0, 1, 0};  // local to the object
    float spread = 15;        // degrees of random cone around direction
    float gravity = 0;        // world-space acceleration along -y
    float drag = 0;           // per second
    float startSize = 0.2f, endSize = 0.05f;
    Color startColor{1, 0.85f, 0.4f, 1}, endColor{1, 0.3f, 0, 0};
    float intensity = 1;      // game code turns it up or down (brightness, size and rate)
    int maxParticles = 64;
    int seed = 1;

    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1;
    };

    // Throws `count` particles at once (a burst), emitting or not.
    void Burst(int count);
    void SetEmitting(bool on);
    void Clear() { particles_.clear(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    void OnLoaded() override;  // room for its particles
    void Awake() override;
    ParticleEmitter();
    ~ParticleEmitter() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // For scene events: a burst of a dozen.
    void BurstOp() { Burst(12); }

    static const std::vector<ParticleEmitter*>& AllEnabled();

private:
    void Spawn();
    float Random();  // 0..1
    std::vector<Particle> particles_;
    float carry_ = 0;  // fractional particles owed
    uint32_t state_ = 1;
    size_t slot_ = 0;
};

}  // namespace engine
