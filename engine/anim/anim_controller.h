#pragma once
// A state machine for the Animator: named parameters, and per layer a set of states joined by
// transitions on parameter conditions and exit times. Read-only once built and shared.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/anim_clip.h"

namespace engine {

enum class ParamType { Float, Int, Bool, Trigger };

struct AnimParam {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultValue = 0;  // ints and flags are stored as whole numbers
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimCondition {
    int param = 0;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float value = 0;
};

struct AnimTransition {
    int to = 0;  // state index in the same layer
    std::vector<AnimCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 0;     // normalized; the transition waits until the state has got this far
    float offset = 0;       // normalized time the next state starts at
    bool toSelf = false;    // any-state transitions only: may restart the current state
    float duration = 0;     // seconds the next state's pose takes to blend in from the current one
};

struct AnimStateData {
    std::string name;
    float length = 1;  // seconds from normalized time 0 to 1 at speed 1
    float speed = 1;
    int speedParam = -1;  // a float parameter multiplying the speed, or -1
    bool loop = false;    // the clip and the events repeat each normalized unit
    std::shared_ptr<const AnimClip> clip;  // stretched over the state's length; may be empty
    std::vector<AnimEvent> onEnter;
    std::vector<AnimEvent> events;  // normalized times, sorted; the clip's events included
    std::vector<AnimTransition> transitions;
};

struct AnimLayer {
    std::string name;
    int entry = 0;
    std::vector<AnimStateData> states;
    std::vector<AnimTransition> anyState;  // checked before the current state's own

    int FindState(std::string_view name) const;  // -1 when absent
};

struct AnimController {
    std::string name;
    std::vector<AnimParam> params;
    std::vector<AnimLayer> layers;  // at least one

    int FindParam(std::string_view name) const;  // -1 when absent
};

const char* ParamTypeName(ParamType type);

// Reads a controller from its JSON form (see docs/anim-data.md); `loadClip` supplies the clips
// that states name (nullptr: the state runs without a pose). Throws std::invalid_argument
// naming the key at fault.
using ClipLoader = std::function<std::shared_ptr<const AnimClip>(const std::string& name)>;
std::shared_ptr<const AnimController> ParseController(const nlohmann::json& data, std::string name,
                                                      const ClipLoader& loadClip);

}  // namespace engine
