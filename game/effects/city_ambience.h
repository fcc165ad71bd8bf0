#pragma once
// The city's sound bed, following the day's light: the daytime bed (far traffic, air, a bird)
// and the night's (crickets, far quieter traffic), cross-faded at equal power by the night
// level of the DayLighting in the scene (day only without one). A night day starts on the
// night bed; a change of day glides over `fadeSeconds`. Adds its two looping AudioSources
// (Effects group) when it starts; a bed faded out stops its voice.
//
//   {"type": "CityAmbience", "dayClip": "city_ambience", "nightClip": "city_night", "volume": 0.3}
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game {

class DayLighting;

class CityAmbience : public engine::Component {
public:
    std::string dayClip = "city_ambience";
    std::string nightClip = "city_night";
    float volume = 0.3f;
    float fadeSeconds = 2;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    float Night() const { return night_; }  // the cross-fade now: 0 day bed .. 1 night bed
    float DayVolume() const;
    float NightVolume() const;

private:
    engine::Handle<engine::AudioSource> dayBed_, nightBed_;
    engine::Handle<DayLighting> light_;
    float night_ = 0;
    bool started_ = false;
};

}  // namespace game
