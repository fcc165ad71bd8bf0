/*
 * Defines the fixed tables of level data, which code reads directly by index. Level 3, for
 * example, uses index 2: a reward of 1500 and a levelTime of 90. The array sizes are part of the
 * types, so a surplus entry fails to compile, but a forgotten one compiles and leaves a zero or an
 * empty string at the end.
 */
#include "game/core/level_constants.h"

namespace game {

const std::array<std::string, 10> LevelConstants::levelObjective = {
    "Fly using jet pack and rule out crime from the city.  ",
    "Fly using jet pack and rule out crime from the city.",
    "Fly using jet pack and rule out crime from the city.",
    "Fly using jet pack and rule out crime from the city.",
    "Fly using jet pack and rule out crime from the city.",
    "- Day 6 - Breath Till your last day of Homeless life.",
    "- Day 7 - Hunt and explore Trash! Do everything to stay alive.",
    "- Day 8 - Work hard for your day-to-day survival.",
    "- Day 9 - Open Bin Begs to eat remaining food and Keep track of your health.",
    "- Day 10 - Find out Food items from city garbage, you may get some valuable things.",
};
const std::array<int, 10> LevelConstants::levelReward = {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000};
const std::array<int, 10> LevelConstants::levelTime = {90, 80, 90, 100, 110, 120, 110, 120, 110, 110};
// Written out as text, not computed from levelTime, so a change to one table does not reach the
// other.
const std::array<std::string, 10> LevelConstants::levelTime_LS = {"01:30", "01:40", "02:00", "02:20", "02:40",
                                                                  "03:00", "03:00", "03:00", "03:00", "03:00"};
const std::array<int, 11> LevelConstants::levelMistakes = {6, 6, 5, 5, 4, 4, 4, 3, 3, 3, 100};
const std::array<int, 10> LevelConstants::totalitemsToCollect = {3, 4, 4, 5, 5, 6, 6, 7, 7, 8};
const std::array<int, 10> LevelConstants::totalPenniesToCollect = {50, 50, 60, 60, 70, 70, 80, 80, 100, 90};
// Not indexed by level: there are just three entries.
const std::array<std::string, 3> LevelConstants::bounsHint = {"Perfect Hit", "Awesome Hit", "Good Hit"};

}  // namespace game
