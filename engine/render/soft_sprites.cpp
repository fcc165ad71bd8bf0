/*
 * Gathers one frame's shadow and glow sprites from the enabled components of one world, dropping
 * sources too far from the eye. Shadows go to one output list, while glows and then particles
 * share the other. The output is emptied on entry, so a caller can reuse one frame object.
 */
#include "engine/render/soft_sprite.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/glow.h"
#include "engine/render/particle_emitter.h"

namespace engine {
namespace {

SoftSprite Sprite(Vec3 p, float size, Color c, float alpha, bool flat) {
    return SoftSprite{{p.x, p.y, p.z}, size, {c.r, c.g, c.b, alpha}, flat ? 1.f : 0.f};
}

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

void CollectSoftSprites(const World* world, Vec3 eye, float farDistance, SoftSpriteFrame& out) {
    out.Clear();
    // Room for a busy street made once, so sparks and flames appearing mid-game ask for none.
    if (out.glows.capacity() < 1024) out.glows.reserve(1024);
    if (out.shadows.capacity() < 256) out.shadows.reserve(256);
    const float far2 = farDistance * farDistance;
    auto near = [&](Vec3 p) { return (p - eye).SqrLength() <= far2; };
    // Shadows only close by: past a few dozen metres they are a few pixels and each costs a ray.
    const float shadowFar2 = std::min(far2, 90.f * 90.f);
    for (const BlobShadow* s : BlobShadow::AllEnabled()) {
        if (&s->world() != world || s->IsDestroyed()) continue;
        if ((s->transform().position() - eye).SqrLength() > shadowFar2) continue;
        Vec3 c;
        float size, alpha;
        // The three locals hold nothing until Place fills them, so they are read only when it
        // returns true.
        if (s->Place(c, size, alpha)) out.shadows.push_back(Sprite(c, size, Color::Black(), alpha, true));
    }
    for (const Glow* g : Glow::AllEnabled()) {
        if (&g->world() != world || g->IsDestroyed()) continue;
        Vec3 p = g->transform().position();
        if (!near(p)) continue;
        // A negative x scale gives size zero, not a mirrored sprite.
        float size = g->size * std::max(g->transform().lossyScale().x, 0.f);
        out.glows.push_back(Sprite(p, size, g->color, g->color.a, g->flat));
    }
    for (const ParticleEmitter* e : ParticleEmitter::AllEnabled()) {
        if (&e->world() != world || e->IsDestroyed() || e->Particles().empty()) continue;
        // Measured from the emitter, not each particle: its particles are kept or dropped
        // together, however far they have drifted.
        if (!near(e->transform().position())) continue;
        float boost = std::clamp(e->intensity, 0.f, 2.f);
        // Intensity 0 gives 0.7 of the size and zero alpha; 2 gives 1.3 of the size and doubled
        // alpha, capped below so that 0.7 becomes 1, not 1.4.
        float grow = 0.7f + 0.3f * boost;
        for (const ParticleEmitter::Particle& p : e->Particles()) {
            float t = std::clamp(p.age / p.life, 0.f, 1.f);
            Color c = Mix(e->startColor, e->endColor, t);
            float size = Lerp(e->startSize, e->endSize, t) * grow;
            out.glows.push_back(Sprite(p.position, size, c, std::min(c.a * boost, 1.f), false));
        }
    }
}

}  // namespace engine
