/*
 * Exercises the driving model by pressing keys or virtual axes, running frames and reading back
 * speed, heading, height and lean. The fixture supplies cars and bikes that differ by status, and
 * the status decides whether the controls are read and whether the body is kinematic. Most
 * expectations are ranges derived from the controller's own tuning fields or from simple motion
 * sums, because the physics advances in fixed steps. Key state is shared through the static Input
 * class, so a test that builds several vehicles in turn releases its keys and destroys each
 * vehicle before the next one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/vehicle/drive_buttons.h"
#include "tests/kit/vehicle/vehicle_fixture.h"

using namespace engine;
using namespace vehicletest;

namespace {


// Sideways speed in m/s, positive to the car's right. It is the part of the velocity that the
// heading does not explain, in other words the slide.
float Lateral(const Rig& v) { return Dot(v.body->velocity(), v.root->transform().right()); }

// Moves its object along +x in Update, as a path follower would.
class Pusher : public Component {
public:
    float speed = 5;
    // Writes the transform only and never gives the body a velocity, so any speed the controller
    // reports while this runs has to come from the change in position.
    void Update() override { transform().SetPosition(transform().position() + Vec3{speed * Time::deltaTime, 0, 0}); }
};

class HandOver : public Component {
public:
    int started = 0, stopped = 0;
    void Started() { ++started; }
    void Stopped() { ++stopped; }
};

// Registers the two counters by name, because the driver's binding lists refer to an operation by
// its string.
SKY_COMPONENT(HandOver) {
    b.Op("Started", &HandOver::Started);
    b.Op("Stopped", &HandOver::Stopped);
}

}  // namespace

TEST_F(Vehicle, OnlyThePlayerStatusReadsTheControls) {
    struct Row {
        Status status;
        bool moves, kinematic;
    } rows[] = {
        {Status::EmptyOff, false, false},
        {Status::EmptyOn, false, false},
        {Status::AI, false, true},
        {Status::Player, true, false},
    };
    std::vector<Rig> cars;
    for (const Row& r : rows)
        cars.push_back(Car(kit::StatusName(r.status), {float(cars.size()) * 10, 0, 0}, r.status));
    // The cars stand 10 m apart along x with the player's car last, at x 30. Turning right takes
    // it towards +x, away from the other three, so it cannot shove them and spoil their standstill
    // check.
    Run(0.5f);  // settle on the ground
    std::vector<Vec3> start;
    for (auto& c : cars) start.push_back(c.Position());
    Key("w", true);
    Key("d", true);
    Run(2);
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(kit::StatusName(rows[i].status));
        float moved = Distance(cars[i].Position(), start[i]);
        if (rows[i].moves) {
            EXPECT_GT(moved, 5);
            EXPECT_GT(cars[i].control->Throttle(), 0.99f);
        } else {
            EXPECT_LT(moved, 0.05f);
            EXPECT_EQ(cars[i].control->Throttle(), 0);
            EXPECT_EQ(cars[i].control->Steer(), 0);
        }
        // Kinematic belongs to AI alone. Both empty statuses keep a simulated body, even though
        // they ignore the keys just as AI does.
        EXPECT_EQ(cars[i].body->isKinematic, rows[i].kinematic);
    }
}

TEST_F(Vehicle, ThrottleAcceleratesForwardAndTheBrakeStopsThenReverses) {
    auto car = Car("Car", {0, 0, -150});
    // Turned a quarter to the right: "forward" is the car's, not the world's.
    car.root->transform().SetRotation(Quat::Euler(0, 90, 0));
    // Replaces the position given to Car, so that the run along +x begins at x -150 and has plenty
    // of the 600 m ground ahead of it. The height of 0.55 is the one the builder uses.
    car.root->transform().SetPosition({-150, 0.55f, 0});
    Run(0.5f);
    Vec3 start = car.Position();
    Key("w", true);
    float last = 0;
    for (int i = 0; i < 4; ++i) {
        Run(0.5f);
        // Each half second has to add more than 1 m/s, so a car that reaches its limit early or
        // stalls fails at that step and not just at the end.
        EXPECT_GT(car.control->Speed(), last + 1) << "still gaining at " << (i + 1) * 0.5f << " s";
        last = car.control->Speed();
    }
    Vec3 moved = car.Position() - start;
    EXPECT_GT(moved.x, 10);
    EXPECT_NEAR(moved.z, 0, 0.1f);  // straight ahead
    EXPECT_NEAR(car.Yaw(), 90, 0.5f);
    EXPECT_GT(car.control->SpeedKmh(), 50);

    Key("w", false);
    Key("s", true);
    float v = car.control->Speed();
    float took = RunUntil(5, [&] { return car.control->Speed() < 0.05f; });
    // Constant braking takes v / brakeDeceleration seconds: from 18 m/s at 18 m/s^2 that is 1 s,
    // accepted between 0.7 and 1.3. If the car never stops, RunUntil returns 1e9 and this check
    // fails.
    EXPECT_LT(took, v / car.control->brakeDeceleration + 0.3f);
    EXPECT_GT(took, v / car.control->brakeDeceleration - 0.3f);
    // Held on, the brake becomes reverse, up to its own limit.
    Run(3);
    // Speed is signed along the car's forward, so reversing reads as negative and the limit is
    // approached from above.
    EXPECT_LT(car.control->Speed(), -car.control->reverseSpeed + 0.5f);
    EXPECT_GE(car.control->Speed(), -car.control->reverseSpeed - 0.05f);
}

TEST_F(Vehicle, SpeedStaysAtTheTopSpeed) {
    auto car = Car("Car", {0, 0, -150});
    // Set after the car has woken, so the controller has to read the field while driving and not
    // keep a copy from start-up.
    car.control->topSpeed = 15;
    Run(0.5f);
    Key("up", true);  // the arrows drive too
    Run(5);
    EXPECT_NEAR(car.control->Speed(), 15, 0.3f);
    EXPECT_LE(car.control->Speed(), 15.05f);
}

TEST_F(Vehicle, WhoeverDrivesDecidesHowItSlowsDown) {
    struct Row {
        const char* name;
        Status status;
        bool handbrake;
        // Times for a start at 10 m/s. Braking at 18 m/s^2 takes 0.56 s, so 0.86 s is allowed;
        // rolling resistance of 1.5 m/s^2 takes 6.67 s, so 7.17 s is allowed. After 3 s of rolling
        // about 5.5 m/s should be left, well above the 1 m/s asked for.
        float stoppedWithin, stillRollingAt;  // seconds; 0: not checked
    } rows[] = {
        {"parked: brakes on", Status::EmptyOff, false, 10 / 18.f + 0.3f, 0},
        {"player on the handbrake", Status::Player, true, 10 / 18.f + 0.3f, 0},
        {"nobody at the wheel: rolls on", Status::EmptyOn, false, 10 / 1.5f + 0.5f, 3},
        {"player off the pedals: rolls on", Status::Player, false, 10 / 1.5f + 0.5f, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto car = Car(r.name, {0, 0, -100}, r.status);
        Run(0.5f);
        Key("space", r.handbrake);
        // The velocity is set directly so that each row starts from the same 10 m/s, whatever its
        // status lets the controls do.
        car.body->SetVelocity(car.root->transform().forward() * 10);
        if (r.stillRollingAt > 0) {
            Run(r.stillRollingAt);
            EXPECT_GT(car.control->Speed(), 1);
        }
        // The limit serves both as the time to run and as the bound. A car that stops in time
        // returns less than it, and one that does not returns 1e9.
        EXPECT_LT(RunUntil(r.stoppedWithin, [&] { return car.control->Speed() < 0.05f; }), r.stoppedWithin);
        Key("space", false);
        Destroy(car.root);
        Run(0.1f);
    }
}

TEST_F(Vehicle, SteeringTurnsTheWayItIsPushedOnceRolling) {
    struct Row {
        const char* name;
        const char* pedal;
        const char* steer;
        float turn;  // sign of the heading change
    } rows[] = {
        {"forward, right", "w", "d", +1},
        {"forward, left", "w", "a", -1},
        {"forward, right arrow", "up", "right", +1},
        {"reversing, right: the nose swings left", "s", "d", -1},
        {"standing, right: nothing", nullptr, "d", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto car = Car(r.name, {0, 0, 0});
        Run(0.5f);
        if (r.pedal) Key(r.pedal, true);
        Run(1.5f);
        float yaw = car.Yaw();
        Vec3 at = car.Position();
        Key(r.steer, true);
        Run(1);
        // A plain difference is enough here: the car starts near heading 0 and turns by less than
        // 90 degrees, so neither reading reaches the wrap at 180.
        float turned = car.Yaw() - yaw;
        if (r.turn == 0) {
            EXPECT_NEAR(turned, 0, 0.5f);
        } else {
            EXPECT_GT(turned * r.turn, 30);
            EXPECT_LT(turned * r.turn, 90);
            // It goes where it points: grip keeps the slide under about 14 degrees.
            EXPECT_LT(std::abs(Lateral(car)), 0.25f * std::abs(car.control->Speed()));
            float dx = car.Position().x - at.x;
            // Checks the path as well as the nose. Reversing with right steer swings the nose
            // left, so turn is -1, yet the tail leads the car towards +x. The extra -1 for the "s"
            // pedal makes the product positive in that case too.
            EXPECT_GT(dx * r.turn * (r.pedal[0] == 's' ? -1 : 1), 1);
        }
        Key(r.steer, false);
        if (r.pedal) Key(r.pedal, false);
        Destroy(car.root);
        Run(0.1f);
    }
}

TEST_F(Vehicle, TurnRateGrowsWithSpeed) {
    auto car = Car("Car", {0, 0, -100});
    // Samples the turn rate at one chosen speed. Spin is cleared first so an earlier sample cannot
    // leak in, full steer is held for 0.1 s, and the rate is taken about the car's own up axis.
    // The half second without steer lets the turn die away before the next call. Velocity follows
    // the current forward, so the heading left by a previous sample does not matter.
    auto yawRateAt = [&](float speed) {
        car.body->SetVelocity(car.root->transform().forward() * speed);
        car.body->SetAngularVelocity({});
        Input::SetVirtualAxis("Horizontal", 1);
        Run(0.1f);
        float rate = Dot(car.body->angularVelocity(), car.root->transform().up()) * kRad2Deg;
        Input::SetVirtualAxis("Horizontal", 0);
        Run(0.5f);
        return rate;
    };
    Run(0.5f);
    float slow = yawRateAt(1.5f), full = yawRateAt(8), fast = yawRateAt(car.control->topSpeed - 0.5f);
    EXPECT_GT(slow, 5);
    // The rate climbs at low speed, reaches about steerRate by 8 m/s and falls off again near top
    // speed, so the three samples cover both ends of the curve and its middle.
    EXPECT_LT(slow, full * 0.5f);
    EXPECT_NEAR(full, car.control->steerRate, car.control->steerRate * 0.2f);
    EXPECT_LT(fast, full * 0.75f);
}

TEST_F(Vehicle, UnderAIItIsKinematicAndFollowsItsTransform) {
    auto car = Car("Car", {0, 0, 0}, Status::EmptyOff);
    auto* hand = car.root->AddComponent<HandOver>();
    // Gives each of the two event lists one binding to the counter on the car. The list's address
    // picks the operation name, so a swapped event would show up in the wrong counter.
    for (auto* list : {&car.driver->onAIStarted, &car.driver->onAIStopped}) {
        list->emplace_back();
        list->back().target.Reset(car.root);
        list->back().operation = list == &car.driver->onAIStarted ? "Started" : "Stopped";
    }
    Run(0.5f);
    float groundY = car.Position().y;
    // Writes the field directly, as scene data would, and does not go through SetStatus. The
    // driver still has to notice the change while frames run and raise the started event once.
    car.driver->status = Status::AI;
    auto* pusher = car.root->AddComponent<Pusher>();
    Key("w", true);  // the player's keys mean nothing to an AI car
    Run(1);
    EXPECT_TRUE(car.body->isKinematic);
    EXPECT_NEAR(car.Position().x, 5, 0.2f);
    EXPECT_NEAR(car.Position().z, 0, 0.01f);
    EXPECT_NEAR(car.Position().y, groundY, 0.01f);  // gravity does not pull a kinematic body
    // Facing +z and pushed along +x: no speed along its own forward, until it faces the push.
    EXPECT_NEAR(car.control->Speed(), 0, 0.01f);
    car.root->transform().SetRotation(Quat::Euler(0, 90, 0));
    Run(0.1f);
    // The push has not changed, only the heading. Speed is measured along forward, so the same 5
    // m/s along +x now counts in full.
    EXPECT_NEAR(car.control->Speed(), 5, 0.01f);
    EXPECT_EQ(hand->started, 1);
    EXPECT_EQ(hand->stopped, 0);

    // The player takes it over: a solid body again, from rest.
    Key("w", false);
    // The pusher has to stop before the handover, or it would go on moving the transform of a body
    // that physics now controls.
    pusher->SetEnabled(false);
    car.driver->SetStatus(3);
    // Checked before another frame runs: SetStatus raises the event within the call.
    EXPECT_EQ(hand->stopped, 1);
    Run(0.1f);
    EXPECT_FALSE(car.body->isKinematic);
    EXPECT_LT(car.body->velocity().Length(), 0.5f);
    Key("w", true);
    Run(1);
    EXPECT_GT(car.control->Speed(), 5);
    EXPECT_EQ(hand->started, 1);
    EXPECT_EQ(hand->stopped, 1);

    car.driver->SetStatus(7);  // no such status: refused
    EXPECT_EQ(car.driver->status, Status::Player);
    EXPECT_TRUE(log.Contains("no status 7"));
}

TEST_F(Vehicle, OnScreenPedalsDriveThroughTheVirtualAxes) {
    auto car = Car("Car", {0, 0, -100});
    auto* pedals = world.CreateObject("Pedals")->AddComponent<kit::DriveButtons>();
    Run(0.5f);
    Reflection::Send(pedals->gameObject(), "Throttle_OnDown", {});
    // The axis changes as soon as the button message arrives, without a frame in between.
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
    Run(1);
    EXPECT_GT(car.control->Speed(), 5);
    Reflection::Send(pedals->gameObject(), "Right_OnDown", {});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    float yaw = car.Yaw();
    Run(0.5f);
    EXPECT_GT(car.Yaw() - yaw, 10);
    Reflection::Send(pedals->gameObject(), "Brake_OnDown", {});
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);  // both pedals: they cancel
    Reflection::Send(pedals->gameObject(), "Throttle_OnUp", {});
    // Brake is still held when the throttle is released, so the sum goes from 1 - 1 = 0 to -1.
    // Left and right add up in the same way, and right has not been released yet when left goes
    // down.
    EXPECT_EQ(Input::GetAxis("Vertical"), -1);
    Reflection::Send(pedals->gameObject(), "Left_OnDown", {});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);

    // Let go (here: the panel hides mid-press): the axes drop to 0 and the keys work again.
    pedals->gameObject().SetActive(false);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    // A virtual axis left over from the hidden panel would show here, since brake, left and right
    // were all still down when it was switched off.
    Key("w", true);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
}

TEST_F(Vehicle, MotorbikeLeansIntoTurnsAndStandsUpAgain) {
    auto bike = Bike("Bike", {0, 0, -100});
    engine::GameObject* model = world.CreateObject("Model", bike.root);
    // The rig stores its controller as the base type. The cast holds because Bike builds the
    // object with a BikeController.
    auto* control = static_cast<kit::BikeController*>(bike.control);
    control->leanObject.Reset(model);
    Run(0.5f);
    Key("w", true);
    Run(1.5f);
    EXPECT_NEAR(control->Lean(), 0, 0.01f);
    for (float side : {1.f, -1.f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        Key(side > 0 ? "d" : "a", true);
        Run(1);
        EXPECT_NEAR(control->Lean(), side * control->maxLean, 0.5f);
        // The model tips towards the turn; the body itself stays upright.
        EXPECT_GT(Dot(model->transform().up(), bike.root->transform().right()) * side, 0.4f);
        EXPECT_GT(bike.root->transform().up().y, 0.99f);
        Key(side > 0 ? "d" : "a", false);
        Run(1);
        EXPECT_NEAR(control->Lean(), 0, 0.01f);
    }
    EXPECT_GT(control->Speed(), 10);
}

TEST_F(Vehicle, WheelsSpinWithTheSpeed) {
    auto car = Car("Car", {0, 0, -100});
    engine::GameObject* wheel = world.CreateObject("Wheel", car.root);
    car.control->wheels.emplace_back(wheel);
    Run(0.5f);
    car.body->SetVelocity(car.root->transform().forward() * 5);
    Key("w", true);
    // One frame goes by before the first sample, so the angle measured next covers exactly one
    // frame of rolling.
    Run(1.0f / 60);
    Quat before = wheel->transform().localRotation();
    Run(1.0f / 60);
    // 5+ m/s on 0.35 m wheels: about 14 degrees a frame, rolling forward (about +x).
    float turned = Angle(before, wheel->transform().localRotation());
    EXPECT_GT(turned, 10);
    EXPECT_LT(turned, 20);
    Vec3 spokeBefore = before * Vec3::Forward(), spokeAfter = wheel->transform().localRotation() * Vec3::Forward();
    // Turning about +x carries a spoke that points forward down towards the road, so its y has to
    // drop. Angle has no sign and would accept a wheel spinning backwards.
    EXPECT_LT(spokeAfter.y, spokeBefore.y);
}

TEST_F(Vehicle, RidesOnItsSpringAboveTheGround) {
    auto car = Car("Car", {0, 2, -100});  // dropped from 2 m
    const float rest = 0.5f + car.control->rideHeight;  // half the box plus the gap
    float lowest = 10;
    float settled = RunUntil(3, [&] {
        // The condition runs once after every frame, so it doubles as a place to record the lowest
        // point of the bounce. The starting value of 10 lies above the drop height.
        lowest = std::min(lowest, car.Position().y);
        // Height alone would match while the car is still passing through its rest position, so
        // the vertical speed has to be small as well.
        return std::abs(car.Position().y - rest) < 0.01f && std::abs(car.body->velocity().y) < 0.05f;
    });
    EXPECT_LT(settled, 2.5f);
    EXPECT_GT(lowest, 0.5f);  // the box itself never touched down
    Run(0.5f);
    EXPECT_NEAR(car.Position().y, rest, 0.01f);
    EXPECT_GT(car.root->transform().up().y, 0.999f);
    // At speed it holds the same height.
    Key("w", true);
    Run(2);
    EXPECT_NEAR(car.Position().y, rest, 0.02f);
    EXPECT_TRUE(car.control->IsGrounded());
}

// With no spring the box sits on the road, and a frictionless body lets the model alone decide
// how it accelerates, turns and stops: a road that gripped it would slow every straight.
TEST_F(Vehicle, RestsOnTheRoadWithoutASpring) {
    auto car = Car("Car", {0, 1, -100});
    car.control->rideHeight = 0;
    car.body->friction = 0;
    Run(1.5f);
    EXPECT_NEAR(car.Position().y, 0.5f, 0.05f);  // half the box: its bottom on the ground
    EXPECT_TRUE(car.control->IsGrounded());
    Key("w", true);
    Run(1);
    // 9 m/s^2 for a second, nothing lost to the road.
    EXPECT_NEAR(car.control->Speed(), 9, 0.6f);
    Key("d", true);
    float yaw0 = car.Yaw();
    Run(0.5f);
    // remainder brings the difference into -180 to 180, so a turn from 170 to -170 counts as 20
    // and not -340.
    EXPECT_GT(std::remainder(car.Yaw() - yaw0, 360.f), 10);  // a right turn
    Key("d", false);
    Key("w", false);
    Key("s", true);
    float stopped = RunUntil(2, [&] { return std::abs(car.control->Speed()) < 0.2f; });
    EXPECT_LT(stopped, 0.9f);  // about 10 m/s at 18 m/s^2
    Run(1);
    EXPECT_LT(car.control->Speed(), -3);  // holding it on reverses
    EXPECT_NEAR(car.Position().y, 0.5f, 0.05f);
    EXPECT_GT(car.root->transform().up().y, 0.99f);
}

TEST_F(Vehicle, RightsItselfWhenTipped) {
    // At 60 degrees one side is clearly lower. At 180 the car is upside down with its up vector
    // pointing straight down, so no tilt direction says which way to roll.
    for (float roll : {60.f, 180.f}) {
        SCOPED_TRACE(roll);
        auto car = Car("Car", {0, 1, -100}, Status::EmptyOn);
        car.root->transform().SetRotation(Quat::Euler(0, 0, roll));
        EXPECT_LT(RunUntil(4, [&] { return car.root->transform().up().y > 0.99f; }), 4);
        Destroy(car.root);
        Run(0.1f);
    }
}

TEST_F(Vehicle, MissingPartsAreReported) {
    engine::GameObject* o = world.CreateObject("Cart");
    // The object is active when the controller is added, with none of the parts a rig has. It has
    // to run on for several frames without them and name the object in both messages.
    o->AddComponent<kit::CarController>();
    Run(0.1f);
    EXPECT_TRUE(log.Contains("vehicle 'Cart' has no Rigidbody"));
    EXPECT_TRUE(log.Contains("vehicle 'Cart' has no TrafficDriver"));
}
