#pragma once
// The level's time limit on a label as m:ss. Counts only while a level is being played (after
// the objective is confirmed, not paused, not over), turns the label orange under 11 seconds
// and, once at time-up, hands the decision to the result screen's FailChecker.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace game {

class GameOverScript;

class Countdown : public engine::Component {
public:
    engine::Handle<GameOverScript> gameOverScript;
    float timeLeft = 0;
    bool stop = true;  // not counting: before the start and after time-up
    float minutes = 0;
    float seconds = 0;  // within the minute, at most 59
    engine::Handle<engine::Text> text;
    bool timerWarning = false;

    void Start() override;
    void Update() override;
    void startTimer(float from);

    engine::Routine UpdateDisplay();
    engine::Routine TimerWarningSound();

    // "m:ss": whole minutes, then the seconds rounded to the nearest whole number.
    static std::string Format(float minutes, float seconds);

private:
    void Step();
};

}  // namespace game
