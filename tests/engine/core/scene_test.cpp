/*
 * Drives scene loading end to end: JSON text or a file under the test data root becomes objects,
 * references are resolved, and the result joins a world whose frames wake it. Two small component
 * types give the loader fields to fill and a load hook to call. Checks read either the finished
 * objects or the shared journal, where probes write their lifecycle lines in order. The fixture
 * points static state (data root, default journal, scene manager, time scale) at itself before
 * each test and lets go of the root, journal and error handler afterwards. The last test uses
 * reflection alone, with no world.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/support/probe.h"

using namespace engine;
using test::Journal;
using test::Probe;

namespace test {

// Has one member for each shape of value the tests load: object handle, component handle, list of
// handles, integer, float, enum, colour, binding and static. The defaults matter, since a key left
// out of the JSON leaves them as they are.
class RefHolder : public Component {
public:
    enum class Mode : int { Slow, Fast };
    Handle<GameObject> target;
    Handle<Probe> probe;
    std::vector<Handle<Probe>> probes;
    int count = 0;
    float speed = 0;
    Mode mode = Mode::Slow;
    Color tint;
    Binding onClick;
    // Shared by the whole process, so a test that sets it must put it back to false.
    static inline bool flag = false;
};

// These strings are the keys accepted in scene text and repeated in the loader's messages.
// Renaming one breaks the data files and the expected errors, even if the member keeps its name.
SKY_COMPONENT(RefHolder) {
    b.Field("target", &RefHolder::target);
    b.Field("probe", &RefHolder::probe);
    b.Field("probes", &RefHolder::probes);
    b.Field("count", &RefHolder::count);
    b.Field("speed", &RefHolder::speed);
    // Labels stand in the order of the enumerators, so "Fast" goes with value 1.
    b.Enum("mode", &RefHolder::mode, {"Slow", "Fast"});
    b.Field("tint", &RefHolder::tint);
    b.Field("onClick", &RefHolder::onClick);
    b.Static("flag", &RefHolder::flag);
}

// Notes OnLoaded and builds a child there, as a key hint or a trail would.
class LoadNoter : public Component {
public:
    void OnLoaded() override {
        Probe::defaultJournal->Add(gameObject().name + ".OnLoaded");
        GameObject* made = world().CreateObject(gameObject().name + " Made", &gameObject());
        // The label is set only after AddComponent returns, yet the journal expects "made.Awake".
        // That holds because Awake has not run yet while OnLoaded is building.
        made->AddComponent<Probe>()->label = "made";
        // If this one did get OnLoaded, it would build another child with another LoadNoter, and
        // so on without end.
        made->AddComponent<LoadNoter>();  // added by code: gets no OnLoaded of its own
    }
    void Awake() override { Probe::defaultJournal->Add(gameObject().name + ".Awake"); }
};

// No fields to bind, but the registration is still needed for {"type": "LoadNoter"} to be a known
// component.
SKY_COMPONENT(LoadNoter) {}

}  // namespace test

namespace {

struct SceneFixture : ::testing::Test {
    // Read while the fixture is constructed, before SetUp replaces the root, so TearDown can
    // restore the earlier value.
    std::string oldRoot = Paths::Root();
    // Declared before the world so that it outlives it: members are destroyed in reverse order.
    Journal journal;
    World world;
    void SetUp() override {
        Paths::SetRoot(SKY_TEST_DATA);
        Probe::defaultJournal = &journal;
        SceneManager::Reset();
        Time::timeScale = 1;
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the static pointer never refers to a dead
        // journal.
        Probe::defaultJournal = nullptr;
        // A test may install a handler that captures its own local by reference. That local is
        // gone by now, so the handler has to go too.
        SceneManager::SetErrorHandler(nullptr);
        Paths::SetRoot(oldRoot);
    }
    // Returns the message of a refused load, or an empty string if the text builds. The result is
    // never adopted into the world, and "bad.json" is only the name that messages show. Exceptions
    // other than SceneError pass through and fail the test.
    std::string LoadError(const std::string& text) {
        try {
            BuildSceneFromText(world, text, "bad.json");
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
};

}  // namespace

TEST_F(SceneFixture, LoadsObjectsFieldsReferencesAndPrefabs) {
    ASSERT_TRUE(SceneManager::LoadScene("probe_scene"));
    GameObject* root = world.Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "Respawn");
    EXPECT_EQ(root->Layer(), 3);
    EXPECT_EQ(root->transform().position(), (Vec3{1, 2, 3}));
    GameObject* child = root->FindChild("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->ActiveSelf());

    auto* h = world.Find("Holder")->GetComponent<test::RefHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->target.Get(), child);
    EXPECT_EQ(h->probe.Get(), root->GetComponent<Probe>());
    ASSERT_EQ(h->probes.size(), 2u);
    EXPECT_EQ(h->probes[1].Get(), child->GetComponent<Probe>());
    EXPECT_EQ(h->count, 4);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_EQ(h->mode, test::RefHolder::Mode::Fast);
    EXPECT_NEAR(h->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(h->onClick.Invoke(), 1);
    EXPECT_EQ(journal.lines.back(), "root.PingInt 7");

    // Prefab instances: own name, overrides, "./" references inside each instance.
    GameObject* a = world.Find("CrateA");
    GameObject* b = world.Find("CrateB");
    ASSERT_TRUE(a && b);
    // The override of 9 on one instance must not leak into its sibling, which keeps 1.
    EXPECT_EQ(a->GetComponent<test::RefHolder>()->count, 9);
    EXPECT_EQ(b->GetComponent<test::RefHolder>()->count, 1);
    EXPECT_EQ(a->GetComponent<test::RefHolder>()->target.Get(), a->FindChild("Lid"));
    EXPECT_EQ(b->GetComponent<test::RefHolder>()->target.Get(), b->FindChild("Lid"));
    EXPECT_EQ(a->transform().position().x, 5);
}

// OnLoaded reaches every component built from the file, shown or hidden, once and before any
// Awake; what it makes joins the scene and wakes with its parent, and nothing else gets it.
TEST_F(SceneFixture, OnLoadedComesFirstForEveryBuiltComponentShownOrNot) {
    const std::string text = R"({"objects": [
        {"name": "Shown", "components": [{"type": "LoadNoter"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "LoadNoter"}]}]})";
    BuiltScene s = BuildSceneFromText(world, text, "loaded.json");
    // Building and adopting are separate steps: a scene that fails to build throws before there is
    // anything to adopt. Only the frame that follows produces the Awake and Start lines.
    world.Adopt(std::move(s.objects), s.roots);
    world.Frame(1 / 60.f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Shown.OnLoaded", "Hidden.OnLoaded", "Shown.Awake", "made.Awake",
                                                        "made.OnEnable", "Shown Made.Awake", "made.Start"}));
    GameObject* hiddenMade = world.FindAny("Hidden/Hidden Made");
    ASSERT_NE(hiddenMade, nullptr);
    // Nothing deactivated this child itself; it is inactive through its hidden parent, which is
    // why no line from it appeared above.
    EXPECT_FALSE(hiddenMade->ActiveInHierarchy());

    // Emptied so that the counts below cover only what showing the object causes.
    journal.Clear();
    world.FindAny("Hidden")->SetActive(true);  // shown later: Awake then, no second OnLoaded
    world.Frame(1 / 60.f);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Hidden.OnLoaded"), 0);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Hidden.Awake"), 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "made.Start"), 1);
}

// Messages read as file, object path, key, then reason. A nested object shows as "A/B", and one
// whose name is not known goes by its index, as in objects[0].
TEST_F(SceneFixture, ErrorsNameFileObjectAndKey) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: loads
        bool inPrefabFile = false;  // the message starts with the prefab file's full path
    };
    // The large numbers are picked for what narrowing would do. 1e400 exceeds a double, so parsing
    // fails; 1e300 and -1e39 fit a double but not a float, so the field refuses them. Cut to 32
    // bits, 4294967296 becomes 0, a valid layer, and 4294967297 becomes 1, a valid count and the
    // value of "Fast". Each would slip through unnoticed without a range check.
    const Case cases[] = {
        {"{\"objects\": [", "bad.json: malformed JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: A: components[0].type: unknown component 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "cuont": 1}]}]})",
         "bad.json: A: components[0].cuont: unknown field of RefHolder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "count": "x"}]}]})",
         "bad.json: A: components[0].count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "target": "B/C"}]}]})",
         "bad.json: A: components[0].target: no object at path \"B/C\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "probe": "A"}]}]})",
         "bad.json: A: components[0].probe: object \"A\" has no Probe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onClick": {"target": "A", "op": "Nope"}}]}]})",
         "bad.json: A: components[0].onClick: unknown operation 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "mode": "Medium"}]}]})",
         "bad.json: A: components[0].mode: expected one of: Slow, Fast"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": 40}]}]})",
         "bad.json: A/B: layer: expected an integer 0..31"},
        {R"({"objects": [{"prefab": "Missing"}]})", "bad.json: objects[0].prefab: prefab 'Missing': cannot open file"},
        // Numbers no double holds, and numbers beyond what the field's type holds.
        {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "bad.json: malformed JSON"},
        {R"({"objects": [{"name": "A", "position": [-1e400, 0, 0]}]})", "bad.json: malformed JSON"},
        {R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})", "bad.json: A: position: expected [x, y, z], got [1e+300, 0, 0]"},
        {R"({"objects": [{"name": "A", "layer": 4294967296}]})", "bad.json: A: layer: expected an integer 0..31"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "count": 4294967297}]}]})",
         "bad.json: A: components[0].count: expected an integer, got 4294967297"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "speed": -1e39}]}]})",
         "bad.json: A: components[0].speed: expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "mode": 4294967297}]}]})",
         "bad.json: A: components[0].mode: expected one of: Slow, Fast"},
        // Wrong types where a string is read.
        {R"({"objects": [{"name": 5}]})", "bad.json: objects[0].name: expected a string, got 5"},
        {R"({"objects": [{"name": "A", "children": [{"name": ["B"]}]}]})", "bad.json: A: children[0].name: expected a string"},
        {R"({"objects": [{"prefab": "Crate", "overrides": {"Probe": {"count": 2}}, "components": [{"type": 3}]}]})",
         "bad.json: objects[0].overrides.Probe: prefab 'Crate' has no component Probe"},
        {R"({"objects": [{"prefab": 7}]})", "bad.json: objects[0].prefab: expected a prefab name"},
        {R"({"objects": [{"name": "A", "components": [{"type": "RefHolder", "onClick": {"target": "A", "op": "PingInt", "component": 1}}]}]})",
         "bad.json: A: components[0].onClick: expected a component type name, got 1"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "RefHolder", "onClick": {"target": "A", "op": "PingInt", "arg": 1e20}}]}]})",
         "bad.json: A: components[1].onClick: expected an int argument, got 1e+20"},
        // A prefab that holds itself is stopped, however it branches.
        {R"({"objects": [{"prefab": "Loop"}]})", "/prefabs/Loop.json: Loop/Left: children[0].prefab: prefab 'Loop' holds itself", true},
        {R"({"objects": [{"prefab": "Crate", "children": [{"prefab": "Crate"}, {"prefab": "Crate"}]}]})", nullptr},
    };
    for (const Case& c : cases) {
        std::string err = LoadError(c.text);
        // Has to come before the searches below, which cannot take a null pointer.
        if (!c.expected) {
            EXPECT_EQ(err, "") << c.text;
            continue;
        }
        // The full path depends on the machine, so the text may sit anywhere in the message. In
        // the other cases rfind with position 0 matches only at the start, which lets an expected
        // text leave off the tail.
        if (c.inPrefabFile)
            EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err << "\nwanted: " << c.expected;
        else
            EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err << "\nwanted: " << c.expected;
    }
}

// Sizes that would cost unbounded memory, time or stack are refused up front, and the message
// shows a short piece of the value rather than all of it.
TEST_F(SceneFixture, HugeOrDeepFilesGiveAShortError) {
    // Brackets balance, so depth is the only thing wrong with this value.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // 2 << 20 is 2097152 bytes, twice the limit of 1048576.
    const std::string longName(2 << 20, 'n');
    std::string wide = "[";
    // 300000 zeros and the closing one make 300001 items, above the 200000 allowed.
    for (int i = 0; i < 300000; ++i) wide += "0,";
    wide += "0]";
    // Three items, as a position needs, but the first is a string. The type check is therefore
    // what reports it, and it has to shorten 5000 characters.
    const std::string bigValue = "[\"" + std::string(5000, 'x') + "\", 0, 0]";
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "A", "position": )" + deep + "}]}", "nested deeper than 128 levels at line 1"},
        {R"({"objects": [{"name": ")" + longName + "\"}]}", "is longer than 1048576 bytes"},
        {R"({"objects": [{"name": "A", "position": )" + wide + "}]}", "more than 200000 items in one array"},
        {R"({"objects": [{"name": "A", "position": [[[[[[1.)" + std::string(3000, '0') + "]]]]]]}]}", "expected [x, y, z], got [[[...]]]"},
        {R"({"objects": [{"name": "A", "position": )" + bigValue + "}]}", "expected [x, y, z], got [\"xxxx"},
        {R"({"objects": [{"name": "A", "position": [1)" + std::string(400, '0') + "]}]}", "malformed JSON: [json.exception.out_of_range.406] number overflow parsing '1000"},
    };
    for (const Case& c : cases) {
        std::string err = LoadError(c.text);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err.substr(0, 300);
        // Well below the 3000 and 5000 characters of the long values, so a message that quoted one
        // whole would fail here.
        EXPECT_LT(err.size(), 1200u) << err.substr(0, 300);
    }
}

TEST_F(SceneFixture, BrokenSceneLoadsNothing) {
    // Gives the failed loads below a live scene that they must leave in place.
    ASSERT_TRUE(SceneManager::LoadScene("second_scene"));
    std::string error;
    SceneManager::SetErrorHandler([&](const std::string& e) { error = e; });
    // Valid objects before the broken one must not appear either.
    std::string text = R"({"objects": [{"name": "Good", "components": [{"type": "Probe"}]},
                                       {"name": "Bad", "components": [{"type": "Nope"}]}]})";
    EXPECT_THROW(BuildSceneFromText(world, text, "x.json"), SceneError);
    // LoadScene reports failure by returning false and calling the handler, whereas
    // BuildSceneFromText throws.
    EXPECT_FALSE(SceneManager::LoadScene("does_not_exist"));
    EXPECT_NE(error.find("does_not_exist.json: cannot open file"), std::string::npos);
    // A frame lets any stray object wake before the checks. A single "second.Awake" also shows
    // that the surviving scene was not loaded again.
    world.Frame(1 / 60.f);
    EXPECT_EQ(world.Find("Good"), nullptr);
    EXPECT_NE(world.Find("Second"), nullptr);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "second.Awake"), 1);
}

TEST_F(SceneFixture, SwitchDestroysOldSceneButKeepsDontDestroyOnLoad) {
    ASSERT_TRUE(SceneManager::LoadScene("probe_scene"));
    GameObject* keeper = world.CreateObject("Keeper");
    DontDestroyOnLoad(keeper);
    // A handle turns empty when its object is destroyed, so it can be tested after the switch; a
    // raw pointer would dangle.
    Handle<GameObject> root(world.Find("Root"));
    journal.Clear();
    world.Frame(1 / 60.f);
    ASSERT_TRUE(SceneManager::LoadScene("second_scene"));  // outside a frame: switches at once
    EXPECT_FALSE(root);
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_NE(world.Find("Second"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "second_scene");
    // The old scene's active probe was disabled and destroyed, the inactive child only destroyed
    // (it never woke).
    std::vector<std::string> expected = {"root.OnDisable", "second.Awake", "second.OnEnable"};
    // Start lines also come from the frame run before the switch, and the order of OnDestroy is
    // left open, so both are filtered out. The root's OnDestroy is counted separately below.
    std::vector<std::string> got;
    for (auto& l : journal.lines)
        if (l.find("Start") == std::string::npos && l.find("OnDestroy") == std::string::npos) got.push_back(l);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "root.OnDestroy"), 1);
}

TEST_F(SceneFixture, AsyncLoadReportsProgressAndActivatesLater) {
    ASSERT_TRUE(SceneManager::LoadScene("second_scene"));
    world.Frame(1 / 60.f);
    auto op = SceneManager::LoadSceneAsync("probe_scene");
    std::vector<float> progress;
    // Each frame moves the load on, and six is the cap so that a stuck load ends the loop. Until
    // the operation is done the new scene must not be visible, not even in part.
    for (int i = 0; i < 6 && !op->isDone; ++i) {
        EXPECT_EQ(world.Find("Root"), nullptr);
        world.Frame(1 / 60.f);
        // Sampled after the frame, so the last entry comes from the frame that finished the load
        // and must be 1.
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_GE(progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.f);
    EXPECT_NE(world.Find("Root"), nullptr);
    EXPECT_EQ(world.Find("Second"), nullptr);
}

TEST_F(SceneFixture, InstantiatePrefabAndSendMessage) {
    GameObject* parent = world.CreateObject("Parent");
    GameObject* crate = Instantiate("Crate", {1, 0, 0}, Quat{}, parent);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Parent(), parent);
    EXPECT_EQ(crate->GetComponent<test::RefHolder>()->target.Get(), crate->FindChild("Lid"));
    LogCapture log;
    // The error is expected, so it is kept off stderr; the capture still receives it. Output is
    // turned back on straight after the call.
    Log::SetStderr(false);
    EXPECT_EQ(Instantiate("NoSuchPrefab"), nullptr);
    Log::SetStderr(true);
    EXPECT_TRUE(log.Contains("NoSuchPrefab"));

    auto* p = parent->AddComponent<Probe>();
    p->label = "p";
    EXPECT_EQ(parent->SendMessage("PingString", Arg::Of("hi")), 1);
    // No component knows this name, so the result is 0 and the journal's last line remains the one
    // from PingString.
    EXPECT_EQ(parent->SendMessage("Unknown"), 0);
    EXPECT_EQ(journal.lines.back(), "p.PingString hi");
}

TEST(Reflection, StaticsAndFieldsByName) {
    const TypeInfo* t = Reflection::Find("RefHolder");
    ASSERT_NE(t, nullptr);
    const StaticInfo* s = t->FindStatic("flag");
    ASSERT_NE(s, nullptr);
    Reflection::SetStatic(*s, true);
    EXPECT_TRUE(test::RefHolder::flag);
    EXPECT_EQ(Reflection::GetStatic(*s), nlohmann::json(true));
    // A number is refused for a bool rather than converted to true.
    EXPECT_THROW(Reflection::SetStatic(*s, 3), std::invalid_argument);
    // Put back for later tests. The ASSERTs that could leave early all come before the first
    // write, so this line is reached once the flag has changed.
    test::RefHolder::flag = false;

    test::RefHolder h;
    // 1.5 is exact in a float, so its text comes back as "1.5"; a value such as 0.1 would pick up
    // extra digits when widened to double.
    Reflection::SetField(*t->FindField("speed"), &h, 1.5);
    EXPECT_EQ(Reflection::ToText(Reflection::GetField(*t->FindField("speed"), &h)), "1.5");
    // Never set here, so this reads the default, and it comes out as its label rather than as 0.
    EXPECT_EQ(Reflection::ToText(Reflection::GetField(*t->FindField("mode"), &h)), "Slow");
}
