#pragma once
// Internal: which events playback reaches between two moments of unwrapped playing time.
#include <cmath>
#include <vector>

#include "engine/anim/anim_clip.h"

namespace engine::animdetail {

enum class Passes { Single, Repeat, PingPong };

// Visits, in playing order, each event reached while playing time moves from `from` to `to`
// (`from` itself only when `fromIncluded`, i.e. on the first step after a start). Consecutive
// steps share their end points, so every event is met exactly once per pass of the clip,
// however many event times or loops one step jumps over. A ping-pong turn is one moment: an
// event sitting on it fires once. `visit` returns false to stop early (replayed or stopped).
template <class Visit>
void ForEachEventReached(const std::vector<AnimEvent>& events, double length, Passes passes, double from,
                         double to, bool fromIncluded, Visit&& visit) {
    if (events.empty() || !(length > 0) || to < from || (to == from && !fromIncluded)) return;
    // One spare pass on each side absorbs rounding in the divisions; the tests below decide.
    long first = std::max(0L, long(std::floor(from / length)) - 1);
    long last = long(std::floor(to / length)) + 1;
    if (passes == Passes::Single) first = last = 0;
    constexpr long kMaxPasses = 1000;  // a degenerate clip must not stall the frame
    if (last - first > kMaxPasses) first = last - kMaxPasses;
    const size_t n = events.size();
    for (long k = first; k <= last; ++k) {
        const bool backward = passes == Passes::PingPong && (k % 2 == 1);
        const double base = double(k) * length;
        for (size_t j = 0; j < n; ++j) {
            const AnimEvent& e = events[backward ? n - 1 - j : j];
            const double local = backward ? length - double(e.time) : double(e.time);
            if (passes == Passes::PingPong && k > 0 && local == 0) continue;  // fired by the pass before
            const double at = base + local;
            if (at > to) break;
            if (at < from || (at == from && !fromIncluded)) continue;
            if (!visit(e)) return;
        }
    }
}

}  // namespace engine::animdetail
