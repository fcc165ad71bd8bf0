// Clip and controller data: parsing, files by name, the shipped data. Also registers the event
// recorder the other animation tests use.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>

#include "engine/anim/animation.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using animtest::AnimFixture;
using animtest::ClipFrom;
using animtest::ControllerFrom;
using animtest::EventLog;

// Clips and controllers reach the recorder through these strings: an event's "op" must match one
// of them exactly, and its "arg" becomes the method's parameter. A new recorder method needs a
// line here before any JSON can call it.
SKY_COMPONENT(EventLog) {
    b.Op("Hit", &EventLog::Hit);
    b.Op("HitInt", &EventLog::HitInt);
    b.Op("HitFloat", &EventLog::HitFloat);
    b.Op("HitString", &EventLog::HitString);
    b.Op("Mark", &EventLog::Mark);
    b.Op("Vanish", &EventLog::Vanish);
}

namespace {

// Returns the parser's message so that a table of bad inputs can be checked in one loop. Only
// std::invalid_argument is caught; text that is not JSON at all throws a different type from
// nlohmann and fails the test as an unexpected exception.
std::string ParseError(const std::string& text, bool controller) {
    try {
        if (controller)
            ControllerFrom(text);
        else
            ClipFrom(text);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    // This text contains none of the expected messages, so input that is wrongly accepted fails
    // the search and shows up in the output as accepted.
    return "(accepted)";
}

}  // namespace

TEST(AnimData, TracksInterpolateLinearlyInStepsOrSmoothly) {
    auto clip = ClipFrom(R"({"tracks": [
        {"property": "position.x", "keys": [[1, 0], [3, 10]]},
        {"property": "position.x", "interpolation": "step", "keys": [[1, 0], [3, 10]]},
        {"property": "position.x", "interpolation": "smooth", "keys": [[1, 0], [3, 10]]}]})");
    EXPECT_EQ(clip->length, 3);  // from the last key when not given
    struct Case {
        float t, linear, step, smooth;
    };
    // At 1.5 s the way between the keys is u = 0.25. Linear gives 10 * 0.25 = 2.5, and smooth
    // gives 10 * (3u² - 2u³) = 10 * (0.1875 - 0.03125) = 1.5625. Step keeps the first value until
    // the second key is reached at 3 s. Times before the first key or after the last one hold the
    // nearest key's value.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1.5f, 2.5f, 0, 1.5625f}, Case{2, 5, 0, 5}, Case{3, 10, 10, 10},
                          Case{9, 10, 10, 10}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(clip->tracks[0].Evaluate(c.t).x, c.linear, 1e-5);
        EXPECT_NEAR(clip->tracks[1].Evaluate(c.t).x, c.step, 1e-5);
        EXPECT_NEAR(clip->tracks[2].Evaluate(c.t).x, c.smooth, 1e-5);
    }
    // A time that is not a number (a broken frame length) gives the first key, never a read past the keys.
    for (auto& track : clip->tracks) EXPECT_EQ(track.Evaluate(std::nanf("")).x, 0);
}

TEST(AnimData, MalformedClipsNameTheKeyAtFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each expected error starts with the path to the faulty key, with indexes counted from 0, so
    // an author can find it in a long file. The large numbers are valid JSON but do not fit: 1e300
    // and -1e39 are beyond the range of a float, and 4294967297 is 2^32 + 1, which would turn into
    // 1, and so into true, if it were cut to 32 bits. The deeply nested array must be shortened in
    // the message.
    const Case cases[] = {
        {R"({"lenght": 1})", "lenght: unknown key"},
        {R"({"length": 0})", "length: must be above 0"},
        {R"({"wrap": "Forever", "length": 1})", "wrap: unknown value \"Forever\""},
        {R"({"tracks": [{"property": "colour", "keys": [[0, 1]]}]})", "tracks[0].property: unknown value \"colour\""},
        {R"({"tracks": [{"property": "position", "keys": []}]})", "tracks[0].keys: needs at least one key"},
        {R"({"tracks": [{"property": "position", "keys": [[0, [1, 2]]]}]})", "tracks[0].keys[0][1]: expected [x, y, z]"},
        {R"({"tracks": [{"property": "scale.y", "keys": [[0.5, 1], [0.2, 2]]}]})",
         "tracks[0].keys[1]: keys must be in time order"},
        {R"({"tracks": [{"property": "active", "keys": [[0, "yes"]]}]})", "tracks[0].keys[0][1]: expected true or false"},
        {R"({"length": 1, "tracks": [{"property": "position.x", "keys": [[2, 1]]}]})",
         "tracks[0]: has a key after the clip's length"},
        {R"({"length": 1, "events": [{"time": 1.5, "op": "Hit"}]})", "events[0].time: outside 0..length"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "events[0].op: missing"},
        {R"({"length": 1, "events": [{"time": 0.5, "op": "Hit", "arg": [1]}]})", "events[0].arg: expected a number"},
        {R"({"length": 1e300})", "length: expected a number, got 1e+300"},
        {R"({"tracks": [{"property": "position.x", "keys": [[0, -1e39]]}]})", "tracks[0].keys[0][1]: expected a number"},
        {R"({"tracks": [{"property": "active", "keys": [[0, 4294967297]]}]})", "tracks[0].keys[0][1]: expected true or false"},
        {R"({"length": 1, "events": [{"time": 0.5, "op": "Hit", "arg": 1e300}]})", "events[0].arg: expected a number"},
        {R"({"tracks": [{"property": "position", "keys": [[0, [[[[[1]]]], 0, 0]]]}]})", "expected a number, got [[[...]]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A substring search, so a case may leave out the start of the path or the end of the
        // message.
        EXPECT_NE(ParseError(c.text, false).find(c.error), std::string::npos) << ParseError(c.text, false);
    }
}

TEST(AnimData, MalformedControllersNameTheKeyAtFault) {
    const std::string params = R"("parameters": [{"name": "f", "type": "float"}, {"name": "b", "type": "bool"}])";
    // Wraps a list of states in one layer with the parameters f (float) and b (bool). layerExtra
    // lands after the closed state list but inside the layer object, so it has to begin with a
    // comma, as the "entry" case does.
    auto with = [&](const std::string& states, const std::string& layerExtra = "") {
        return "{" + params + R"(, "layers": [{"states": [)" + states + "]" + layerExtra + "}]}";
    };
    struct Case {
        std::string text;
        const char* error;
    };
    // A state's event times are fractions of its length, so 2 is outside 0..1 however long the
    // state is. "toSelf" is refused here because the transition belongs to a state; the any-state
    // list does take it. A transition with neither conditions nor an exitTime is refused too.
    const Case cases[] = {
        {R"({"parameters": []})", "layers: missing"},
        {R"({"layers": [{"states": []}]})", "layers[0].states: needs at least one state"},
        {R"({"parameters": [{"name": "x", "type": "double"}], "layers": []})",
         "parameters[0].type: unknown value \"double\""},
        {R"({"parameters": [{"name": "x", "type": "trigger", "default": true}], "layers": []})",
         "parameters[0].default: a trigger has no default"},
        {with(R"({"name": "A"}, {"name": "A"})"), "layers[0].states[1].name: a second state named \"A\""},
        {with(R"({"name": "A"})", R"(, "entry": "Z")"), "layers[0].entry: no state named \"Z\""},
        {with(R"({"name": "A", "length": -1})"), "layers[0].states[0].length: must be above 0"},
        {with(R"({"name": "A", "speedParameter": "b"})"), "states[0].speedParameter: \"b\" is not a float parameter"},
        {with(R"({"name": "A", "transitions": [{"to": "A"}]})"),
         "transitions[0]: needs conditions or an exitTime"},
        {with(R"({"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "g", "mode": "If"}]}]})"),
         "conditions[0].param: no parameter named \"g\""},
        {with(R"({"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "f", "mode": "If"}]}]})"),
         "conditions[0].mode: If does not apply to float parameter \"f\""},
        {with(R"({"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "b", "mode": "Greater", "value": 1}]}]})"),
         "conditions[0].mode: Greater does not apply to bool parameter \"b\""},
        {with(R"({"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "f", "mode": "Less"}]}]})"),
         "conditions[0].value: missing"},
        {with(R"({"name": "A", "events": [{"time": 2, "op": "Hit"}]})"),
         "states[0].events[0].time: outside 0..1"},
        {with(R"({"name": "A", "transitions": [{"to": "A", "exitTime": 1, "toSelf": true}]})"),
         "transitions[0].toSelf: unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(ParseError(c.text, true).find(c.error), std::string::npos) << ParseError(c.text, true);
    }
}

TEST(AnimData, ControllerStatesTakeLengthLoopAndEventsFromTheirClip) {
    // The clip's event time is in seconds, while the event the state adds below is already a
    // fraction of the length.
    auto clip = ClipFrom(R"({"length": 2, "wrap": "Loop", "events": [{"time": 0.5, "op": "Hit"}]})", "walk");
    auto c = ControllerFrom(R"({"layers": [{"states": [
        {"name": "Walk", "clip": "walk", "events": [{"time": 0.75, "op": "Mark", "arg": "late"}]},
        {"name": "Stretched", "clip": "walk", "length": 4, "loop": false}]}]})",
                            [&](const std::string& name) { return name == "walk" ? clip : nullptr; });
    const AnimStateData& walk = c->layers[0].states[0];
    EXPECT_EQ(walk.length, 2);
    EXPECT_TRUE(walk.loop);
    ASSERT_EQ(walk.events.size(), 2u);
    EXPECT_EQ(walk.events[0].op, "Hit");
    // 0.5 s of a 2 s clip is 0.25. The state's own event at 0.75 follows it in the same list.
    EXPECT_EQ(walk.events[0].time, 0.25f);  // normalized
    EXPECT_EQ(walk.events[1].op, "Mark");
    // A length or loop written on the state wins over the clip's, here 4 instead of 2 and no
    // looping instead of Loop.
    EXPECT_EQ(c->layers[0].states[1].length, 4);
    EXPECT_FALSE(c->layers[0].states[1].loop);
}

struct AnimFiles : AnimFixture {};

TEST_F(AnimFiles, ClipFilesLoadByNameOnceAndBrokenOnesAreReported) {
    auto bounce = AnimLibrary::Clip("bounce");
    ASSERT_NE(bounce, nullptr);
    EXPECT_EQ(bounce->wrapMode, WrapMode::Loop);
    EXPECT_EQ(AnimLibrary::Clip("bounce"), bounce);  // kept
    EXPECT_EQ(ErrorCount(), 0);

    // The library builds a path from the data root, "/scenes/anim/", the name and ".clip.json",
    // and the full path appears in the error.
    const std::string dir = SKY_TEST_DATA "/anim/scenes/anim/";
    EXPECT_EQ(AnimLibrary::Clip("gone"), nullptr);
    EXPECT_TRUE(LoggedError("anim clip '" + dir + "gone.clip.json': cannot open the file"));
    EXPECT_EQ(AnimLibrary::Clip("broken_json"), nullptr);
    EXPECT_TRUE(LoggedError("anim clip '" + dir + "broken_json.clip.json': not valid JSON"));
    EXPECT_EQ(AnimLibrary::Clip("bad_order"), nullptr);
    EXPECT_TRUE(LoggedError("anim clip '" + dir + "bad_order.clip.json': tracks[0].keys[1]: keys must be in time order"));

    AnimLibrary::Clear();
    // The pointer held in bounce keeps the old clip alive, so a clip that is read again cannot
    // land on the same address and the comparison is reliable.
    EXPECT_NE(AnimLibrary::Clip("bounce"), bounce);  // read again
    Paths::SetRoot("/nonexistent");
    // The clip was loaded a moment ago under the old root, and Clear is not called in between, so
    // a kept clip must not be handed out once the root has changed.
    EXPECT_EQ(AnimLibrary::Clip("bounce"), nullptr);  // the data root decides
    EXPECT_TRUE(LoggedError("anim clip '/nonexistent/scenes/anim/bounce.clip.json': cannot open the file"));
}

TEST_F(AnimFiles, AnAnimationCarriesOnWithoutTheClipsItCouldNotLoad) {
    GameObject* o = world.CreateObject("Door");
    auto* a = o->AddComponent<Animation>();
    // The names are turned into clips when the first frame runs, which is why setting the list
    // after AddComponent still works.
    a->clips = {"broken_json", "bounce", "gone"};
    Run(30);
    EXPECT_EQ(a->ClipCount(), 1u);
    EXPECT_TRUE(LoggedError("broken_json.clip.json': not valid JSON"));
    EXPECT_TRUE(LoggedError("gone.clip.json': cannot open the file"));
    EXPECT_FALSE(a->IsPlaying());  // the default (first) clip is the broken one
    EXPECT_TRUE(a->Play("bounce"));
    Run(30);
    // Half a second after Play, bounce has lifted the object to 1.
    EXPECT_NEAR(o->transform().localPosition().y, 1, 1e-3);
}

TEST_F(AnimFiles, EveryShippedClipAndControllerLoadsCleanly) {
    // SetUp emptied the library, so nothing loaded from the test data can answer for a shipped
    // name.
    Paths::SetRoot(SKY_SOURCE_ROOT);
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(SKY_SOURCE_ROOT) / "scenes" / "anim";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        auto ends = [&](const std::string& suffix) {
            // The size check comes first because the subtraction is unsigned and would wrap for a
            // name shorter than the suffix. Using > instead of >= also skips a file called just
            // ".clip.json", which would leave an empty name.
            return file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
        };
        SCOPED_TRACE(file);
        if (ends(".clip.json")) {
            // 10 is the length of ".clip.json", so "bounce.clip.json" becomes "bounce".
            EXPECT_NE(AnimLibrary::Clip(file.substr(0, file.size() - 10)), nullptr);
            ++files;
        } else if (ends(".controller.json")) {
            // 16 is the length of ".controller.json".
            EXPECT_NE(AnimLibrary::Controller(file.substr(0, file.size() - 16)), nullptr);
            ++files;
        }
    }
    // Without this, an empty directory would pass.
    EXPECT_GT(files, 0);
    // A controller can load although one of its clips is missing, and then the error is the sole
    // sign of it. Any captured line therefore fails the test, whatever its level.
    for (auto& l : log.Lines()) ADD_FAILURE() << l.text;
}
