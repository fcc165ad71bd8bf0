#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "tests/support/test_world.h"

// The fixture every scene-level test stands on: boots headless, clicks, reads labels.
TEST(TestWorld, ClicksTheShowcaseButton) {
    test::TestWorld t("showcase");
    t.Frames(2);
    EXPECT_EQ(t.Text("Canvas/Panel/Label"), "Press the button");
    ASSERT_TRUE(t.Click("Canvas/Panel/Button"));
    EXPECT_EQ(t.Text("Canvas/Panel/Label"), "Clicked!");
    t.Find("Canvas/Panel")->SetActive(false);
    EXPECT_FALSE(t.Click("Canvas/Panel/Button"));  // inactive: refused
    EXPECT_EQ(engine::Prefs::GetInt("cash", 7), 7);  // memory prefs start empty
}
