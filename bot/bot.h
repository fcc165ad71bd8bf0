#pragma once
// A player made of code. From the main menu it plays every day in turn with a player's inputs
// only (the movement axes, keys, the pointer on what the screen shows) and reads only what a
// player sees: where things are and which controls are up. It walks the street graph, flies
// over what it cannot walk round, fights, picks up bags, searches bins, presses Next, and
// leaves the reward slider alone. Headless runs are deterministic for a given seed.
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bot/street_graph.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine
namespace game {
class PlayerCharacterController;
}

namespace bot {

struct DayResult {
    int day = 0;
    bool won = false;
    float seconds = 0;  // game seconds from the objective's OK to the result panel
    float limit = 0;
};

class Bot {
public:
    Bot(engine::Runtime& runtime, unsigned seed, StreetGraph streets, std::FILE* out = stdout);

    // Adds this frame's input; runs after the frame's own input was read.
    void Feed();
    bool Finished() const { return finished_; }
    int ExitStatus() const { return exitStatus_; }
    const std::vector<DayResult>& Results() const { return results_; }

private:
    enum class Move { Walk, TakeOff, Climb, Cruise, Descend, Land };

    // The screen.
    engine::GameObject* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;
    static engine::GameObject* Child(engine::GameObject* root, const std::string& name);
    bool Click(engine::GameObject* button);
    bool Click(const std::string& path) { return Click(Find(path)); }
    void Tap(const std::string& key);
    void Hold(const std::string& key, bool down);
    void ReleaseAll();

    // The scenes.
    bool HandleAds();
    void Menu();
    void GamePlay();
    void Results(int day);
    void StartDay();
    void Play(game::PlayerCharacterController& player);
    void Finish(int status, const std::string& why);

    // Play.
    bool ChooseTarget(game::PlayerCharacterController& player);
    void Steer(game::PlayerCharacterController& player, engine::Vec2 toward, float speed);
    void GoTo(game::PlayerCharacterController& player, engine::Vec2 target, float arrive);
    void Fly(game::PlayerCharacterController& player, engine::Vec2 target);
    void Fight(game::PlayerCharacterController& player, engine::GameObject& enemy);
    void Stop();
    engine::Vec2 LandingFor(engine::Vec2 target) const;

    engine::Runtime& runtime_;
    std::mt19937 rng_;
    StreetGraph streets_;
    std::FILE* out_;

    long long frame_ = 0;
    long long nextClick_ = 0;
    bool pointerDown_ = false;
    std::vector<std::string> tapped_;
    std::set<std::string> held_;

    // The day being played.
    int day_ = 0;
    bool playing_ = false;
    bool recorded_ = false;
    float dayTime_ = 0;
    long long menuShownAt_ = -1;
    long long nextThink_ = 0;

    // Where it is going.
    enum class Goal { None, Enemy, Bag, Spot };
    Goal goal_ = Goal::None;
    engine::Handle<engine::GameObject> target_;
    std::vector<engine::Vec2> way_;
    engine::Vec2 wayFor_;  // the target the way was planned for
    Move move_ = Move::Walk;
    engine::Vec2 flyTo_;
    float bestDistance_ = 0;
    float sinceProgress_ = 0;
    float sinceReplan_ = 0;
    long long nextPunch_ = 0;
    long long nextAction_ = 0;
    int blockedTimes_ = 0;
    float waitedFor_ = 0;
    bool crookNear_ = false;  // read with the target choice

    std::vector<DayResult> results_;
    bool finished_ = false;
    int exitStatus_ = 0;
};

}  // namespace bot
