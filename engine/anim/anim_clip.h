#pragma once
// A keyframed clip: curves that pose an object or its children over a fixed length, and events
// that call operations by name at set times. Clips are read-only once built and shared.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

// What happens when playback reaches the end of a clip.
enum class WrapMode {
    Once,          // the end pose is shown, then the clip stops and rewinds
    Loop,          // starts over from 0
    ClampForever,  // holds the end pose and keeps playing
    PingPong,      // plays back and forth
};

// An operation called by name on the animated object; the argument is optional.
struct AnimEvent {
    float time = 0;  // seconds into a clip; normalized (0..1) in a controller state
    std::string op;
    Arg arg;
};

enum class AnimProperty { Position, Rotation, Scale, Active };
enum class Interpolation { Linear, Step, Smooth };

// Position and scale are local values, rotation is local euler degrees (so 0 -> 360 spins).
// A track on one axis keeps its value in x; the active flag is x != 0.
struct AnimKey {
    float time = 0;
    Vec3 value;
};

struct AnimTrack {
    std::string path;  // below the animated object ("Wing/Left"); empty for the object itself
    AnimProperty property = AnimProperty::Position;
    int axis = -1;  // -1: all three; 0, 1, 2: only x, y or z (position and scale)
    Interpolation interpolation = Interpolation::Linear;
    std::vector<AnimKey> keys;  // at least one, sorted by time

    Vec3 Evaluate(float time) const;
};

struct AnimClip {
    std::string name;
    float length = 1;  // seconds, > 0
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // sorted by time, each within [0, length]
};

// Where in [0, length] a clip is after `time` seconds of playing.
double WrapTime(WrapMode mode, double time, double length);

// Reads a clip from its JSON form (see docs/anim-data.md). Throws std::invalid_argument
// naming the key at fault.
std::shared_ptr<const AnimClip> ParseClip(const nlohmann::json& data, std::string name);

const char* WrapModeName(WrapMode mode);

}  // namespace engine
