// The effects that make play read: hit feedback, the jetpack flame, footsteps, engines and the
// light of each day, in a small world with physics, a camera and recorded sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/glow.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen_shake.h"
#include "game/core/game_constants.h"
#include "game/effects/city_ambience.h"
#include "game/effects/day_lighting.h"
#include "game/effects/engine_sound.h"
#include "game/effects/footsteps.h"
#include "game/effects/hit_feedback.h"
#include "game/effects/jetpack_flame.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "kit/vehicle/car_controller.h"
#include "kit/vehicle/traffic_driver.h"

using namespace engine;

namespace {

// Builds a small world by hand with real physics and audio systems over a recording backend, so
// tests can ask what was drawn, moved or heard without a scene file.
struct LookEffects : ::testing::Test {
    // Taken when the fixture is constructed, before SetUp changes the root, so TearDown can put it
    // back.
    std::string oldRoot = Paths::Root();
    // Declared before the systems it is given by pointer, so it is destroyed after them. TearDown
    // therefore clears the objects while physics and audio still exist.
    World world;
    PhysicsWorld physics;
    // Does not own the backend: the AudioSystem does, so this is valid only as long as audio is.
    NullAudioBackend* heard = nullptr;
    std::unique_ptr<AudioSystem> audio;
    Camera* camera = nullptr;

    void SetUp() override {
        Log::SetStderr(false);
        Paths::SetRoot(SKY_SOURCE_ROOT);
        Time::timeScale = 1;
        Time::unscaledTime = 10;
        Audio::SetListenerVolume(1);
        Audio::SetPaused(false);
        ScreenShake::Reset();
        game::GameConstants::ResetForTests();
        auto backend = std::make_unique<NullAudioBackend>();
        // The pointer has to be taken before the move below empties the unique_ptr.
        heard = backend.get();
        audio = std::make_unique<AudioSystem>(std::move(backend));
        world.AddSystem(audio.get());
        world.AddSystem(&physics);
        GameObject* ground = world.CreateObject("Street");
        // The box is 1 high and centred at -0.5, so its top, the street surface, lies at y = 0.
        ground->transform().SetLocalPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        GameObject* cam = world.CreateObject("Camera");
        cam->tag = "MainCamera";
        // The distances in the tests below are measured from this point, 3 up and 6 behind the
        // origin.
        cam->transform().SetLocalPosition({0, 3, -6});
        camera = cam->AddComponent<Camera>();
    }
    void TearDown() override {
        world.DestroyAll();
        ScreenShake::Reset();
        Time::unscaledTime = 0;
        Paths::SetRoot(oldRoot);
        Log::SetStderr(true);
    }
    // Moves the unscaled clock by hand before each frame, so code that reads it during the frame
    // sees that frame's time. Calling world.Frame directly would leave that clock standing.
    void Frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) {
            Time::unscaledTime += dt;
            world.Frame(dt);
        }
    }
    // Makes a bare root with two coloured renderers below it and no collider or body, so whatever
    // moves it sets its transform.
    GameObject* Person(const char* name, Vec3 at, const char* tag = "Untagged") {
        GameObject* o = world.CreateObject(name);
        o->tag = tag;
        o->transform().SetLocalPosition(at);
        for (const char* part : {"Torso", "Head"}) {
            auto* r = world.CreateObject(part, o)->AddComponent<MeshRenderer>();
            r->color = {0.2f, 0.3f, 0.8f, 1};
        }
        return o;
    }
};

}  // namespace

TEST_F(LookEffects, ABlowFlashesKnocksBackSparksAndShakesTheViewNearTheCamera) {
    Person("Player", {0, 0, 0}, "Player");
    GameObject* crook = Person("Crook", {0, 0, 2});
    auto* sparks = world.CreateObject("HitSparks", crook)->AddComponent<ParticleEmitter>();
    // The emitter makes nothing by itself, so the particles counted below all come from the blow.
    sparks->emitting = false;
    auto* hit = crook->AddComponent<game::HitFeedback>();
    hit->knockBack = 0.5f;
    MeshRenderer* torso = crook->FindChild("Torso")->GetComponent<MeshRenderer>();
    const Color before = torso->color;
    Frames(1);

    hit->ShowHit();
    EXPECT_NE(torso->color, before) << "flashed";
    EXPECT_EQ(sparks->Particles().size(), 10u);
    EXPECT_TRUE(ScreenShake::Active()) << "the blow is 8 m from the camera";
    Frames(3);
    // If this blow took the current colour for the original, the flash would be stored and would
    // stay for good. The comparison with the first colour below would catch that.
    hit->ShowHit();  // a second blow mid-flash
    Frames(30);
    EXPECT_EQ(torso->color, before) << "the first colours come back, not the flash";
    EXPECT_FALSE(hit->Flashing());
    Vec3 p = crook->transform().position();
    // The player stands at the origin and the crook at z = 2, so away from the player is +z: two
    // blows of 0.5 each bring it to 3, with no drift in x.
    EXPECT_NEAR(p.z, 2 + 2 * 0.5f, 0.05f) << "pushed away from the player, once per blow";
    EXPECT_NEAR(p.x, 0, 1e-3f);

    // Far from the camera: flash and push, but the view stays still.
    ScreenShake::Reset();
    // At z = 60 the crook is some 66 units from the camera, against about 8.5 for the first blows.
    crook->transform().SetLocalPosition({0, 0, 60});
    Frames(30);  // the last sparks die out
    // The old sparks must be gone, or the count of 10 below would mix both blows.
    ASSERT_TRUE(sparks->Particles().empty());
    hit->ShowHit();
    EXPECT_FALSE(ScreenShake::Active());
    // The feedback and the sparks had gone quiet after the first blows: this one still plays
    // out whole (the flash ends, the push lands, the sparks die out).
    EXPECT_TRUE(hit->Flashing());
    EXPECT_EQ(sparks->Particles().size(), 10u);
    Frames(60);
    EXPECT_EQ(torso->color, before);
    EXPECT_TRUE(sparks->Particles().empty());
    EXPECT_NEAR(crook->transform().position().z, 60 + 0.5f, 0.05f);
    hit->ShowHit();
    // Disabled mid-flash: the colours are put back at once.
    crook->SetActive(false);
    // No frame has run since the object was switched off, so the colours must be restored by the
    // disabling itself. A disabled component would get no later chance to do it.
    EXPECT_EQ(torso->color, before);
}

TEST_F(LookEffects, JetpackFlameBurnsBrighterTheFasterTheFlight) {
    GameObject* pack = world.CreateObject("Jetpack");
    // The flame component sits on the pack and the emitter on a child, so the pack keeps running
    // and can set the child's intensity while the child is inactive.
    auto* flame = pack->AddComponent<game::JetpackFlame>();
    GameObject* trail = world.CreateObject("Trail", pack);
    auto* e = trail->AddComponent<ParticleEmitter>();
    trail->SetActive(false);  // flames are only on while flying
    Frames(10);
    EXPECT_NEAR(e->intensity, flame->idle, 1e-3f) << "hovering";
    for (int i = 0; i < 60; ++i) {
        // There is no rigid body here: the speed has to come from how far the pack moves between
        // frames.
        pack->transform().SetLocalPosition(pack->transform().localPosition() + Vec3{0, 0, 20 / 60.f});  // 20 units a second
        Frames(1);
    }
    EXPECT_NEAR(e->intensity, flame->full, 0.05f) << "driven while inactive too, so it lights at the right level";
}

// Steps depend on distance covered, not on time. At 3 m/s for 2 s the walker covers 6 m, and 6 /
// 0.8 gives 7.5, hence 6 to 8 steps. The last case walks only its final 3 m within hearing, so 2
// to 4.
TEST_F(LookEffects, FootstepsFollowTheStrideOnTheGroundOnly) {
    struct Case {
        const char* what;
        float height;   // above the street
        Vec3 start;
        int minSteps, maxSteps;
        bool comesNear = false;  // after the first second it is put beside the camera
    };
    const Case cases[] = {
        {"walking 3 m/s for 2 s near the camera: a step per 0.8 m", 0, {0, 0, 0}, 6, 8},
        {"the same speed in the air: silent", 5, {0, 5, 0}, 0, 0},
        {"out of hearing: silent", 0, {0, 0, 80}, 0, 0},
        {"far off, then near for the last second: heard within a moment", 0, {0, 0, 80}, 2, 4, true},
    };
    for (const Case& c : cases) {
        GameObject* o = world.CreateObject("Walker");
        o->transform().SetLocalPosition(c.start);
        auto* src = o->AddComponent<AudioSource>();
        // Keeps the source from sounding by itself, so each start recorded below comes from a
        // step.
        src->playOnAwake = false;
        auto* steps = o->AddComponent<game::Footsteps>();
        steps->stepLength = 0.8f;
        for (int i = 0; i < 120; ++i) {
            // This jump covers about 80 m, which would be a hundred steps if it counted as
            // walking; the limit of 4 shows that it must not.
            if (c.comesNear && i == 60) o->transform().SetLocalPosition({0, 0, 0});
            o->transform().SetLocalPosition(o->transform().localPosition() + Vec3{3 / 60.f, 0, 0});
            Frames(1);
        }
        EXPECT_GE(steps->Steps(), c.minSteps) << c.what;
        EXPECT_LE(steps->Steps(), c.maxSteps) << c.what;
        // Ties the component's own count to the sounds the backend saw start, so a step counted
        // but not played fails.
        EXPECT_EQ(heard->StartCount("footstep"), steps->Steps()) << c.what;
        // The extra frame lets the removal take effect, and clearing the events starts the next
        // case's count at zero.
        world.Destroy(o);
        Frames(1);
        heard->ClearEvents();
    }
}

TEST_F(LookEffects, EnginesRevWithSpeedAndFallSilentOutOfHearing) {
    GameObject* car = world.CreateObject("Car");
    car->transform().SetLocalPosition({0, 0, 0});
    auto* engine = car->AddComponent<game::EngineSound>();
    Frames(30);
    EXPECT_EQ(heard->HeardCount("engine_idle"), 1);
    float idleStill = engine->IdleVolume();
    EXPECT_GT(idleStill, 0);
    EXPECT_LT(engine->RevVolume(), 0.01f);
    EXPECT_FLOAT_EQ(engine->Rate(), engine->idlePitch) << "ticking over at the clip's own pitch";
    // What the loops are played at, as the player hears them.
    auto heardRate = [&] {
        // The car may be heard through an idle and a rev loop at once, so the highest pitch is
        // taken. With nothing heard the result is 0.
        float rate = 0;
        for (const auto& v : heard->Heard())
            if (v.source == "Car") rate = std::max(rate, v.pitch);
        return rate;
    };
    float last = heardRate();
    bool alwaysRising = true;
    for (int i = 0; i < 60; ++i) {
        car->transform().SetLocalPosition(car->transform().localPosition() + Vec3{14 / 60.f, 0, 0});
        Frames(1);
        // Once false this stays false, so a single dip in the second of driving fails the test; a
        // frame at equal pitch is allowed.
        alwaysRising = alwaysRising && heardRate() >= last;
        last = heardRate();
    }
    EXPECT_TRUE(alwaysRising) << "the note climbs smoothly as the car speeds up";
    EXPECT_GT(engine->RevVolume(), engine->IdleVolume()) << "at top speed the rev loop leads";
    // At least nine tenths of the way from idle to top pitch: with pitches of 1 and 2, for
    // example, that would be above 1.9.
    EXPECT_GT(engine->Rate(), engine->idlePitch + 0.9f * (engine->topPitch - engine->idlePitch));
    EXPECT_FLOAT_EQ(heardRate(), engine->Rate());
    // Stopped again: the revs fall back, more slowly than they rose.
    Frames(10);
    // Ten frames after stopping, the pitch must still be over 30% of the way up; two seconds later
    // it must be nearly back at idle. Together these rule out an instant drop and a note that
    // hangs.
    EXPECT_GT(engine->Rate(), engine->idlePitch + 0.3f * (engine->topPitch - engine->idlePitch));
    Frames(120);
    EXPECT_LT(engine->Rate(), engine->idlePitch + 0.05f);
    car->transform().SetLocalPosition({0, 0, 200});
    Frames(2);
    // Looks at the voices held, not at their volume, so loops merely turned down to nothing would
    // fail.
    EXPECT_EQ(heard->Sounding().size(), 0u) << "no voices spent on a car nobody hears";
}

// The player's foot on the throttle revs the engine even where the car cannot move (held on
// the handbrake); off the pedal it drops back to ticking over.
TEST_F(LookEffects, TheThrottleRevsAStandingEngine) {
    // Input state is shared by the whole process, so it is cleared here and again at the end, or
    // the held key would leak into other tests.
    Input::Reset();
    GameObject* car = world.CreateObject("Car");
    // Inactive while it is put together, so the components start up only once the body, collider
    // and driver status are all in place.
    car->SetActive(false);
    car->transform().SetPosition({0, 0.55f, 0});
    car->AddComponent<Rigidbody>()->mass = 1000;
    car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
    car->AddComponent<kit::TrafficDriver>()->status = kit::TrafficDriver::Status::Player;
    car->AddComponent<kit::CarController>();
    auto* engine = car->AddComponent<game::EngineSound>();
    car->SetActive(true);
    Frames(60);  // settled on its wheels
    EXPECT_NEAR(engine->Rate(), engine->idlePitch, 0.02f);
    Input::KeyEvent("space", true);
    Input::SetVirtualAxis("Vertical", 1);
    Frames(60);
    // The pedal alone reaches a set share of the pitch range: with throttleRevs at 0.5 it would be
    // halfway between idlePitch and topPitch.
    const float blip = engine->idlePitch + engine->throttleRevs * (engine->topPitch - engine->idlePitch);
    EXPECT_NEAR(engine->Rate(), blip, 0.03f) << "revved by the pedal alone";
    // The car has hardly moved after a second of throttle, so the higher pitch cannot have come
    // from speed.
    EXPECT_LT(car->transform().position().z, 0.2f) << "held by the handbrake";
    Input::SetVirtualAxis("Vertical", 0);
    Frames(120);
    EXPECT_NEAR(engine->Rate(), engine->idlePitch, 0.02f);
    Input::Reset();
}

TEST_F(LookEffects, EachDayHasItsLightAndNightsLightTheLampsAndWindows) {
    auto* sun = world.CreateObject("Sun")->AddComponent<Light>();
    auto* rs = world.CreateObject("RenderSettings")->AddComponent<RenderSettings>();
    GameObject* lampPost = world.CreateObject("Lamp01");
    lampPost->transform().SetLocalPosition({4, 0, 4});
    GameObject* head = world.CreateObject("Lamp", lampPost);
    head->transform().SetLocalPosition({0, 4.8f, 0});
    auto* lampHead = head->AddComponent<MeshRenderer>();
    // No channel starts above 1, so a red value over 1.5 later shows that the lamp was brightened
    // by the lighting.
    lampHead->color = {1, 0.9f, 0.5f, 1};
    for (int i = 0; i < 40; ++i) {
        auto* w = world.CreateObject("Windows" + std::to_string(i))->AddComponent<MeshRenderer>();
        w->color = {0.14f, 0.27f, 0.42f, 1};
    }
    GameObject* o = world.CreateObject("Lighting");
    // Kept inactive until the lists are filled, because the lighting reads them as it starts and
    // applies the day given by levelNo.
    o->SetActive(false);
    auto* light = o->AddComponent<game::DayLighting>();
    // Each list holds one entry per day, so day 1 reads index 0; a later day stops at the last
    // index, and day 9 gets the same entry as day 2.
    light->skyColors = {{0.6f, 0.8f, 0.9f, 1}, {0.1f, 0.1f, 0.2f, 1}};
    light->ambientColors = {{0.5f, 0.5f, 0.55f, 1}, {0.18f, 0.2f, 0.3f, 1}};
    light->sunIntensities = {1.1f, 0.3f};
    light->sunAngles = {{30, -40, 0}, {60, 150, 0}};
    light->nightLevels = {0, 1};

    // Day 1 (the level being played): morning, lamps off.
    game::GameConstants::levelNo = 1;
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(light->AppliedDay(), 1);
    EXPECT_EQ(rs->skyColor, (Color{0.6f, 0.8f, 0.9f, 1}));
    EXPECT_FLOAT_EQ(sun->intensity, 1.1f);
    EXPECT_FALSE(light->LampsLit());
    EXPECT_TRUE(Glow::AllEnabled().empty());

    // Day 9, past the end of the lists: their last entry, the night.
    light->ApplyDay(9);
    // No frame runs between ApplyDay and these checks, so a change of day must take effect within
    // the call.
    EXPECT_EQ(rs->skyColor, (Color{0.1f, 0.1f, 0.2f, 1}));
    EXPECT_FLOAT_EQ(sun->intensity, 0.3f);
    EXPECT_NEAR(sun->transform().eulerAngles().x, 60, 0.1f);
    EXPECT_TRUE(light->LampsLit());
    EXPECT_GT(lampHead->color.r, 1.5f) << "bright enough to glow in the dim light";
    ASSERT_EQ(Glow::AllEnabled().size(), 2u) << "a glow at the head and a pool on the pavement";
    int lit = 0;
    for (Component* c : world.AllComponents())
        if (auto* r = dynamic_cast<MeshRenderer*>(c); r && r->gameObject().name.rfind("Windows", 0) == 0)
            lit += r->color.r > 1 ? 1 : 0;
    // With 40 windows the two bounds accept 11 to 31 lit ones, so the test depends neither on the
    // exact choice nor on an even split.
    EXPECT_GT(lit, 10) << "about half the windows";
    EXPECT_LT(lit, 32);
    light->ApplyDay(10);
    // Day 10 is a night as well; lighting each lamp again would leave four glows in place of two.
    EXPECT_EQ(Glow::AllEnabled().size(), 2u) << "lamps are lit once";
}

TEST_F(LookEffects, AParkedVehicleIsSilentUntilStarted) {
    GameObject* car = world.CreateObject("Parked");
    auto* driver = car->AddComponent<kit::TrafficDriver>();
    car->AddComponent<game::EngineSound>();
    Frames(10);
    // The driver's status has not been set, and its starting value must count as parked. Only the
    // change to Player below brings the idle loop in.
    EXPECT_EQ(heard->Sounding().size(), 0u);
    driver->status = kit::TrafficDriver::Status::Player;
    Frames(2);
    EXPECT_EQ(heard->HeardCount("engine_idle"), 1) << "ticking over once started";
}

// The city's bed follows the day's light: the daytime bed, crickets after dark, both at equal
// power in between; a change of day glides; the effects volume setting governs it.
TEST_F(LookEffects, TheCityBedFollowsTheDaysLightIntoTheNight) {
    struct Case {
        const char* what;
        int day;  // of the lighting below: night levels 0, 0.5, 1
        // At a night level of 0.5 both shares are the square root of one half, 0.7071, so their
        // squares add up to 1 and the loudness holds through the change. Plain halves would dip in
        // the middle.
        float dayShare, nightShare;  // of the bed's volume
    };
    const Case cases[] = {
        {"a morning: the day's bed alone", 1, 1, 0},
        {"sunset: both, at equal power", 2, 0.7071f, 0.7071f},
        {"a night: the night's bed alone, from the first frame", 3, 0, 1},
        {"a day past the end of the list: its last entry", 9, 0, 1},
    };
    auto lighting = [&] {
        auto* light = world.CreateObject("DayLighting")->AddComponent<game::DayLighting>();
        light->nightLevels = {0, 0.5f, 1};
        return light;
    };
    for (const Case& c : cases) {
        // Set before the lighting is created, since the lighting takes its day from here when it
        // starts.
        game::GameConstants::levelNo = c.day;
        game::DayLighting* light = lighting();
        auto* bed = world.CreateObject("Ambience")->AddComponent<game::CityAmbience>();
        // One frame has to be enough: a scene that opens at night starts with the night bed in
        // full and does not glide in from the day.
        Frames(1);
        EXPECT_EQ(heard->HeardCount("city_ambience"), c.dayShare > 0 ? 1 : 0) << c.what;
        EXPECT_EQ(heard->HeardCount("city_night"), c.nightShare > 0 ? 1 : 0) << c.what;
        // Counts starts as well as what is heard, so a bed that was started and stopped again
        // within the frame is caught too.
        EXPECT_EQ(heard->StartCount("city_ambience"), c.dayShare > 0 ? 1 : 0) << c.what << ": never started";
        EXPECT_NEAR(bed->DayVolume(), bed->volume * c.dayShare, 1 / 64.f) << c.what;
        EXPECT_NEAR(bed->NightVolume(), bed->volume * c.nightShare, 1 / 64.f) << c.what;
        world.Destroy(&bed->gameObject());
        world.Destroy(&light->gameObject());
        // Runs the destruction through, so the voices are released before the check below and the
        // next case starts with no beds from this one.
        Frames(1);
        heard->ClearEvents();
        EXPECT_TRUE(heard->Sounding().empty()) << c.what << ": the beds go with their object";
    }

    // A morning turned to night glides across, then lets the day's voice go.
    game::GameConstants::levelNo = 1;
    game::DayLighting* light = lighting();
    auto* bed = world.CreateObject("Ambience")->AddComponent<game::CityAmbience>();
    Frames(2);
    light->ApplyDay(3);
    // Half the fade in frames at 60 a second: a fade of 4 s, for example, would give 120.
    Frames(int(bed->fadeSeconds * 60 / 2));
    EXPECT_EQ(heard->HeardCount("city_ambience"), 1) << "half way: both";
    EXPECT_EQ(heard->HeardCount("city_night"), 1);
    // The two extra frames cover what the conversion to int cuts off each half.
    Frames(int(bed->fadeSeconds * 60 / 2) + 2);
    EXPECT_FLOAT_EQ(bed->Night(), 1);
    EXPECT_EQ(heard->HeardCount("city_ambience"), 0);
    EXPECT_EQ(heard->HeardCount("city_night"), 1);
    for (const auto& v : heard->Sounding()) EXPECT_NE(v.clip, "city_ambience") << "a silent bed holds no voice";

    // Under the effects volume, not the music's.
    Audio::SetGroupVolume(AudioGroup::Music, 0);
    // No frame runs after the volume change, so the group volume must apply to voices already
    // playing when they are counted.
    EXPECT_EQ(heard->HeardCount("city_night"), 1);
    Audio::SetGroupVolume(AudioGroup::Effects, 0);
    EXPECT_EQ(heard->HeardCount("city_night"), 0);
    // Group volumes are not tied to this world and SetUp does not set them, so both are put back
    // for the tests that follow.
    Audio::SetGroupVolume(AudioGroup::Effects, 1);
    Audio::SetGroupVolume(AudioGroup::Music, 1);

    // Without a lighting in the scene: the day's bed.
    world.Destroy(&light->gameObject());
    world.Destroy(&bed->gameObject());
    Frames(1);
    // Both old objects are gone by now, so the new bed finds no lighting and has to fall back to
    // full day.
    world.CreateObject("Ambience")->AddComponent<game::CityAmbience>();
    Frames(1);
    EXPECT_EQ(heard->HeardCount("city_ambience"), 1);
    EXPECT_EQ(heard->HeardCount("city_night"), 0);
}
