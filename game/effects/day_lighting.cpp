/*
 * Dresses the scene for a given day. ApplyDay picks that day's entries from the lists, writes them
 * to the first active light and render settings, and estimates how bright the scene has become.
 * That estimate goes to LightTheNight, which on a dark enough day colours the lamps and a share of
 * the windows and adds glows to the lamps. The day applied is remembered, so NightLevel can answer
 * other components from the same choice.
 */
#include "game/effects/day_lighting.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/glow.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/core/game_constants.h"

namespace game {

SKY_COMPONENT(DayLighting) {
    b.Field("sunColors", &DayLighting::sunColors);
    b.Field("sunIntensities", &DayLighting::sunIntensities);
    b.Field("sunAngles", &DayLighting::sunAngles);
    b.Field("skyColors", &DayLighting::skyColors);
    b.Field("ambientColors", &DayLighting::ambientColors);
    b.Field("fogColors", &DayLighting::fogColors);
    b.Field("nightLevels", &DayLighting::nightLevels);
    b.Field("day", &DayLighting::day);
    b.Field("lampsOnAt", &DayLighting::lampsOnAt);
    b.Field("lampName", &DayLighting::lampName);
    b.Field("windowPrefix", &DayLighting::windowPrefix);
    b.Field("litWindowShare", &DayLighting::litWindowShare);
    b.Field("lampColor", &DayLighting::lampColor);
    b.Field("windowColor", &DayLighting::windowColor);
}

namespace {

// Days beyond the list use its last entry: with 5 entries, day 7 gives index 4. An empty list
// gives null, and ApplyDay then leaves the scene's own value alone.
template <class T>
const T* Pick(const std::vector<T>& list, int day) {
    if (list.empty()) return nullptr;
    return &list[size_t(std::clamp(day, 1, int(list.size())) - 1)];
}

template <class T>
T* First(engine::World& world) {
    for (engine::Component* c : world.AllComponents())
        if (auto* t = engine::ComponentCast<T>(c); t && t->enabled() && t->gameObject().ActiveInHierarchy()) return t;
    return nullptr;
}

}  // namespace

float DayLighting::NightLevel() const {
    // Before a day is applied this falls back to the choice Start will make, so a caller that asks
    // earlier gets the same answer.
    int d = applied_ > 0 ? applied_ : day > 0 ? day : GameConstants::levelNo;
    const float* night = Pick(nightLevels, std::max(d, 1));
    return night ? std::clamp(*night, 0.f, 1.f) : 0;
}

void DayLighting::Start() { ApplyDay(day > 0 ? day : GameConstants::levelNo); }

void DayLighting::ApplyDay(int d) {
    d = std::max(d, 1);
    applied_ = d;
    engine::World& w = world();
    if (auto* sun = First<engine::Light>(w)) {
        if (auto* c = Pick(sunColors, d)) sun->color = *c;
        if (auto* i = Pick(sunIntensities, d)) sun->intensity = *i;
        if (auto* a = Pick(sunAngles, d)) sun->transform().SetEulerAngles(*a);
    }
    float light = 1;
    if (auto* rs = First<engine::RenderSettings>(w)) {
        if (auto* c = Pick(skyColors, d)) rs->skyColor = *c;
        if (auto* c = Pick(ambientColors, d)) rs->ambientLight = *c;
        if (auto* c = Pick(fogColors, d)) rs->fogColor = *c;
        // Read after the day's ambient colour is written, so the estimate describes the new light.
        // An ambient average of 0.2 with a sun intensity of 0.3 gives 0.35.
        light = (rs->ambientLight.r + rs->ambientLight.g + rs->ambientLight.b) / 3;
    }
    if (auto* i = Pick(sunIntensities, d)) light += 0.5f * *i;
    const float* night = Pick(nightLevels, d);
    LightTheNight(night ? *night : 0, light);
}

void DayLighting::LightTheNight(float night, float lightLevel) {
    // A day below the threshold does not set the flag, so a darker day can still light up later.
    // Once lit, further calls stop here; otherwise each would add another set of glows.
    if (night < lampsOnAt || lit_) return;
    lit_ = true;
    // Lit surfaces are shaded like any other, so they are given colours above 1 that the
    // night's dim light brings back to a warm glow.
    float boost = 1 / std::max(lightLevel, 0.15f);
    auto bright = [boost](engine::Color c) { return engine::Color{c.r * boost, c.g * boost, c.b * boost, 1}; };
    // The same windows light up every time: chosen by a hash of their path.
    auto hash = [](const std::string& s) {
        uint32_t h = 2166136261u;
        for (char ch : s) h = (h ^ uint8_t(ch)) * 16777619u;
        return h;
    };
    std::vector<engine::GameObject*> lamps;
    for (engine::Component* c : world().AllComponents()) {
        auto* r = dynamic_cast<engine::MeshRenderer*>(c);
        if (!r) continue;
        const std::string& name = r->gameObject().name;
        if (name == lampName) {
            r->color = bright(lampColor);
            lamps.push_back(&r->gameObject());
        } else if (!windowPrefix.empty() && name.compare(0, windowPrefix.size(), windowPrefix) == 0) {
            // A share of 0.25 lights the windows whose hash leaves a remainder of 0 to 249.
            if (float(hash(r->gameObject().Path()) % 1000) < litWindowShare * 1000) r->color = bright(windowColor);
        }
    }
    // Glows are added after the walk, so the component list does not change while it is being
    // read.
    for (engine::GameObject* lamp : lamps) {
        auto* head = lamp->AddComponent<engine::Glow>();
        // Divided by the lamp's scale to cancel it: at scale 2 the size is 0.9.
        head->size = 1.8f / std::max(lamp->transform().lossyScale().x, 0.01f);
        head->color = {lampColor.r, lampColor.g, lampColor.b, 0.55f};
        engine::GameObject* pool = world().CreateObject("LampPool", lamp);
        engine::Vec3 at = lamp->transform().position();
        // Set as a world position after parenting, which puts the pool directly below the lamp,
        // just above height zero.
        pool->transform().SetPosition({at.x, 0.06f, at.z});
        auto* glow = pool->AddComponent<engine::Glow>();
        glow->flat = true;
        glow->size = 7 / std::max(pool->transform().lossyScale().x, 0.01f);
        glow->color = {lampColor.r, lampColor.g * 0.9f, lampColor.b * 0.7f, 0.28f};
    }
}

}  // namespace game
