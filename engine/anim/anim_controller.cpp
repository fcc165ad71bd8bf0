/*
 * Turns the JSON form of a controller into a shared state machine, throwing at the first problem.
 * Parameters are read before layers, because conditions and speed parameters turn names into
 * indices through FindParam. Each layer then goes through its states in steps: names, contents,
 * then transitions, whose targets become indices through FindState. The result links by position,
 * so params and states must not be reordered or removed after parsing. Clips come from the
 * caller's loader, and their events are merged into the state's own.
 */
#include "engine/anim/anim_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_json.h"

namespace engine {

using namespace animjson;

int AnimLayer::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

int AnimController::FindParam(std::string_view n) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == n) return int(i);
    return -1;
}

const char* ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Float: return "float";
        case ParamType::Int: return "int";
        case ParamType::Bool: return "bool";
        case ParamType::Trigger: return "trigger";
    }
    return "?";
}

namespace {

// Order must match ConditionMode: ParseCondition casts the position found by Choice straight to
// the enum, and indexes back with it for the error text. "Equals" is at 2, the value of
// ConditionMode::Equals.
const std::vector<std::string> kModeNames = {"Greater", "Less", "Equals", "NotEqual", "If", "IfNot"};

AnimParam ParseParam(const json& v, const std::string& where) {
    Object(v, where);
    OnlyKeys(v, where, {"name", "type", "default"});
    AnimParam p;
    if (!v.contains("name")) Fail(Join(where, "name"), "missing");
    p.name = String(v["name"], Join(where, "name"));
    if (p.name.empty()) Fail(Join(where, "name"), "empty");
    if (!v.contains("type")) Fail(Join(where, "type"), "missing");
    // The words stand in ParamType's order, since the position is cast to the enum: "bool" gives
    // 2, ParamType::Bool.
    p.type = ParamType(Choice(v["type"], Join(where, "type"), {"float", "int", "bool", "trigger"}));
    if (v.contains("default")) {
        const json& d = v["default"];
        std::string at = Join(where, "default");
        switch (p.type) {
            case ParamType::Float: p.defaultValue = Number(d, at); break;
            case ParamType::Int: {
                int i = 0;
                if (!JsonToInt(d, i)) Fail(at, "expected a whole number, got " + engine::JsonPreview(d));
                p.defaultValue = float(i);
                break;
            }
            case ParamType::Bool: p.defaultValue = Bool(d, at) ? 1.f : 0.f; break;
            case ParamType::Trigger: Fail(at, "a trigger has no default"); break;
        }
    }
    return p;
}

AnimCondition ParseCondition(const json& v, const std::string& where, const AnimController& c) {
    Object(v, where);
    OnlyKeys(v, where, {"param", "mode", "value"});
    AnimCondition cond;
    if (!v.contains("param")) Fail(Join(where, "param"), "missing");
    std::string name = String(v["param"], Join(where, "param"));
    cond.param = c.FindParam(name);
    if (cond.param < 0) Fail(Join(where, "param"), "no parameter named \"" + name + "\"");
    if (!v.contains("mode")) Fail(Join(where, "mode"), "missing");
    cond.mode = ConditionMode(Choice(v["mode"], Join(where, "mode"), kModeNames));
    ParamType type = c.params[cond.param].type;
    bool flag = type == ParamType::Bool || type == ParamType::Trigger;
    bool flagMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
    // The two kinds must agree: bool and trigger go with If and IfNot, float and int with the four
    // comparisons. Greater on a bool gives flag true and flagMode false, so it fails; Less on an
    // int gives false for both and passes.
    if (flag != flagMode)
        Fail(Join(where, "mode"), kModeNames[int(cond.mode)] + " does not apply to " + ParamTypeName(type) +
                                      " parameter \"" + name + "\"" +
                                      (flag ? " (use If or IfNot)" : " (use Greater, Less, Equals or NotEqual)"));
    if (!flagMode) {
        if (!v.contains("value")) Fail(Join(where, "value"), "missing");
        cond.value = Number(v["value"], Join(where, "value"));
    } else if (v.contains("value")) {
        Fail(Join(where, "value"), "If and IfNot take no value");
    }
    return cond;
}

AnimTransition ParseTransition(const json& v, const std::string& where, const AnimController& c,
                               const AnimLayer& layer, bool anyState) {
    Object(v, where);
    // toSelf is refused as an unknown key on a state's own transitions, so the read further down,
    // which does not test anyState, can only set it for any-state ones.
    if (anyState)
        OnlyKeys(v, where, {"to", "conditions", "exitTime", "offset", "toSelf", "duration"});
    else
        OnlyKeys(v, where, {"to", "conditions", "exitTime", "offset", "duration"});
    AnimTransition t;
    if (!v.contains("to")) Fail(Join(where, "to"), "missing");
    std::string to = String(v["to"], Join(where, "to"));
    t.to = layer.FindState(to);
    if (t.to < 0) Fail(Join(where, "to"), "no state named \"" + to + "\" in this layer");
    if (v.contains("conditions")) {
        const json& list = Array(v["conditions"], Join(where, "conditions"));
        for (size_t i = 0; i < list.size(); ++i)
            t.conditions.push_back(ParseCondition(list[i], Index(Join(where, "conditions"), i), c));
    }
    // Having the key is what counts, not its value: an exitTime of 0 still sets hasExitTime.
    // Values above 1 are accepted.
    if (v.contains("exitTime")) {
        t.hasExitTime = true;
        t.exitTime = Number(v["exitTime"], Join(where, "exitTime"));
        if (t.exitTime < 0) Fail(Join(where, "exitTime"), "below 0");
    }
    if (v.contains("offset")) {
        t.offset = Number(v["offset"], Join(where, "offset"));
        if (t.offset < 0) Fail(Join(where, "offset"), "below 0");
    }
    if (v.contains("duration")) {
        t.duration = Number(v["duration"], Join(where, "duration"));
        if (t.duration < 0) Fail(Join(where, "duration"), "below 0");
    }
    if (v.contains("toSelf")) t.toSelf = Bool(v["toSelf"], Join(where, "toSelf"));
    // An empty conditions array counts the same as none: {"to": "idle", "conditions": []} is
    // refused, while {"to": "idle", "exitTime": 0} passes.
    if (t.conditions.empty() && !t.hasExitTime)
        Fail(where, "needs conditions or an exitTime (it would fire every frame)");
    return t;
}

void ParseState(const json& v, const std::string& where, AnimStateData& s, const AnimController& c,
                const ClipLoader& loadClip) {
    OnlyKeys(v, where, {"name", "clip", "length", "speed", "speedParameter", "loop", "onEnter", "events",
                        "transitions"});
    if (v.contains("clip")) {
        std::string clip = String(v["clip"], Join(where, "clip"));
        // An empty loader or a null result is not an error: the state goes on with no clip, a
        // default length of 1 and no looping unless the loop key asks for it.
        if (loadClip) s.clip = loadClip(clip);
    }
    // The clip's length is only the default; a length key overrides it, so a 0.8 s clip with
    // "length": 1.6 is stretched to 1.6 s.
    s.length = s.clip ? s.clip->length : 1.f;
    if (v.contains("length")) s.length = Number(v["length"], Join(where, "length"));
    // Checks whichever length won. Written as a negation so that NaN is refused too.
    if (!(s.length > 0)) Fail(Join(where, "length"), "must be above 0");
    if (v.contains("speed")) s.speed = Number(v["speed"], Join(where, "speed"));
    if (s.speed < 0) Fail(Join(where, "speed"), "below 0 (states do not play backwards)");
    if (v.contains("speedParameter")) {
        std::string at = Join(where, "speedParameter");
        std::string p = String(v["speedParameter"], at);
        s.speedParam = c.FindParam(p);
        if (s.speedParam < 0) Fail(at, "no parameter named \"" + p + "\"");
        if (c.params[s.speedParam].type != ParamType::Float) Fail(at, "\"" + p + "\" is not a float parameter");
    }
    // Taken from the clip's wrap mode, ping-pong counting as looping, before the loop key gets the
    // last word.
    s.loop = s.clip && (s.clip->wrapMode == WrapMode::Loop || s.clip->wrapMode == WrapMode::PingPong);
    if (v.contains("loop")) s.loop = Bool(v["loop"], Join(where, "loop"));
    if (v.contains("onEnter")) {
        const json& list = Array(v["onEnter"], Join(where, "onEnter"));
        for (size_t i = 0; i < list.size(); ++i) s.onEnter.push_back(Event(list[i], Index(Join(where, "onEnter"), i), false));
    }
    if (v.contains("events")) {
        const json& list = Array(v["events"], Join(where, "events"));
        for (size_t i = 0; i < list.size(); ++i) {
            std::string at = Index(Join(where, "events"), i);
            AnimEvent e = Event(list[i], at, true);
            if (e.time < 0 || e.time > 1) Fail(at + ".time", "outside 0..1 (state events use normalized time)");
            s.events.push_back(std::move(e));
        }
    }
    if (s.clip)
        for (const AnimEvent& e : s.clip->events) {
            AnimEvent n = e;
            // Clip events are in seconds of the clip, so they are divided by the clip's length and
            // not the state's. An event at 0.3 s in a 1.2 s clip becomes 0.25; in a state
            // stretched to 2.4 s that is 0.6 s at speed 1.
            n.time = e.time / s.clip->length;
            s.events.push_back(std::move(n));
        }
    // Sorted after both sources are in, since ForEachEventReached ends a forward pass at the first
    // event past its range and so needs rising times. Stable, so at equal times the state's own
    // events stay ahead of the clip's.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
}

void ParseLayer(const json& v, const std::string& where, AnimController& c, AnimLayer& layer,
                const ClipLoader& loadClip) {
    Object(v, where);
    OnlyKeys(v, where, {"name", "entry", "states", "anyState"});
    if (v.contains("name")) layer.name = String(v["name"], Join(where, "name"));
    if (!v.contains("states")) Fail(Join(where, "states"), "missing");
    const json& states = Array(v["states"], Join(where, "states"));
    if (states.empty()) Fail(Join(where, "states"), "needs at least one state");
    // Names first, so transitions may point at states further down.
    for (size_t i = 0; i < states.size(); ++i) {
        std::string at = Index(Join(where, "states"), i);
        Object(states[i], at);
        if (!states[i].contains("name")) Fail(Join(at, "name"), "missing");
        AnimStateData s;
        s.name = String(states[i]["name"], Join(at, "name"));
        if (s.name.empty()) Fail(Join(at, "name"), "empty");
        if (layer.FindState(s.name) >= 0) Fail(Join(at, "name"), "a second state named \"" + s.name + "\"");
        // Pushed with only a name, so layer.states[i] lines up with states[i] for the loops below.
        // The vector stops growing after this loop, which keeps the reference handed to ParseState
        // valid.
        layer.states.push_back(std::move(s));
    }
    for (size_t i = 0; i < states.size(); ++i) ParseState(states[i], Index(Join(where, "states"), i), layer.states[i], c, loadClip);
    for (size_t i = 0; i < states.size(); ++i) {
        std::string at = Index(Join(where, "states"), i);
        if (!states[i].contains("transitions")) continue;
        const json& list = Array(states[i]["transitions"], Join(at, "transitions"));
        for (size_t j = 0; j < list.size(); ++j)
            layer.states[i].transitions.push_back(
                ParseTransition(list[j], Index(Join(at, "transitions"), j), c, layer, false));
    }
    if (v.contains("anyState")) {
        const json& list = Array(v["anyState"], Join(where, "anyState"));
        for (size_t j = 0; j < list.size(); ++j)
            layer.anyState.push_back(ParseTransition(list[j], Index(Join(where, "anyState"), j), c, layer, true));
    }
    // Without the key, entry stays 0, the first state listed, which exists because an empty list
    // was refused.
    if (v.contains("entry")) {
        std::string entry = String(v["entry"], Join(where, "entry"));
        layer.entry = layer.FindState(entry);
        if (layer.entry < 0) Fail(Join(where, "entry"), "no state named \"" + entry + "\"");
    }
}

}  // namespace

std::shared_ptr<const AnimController> ParseController(const json& data, std::string name, const ClipLoader& loadClip) {
    Object(data, "");
    OnlyKeys(data, "", {"parameters", "layers"});
    auto c = std::make_shared<AnimController>();
    c->name = std::move(name);
    if (data.contains("parameters")) {
        const json& list = Array(data["parameters"], "parameters");
        for (size_t i = 0; i < list.size(); ++i) {
            AnimParam p = ParseParam(list[i], Index("parameters", i));
            if (c->FindParam(p.name) >= 0)
                Fail(Index("parameters", i) + ".name", "a second parameter named \"" + p.name + "\"");
            c->params.push_back(std::move(p));
        }
    }
    if (!data.contains("layers")) Fail("layers", "missing");
    const json& layers = Array(data["layers"], "layers");
    if (layers.empty()) Fail("layers", "needs at least one layer");
    for (size_t i = 0; i < layers.size(); ++i) {
        AnimLayer layer;
        // A default counted from 0, replaced when the layer has a name key. Layer names are not
        // compared with each other.
        layer.name = "Layer " + std::to_string(i);
        ParseLayer(layers[i], Index("layers", i), *c, layer, loadClip);
        c->layers.push_back(std::move(layer));
    }
    return c;
}

}  // namespace engine
