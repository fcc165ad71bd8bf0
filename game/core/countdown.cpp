#include "game/core/countdown.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/level_constants.h"
#include "game/menus/sound_manger_script.h"
#include "game/results/game_over_script.h"

namespace game {

namespace {
constexpr engine::Color kWarningOrange{255 / 255.f, 111 / 255.f, 0, 1};
constexpr float kNoLevelSeconds = 1000;  // a scene started without a level number
}  // namespace

void Countdown::Start() {
    const int level = GameConstants::levelNo;
    if (level > 10) {
        // No entry in the table: never read past it.
        engine::Log::Error("levelNo " + std::to_string(level) + " is outside 1..10");
        return;
    }
    startTimer(level >= 1 ? float(LevelConstants::levelTime[size_t(level - 1)]) : kNoLevelSeconds);
}

void Countdown::Update() { Step(); }

void Countdown::startTimer(float from) {
    stop = false;
    timeLeft = from;
    Step();
    StartRoutine(UpdateDisplay());
}

void Countdown::Step() {
    // The countdown holds before the objective is confirmed, while paused and once the level ended.
    if (GameConstants::isGameOver || GameConstants::isGamePause || !GameConstants::isGameStarted || stop) return;

    timeLeft -= engine::Time::deltaTime;
    minutes = std::floor(timeLeft / 60.f);
    seconds = std::min(std::fmod(timeLeft, 60.f), 59.f);

    if (minutes < 0) {
        stop = true;
        minutes = 0;
        seconds = 0;
        if (gameOverScript) gameOverScript->FailChecker();
        else engine::Log::Error("Countdown: gameOverScript is not set; time-up reaches no result screen");
    }

    if (minutes == 0 && seconds < 11 && !timerWarning) {
        if (text) text->color = kWarningOrange;
        timerWarning = true;
        StartRoutine(TimerWarningSound());
    } else if (seconds > 11) {
        if (text) text->color = engine::Color::White();
        timerWarning = false;
    }
}

std::string Countdown::Format(float minutes, float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", std::lround(minutes), std::lround(seconds));
    return buf;
}

engine::Routine Countdown::UpdateDisplay() {
    while (!stop) {
        if (text) text->text = Format(minutes, seconds);
        co_await engine::WaitForSeconds{0.2f};
    }
}

engine::Routine Countdown::TimerWarningSound() {
    // One tick a second while the warning is on and the level is being played; silent once
    // the time is up, so a level that goes on after time-up does not tick forever.
    while (timerWarning && !GameConstants::isGameOver && !GameConstants::isGamePause) {
        GameManager* registry = GameManager::Instence.Get();
        if (!stop && registry && registry->_soundManager) registry->_soundManager->PlayAudioClip("timerWarning");
        co_await engine::WaitForSeconds{1};
    }
}

using engine::TypeBuilder;
SKY_COMPONENT(Countdown) {
    b.Field("gameOverScript", &Countdown::gameOverScript);
    b.Field("timeLeft", &Countdown::timeLeft);
    b.Field("stop", &Countdown::stop);
    b.Field("minutes", &Countdown::minutes);
    b.Field("seconds", &Countdown::seconds);
    b.Field("text", &Countdown::text);
    b.Field("timerWarning", &Countdown::timerWarning);
    b.Op("startTimer", &Countdown::startTimer);
}

}  // namespace game
