#pragma once
// Moves a coordinate of an object to a target over a duration of scaled game time, along a
// named ease curve (see ease.h), then calls an operation by name on a chosen object.
//
//   Tween::MoveLocalX(strip, strip->transform().localPosition.x - 970, 0.5f, "linear",
//                     panel, "makeReadyToClick");
//
// The move starts counting on the frame after the call and holds while the time scale is 0.
// It lands exactly on the target; the completion operation is called exactly once, on the
// frame it lands. A new move of an object replaces its running moves that write any of the
// same coordinates (a replaced or cancelled move calls nothing). Moves of a destroyed object
// are dropped silently.
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace kit {

// What a move writes. Local x and local y are independent of each other; a local position or
// world position move writes all three local coordinates.
enum class TweenCoordinate { LocalX, LocalY, LocalPosition, Position };

class Tween {
public:
    // Each returns the move's id (> 0), or 0 when obj is null. callbackTarget may be null.
    static int MoveLocalX(engine::GameObject* obj, float to, float seconds, std::string_view ease = "default",
                          engine::GameObject* callbackTarget = nullptr, std::string callbackOp = {});
    static int MoveLocalY(engine::GameObject* obj, float to, float seconds, std::string_view ease = "default",
                          engine::GameObject* callbackTarget = nullptr, std::string callbackOp = {});
    static int MoveLocal(engine::GameObject* obj, engine::Vec3 to, float seconds, std::string_view ease = "default",
                         engine::GameObject* callbackTarget = nullptr, std::string callbackOp = {});
    // World position; the path is straight in world space even if the parent moves meanwhile.
    static int Move(engine::GameObject* obj, engine::Vec3 to, float seconds, std::string_view ease = "default",
                    engine::GameObject* callbackTarget = nullptr, std::string callbackOp = {});
    static int Start(engine::GameObject* obj, TweenCoordinate what, engine::Vec3 to, float seconds,
                     std::string_view ease, engine::GameObject* callbackTarget, std::string callbackOp);

    // Stops moves where they are, without their completion calls. Return how many stopped.
    static int Cancel(engine::GameObject* obj);
    static int Cancel(int id);
    static bool IsMoving(const engine::GameObject* obj);
    // Moves running in the current world.
    static int Running();
};

}  // namespace kit
