// The reward slider in its fixture: an arrow swept over red, green and red zones (with gaps)
// by its clip, stopped by the stop button and judged through the 2D contacts under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/ui/text.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/menus/garbage_items_ui.h"
#include "game/results/slider_arrow.h"
#include "tests/support/test_world.h"

using game::SliderArrow;

namespace {

// Sweeps the arrow by its animation clip, presses stop at a chosen position and follows the
// judging that comes after: label, log line, payout, and the resumption about two seconds after
// the press. While the arrow is held its collider is on, and contact with a zone decides the
// result; otherwise the collider is off and passing over zones has no effect. Payouts are counted
// by a subscriber to the static _OnGetReward event, which outlives any world and is therefore
// cleared in both SetUp and TearDown. The looping tests rebuild the fixture between cases.
constexpr const char* kArrow = "Canvas/Collector/Slider/Bar/Arrow";
constexpr const char* kDialog = "Canvas/Collector/Slider";
constexpr const char* kResult = "Canvas/Collector/Slider/Result";

struct Slider : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;
    int payouts = 0;
    int subscription = 0;

    void SetUp() override {
        game::GameConstants::ResetForTests();
        game::GameManager::Instence.Reset();
        // Clearing comes before subscribing, so a handler left on the static event cannot add to
        // the count and this fixture's own is not dropped.
        SliderArrow::_OnGetReward.Clear();
        subscription = SliderArrow::_OnGetReward.Add([this] { ++payouts; });
        payouts = 0;
        t = std::make_unique<test::TestWorld>("slider_fixture");
        t->Frames(1);
    }
    void TearDown() override {
        t.reset();
        // The subscriber captures this fixture, so it must be off the static event before the
        // fixture is destroyed.
        SliderArrow::_OnGetReward.Clear();
        engine::Time::timeScale = 1;
    }
    engine::GameObject& Arrow() { return *t->Find(kArrow); }
    // Measured from the bar, the position does not depend on where the dialog sits on the canvas.
    // Negative values lie left of the bar's centre.
    float X() { return Arrow().transform().position().x - t->Find("Canvas/Collector/Slider/Bar")->transform().position().x; }
    float Speed() { return Arrow().GetComponent<engine::Animation>()->State("SliderAnimation")->speed; }
    bool ColliderOn() { return Arrow().GetComponent<engine::BoxCollider2D>()->enabled(); }
    engine::Text& Result() { return *t->Find(kResult)->GetComponent<engine::Text>(); }
    // Lets the arrow sweep on until it is at `x` (from the bar's centre), then presses stop.
    void StopAt(float x) {
        // Stops on the first frame at or past x, so the arrow may rest slightly to the right of
        // it. If it is past x already, the press comes at once; the cap of 600 frames keeps an
        // arrow that never gets there from hanging the test.
        for (int i = 0; i < 600 && X() < x; ++i) t->Frames(1);
        ASSERT_TRUE(t->Click("Canvas/Collector/Slider/Stop"));
    }
};

// One stop is tried on green, one on red and one between zones. Green alone pays and closes the
// dialog; the gap gives neither label nor log line, yet still resumes like a red stop.
TEST_F(Slider, TheZoneUnderTheStoppedArrowDecides) {
    struct Case {
        const char* zone;
        float stopAt;
        bool labelShown;
        const char* text;
        engine::Color color;
        const char* logged;  // nullptr: no zone line
        bool dialogOpenAfter;
        int payouts;
    } cases[] = {
        {"green", -5, true, "Well Done", {0, 1, 0, 1}, "greengreenstop", false, 1},
        {"red", -410, true, "Try Again", {1, 0, 0, 1}, "redredstop", true, 0},
        {"gap", -165, false, "", {}, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        StopAt(c.stopAt);
        const float frozenAt = X();
        // One second is well inside the judging period, so the arrow must still be held, and even
        // a green stop has not closed the dialog yet.
        t->Seconds(1);
        EXPECT_FLOAT_EQ(X(), frozenAt) << "the arrow holds while the stop is judged";
        EXPECT_EQ(Speed(), 0);
        EXPECT_TRUE(ColliderOn());
        EXPECT_EQ(Result().enabled(), c.labelShown);
        if (c.labelShown) {
            EXPECT_EQ(Result().text, c.text);
            EXPECT_EQ(Result().color, c.color);
        }
        // Adding both counts also catches a stop that is judged as two zones: the sum would be 2
        // where 1 is expected.
        EXPECT_EQ(t->log().Count("greengreenstop") + t->log().Count("redredstop"), c.logged ? 1 : 0)
            << "one line for the zone, not one per physics step";
        if (c.logged) {
            EXPECT_TRUE(t->log().Has(c.logged));
        }
        EXPECT_TRUE(t->Active(kDialog));

        // This makes 2.1 seconds since the press, just past the point where the arrow resumes and
        // a green stop closes the dialog.
        t->Seconds(1.1f);
        EXPECT_EQ(t->Active(kDialog), c.dialogOpenAfter);
        EXPECT_EQ(payouts, c.payouts) << "one payout per green stop, however long the contact lasts";
        EXPECT_EQ(Speed(), 1);
        EXPECT_FALSE(ColliderOn());
        EXPECT_FALSE(Result().enabled());
        if (c.dialogOpenAfter) {
            // Movement is checked only with the dialog open, because the arrow is a child of it
            // and goes inactive along with it.
            t->Frames(10);
            EXPECT_NE(X(), frozenAt) << "the arrow moves again";
        }
        TearDown();
        SetUp();
    }
}

// Closing is pointed at the frame in place of the slider dialog, so the arrow stays active and in
// contact with green after the payout. In the usual wiring the closing dialog would hide a second
// payout.
TEST_F(Slider, AGreenStopPaysOnceEvenWhenClosingTheDialogLeavesTheArrowRunning) {
    // Every physics step of the contact touches green; only the first starts the payout.
    t->Find("Canvas/Collector")->GetComponent<game::GarbageItems_UI>()->gameSlider_UI = t->Find("Canvas/Collector/Frame");
    StopAt(-5);
    t->Seconds(2.5f);
    EXPECT_FALSE(t->Active("Canvas/Collector/Frame"));
    EXPECT_EQ(payouts, 1);
    EXPECT_EQ(Speed(), 1);
}

TEST_F(Slider, SweepingOverTheZonesWithoutAStopJudgesNothing) {
    t->Seconds(4.5f);  // more than one full sweep over every zone
    EXPECT_FALSE(ColliderOn());
    EXPECT_FALSE(Result().enabled());
    // Contains looks for part of a line, so this matches "greengreenstop" and the next check
    // matches "redredstop".
    EXPECT_FALSE(t->log().Contains("greenstop"));
    EXPECT_FALSE(t->log().Contains("redstop"));
    EXPECT_EQ(payouts, 0);
}

TEST_F(Slider, ReopenedDialogStartsWithTheArrowMovingAndPaysNothingMore) {
    struct Case {
        const char* name;
        float stopAt;
        bool closeByHand;  // the close button mid-judging, else the payout's own close
    } cases[] = {
        {"after a payout", -5, false},
        {"closed while a red stop was judged", -410, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopAt(c.stopAt);
        if (c.closeByHand) {
            // Half a second after the press the stop is still being judged, so the dialog closes
            // with the resumption pending.
            t->Seconds(0.5f);
            ASSERT_TRUE(t->Click("Canvas/Collector/Slider/Close"));
        } else {
            t->Seconds(2.2f);
        }
        ASSERT_FALSE(t->Active(kDialog));
        // The payouts so far are 1 for the green case and 0 for the red one; the final check
        // compares against this number, so one test body serves both.
        const int paid = payouts;
        // Three seconds with the dialog closed outlast the two-second judging, so anything left
        // over from the old stop has had its chance to act before reopening.
        t->Seconds(3);

        ASSERT_TRUE(t->Click("Canvas/Collector/OpenSlider"));
        const float openedAt = X();
        t->Frames(10);
        EXPECT_EQ(Speed(), 1);
        EXPECT_NE(X(), openedAt) << "moving, not frozen where it was stopped";
        EXPECT_FALSE(ColliderOn());
        EXPECT_FALSE(Result().enabled());
        t->Seconds(3);
        EXPECT_EQ(payouts, paid) << "no judging without a new stop";
        TearDown();
        SetUp();
    }
}

// The presses come at 0 and 1 second and the check at 2.1. The second press does not cancel the
// first one's resumption: if only the later one counted, the arrow would be held until about 3.
TEST_F(Slider, EachPressSchedulesItsOwnResumption) {
    StopAt(-410);
    t->Seconds(1);
    ASSERT_TRUE(t->Click("Canvas/Collector/Slider/Stop"));
    t->Seconds(1.1f);  // two seconds after the first press, one after the second
    EXPECT_EQ(Speed(), 1);
    EXPECT_FALSE(ColliderOn());
    EXPECT_EQ(t->log().Count("redredstop"), 2) << "each press judges afresh";
}

TEST_F(Slider, PayoutNotificationReachesOnlyCurrentSubscribers) {
    // This also drops the fixture's own counter, which is why the subscriber count can reach 0 at
    // the end.
    SliderArrow::_OnGetReward.Clear();
    SliderArrow::_OnGetReward.Announce();  // nobody listening: nothing happens

    int first = 0, second = 0;
    // Declared ahead of the first handler, which captures it by reference. By the time an
    // announcement runs that handler, it holds the id returned by the second Add.
    int idSecond = 0;
    const int idFirst = SliderArrow::_OnGetReward.Add([&] {
        ++first;
        SliderArrow::_OnGetReward.Remove(idSecond);  // takes effect within this announcement
    });
    idSecond = SliderArrow::_OnGetReward.Add([&] { ++second; });
    SliderArrow::_OnGetReward.Announce();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Remove reports whether the id was still subscribed, so the same id gives true once and false
    // after that. The announcement that follows then leaves first at 1.
    EXPECT_TRUE(SliderArrow::_OnGetReward.Remove(idFirst));
    EXPECT_FALSE(SliderArrow::_OnGetReward.Remove(idFirst));
    SliderArrow::_OnGetReward.Announce();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(SliderArrow::_OnGetReward.SubscriberCount(), 0);
}

TEST_F(Slider, UnwiredArrowSaysWhatIsMissingAndStillAnnouncesThePayout) {
    // The wired world is destroyed before the unwired one is built. The payout subscription from
    // SetUp belongs to the static event and carries over, so payouts still counts here.
    t.reset();
    t = std::make_unique<test::TestWorld>("slider_unwired");
    t->Frames(1);
    engine::GameObject& arrow = *t->Find("Arrow");
    EXPECT_TRUE(t->log().Contains("SliderArrow on Arrow: arrowCllider is not set"));
    // The methods are called by name, as a scene event would call them; a result above 0 shows
    // that the name was found on the arrow.
    EXPECT_GT(engine::Reflection::Send(arrow, "StopTheSlider", {}), 0);
    EXPECT_TRUE(t->log().Contains("SliderArrow on Arrow: sliderAnimation is not set"));
    EXPECT_GT(engine::Reflection::Send(arrow, "GiveTheRewardDelay", {}), 0);
    // Waits out the delay of about two seconds before the payout. The missing dialog reference
    // must lead to a message, without keeping the announcement from its subscribers.
    t->Seconds(2.2f);
    EXPECT_TRUE(t->log().Contains("SliderArrow on Arrow: _garabageItem_UI (or its gameSlider_UI) is not set"));
    EXPECT_EQ(payouts, 1);
}

}  // namespace
