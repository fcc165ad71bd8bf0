/*
 * Checks that a key bound to a control on the screen acts as a press on that control, and that its
 * key label is made along with it. Every control is wired to a probe that writes a line to a
 * journal for each operation called, so the tests send keys and count lines. A key event goes in
 * through a runtime step, which lets the interface react before the count is read. Counts add up
 * over a test, since the journal is not cleared between presses.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kit/input/key_shortcut.h"
#include "kit/input/player_settings.h"
#include "tests/support/probe.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

struct ShortcutFixture : ::testing::Test {
    // Declared before the test world, so it is destroyed after it and the probe's pointer into it
    // stays valid throughout.
    test::Journal journal;
    test::TestWorld t;
    GameObject* canvas = nullptr;
    test::Probe* probe = nullptr;

    void SetUp() override {
        canvas = t.world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        probe = t.world().CreateObject("Target")->AddComponent<test::Probe>();
        probe->journal = &journal;
        probe->label = "target";
    }
    // A 200x100 control at the canvas centre, with a shortcut key.
    GameObject* Control(const char* name, const char* key, bool hold, const char* op) {
        GameObject* o = t.world().CreateObject(name, canvas);
        // Every control gets the same size and place, so two of them overlap fully and the later
        // one covers the earlier.
        o->AddComponent<RectTransform>()->sizeDelta = {200, 100};
        o->AddComponent<Image>();
        Binding b;
        b.target = &probe->gameObject();
        b.operation = op;
        // A hold control reports press and release separately, while a plain button reports one
        // click.
        if (hold) {
            auto* ev = o->AddComponent<PointerEvents>();
            ev->onPointerDown.push_back(b);
            // The copy keeps the probe as target and changes only the operation and its argument.
            Binding up = b;
            up.operation = "PingString";
            up.arg = Arg::Of("up");
            ev->onPointerUp.push_back(up);
        } else {
            o->AddComponent<Button>()->onClick.push_back(b);
        }
        o->AddComponent<kit::KeyShortcut>()->key = key;
        return o;
    }
    void Key(const char* key, bool down) {
        t.runtime().Step([&] { Input::KeyEvent(key, down); });
    }
    int Count(const std::string& line) const {
        // Matches whole lines, so "target.PingInt 0" is not counted as "target.Ping".
        return int(std::count(journal.lines.begin(), journal.lines.end(), line));
    }
};

}  // namespace

TEST_F(ShortcutFixture, KeyTapsTheButtonOnceAndOnlyWhenItCouldBeTapped) {
    GameObject* pause = Control("Pause", "escape", false, "Ping");
    t.Frames(1);
    Key("escape", true);
    t.Frames(3);  // held: no repeat
    Key("escape", false);
    EXPECT_EQ(Count("target.Ping"), 1);
    pause->GetComponent<Button>()->interactable = false;
    Key("escape", true);
    Key("escape", false);
    // Still 1 from the first tap: a button that is not interactable ignores its key, and so does
    // the hidden one below.
    EXPECT_EQ(Count("target.Ping"), 1);
    pause->GetComponent<Button>()->interactable = true;
    pause->SetActive(false);
    Key("escape", true);
    Key("escape", false);
    EXPECT_EQ(Count("target.Ping"), 1);
}

TEST_F(ShortcutFixture, ADialogOnTopTakesTheKeyFromWhatItCovers) {
    Control("Pause", "escape", false, "Ping");
    GameObject* resume = Control("Resume", "escape", false, "PingInt");  // drawn later: on top
    t.Frames(1);
    Key("escape", true);
    Key("escape", false);
    // Both controls share the key, but only the one on top gets it.
    EXPECT_EQ(Count("target.Ping"), 0);
    EXPECT_EQ(Count("target.PingInt 0"), 1);
    resume->SetActive(false);
    Key("escape", true);
    Key("escape", false);
    // Hiding the dialog uncovers the first button, and the same key now reaches it.
    EXPECT_EQ(Count("target.Ping"), 1);
}

TEST_F(ShortcutFixture, HoldControlsFollowTheKey) {
    GameObject* up = Control("Up", "r", true, "Ping");
    t.Frames(1);
    Key("r", true);
    t.Frames(5);
    EXPECT_EQ(Count("target.Ping"), 1);
    EXPECT_EQ(Count("target.PingString up"), 0);
    Key("r", false);
    EXPECT_EQ(Count("target.PingString up"), 1);
    Key("r", true);
    up->SetActive(false);  // hidden mid-hold: released, never stuck
    // The key is never let go here, so the second "up" can only come from hiding the control.
    t.Frames(1);
    EXPECT_EQ(Count("target.PingString up"), 2);
}

// A control hidden in the scene has its key label from the load (showing it mid-game makes no
// objects), once, with the key as bound when it first shows; a label-less control gets none.
TEST_F(ShortcutFixture, HiddenControlsHaveTheirKeyLabelFromTheLoad) {
    const std::string text = R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "Panel", "active": false, "components": [{"type": "RectTransform"}],
            "children": [
                {"name": "Fly", "components": [{"type": "RectTransform"}, {"type": "Button"},
                                              {"type": "KeyShortcut", "key": "g"}]},
                {"name": "Quiet", "components": [{"type": "RectTransform"}, {"type": "Button"},
                                                {"type": "KeyShortcut", "key": "o", "showHint": false}]}]}]}]})";
    BuiltScene built = BuildSceneFromText(t.world(), text, "hud.json");
    t.world().Adopt(std::move(built.objects), built.roots);
    // No frame has run and the panel is inactive, so the label has to come from the loading alone.
    ASSERT_NE(t.Find("Hud/Panel/Fly/KeyHint/Label"), nullptr);
    EXPECT_EQ(t.Text("Hud/Panel/Fly/KeyHint/Label"), "G");
    EXPECT_EQ(t.Find("Hud/Panel/Quiet/KeyHint"), nullptr);

    ASSERT_EQ(kit::Rebind("Fly", "h"), kit::RebindResult::Done);  // rebound while still hidden
    t.Find("Hud/Panel")->SetActive(true);
    t.Frames(1);
    // The label was made as "G", so it has to be brought up to date with the new key when the
    // control first shows.
    EXPECT_EQ(t.Text("Hud/Panel/Fly/KeyHint/Label"), "H");
    EXPECT_TRUE(t.Active("Hud/Panel/Fly/KeyHint/Label"));
    int hints = 0;
    // Showing the control must reuse the label made at load and not add a second one.
    for (GameObject* c : t.Find("Hud/Panel/Fly")->Children()) hints += c->name == "KeyHint";
    EXPECT_EQ(hints, 1);
    // Bindings are not part of this test's world, so the changed key would otherwise carry over
    // into later tests.
    kit::ResetBindings();
}
