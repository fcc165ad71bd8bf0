/*
 * Runs the gameplay scene: sets up the chosen level, then answers the objective, pause, flight and
 * power buttons. Start calls InitialValues, which checks levelNo and then runs LevelSetting,
 * SpawnPlayer and PlayerAwake; the objective dialog follows four seconds later, and
 * OkButton_OnClick sets isGameStarted to let play begin. State is shared with other components
 * through the static GameConstants flags, and scene objects are reached through
 * GameManager::Instence. Flight holds are kept as flags that FixedUpdate turns into pushes.
 * Restart and main menu reset the static flags before HandToLoadingPanel names the next scene.
 */
#include "game/core/game_play_script.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/platform/device_clock.h"
#include "engine/ui/text.h"
#include "game/ads/adverto_manager.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/level_constants.h"
#include "game/core/player_character_controller.h"
#include "game/core/tps_player_controller.h"
#include "game/menus/loading_script.h"

namespace game {

namespace {

// Being above zero, it lets scaled waits still advance: a one-second wait begun while paused takes
// about 1000 real seconds.
constexpr float kPauseTimeScale = 0.001f;  // paused play crawls rather than stopping dead
constexpr float kFlightToggleHeight = 0.25f;
constexpr float kFastPush = 50000;

// A run of neighbouring entries in Enemies, with first counted from 0. Level 3 has {3, 3} and so
// owns entries 3, 4 and 5; level 5 has {9, 9} and ends at entry 17, so the scene needs 18 enemies
// to cover them all.
struct LevelEnemies {
    int first;
    int count;
};
// Which entries of Enemies belong to levels 1..5; the later levels have none.
constexpr LevelEnemies kLevelEnemies[] = {{0, 1}, {1, 2}, {3, 3}, {6, 3}, {9, 9}};

// Null until a registry has awoken and again once its scene is gone, so callers must test the
// result.
GameManager* Registry() { return GameManager::Instence.Get(); }

// An empty handle is skipped without a log line, so use this only where a missing object may go
// unreported.
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// The scene must fill every per-level entry; a short array is reported instead of read past.
engine::GameObject* Entry(const std::vector<engine::Handle<engine::GameObject>>& list, int index,
                          const char* field) {
    if (index < 0 || index >= int(list.size())) {
        engine::Log::Error(std::string("GamePlayScript: ") + field + " has no entry " + std::to_string(index) +
                           " (it holds " + std::to_string(list.size()) + ")");
        return nullptr;
    }
    // Can be null even for a valid index, when the handle itself is empty. That case is not
    // logged, so callers test the pointer too.
    return list[size_t(index)].Get();
}

// The panel takes a scene only when it was named before the activation that shows it: an
// open panel is switched off first, then named, then switched on.
void HandToLoadingPanel(GameManager& gm, const std::string& scene) {
    engine::GameObject* panel = gm.loading_UI.Get();
    if (!panel) {
        engine::Log::Error("GamePlayScript: the registry has no loading_UI to load " + scene);
        return;
    }
    if (panel->ActiveSelf()) panel->SetActive(false);
    if (gm._loadingScript)
        gm._loadingScript->SceneName = scene;
    else
        engine::Log::Error("GamePlayScript: the registry has no _loadingScript to hand " + scene + " to");
    panel->SetActive(true);
}

}  // namespace

// Pads each part to two digits: 9, 5 and 7 give "09:05:07". A longer result would be cut to 15
// characters plus the terminator.
std::string FormatClock(int hours, int minutes, int seconds) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, seconds);
    return buf;
}

// --- Start-up ---

void GamePlayScript::Awake() {
    AdvertoManager::HideBanner();
    AdvertoManager::Load_RewardedVideo();
    AdvertoManager::Load_Interstitial(AdvertoManager::interstitial_GO);
    // ResetAllStatic leaves this flag set, so without this line a level entered from the main menu
    // after an earlier one could start its Countdown before the objective is confirmed.
    GameConstants::isGameStarted = false;
}

void GamePlayScript::Start() {
    // Started ahead of the level check, so the clock does not depend on levelNo being valid.
    StartRoutine(SetandShowCurrentTime());
    if (GameManager* gm = Registry()) Show(gm->player_UI, false);
    InitialValues();
}

void GamePlayScript::InitialValues() {
    // A copy that LevelSetting works from. SpawnPlayer and OkButton_OnClick read
    // GameConstants::levelNo directly, so the two must not drift apart during a level.
    currentLevel_No = GameConstants::levelNo;
    if (!IsValidLevel(currentLevel_No)) {
        // Every level table and per-level array is indexed by it: set nothing up and stop.
        std::string message = "levelNo " + std::to_string(currentLevel_No) + " is outside 1..10";
        engine::Log::Error(message);
        engine::Application::Fail("the gameplay scene cannot start: " + message);
        return;
    }
    LevelSetting();
    SpawnPlayer();
    PlayerAwake();
}

void GamePlayScript::LevelSetting() {
    const int n = currentLevel_No;
    // Needed although InitialValues has checked already: this method is also registered as an op
    // and can be called by itself.
    if (!IsValidLevel(n)) return;
    // Level 3 activates LevelsObject[2]. The other entries are not switched off here, so they have
    // to be inactive in the scene.
    if (engine::GameObject* level = Entry(LevelsObject, n - 1, "LevelsObject")) level->SetActive(true);
    if (objective_Text) objective_Text->text = LevelConstants::levelObjective[size_t(n - 1)];
    if (day_Text) day_Text->text = "Day " + std::to_string(n);
    // The label shows the balance as of this call, and "$0" when no cash has been stored yet.
    if (GameManager* gm = Registry(); gm && gm->cash_Text)
        gm->cash_Text->text = "$" + std::to_string(engine::Prefs::GetInt("cash", 0));
}

void GamePlayScript::SpawnPlayer() {
    const int n = GameConstants::levelNo;
    if (!IsValidLevel(n)) return;
    GameManager* gm = Registry();
    engine::GameObject* spawn = Entry(LevelSpawnPoint, n - 1, "LevelSpawnPoint");
    if (!gm || !gm->_tpsPlayerContoller) {
        engine::Log::Error("GamePlayScript: the registry has no _tpsPlayerContoller to place");
        return;
    }
    // Entry has already logged an index out of range, so the player simply stays where the scene
    // put it.
    if (!spawn) return;
    engine::Transform& player = gm->_tpsPlayerContoller->transform();
    player.SetPosition(spawn->transform().position());
    player.SetEulerAngles(spawn->transform().eulerAngles());
}

void GamePlayScript::PlayerAwake() {
    if (GameManager* gm = Registry()) Show(gm->player_UI, false);
    if (wakeUp_Animation) wakeUp_Animation->Play();
    StartRoutine(ChangeCameraDistance_ToWakeUp());
}

engine::Routine GamePlayScript::ChangeCameraDistance_ToWakeUp() {
    // Holds back the pause button and the objective for four seconds after the wake-up animation
    // is started. Despite the routine's name, no camera is touched. The registry is looked up
    // after the wait rather than before it, since it may have changed meanwhile.
    co_await engine::WaitForSeconds{4};
    if (GameManager* gm = Registry()) Show(gm->pause_Button, true);
    Show(objective_Dialog, true);
}

// --- Objective ---

void GamePlayScript::OkButton_OnClick() {
    Show(objective_Dialog, false);
    GameManager* gm = Registry();
    if (gm) Show(gm->player_UI, true);
    // Countdown::Step returns early until this is set. It has to come before the enemy lookup,
    // whose early return would otherwise leave levels 6..10 unstarted.
    GameConstants::isGameStarted = true;

    const int n = GameConstants::levelNo;
    if (n < 1 || n > int(std::size(kLevelEnemies))) return;  // levels 6..10 bring no enemies
    const LevelEnemies& e = kLevelEnemies[n - 1];
    for (int i = e.first; i < e.first + e.count; ++i)
        if (engine::GameObject* enemy = Entry(Enemies, i, "Enemies")) enemy->SetActive(true);
    // Back to the level's first enemy, even one that has died since.
    if (gm && gm->IntelligentDistance)
        if (engine::GameObject* first = Entry(Enemies, e.first, "Enemies"))
            gm->IntelligentDistance->targetDestination.Reset(first);
}

void GamePlayScript::Objective_Button_OnClick() {
    engine::Time::timeScale = 1;
    if (GameManager* gm = Registry()) Show(gm->player_UI, false);
    Show(objective_Dialog, true);
    // Nothing stores "Days", so this is the first objective in every level.
    const int k = engine::Prefs::GetInt("Days", 0);
    // Days counts from 0, unlike levelNo, so it indexes the table without subtracting 1.
    if (k < 0 || k >= int(LevelConstants::levelObjective.size())) {
        engine::Log::Error("Days " + std::to_string(k) + " is outside the objective table");
        return;
    }
    if (objective_Text) objective_Text->text = LevelConstants::levelObjective[size_t(k)];
}

// --- Pause dialog ---

void GamePlayScript::PauseButton_OnClick() {
    AdvertoManager::Show_Interstitial(AdvertoManager::interstitial_GO);
    if (GameManager* gm = Registry()) Show(gm->pauseDialog_UI, true);
    // The time scale and the flag do different work: slowed time alone would still let Countdown
    // lose a little on each frame, while isGamePause stops it completely.
    engine::Time::timeScale = kPauseTimeScale;
    GameConstants::isGamePause = true;
    Show(pauseHint, false);
}

void GamePlayScript::ResumeButton_OnClick() {
    // Replaces the interstitial that pausing asked to show, so one is requested ahead of the next
    // pause; Awake requests the first.
    AdvertoManager::Load_Interstitial(AdvertoManager::interstitial_GO);
    if (GameManager* gm = Registry()) Show(gm->pauseDialog_UI, false);
    engine::Time::timeScale = 1;
    GameConstants::isGamePause = false;
    // A value never stored also reads as 0, so the hint comes back on each resume until
    // FinishTotorial writes 1.
    if (engine::Prefs::GetInt("playerfirsttime", 0) == 0) Show(inventroyHint, true);
}

void GamePlayScript::FinishTotorial() {
    Show(inventroyHint, false);
    engine::Prefs::SetInt("playerfirsttime", 1);
}

void GamePlayScript::RestartButton_OnClick() {
    // The flags are static and would follow the player into the reloaded scene, where a leftover
    // isGameOver would keep the new Countdown from running.
    GameConstants::ResetAllStatic2();
    GameManager* gm = Registry();
    if (gm) Show(gm->player_UI, false);
    // The time scale belongs to the engine and not to the scene, so a restart from the pause
    // dialog has to restore it or the load would begin at the paused crawl.
    engine::Time::timeScale = 1;
    if (gm) HandToLoadingPanel(*gm, "GamePlay");
}

void GamePlayScript::MainMenuButton_OnClick() {
    GameConstants::ResetAllStatic();
    GameManager* gm = Registry();
    if (gm) Show(gm->player_UI, false);
    // Awake hid the banner for play; it is brought back on the way out.
    AdvertoManager::ShowBanner();
    AdvertoManager::Load_Interstitial(AdvertoManager::interstitial_MM);
    engine::Time::timeScale = 1;
    if (gm) HandToLoadingPanel(*gm, "MainMenu");
}

void GamePlayScript::Yes_ExitButton_OnClick() { engine::Application::Quit(); }

// --- Police stars, death, clock ---

void GamePlayScript::ActicePoliceStars() {
    // activeStarts is both the number of stars lit and the index of the next one. With five stars,
    // the call that finds it at 4 lights the last and leaves it at 5; further calls then do
    // nothing until ResetPoliceStars.
    if (activeStarts < 0 || activeStarts >= int(policeStars.size())) return;
    Show(policeStars[size_t(activeStarts)], true);
    ++activeStarts;
}

void GamePlayScript::ResetPoliceStars() {
    // Covers every star and not just the first activeStarts, so one left showing by the scene is
    // hidden as well.
    for (auto& star : policeStars) Show(star, false);
    activeStarts = 0;
}

void GamePlayScript::OnPlayer_Death_Change() { GameConstants::isGamePause = false; }

engine::Routine GamePlayScript::SetandShowCurrentTime() {
    // One routine for the whole scene (not one a second): the clock costs no allocation.
    for (;;) {
        // Looked up on each pass, so the routine keeps running without a registry or label and
        // starts writing once both exist.
        if (GameManager* gm = Registry(); gm && gm->time_Text) {
            engine::TimeOfDay now = engine::DeviceClock::Now();
            gm->time_Text->text = FormatClock(now.hours, now.minutes, now.seconds);
        }
        // Scaled time: at the pause time scale the clock practically stands still.
        co_await engine::WaitForSeconds{1};
    }
}

// --- Flight ---

PlayerCharacterController* GamePlayScript::Character() const {
    GameManager* gm = Registry();
    return gm ? gm->_vTPController.Get() : nullptr;
}

// Null when there is no registry, no character, or the character has no body; the push methods
// then do nothing.
engine::Rigidbody* GamePlayScript::CharacterBody() const {
    PlayerCharacterController* c = Character();
    return c ? c->body() : nullptr;
}

// Comes from the registry and not from the character, so either can be present without the other.
engine::Animator* GamePlayScript::CharacterAnimator() const {
    GameManager* gm = Registry();
    return gm ? gm->_vTPSAnimator.Get() : nullptr;
}

void GamePlayScript::FlyingButton_Onclick() {
    PlayerCharacterController* c = Character();
    if (!c) {
        engine::Log::Error("GamePlayScript: the registry has no player character controller");
        return;
    }
    // Flipped first, because the trails, gravity and both sets of controls below are all derived
    // from the new value.
    c->isFlying = !c->isFlying;
    // Not tested again: Character() found its character through this same registry, so it exists.
    GameManager* gm = Registry();
    if (trail.size() < 4)
        engine::Log::Error("GamePlayScript: trail holds " + std::to_string(trail.size()) + " entries, flight needs 4");
    // Shows at most four trails. A shorter list has been logged above and is used as far as it
    // goes, so flight still works without the full set.
    for (size_t i = 0; i < 4 && i < trail.size(); ++i) Show(trail[i], c->isFlying);
    if (engine::Rigidbody* rb = c->body())
        // The game's choice: gravity comes back when flight ends, so the character falls like
        // any other body and not only by the ground check's pull.
        rb->useGravity = !c->isFlying;
    Show(gm->playerControls, !c->isFlying);
    Show(gm->flyingControls, c->isFlying);
}

void GamePlayScript::OnPointerdown_flyfast() {
    engine::Log::Info("fastup");
    flyfast = true;
}

void GamePlayScript::OnPointerUp_flyfast() {
    engine::Log::Info("fastdown");
    flyfast = false;
}

// Releases the two vertical holds only; flyfast is ended by its own pointer-up handler.
void GamePlayScript::ResetFlyVariables() {
    flyUp = false;
    flyDown = false;
}

void GamePlayScript::Update() { FlightStep(); }

// The pushes go once per physics step, so the same hold climbs the same at any frame rate.
// They follow their buttons, not isFlying: those buttons only show while flying.
void GamePlayScript::FixedUpdate() {
    // With both held the two pushes are equal and opposite, so they cancel out.
    if (flyUp) FlyUpwards();
    if (flyDown) FlyDownwards();
    if (flyfast) FastPush();
}

void GamePlayScript::FlightStep() {
    GameManager* gm = Registry();
    if (gm && sit) {
        Show(gm->flying_btn, false);  // no flight from a car seat or a motorbike
    } else if (gm) {
        // The ground test below runs later and has the last word: a jumping character at a
        // distance of 0.1 gets the button back in the same step, while one at exactly 0.25 keeps
        // it hidden.
        if (PlayerCharacterController* c = Character(); c && c->isJumping) Show(gm->flying_btn, false);
        // Without that parameter nothing in this step shows the button again; only a jump or
        // sitting changes it, by hiding it.
        if (engine::Animator* a = CharacterAnimator(); a && a->HasParameter("GroundDistance")) {
            // Offered only near the ground; exactly at the threshold the button stays as it is.
            if (a->GetFloat("GroundDistance") < kFlightToggleHeight) Show(gm->flying_btn, true);
            if (a->GetFloat("GroundDistance") > kFlightToggleHeight) Show(gm->flying_btn, false);
        }
    }

    if (flyfast) engine::Log::Info("fastfly");
}

// The walking speed doubles as the strength of the climb, so tuning freeWalkSpeed changes flight
// too. FlyDownwards applies the same amount with the sign turned.
void GamePlayScript::FlyUpwards() {
    PlayerCharacterController* c = Character();
    if (engine::Rigidbody* rb = CharacterBody(); rb && c)
        rb->AddForce({0, c->freeWalkSpeed, 0}, engine::ForceMode::Acceleration);
}

void GamePlayScript::FlyDownwards() {
    PlayerCharacterController* c = Character();
    if (engine::Rigidbody* rb = CharacterBody(); rb && c)
        rb->AddForce({0, -c->freeWalkSpeed, 0}, engine::ForceMode::Acceleration);
}

// A single push for callers by name. The held button goes through FixedUpdate to FastPush instead,
// which keeps the log line out of the physics step.
void GamePlayScript::Flyfast() {
    FastPush();
    engine::Log::Info("fastfly");
}

// Pushes along the body's own z axis, so the direction turns with the character. ForceMode::Force
// takes mass into account, unlike the vertical pushes: 50000 on a mass of 50 is an acceleration of
// 1000.
void GamePlayScript::FastPush() {
    if (engine::Rigidbody* rb = CharacterBody())
        rb->AddRelativeForce({0, 0, kFastPush}, engine::ForceMode::Force);
}

// --- Powers ---

void GamePlayScript::SetPower(const char* name, bool on) {
    // The name goes straight to the animator as a bool parameter, so the strings used by the magic
    // methods must match its parameters exactly.
    if (engine::Animator* a = CharacterAnimator())
        a->SetBool(name, on);
    else
        engine::Log::Error(std::string("GamePlayScript: the registry has no player animator for ") + name);
}

// Each press starts its own routine: the first one to end clears the flag.
void GamePlayScript::magic1() {
    SetPower("magic1", true);
    // Pressed at 0 s and again at 1 s, the first routine clears the flag at 2 s, only one second
    // into the second press.
    StartRoutine(magic1_delay());
}
void GamePlayScript::magic2() {
    SetPower("magic2", true);
    StartRoutine(magic2_delay());
}
void GamePlayScript::magic3() {
    SetPower("magic3", true);
    StartRoutine(magic3_delay());
}

engine::Routine GamePlayScript::magic1_delay() {
    // Scaled time, so a power started just before a pause practically stays on until play resumes.
    co_await engine::WaitForSeconds{2};
    SetPower("magic1", false);
}
engine::Routine GamePlayScript::magic2_delay() {
    co_await engine::WaitForSeconds{3};
    SetPower("magic2", false);
}
engine::Routine GamePlayScript::magic3_delay() {
    co_await engine::WaitForSeconds{1};
    SetPower("magic3", false);
}

using engine::TypeBuilder;
SKY_COMPONENT(GamePlayScript) {
    using T = GamePlayScript;
    b.Field("wakeUp_Animation", &T::wakeUp_Animation);
    b.Field("LevelsObject", &T::LevelsObject);
    b.Field("LevelSpawnPoint", &T::LevelSpawnPoint);
    b.Field("Enemies", &T::Enemies);
    b.Field("currentLevel_No", &T::currentLevel_No);
    b.Field("objective_Text", &T::objective_Text);
    b.Field("day_Text", &T::day_Text);
    b.Field("objective_Dialog", &T::objective_Dialog);
    b.Field("policeStars", &T::policeStars);
    b.Field("activeStarts", &T::activeStarts);
    b.Field("pauseHint", &T::pauseHint);
    b.Field("inventroyHint", &T::inventroyHint);
    b.Field("checkGetInVehicleButton", &T::checkGetInVehicleButton);
    b.Field("sit", &T::sit);
    b.Field("trail", &T::trail);
    b.Field("flyUp", &T::flyUp);
    b.Field("flyDown", &T::flyDown);
    b.Field("flyfast", &T::flyfast);

    b.Op("OkButton_OnClick", &T::OkButton_OnClick);
    b.Op("Objective_Button_OnClick", &T::Objective_Button_OnClick);
    b.Op("PauseButton_OnClick", &T::PauseButton_OnClick);
    b.Op("ResumeButton_OnClick", &T::ResumeButton_OnClick);
    b.Op("RestartButton_OnClick", &T::RestartButton_OnClick);
    b.Op("MainMenuButton_OnClick", &T::MainMenuButton_OnClick);
    b.Op("Yes_ExitButton_OnClick", &T::Yes_ExitButton_OnClick);
    b.Op("FinishTotorial", &T::FinishTotorial);
    b.Op("ActicePoliceStars", &T::ActicePoliceStars);
    b.Op("ResetPoliceStars", &T::ResetPoliceStars);
    b.Op("OnPlayer_Death_Change", &T::OnPlayer_Death_Change);
    b.Op("InitialValues", &T::InitialValues);
    b.Op("LevelSetting", &T::LevelSetting);
    b.Op("SpawnPlayer", &T::SpawnPlayer);
    b.Op("PlayerAwake", &T::PlayerAwake);

    b.Op("FlyingButton_Onclick", &T::FlyingButton_Onclick);
    b.Op("OnPointerDown_UpButton", &T::OnPointerDown_UpButton);
    b.Op("OnPointerUp_UpButton", &T::OnPointerUp_UpButton);
    b.Op("OnPointerDown_DownButton", &T::OnPointerDown_DownButton);
    b.Op("OnPointerUp_DownButton", &T::OnPointerUp_DownButton);
    b.Op("OnPointerdown_flyfast", &T::OnPointerdown_flyfast);
    b.Op("OnPointerUp_flyfast", &T::OnPointerUp_flyfast);
    b.Op("ResetFlyVariables", &T::ResetFlyVariables);
    // As ops these two give one push per call, whereas the flyUp and flyDown flags push on each
    // physics step while held.
    b.Op("FlyUpwards", &T::FlyUpwards);
    b.Op("FlyDownwards", &T::FlyDownwards);
    b.Op("Flyfast", &T::Flyfast);
    b.Op("magic1", &T::magic1);
    b.Op("magic2", &T::magic2);
    b.Op("magic3", &T::magic3);
}

}  // namespace game
