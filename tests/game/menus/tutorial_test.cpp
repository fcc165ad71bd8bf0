// Tutorial and text presentation in their fixture scenes: the pointing hand, the word-by-word
// tip, the collected-items panel and its claimable item, the frame-rate readout and the
// animation hold; and the same pieces left unwired.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/menus/animation_handler.h"
#include "game/menus/garbage_item_container.h"
#include "game/menus/garbage_items_ui.h"
#include "game/menus/word_by_word_script.h"
#include "kit/character/inventory.h"
#include "tests/support/test_world.h"

using engine::Time;
using engine::Vec3;

namespace {

// Boot loads a scene without running it, which leaves room to change fields before any Start. At
// then moves along a timeline in seconds, and `frame` remembers how far it has come, so the times
// within a test are absolute and must rise.
struct Tutorial : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;
    int frame = 0;

    void SetUp() override {
        game::GameConstants::ResetForTests();
        game::GameManager::Instence.Reset();
    }
    // The world goes first, so its objects are destroyed while the game manager they may use is
    // still as the test left it. The time scale is global and would otherwise stay frozen for the
    // next test.
    void TearDown() override {
        t.reset();
        Time::timeScale = 1;
        game::GameManager::Instence.Reset();
    }
    // The scene is loaded; nothing has run yet.
    void Boot(const char* scene = "tutorial_fixture") {
        // The new world is built before the assignment destroys the old one. Tests that boot more
        // than once therefore call TearDown and SetUp in between, so that two worlds never exist
        // side by side.
        t = std::make_unique<test::TestWorld>(scene);
        frame = 0;
    }
    // Runs frames until `s` seconds after the first frame (the one whose Start begins the show).
    void At(double s) {
        // Second 0 is frame 1, the frame that runs Start. At 60 frames a second At(0.1) means
        // frame 7 and At(4.15) frame 250. A time already passed runs nothing, and frames stepped
        // directly through t are not counted here.
        int target = 1 + int(std::lround(s * 60));
        if (target > frame) t->Frames(target - frame);
        frame = std::max(frame, target);
    }
    engine::GameObject& Obj(const char* path) {
        engine::GameObject* o = t->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Vec3 Pos(const char* path) { return Obj(path).transform().position(); }
    // Calls the method by its name, as a button would. The result must be above 0, so a misspelt
    // name fails here and not later as a missing log line.
    void Call(const char* path, const char* op) { EXPECT_GT(engine::Reflection::Send(Obj(path), op, {}), 0) << op; }
};

// Only x and y are compared; a difference in depth goes unnoticed.
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

// A sentence takes 0.25 s for each word plus 1 s of rest. "Fly up" therefore ends at 1.5 s, the
// empty sentence (one word) at 2.75 s, and "Catch  him" (three words) at 4.5 s, when the label is
// cleared. The samples sit about 0.1 s to either side of these changes, so a frame of rounding
// does not matter.
TEST_F(Tutorial, TipTypesEachSentenceWordByWordHoldsItThenClearsIt) {
    struct Sample {
        double at;
        const char* label;
    };
    struct Case {
        const char* name;
        std::vector<std::string> message;
        std::vector<Sample> samples;
        std::vector<std::string> logged;
        double endsBy;
    } cases[] = {
        // Words every 0.25 s, a finished sentence stays 1 s. Two blanks in a row give an empty
        // word; an empty sentence is one empty word, a single blank on the label.
        {"three sentences",
         {"Fly up", "", "Catch  him"},
         {{0.1, "Fly "}, {0.35, "Fly up "}, {1.4, "Fly up "},
          {1.6, " "}, {2.6, " "},
          {2.85, "Catch "}, {3.1, "Catch  "}, {3.4, "Catch  him "}, {4.4, "Catch  him "},
          {4.6, ""}, {6.0, ""}},
         {"Fly", "up", "", "Catch", "", "him"},
         4.6},
        {"no sentences", {}, {{0, ""}, {1, ""}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        auto* tip = Obj("Canvas/Tip").GetComponent<game::WordByWordScript>();
        // Possible only because Boot has run no frame yet: the sentences are in place before Start
        // begins the show.
        tip->message = c.message;
        for (const Sample& s : c.samples) {
            At(s.at);
            EXPECT_EQ(t->Text("Canvas/Tip"), s.label) << "at " << s.at << " s";
            // From endsBy on no routine may be left. An empty label alone would not prove that, as
            // a loop could be waiting to begin again.
            if (s.at >= c.endsBy) {
                EXPECT_EQ(tip->RunningRoutines(), 0) << "it does not loop";
            }
        }
        std::vector<std::string> logged;
        // The log holds other lines too, so only Info lines whose whole text is one of these words
        // are kept. The empty string belongs in the set, because empty words are logged as well.
        const std::set<std::string> words{"Fly", "up", "", "Catch", "him"};
        for (const auto& line : t->log().Lines())
            if (line.level == engine::LogLevel::Info && words.count(line.text)) logged.push_back(line.text);
        EXPECT_EQ(logged, c.logged);
        // The rows share one test, so the fixture is renewed by hand. gtest's own TearDown still
        // follows the last SetUp.
        TearDown();
        SetUp();
    }
}

// One cycle lasts about 4.1 s: a short wait, the glide, a rest at the target and the jump back.
// The target's position is read once per cycle, so moving it at 1.0 s shows only in the second
// glide.
TEST_F(Tutorial, HandGlidesToWhereTheTargetWasRestsJumpsBackAndRepeats) {
    Boot();
    At(0);
    const Vec3 start = Pos("Canvas/Hand");
    const Vec3 firstTarget = Pos("Canvas/HandTarget");
    // Makes sure that the path is long enough for the "somewhere between" checks below to mean
    // something.
    ASSERT_GT(firstTarget.x - start.x, 500);

    At(0.05);
    ExpectNear(Pos("Canvas/Hand"), start, 0.01f, "still before the first glide");
    At(1.0);
    // Moving the target mid-glide changes nothing until the next cycle.
    Obj("Canvas/HandTarget").GetComponent<engine::RectTransform>()->anchoredPosition = {-300, 300};
    At(1.6);
    const Vec3 mid = Pos("Canvas/Hand");
    EXPECT_GT(mid.x, start.x + 1);
    EXPECT_LT(mid.x, firstTarget.x - 1);
    At(3.5);
    ExpectNear(Pos("Canvas/Hand"), firstTarget, 0.01f, "landed where the target was at the start");
    At(4.0);
    ExpectNear(Pos("Canvas/Hand"), firstTarget, 0.01f, "rests at the target");
    At(4.15);
    ExpectNear(Pos("Canvas/Hand"), start, 0.01f, "back at the start 4.1 s into the cycle");
    // Read after the target was moved, so it differs from firstTarget and can tell the two glides
    // apart.
    const Vec3 secondTarget = Pos("Canvas/HandTarget");
    // 7.6 s is 3.5 s into the second cycle (7.6 - 4.1), the same point at which the first landing
    // was checked. The second cycle ends at about 8.2 s, just before the next sample.
    At(7.6);
    ExpectNear(Pos("Canvas/Hand"), secondTarget, 0.01f, "the second glide goes to the moved target");
    At(8.25);
    ExpectNear(Pos("Canvas/Hand"), start, 0.01f, "and starts over again");

    // Frozen game time holds the waits and the glide.
    At(9.0);
    Time::timeScale = 0;
    const Vec3 held = Pos("Canvas/Hand");
    // 120 frames would be 2 s of unfrozen time, enough for the hand to move visibly from a point
    // 0.8 s into its third cycle.
    t->Frames(120);
    ExpectNear(Pos("Canvas/Hand"), held, 0.001f, "held while the time scale is 0");
    Time::timeScale = 1;
    t->Frames(30);
    EXPECT_GT(Pos("Canvas/Hand").x, held.x + 1) << "glides on";
}

// One claim adds two of item 7. isUsed is set by the first claim but does not block the second,
// which brings the count from 2 to 4.
TEST_F(Tutorial, ClaimingAnItemShowsItOnThePanelAndAddsItEachTime) {
    Boot();
    At(0.5);
    auto* box = Obj("Canvas/Collector/ItemBox").GetComponent<engine::Image>();
    auto* pulse = Obj("Canvas/Collector/ItemBox").GetComponent<engine::Animation>();
    auto* inventory = Obj("Player").GetComponent<kit::Inventory>();
    auto* item = Obj("Crate").GetComponent<game::GarbageItemContainer>();
    // The starting state is asserted first; if the animation were not playing or Unlock were
    // already shown, the checks after the claim would pass without proving anything.
    ASSERT_TRUE(pulse->IsPlaying());
    ASSERT_FALSE(t->Active("Canvas/Collector/Unlock"));
    EXPECT_FALSE(item->isUsed);

    ASSERT_TRUE(t->Click("Canvas/Claim"));
    EXPECT_EQ(box->sprite, "item_watch");
    EXPECT_EQ(box->color, engine::Color::White()) << "the dimmed box turns opaque white";
    EXPECT_EQ(t->Text("Canvas/Collector/ItemText"), "A lost watch");
    EXPECT_EQ(Obj("Canvas/Collector").GetComponent<game::GarbageItems_UI>()->itemName, "Watch");
    EXPECT_TRUE(t->Active("Canvas/Collector/Unlock"));
    EXPECT_FALSE(pulse->IsPlaying()) << "the attention animation stops";
    EXPECT_EQ(inventory->Count(7), 2);
    EXPECT_TRUE(item->isUsed);

    ASSERT_TRUE(t->Click("Canvas/Claim"));
    EXPECT_EQ(inventory->Count(7), 4) << "a second claim adds the item again";

    // The question mark puts the panel back to its hint: the picture, the text and the hidden
    // unlock part all change together.
    ASSERT_TRUE(t->Click("Canvas/Collector/Question"));
    EXPECT_EQ(box->sprite, "question_mark");
    EXPECT_EQ(t->Text("Canvas/Collector/ItemText"), "- Click on Question Mark to Find Unique Item.");
    EXPECT_FALSE(t->Active("Canvas/Collector/Unlock"));
}

// Both buttons close the whole panel, so the scene is booted afresh for each, and once more for
// the slider dialog, which needs the panel open.
TEST_F(Tutorial, PanelButtonsCloseItOrOpenAndCloseTheSliderDialog) {
    for (const char* button : {"Canvas/Collector/Back", "Canvas/Collector/Motrix"}) {
        SCOPED_TRACE(button);
        Boot();
        At(0);
        ASSERT_TRUE(t->Click(button));
        EXPECT_FALSE(t->Active("Canvas/Collector"));
        EXPECT_TRUE(t->Active("Canvas/PlayerUI")) << "the gameplay controls come back";
        TearDown();
        SetUp();
    }
    Boot();
    At(0);
    ASSERT_TRUE(t->Click("Canvas/Collector/OpenSlider"));
    EXPECT_TRUE(t->Active("Canvas/Collector/Slider"));
    ASSERT_TRUE(t->Click("Canvas/Collector/Slider/Close"));
    EXPECT_FALSE(t->Active("Canvas/Collector/Slider"));
    EXPECT_TRUE(t->Active("Canvas/Collector")) << "only the dialog closes";
}

// The hold sets the clip's speed to 0 and its end sets it to 1. The first hold runs from 1.0 to
// 2.0 s, the second from 1.5 to 2.5 s, and neither extends the other: at 2.1 s the speed is
// already 1 again.
TEST_F(Tutorial, ClipEventHoldsTheDefaultClipForOneSecondOfGameTime) {
    Boot();
    auto* anim = Obj("Sign").GetComponent<engine::Animation>();
    auto x = [&] { return Pos("Sign").x; };
    auto speed = [&] { return anim->State("tutorial_sign_slide")->speed; };
    // The clip slides 100 units a second and asks for a hold at 1 s.
    At(0.5);
    EXPECT_NEAR(x(), 50, 3);
    At(1.5);
    EXPECT_NEAR(x(), 100, 3) << "held where the event came";
    EXPECT_EQ(speed(), 0);
    // A second hold half a second later: the first hold still ends one second after it began.
    Obj("Sign").GetComponent<game::AnimationHandler>()->PauseAnimation();
    At(2.1);
    EXPECT_EQ(speed(), 1);
    At(2.6);
    EXPECT_EQ(speed(), 1) << "the second hold's end sets 1 again";
    // The clip has moved for 1 s before the hold and 0.6 s after it, at 100 units a second: 160.
    EXPECT_NEAR(x(), 160, 4);
}

// All rows share one world and one growing log. The rows without an op look for messages from the
// first frame, while the others call the method first. The two NoManager rows expect different
// messages from the same method, so each missing piece is reported on its own.
TEST_F(Tutorial, UnwiredPiecesSayWhatIsMissingAndCarryOn) {
    Boot("tutorial_unwired");
    At(0);
    struct Case {
        const char* path;
        const char* op;  // nullptr: the first frame alone
        const char* logged;
    } cases[] = {
        {"Canvas/Hand", nullptr, "HandAnimation on Canvas/Hand: target is not set"},
        {"Canvas/Tip", nullptr, "WordByWordScript on Canvas/Tip: textComp is not set"},
        {"Canvas/Fps", nullptr, "FPSCounter on Canvas/Fps: no Text on its object"},
        {"Sign", nullptr, "AnimationHandler on Sign: no Animation on its object"},
        {"Sign", "PauseAnimation", "AnimationHandler on Sign: no Animation to hold"},
        {"NoManager", "UpdateReward", "GarbageItemContainer on NoManager: no gameplay registry"},
        {"NoManager", "UpdateReward", "GarbageItemContainer on NoManager: _VItemManager is not set"},
        {"BadReference", "UpdateReward", "_ItemRefenrce must be [id] or [id, amount], has 0 entries"},
        {"Canvas/Collector", "OpenSlidingDialog", "GarbageItems_UI on Canvas/Collector: gameSlider_UI is not set"},
        {"Canvas/Collector", "BackButton_OnClick", "GarbageItems_UI: no gameplay registry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + (c.op ? c.op : "first frame"));
        if (c.op) Call(c.path, c.op);
        EXPECT_TRUE(t->log().Contains(c.logged)) << c.logged;
    }
    // One more second lets the tip get through its words; it logs them even with no label to write
    // to.
    At(1);
    EXPECT_TRUE(Obj("NoManager").GetComponent<game::GarbageItemContainer>()->isUsed) << "claimed all the same";
    // None of the claims above reached the inventory, although the item in NoManager counts as
    // used.
    EXPECT_EQ(Obj("Player").GetComponent<kit::Inventory>()->Total(), 0);
    EXPECT_FALSE(t->Active("Canvas/Collector")) << "the panel closes without a registry";
    EXPECT_TRUE(t->log().Has("Go")) << "the tip runs without a label";
}

// The readout on real time, at frames of exactly 1/64 s so every period boundary is exact.
struct FrameRate : ::testing::Test {
    std::unique_ptr<engine::Runtime> runtime;
    int frames = 0;

    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::RuntimeOptions o;
        o.headless = true;
        o.memoryPrefs = true;
        o.scenes = SKY_TEST_DATA "/scenes";
        o.scene = "tutorial_fps";
        // 1/64 is exact in binary, unlike 1/60, so 32 frames add up to exactly 0.5 s and no
        // rounding decides which frame closes a period.
        o.frameTime = 1 / 64.f;
        runtime = std::make_unique<engine::Runtime>(o);
        ASSERT_TRUE(runtime->Boot());
    }
    void TearDown() override {
        runtime.reset();
        Time::timeScale = 1;
        engine::Log::SetStderr(true);
    }
    // Takes an absolute frame number, counted from the boot; a number already reached runs
    // nothing.
    void ToFrame(int n) {
        while (frames < n) {
            runtime->Step();
            ++frames;
        }
    }
    std::string Label() { return runtime->world().FindAny("Canvas/Fps")->GetComponent<engine::Text>()->text; }
};

// Frame 33 falls exactly on the end of the first period and so does not close it; frame 34 does.
// It has counted 34 frames in 0.5 s, giving 68. Frames 35 to 66 are 32, giving 64.
TEST_F(FrameRate, CountsHalfSecondPeriodsOfRealTimeEvenWhilePausedAndCatchesUpAfterAStall) {
    // A period ends on the first frame later than its end; the first also counts its start frame.
    ToFrame(33);
    EXPECT_EQ(Label(), "");
    ToFrame(34);
    EXPECT_EQ(Label(), "68 FPS");
    ToFrame(66);
    EXPECT_EQ(Label(), "64 FPS") << "32 frames in half a second";

    Time::timeScale = 0;
    // The label already reads "64 FPS", so it is emptied to prove that the readout writes it again
    // while the time scale is 0.
    runtime->world().FindAny("Canvas/Fps")->GetComponent<engine::Text>()->text.clear();
    ToFrame(98);
    EXPECT_EQ(Label(), "64 FPS") << "counts on while game time is frozen";

    // A stall of 1.25 s: the period end moves 0.5 at a time, so the next frames each close one.
    Time::realtimeSinceStartup += 1.25;
    std::vector<std::string> shown;
    // After the stall, frames 99 and 100 each close a period holding one frame, so they show 1 /
    // 0.5 = 2. Frame 114 closes one with 14 frames (101 to 114), showing 28, and frame 146 the
    // first full one with 32 frames, showing 64.
    for (int n : {99, 100, 114, 146}) {
        ToFrame(n);
        shown.push_back(Label());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2 FPS", "2 FPS", "28 FPS", "64 FPS"}));
}

}  // namespace
