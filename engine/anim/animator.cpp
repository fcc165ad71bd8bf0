/*
 * Drives an object through a state machine per layer, steered by named parameters that the layers
 * share. StepAnimation decides whether this frame counts, saving up time for a culled body, and
 * StepLayer then advances the layer's time, writes the pose, sends events and takes at most one
 * transition. Enter and Restart are the places where a layer changes state, and both bump
 * generation_ so that a step in progress notices a change made by one of its events. Public calls
 * that need the controller load it first through EnsureLoaded, which sizes values_ and layers_ to
 * match data_; indices into one are valid in the other.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/anim_events.h"
#include "engine/anim/anim_library.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// A body as the views see it: a sphere round its middle, a little wider than a person.
constexpr float kBodyLift = 1;
// With the lift of 1, the sphere reaches from 0.5 below the object's position to 2.5 above it.
constexpr float kBodyRadius = 1.5f;
}  // namespace

SKY_COMPONENT(Animator) {
    b.Field("controller", &Animator::controller);
    b.Field("speed", &Animator::speed);
    b.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
    b.Enum("cullingMode", &Animator::cullingMode, {"AlwaysAnimate", "CullUpdateTransforms"});
    b.Op("Play", &Animator::PlayState);
    b.Op("SetTrigger", &Animator::SetTriggerOp);
    b.Op("ResetTrigger", &Animator::ResetTriggerOp);
}

void Animator::Awake() {
    system_ = &animdetail::AnimSystem::For(world());
    // StepAnimation adds this number to the frame count, so animators numbered 0, 1, 2 and 3 step
    // on different frames of each four.
    stagger_ = unsigned(system_->Count());  // in load order, so runs repeat exactly
    system_->Add(this);
}

void Animator::OnDestroy() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

void Animator::Start() {
    started_ = true;
    EnsureLoaded();
    // Every state's clip finds its objects now, not on the state's first play mid-game.
    if (data_)
        for (size_t l = 0; l < layers_.size(); ++l)
            for (size_t s = 0; s < layers_[l].poses.size(); ++s)
                if (const AnimClip* clip = data_->layers[l].states[s].clip.get(); clip && !layers_[l].poses[s].Bound())
                    layers_[l].poses[s].Bind(*clip, gameObject(), "Animator");
}

// Restart leaves the parameters alone: values and triggers set before the object went off still
// count afterwards.
void Animator::OnEnable() {
    unseenTime_ = 0;
    if (system_) system_->Wake(this);  // the time it was off does not count
    if (started_ && !keepStateOnDisable) Restart();
}

std::string Animator::Owner() const { return "Animator on '" + gameObject().Path() + "'"; }

// The key starts with the kind of error, so an unknown parameter and a wrong type under the same
// name are each logged once.
void Animator::Report(const std::string& key, const std::string& text) const {
    // Once per name: game code sets some parameters every frame.
    if (reported_.insert(key).second) Log::Error(Owner() + ": " + text);
}

void Animator::EnsureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    // A controller given to SetController takes precedence over the named file. A failed load is
    // not retried, as loaded_ is already set.
    if (!data_ && !controller.empty()) data_ = AnimLibrary::Controller(controller);
    values_.clear();
    // The default is stored in both halves: 2.7 gives f = 2.7 and i = 2. Later calls touch only
    // the half that fits the parameter's type.
    if (data_)
        for (const AnimParam& p : data_->params) values_.push_back(Value{p.defaultValue, int(p.defaultValue)});
    // Cleared before resizing so that no pose, time or fade from a former controller is left in a
    // kept layer.
    layers_.clear();
    if (data_) layers_.resize(data_->layers.size());
    for (size_t l = 0; l < layers_.size(); ++l) layers_[l].poses.resize(data_->layers[l].states.size());
    Restart();
}

void Animator::Restart() const {
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerRun& run = layers_[l];
        run.state = data_->layers[l].entry;
        run.time = 0;
        run.fresh = true;
        run.posedAt = -1;
    }
    ++generation_;
}

// Passing null falls back to the file named in `controller`, if there is one.
void Animator::SetController(std::shared_ptr<const AnimController> data) {
    data_ = std::move(data);
    loaded_ = false;
    EnsureLoaded();
}

const AnimController* Animator::Controller() const {
    EnsureLoaded();
    return data_.get();
}

// triggerToo lets GetBool read a trigger; SetBool does not pass it, so setting a trigger as a bool
// is refused.
int Animator::Param(std::string_view name, ParamType type, bool triggerToo) const {
    EnsureLoaded();
    int i = data_ ? data_->FindParam(name) : -1;
    if (i < 0) {
        Report("param:" + std::string(name), "no parameter named '" + std::string(name) + "'" +
                                                  (data_ ? "" : " (it has no controller)"));
        return -1;
    }
    ParamType actual = data_->params[i].type;
    if (actual != type && !(triggerToo && actual == ParamType::Trigger)) {
        Report("type:" + std::string(name), "parameter '" + std::string(name) + "' is a " + ParamTypeName(actual) +
                                                 ", not a " + ParamTypeName(type));
        return -1;
    }
    return i;
}

bool Animator::HasParameter(std::string_view name) const {
    EnsureLoaded();
    return data_ && data_->FindParam(name) >= 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, ParamType::Float); i >= 0) values_[i].f = value;
}

int Animator::FloatParameter(std::string_view name) const {
    EnsureLoaded();
    int i = data_ ? data_->FindParam(name) : -1;
    return i >= 0 && data_->params[i].type == ParamType::Float ? i : -1;
}

// An index of -1 from FloatParameter is ignored, so callers need not test it. Only the range is
// checked, not the parameter's type.
void Animator::SetFloatAt(int index, float value) {
    if (index >= 0 && size_t(index) < values_.size()) values_[index].f = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, ParamType::Float);
    return i >= 0 ? values_[i].f : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, ParamType::Int); i >= 0) values_[i].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, ParamType::Int);
    return i >= 0 ? values_[i].i : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, ParamType::Bool); i >= 0) values_[i].i = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, ParamType::Bool, true);
    return i >= 0 && values_[i].i != 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, ParamType::Trigger); i >= 0) values_[i].i = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, ParamType::Trigger); i >= 0) values_[i].i = 0;
}

// A non-null result also means data_ is set, since layers_ is empty without a controller. Callers
// rely on this when they read data_ next.
const Animator::LayerRun* Animator::Layer(int layer) const {
    EnsureLoaded();
    if (layer >= 0 && layer < int(layers_.size())) return &layers_[layer];
    Report("layer:" + std::to_string(layer), "no layer " + std::to_string(layer) +
                                                 (data_ ? "" : " (it has no controller)"));
    return nullptr;
}

int Animator::LayerCount() const {
    EnsureLoaded();
    return int(layers_.size());
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!Layer(layer)) return;
    int s = data_->layers[layer].FindState(state);
    if (s < 0) {
        Report("state:" + std::to_string(layer) + ":" + std::string(state),
               "no state named '" + std::string(state) + "' in layer " + std::to_string(layer));
        return;
    }
    // No fade is passed, so the pose changes at once and a fade under way is cancelled. Playing
    // the current state restarts it.
    Enter(size_t(layer), s, std::max(0.f, normalizedTime));
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
    const LayerRun* run = Layer(layer);
    if (!run || run->state < 0) return 0;
    // Not wrapped: 5 seconds into a state of length 2 gives 2.5, two loops done and half of the
    // third.
    return float(run->time / data_->layers[layer].states[run->state].length);
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    static const std::string none;
    const LayerRun* run = Layer(layer);
    if (!run || run->state < 0) return none;
    return data_->layers[layer].states[run->state].name;
}

bool Animator::IsInState(std::string_view name, int layer) const {
    const LayerRun* run = Layer(layer);
    return run && run->state >= 0 && data_->layers[layer].states[run->state].name == name;
}

void Animator::Enter(size_t layer, int state, float normalizedTime, float fade) {
    LayerRun& run = layers_[layer];
    run.state = state;
    run.fadeLeft = fade;
    // The start is a share of the state's length: 0.25 into a state of length 2 begins at 0.5
    // seconds.
    run.time = double(normalizedTime) * data_->layers[layer].states[state].length;
    run.fresh = true;
    run.posedAt = -1;
    ++generation_;
}

// Integers are compared as floats, and Equals is exact. If and IfNot read only the integer half,
// where bools and triggers are kept.
bool Animator::Holds(const AnimCondition& c) const {
    const Value& v = values_[c.param];
    const bool isFloat = data_->params[c.param].type == ParamType::Float;
    switch (c.mode) {
        case ConditionMode::Greater: return isFloat ? v.f > c.value : float(v.i) > c.value;
        case ConditionMode::Less: return isFloat ? v.f < c.value : float(v.i) < c.value;
        case ConditionMode::Equals: return isFloat ? v.f == c.value : float(v.i) == c.value;
        case ConditionMode::NotEqual: return isFloat ? v.f != c.value : float(v.i) != c.value;
        case ConditionMode::If: return v.i != 0;
        case ConditionMode::IfNot: return v.i == 0;
    }
    return false;
}

// The first match in list order wins, any-state transitions before the state's own. Exit time is
// tested against the unwrapped time, so with 0.75 a looping state is still ready at 1.1. A
// transition without conditions depends on exit time alone. Without toSelf, an any-state
// transition is passed over while its target is current; otherwise a condition that stays true
// would restart that state on each step.
const AnimTransition* Animator::Pick(const AnimLayer& layer, int state, double normalizedTime) const {
    auto ready = [&](const AnimTransition& t) {
        if (t.hasExitTime && normalizedTime < t.exitTime) return false;
        return std::all_of(t.conditions.begin(), t.conditions.end(), [&](auto& c) { return Holds(c); });
    };
    for (const AnimTransition& t : layer.anyState)
        if ((t.to != state || t.toSelf) && ready(t)) return &t;
    for (const AnimTransition& t : layer.states[state].transitions)
        if (ready(t)) return &t;
    return nullptr;
}

// Returns how many frames the system may pass this animator by; 0 asks for the next frame.
unsigned Animator::StepAnimation(float dt) {
    if (!started_ || !IsActiveAndEnabled() || !data_) return 0;
    unsigned skip = 0;
    if (cullingMode == AnimatorCulling::CullUpdateTransforms && system_) {
        // Unseen, or seen only from far off, it steps a few times a second, staggered over the
        // crowd, with the time saved up; between those frames the system passes it by.
        unseenTime_ += dt;
        float eye = 0;
        float from = system_->SeenFrom(transform().position() + Vec3{0, kBodyLift, 0}, kBodyRadius, &eye);
        unseen_ = from < 0;
        if (unseen_ || from > kFarPoseDistance) {
            // The first time, to its place in the stagger; then every few frames.
            const unsigned every = unseen_ && eye > kNearUnseenDistance ? kFarUnseenEvery : kUnseenEvery;
            unsigned phase = (unsigned(Time::frameCount) + stagger_) % every;
            // Aims the next call at phase 0. With every = 4 and stagger 1, frame 5 has phase 2 and
            // skips 1; frame 7 has phase 0, steps, and skips 3 to reach frame 11.
            skip = phase == 0 ? every - 1 : every - 1 - phase;
            if (phase != 0) return skip;
        }
        // Also taken when the body is seen close by, so one coming into view catches up on its
        // saved time in a single step.
        dt = unseenTime_;
        unseenTime_ = 0;
    }
    for (size_t l = 0; l < layers_.size(); ++l) {
        StepLayer(l, dt);
        if (IsDestroyed()) return 0;
    }
    return skip;
}

void Animator::StepLayer(size_t l, float dt) {
    LayerRun& run = layers_[l];
    if (run.state < 0) return;
    const unsigned generation = generation_;
    const AnimLayer& layer = data_->layers[l];
    const AnimStateData& s = layer.states[run.state];
    // The three factors multiply: state speed 2, animator speed 0.5 and a parameter of 1.5 give
    // 1.5. A negative product is taken as 0 below, which holds the state.
    float rate = s.speed * speed * (s.speedParam >= 0 ? values_[s.speedParam].f : 1.f);
    const double from = run.time;
    const double to = from + double(dt) * double(std::max(0.f, rate));
    const bool fresh = run.fresh;
    // The flag and the time are stored before any event is sent; written later, they would
    // overwrite what an event's Play had just set.
    run.fresh = false;
    run.time = to;
    // Events, exit times and the clip all work in shares of the state's length, so the state and
    // its clip may differ in length.
    const double n0 = from / s.length, n1 = to / s.length;

    if (s.clip && (fresh || to != run.posedAt)) {
        // Unseen, only the keyed switches are written; the pose waits until it is seen again.
        run.posedAt = unseen_ ? -1 : to;
        double t = WrapTime(s.loop ? WrapMode::Loop : WrapMode::ClampForever, n1, 1.0) * s.clip->length;
        // Cross-fading: each frame covers its share of the time left, so the pose arrives
        // exactly when the fade ends, from wherever the previous state left it.
        float blend = 1;
        if (run.fadeLeft > 0) {
            // With 0.3 seconds left and frames of 0.1, the shares are 1/3, then 1/2, then 1. A
            // frame longer than the time left gives 1. The fade runs on dt, not on the state's
            // rate.
            blend = std::min(1.f, dt / run.fadeLeft);
            run.fadeLeft = std::max(0.f, run.fadeLeft - dt);
        }
        run.poses[run.state].Apply(*s.clip, gameObject(), float(t), "Animator", blend, unseen_);
    }
    // An event may call SetController, which replaces what run, layer and s refer to. After each
    // Send, test this before using them again.
    auto still = [&] { return generation == generation_ && !IsDestroyed(); };
    if (fresh)
        for (const AnimEvent& e : s.onEnter) {
            Reflection::Send(gameObject(), e.op, e.arg);
            if (!still()) return;
        }
    animdetail::ForEachEventReached(s.events, 1.0, s.loop ? animdetail::Passes::Repeat : animdetail::Passes::Single,
                                    n0, n1, fresh, [&](const AnimEvent& e) {
                                        Reflection::Send(gameObject(), e.op, e.arg);
                                        return still();
                                    });
    if (!still()) return;

    // The new state first advances on the next step; time past the exit point is not carried into
    // it.
    if (const AnimTransition* t = Pick(layer, run.state, n1)) {
        // Only triggers named by the chosen transition are used up. The parameters are shared, so
        // a trigger taken by layer 0 is already gone when layer 1 steps.
        for (const AnimCondition& c : t->conditions)
            if (data_->params[c.param].type == ParamType::Trigger) values_[c.param].i = 0;
        Enter(l, t->to, t->offset, t->duration);
    }
}

}  // namespace engine
