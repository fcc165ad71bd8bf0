// Blob shadows, glows, particles and the screen shake: what reaches the frame.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/glow.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/screen_shake.h"
#include "engine/render/soft_sprite.h"

using namespace engine;

namespace {

// The fixture builds a small world with a street and a raised roof, and its tests place
// characters, lamps and particle emitters there, then gather one frame of soft sprites as seen
// from an eye point. Shadows and glows come back in separate lists, and particles are counted
// among the glows. Physics has to be in step with the objects before gathering, because a shadow
// lands on whatever collider lies below. The screen shake test stands apart from the fixture: it
// drives static state and sets the unscaled clock by hand.
class SoftSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so a scale left behind by another test would otherwise carry over into this one.
        Time::timeScale = 1;
        world.AddSystem(&physics);
        // The street (top at y 0) and a roof 10 m up at x 20.
        Box("Street", {0, -0.5f, 0}, {200, 1, 200});
        // Centred at y 5 and 10 high, so its top is at y 10; it spans x 17 to 23, clear of
        // characters standing at x 0.
        Box("Roof", {20, 5, 0}, {6, 10, 6});
    }
    void Box(const char* name, Vec3 at, Vec3 size) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetLocalPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
    }
    // The object's origin is at the feet: a capsule 1.8 high centred at 0.9 reaches from 0 to 1.8
    // above it. The caller gets the shadow and reaches the character through it.
    BlobShadow* Character(Vec3 at) {
        GameObject* o = world.CreateObject("Character");
        o->transform().SetLocalPosition(at);
        auto* body = o->AddComponent<CapsuleCollider>();
        body->SetCenter({0, 0.9f, 0});
        body->SetHeight(1.8f);
        // A held box below the ray's start must not take the shadow.
        GameObject* bag = world.CreateObject("Bag", o);
        // Local to the character, so the box fills 0.05 to 0.35 above the feet, between the body's
        // middle and the ground.
        bag->transform().SetLocalPosition({0, 0.2f, 0});
        bag->AddComponent<BoxCollider>()->SetSize({0.5f, 0.3f, 0.5f});
        auto* s = o->AddComponent<BlobShadow>();
        s->radius = 0.5f;
        s->opacity = 0.6f;
        s->maxHeight = 20;
        return s;
    }
    // Syncs first, so colliders created or moved since the last frame are found where they are
    // now.
    SoftSpriteFrame Collect(Vec3 eye = {0, 2, -10}, float far = 300) {
        Physics::SyncTransforms();
        SoftSpriteFrame f;
        CollectSoftSprites(&world, eye, far, f);
        return f;
    }

    World world;
    PhysicsWorld physics;
};

}  // namespace

TEST_F(SoftSpritesTest, ShadowsLieOnWhatIsBelowAndFadeAsTheyRise) {
    struct Case {
        const char* what;
        Vec3 at;
        bool drawn;
        float groundY, minAlpha, maxAlpha, minSize;
    };
    // A radius of 0.5 gives the full size of 1, and the opacity of 0.6 is the full alpha. The
    // flying case is at 30, over the maxHeight of 20; its zeros are never compared.
    const Case cases[] = {
        {"standing on the street: full and tight", {0, 0, 0}, true, 0, 0.59f, 0.61f, 1},
        {"on the roof: on the roof, not the street", {20, 10, 0}, true, 10, 0.59f, 0.61f, 1},
        {"jumping 2 m up: lighter and wider", {0, 2, 0}, true, 0, 0.3f, 0.58f, 1.1f},
        {"flying above its highest: gone", {0, 30, 0}, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BlobShadow* s = Character(c.at);
        SoftSpriteFrame f = Collect();
        ASSERT_EQ(f.shadows.size(), c.drawn ? 1u : 0u) << c.what;
        if (c.drawn) {
            const SoftSprite& sp = f.shadows[0];
            EXPECT_NEAR(sp.position[1], c.groundY, 0.05f) << c.what;
            EXPECT_GE(sp.color[3], c.minAlpha) << c.what;
            EXPECT_LE(sp.color[3], c.maxAlpha) << c.what;
            EXPECT_GE(sp.size, c.minSize) << c.what;
            EXPECT_EQ(sp.flat, 1.f) << c.what;
        }
        // Each case counts every shadow in the world, so this character must be gone before the
        // next one is made.
        world.Destroy(&s->gameObject());
        world.Frame(0.02f);
    }
}

TEST_F(SoftSpritesTest, OnlyWhatIsEnabledAndNearTheEyeIsCollected) {
    BlobShadow* near = Character({0, 0, 0});
    Character({0, 0, 150});  // beyond the shadows' reach, though inside the view
    auto* lamp = world.CreateObject("Lamp")->AddComponent<Glow>();
    lamp->size = 2;
    lamp->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    auto* far = world.CreateObject("FarLamp")->AddComponent<Glow>();
    // 510 m from the default eye, past the far distance of 300.
    far->transform().SetLocalPosition({0, 0, 500});
    SoftSpriteFrame f = Collect();
    EXPECT_EQ(f.shadows.size(), 1u);
    ASSERT_EQ(f.glows.size(), 1u);
    EXPECT_FLOAT_EQ(f.glows[0].size, 3) << "sized by the object's scale";
    // Two ways of switching off: the component alone, then the whole object.
    near->SetEnabled(false);
    lamp->gameObject().SetActive(false);
    f = Collect();
    EXPECT_TRUE(f.shadows.empty());
    EXPECT_TRUE(f.glows.empty());
}

TEST_F(SoftSpritesTest, ParticlesFlowAtTheirRateDieAfterTheirLifeAndFollowIntensity) {
    GameObject* o = world.CreateObject("Nozzle");
    auto* e = o->AddComponent<ParticleEmitter>();
    e->rate = 50;
    e->lifetime = 0.5f;
    e->speed = 4;
    e->direction = {0, -1, 0};
    e->spread = 0;
    e->maxParticles = 1000;
    // 30 frames of 1/60 s equal one lifetime, so about 50 x 0.5 = 25 particles are alive.
    for (int i = 0; i < 30; ++i) world.Frame(1 / 60.f);  // half a second
    size_t steady = e->Particles().size();
    EXPECT_NEAR(double(steady), 50 * 0.5, 8) << "rate x lifetime alive at once";
    for (const auto& p : e->Particles()) {
        EXPECT_LT(p.position.y, 0.01f) << "thrown along the direction";
        EXPECT_NEAR(p.position.x, 0, 1e-3f);
    }
    SoftSpriteFrame f = Collect();
    // No lamp exists here, so every glow is a particle.
    ASSERT_EQ(f.glows.size(), steady);
    float dim = f.glows[0].color[3];

    // Turned up, the flame is brighter, bigger and denser.
    e->intensity = 2;
    for (int i = 0; i < 30; ++i) world.Frame(1 / 60.f);
    EXPECT_GT(e->Particles().size(), steady * 3 / 2);
    f = Collect();
    EXPECT_GT(f.glows.back().color[3], dim);

    // Off: the last ones burn out; a burst throws some at once.
    e->emitting = false;
    // 0.75 s, longer than the 0.5 s lifetime.
    for (int i = 0; i < 45; ++i) world.Frame(1 / 60.f);
    EXPECT_TRUE(e->Particles().empty());
    e->Burst(5);
    EXPECT_EQ(e->Particles().size(), 5u);
    e->maxParticles = 6;
    e->Burst(5);
    // 5 + 5 would be 10; the cap stops it at 6.
    EXPECT_EQ(e->Particles().size(), 6u) << "capped";
}

TEST_F(SoftSpritesTest, SameSeedSameParticles) {
    // No frame runs between the burst and the reading, so these are the velocities as thrown. The
    // spread lets directions differ from seed to seed.
    auto run = [&](int seed) {
        auto* e = world.CreateObject("Fx")->AddComponent<ParticleEmitter>();
        e->seed = seed;
        e->spread = 40;
        // Awake read the seed before it was set here; a fresh Awake picks it up.
        e->Awake();
        e->Burst(3);
        std::vector<float> xs;
        for (const auto& p : e->Particles()) xs.push_back(p.velocity.x);
        world.Destroy(&e->gameObject());
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ScreenShake, JoltsTheViewThenSettlesAndAWeakerShakeDoesNotCutAStrongOne) {
    ScreenShake::Reset();
    Time::unscaledTime = 100;
    EXPECT_FALSE(ScreenShake::Active());
    Mat4 view = Mat4::View({1, 2, 3}, Quat::Euler(0, 30, 0));
    EXPECT_EQ(ScreenShake::Apply(view).m[12], view.m[12]);

    ScreenShake::Add(0.3f, 0.5f);
    Time::unscaledTime = 100.02;
    Vec3 o = ScreenShake::Offset();
    EXPECT_GT(o.Length(), 0.01f);
    // At most 0.36 for a strength of 0.3.
    EXPECT_LE(o.Length(), 0.3f * 1.2f);
    // The shaken view sees the world from the camera moved by the offset.
    Mat4 shaken = ScreenShake::Apply(view);
    Mat4 moved = Mat4::View(Vec3{1, 2, 3} + o, Quat::Euler(0, 30, 0));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(shaken.m[i], moved.m[i], 1e-4f) << i;

    // Accepted, it would last until 102.02, so the shake being over at 100.6 shows it neither
    // replaced the strong one nor waited behind it.
    ScreenShake::Add(0.05f, 2);  // a tap during the jolt
    Time::unscaledTime = 100.6;
    EXPECT_FALSE(ScreenShake::Active()) << "the strong one ran its course; the weak one was dropped";
    // The shake and the clock are static, so both are put back for whatever test runs next.
    ScreenShake::Reset();
    Time::unscaledTime = 0;
}
