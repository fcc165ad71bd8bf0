/*
 * Turns the public move calls into Move records and hands them to the TweenRunner of the object's
 * world, which does the stepping. The four typed calls funnel into Start, where the start value,
 * target, curve and callback are fixed once. Starting creates a runner if the world has none,
 * whereas cancelling and querying only look for one, so they never create it.
 */
#include "kit/tween/tween.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "kit/tween/tween_runner.h"

namespace kit {
namespace {
// Counting from 1 leaves 0 free to mean that no move was started. The counter is shared by all
// worlds.
int nextId = 1;
}

int Tween::Start(engine::GameObject* obj, TweenCoordinate what, engine::Vec3 to, float seconds,
                 std::string_view ease, engine::GameObject* callbackTarget, std::string callbackOp) {
    if (!obj || obj->IsDestroyed()) return 0;
    TweenRunner::Move m;
    m.id = nextId++;
    m.object.Reset(obj);
    m.what = what;
    // The start is read in the same space that the runner later writes, world or local.
    m.from = what == TweenCoordinate::Position ? obj->transform().position() : obj->transform().localPosition();
    // Beginning from the current value leaves the other axes unchanged: at local (3, 5, 0), a
    // LocalX move to 10 targets (10, 5, 0), not the zeros passed by MoveLocalX.
    m.to = m.from;
    switch (what) {
        case TweenCoordinate::LocalX: m.to.x = to.x; break;
        case TweenCoordinate::LocalY: m.to.y = to.y; break;
        default: m.to = to; break;
    }
    // Zero, negative and NaN durations all become 0, which lands on the first counted frame.
    m.seconds = seconds > 0 ? seconds : 0;
    m.startFrame = engine::Time::frameCount;
    m.ease = EaseOrDefault(ease);
    m.callbackTarget.Reset(callbackTarget);
    m.callbackOp = std::move(callbackOp);
    return TweenRunner::For(obj->world()).Add(std::move(m));
}

int Tween::MoveLocalX(engine::GameObject* obj, float to, float seconds, std::string_view ease,
                      engine::GameObject* callbackTarget, std::string callbackOp) {
    return Start(obj, TweenCoordinate::LocalX, {to, 0, 0}, seconds, ease, callbackTarget, std::move(callbackOp));
}

int Tween::MoveLocalY(engine::GameObject* obj, float to, float seconds, std::string_view ease,
                      engine::GameObject* callbackTarget, std::string callbackOp) {
    return Start(obj, TweenCoordinate::LocalY, {0, to, 0}, seconds, ease, callbackTarget, std::move(callbackOp));
}

int Tween::MoveLocal(engine::GameObject* obj, engine::Vec3 to, float seconds, std::string_view ease,
                     engine::GameObject* callbackTarget, std::string callbackOp) {
    return Start(obj, TweenCoordinate::LocalPosition, to, seconds, ease, callbackTarget, std::move(callbackOp));
}

int Tween::Move(engine::GameObject* obj, engine::Vec3 to, float seconds, std::string_view ease,
                engine::GameObject* callbackTarget, std::string callbackOp) {
    return Start(obj, TweenCoordinate::Position, to, seconds, ease, callbackTarget, std::move(callbackOp));
}

int Tween::Cancel(engine::GameObject* obj) {
    if (!obj) return 0;
    TweenRunner* r = TweenRunner::Find(obj->world());
    return r ? r->Cancel(obj) : 0;
}

int Tween::Cancel(int id) {
    // An id does not say which world it belongs to, so just the current one is searched; a move
    // running in another world gives 0.
    engine::World* w = engine::World::Current();
    TweenRunner* r = w ? TweenRunner::Find(*w) : nullptr;
    return r && r->Cancel(id) ? 1 : 0;
}

bool Tween::IsMoving(const engine::GameObject* obj) {
    if (!obj) return false;
    TweenRunner* r = TweenRunner::Find(obj->world());
    return r && r->IsMoving(obj);
}

int Tween::Running() {
    engine::World* w = engine::World::Current();
    TweenRunner* r = w ? TweenRunner::Find(*w) : nullptr;
    return r ? r->Count() : 0;
}

}  // namespace kit
