#include "game/effects/hit_feedback.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/screen_shake.h"

namespace game {

SKY_COMPONENT(HitFeedback) {
    b.Field("flashColor", &HitFeedback::flashColor);
    b.Field("flashTime", &HitFeedback::flashTime);
    b.Field("knockBack", &HitFeedback::knockBack);
    b.Field("knockTime", &HitFeedback::knockTime);
    b.Field("shake", &HitFeedback::shake);
    b.Field("shakeRange", &HitFeedback::shakeRange);
    b.Op("ShowHit", &HitFeedback::ShowHit);
}

void HitFeedback::ShowHit() {
    if (!gameObject().ActiveInHierarchy()) return;
    WakeUpdates();
    // Flash: tint every visible part; a second blow during the flash keeps the first colours.
    if (flashLeft_ <= 0) {
        flashed_.clear();
        for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
            flashed_.emplace_back(r, r->color);
            r->color = {std::min(1.f, r->color.r * 0.3f + flashColor.r * 0.7f),
                        std::min(1.f, r->color.g * 0.3f + flashColor.g * 0.7f),
                        std::min(1.f, r->color.b * 0.3f + flashColor.b * 0.7f), r->color.a};
        }
    }
    flashLeft_ = flashTime;

    engine::Vec3 here = transform().position();
    engine::Vec3 away = -transform().forward();
    if (gameObject().tag != "Player")
        if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
            engine::Vec3 d = here - player->transform().position();
            d.y = 0;
            if (d.Length() > 0.01f) away = d;
        }
    away.y = 0;
    away = away.Normalized();
    if (knockTime > 0) {
        // A blow during a push adds its step to what is left of the first.
        engine::Vec3 still = pushLeft_ > 0 ? push_ * pushLeft_ : engine::Vec3{};
        push_ = (still + away * knockBack) / knockTime;
        pushLeft_ = knockTime;
    }

    // The body's hit pose, where its animator has one.
    if (auto* a = gameObject().GetComponentInChildren<engine::Animator>(); a && a->HasParameter("Hit"))
        a->SetTrigger("Hit");

    if (engine::GameObject* sparks = gameObject().FindChild("HitSparks"))
        if (auto* e = sparks->GetComponent<engine::ParticleEmitter>()) e->Burst(10);

    if (engine::Camera* cam = engine::Camera::main()) {
        float d = engine::Distance(cam->transform().position(), here);
        if (d < shakeRange) engine::ScreenShake::Add(shake * (1 - 0.6f * d / shakeRange), 0.22f);
    }
}

void HitFeedback::Update() {
    float dt = engine::Time::deltaTime;
    if (pushLeft_ > 0) {
        float step = std::min(dt, pushLeft_);
        pushLeft_ -= step;
        transform().SetPosition(transform().position() + push_ * step);
    }
    if (flashLeft_ > 0) {
        flashLeft_ -= dt;
        if (flashLeft_ <= 0) Restore();
    }
    // Nothing showing: out of the update pass until the next blow (a crowd has one each).
    if (pushLeft_ <= 0 && flashLeft_ <= 0) RestUpdates(kUntilWoken);
}

void HitFeedback::OnDisable() {
    if (flashLeft_ > 0) Restore();
    flashLeft_ = pushLeft_ = 0;
}

void HitFeedback::Restore() {
    for (auto& [r, c] : flashed_)
        if (r) r->color = c;
    flashed_.clear();
    flashLeft_ = 0;
}

}  // namespace game
