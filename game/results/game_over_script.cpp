/*
 * Carries a level from its result to the next scene load. Completion and failure set the shared
 * flags in GameConstants, nearly stop time and open the panel; a button then restores time, resets
 * the statics and starts a delayed load. The revive offer is a separate path: FailChecker slows
 * time, and a refusal, a reward or an unrewarded close brings it back. Scene objects are fetched
 * from the GameManager registry on each call. isGameOver keeps a level from ending twice, and
 * leaving_ keeps the scene from being left twice.
 */
#include "game/results/game_over_script.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/level_constants.h"
#include "game/core/player_character_controller.h"
#include "game/menus/game_utilities.h"
#include "game/menus/sound_manger_script.h"

namespace game {

using engine::GameObject;
using engine::Handle;
using engine::Log;
using engine::Prefs;

namespace {

// Close to a standstill but not zero: at 0.01 one game second lasts 100 real seconds, and at the
// revive scale below 1000.
constexpr float kResultTimeScale = 0.01f;
constexpr float kReviveTimeScale = 0.001f;
constexpr float kReviveHealth = 300;
constexpr float kLeaveDelay = 2;
constexpr int kLastLevel = 10;

void Show(const Handle<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void PlaySound(GameManager& registry, const char* name) {
    if (registry._soundManager) registry._soundManager->PlayAudioClip(name);
    else Log::Error(std::string("GameOverScript: the registry has no _soundManager; \"") + name + "\" not played");
}

}  // namespace

void GameOverScript::Start() {
    GameManager* registry = GameManager::Instence.Get();
    GameObject* panel = registry ? registry->gameOver_UI.Get() : nullptr;
    // Climbs from this object through its parents, so sitting on the panel and sitting deep below
    // it are both reported. With no registry or panel the loop does not run.
    for (GameObject* o = &gameObject(); panel && o; o = o->Parent())
        if (o == panel) Log::Error("GameOverScript sits on gameOver_UI, which its buttons hide: their scene loads would never run");
}

// Returns null after a warning that names the operation. The level, button and revive operations
// stop there, while the rating answers still store their preference.
GameManager* GameOverScript::Registry(const char* operation) const {
    GameManager* registry = GameManager::Instence.Get();
    if (!registry) Log::Warning(std::string("GameOverScript.") + operation + ": no gameplay scene is loaded; nothing changes");
    return registry;
}

void GameOverScript::OpenResultPanel(GameManager& registry) {
    Show(registry.player_UI, false);
    Show(registry.gameOver_UI, true);
    Show(registry.motrixAction_Button, false);
    Show(registry.pause_Button, false);
    Show(registry.garabageCollector_UI, false);
}

// The buttons left in the hidden one's row close up round the row's centre, keeping the gap
// the scene put between them, so no empty slot is left where it stood.
void GameOverScript::CloseRowGap(GameObject* hidden) {
    // The button must already be inactive but still be a child of the row, because its old slot is
    // needed to measure the gap and the middle. Example with centred pivots: widths of 100 at
    // -120, 0 and 120 have gaps of 20 and their middle at 0. With the last one hidden, the
    // remaining width is 220, so the row starts at -110 and the two buttons land at -60 and 60.
    auto* gone = hidden ? hidden->GetComponent<engine::RectTransform>() : nullptr;
    GameObject* parent = hidden ? hidden->Parent() : nullptr;
    if (!gone || !parent) return;
    std::vector<engine::RectTransform*> row;
    for (GameObject* child : parent->Children()) {
        auto* rt = child->GetComponent<engine::RectTransform>();
        if (!rt || !child->GetComponent<engine::Button>()) continue;
        // Anchored positions can be compared only between equal anchors, so siblings anchored
        // differently are left out, as are buttons more than half a unit higher or lower.
        if (rt->anchorMin != gone->anchorMin || rt->anchorMax != gone->anchorMax ||
            std::abs(rt->anchoredPosition.y - gone->anchoredPosition.y) > 0.5f)
            continue;
        row.push_back(rt);
    }
    // anchoredPosition places the pivot, not the centre: x 100 with width 80 and pivot 0 has its
    // centre at 140.
    auto centre = [](const engine::RectTransform* rt) {
        return rt->anchoredPosition.x + rt->sizeDelta.x * (0.5f - rt->pivot.x);
    };
    // Children may be listed in another order than they stand on screen; the gaps and the outer
    // edges below need them from left to right.
    std::sort(row.begin(), row.end(), [&](auto* a, auto* b) { return centre(a) < centre(b); });
    // -1 stands for no gap measured yet. Of gaps of 20 and 35 the smaller, 20, is used for the
    // whole row.
    float gap = -1;
    for (size_t i = 1; i < row.size(); ++i) {
        const float g = centre(row[i]) - centre(row[i - 1]) - (row[i]->sizeDelta.x + row[i - 1]->sizeDelta.x) / 2;
        gap = gap < 0 ? g : std::min(gap, g);
    }
    if (row.empty()) return;
    // Halfway between the outer edges of the full row. It must be taken before the inactive
    // buttons are dropped, or the centre would shift towards the remaining ones.
    const float middle = (centre(row.front()) - row.front()->sizeDelta.x / 2 + centre(row.back()) +
                          row.back()->sizeDelta.x / 2) / 2;
    // Looks at each button's own active flag, which matters because LevelFailed calls this before
    // the result panel is opened.
    std::erase_if(row, [](const engine::RectTransform* rt) { return !rt->gameObject().ActiveSelf(); });
    if (row.empty()) return;
    // A row that had a single button still holds -1 here, and overlapping buttons can give a
    // negative gap; both become 0.
    gap = std::max(gap, 0.f);
    float width = gap * float(row.size() - 1);
    for (const engine::RectTransform* rt : row) width += rt->sizeDelta.x;
    float x = middle - width / 2;
    for (engine::RectTransform* rt : row) {
        // Turns the left edge back into a pivot position, the reverse of centre(): a left edge at
        // -110 with width 100 and pivot 0.5 gives -60.
        rt->anchoredPosition.x = x + rt->sizeDelta.x * rt->pivot.x;
        x += rt->sizeDelta.x + gap;
    }
}

void GameOverScript::LevelComplete() {
    if (GameConstants::isGameOver || leaving_) return;
    const int level = GameConstants::levelNo;
    // Checked before anything changes, because level - 1 indexes the pay table below: day 1 reads
    // element 0 and day 10 element 9.
    if (!IsValidLevel(level)) {
        Log::Error("levelNo " + std::to_string(level) + " is outside 1..10");
        return;
    }
    GameManager* registry = Registry("LevelComplete");
    if (!registry) return;

    engine::Time::timeScale = kResultTimeScale;
    // Both flags must be set before ChangeTitle, which picks the title from them. isGameOver also
    // blocks a later LevelFailed.
    GameConstants::levelComplete = true;
    GameConstants::isGameOver = true;
    OpenResultPanel(*registry);

    // The pay is added to the stored total and saved at once, so replaying a completed day pays
    // again.
    const int cash = Prefs::GetInt("cash", 0) + LevelConstants::totalPenniesToCollect[size_t(level - 1)];
    Prefs::SetInt("cash", cash);
    if (go_TotalCash_Text) go_TotalCash_Text->text = std::to_string(cash);
    // The top bar stays in view above the panel: it shows the new total too, not the old one.
    if (registry->cash_Text) registry->cash_Text->text = "$" + std::to_string(cash);

    // The prompt shows at 2; below it the counter climbs by one per completion.
    if (Prefs::GetInt("rateus", 1) == 2) {
        Show(registry->rateUs_UI, true);
    } else {
        // With nothing stored, the first completion saves 1, the second saves 2 and the third
        // shows the prompt.
        const int rate = Prefs::GetInt("rateus", 0);
        Log::Info("rate: " + std::to_string(rate));
        Prefs::SetInt("rateus", rate + 1);
    }

    // Raised after the pay was looked up under the old number. RestartButton_OnClick takes this
    // step back, and CampaignEnd watches for the value passing the last day.
    GameConstants::levelNo += 1;
    // The stored unlock never goes down here: completing day 3 with 7 unlocked compares 4 with 7
    // and leaves it.
    if (GameConstants::levelNo > Prefs::GetInt("unlocklevel", 0)) Prefs::SetInt("unlocklevel", GameConstants::levelNo);
    // Past the last day there is no next one: the closing screen takes over (CampaignEnd).
    if (GameConstants::levelNo > kLastLevel) {
        Show(registry->GO_Next_Button, false);
        // Next has to be hidden first, since closing the gap drops the buttons that are inactive
        // at that moment.
        CloseRowGap(registry->GO_Next_Button.Get());
    }

    ChangeTitle();
    AdvertoManager::Show_Interstitial(AdvertoManager::interstitial_GO);
    PlaySound(*registry, "levelComplete");
}

// Unlike completion, a failure leaves the cash, levelNo and the unlocked level as they were, so a
// restart plays the same day.
void GameOverScript::LevelFailed() {
    if (GameConstants::isGameOver || leaving_) return;
    GameManager* registry = Registry("LevelFailed");
    if (!registry) return;

    engine::Time::timeScale = kResultTimeScale;
    GameConstants::levelFailed = true;
    GameConstants::isGameOver = true;
    if (go_TotalCash_Text) go_TotalCash_Text->text = std::to_string(Prefs::GetInt("cash", 0));
    Show(registry->GO_Next_Button, false);
    CloseRowGap(registry->GO_Next_Button.Get());
    OpenResultPanel(*registry);

    ChangeTitle();
    AdvertoManager::Show_Interstitial(AdvertoManager::interstitial_GO);
    PlaySound(*registry, "levelFailed");
    Show(registry->arrow_UI, false);
}

// Completion wins if both flags are set; with neither set the title keeps its text.
void GameOverScript::ChangeTitle() {
    if (!gameOverTitle_text) return;
    if (GameConstants::levelComplete) gameOverTitle_text->text = "LeveL COMPLETE";
    else if (GameConstants::levelFailed) gameOverTitle_text->text = "LEVEL FAILED";
}

void GameOverScript::FailChecker() {
    GameManager* registry = Registry("FailChecker");
    if (!registry) return;
    PlayerCharacterController* player = registry->_vTPController.Get();
    if (!player) {
        Log::Error("GameOverScript.FailChecker: the registry has no _vTPController; no revive offered");
        return;
    }
    // Health of exactly 100 still qualifies. After a refusal `no` stays set, so this component
    // makes no further offer.
    if (player->currentHealth <= 100 && GameConstants::videoIsLoaded && !no) {
        engine::Time::timeScale = kReviveTimeScale;
        Show(registry->reviveDialog_UI, true);
        Show(registry->player_UI, false);
    }
}

// Returns true for the first press only, and nothing here clears leaving_ again. Time goes back to
// normal speed at this point, before the caller starts its delayed load.
bool GameOverScript::BeginLeaving() {
    // One button press leaves the scene; a second one within the wait would undo the level
    // number twice or load twice.
    if (leaving_) return false;
    leaving_ = true;
    engine::Time::timeScale = 1;
    return true;
}

void GameOverScript::NextButton_OnClick() {
    GameManager* registry = Registry("NextButton_OnClick");
    // The registry is tested first, so a press without one does not set leaving_ and block later
    // presses.
    if (!registry || !BeginLeaving()) return;
    // levelNo was already raised by LevelComplete, so this button has no day to advance.
    GameConstants::ResetAllStatic2();
    // The panel was hidden, so inverting shows it; it only shows progress, we load the scene.
    if (registry->loading_UI) registry->loading_UI->SetActive(!registry->loading_UI->ActiveSelf());
    Show(registry->gameOver_UI, false);
    StartRoutine(NextDelay(kLeaveDelay));
}

void GameOverScript::RestartButton_OnClick() {
    GameManager* registry = Registry("RestartButton_OnClick");
    if (!registry || !BeginLeaving()) return;
    // Done before the static reset, while levelComplete still tells how the level ended.
    // Completing day 4 left levelNo at 5, and this makes it 4 again; after a failure it was never
    // raised. The cash and the unlocked day are kept.
    if (GameConstants::levelComplete) GameConstants::levelNo -= 1;  // play the completed level again
    GameConstants::ResetAllStatic2();
    Show(registry->gameOver_UI, false);
    if (registry->loading_UI) registry->loading_UI->SetActive(!registry->loading_UI->ActiveSelf());
    StartRoutine(RestartDelay(kLeaveDelay));
}

void GameOverScript::MainMenuButton_OnClick() {
    GameManager* registry = Registry("MainMenuButton_OnClick");
    if (!registry || !BeginLeaving()) return;
    // Leaving for the menu uses ResetAllStatic, where Next and Restart use ResetAllStatic2.
    GameConstants::ResetAllStatic();
    if (registry->loading_UI) registry->loading_UI->SetActive(!registry->loading_UI->ActiveSelf());
    Show(registry->gameOver_UI, false);
    AdvertoManager::ShowBanner();
    AdvertoManager::Load_Interstitial(AdvertoManager::interstitial_MM);
    StartRoutine(MainMenuDelay(kLeaveDelay));
}

engine::Routine GameOverScript::NextDelay(float delayTime) {
    co_await engine::WaitForSeconds{delayTime};
    engine::SceneManager::LoadSceneAsync("GamePlay");
}

// Loads the same scene as NextDelay; the two buttons differ in the levelNo they leave behind.
engine::Routine GameOverScript::RestartDelay(float delayTime) {
    co_await engine::WaitForSeconds{delayTime};
    engine::SceneManager::LoadSceneAsync("GamePlay");
}

engine::Routine GameOverScript::MainMenuDelay(float delayTime) {
    co_await engine::WaitForSeconds{delayTime};
    engine::SceneManager::LoadSceneAsync("MainMenu");
}

void GameOverScript::RateUs_Yes() {
    GameUtilities::rateUsLink();
    if (GameManager* registry = Registry("RateUs_Yes")) Show(registry->rateUs_UI, false);
    Prefs::SetInt("rateus", 2);
}

void GameOverScript::RateUs_No() {
    if (GameManager* registry = Registry("RateUs_No")) Show(registry->rateUs_UI, false);
    // Puts the prompt off by one completion: the next one raises 1 to 2, and the one after that
    // shows it.
    Prefs::SetInt("rateus", 1);
}

void GameOverScript::RV_Yes() {
    GameManager* registry = Registry("RV_Yes");
    if (!registry) return;
    // Slow motion and hidden controls stay until the video pays out or closes without a reward.
    revivePending_ = true;
    // The pending flag is already up when the video is requested, so a close reported right away
    // is still recognised as belonging to the revive.
    AdvertoManager::Show_RewardedVideo();
    Show(registry->reviveDialog_UI, false);
}

void GameOverScript::RV_No() {
    GameManager* registry = Registry("RV_No");
    if (!registry) return;
    // Makes FailChecker skip the offer from now on, so the player is not asked again when play
    // resumes.
    no = true;
    Show(registry->reviveDialog_UI, false);
    ResumePlay(*registry);
}

// Undoes what FailChecker did to time and the player controls. The caller deals with the dialog
// itself.
void GameOverScript::ResumePlay(GameManager& registry) {
    engine::Time::timeScale = 1;
    Show(registry.player_UI, true);
}

void GameOverScript::GetEnergy() {
    GameManager* registry = Registry("GetEnergy");
    if (!registry) return;
    PlayerCharacterController* player = registry->_vTPController.Get();
    if (!player) {
        Log::Warning("GameOverScript.GetEnergy: the registry has no _vTPController; the reward changes nothing");
        return;
    }
    revivePending_ = false;
    // The reward is over the usual maximum: the cap makes room for it rather than eat it.
    player->maxHealth = std::max(player->maxHealth, player->currentHealth + kReviveHealth);
    // The maximum had to be raised first. With health 40 and a maximum of 100 it is now 340, so
    // the 300 fits exactly; a maximum of 500 would have stayed as it was.
    player->AddHealth(kReviveHealth);
    // The loaded video is used up, so FailChecker offers nothing until this flag is set again.
    // `no` is untouched, which leaves a further revive possible.
    GameConstants::videoIsLoaded = false;
    Show(registry->player_UI, true);
    engine::Time::timeScale = 1;
}

void GameOverScript::RewardedVideoClosedWithoutReward() {
    // Only a revive video in progress froze the game; any other close leaves things as they are.
    if (!revivePending_) return;
    // If the registry is missing, the pending flag stays up, so a later call can still resume
    // play.
    GameManager* registry = Registry("RewardedVideoClosedWithoutReward");
    if (!registry) return;
    revivePending_ = false;
    no = true;  // the offer counts as declined
    ResumePlay(*registry);
}

using engine::TypeBuilder;
SKY_COMPONENT(GameOverScript) {
    b.Field("gameOverTitle_text", &GameOverScript::gameOverTitle_text);
    b.Field("go_TotalCash_Text", &GameOverScript::go_TotalCash_Text);
    b.Field("no", &GameOverScript::no);
    b.Op("LevelComplete", &GameOverScript::LevelComplete);
    b.Op("LevelFailed", &GameOverScript::LevelFailed);
    b.Op("ChangeTitle", &GameOverScript::ChangeTitle);
    b.Op("FailChecker", &GameOverScript::FailChecker);
    b.Op("NextButton_OnClick", &GameOverScript::NextButton_OnClick);
    b.Op("RestartButton_OnClick", &GameOverScript::RestartButton_OnClick);
    b.Op("MainMenuButton_OnClick", &GameOverScript::MainMenuButton_OnClick);
    // The three delays are published under the routines' names but bound to wrappers that pass the
    // routine to StartRoutine; calling the routine itself would not do that.
    b.Op("NextDelay", &GameOverScript::StartNextDelay);
    b.Op("RestartDelay", &GameOverScript::StartRestartDelay);
    b.Op("MainMenuDelay", &GameOverScript::StartMainMenuDelay);
    b.Op("RateUs_Yes", &GameOverScript::RateUs_Yes);
    b.Op("RateUs_No", &GameOverScript::RateUs_No);
    b.Op("RV_Yes", &GameOverScript::RV_Yes);
    b.Op("RV_No", &GameOverScript::RV_No);
    b.Op("GetEnergy", &GameOverScript::GetEnergy);
    b.Op("RewardedVideoClosedWithoutReward", &GameOverScript::RewardedVideoClosedWithoutReward);
}

}  // namespace game
