// Animation data: clips (sampled at any time, NaN included) and controllers, whose states name
// the shipped clips.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/anim/anim_clip.h"
#include "engine/anim/anim_controller.h"
#include "engine/anim/anim_library.h"
#include "engine/core/json_read.h"
#include "fuzz/fuzz_target.h"

// One parsed document is tried as a clip and then as a controller, each in its own try block, so a
// refusal by the first parser still lets the second run.
SKY_FUZZ_TARGET(anim) {
    fuzz::SceneRoot root(SKY_SOURCE_ROOT "/scenes");
    nlohmann::json doc;
    try {
        doc = engine::ParseJson(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const engine::JsonReadError&) {
        return;
    }
    // Only std::invalid_argument counts as a refusal here; another exception type would leave the
    // target and stop the run.
    try {
        auto clip = engine::ParseClip(doc, "fuzz");
        // Both ends, the middle, before the start, far past the end, and no number at all.
        const double times[] = {0, clip->length / 2, clip->length, -1, 1e30, std::numeric_limits<double>::quiet_NaN()};
        for (auto& track : clip->tracks)
            for (double t : times)
                for (auto mode : {engine::WrapMode::Once, engine::WrapMode::Loop, engine::WrapMode::PingPong})
                    track.Evaluate(float(engine::WrapTime(mode, t, clip->length)));
    } catch (const std::invalid_argument&) {
    }
    try {
        engine::ParseController(doc, "fuzz", [](const std::string& name) { return engine::AnimLibrary::Clip(name); });
    } catch (const std::invalid_argument&) {
    }
}
