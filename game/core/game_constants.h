#pragma once
// The game-state flags: process-wide, outliving every scene load, never persisted.
#include "engine/core/component.h"

namespace game {

class GameConstants : public engine::Component {
public:
    static inline bool isGameOver = false;
    static inline bool isGamePause = false;
    static inline bool isGameStarted = false;
    static inline bool isPlayerDead = false;
    static inline int levelNo = 1;
    static inline int carNo = 1;
    static inline bool levelComplete = false;
    static inline bool levelFailed = false;
    static inline bool timeup = false;
    static inline bool isBusyCollectingMoney = false;
    static inline bool videoIsLoaded = false;

    // Leaving the gameplay scene for the main menu: levelNo becomes 0.
    static void ResetAllStatic();
    // Reloading the gameplay scene: levelNo survives into the new scene.
    static void ResetAllStatic2();
    // Back to the values at program start (tests).
    static void ResetForTests();
};

// Level numbers are 1-based; any other value stops the scene with this message.
bool IsValidLevel(int level);

}  // namespace game
