/*
 * Builds animation clips from JSON and samples them. ParseClip reads the tracks through
 * ParseTrack, which checks each key through KeyValue, then settles the length and sorts the
 * events. WrapTime folds a running play time into the clip's length, and Evaluate gives a track's
 * value at such a time. Evaluate relies on the key order that parsing enforces.
 */
#include "engine/anim/anim_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_json.h"
#include "engine/core/json_read.h"

namespace engine {

using namespace animjson;

Vec3 AnimTrack::Evaluate(float t) const {
    if (keys.empty()) return {};
    if (!(t > keys.front().time)) return keys.front().value;  // also a NaN time
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. The two returns above leave t strictly between the first
    // and last key times, so there is a key on both sides. Where two keys share a time, the later
    // one in the list becomes a, which makes the value jump there.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    if (interpolation == Interpolation::Step || b.time <= a.time) return a.value;
    float u = (t - a.time) / (b.time - a.time);
    // Eases in and out: u = 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    if (interpolation == Interpolation::Smooth) u = u * u * (3 - 2 * u);
    return Lerp(a.value, b.value, u);
}

double WrapTime(WrapMode mode, double t, double length) {
    // Keeps the divisions below away from a zero length.
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Once:
        case WrapMode::ClampForever: return std::clamp(t, 0.0, length);
        // For a length of 2, t = 5 gives 1, and t = 2 already gives 0, so the exact end shows the
        // start pose.
        case WrapMode::Loop: return t < 0 ? 0 : t - std::floor(t / length) * length;
        case WrapMode::PingPong: {
            if (t < 0) return 0;
            // One round trip is twice the length. For a length of 2, t = 3 gives m = 3, which
            // folds back to 1, and t = 5 gives m = 1, on the way forward again.
            double m = t - std::floor(t / (2 * length)) * 2 * length;
            return m <= length ? m : 2 * length - m;
        }
    }
    return 0;
}

// The names match the strings ParseClip accepts for "wrap".
const char* WrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Once: return "Once";
        case WrapMode::Loop: return "Loop";
        case WrapMode::ClampForever: return "ClampForever";
        case WrapMode::PingPong: return "PingPong";
    }
    return "?";
}

namespace {

struct PropertyName {
    const char* name;
    AnimProperty property;
    int axis;
};

// An axis of -1 means the key carries the whole value. Rotation has no entries for single axes, so
// it is always keyed as three angles.
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position, -1}, {"position.x", AnimProperty::Position, 0},
    {"position.y", AnimProperty::Position, 1}, {"position.z", AnimProperty::Position, 2},
    {"rotation", AnimProperty::Rotation, -1},  {"scale", AnimProperty::Scale, -1},
    {"scale.x", AnimProperty::Scale, 0},       {"scale.y", AnimProperty::Scale, 1},
    {"scale.z", AnimProperty::Scale, 2},       {"active", AnimProperty::Active, -1},
};

// Reads the value in the shape the track calls for, so the track's property and axis must be set
// before its keys are read. Flags and single axes go into x, with y and z left at 0.
Vec3 KeyValue(const AnimTrack& track, const json& v, const std::string& where) {
    if (track.property == AnimProperty::Active) {
        if (v.is_boolean()) return {v.get<bool>() ? 1.f : 0.f, 0, 0};
        int i = -1;
        // Besides true and false, a flag may be written as 1 or 0.
        if (JsonToInt(v, i) && (i == 0 || i == 1)) return {float(i), 0, 0};
        Fail(where, "expected true or false, got " + engine::JsonPreview(v));
    }
    if (track.axis >= 0) return {Number(v, where), 0, 0};
    if (!v.is_array() || v.size() != 3) Fail(where, "expected [x, y, z], got " + engine::JsonPreview(v));
    return {Number(v[0], where), Number(v[1], where), Number(v[2], where)};
}

AnimTrack ParseTrack(const json& v, const std::string& where) {
    Object(v, where);
    OnlyKeys(v, where, {"path", "property", "interpolation", "keys"});
    AnimTrack t;
    if (v.contains("path")) t.path = String(v["path"], Join(where, "path"));
    if (!v.contains("property")) Fail(Join(where, "property"), "missing");
    std::vector<std::string> names;
    // The names are listed in table order so that the chosen index also picks the table row.
    for (auto& p : kProperties) names.push_back(p.name);
    const PropertyName& p = kProperties[Choice(v["property"], Join(where, "property"), names)];
    t.property = p.property;
    t.axis = p.axis;
    // The index of the chosen string is cast to the enum, so the strings must stay in the order of
    // Interpolation's values.
    if (v.contains("interpolation"))
        t.interpolation = Interpolation(Choice(v["interpolation"], Join(where, "interpolation"), {"linear", "step", "smooth"}));
    if (t.property == AnimProperty::Active) t.interpolation = Interpolation::Step;  // a flag never blends
    if (!v.contains("keys")) Fail(Join(where, "keys"), "missing");
    const json& keys = Array(v["keys"], Join(where, "keys"));
    // ParseClip takes the last key of each track without checking, so an empty list can't be let
    // through.
    if (keys.empty()) Fail(Join(where, "keys"), "needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string at = Index(Join(where, "keys"), i);
        const json& k = keys[i];
        if (!k.is_array() || k.size() != 2) Fail(at, "expected [time, value], got " + engine::JsonPreview(k));
        AnimKey key{Number(k[0], at + "[0]"), KeyValue(t, k[1], at + "[1]")};
        if (key.time < 0) Fail(at, "time is below 0");
        // Equal times are allowed and make a sudden change of value.
        if (!t.keys.empty() && key.time < t.keys.back().time) Fail(at, "keys must be in time order");
        t.keys.push_back(key);
    }
    return t;
}

}  // namespace

std::shared_ptr<const AnimClip> ParseClip(const json& data, std::string name) {
    Object(data, "");
    OnlyKeys(data, "", {"length", "wrap", "tracks", "events"});
    auto clip = std::make_shared<AnimClip>();
    clip->name = std::move(name);
    // Here too the strings must follow the order of the enum, WrapMode.
    if (data.contains("wrap"))
        clip->wrapMode = WrapMode(Choice(data["wrap"], "wrap", {"Once", "Loop", "ClampForever", "PingPong"}));
    if (data.contains("tracks")) {
        const json& tracks = Array(data["tracks"], "tracks");
        for (size_t i = 0; i < tracks.size(); ++i) clip->tracks.push_back(ParseTrack(tracks[i], Index("tracks", i)));
    }
    if (data.contains("events")) {
        const json& events = Array(data["events"], "events");
        for (size_t i = 0; i < events.size(); ++i) clip->events.push_back(Event(events[i], Index("events", i), true));
    }
    // Without a length the clip ends at its last key or event.
    float last = 0;
    // Keys are in time order, so the last one is the track's latest. Events are not sorted yet, so
    // each is looked at.
    for (auto& t : clip->tracks) last = std::max(last, t.keys.back().time);
    for (auto& e : clip->events) last = std::max(last, e.time);
    clip->length = data.contains("length") ? Number(data["length"], "length") : last;
    // Written as a negation so that NaN fails too. A clip without a length whose keys and events
    // all sit at 0 is also refused here.
    if (!(clip->length > 0)) Fail("length", "must be above 0");
    // Only a length given in the data can be too short, since the derived one covers every key.
    for (size_t i = 0; i < clip->tracks.size(); ++i)
        if (clip->tracks[i].keys.back().time > clip->length)
            Fail(Index("tracks", i), "has a key after the clip's length");
    for (size_t i = 0; i < clip->events.size(); ++i)
        if (clip->events[i].time < 0 || clip->events[i].time > clip->length)
            Fail(Index("events", i) + ".time", "outside 0..length");
    // A stable sort keeps events with the same time in the order they were written.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    return clip;
}

}  // namespace engine
