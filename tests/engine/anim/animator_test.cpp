/*
 * Exercises the Animator, a state machine driven by parameters. A test gives it a controller, sets
 * parameters or forces a state with Play, runs frames and reads back the state's name, its
 * normalized time and the recorded events. Small machines come from JSON text, while the later
 * tests load the test data's controllers by name and then the shipped player controller.
 * Normalized time is the time in a state divided by its length, so many expected values follow
 * from the number of frames at 60 per second.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimFixture;
using animtest::ClipFrom;
using animtest::ControllerFrom;
using animtest::EventLog;

namespace {

// Four parameters, one of each type, and states A..D joined by whatever the test adds.
std::string Machine(const std::string& statesA, const std::string& more = "", const std::string& any = "[]") {
    return R"({"parameters": [
        {"name": "f", "type": "float"}, {"name": "i", "type": "int"},
        {"name": "b", "type": "bool"}, {"name": "t", "type": "trigger"}],
      "layers": [{"entry": "A", "anyState": )" +
           any + R"(, "states": [
        {"name": "A", "length": 1, )" + statesA + R"(},
        {"name": "B", "length": 1},
        {"name": "C", "length": 2, "loop": true, "onEnter": [{"op": "Mark", "arg": "enter C"}],
         "events": [{"time": 0.5, "op": "Mark", "arg": "half C"}]},
        {"name": "D", "length": 0.5, "speed": 2, "speedParameter": "f"})" +
           more + R"(]}]})";
}

struct AnimatorTest : AnimFixture {
    GameObject* obj = world.CreateObject("Hero");
    EventLog* events = obj->AddComponent<EventLog>();
    Animator* anim = obj->AddComponent<Animator>();

    // Hands over a parsed controller directly, so no file or frame is needed before the entry
    // state can be read.
    void Use(const std::string& text) { anim->SetController(ControllerFrom(text)); }
    float Nt() const { return anim->GetCurrentStateNormalizedTime(0); }
};

}  // namespace

TEST_F(AnimatorTest, NormalizedTimeRunsFromZeroToOneAndPastWhileTheStateHolds) {
    Use(Machine(R"("transitions": [])"));
    EXPECT_EQ(anim->GetCurrentStateName(), "A");
    EXPECT_EQ(Nt(), 0);
    Run(30);
    EXPECT_NEAR(Nt(), 0.5, 1e-4);
    Run(30);
    EXPECT_NEAR(Nt(), 1, 1e-4);
    Run(45);
    EXPECT_NEAR(Nt(), 1.75, 1e-4);  // no way out: the state holds and keeps counting
    EXPECT_TRUE(anim->IsInState("A"));

    anim->Play("C");  // looping, 2 s long: the whole part counts the loops
    // 270 frames are 4.5 s, and 4.5 / 2 = 2.25: two full loops and a quarter of the third.
    Run(270);
    EXPECT_NEAR(Nt(), 2.25, 1e-4);
}

TEST_F(AnimatorTest, StateSpeedTheSpeedParameterAndTheAnimatorSpeedMultiply) {
    Use(Machine(R"("transitions": [])"));
    anim->Play("D");  // 0.5 s at speed 2, times parameter f
    anim->SetFloat("f", 0.5f);
    // The state runs at 2 * 0.5 = 1, so 0.25 s of its 0.5 s length is 0.5.
    Run(15);
    EXPECT_NEAR(Nt(), 0.5, 1e-4);
    anim->speed = 0;
    Run(30);
    EXPECT_NEAR(Nt(), 0.5, 1e-4);
    anim->speed = 2;
    // Now the rate is 2 * 0.5 * 2 = 2, so the same 15 frames add a full length: 0.5 + 1 = 1.5.
    Run(15);
    EXPECT_NEAR(Nt(), 1.5, 1e-4);
    Time::timeScale = 0;
    Run(15);
    EXPECT_NEAR(Nt(), 1.5, 1e-4);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtAForcedNormalizedTime) {
    Use(Machine(R"("transitions": [])"));
    Run(10);
    // The arguments are state, layer and normalized time. The jump takes effect at once, and the
    // next 15 frames add a quarter of B's one second.
    anim->Play("B", 0, 0.5f);
    EXPECT_TRUE(anim->IsInState("B"));
    EXPECT_EQ(Nt(), 0.5f);
    Run(15);
    EXPECT_NEAR(Nt(), 0.75, 1e-4);

    anim->Play("C");
    // 1.5 s into C, past its event at half of 2 s and before the loop, so it has fired once.
    Run(90);
    EXPECT_EQ(events->Count("enter C"), 1);
    EXPECT_EQ(events->Count("half C"), 1);
    anim->Play(anim->GetCurrentStateName(), 0, 0);  // forcing the current state back to its start
    EXPECT_EQ(Nt(), 0);
    Run(1);
    EXPECT_EQ(events->Count("enter C"), 2);
    // 61 frames since the restart are just over 1 s, enough to pass the half-way event again.
    // Going back to the start re-arms both the enter event and the timed one.
    Run(60);
    EXPECT_EQ(events->Count("half C"), 2);
}

TEST_F(AnimatorTest, ConditionsOnParametersDecideTransitions) {
    struct Case {
        const char* condition;
        // A plain function pointer is enough because the lambdas below capture nothing. Each is
        // applied to a newly made Animator, so no parameter value carries over between cases.
        void (*set)(Animator&);
        bool moves;
    };
    // Greater and Less are strict: 0.5 is not greater than 0.5, and 0 is not less than 0. The
    // cases with an empty lambda test the starting values, where a bool reads as false and a
    // trigger as not set.
    const Case cases[] = {
        {R"("param": "f", "mode": "Greater", "value": 0.5)", [](Animator& a) { a.SetFloat("f", 0.6f); }, true},
        {R"("param": "f", "mode": "Greater", "value": 0.5)", [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
        {R"("param": "f", "mode": "Less", "value": 0.5)", [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
        {R"("param": "f", "mode": "Less", "value": -1)", [](Animator&) {}, false},
        {R"("param": "f", "mode": "Equals", "value": 1.5)", [](Animator& a) { a.SetFloat("f", 1.5f); }, true},
        {R"("param": "i", "mode": "Equals", "value": 3)", [](Animator& a) { a.SetInteger("i", 3); }, true},
        {R"("param": "i", "mode": "Equals", "value": 3)", [](Animator& a) { a.SetInteger("i", 2); }, false},
        {R"("param": "i", "mode": "NotEqual", "value": 3)", [](Animator& a) { a.SetInteger("i", 2); }, true},
        {R"("param": "i", "mode": "NotEqual", "value": 3)", [](Animator& a) { a.SetInteger("i", 3); }, false},
        {R"("param": "i", "mode": "Greater", "value": 2)", [](Animator& a) { a.SetInteger("i", 3); }, true},
        {R"("param": "i", "mode": "Less", "value": 0)", [](Animator& a) { a.SetInteger("i", 0); }, false},
        {R"("param": "b", "mode": "If")", [](Animator& a) { a.SetBool("b", true); }, true},
        {R"("param": "b", "mode": "If")", [](Animator&) {}, false},
        {R"("param": "b", "mode": "IfNot")", [](Animator&) {}, true},
        {R"("param": "b", "mode": "IfNot")", [](Animator& a) { a.SetBool("b", true); }, false},
        {R"("param": "t", "mode": "If")", [](Animator& a) { a.SetTrigger("t"); }, true},
        {R"("param": "t", "mode": "If")", [](Animator&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        GameObject* o = world.CreateObject("Case");
        auto* a = o->AddComponent<Animator>();
        a->SetController(ControllerFrom(Machine(std::string(R"("transitions": [{"to": "B", "conditions": [{)") +
                                                c.condition + "}]}]")));
        c.set(*a);
        // One frame is enough for a transition without an exit time.
        Run(1);
        EXPECT_EQ(a->IsInState("B"), c.moves);
        world.Destroy(o);
    }
    // A misspelt or mistyped parameter would be logged and would look like a condition that does
    // not hold, so the cases expecting no move need this check.
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(AnimatorTest, EveryConditionOfATransitionMustHold) {
    Use(Machine(R"("transitions": [{"to": "B", "conditions": [
        {"param": "f", "mode": "Greater", "value": 1}, {"param": "b", "mode": "If"}]}])"));
    anim->SetFloat("f", 2);
    // With f alone set, several frames must still not move the machine.
    Run(3);
    EXPECT_TRUE(anim->IsInState("A"));
    anim->SetBool("b", true);
    Run(1);
    EXPECT_TRUE(anim->IsInState("B"));
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionUsesIt) {
    Use(Machine(R"("transitions": [{"to": "B", "exitTime": 0.5, "conditions": [{"param": "t", "mode": "If"}]}])",
                R"(, {"name": "E", "length": 1})"));
    anim->SetTrigger("t");
    // 15 frames are 0.25 of A's length, short of the exit time of 0.5. The trigger must survive
    // these failed attempts, and it can be read with GetBool.
    Run(15);
    EXPECT_TRUE(anim->IsInState("A"));  // waiting for the exit time, trigger kept
    EXPECT_TRUE(anim->GetBool("t"));
    // At 35 frames, about 0.58, the exit time has passed and the waiting trigger is taken.
    Run(20);
    EXPECT_TRUE(anim->IsInState("B"));
    EXPECT_FALSE(anim->GetBool("t"));  // used up

    anim->SetTrigger("t");
    anim->ResetTrigger("t");
    anim->Play("A");
    // A full second passes the exit time, so only the withdrawn trigger keeps the machine in A.
    Run(60);
    EXPECT_TRUE(anim->IsInState("A"));
}

TEST_F(AnimatorTest, ExitTimeTransitionsWaitForTheStateToGetThatFar) {
    Use(Machine(R"("transitions": [{"to": "B", "exitTime": 0.75, "offset": 0.25},
                                   {"to": "C", "exitTime": 0.5, "conditions": [{"param": "b", "mode": "If"}]}])"));
    // Seven frames reach 0.7, below the exit time of 0.75, and the eighth reaches 0.8 and leaves.
    for (int i = 0; i < 7; ++i) world.Frame(0.1f);
    EXPECT_TRUE(anim->IsInState("A"));
    world.Frame(0.1f);
    EXPECT_TRUE(anim->IsInState("B"));
    // Exactly the offset: the 0.05 by which the frame overshot the exit time is not carried into
    // B.
    EXPECT_NEAR(Nt(), 0.25, 1e-5);  // starts where the transition's offset says

    // An exit time with a condition: past the exit time it fires as soon as the condition holds.
    anim->SetController(ControllerFrom(
        Machine(R"("transitions": [{"to": "C", "exitTime": 0.5, "conditions": [{"param": "b", "mode": "If"}]}])")));
    for (int i = 0; i < 12; ++i) world.Frame(0.1f);
    EXPECT_TRUE(anim->IsInState("A"));
    EXPECT_NEAR(Nt(), 1.2, 1e-4);
    anim->SetBool("b", true);
    world.Frame(0.1f);
    EXPECT_TRUE(anim->IsInState("C"));
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButOnlyRestartTheirTargetWhenAsked) {
    Use(Machine(R"("transitions": [{"to": "B", "exitTime": 0.5}])", "",
                R"([{"to": "D", "conditions": [{"param": "b", "mode": "If"}]},
                    {"to": "C", "toSelf": true, "conditions": [{"param": "t", "mode": "If"}]}])"));
    // 40 frames are 0.67 s, beyond the exit time, so the any-state transitions are tested from a
    // state other than the entry.
    Run(40);
    EXPECT_TRUE(anim->IsInState("B"));
    anim->SetBool("b", true);
    // Without a value for f, D could not be relied on to advance, and its time is what shows that
    // it is not being restarted.
    anim->SetFloat("f", 1);
    Run(1);
    EXPECT_TRUE(anim->IsInState("D"));
    // 10 frames at double speed over 0.5 s give about 0.67. A restart on each frame would keep the
    // time near 0.
    Run(10);
    EXPECT_GT(Nt(), 0.5f);  // the flag stays up, yet D is not restarted every frame
    // Lowered before the trigger is used, because from C this condition would send the machine
    // straight back to D.
    anim->SetBool("b", false);

    anim->SetTrigger("t");
    Run(1);
    EXPECT_TRUE(anim->IsInState("C"));
    Run(30);
    anim->SetTrigger("t");
    Run(1);
    EXPECT_EQ(Nt(), 0);  // restarted: the transition allows its own target
    // The transition happens in one frame and the new pass's enter event comes with the next, so
    // the count is still that of the first entry.
    EXPECT_EQ(events->Count("enter C"), 1);
    Run(1);
    EXPECT_EQ(events->Count("enter C"), 2);
}

TEST_F(AnimatorTest, StateEventsFireOncePerPassEvenOverLongFrames) {
    Use(Machine(R"("transitions": [])"));
    anim->Play("C");  // loops every 2 s, event at 1 s
    // Each frame is shorter than the loop but long enough to jump over the event time without
    // landing on it.
    for (int i = 0; i < 5; ++i) world.Frame(0.9f);  // 4.5 s: passes at 1, 3
    EXPECT_EQ(events->Count("enter C"), 1);
    EXPECT_EQ(events->Count("half C"), 2);
    world.Frame(1.0f);  // 5.5 s: the third pass's event
    EXPECT_EQ(events->Count("half C"), 3);
}

TEST_F(AnimatorTest, UnknownNamesAreReportedAndChangeNothing) {
    Use(Machine(R"("transitions": [])"));
    anim->SetFloat("f", 0.25f);
    Run(6);
    anim->SetFloat("Nope", 1);
    // Reading an unknown parameter gives 0 as well as an error.
    EXPECT_EQ(anim->GetFloat("Nope"), 0);
    EXPECT_TRUE(LoggedError("Animator on 'Hero': no parameter named 'Nope'"));
    // A setter of the wrong type is refused and not converted: f keeps 0.25 and b stays false, as
    // checked below.
    anim->SetBool("f", true);
    anim->SetTrigger("b");
    EXPECT_TRUE(LoggedError("Animator on 'Hero': parameter 'f' is a float, not a bool"));
    EXPECT_TRUE(LoggedError("Animator on 'Hero': parameter 'b' is a bool, not a trigger"));
    EXPECT_EQ(anim->GetFloat("f"), 0.25f);
    EXPECT_FALSE(anim->GetBool("b"));

    anim->Play("Nowhere");
    EXPECT_TRUE(LoggedError("Animator on 'Hero': no state named 'Nowhere' in layer 0"));
    anim->Play("B", 3);
    EXPECT_TRUE(LoggedError("Animator on 'Hero': no layer 3"));
    EXPECT_EQ(anim->GetCurrentStateNormalizedTime(3), 0);
    EXPECT_TRUE(anim->IsInState("A"));
    // 6 frames of a 1 s state: neither refused Play call moved or restarted A.
    EXPECT_NEAR(Nt(), 0.1, 1e-4);

    const int errors = ErrorCount();
    for (int i = 0; i < 10; ++i) anim->SetFloat("Nope", 1);  // set every frame by game code
    EXPECT_EQ(ErrorCount(), errors);
    EXPECT_FALSE(anim->HasParameter("Nope"));
    EXPECT_TRUE(anim->HasParameter("t"));

    GameObject* bare = world.CreateObject("Bare");
    // An Animator without a controller accepts every call, reports what it cannot do and has an
    // empty state name.
    auto* none = bare->AddComponent<Animator>();
    Run(2);
    none->SetBool("isFlying", true);
    EXPECT_TRUE(LoggedError("Animator on 'Bare': no parameter named 'isFlying' (it has no controller)"));
    EXPECT_EQ(none->GetCurrentStateName(), "");
}

TEST_F(AnimatorTest, LayersRunSideBySide) {
    Use(R"({"layers": [
        {"name": "Body", "states": [{"name": "Walk", "length": 1}]},
        {"name": "Face", "states": [{"name": "Blink", "length": 0.25, "loop": true}]}]})");
    Run(30);
    EXPECT_EQ(anim->LayerCount(), 2);
    EXPECT_EQ(anim->GetCurrentStateName(1), "Blink");
    // Half a second is two passes of the 0.25 s state, while the body layer is still half-way
    // through its own.
    EXPECT_NEAR(anim->GetCurrentStateNormalizedTime(1), 2, 1e-4);
    // A state is looked up in the given layer alone, so the name does not reach the face layer.
    anim->Play("Blink", 0);
    EXPECT_TRUE(LoggedError("no state named 'Blink' in layer 0"));
    EXPECT_TRUE(anim->IsInState("Walk"));
}

TEST_F(AnimatorTest, ReEnablingStartsAgainAtTheEntryStateUnlessToldToKeepIt) {
    Use(Machine(R"("transitions": [])"));
    anim->SetFloat("f", 1);
    anim->Play("C");
    Run(30);
    obj->SetActive(false);
    Run(30);
    // 30 frames before the object was hidden are 0.5 s of C's 2 s; the 30 after it add nothing.
    EXPECT_NEAR(Nt(), 0.25, 1e-4);  // held while inactive
    obj->SetActive(true);
    // The return to the entry state happens on activation, with no frame in between.
    EXPECT_TRUE(anim->IsInState("A"));
    EXPECT_EQ(Nt(), 0);
    EXPECT_EQ(anim->GetFloat("f"), 1);  // parameters are kept

    anim->keepStateOnDisable = true;
    anim->Play("C");
    Run(30);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_TRUE(anim->IsInState("C"));
}

TEST_F(AnimatorTest, ControllerFilesLoadByNameAndTheirClipsPoseTheObject) {
    GameObject* legs = world.CreateObject("Legs", obj);
    // A controller given by name is loaded when the first frame runs, so its states and parameter
    // defaults can be read after that.
    anim->controller = "hero";
    Run(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(anim->GetBool("Grounded"));  // the default from the file

    anim->SetFloat("Speed", 1);
    // This frame makes the transition, and the 15 that follow are what move the run clip forward.
    Run(1);
    EXPECT_TRUE(anim->IsInState("Run"));
    Run(15);  // a quarter second into the half-second run clip
    EXPECT_NEAR(Angle(legs->transform().localRotation(), Quat::Euler(30, 0, 0)), 0, 0.5);
    EXPECT_EQ(events->Count("step"), 1);  // the clip's own event

    anim->SetTrigger("Jump");
    Run(1);
    EXPECT_TRUE(anim->IsInState("Jump"));
    // The jump event comes one frame after the state is entered, as with other enter events.
    Run(1);
    EXPECT_EQ(events->Count("jump"), 1);
    anim->SetFloat("Speed", 0);
    // Speed was cleared first, so that the end of the jump leads to Idle.
    Run(31);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(AnimatorTest, ABrokenControllerFileIsReportedAndTheAnimatorCarriesOn) {
    anim->controller = "bad_target";
    Run(3);
    EXPECT_TRUE(LoggedError("anim controller '" SKY_TEST_DATA "/anim/scenes/anim/bad_target.controller.json': "
                            "layers[0].states[0].transitions[0].to: no state named \"Sprint\" in this layer"));
    // With the whole file refused, there are no layers at all, and running further frames must
    // still work.
    EXPECT_EQ(anim->LayerCount(), 0);
    EXPECT_EQ(anim->GetCurrentStateName(), "");

    GameObject* other = world.CreateObject("Other");
    auto* missing = other->AddComponent<Animator>();
    missing->controller = "nowhere";
    Run(1);
    EXPECT_TRUE(LoggedError("nowhere.controller.json': cannot open the file"));

    // A state whose clip cannot be read still runs, for its own length.
    GameObject* third = world.CreateObject("Third");
    auto* lost = third->AddComponent<Animator>();
    lost->controller = "lost_clip";
    // One second of play has to read 0.5 although no clip could be loaded for the state.
    Run(60);
    EXPECT_TRUE(LoggedError("no_such_clip.clip.json': cannot open the file"));
    EXPECT_NEAR(lost->GetCurrentStateNormalizedTime(), 0.5, 1e-3);
}

TEST_F(AnimatorTest, ThePlayersControllerStepsThroughTheCarAndBikeSequences) {
    // The vehicle code advances a status, forces the current state back to 0 and waits for the
    // next state's normalized time to reach 1.
    Paths::SetRoot(SKY_SOURCE_ROOT);
    anim->controller = "player";
    Run(1);
    struct Step {
        const char* param;
        float status;
        const char* state;
    };
    const Step car[] = {{"CarStatus", 1, "Car Open Door"}, {"CarStatus", 2, "Car Get In"},
                        {"CarStatus", 3, "Car Roll Door"}, {"CarStatus", 4, "Car Sit"},
                        {"CarStatus", 5, "Car Get Out"},   {"CarStatus", 6, "Car Close Door"}};
    const Step bike[] = {{"BikeStatus", 1, "Bike Getting On"}, {"BikeStatus", 2, "Bike Sit"},
                         {"BikeStatus", 3, "Bike Getting Off"}};
    // The steps parameter is generic so that arrays of different lengths can share this code. One
    // run enters the sequence, goes through each status and has to end in Locomotion, because the
    // next run uses the same Animator.
    auto drive = [&](const char* entry, const char* flag, const auto& steps) {
        SCOPED_TRACE(entry);
        anim->SetBool(flag, true);
        anim->Play(entry);
        for (const Step& s : steps) {
            anim->SetFloat(s.param, s.status);
            // The name still belongs to the previous step, since no frame has run since the status
            // changed. The restart puts that state's time back to 0, so the move in the next frame
            // has to come from the status and not from a state that has played out.
            anim->Play(anim->GetCurrentStateName(), 0, 0);
            Run(1);
            EXPECT_EQ(anim->GetCurrentStateName(), s.state);
            int frames = 0;
            // The limit of 600 frames, 10 s, turns a state that never finishes into a failed check
            // instead of a hang.
            while (Nt() < 1 && frames < 600) {
                Run(1);
                ++frames;
            }
            // The state must hold at its end and not wander off by itself, since the next step
            // starts from it.
            EXPECT_TRUE(anim->IsInState(s.state));
            EXPECT_GE(Nt(), 1);
        }
        anim->SetBool(flag, false);
        Run(2);
        EXPECT_TRUE(anim->IsInState("Locomotion"));
    };
    drive("Drive Car", "DriveCar", car);
    drive("Drive Bike", "DriveBike", bike);

    // The powers play on layers of their own, so they work in flight (or at the wheel) too.
    anim->SetBool("isFlying", true);
    Run(1);
    EXPECT_TRUE(anim->IsInState("Fly"));
    anim->SetBool("magic2", true);
    Run(2);
    EXPECT_TRUE(anim->IsInState("Fly"));
    // The second argument is the layer; without it the check is made on the base layer, which
    // stays in Fly throughout.
    EXPECT_TRUE(anim->IsInState("Magic2", 2));
    anim->SetBool("magic1", true);
    Run(2);
    EXPECT_TRUE(anim->IsInState("Magic1", 1)) << "a second power while the first plays";
    EXPECT_TRUE(anim->IsInState("Magic2", 2));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(AnimatorTest, ATransitionWithADurationBlendsIntoTheNextPoseFromWhereThePreviousLeftIt) {
    GameObject* arm = world.CreateObject("Arm", obj);
    // Each track has a single key, so a clip alone gives a constant pose: 90 degrees and height 1
    // for "up", 0 and 0 for the other. Any value in between must come from the blend.
    auto clips = [](const std::string& name) -> std::shared_ptr<const AnimClip> {
        float angle = name == "up" ? 90 : 0;
        return ClipFrom(R"({"length": 1, "wrap": "Loop", "tracks": [{"path": "Arm", "property": "rotation",
            "keys": [[0, [)" + std::to_string(angle) + R"(, 0, 0]]]}, {"path": "Arm", "property": "position.y",
            "keys": [[0, )" + std::to_string(angle / 90) + R"(]]}]})", name);
    };
    anim->SetController(ControllerFrom(R"({"parameters": [{"name": "b", "type": "bool"}],
      "layers": [{"states": [
        {"name": "Down", "clip": "down", "transitions": [
            {"to": "Up", "duration": 0.25, "conditions": [{"param": "b", "mode": "If"}]}]},
        {"name": "Up", "clip": "up", "transitions": [
            {"to": "Down", "conditions": [{"param": "b", "mode": "IfNot"}]}]}]}]})",
                                       clips));
    Run(2);
    anim->SetBool("b", true);
    Run(2);  // the transition, then the first blended frame
    // One frame is a fifteenth of the 0.25 s fade, so an even blend stands near 6 degrees and a
    // height of 0.07, well inside the bounds.
    float halfway = Angle(arm->transform().localRotation(), Quat::Identity());
    EXPECT_GT(halfway, 1);
    EXPECT_LT(halfway, 30) << "a sixth of the way in, not there at once";
    EXPECT_GT(arm->transform().localPosition().y, 0.01f);
    EXPECT_LT(arm->transform().localPosition().y, 0.3f);
    Run(7);  // about half of the quarter second
    // About 8 of the 15 frames have passed, roughly 48 degrees turned and 42 left to go. The wide
    // tolerance allows for a frame more or less.
    EXPECT_NEAR(Angle(arm->transform().localRotation(), Quat::Euler(90, 0, 0)), 45, 12);
    // The total is now beyond 15 blended frames, so nothing of the old pose may remain.
    Run(10);
    EXPECT_NEAR(Angle(arm->transform().localRotation(), Quat::Euler(90, 0, 0)), 0, 0.1) << "arrived when the fade ended";
    EXPECT_NEAR(arm->transform().localPosition().y, 1, 1e-4);
    // Without a duration the switch is instant, as before.
    anim->SetBool("b", false);
    Run(2);
    EXPECT_NEAR(Angle(arm->transform().localRotation(), Quat::Identity()), 0, 0.01);
}

TEST_F(AnimatorTest, ANegativeDurationRejectsTheController) {
    // The exitTime makes the transition valid in all other respects, so the exception has to come
    // from the duration.
    EXPECT_THROW(ControllerFrom(Machine(R"("transitions": [{"to": "B", "duration": -1, "exitTime": 1}])")),
                 std::exception);
}
