/*
 * Resets the shared static flags in three variants that differ in what they leave alone, and
 * registers the same statics by name.
 */
#include "game/core/game_constants.h"

#include "engine/core/reflection.h"

namespace game {

// isGameStarted, isPlayerDead, isBusyCollectingMoney and videoIsLoaded keep their values here.
void GameConstants::ResetAllStatic() {
    levelComplete = false;
    levelFailed = false;
    timeup = false;
    isGameOver = false;
    isGamePause = false;
    // 0 fails IsValidLevel, so the gameplay scene refuses to start until a new level number has
    // been set.
    levelNo = 0;
    carNo = 1;
}

// Unlike ResetAllStatic, this keeps carNo as well and clears isGameStarted, so the reloaded level
// waits for its objective to be confirmed again.
void GameConstants::ResetAllStatic2() {
    levelComplete = false;
    levelFailed = false;
    timeup = false;
    isGameOver = false;
    isGamePause = false;
    isGameStarted = false;
    isBusyCollectingMoney = false;
}

void GameConstants::ResetForTests() {
    isGameOver = isGamePause = isGameStarted = isPlayerDead = false;
    levelComplete = levelFailed = timeup = isBusyCollectingMoney = videoIsLoaded = false;
    levelNo = 1;
    carNo = 1;
}

bool IsValidLevel(int level) { return level >= 1 && level <= 10; }

using engine::TypeBuilder;
SKY_COMPONENT(GameConstants) {
    b.Static("isGameOver", &GameConstants::isGameOver);
    b.Static("isGamePause", &GameConstants::isGamePause);
    b.Static("isGameStarted", &GameConstants::isGameStarted);
    b.Static("isPlayerDead", &GameConstants::isPlayerDead);
    b.Static("levelNo", &GameConstants::levelNo);
    b.Static("carNo", &GameConstants::carNo);
    b.Static("levelComplete", &GameConstants::levelComplete);
    b.Static("levelFailed", &GameConstants::levelFailed);
    b.Static("timeup", &GameConstants::timeup);
    b.Static("isBusyCollectingMoney", &GameConstants::isBusyCollectingMoney);
    b.Static("videoIsLoaded", &GameConstants::videoIsLoaded);
}

}  // namespace game
