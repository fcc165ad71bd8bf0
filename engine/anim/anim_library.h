#pragma once
// Clip and controller files, found by name under <root>/scenes/anim/ (engine::Paths) and kept
// once loaded: "wakeup" is <root>/scenes/anim/wakeup.clip.json, "player" is
// <root>/scenes/anim/player.controller.json. A missing or broken file is logged as an error
// naming the file and the problem, and yields nullptr; it is tried again on the next request.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/anim_clip.h"
#include "engine/anim/anim_controller.h"

namespace engine {

struct AnimLibrary {
    static std::shared_ptr<const AnimClip> Clip(std::string_view name);
    static std::shared_ptr<const AnimController> Controller(std::string_view name);
    static std::string ClipPath(std::string_view name);
    static std::string ControllerPath(std::string_view name);
    // Forgets everything loaded, so edited files are read again.
    static void Clear();
};

}  // namespace engine
