#pragma once
// Fixed per-level data; entry i belongs to level i + 1.
#include <array>
#include <string>

namespace game {

struct LevelConstants {
    static const std::array<std::string, 10> levelObjective;
    static const std::array<int, 10> levelReward;
    static const std::array<int, 10> levelTime;  // countdown seconds
    static const std::array<std::string, 10> levelTime_LS;
    static const std::array<int, 11> levelMistakes;
    static const std::array<int, 10> totalitemsToCollect;
    static const std::array<int, 10> totalPenniesToCollect;  // cash paid on completion
    static const std::array<std::string, 3> bounsHint;
};

}  // namespace game
