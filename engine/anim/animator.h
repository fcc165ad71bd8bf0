#pragma once
// Runs a state machine of animation states on its object, driven by named parameters.
//
//   {"type": "Animator", "controller": "player"}
//
// The controller comes from <root>/scenes/anim/<name>.controller.json when the component
// starts (or at the first call that needs it). Each frame, after Update and the routines and
// before LateUpdate, every layer advances its state on scaled time, fires the state's events,
// then takes at most one transition whose conditions hold.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/anim/anim_system.h"
#include "engine/anim/clip_pose.h"
#include "engine/core/component.h"

namespace engine {

// AlwaysAnimate writes the pose every frame; CullUpdateTransforms skips it while no view sees
// the body (anim_view.h) and steps the states on every kUnseenEvery-th frame with the time
// saved up (the same events and transitions, a few frames later at most), on every
// kFarUnseenEvery-th beyond kNearUnseenDistance of every eye.
enum class AnimatorCulling { AlwaysAnimate, CullUpdateTransforms };

class Animator : public Component, private animdetail::Stepped {
public:
    static constexpr unsigned kUnseenEvery = 4;
    static constexpr unsigned kFarUnseenEvery = 8;  // a multiple of kUnseenEvery: one stagger
    // Unseen this far from every eye, it is not about to be seen near: a turning camera finds
    // it posed within a few more frames, a person a few dozen pixels tall.
    static constexpr float kNearUnseenDistance = 25;
    // Seen from farther than this (a person a score of pixels tall), it is posed on those
    // few frames only.
    static constexpr float kFarPoseDistance = 50;

    std::string controller;           // name of the controller file to load
    float speed = 1;                  // multiplies every state's speed; 0 holds the animator
    bool keepStateOnDisable = false;  // else re-enabling starts each layer at its entry state
    AnimatorCulling cullingMode = AnimatorCulling::AlwaysAnimate;

    // Parameters by name. An unknown name or a type that does not match logs an error (once per
    // name) and changes nothing; getters then return 0 / false.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // For a caller that sets one float every frame: its index once (-1, unreported, when the
    // controller has no float of that name), then set by index. The index holds while
    // Controller() stays the same.
    int FloatParameter(std::string_view name) const;
    void SetFloatAt(int index, float value);
    void SetTrigger(std::string_view name);  // stays set until a transition uses it
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Jumps to a state now, at a normalized time (0 = its start); its enter events fire on the
    // next step. An unknown state or layer logs an error and changes nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    // 0 at the start of the current state, 1 at its end; keeps counting past 1 (a looping
    // state's whole part is the number of loops done). 0 without a state.
    float GetCurrentStateNormalizedTime(int layer = 0) const;
    const std::string& GetCurrentStateName(int layer = 0) const;  // empty without a state
    bool IsInState(std::string_view name, int layer = 0) const;
    int LayerCount() const;

    // Uses a controller made in code or loaded by the library; every layer restarts at its
    // entry state and the parameters take their defaults.
    void SetController(std::shared_ptr<const AnimController> data);
    const AnimController* Controller() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The operations scenes and events call: "Play", "SetTrigger", "ResetTrigger".
    void PlayState(const std::string& state) { Play(state); }
    void SetTriggerOp(const std::string& name) { SetTrigger(name); }
    void ResetTriggerOp(const std::string& name) { ResetTrigger(name); }

private:
    struct Value {
        float f = 0;
        int i = 0;  // ints and flags
    };
    struct LayerRun {
        int state = -1;
        double time = 0;  // seconds into the state, times its speed
        bool fresh = false;
        double posedAt = -1;
        float fadeLeft = 0;  // seconds of cross-fade into this state still to go
        std::vector<animdetail::ClipPose> poses;  // one per state
    };

    unsigned StepAnimation(float deltaTime) override;
    void StepLayer(size_t layer, float deltaTime);
    void Enter(size_t layer, int state, float normalizedTime, float fade = 0);
    const AnimTransition* Pick(const AnimLayer& layer, int state, double normalizedTime) const;
    bool Holds(const AnimCondition& c) const;
    void EnsureLoaded() const;
    void Restart() const;
    // The parameter's index, or -1 after reporting an unknown name or a mismatched type.
    int Param(std::string_view name, ParamType type, bool triggerToo = false) const;
    const LayerRun* Layer(int layer) const;  // reports a bad index
    void Report(const std::string& key, const std::string& text) const;
    std::string Owner() const;

    mutable std::shared_ptr<const AnimController> data_;
    mutable std::vector<Value> values_;
    mutable std::vector<LayerRun> layers_;
    mutable bool loaded_ = false;
    mutable std::unordered_set<std::string> reported_;
    animdetail::AnimSystem* system_ = nullptr;
    bool started_ = false;
    bool unseen_ = false;    // this step: culled, nobody sees the body
    float unseenTime_ = 0;   // seconds saved up until its place in the stagger
    unsigned stagger_ = 0;   // which frames of the few an unseen one steps on
    mutable unsigned generation_ = 0;  // bumped on every state change: an event may cause one
};

}  // namespace engine
