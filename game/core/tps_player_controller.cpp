/*
 * Turns the player's contact with bags into level progress. A trigger contact hides the bag and
 * passes the level number to HandleBag, which counts it, takes a snapshot of the level's enemies,
 * may move the distance readout to another enemy, and decides whether the level is done.
 * Completion then goes through one guarded starter and a delayed routine that calls the result
 * screen's script. The enemies, the readout and that script are all reached through the
 * GameManager registry, and a missing link is logged instead of dereferenced.
 */
#include "game/core/tps_player_controller.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "game/cameras/intelligent_distance_calculator.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "game/results/game_over_script.h"
#include "kit/character/ai_character.h"
#include "kit/character/third_person_controller.h"

namespace game {

using engine::Log;

namespace {

constexpr float kCompleteDelay = 2;
// Size of the snapshot array, which is indexed without a bounds check: a rule that reads a higher
// enemy index needs this raised first.
constexpr int kTrackedEnemies = 9;  // levels 2 to 4 use enemies 0..8

// The enemies' state when the bag is taken; the rules of one bag all read this snapshot.
struct EnemyView {
    GameManager* registry = nullptr;
    const GamePlayScript* play = nullptr;
    // Starts all false, so an enemy outside the range given to Read counts as alive.
    std::array<bool, kTrackedEnemies> dead{};

    // Both ends are included: Read(3, 5) fills entries 3, 4 and 5.
    void Read(int first, int last) {
        for (int i = first; i <= last; ++i) dead[size_t(i)] = ReadDead(i);
    }
    bool Dead(int i) const { return dead[size_t(i)]; }

    // Gives null both for a missing script and for an index past the end of the list.
    engine::GameObject* Enemy(int i) const {
        if (!play || i >= int(play->Enemies.size())) return nullptr;
        return play->Enemies[size_t(i)].Get();
    }
    // An enemy that cannot be read counts as alive, so a faulty scene setup holds the level open
    // instead of completing it by mistake.
    bool ReadDead(int i) const {
        engine::GameObject* enemy = Enemy(i);
        if (!enemy) {
            Log::Error("TpsPlayerController: Enemies has no enemy " + std::to_string(i));
            return false;
        }
        auto* ai = enemy->GetComponent<kit::AICharacter>();
        if (!ai) {
            Log::Error("TpsPlayerController: enemy " + std::to_string(i) + " '" + enemy->name + "' has no AICharacter");
            return false;
        }
        return ai->IsDead();
    }
    void Retarget(int i) const {
        IntelligentDistanceCalculator* readout = registry ? registry->IntelligentDistance.Get() : nullptr;
        if (!readout) {
            Log::Error("TpsPlayerController: the registry has no IntelligentDistance to retarget");
            return;
        }
        readout->targetDestination.Reset(Enemy(i));
    }
};

}  // namespace

void TpsPlayerController::Start() { _vMotrixController.Reset(GetComponent<kit::ThirdPersonController>()); }

// The bag is switched off before the rules run, so it disappears whatever the level, even where
// HandleBag does nothing with it.
void TpsPlayerController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& bag = other.gameObject();
    if (bag.tag != "bag") return;
    bag.SetActive(false);
    HandleBag(GameConstants::levelNo);
}

void TpsPlayerController::HandleBag(int level) {
    // On these levels a single bag is enough; neither the count nor the enemies matter.
    if (level == 1 || level == 5) {
        StartLevelCompleteDelay();
        return;
    }
    if (level < 2 || level > 4) return;

    EnemyView e;
    e.registry = GameManager::Instence.Get();
    e.play = e.registry ? e.registry->_gamePlayScript.Get() : nullptr;
    if (!e.play) Log::Error("TpsPlayerController: the registry has no _gamePlayScript; its enemies cannot be read");

    bool complete = false;
    if (level == 2) {
        bags += 1;
        e.Read(1, 2);
        // The readout moves only when exactly one of the two is dead. With enemy 2 dead and enemy
        // 1 alive at the first bag it points at 1; if both are dead at the second bag, the count
        // is 2 and the level completes.
        if (e.Dead(2) && !e.Dead(1)) e.Retarget(1);
        if (!e.Dead(2) && e.Dead(1)) e.Retarget(2);
        complete = e.Dead(1) && e.Dead(2) && bags == 2;
    } else if (level == 3) {
        Log::Info("bags" + std::to_string(bags));
        bags += 1;
        e.Read(3, 5);
        // One dead enemy moves the target along 3 -> 4 -> 5 -> 3; two dead leave it alone.
        if (e.Dead(3) && !e.Dead(4) && !e.Dead(5)) e.Retarget(4);
        if (e.Dead(5) && !e.Dead(4) && !e.Dead(3)) e.Retarget(3);
        if (e.Dead(4) && !e.Dead(5) && !e.Dead(3)) e.Retarget(5);
        complete = e.Dead(3) && e.Dead(4) && e.Dead(5) && bags == 3;
    } else {
        Log::Info("bags" + std::to_string(bags));
        bags += 1;
        e.Read(6, 8);
        // One dead moves the target along 6 -> 7 -> 8 -> 6; two dead target the survivor.
        if (e.Dead(6) && !e.Dead(7) && !e.Dead(8)) e.Retarget(7);
        if (e.Dead(7) && !e.Dead(6) && !e.Dead(8)) e.Retarget(8);
        if (e.Dead(8) && !e.Dead(6) && !e.Dead(7)) e.Retarget(6);
        // These three cases need two dead enemies and the ones above need exactly one, so at most
        // one retarget happens per bag.
        if (e.Dead(6) && e.Dead(7) && !e.Dead(8)) e.Retarget(8);
        if (e.Dead(7) && e.Dead(8) && !e.Dead(6)) e.Retarget(6);
        if (e.Dead(8) && e.Dead(6) && !e.Dead(7)) e.Retarget(7);
        complete = e.Dead(6) && e.Dead(7) && e.Dead(8) && bags == 3;
    }
    // The count must equal the level's number: a bag beyond it never completes.
    if (complete) StartLevelCompleteDelay();
}

void TpsPlayerController::StartLevelCompleteDelay() {
    // The pending flag is never cleared, so this component starts the completion at most once in
    // its life.
    if (completionPending_ || GameConstants::isGameOver) return;
    completionPending_ = true;
    StartRoutine(levelcompletedelay());
}

engine::Routine TpsPlayerController::levelcompletedelay() {
    co_await engine::WaitForSeconds{kCompleteDelay};
    // The registry is looked up after the wait, so no pointer is held across the two seconds.
    GameManager* registry = GameManager::Instence.Get();
    GameOverScript* result = registry ? registry->_gameOverScript.Get() : nullptr;
    if (result) result->LevelComplete();
    else Log::Error("TpsPlayerController: the registry has no _gameOverScript; the level cannot complete");
}

using engine::TypeBuilder;
SKY_COMPONENT(TpsPlayerController) {
    b.Field("bags", &TpsPlayerController::bags);
    b.Field("_vMotrixController", &TpsPlayerController::_vMotrixController);
    // The operation is bound to the guarded starter, not to the routine of the same name, so a
    // scene event cannot start a second completion.
    b.Op("levelcompletedelay", &TpsPlayerController::StartLevelCompleteDelay);
}

}  // namespace game
