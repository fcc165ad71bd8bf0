// The level selection panel in the main-menu fixture: locks, preselection, paging, the locked
// dialog, the highlight, starting a level and going back.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_constants.h"
#include "game/menus/loading_script.h"
#include "kit/tween/tween.h"
#include "tests/game/menus/menu_fixture.h"

using engine::Color;
using engine::Prefs;
using game::GameConstants;

namespace {

// Drives the level selection panel by clicking objects found by path, then reads back its fields,
// tints, positions and log lines. Open boots the menu with given stored values and shows the
// panel; cards change the chosen level, the arrows slide the strip, and Start carries the choice
// into GameConstants::levelNo. The slide takes time and further arrow presses are refused until it
// ends, so paging needs simulated seconds between click and check.
const std::string kStrip = "Canvas/Levels/Viewport/Strip";
// Cards are named by their level, counted from 1: Card(3) is "Canvas/Levels/Viewport/Strip/3", and
// Lock(3) adds "/Lock" to that.
std::string Card(int n) { return kStrip + "/" + std::to_string(n); }
std::string Lock(int n) { return Card(n) + "/Lock"; }

class LevelSelection : public test::MenuFixture {
protected:
    // A later start (no first-run values written over these) with the panel open.
    void Open(int unlock, int cash = 40) {
        Boot({{"initialvalue", 1}, {"cash", cash}, {"unlocklevel", unlock}});
        OpenLevels();
    }
    float StripX() { return t->Find(kStrip)->GetComponent<engine::RectTransform>()->anchoredPosition.x; }
    // Returns a reference to the live colour, so a test can also plant a tint and see whether a
    // click overwrites it. It belongs to the current world and must not be kept across another
    // Open.
    Color& Tint(const char* button) {
        return t->Find(std::string("Canvas/Levels/") + button)->GetComponent<engine::Image>()->color;
    }
    float CardScale(int n) { return t->Find(Card(n))->transform().localScale().x; }
    // The paging test relies on this line coming once for each completed slide: a refused press
    // leaves the count alone.
    int ClickLogs() { return t->log().Count("making it click"); }
};

const Color kGray{0.5f, 0.5f, 0.5f, 1};
const Color kRed{1, 0, 0, 1};

// Colours compared as text, so a failure reads as colours.
std::string Rgba(const Color& c) {
    // Two decimals also absorb small float differences: 0.501 and 0.5 both read "0.50".
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.2f, %.2f, %.2f, %.2f]", c.r, c.g, c.b, c.a);
    return buf;
}

TEST_F(LevelSelection, LevelsAboveTheUnlockedOneKeepTheirLock) {
    // The values cover both edges: 0 locks all ten cards, 10 and 12 lock none. With 3, cards 1 to
    // 3 are open and 4 to 10 keep their lock.
    for (int unlock : {0, 1, 3, 10, 12}) {
        SCOPED_TRACE("unlocklevel " + std::to_string(unlock));
        Open(unlock);
        EXPECT_EQ(levels().UnLockedLevelNumber, unlock);
        for (int n = 1; n <= 10; ++n) EXPECT_EQ(t->Active(Lock(n)), n > unlock) << "level " << n;
        EXPECT_EQ(t->Text("Canvas/Levels/Cash"), "40");
        EXPECT_EQ(Rgba(Tint("Previous")), Rgba(kGray)) << "no page before the first";
    }

    // Nothing stored at all (only the marker that skips the first-run values): every level is
    // locked, yet the start button still starts level 1.
    Boot({{"initialvalue", 1}});
    OpenLevels();
    EXPECT_EQ(levels().UnLockedLevelNumber, 0);
    EXPECT_EQ(levels().currentCash, 0);
    EXPECT_TRUE(t->Active(Lock(1)));
    ASSERT_TRUE(t->Click("Canvas/Levels/Start"));
    EXPECT_EQ(GameConstants::levelNo, 1);
}

TEST_F(LevelSelection, PreselectsLevelNoOrLevelOneWithoutMovingTheHighlight) {
    struct Case {
        int levelNo, chosen;
    } cases[] = {{0, 1}, {1, 1}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("levelNo " + std::to_string(c.levelNo));
        // Set before Open, since the panel takes its preselection from here when it starts; 0
        // means no level yet and falls back to 1.
        GameConstants::levelNo = c.levelNo;
        Open(5);
        EXPECT_EQ(levels().currentLevelNumber, c.chosen);
        // The highlight stays on card 1 even when level 4 is preselected; only a click on a card
        // moves it.
        EXPECT_EQ(levels().hover_Image->Parent()->name, "1");
        ASSERT_TRUE(t->Click("Canvas/Levels/Start"));
        EXPECT_EQ(GameConstants::levelNo, c.chosen);
    }
}

TEST_F(LevelSelection, PagingIsRefusedWhileTheStripMovesAndPastEitherEnd) {
    Open(10);
    // Later positions are checked against this start, so the test doesn't depend on where the
    // scene places the strip.
    const float x0 = StripX();

    // Previous on the first page only whitens the next button.
    Tint("Next") = kRed;
    // Red is neither the white nor the gray the panel uses, so finding white afterwards proves
    // that this click wrote the tint.
    ASSERT_TRUE(t->Click("Canvas/Levels/Previous"));
    EXPECT_EQ(Rgba(Tint("Next")), Rgba(Color::White()));
    EXPECT_EQ(levels().ii, 0);
    EXPECT_FALSE(kit::Tween::IsMoving(t->Find(kStrip)));

    // Two quick presses of next: one page.
    ASSERT_TRUE(t->Click("Canvas/Levels/Next"));
    // Down from the first press until the strip arrives. The button itself still takes clicks
    // meanwhile, which is why the second Click succeeds and yet has no effect.
    EXPECT_FALSE(levels().readyToClick);
    ASSERT_TRUE(t->Click("Canvas/Levels/Next"));
    EXPECT_EQ(levels().ii, 1);
    EXPECT_EQ(Rgba(Tint("Previous")), Rgba(Color::White()));
    EXPECT_EQ(Rgba(Tint("Next")), Rgba(kGray));
    // Nor can the strip be sent back before it has arrived.
    ASSERT_TRUE(t->Click("Canvas/Levels/Previous"));
    EXPECT_EQ(levels().ii, 1);
    t->Seconds(0.5f);
    // One page is 970 units to the left. Had the second press counted too, the strip would be at
    // x0 - 1940.
    EXPECT_FLOAT_EQ(StripX(), x0 - 970);
    EXPECT_TRUE(levels().readyToClick);
    EXPECT_EQ(ClickLogs(), 1);

    // On the last page next is refused, though it still whitens the previous button.
    Tint("Previous") = kRed;
    ASSERT_TRUE(t->Click("Canvas/Levels/Next"));
    // Long enough for a whole slide, so a press that was wrongly accepted would show in the
    // position.
    t->Seconds(0.6f);
    EXPECT_FLOAT_EQ(StripX(), x0 - 970);
    EXPECT_EQ(Rgba(Tint("Previous")), Rgba(Color::White()));
    EXPECT_EQ(ClickLogs(), 1);

    // The second page's levels can be reached now.
    ASSERT_TRUE(t->Click(Card(7)));
    EXPECT_EQ(levels().currentLevelNumber, 7);

    ASSERT_TRUE(t->Click("Canvas/Levels/Previous"));
    // The second press comes while the strip is still moving and is refused, so the log count
    // rises by one only.
    ASSERT_TRUE(t->Click("Canvas/Levels/Previous"));
    t->Seconds(0.5f);
    EXPECT_FLOAT_EQ(StripX(), x0);
    EXPECT_EQ(levels().ii, 0);
    EXPECT_EQ(Rgba(Tint("Previous")), Rgba(kGray));
    EXPECT_EQ(Rgba(Tint("Next")), Rgba(Color::White()));
    EXPECT_EQ(ClickLogs(), 2);
}

TEST_F(LevelSelection, ALockedLevelOpensTheLockedDialogAndChangesNothing) {
    Open(1);
    ASSERT_TRUE(t->Click(Card(2)));
    // The line joins the clicked card's number and the highest unlocked level: card 2 with level 1
    // unlocked.
    EXPECT_TRUE(t->log().Has("press2unlock number: 1"));
    EXPECT_TRUE(t->Active("Canvas/Levels/LockDialog"));
    auto* appear = t->Find("Canvas/Levels/LockDialog")->GetComponent<engine::Animation>();
    EXPECT_TRUE(appear->IsPlaying("Locked Dialog Appearance"));
    EXPECT_EQ(SoundsStarted("dialog_pop"), 1);
    EXPECT_EQ(levels().currentLevelNumber, 1);
    EXPECT_EQ(levels().hover_Image->Parent()->name, "1");
    EXPECT_FLOAT_EQ(CardScale(2), 1);

    ASSERT_TRUE(t->Click("Canvas/Levels/LockDialog/Ok"));
    // The count runs on from the opening, so 2 means that closing played the sound once more.
    EXPECT_EQ(SoundsStarted("dialog_pop"), 2);
    t->Frames(1);
    EXPECT_FALSE(t->Active("Canvas/Levels/LockDialog"));
    // The refused click left level 1 chosen, and that is what Start uses.
    ASSERT_TRUE(t->Click("Canvas/Levels/Start"));
    EXPECT_EQ(GameConstants::levelNo, 1);
}

TEST_F(LevelSelection, AChosenLevelIsHighlightedAndEnlarged) {
    Open(3);
    ASSERT_TRUE(t->Click(Card(3)));
    EXPECT_TRUE(t->log().Has("press3unlock number: 3"));
    EXPECT_EQ(levels().currentLevelNumber, 3);
    EXPECT_EQ(levels().hover_Image->Parent()->name, "3");
    EXPECT_FLOAT_EQ(CardScale(3), 1.2f);
    EXPECT_FLOAT_EQ(CardScale(1), 1);
    t->Frames(1);
    // The frame lies where level 3's lock lies, whatever the card's enlargement.
    engine::Rect frame = engine::WorldRectOf(*levels().hover_Image), lock = engine::WorldRectOf(*t->Find(Lock(3)));
    EXPECT_NEAR(frame.x, lock.x, 0.01f);
    EXPECT_NEAR(frame.y, lock.y, 0.01f);
    EXPECT_NEAR(frame.width, lock.width, 0.01f);
    EXPECT_NEAR(frame.height, lock.height, 0.01f);

    ASSERT_TRUE(t->Click(Card(2)));
    EXPECT_EQ(levels().hover_Image->Parent()->name, "2");
    EXPECT_FLOAT_EQ(CardScale(2), 1.2f);
    EXPECT_FLOAT_EQ(CardScale(3), 1);
    // The highlight is a child of the enlarged card and gets its size from there. If it kept a
    // scale of 1.2 of its own, it would be drawn at 1.2 * 1.2 = 1.44.
    EXPECT_FLOAT_EQ(levels().hover_Image->transform().localScale().x, 1);
}

TEST_F(LevelSelection, StartStoresTheLevelSavesAndHandsGamePlayToTheLoadingPanel) {
    Open(3);
    ASSERT_TRUE(t->Click(Card(3)));
    Prefs::SetInt("cash", 77);
    // Called directly and with no frame run before the store is read, so the 77 can only have been
    // saved by the handler itself.
    levels().StartButton_OnClick();
    EXPECT_EQ(engine::Prefs::Store()->Load()["cash"], 77) << "written at once, not at the frame's end";
    EXPECT_EQ(GameConstants::levelNo, 3);
    EXPECT_EQ(MenuInterstitialsShown(), 1);
    EXPECT_FALSE(t->Active("Canvas/Levels"));
    EXPECT_TRUE(t->Active("Canvas/Loading"));
    auto* loading = t->Find("Canvas/Loading")->GetComponent<game::LoadingScript>();
    EXPECT_EQ(loading->SceneName, "GamePlay");
    EXPECT_TRUE(loading->HasHandOver());

    // Asks for the load directly instead of waiting for the panel to get there; the frames after
    // it let the scene change take place.
    loading->LoadRequired_Scene();
    t->Frames(3);
    EXPECT_NE(t->Find("GamePlayMarker"), nullptr);
    // The chosen level has to survive the scene change, as the gameplay scene takes its day from
    // it.
    EXPECT_EQ(GameConstants::levelNo, 3);
}

TEST_F(LevelSelection, BackClosesThePanelWhichKeepsItsStateForNextTime) {
    Open(10);
    ASSERT_TRUE(t->Click("Canvas/Levels/Next"));
    t->Seconds(0.6f);
    ASSERT_TRUE(t->Click(Card(8)));
    const float x = StripX();
    ASSERT_TRUE(t->Click("Canvas/Levels/Back"));
    t->Frames(1);
    EXPECT_FALSE(t->Active("Canvas/Levels"));
    EXPECT_TRUE(menu().exitBool);

    // Changed while the panel is closed: the label still showing 40 after reopening tells that the
    // set-up ran only the first time.
    Prefs::SetInt("cash", 500);
    OpenLevels();
    EXPECT_EQ(levels().ii, 1);
    EXPECT_FLOAT_EQ(StripX(), x);
    EXPECT_EQ(levels().currentLevelNumber, 8);
    EXPECT_EQ(levels().hover_Image->Parent()->name, "8");
    EXPECT_EQ(Rgba(Tint("Previous")), Rgba(Color::White())) << "the set-up is not run again";
    EXPECT_EQ(t->Text("Canvas/Levels/Cash"), "40");
}

}  // namespace
