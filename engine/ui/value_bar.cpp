/*
 * Turns a pointer position into a fraction of a track, turns a pair of fractions into anchors, and
 * hands a changed value to scene bindings first and code listeners second. Both geometric
 * functions handle a reversed direction by mirroring fractions about 1, so they agree with each
 * other.
 */
#include "engine/ui/value_bar.h"

#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
bool Vertical(BarDirection d) { return d == BarDirection::BottomToTop || d == BarDirection::TopToBottom; }
bool Reversed(BarDirection d) { return d == BarDirection::RightToLeft || d == BarDirection::TopToBottom; }
}  // namespace

float AlongTrack(const Rect& track, Vec2 p, BarDirection d) {
    float start = Vertical(d) ? track.y : track.x;
    float length = Vertical(d) ? track.height : track.width;
    // A track without length gives 0 here, which the mirroring below turns into 1 for a reversed
    // direction.
    float t = length > 0 ? ((Vertical(d) ? p.y : p.x) - start) / length : 0;
    return Reversed(d) ? 1 - t : t;
}

void SpanAlongTrack(RectTransform& e, BarDirection d, float from, float to) {
    if (Reversed(d)) {
        // The ends swap as they mirror, so from stays the lower one: 0.2 to 0.5 becomes 0.5 to
        // 0.8.
        float f = 1 - to;
        to = 1 - from;
        from = f;
    }
    if (Vertical(d)) {
        e.anchorMin = {0, from};
        e.anchorMax = {1, to};
    } else {
        e.anchorMin = {from, 0};
        e.anchorMax = {to, 1};
    }
}

int InvokeWithValue(const Binding& b, float value) {
    GameObject* o = b.target.Get();
    if (!o) return 0;
    std::vector<Component*> comps;
    for (auto& c : o->Components())
        if (!c->IsDestroyed()) comps.push_back(c.get());
    Handle<GameObject> alive(o);
    int n = 0;
    for (Component* c : comps) {
        // An earlier call may have destroyed the object.
        if (!alive) break;
        const TypeInfo* t = c->Type();
        // An empty component name matches every component.
        if (!t || (!b.component.empty() && t->name != b.component)) continue;
        if (const OpInfo* op = t->FindOp(b.operation)) {
            op->invoke(*c, op->arg == Arg::Kind::Float ? Arg::Of(value) : b.arg);
            ++n;
        }
    }
    return n;
}

void NotifyValue(const std::vector<Binding>& bindings, const std::vector<std::function<void(float)>>& listeners,
                 float value) {
    // Copies: a call may rewire the control.
    auto bs = bindings;
    auto ls = listeners;
    for (const Binding& b : bs) InvokeWithValue(b, value);
    for (auto& l : ls) l(value);
}

}  // namespace engine
