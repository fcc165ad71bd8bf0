/*
 * Drives the Animation component frame by frame and checks what it does to objects, to its own
 * play state and to the recorded events. Most tests add a clip parsed from JSON, run a known
 * number of frames and compare the pose or the clip's time with the seconds that passed. Others
 * load clips from the test data by name, or build the whole object from scene text. The checks
 * cover wrap modes, events within long frames, switching and stopping, disabling and hiding, and
 * names or children that do not exist.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/scene_file.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimFixture;
using animtest::ClipFrom;
using animtest::EventLog;

namespace {

// One second moving x from 0 to 1, so the pose reads back the clip's local time.
std::shared_ptr<const AnimClip> Ramp(const char* wrap) {
    return ClipFrom(std::string(R"({"length": 1, "wrap": ")") + wrap +
                        R"(", "tracks": [{"property": "position.x", "keys": [[0, 0], [1, 1]]}]})",
                    "ramp");
}

// The object and its recorder are created by member initialisers, which works because the base
// fixture, and the world in it, is built first. Both exist before SetUp runs.
struct AnimationTest : AnimFixture {
    GameObject* obj = world.CreateObject("Hero");
    EventLog* events = obj->AddComponent<EventLog>();

    // Adds the component and sets it up before any frame has run, so autoPlay is in place when
    // playback would begin. The clip is registered under its own name, which is "test" unless
    // ClipFrom was given another.
    Animation* Animate(std::shared_ptr<const AnimClip> clip, bool autoPlay = true) {
        auto* a = obj->AddComponent<Animation>();
        a->playAutomatically = autoPlay;
        a->AddClip(clip->name, clip);
        return a;
    }
    float X() const { return obj->transform().localPosition().x; }
};

}  // namespace

TEST_F(AnimationTest, PosesTheObjectAndItsChildrenAlongTheKeys) {
    // The inner call creates Body under the hero, then Wing goes under Body, which makes the path
    // "Body/Wing" that the tracks use. Paths start below the object holding the Animation, and a
    // track without a path moves that object itself.
    GameObject* wing = world.CreateObject("Wing", world.CreateObject("Body", obj));
    GameObject* light = world.CreateObject("Light", obj);
    Animate(ClipFrom(R"({
        "length": 2,
        "tracks": [
            {"property": "position", "keys": [[0, [0, 0, 0]], [2, [4, 2, 0]]]},
            {"path": "Body/Wing", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 180, 0]]]},
            {"path": "Body/Wing", "property": "scale.y", "interpolation": "step", "keys": [[0, 1], [0.5, 3]]},
            {"path": "Light", "property": "active", "keys": [[0, true], [1.5, false]]}
        ]})"));
    // The y value is replaced by the scale.y track, while 5 and 7 must survive, as no track
    // mentions those axes.
    wing->transform().SetLocalScale({5, 1, 7});

    Run(60);  // one second
    EXPECT_NEAR(obj->transform().localPosition().x, 2, 1e-3);
    EXPECT_NEAR(obj->transform().localPosition().y, 1, 1e-3);
    EXPECT_NEAR(Angle(wing->transform().localRotation(), Quat::Euler(0, 90, 0)), 0, 0.1);
    EXPECT_EQ(wing->transform().localScale(), Vec3(5, 3, 7));  // one axis leaves the others alone
    EXPECT_TRUE(light->ActiveSelf());

    // 95 frames in all are about 1.58 s, just past the key at 1.5 s that hides the light.
    Run(35);
    EXPECT_FALSE(light->ActiveSelf());
}

TEST_F(AnimationTest, WrapModesMapPlayingTimeOntoTheClip) {
    struct Case {
        const char* wrap;
        int frames;  // of 0.25 s
        float x;
        bool playing;
    };
    // With 0.25 s frames, 5 frames are 1.25 s: Loop shows 0.25, and PingPong is on its way back at
    // 0.75. After 9 frames, 2.25 s, PingPong has turned a second time and climbs through 0.25
    // again. PingPong after 4 frames sits exactly on the turning point.
    const Case cases[] = {
        {"Once", 3, 0.75f, true},          {"Once", 5, 1.f, false},  // shows the end, then stops
        {"Loop", 5, 0.25f, true},          {"Loop", 9, 0.25f, true},
        {"ClampForever", 5, 1.f, true},    {"ClampForever", 12, 1.f, true},
        {"PingPong", 5, 0.75f, true},      {"PingPong", 9, 0.25f, true},
        {"PingPong", 4, 1.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wrap) + " after " + std::to_string(c.frames) + " frames");
        GameObject* o = world.CreateObject(c.wrap);
        auto* a = o->AddComponent<Animation>();
        a->AddClip("ramp", Ramp(c.wrap));
        // 0.25 is exact in binary, so the frames land precisely on the ends of the clip with no
        // rounding drift.
        for (int i = 0; i < c.frames; ++i) world.Frame(0.25f);
        EXPECT_NEAR(o->transform().localPosition().x, c.x, 1e-5);
        EXPECT_EQ(a->IsPlaying("ramp"), c.playing);
        world.Destroy(o);
    }
}

TEST_F(AnimationTest, OnceRewindsWhenItEndsAndClampForeverKeepsCounting) {
    auto* once = Animate(Ramp("Once"));
    Run(4, 0.3f);
    EXPECT_FALSE(once->IsPlaying());
    // 1.2 s is past the end, so the clip has stopped. Its time is back at 0 while the object keeps
    // the last pose.
    EXPECT_EQ(once->State("ramp")->time, 0);
    EXPECT_FLOAT_EQ(X(), 1);

    GameObject* other = world.CreateObject("Other");
    auto* clamp = other->AddComponent<Animation>();
    clamp->AddClip("ramp", Ramp("ClampForever"));
    Run(5, 0.5f);
    EXPECT_TRUE(clamp->IsPlaying());
    // Five steps of 0.5 s on a 1 s clip: the time is not held at the end, although the pose is.
    EXPECT_NEAR(clamp->State("ramp")->normalizedTime(), 2.5, 1e-5);
}

TEST_F(AnimationTest, SpeedZeroFreezesPoseAndTime) {
    auto* a = Animate(Ramp("Loop"));
    Run(30);
    a->SetSpeed("ramp", 0);
    const double time = a->State("ramp")->time;
    const float x = X();
    EXPECT_NEAR(x, 0.5, 1e-3);

    // Something else moving the object while the clip is held is not undone by the clip.
    obj->transform().SetLocalPosition({9, obj->transform().localPosition().y, obj->transform().localPosition().z});
    Run(120);
    // Compared exactly, since a held clip must not add even a tiny amount to its time.
    EXPECT_EQ(a->State("ramp")->time, time);
    EXPECT_EQ(X(), 9);
    EXPECT_TRUE(a->IsPlaying("ramp"));

    a->SetSpeed("ramp", 1);
    Run(6);
    // The pose is computed from the clip's own time, 0.5 + 6/60 = 0.6, so the 9 set from outside
    // is overwritten once the clip moves again.
    EXPECT_NEAR(X(), 0.6, 1e-3);  // carries on from where it was held

    a->State("ramp")->speed = 2;  // the state's own field does the same
    Run(6);
    // Six frames at speed 2 add 0.2.
    EXPECT_NEAR(X(), 0.8, 1e-3);
}

TEST_F(AnimationTest, TimeScaleZeroHoldsPlayback) {
    auto* a = Animate(Ramp("Loop"));
    Run(15);
    Time::timeScale = 0;
    Run(60);
    EXPECT_NEAR(a->State("ramp")->time, 0.25, 1e-4);
    Time::timeScale = 0.5f;
    // Half a second at half scale adds 0.25 s to the 0.25 s already played.
    Run(30);
    EXPECT_NEAR(a->State("ramp")->time, 0.5, 1e-4);
}

TEST_F(AnimationTest, EventsFireOncePerPassWhateverTheFrameSize) {
    struct Case {
        const char* wrap;
        float step;
        int frames;
        int counts[4];  // events at 0, 0.25, 0.5 and 1 s of a 1 s clip
    };
    // 2.4 s of play unless the step says otherwise; 0.25 s steps land on the event times.
    const Case cases[] = {
        {"Once", 1 / 60.f, 144, {1, 1, 1, 1}},    {"Once", 0.3f, 8, {1, 1, 1, 1}},
        {"Once", 0.8f, 3, {1, 1, 1, 1}},          {"Loop", 1 / 60.f, 144, {3, 3, 2, 2}},
        {"Loop", 0.2f, 12, {3, 3, 2, 2}},         {"Loop", 0.3f, 8, {3, 3, 2, 2}},
        {"Loop", 0.8f, 3, {3, 3, 2, 2}},          {"Loop", 0.25f, 10, {3, 3, 3, 2}},
        {"ClampForever", 0.3f, 8, {1, 1, 1, 1}},  {"PingPong", 1 / 60.f, 144, {2, 3, 2, 1}},
        {"PingPong", 0.3f, 8, {2, 3, 2, 1}},      {"PingPong", 0.8f, 3, {2, 3, 2, 1}},
        {"PingPong", 0.25f, 10, {2, 3, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wrap) + " in steps of " + std::to_string(c.step));
        // A new object for each case, so its recorder counts from zero.
        GameObject* o = world.CreateObject("Clock");
        auto* log = o->AddComponent<EventLog>();
        auto* a = o->AddComponent<Animation>();
        a->AddClip("tick", ClipFrom(std::string(R"({"length": 1, "wrap": ")") + c.wrap + R"(", "events": [
            {"time": 0, "op": "HitInt", "arg": 0}, {"time": 0.25, "op": "HitInt", "arg": 25},
            {"time": 0.5, "op": "HitInt", "arg": 50}, {"time": 1, "op": "HitInt", "arg": 100}]})"));
        for (int i = 0; i < c.frames; ++i) world.Frame(c.step);
        EXPECT_EQ(log->Count("HitInt:0"), c.counts[0]);
        EXPECT_EQ(log->Count("HitInt:25"), c.counts[1]);
        EXPECT_EQ(log->Count("HitInt:50"), c.counts[2]);
        EXPECT_EQ(log->Count("HitInt:100"), c.counts[3]);
        world.Destroy(o);
    }
}

TEST_F(AnimationTest, EventsCarryTheirArgumentsInClipOrder) {
    Animate(ClipFrom(R"({"length": 1, "events": [
        {"time": 0.6, "op": "HitString", "arg": "landed"},
        {"time": 0.2, "op": "HitFloat", "arg": 2.5},
        {"time": 0.4, "op": "Hit"},
        {"time": 0.4, "op": "NobodyListens"}]})"));
    world.Frame(0.9f);  // one frame over all of them
    // The events are written out of order in the clip but run by time. The operation that no
    // component offers is passed over without stopping those after it, and a float is written with
    // six decimals by std::to_string.
    EXPECT_EQ(events->calls, (std::vector<std::string>{"HitFloat:2.500000", "Hit", "HitString:landed"}));
}

TEST_F(AnimationTest, AnEventThatStopsOrReplaysEndsTheFramesEvents) {
    // "Stop" and "PlayClip" are the Animation's own operations, reached by name like any other.
    auto* a = Animate(ClipFrom(R"({"length": 1, "wrap": "Loop", "events": [
        {"time": 0.5, "op": "Stop"}, {"time": 0.75, "op": "Hit"}]})", "stopper"));
    // The frame spans both 0.5 and 0.75, so Hit was already due when Stop ran and has to be
    // dropped.
    world.Frame(0.9f);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(events->Count("Hit"), 0);

    a->AddClip("other", ClipFrom(R"({"length": 1, "events": [{"time": 0, "op": "Mark", "arg": "other"}]})"));
    a->AddClip("switcher", ClipFrom(R"({"length": 1, "events": [
        {"time": 0.5, "op": "PlayClip", "arg": "other"}, {"time": 0.75, "op": "Hit"}]})"));
    a->Play("switcher");
    world.Frame(0.9f);
    EXPECT_TRUE(a->IsPlaying("other"));
    EXPECT_FALSE(a->IsPlaying("switcher"));
    EXPECT_EQ(events->Count("Hit"), 0);
    world.Frame(0.1f);  // the new clip starts on the next step, its start events with it
    // Exactly one: the start event must neither be lost by switching in the middle of a frame nor
    // fire twice.
    EXPECT_EQ(events->Count("other"), 1);
}

TEST_F(AnimationTest, PlayRestartsAStoppedOrFinishedClipAndLeavesAPlayingOneRunning) {
    // The event at time 0 serves as a counter of how often the clip has begun from its start.
    auto* a = Animate(ClipFrom(R"({"length": 1, "tracks": [{"property": "position.x", "keys": [[0, 0], [1, 1]]}],
                                   "events": [{"time": 0, "op": "Mark", "arg": "start"}]})", "ramp"));
    a->AddClip("spin", Ramp("Loop"));
    Run(30);
    EXPECT_EQ(events->Count("start"), 1);

    a->Play("ramp");  // already playing: carries on
    Run(6);
    EXPECT_NEAR(X(), 0.6, 1e-3);
    EXPECT_EQ(events->Count("start"), 1);

    // Both clips drive position.x, so a clip left running would disturb the values read below.
    a->Play("spin");  // switching stops the first and rewinds it
    EXPECT_FALSE(a->IsPlaying("ramp"));
    EXPECT_EQ(a->State("ramp")->time, 0);
    Run(3);
    a->Play("ramp");
    Run(6);
    EXPECT_NEAR(X(), 0.1, 1e-3);
    // Six frames after Play the clip is at 0.1 and its start event has fired a second time, so it
    // began at 0 and did not resume at 0.6.
    EXPECT_EQ(events->Count("start"), 2);

    Run(60);  // finishes (Once)
    EXPECT_FALSE(a->IsPlaying());
    a->Play();  // the default clip is the first one added
    Run(12);
    EXPECT_NEAR(X(), 0.2, 1e-3);
    EXPECT_EQ(events->Count("start"), 3);

    // Rewinding leaves the clip playing: it goes on from 0, reaches 0.05 after 3 frames and fires
    // its start event again.
    a->Rewind("ramp");
    Run(3);
    EXPECT_NEAR(X(), 0.05, 1e-3);
    EXPECT_EQ(events->Count("start"), 4);

    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->State("ramp")->time, 0);
    Run(3);
    EXPECT_NEAR(X(), 0.05, 1e-3);  // stopping leaves the pose where it was
}

TEST_F(AnimationTest, UnknownClipNamesAreReportedAndChangeNothing) {
    auto* a = Animate(Ramp("Loop"));
    Run(30);
    EXPECT_FALSE(a->Play("Fly"));
    // Five calls in a row use the unknown name, yet one error is expected below.
    a->SetSpeed("Fly", 0);
    a->Stop("Fly");
    EXPECT_FALSE(a->IsPlaying("Fly"));
    EXPECT_EQ(a->State("Fly"), nullptr);
    EXPECT_TRUE(LoggedError("Animation on 'Hero': no clip named 'Fly'"));
    EXPECT_EQ(ErrorCount(), 1);  // once per name, as game code may ask every frame
    EXPECT_TRUE(a->IsPlaying("ramp"));
    Run(6);
    EXPECT_NEAR(X(), 0.6, 1e-3);

    GameObject* bare = world.CreateObject("Bare");
    auto* none = bare->AddComponent<Animation>();
    // The frame passes without a clip; the error comes when Play is asked for one.
    Run(1);
    EXPECT_FALSE(none->Play());
    EXPECT_TRUE(LoggedError("Animation on 'Bare' has no clip to play"));
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyAndAgainWhenReEnabled) {
    auto* a = obj->AddComponent<Animation>();
    a->clips = {"bounce", "wave"};
    // Naming a clip here overrides the rule that the first in the list is the default.
    a->clip = "wave";
    Run(1);
    EXPECT_EQ(a->ClipCount(), 2u);
    EXPECT_EQ(a->DefaultClip(), "wave");
    EXPECT_TRUE(a->IsPlaying("wave"));

    Run(60);  // wave is a 0.5 s Once clip
    EXPECT_FALSE(a->IsPlaying());
    obj->SetActive(false);
    Run(5);
    obj->SetActive(true);
    // No frame runs between SetActive and this check, so enabling the object starts the clip by
    // itself.
    EXPECT_TRUE(a->IsPlaying("wave"));

    GameObject* quiet = world.CreateObject("Quiet");
    auto* q = quiet->AddComponent<Animation>();
    q->clips = {"bounce"};
    q->playAutomatically = false;
    Run(1);
    EXPECT_FALSE(q->IsPlaying());
    EXPECT_EQ(q->DefaultClip(), "bounce");
}

// A one-shot effect that hides itself before its clip ends plays in full on every activation.
TEST_F(AnimationTest, AClipThatHidesItsOwnObjectStartsOverWhenShownAgain) {
    auto* a = Animate(ClipFrom(R"({"length": 1, "tracks": [
        {"property": "position.x", "keys": [[0, 0], [1, 1]]},
        {"property": "active", "keys": [[0, true], [0.5, false]]}]})", "burst"));
    for (int use = 0; use < 3; ++use) {
        obj->SetActive(true);
        // 15 frames bring the clip to 0.25, and the next 30 would take it to 0.75, past the key
        // that hides the object at 0.5. Hiding stops the clip, so the next activation must begin
        // near 0 again. The tolerance of 0.02 leaves room for one frame, about 0.017.
        Run(15);
        EXPECT_TRUE(obj->ActiveSelf()) << "use " << use;
        EXPECT_NEAR(X(), 0.25, 0.02) << "use " << use;
        Run(30);
        EXPECT_FALSE(obj->ActiveSelf()) << "use " << use;
        EXPECT_FALSE(a->IsPlaying()) << "use " << use;
    }
}

TEST_F(AnimationTest, HoldsWhileDisabledOrInactive) {
    auto* a = Animate(Ramp("Loop"));
    Run(15);
    a->SetEnabled(false);
    Run(30);
    EXPECT_NEAR(a->State("ramp")->time, 0.25, 1e-4);
    a->SetEnabled(true);
    // Unlike a clip that hid its own object, one interrupted from outside resumes: 0.25 s before
    // and 0.25 s after give 0.5, where a restart would give 0.25.
    obj->SetActive(false);
    Run(30);
    obj->SetActive(true);
    Run(15);
    EXPECT_NEAR(a->State("ramp")->time, 0.5, 1e-4);
}

TEST_F(AnimationTest, AMissingChildIsReportedOnceAndTheRestStillMoves) {
    Animate(ClipFrom(R"({"length": 1, "tracks": [
        {"path": "Gone", "property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 1, 1]]]},
        {"property": "position.x", "keys": [[0, 0], [1, 1]]}]})", "partial"));
    Run(30);
    EXPECT_NEAR(X(), 0.5, 1e-3);
    // Counted after 30 frames, so the missing child is not reported again on each frame.
    EXPECT_EQ(log.Count("Animation on 'Hero': clip 'partial' animates 'Gone', which is not there"), 1);
}

TEST_F(AnimationTest, AnEventThatDestroysTheObjectEndsPlaybackCleanly) {
    Animate(ClipFrom(R"({"length": 1, "wrap": "Loop", "events": [{"time": 0.1, "op": "Vanish"},
                                                                 {"time": 0.2, "op": "Hit"}]})"));
    // One frame covers both events, so Hit is due in the same step in which the object is
    // destroyed.
    world.Frame(0.5f);
    EXPECT_EQ(world.Find("Hero"), nullptr);
    Run(30);
    // Read from the shared list because the recorder went away with its object and the events
    // pointer must not be used any more.
    EXPECT_TRUE(EventLog::everyone.empty());  // nothing more fires on a doomed object
}

TEST_F(AnimationTest, LoadsClipsNamedInASceneFile) {
    BuiltScene s = BuildSceneFromText(world, R"({"objects": [{"name": "Dialog", "components": [
        {"type": "EventLog"},
        {"type": "Animation", "clips": ["bounce"], "clip": "bounce", "playAutomatically": true}]}]})",
                                      "anim_scene");
    // The built objects take part in frames and can be found by name once the world has adopted
    // them.
    world.Adopt(std::move(s.objects), s.roots);
    GameObject* dialog = world.Find("Dialog");
    ASSERT_NE(dialog, nullptr);
    Run(30);
    EXPECT_NEAR(dialog->transform().localPosition().y, 1, 1e-3);  // bounce rises 2 per second
    EXPECT_EQ(dialog->GetComponent<EventLog>()->Count("HitString:top"), 1);

    // The scene's buttons reach the same operations by name.
    EXPECT_EQ(Reflection::Send(*dialog, "Stop", Arg{}), 1);
    EXPECT_FALSE(dialog->GetComponent<Animation>()->IsPlaying());
    EXPECT_EQ(Reflection::Send(*dialog, "PlayClip", Arg::Of("bounce")), 1);
    EXPECT_TRUE(dialog->GetComponent<Animation>()->IsPlaying("bounce"));
}
