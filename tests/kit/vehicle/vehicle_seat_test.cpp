/*
 * Drives a car or bike built by the fixture, changes a public field or sends a message, and then
 * checks the figure, the log or the recorded audio. Most seat checks run at least one frame after
 * flipping `driving`, giving the seat a chance to notice the change. The remaining tests cover the
 * reflected type and field names, and door sounds played through a recording backend.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "tests/kit/vehicle/vehicle_fixture.h"

using namespace engine;
using namespace vehicletest;

TEST_F(Vehicle, ClearingDrivingTakesTheDriverOutOfTheSeat) {
    auto car = Car("Car", {0, 0, -100}, Status::AI);
    Run(0.1f);
    ASSERT_TRUE(car.seat->DriverSeated());
    // Taken while the figure is still seated, so the later check shows that detaching it kept its
    // world position.
    Vec3 where = car.figure->transform().position();

    car.seat->driving = false;
    Run(1 / 60.f);
    EXPECT_EQ(car.figure->Parent(), nullptr);
    EXPECT_FALSE(car.figure->ActiveSelf());
    EXPECT_FALSE(car.seat->DriverSeated());
    EXPECT_NEAR(Distance(car.figure->transform().position(), where), 0, 1e-4f);

    // The car drives off without its driver; setting the flag again seats the figure where the
    // scene had it, wherever the car is now.
    car.root->transform().SetPosition({30, 0.8f, -100});
    Run(0.1f);
    // The root moved to x = 30, but the figure has no parent now, so its x must not follow.
    EXPECT_NEAR(car.figure->transform().position().x, where.x, 1e-4f);
    car.seat->driving = true;
    Run(1 / 60.f);
    EXPECT_EQ(car.figure->Parent(), car.sitPoint);
    EXPECT_TRUE(car.figure->ActiveSelf());
    // Compared in the sit point's space, because the world position of the seat has changed with
    // the car.
    EXPECT_EQ(car.figure->transform().localPosition(), (Vec3{0, 0.1f, 0.2f}));
    EXPECT_TRUE(car.seat->DriverSeated());
}

TEST_F(Vehicle, AnEmptySeatHidesItsDriverFromTheStart) {
    engine::GameObject* root = world.CreateObject("Bike");
    // Kept inactive while the seat is assembled, so `driver` and `driving` are already set when
    // activation reaches the component.
    root->SetActive(false);
    auto* seat = root->AddComponent<kit::BikeSeat>();
    engine::GameObject* figure = world.CreateObject("Rider", root);
    seat->driver.Reset(figure);
    seat->driving = false;
    root->SetActive(true);
    // No frame has run yet, so the hiding must happen during activation itself.
    EXPECT_FALSE(figure->ActiveSelf());
    EXPECT_EQ(figure->Parent(), nullptr);
    // No place of its own once it was taken out of the scene's tree: it sits on the seat point.
    engine::GameObject* sit = world.CreateObject("Sit", root);
    seat->sitPoint.Reset(sit);
    Reflection::Send(*root, "Apply", {});  // nothing changes while `driving` stays false
    EXPECT_FALSE(figure->ActiveSelf());
    seat->driving = true;
    Run(1 / 60.f);
    EXPECT_TRUE(figure->ActiveSelf());
    EXPECT_EQ(figure->Parent(), root);  // back under the parent the scene gave it
}

TEST_F(Vehicle, SeatTypesAreTellableApartOnTheRoot) {
    auto car = Car("Car", {0, 0, 0});
    auto bike = Bike("Bike", {10, 0, 0});
    EXPECT_NE(car.root->GetComponent<kit::CarSeat>(), nullptr);
    EXPECT_EQ(car.root->GetComponent<kit::BikeSeat>(), nullptr);
    EXPECT_NE(bike.root->GetComponent<kit::BikeSeat>(), nullptr);
    EXPECT_EQ(bike.root->GetComponent<kit::CarSeat>(), nullptr);
    EXPECT_NE(bike.root->GetComponent<kit::BikeController>(), nullptr);
    EXPECT_EQ(bike.root->GetComponent<kit::CarController>(), nullptr);
    // Scene files name every field of the shared part on both.
    for (const char* type : {"CarSeat", "BikeSeat"}) {
        const TypeInfo* t = Reflection::Find(type);
        // ASSERT leaves the test on failure, so the null type is not dereferenced below.
        ASSERT_NE(t, nullptr) << type;
        for (const char* f : {"handleTrigger", "sitPoint", "driving", "driver", "cameraViews", "cameraDistance",
                              "cameraHeight", "cameraAngle"})
            EXPECT_NE(t->FindField(f), nullptr) << type << "." << f;
    }
    EXPECT_NE(Reflection::Find("CarSeat")->FindField("door"), nullptr);
    const TypeInfo* driver = Reflection::Find("TrafficDriver");
    ASSERT_NE(driver, nullptr);
    const FieldInfo* status = driver->FindField("status");
    ASSERT_NE(status, nullptr);
    // Comparing the whole vector pins order and count as well as spelling: "AI" must stay at index
    // 2.
    EXPECT_EQ(status->enumNames, (std::vector<std::string>{"EmptyOff", "EmptyOn", "AI", "Player"}));
}

TEST_F(Vehicle, CarDoorSoundsPlayOverEachOther) {
    auto backend = std::make_unique<NullAudioBackend>();
    // The raw pointer is taken before the move empties `backend`. It is valid only while `audio`
    // keeps the backend alive.
    NullAudioBackend* heard = backend.get();
    AudioSystem audio(std::move(backend));
    world.AddSystem(&audio);
    auto car = Car("Car", {0, 0, 0});
    car.root->SetActive(false);
    // The root is inactive here, so `playOnAwake` is cleared before the source could wake and
    // start.
    car.root->AddComponent<AudioSource>()->playOnAwake = false;
    car.root->SetActive(true);
    Run(0.1f);
    Reflection::Send(*car.root, "PlayOpenDoor", {});
    Run(0.1f);
    Reflection::Send(*car.root, "PlayCloseDoor", {});
    Run(1 / 60.f);
    EXPECT_EQ(heard->StartCount("door_open"), 1);
    EXPECT_EQ(heard->StartCount("door_close"), 1);
    EXPECT_EQ(heard->Events(AudioEvent::Kind::Stop).size(), 0u);  // the close did not cut the open
    // Must come before the quiet car is used below, since that call logs this very text.
    EXPECT_FALSE(log.Contains("has no AudioSource"));

    auto quiet = Car("Quiet", {10, 0, 0});
    static_cast<kit::CarController*>(quiet.control)->PlayOpenDoor();
    EXPECT_TRUE(log.Contains("car 'Quiet' has no AudioSource for its door sounds"));
    // `audio` is a local and the world belongs to the fixture, so it has to be unregistered before
    // it goes out of scope.
    world.RemoveSystem(&audio);
}
