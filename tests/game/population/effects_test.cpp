// Power effects in their fixture: a hero whose first power's animation shows its effects on
// events while they follow points on the (animated) body, and a partly wired second set.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/population/glint_effect_event1.h"
#include "tests/support/test_world.h"

using engine::Vec3;

namespace {

// Plays a power animation or sends the effect operations by name, then checks which effect objects
// are active and where they stand. Showing and following are separate: an effect tracks its attach
// point even while hidden, so it is already in place when its event activates it. Enabling the
// component hides its effects, and each operation shows one of them. This list is in the order
// Shown() reports, because the vectors are compared element by element.
const std::vector<std::string> kHeroEffects{"Fx/Blast", "Fx/Spark", "Fx/Aura", "Fx/Aura2"};

struct Effects : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;

    void SetUp() override {
        game::GameConstants::ResetForTests();
        game::GameManager::Instence.Reset();
        t = std::make_unique<test::TestWorld>("effects_fixture");
        t->Frames(1);
    }
    void TearDown() override { t.reset(); }
    Vec3 Pos(const std::string& path) { return t->Find(path)->transform().position(); }
    void ExpectAt(const std::string& effect, Vec3 where) {
        Vec3 p = Pos(effect);
        EXPECT_NEAR(p.x, where.x, 1e-4f) << effect;
        EXPECT_NEAR(p.y, where.y, 1e-4f) << effect;
        EXPECT_NEAR(p.z, where.z, 1e-4f) << effect;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        // Results come in this fixed order, not in order of activation, and cover both the hero's
        // and the sidekick's effects, so an operation that lights another set's effect is caught
        // too.
        for (const char* fx : {"Fx/Blast", "Fx/Spark", "Fx/Aura", "Fx/Aura2", "Fx/Ring", "Fx/Glow"})
            if (t->Active(fx)) shown.push_back(fx);
        return shown;
    }
};

TEST_F(Effects, PowerAnimationShowsEachEffectAtItsEventWhileEffectsFollowTheAnimatedPoints) {
    EXPECT_TRUE(Shown().empty()) << "enabling hides the effects the scene left on";
    // Taken before the animation starts, to prove later that following a turning hand does not
    // turn the effect.
    const float blastY = t->Find("Fx/Blast")->transform().eulerAngles().y;

    t->Find("Hero")->GetComponent<engine::Animator>()->SetBool("magic1", true);
    std::map<std::string, int> shownOnFrame;
    float handTop = 0;
    // Events half a second apart are expected 30 frames apart, so 150 frames span 2.5 s and
    // outlast the 2 s state.
    for (int frame = 1; frame <= 150; ++frame) {
        t->Frames(1);
        // Same frame as the pose, hidden or shown.
        ExpectAt("Fx/Blast", Pos("Hero/Hand"));
        ExpectAt("Fx/Spark", Pos("Hero/Chest"));
        ExpectAt("Fx/Aura", Pos("Hero/Feet"));
        ExpectAt("Fx/Aura2", {3, 3, 3});  // no attach point: stays where the scene put it
        handTop = std::max(handTop, Pos("Hero/Hand").y);
        // Keeps the first frame on which each effect is seen; later frames find the key present
        // and leave it alone.
        for (const std::string& fx : Shown())
            if (!shownOnFrame.count(fx)) shownOnFrame[fx] = frame;
        // One misplaced effect would otherwise repeat its failure on every remaining frame.
        if (HasFailure()) break;
    }
    EXPECT_GT(handTop, 2.1f) << "the clip moved the hand";
    // The 2 s state has its events at a quarter, a half and three quarters.
    ASSERT_EQ(shownOnFrame.size(), 3u);
    // A quarter of 2 s is 0.5 s, or 30 frames, and the effect is seen about one frame later. The
    // tolerance of 2 accepts frames 29 to 33.
    EXPECT_NEAR(shownOnFrame["Fx/Blast"], 31, 2);
    EXPECT_NEAR(shownOnFrame["Fx/Spark"], 61, 2);
    EXPECT_NEAR(shownOnFrame["Fx/Aura"], 91, 2);
    // Only the position is copied.
    EXPECT_NEAR(t->Find("Fx/Blast")->transform().eulerAngles().y, blastY, 1e-3f);
    EXPECT_EQ(t->Find("Fx/Blast")->transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(Effects, EachActivationShowsOnlyItsOwnEffectAndEmptyFieldsAreSkipped) {
    struct Case {
        const char* object;
        const char* op;
        const char* shows;  // nullptr: the field is empty, nothing shows
    } cases[] = {
        {"Hero", "ActivateEffect1", "Fx/Blast"},
        {"Hero", "ActivateAdditionalEffect", "Fx/Spark"},
        {"Hero", "ActivateCharacterEffect1", "Fx/Aura"},
        {"Hero", "ActivateCharacterEffect2", "Fx/Aura2"},
        {"Sidekick", "ActivateEffect3", nullptr},
        {"Sidekick", "ActivateCharacterEffect3", nullptr},
        {"Sidekick", "ActivateAdditionalEffect3", "Fx/Glow"},
        {"Sidekick", "ActivateCharacterEffect2", "Fx/Ring"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.op);
        TearDown();
        SetUp();
        // The result must be 1 for the empty fields as well, so a case that shows nothing still
        // has its operation accepted.
        EXPECT_EQ(engine::Reflection::Send(*t->Find(c.object), c.op, {}), 1);
        t->Frames(1);
        EXPECT_EQ(Shown(), c.shows ? std::vector<std::string>{c.shows} : std::vector<std::string>{});
    }
    bool errors = false;
    for (const auto& line : t->log().Lines()) errors |= line.level >= engine::LogLevel::Warning;
    EXPECT_FALSE(errors);
    // A point without an effect is ignored; an effect without a point stays put.
    ExpectAt("Fx/Ring", Pos("Sidekick/Head"));
    ExpectAt("Fx/Glow", {7, 7, 7});
}

TEST_F(Effects, ReEnablingHidesEveryEffectAgain) {
    engine::GameObject& hero = *t->Find("Hero");
    for (const char* op : {"ActivateEffect1", "ActivateAdditionalEffect", "ActivateCharacterEffect1", "ActivateCharacterEffect2"})
        engine::Reflection::Send(hero, op, {});
    t->Frames(1);
    ASSERT_EQ(Shown(), kHeroEffects);

    auto* glint = hero.GetComponent<game::Glint_EffectEvent1>();
    glint->SetEnabled(false);
    // A frame passes while the component is off, so hiding delayed to the next update would be
    // noticed as well.
    t->Frames(1);
    EXPECT_EQ(Shown(), kHeroEffects) << "disabling hides nothing";
    glint->SetEnabled(true);
    // No frame runs between enabling and this check: the effects must be hidden within the
    // SetEnabled call itself.
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
