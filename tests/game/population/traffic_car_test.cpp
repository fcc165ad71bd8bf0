// Traffic cars in the traffic fixture: driving the path, being held by what stands in the road
// volume, the horn and the driver's call with their blocks, driving on, and the parts a car
// may lack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/time.h"
#include "game/population/civilian_car.h"
#include "kit/character/wheel_spinner.h"
#include "kit/path/path_follower.h"
#include "kit/vehicle/traffic_driver.h"
#include "tests/support/test_world.h"

using engine::GameObject;
using engine::Vec3;
using game::CivilianCar;

namespace {

// Moves obstacles into and out of a driving car's road volume and checks the path follower, the
// wheels, the sounds started and the two block flags. An obstacle's arrival may pause the car and
// sound the horn; its departure may resume the car and make the driver call out. Each sound has
// its own block, about 4 s for the horn and 5 s for the call, timed by routines on scaled game
// time. Obstacles are moved rather than destroyed, and this spot far off the road is where they go
// afterwards.
const Vec3 kParked{0, 0, 100};

struct Traffic : ::testing::Test {
    std::unique_ptr<test::TestWorld> t;
    engine::NullAudioBackend* audio = nullptr;

    void SetUp() override {
        engine::Time::timeScale = 1;
        engine::Audio::SetListenerVolume(1);
        engine::Audio::SetPaused(false);
        t = std::make_unique<test::TestWorld>("traffic_fixture");
        // The world owns the backend, so this pointer dies with it in TearDown and has to be
        // fetched again for each new world.
        audio = dynamic_cast<engine::NullAudioBackend*>(&t->world().GetSystem<engine::AudioSystem>()->Backend());
        ASSERT_NE(audio, nullptr);
        t->Frames(1);
    }
    void TearDown() override {
        t.reset();
        engine::Time::timeScale = 1;
    }

    GameObject* Car() { return t->Find("Car"); }
    CivilianCar& car() { return *Car()->GetComponent<CivilianCar>(); }
    kit::PathFollower& follower() { return *Car()->GetComponent<kit::PathFollower>(); }
    kit::WheelSpinner& wheel(const char* name) {
        return *t->Find(std::string("Car/") + name)->GetComponent<kit::WheelSpinner>();
    }
    float CarX() { return Car()->transform().position().x; }
    bool WheelsSpin() { return wheel("WheelL").spin && wheel("WheelR").spin; }
    // Not the opposite of WheelsSpin(): with one wheel turning and one stopped both are false, so
    // a half-stopped car fails either check.
    bool WheelsStill() { return !wheel("WheelL").spin && !wheel("WheelR").spin; }
    int Horns() { return audio->StartCount("car_horn"); }
    int Calls() { return audio->StartCount("driver_call_1"); }

    // Puts an object on the road just ahead of the car, inside its volume.
    void DropInFront(const std::string& name, float ahead = 3) {
        // The offset is taken from where the car is now, since it keeps moving between calls. The
        // three frames after the move give the volume time to notice the newcomer.
        t->Find(name)->transform().SetPosition(Car()->transform().position() + Vec3{ahead, 0, 0});
        t->Frames(3);
    }
    void TakeAway(const std::string& name, Vec3 to = kParked) {
        t->Find(name)->transform().SetPosition(to);
        t->Frames(3);
    }
    // Whether the car covers ground over the next half second.
    bool Drives() {
        // The car covers about 5 units a second, so half a second gives 2.5, well over the
        // required 1, while a held car gives 0.
        float x0 = CarX();
        t->Seconds(0.5f);
        return CarX() > x0 + 1;
    }
};

}  // namespace

TEST_F(Traffic, TheCarTakesItsPartsAndDrivesThePathWithItsWheelsTurning) {
    EXPECT_EQ(car().carPathglide.Get(), &follower());
    EXPECT_NE(car().carAudioSource.Get(), nullptr);
    EXPECT_EQ(car().driverGender, game::DriverGender::Female);
    EXPECT_FALSE(car().isHornPlaying);
    EXPECT_FALSE(car().isVocalPlaying);
    for (const char* w : {"WheelL", "WheelR"}) {
        SCOPED_TRACE(w);
        EXPECT_TRUE(wheel(w).spin);
        EXPECT_EQ(wheel(w).spinSpeed.x, 400);
        EXPECT_EQ(wheel(w).spinSpeed.y, 7);  // only x is the car's
        EXPECT_EQ(wheel(w).spinSpeed.z, 9);
    }
    float x0 = CarX();
    t->Seconds(2);
    // Ten units in 2 s fixes the speed at 5 units a second, the figure the other distance checks
    // depend on.
    EXPECT_NEAR(CarX() - x0, 10, 0.2f);
    EXPECT_FALSE(t->log().Contains("Attach Pathglide Component to: Car"));
    EXPECT_FALSE(t->log().Contains("Attach AudioSource Component to: Car"));
}

TEST_F(Traffic, WhatCameInDecidesTheHoldTheHornTheReleaseAndTheCall) {
    struct Case {
        const char* obstacle;
        bool holds, horn, releases, calls;
    } cases[] = {
        {"Detector", true, true, true, true},
        {"Enemy", true, true, true, false},
        {"OtherCar", true, false, true, false},       // traffic waits quietly
        {"FakeDetector", true, false, false, false},  // no marker: held, and kept held
        {"Walker", false, false, false, false},
        {"Crate", false, false, false, false},        // untagged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        // A new world for each case brings the sound counts and both block flags back to their
        // starting values.
        TearDown();
        SetUp();
        t->Seconds(1);
        DropInFront(c.obstacle);
        // Read after the car has had its three frames to stop. The exact float comparison below is
        // deliberate: a held car must not creep at all.
        float held = CarX();
        t->Seconds(1);
        EXPECT_EQ(follower().IsPaused(), c.holds);
        EXPECT_EQ(CarX() == held, c.holds);
        EXPECT_EQ(WheelsStill(), c.holds);
        EXPECT_EQ(Horns(), c.horn ? 1 : 0);
        EXPECT_EQ(car().isHornPlaying, c.horn);

        TakeAway(c.obstacle);
        // An obstacle that did not hold the car leaves it driving throughout; one that did must
        // also release it. FakeDetector holds without releasing, so the result is false and the
        // car stays put with the road empty.
        bool drivesOn = !c.holds || c.releases;
        EXPECT_EQ(Drives(), drivesOn);
        EXPECT_EQ(WheelsSpin(), drivesOn);
        EXPECT_EQ(Calls(), c.calls ? 1 : 0);
        EXPECT_EQ(car().isVocalPlaying, c.calls);
    }
}

// Each move takes three frames, about 0.05 s, and the horn starts with the first drop. Four moves
// plus 1 s make 1.2 s, and the further moves and 2.6 s make 3.9 s, just inside the block; 0.2 s
// more passes its end at 4 s.
TEST_F(Traffic, TheHornSoundsAtMostOnceInFourSeconds) {
    DropInFront("Detector");
    DropInFront("Enemy", 2.5f);  // a second comer while it sounds
    TakeAway("Enemy");
    TakeAway("Detector");
    t->Seconds(1);
    DropInFront("Detector");  // 1.2 s after the horn: still blocked
    EXPECT_EQ(Horns(), 1);
    // A blocked arrival must not restart the block, or the flag would still be set at 4.1 s.
    EXPECT_TRUE(car().isHornPlaying);

    TakeAway("Detector");
    t->Seconds(2.6f);  // 3.9 s after the horn
    EXPECT_TRUE(car().isHornPlaying);
    t->Seconds(0.2f);
    EXPECT_FALSE(car().isHornPlaying);
    DropInFront("Detector");
    EXPECT_EQ(Horns(), 2);
}

// Each pass lasts about 1.1 s, so the second detector leaves well inside the 5 s block. Resuming
// does not depend on the block: the car drives on both times, but the driver calls once.
TEST_F(Traffic, EachDetectorLeavingResumesTheCarButTheDriverCallsOutOnceInFiveSeconds) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        DropInFront("Detector");
        ASSERT_TRUE(follower().IsPaused());
        TakeAway("Detector");
        EXPECT_FALSE(follower().IsPaused());
        EXPECT_TRUE(WheelsSpin());
        t->Seconds(1);
    }
    EXPECT_EQ(Calls(), 1);
    EXPECT_TRUE(car().isVocalPlaying);
    t->Seconds(3);  // past 5 s since the call
    EXPECT_FALSE(car().isVocalPlaying);
    DropInFront("Detector");
    TakeAway("Detector");
    EXPECT_EQ(Calls(), 2);
}

TEST_F(Traffic, WithTwoInTheRoadTheCarWaitsForBoth) {
    DropInFront("Enemy");
    DropInFront("OtherCar", 2.5f);
    ASSERT_TRUE(follower().IsPaused());
    float held = CarX();

    // Parked 5 units away from the usual spot, so it does not share a place with the other car,
    // which is parked there next.
    TakeAway("Enemy", kParked + Vec3{0, 0, 5});
    t->Seconds(1);
    EXPECT_TRUE(follower().IsPaused()) << "the car still in the road holds it";
    // Some movement is allowed: at 5 units a second, 0.3 is about three frames, enough for the car
    // to start on the enemy's departure and be held again by the car still there.
    EXPECT_LT(CarX() - held, 0.3f);

    TakeAway("OtherCar");
    EXPECT_TRUE(Drives());
}

TEST_F(Traffic, TheBlocksHoldWhileTimeStands) {
    DropInFront("Detector");
    TakeAway("Detector");
    ASSERT_TRUE(car().isHornPlaying);
    ASSERT_TRUE(car().isVocalPlaying);
    engine::Time::timeScale = 0;
    // Ten seconds is longer than both blocks, so a timer running on real time would have cleared
    // the flags by now.
    t->Seconds(10);
    EXPECT_TRUE(car().isHornPlaying);
    EXPECT_TRUE(car().isVocalPlaying);
    engine::Time::timeScale = 1;
    // One wait covers both: 5.1 s is past the 4 s horn block and the 5 s call block.
    t->Seconds(5.1f);
    EXPECT_FALSE(car().isHornPlaying);
    EXPECT_FALSE(car().isVocalPlaying);
}

// Flags left set when the car is switched off would block it for good, because the routines that
// clear them have stopped. The 6 s wait alone cannot clear them; the car has to come back with
// both blocks lifted.
TEST_F(Traffic, ACarSwitchedOffDuringItsBlocksHootsAndCallsAgainWhenBack) {
    DropInFront("Detector");
    TakeAway("Detector");
    ASSERT_EQ(Horns(), 1);
    Car()->SetActive(false);  // its routines stop here
    t->Seconds(6);
    Car()->SetActive(true);
    t->Frames(1);
    DropInFront("Detector");
    TakeAway("Detector");
    EXPECT_EQ(Horns(), 2);
    EXPECT_EQ(Calls(), 2);
}

TEST_F(Traffic, AnEmptyDriverCallIsSkippedButStillBlocksAndAnEmptyHornIsReported) {
    // Cleared after the first frame, so the car must read its clips when it is about to play them.
    car().driverVocal.clear();
    car().hornClip.clear();
    // The enemy comes first because it sounds the horn without drawing a call; the detector is
    // then needed to reach the empty driver call.
    DropInFront("Enemy");
    EXPECT_TRUE(t->log().Has("CivilianCar on Car: hornClip is not set; no horn"));
    EXPECT_TRUE(car().isHornPlaying);
    TakeAway("Enemy");
    DropInFront("Detector");
    TakeAway("Detector");
    EXPECT_TRUE(car().isVocalPlaying);
    // Looks at starts of any clip, so an attempt to play an empty name would show up as well.
    EXPECT_TRUE(audio->Events(engine::AudioEvent::Kind::Start).empty());
    t->Seconds(5.1f);
    EXPECT_FALSE(car().isVocalPlaying);
}

TEST_F(Traffic, ACarTakenOutOfTrafficIsNotDrivenOnByItsPath) {
    struct Case {
        const char* driver;  // nullptr: no traffic driver on the car
        // Not used when driver is null, as no component is added then; the value just fills the
        // field.
        kit::TrafficDriver::Status status;
        bool drivesOn;
    } cases[] = {
        {nullptr, kit::TrafficDriver::Status::AI, true},
        {"AI", kit::TrafficDriver::Status::AI, true},
        {"Player", kit::TrafficDriver::Status::Player, false},
        {"EmptyOn", kit::TrafficDriver::Status::EmptyOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "none");
        TearDown();
        SetUp();
        // Added after the first frame, so a car that looked for its driver just once at start-up
        // would miss it and drive on in the Player and EmptyOn cases.
        if (c.driver) Car()->AddComponent<kit::TrafficDriver>()->status = c.status;
        DropInFront("Detector");
        ASSERT_TRUE(follower().IsPaused());
        TakeAway("Detector");
        EXPECT_EQ(!follower().IsPaused(), c.drivesOn);
        EXPECT_EQ(Calls(), 1) << "the driver calls out all the same";
    }
}

TEST_F(Traffic, ACarWithoutFollowerOrAudioSourceNamesThemAndCarriesOn) {
    EXPECT_TRUE(t->log().Has("Attach Pathglide Component to: Bare"));
    EXPECT_TRUE(t->log().Has("Attach AudioSource Component to: Bare"));
    int errors = 0;
    for (const auto& line : t->log().Lines()) errors += line.level == engine::LogLevel::Error;
    // Exactly the two messages above: the other car in the same scene has its parts and must add
    // no error of its own.
    EXPECT_EQ(errors, 2);

    CivilianCar& bare = *t->Find("Bare")->GetComponent<CivilianCar>();
    auto& spinner = *t->Find("Bare/Wheel")->GetComponent<kit::WheelSpinner>();
    EXPECT_TRUE(spinner.spin);
    EXPECT_EQ(spinner.spinSpeed.x, 200);

    // DropInFront() measures from the car named Car, so the spot is worked out here from Bare,
    // which has no follower to move it.
    const Vec3 road = t->Find("Bare")->transform().position() + Vec3{3, 0, 0};
    t->Find("Detector")->transform().SetPosition(road);
    t->Frames(3);
    // The block flag is set even though no source can play the horn, so the flag alone does not
    // prove that a sound was heard.
    EXPECT_TRUE(bare.isHornPlaying);
    EXPECT_FALSE(spinner.spin);
    TakeAway("Detector");
    EXPECT_TRUE(bare.isVocalPlaying);
    EXPECT_TRUE(spinner.spin);
    EXPECT_TRUE(audio->Events(engine::AudioEvent::Kind::Start).empty());
}

// Two cars in one lane: the follower waits behind the leader without hooting, and the
// follower's road volume around the leader's back does not hold the leader in turn (the volume
// is an untagged child, so the leader does not take it for a car).
TEST(TrafficQueue, TheFollowerWaitsBehindTheLeaderAndBothDriveOnWhenTheRoadClears) {
    // This test has no fixture, so it sets the global time scale itself instead of relying on what
    // an earlier test left.
    engine::Time::timeScale = 1;
    test::TestWorld t("traffic_queue_fixture");
    auto* audio = dynamic_cast<engine::NullAudioBackend*>(&t.world().GetSystem<engine::AudioSystem>()->Backend());
    ASSERT_NE(audio, nullptr);
    GameObject* leader = t.Find("Leader");
    GameObject* follower = t.Find("Follower");
    auto paused = [](GameObject* car) { return car->GetComponent<kit::PathFollower>()->IsPaused(); };
    auto x = [](GameObject* car) { return car->transform().position().x; };
    t.Frames(3);
    EXPECT_TRUE(paused(follower)) << "the leader's back is in its road";
    EXPECT_FALSE(paused(leader));
    t.Seconds(1);
    // The leader has pulled out of the follower's road volume by now, and its departure alone sets
    // the follower going.
    EXPECT_FALSE(paused(follower));
    EXPECT_GT(x(leader), 8);

    t.Find("Enemy")->transform().SetPosition(leader->transform().position() + Vec3{3, 0, 0});
    t.Seconds(3);  // the follower closes the gap meanwhile
    ASSERT_TRUE(paused(leader));
    ASSERT_TRUE(paused(follower));
    // The follower must stop short of the leader, at least 2 units behind by position, not run
    // into or through it.
    EXPECT_LT(x(follower), x(leader) - 2);
    EXPECT_EQ(audio->StartCount("car_horn"), 1) << "only the leader hoots, at the enemy";

    t.Find("Enemy")->transform().SetPosition({0, 0, 100});
    // Both positions are read before any time passes, so the distances below cover the full second
    // after the road clears.
    float lead0 = x(leader), follow0 = x(follower);
    t.Seconds(1);
    EXPECT_FALSE(paused(leader));
    EXPECT_FALSE(paused(follower));
    EXPECT_GT(x(leader), lead0 + 4);
    // The follower is allowed a shorter distance than the leader because it waits until the leader
    // has moved out of its volume.
    EXPECT_GT(x(follower), follow0 + 3);
    EXPECT_EQ(audio->StartCount("car_horn"), 1);
    // An enemy leaving and a car leaving both release the one behind without a driver's call, so
    // neither call clip may have started.
    EXPECT_EQ(audio->StartCount("driver_call_2") + audio->StartCount("driver_call_3"), 0);
}
