// The shipped gameplay scene, played with the player's inputs: a street fight lands with a
// flash, a hit pose and a jolt; flying lights the jetpack brighter when fast; a night day lights
// the lamps; everyone stands on a shadow.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/glow.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen_shake.h"
#include "engine/render/soft_sprite.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/effects/day_lighting.h"
#include "game/effects/hit_feedback.h"
#include "game/effects/jetpack_flame.h"
#include "tests/support/test_world.h"

namespace {

// Plays the shipped GamePlay scene from a fresh game state and checks what the player would see of
// a blow, a flight and a night. Start builds the world for a given day and Confirm gets past the
// objective dialog; the tests then feed key events, axes and button clicks and let simulated time
// run. Game constants, the game manager, input and screen shake outlive a world, so Start and
// TearDown reset them between them.
struct ShippedLook : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;

    // The day is set after the constants are reset and before the world is built, so that the
    // scene's own start-up already finds it.
    void Start(int day) {
        game::GameConstants::ResetForTests();
        game::GameManager::Instence.Reset();
        engine::ScreenShake::Reset();
        game::GameConstants::levelNo = day;
        t = std::make_unique<test::TestWorld>("GamePlay", SKY_TEST_DATA "/../../scenes");
        t->Frames(2);
    }
    void TearDown() override {
        // The world goes first, so nothing in it can touch input or shake once those are reset.
        t.reset();
        engine::Input::Reset();
        engine::ScreenShake::Reset();
    }
    // The objective dialog comes up after the wake-up; confirming it starts the day.
    void Confirm() {
        t->Seconds(4.4f);
        ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Box/Ok"));
        t->Frames(2);
    }
};

}  // namespace

TEST_F(ShippedLook, AStreetFightFlashesTheCrookPosesItAndJoltsTheView) {
    Start(1);
    Confirm();
    // Sprinting up the park's promenade towards the crook; it notices us and comes.
    engine::Input::KeyEvent("left shift", true);
    engine::Input::SetVirtualAxis("Vertical", 1);
    // The sprint is timed, not steered to a target, so it rests on the park's layout and the
    // running speed; a change to either means finding new times.
    t->Seconds(21.25f);
    engine::Input::SetVirtualAxis("Vertical", 0);
    engine::Input::KeyEvent("left shift", false);
    t->Seconds(4.5f);
    engine::GameObject* crook = t->Find("Enemies/Enemy1");
    ASSERT_NE(crook, nullptr);
    auto* hit = crook->GetComponent<game::HitFeedback>();
    ASSERT_NE(hit, nullptr);
    ASSERT_TRUE(t->Click("Canvas/PlayerUI/PlayerControls/Attack"));
    // Each effect may show in a different frame, so every flag keeps a sighting from any of the 20
    // frames.
    bool flashed = false, posed = false, shook = false;
    for (int i = 0; i < 20; ++i) {
        t->Frames(1);
        flashed = flashed || hit->Flashing();
        posed = posed || crook->GetComponent<engine::Animator>()->IsInState("Hit");
        shook = shook || engine::ScreenShake::Active();
    }
    EXPECT_TRUE(flashed) << "the blow flashes the crook";
    EXPECT_TRUE(posed) << "and throws it into its hit pose";
    EXPECT_TRUE(shook) << "and jolts the view";
    // Read after the loop: the flash has to be over within those 20 frames.
    EXPECT_FALSE(hit->Flashing()) << "briefly";
}

TEST_F(ShippedLook, FlyingFastBurnsTheJetpackBrighterThanHovering) {
    Start(2);
    Confirm();
    ASSERT_TRUE(t->Click("Canvas/PlayerUI/FlyButton"));
    t->Frames(2);
    engine::Input::KeyEvent("r", true);
    t->Seconds(1);
    engine::Input::KeyEvent("r", false);
    t->Seconds(0.5f);
    auto* flame = t->Find("Player/Body/Jetpack")->GetComponent<game::JetpackFlame>();
    ASSERT_NE(flame, nullptr);
    // Taken half a second after the key is let go, as the baseline for the fast flight below.
    float hovering = flame->Intensity();
    auto* burner = t->Find("Player/Body/Jetpack/Trail0")->GetComponent<engine::ParticleEmitter>();
    EXPECT_FALSE(burner->Particles().empty()) << "flames while flying";
    engine::Animator* body = t->Find("Player/Body")->GetComponent<engine::Animator>();
    // Layers count from 0, so this asks the last layer, not the base one.
    EXPECT_TRUE(body->IsInState("Fly", body->LayerCount() - 1)) << "the limbs take the flying pose";

    engine::Input::KeyEvent("left shift", true);
    engine::Input::SetVirtualAxis("Vertical", 1);
    t->Seconds(1.5f);
    EXPECT_GT(flame->Intensity(), hovering + 0.3f) << "fast flight burns brighter";
    EXPECT_GT(burner->intensity, 1);
}

TEST_F(ShippedLook, NightDaysLightTheLampsAndDaysLookTheirTime) {
    Start(1);
    // Copied, because the second Start replaces the scene's settings.
    engine::Color morning = engine::RenderSettings::Current().skyColor;
    EXPECT_TRUE(engine::Glow::AllEnabled().size() < 40) << "no lamps lit by day";
    // Everyone near the camera stands on a shadow.
    engine::SoftSpriteFrame f;
    engine::CollectSoftSprites(&t->world(), engine::Camera::main()->transform().position(), 300, f);
    EXPECT_GE(f.shadows.size(), 2u);

    Start(10);
    engine::Color night = engine::RenderSettings::Current().skyColor;
    // The sum of the channels stands for brightness: a morning of 0.6, 0.7, 0.8 adds up to 2.1, so
    // the night would have to stay below 0.7.
    EXPECT_LT(night.r + night.g + night.b, (morning.r + morning.g + morning.b) / 3);
    auto* light = t->Find("DayLighting")->GetComponent<game::DayLighting>();
    EXPECT_EQ(light->AppliedDay(), 10);
    EXPECT_TRUE(light->LampsLit());
    EXPECT_GT(engine::Glow::AllEnabled().size(), 40u) << "every lamp glows, with a pool of light under it";
}
