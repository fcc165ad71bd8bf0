/*
 * Keeps two looping voices, day and night, balanced to the scene's light. Start creates both
 * voices and finds the first DayLighting on an active object; each Update then moves the blend
 * towards that component's night level and sets the volumes from it.
 */
#include "game/effects/city_ambience.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/effects/day_lighting.h"
#include "game/effects/looped_voice.h"

namespace game {

SKY_COMPONENT(CityAmbience) {
    b.Field("dayClip", &CityAmbience::dayClip);
    b.Field("nightClip", &CityAmbience::nightClip);
    b.Field("volume", &CityAmbience::volume);
    b.Field("fadeSeconds", &CityAmbience::fadeSeconds);
}

void CityAmbience::Start() {
    dayBed_ = AddLoopedVoice(gameObject(), dayClip);
    nightBed_ = AddLoopedVoice(gameObject(), nightClip);
    for (engine::Component* c : world().AllComponents())
        if (auto* l = engine::ComponentCast<DayLighting>(c); l && l->gameObject().ActiveInHierarchy()) {
            light_ = l;
            break;
        }
}

float CityAmbience::DayVolume() const { return dayBed_ ? dayBed_->volume : 0; }
float CityAmbience::NightVolume() const { return nightBed_ ? nightBed_->volume : 0; }

void CityAmbience::Update() {
    if (!dayBed_ || !nightBed_) return;
    const float target = light_ ? light_->NightLevel() : 0;
    if (!started_) {
        night_ = target;  // the level opens on its own bed, not a fade from day
        started_ = true;
    } else {
        // Largest change this frame: with a 2 second fade, a 0.02 second frame moves the blend by
        // 0.01. Unscaled time keeps the fade going while game time is stopped, and the floor
        // avoids a division by zero.
        const float most = engine::Time::unscaledDeltaTime / std::max(fadeSeconds, 0.01f);
        night_ += std::clamp(target - night_, -most, most);
    }
    // Equal power: the bed stays as loud through the cross-fade. In 1/64 steps, so a fade
    // sends a change every few frames.
    const float quarter = 1.5707963f * night_;
    // Rounding also brings a nearly silent bed to exactly 0, which lets it stop. Halfway at volume
    // 0.3, each bed gets 0.212, rounded to 14/64.
    auto step = [](float v) { return std::round(v * 64) / 64; };
    auto drive = [](engine::AudioSource& s, float v) {
        s.volume = v;
        if (v > 0 && !s.IsPlaying()) s.Play();
        else if (v <= 0 && s.IsPlaying()) s.Stop();
    };
    drive(*dayBed_, step(volume * std::cos(quarter)));
    drive(*nightBed_, step(volume * std::sin(quarter)));
}

// The blend is kept, so the next Update restarts the audible beds where they were.
void CityAmbience::OnDisable() {
    if (dayBed_) dayBed_->Stop();
    if (nightBed_) nightBed_->Stop();
}

}  // namespace game
