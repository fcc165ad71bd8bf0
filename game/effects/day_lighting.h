#pragma once
// The light of each day: the campaign moves from morning through noon and evening into night.
// On start it sets the sun, sky, ambient light and fog for the day being played, and after
// dusk lights the street lamps (a glow at the head, a pool of light on the pavement) and a
// share of the windows.
//
//   {"type": "DayLighting", "skyColors": ["#9cc8ec", ...], "nightLevels": [0, ..., 1], ...}
//
// Each list holds one entry per day (Day 1 first); a day past the end of a list takes its
// last entry, an empty list leaves that part of the scene as it is.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class DayLighting : public engine::Component {
public:
    std::vector<engine::Color> sunColors;
    std::vector<float> sunIntensities;
    std::vector<engine::Vec3> sunAngles;  // euler degrees of the sun object
    std::vector<engine::Color> skyColors;
    std::vector<engine::Color> ambientColors;
    std::vector<engine::Color> fogColors;
    std::vector<float> nightLevels;       // 0 broad day .. 1 full night

    int day = 0;                          // 0: the level being played
    float lampsOnAt = 0.45f;              // night level from which lamps and windows are lit
    std::string lampName = "Lamp";        // lamp heads, found by name
    std::string windowPrefix = "Windows"; // window bands, found by name
    float litWindowShare = 0.55f;         // of the bands, chosen the same way each time
    engine::Color lampColor{1, 0.86f, 0.55f, 1};
    engine::Color windowColor{1, 0.78f, 0.42f, 1};

    void Start() override;
    // Sets the look of a day (1-based) now.
    void ApplyDay(int dayNumber);
    int AppliedDay() const { return applied_; }
    // 0 broad day .. 1 full night: of the day applied, or before that of the day Start will
    // apply (sounds that follow the light can set up before it).
    float NightLevel() const;
    bool LampsLit() const { return lit_; }

private:
    void LightTheNight(float night, float lightLevel);
    int applied_ = 0;
    bool lit_ = false;
};

}  // namespace game
