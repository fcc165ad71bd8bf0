/*
 * Holds the running moves of a world and advances them in one pass per frame. Add first removes
 * moves that would write the same coordinates of the same object, so two moves never compete for
 * one value. Update writes the eased positions, packs the survivors to the front and sets finished
 * moves aside in landed_, whose callbacks run last. Find and For share one cached handle, so
 * repeated calls for the same world skip the component scan.
 */
#include "kit/tween/tween_runner.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace kit {
namespace {

// Accumulated frame times may fall a hair short of the duration.
constexpr double kLandSlack = 1e-5;

// Local x and local y are the one pair of different coordinates that can run together; a
// whole-position move collides with everything.
bool Overlap(TweenCoordinate a, TweenCoordinate b) {
    using C = TweenCoordinate;
    if (a == C::LocalPosition || a == C::Position || b == C::LocalPosition || b == C::Position) return true;
    return a == b;
}

engine::Handle<TweenRunner>& Cached() {
    static engine::Handle<TweenRunner> runner;
    return runner;
}

}  // namespace

TweenRunner* TweenRunner::Find(engine::World& world) {
    // The cache may hold another world's runner, so its world is checked before it is used.
    if (TweenRunner* r = Cached().Get(); r && &r->world() == &world && !r->IsDestroyed()) return r;
    for (engine::Component* c : world.AllComponents())
        if (auto* r = dynamic_cast<TweenRunner*>(c); r && !r->IsDestroyed()) {
            Cached().Reset(r);
            return r;
        }
    return nullptr;
}

TweenRunner& TweenRunner::For(engine::World& world) {
    if (TweenRunner* r = Find(world)) return *r;
    engine::GameObject* o = world.CreateObject("[Tweens]");
    world.DontDestroyOnLoad(o);
    auto* r = o->AddComponent<TweenRunner>();
    Cached().Reset(r);
    return *r;
}

int TweenRunner::Add(Move move) {
    const engine::GameObject* obj = move.object.Get();
    // Erasing comes before the push, or the new move would match itself and be removed.
    std::erase_if(moves_, [&](const Move& m) { return m.object.Get() == obj && Overlap(m.what, move.what); });
    moves_.push_back(std::move(move));
    return moves_.back().id;
}

int TweenRunner::Cancel(const engine::GameObject* obj) {
    // Without the null test, a null obj would match moves whose own object handle has become
    // empty.
    return int(std::erase_if(moves_, [&](const Move& m) { return obj && m.object.Get() == obj; }));
}

bool TweenRunner::Cancel(int id) {
    return std::erase_if(moves_, [&](const Move& m) { return m.id == id; }) > 0;
}

bool TweenRunner::IsMoving(const engine::GameObject* obj) const {
    return obj && std::any_of(moves_.begin(), moves_.end(), [&](const Move& m) { return m.object.Get() == obj; });
}

void TweenRunner::Apply(const Move& m, engine::Vec3 v) {
    engine::Transform& t = m.object->transform();
    switch (m.what) {
        // The other two axes are read back at write time, so a LocalY move running alongside keeps
        // its progress.
        case TweenCoordinate::LocalX: t.SetLocalPosition({v.x, t.localPosition().y, t.localPosition().z}); break;
        case TweenCoordinate::LocalY: t.SetLocalPosition({t.localPosition().x, v.y, t.localPosition().z}); break;
        case TweenCoordinate::LocalPosition: t.SetLocalPosition(v); break;
        case TweenCoordinate::Position: t.SetPosition(v); break;
    }
}

void TweenRunner::Update() {
    const long long frame = engine::Time::frameCount;
    const float dt = engine::Time::deltaTime;
    std::vector<Move>& landed = landed_;  // kept between frames: landing allocates nothing
    landed.clear();
    size_t keep = 0;
    for (size_t i = 0; i < moves_.size(); ++i) {
        Move& m = moves_[i];
        bool done = !m.object;
        // A move added during this frame is kept but not advanced, so it is not charged for time
        // before its call.
        if (!done && m.startFrame != frame) {
            m.elapsed += dt;
            // A duration of 0 always lands here, which keeps the division below from seeing it.
            if (m.elapsed + kLandSlack >= m.seconds) {
                Apply(m, m.to);  // exactly on target, whatever the curve gives at the end
                landed.push_back(std::move(m));
                done = true;
            } else {
                // Going from 0 to 10 over 2 seconds, a linear move at 0.5 seconds has progress
                // 0.25 and stands at 2.5.
                Apply(m, engine::Lerp(m.from, m.to, m.ease(float(m.elapsed / m.seconds))));
            }
        }
        // Survivors slide down over finished entries: if B lands in A, B, C, then C moves to slot
        // 1 and keep ends at 2. The index test avoids moving an entry onto itself.
        if (!done && keep != i) moves_[keep] = std::move(m);
        if (!done) ++keep;
    }
    // Landed moves leave the list before their callbacks run, so IsMoving and Count no longer
    // include them there.
    moves_.resize(keep);
    // Completion calls run after the pass: they may start or cancel moves.
    for (const Move& m : landed) {
        if (m.callbackOp.empty()) continue;
        // The handle is resolved just before the call because an earlier callback in this loop may
        // have destroyed the target.
        engine::GameObject* target = m.callbackTarget.Get();
        if (!target) continue;
        if (engine::Reflection::Send(*target, m.callbackOp, engine::Arg{}) == 0)
            engine::Log::Warning("tween: no component of '" + target->Path() + "' has the operation '" +
                                 m.callbackOp + "'");
    }
}

SKY_COMPONENT(TweenRunner) {}

}  // namespace kit
