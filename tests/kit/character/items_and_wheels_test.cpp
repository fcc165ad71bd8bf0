/*
 * Checks that items reach an inventory at once or after a delay, that counts and change notices
 * agree, and that a wheel turns at its set speed in its parent's space. The item tests watch both
 * scene bindings and code listeners, while the wheel test steps one second per case and compares
 * local rotations. Both also send operations by name, as scene events do.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/character/inventory.h"
#include "kit/character/item_manager.h"
#include "kit/character/wheel_spinner.h"
#include "tests/kit/character/character_fixture.h"

using namespace engine;
using test::CallCounter;

namespace {

class Items : public test::CharacterFixture {};
class WheelSpinner : public test::CharacterFixture {};

}  // namespace

TEST_F(Items, TheManagerAddsAtOnceOrAfterItsDelay) {
    GameObject* hero = Object("hero", {});
    auto* items = hero->AddComponent<kit::ItemManager>();
    kit::Inventory* inv = items->GetInventory();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(hero->GetComponent<kit::Inventory>(), inv);  // made on its object when missing
    CallCounter* added = Counter("added");
    items->onAddItem.push_back(Call(added));
    std::vector<int> heard;
    items->itemListeners.Add([&](kit::ItemManager&, kit::ItemReference r) { heard.push_back(r.id); });
    Step();

    items->AddItem(kit::ItemReference{7, 2});
    EXPECT_EQ(inv->Count(7), 2);
    EXPECT_EQ(added->calls, 1);

    items->addItemDelay = 0.5f;
    // Passing false makes the item wait out the delay: it is still pending after 20 frames (0.4 s)
    // and has arrived after 30 (0.6 s).
    items->AddItem(kit::ItemReference{9, 1}, false);
    EXPECT_EQ(items->PendingItems(), 1);
    Seconds(0.4f);
    EXPECT_EQ(inv->Count(9), 0);
    Seconds(0.2f);
    EXPECT_EQ(inv->Count(9), 1);
    EXPECT_EQ(items->PendingItems(), 0);
    EXPECT_EQ(added->calls, 2);

    // Scene events add one of an id; a reference of nothing adds nothing.
    EXPECT_EQ(Reflection::Send(*hero, "AddItemById", Arg::Of(7)), 1);
    items->AddItem(kit::ItemReference{5, 0});
    EXPECT_EQ(inv->Count(7), 3);
    EXPECT_EQ(inv->Count(5), 0);
    // Each successful add is heard once, in order of arrival; the reference to id 5 has a count of
    // 0 and leaves no entry.
    EXPECT_EQ(heard, (std::vector<int>{7, 9, 7}));
    // Three of id 7 (2 + 1) and one of id 9.
    EXPECT_EQ(inv->Total(), 4);
}

TEST_F(Items, TheInventoryCountsAndGivesBack) {
    GameObject* hero = Object("hero", {});
    auto* inv = hero->AddComponent<kit::Inventory>();
    int changes = 0;
    inv->changeListeners.Add([&](kit::Inventory&, int, int) { ++changes; });
    inv->Add(1, 3);
    inv->Add(2);
    inv->Add(1, 0);  // nothing
    EXPECT_EQ(inv->Count(1), 3);
    EXPECT_EQ(inv->Remove(1, 5), 3);  // only what there is
    EXPECT_EQ(inv->Count(1), 0);
    EXPECT_EQ(inv->Remove(3), 0);
    // Removing the last of id 1 drops its entry altogether, which leaves id 2 at index 0.
    ASSERT_EQ(inv->Items().size(), 1u);
    EXPECT_EQ(inv->Items()[0].id, 2);
    // The changes are the two real adds and the removal of id 1; adding zero and removing the
    // absent id 3 notify nobody.
    EXPECT_EQ(changes, 3);
}

TEST_F(WheelSpinner, TurnsAboutItsOwnAxesWhileSwitchedOn) {
    struct Case {
        const char* name;
        bool spin;
        Vec3 speed;
        Vec3 parentEuler;
        Vec3 localEuler;  // after one second
    } cases[] = {
        {"about x", true, {90, 0, 0}, {0, 0, 0}, {90, 0, 0}},
        {"about x on a turned car", true, {90, 0, 0}, {0, 90, 0}, {90, 0, 0}},
        {"about y", true, {0, 45, 0}, {0, 0, 0}, {0, 45, 0}},
        {"switched off", false, {90, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* car = Object("car", {});
        car->transform().SetEulerAngles(k.parentEuler);
        GameObject* wheel = world.CreateObject("wheel", car);
        auto* spinner = wheel->AddComponent<kit::WheelSpinner>();
        spinner->spin = k.spin;
        spinner->spinSpeed = k.speed;
        // Speeds are in degrees a second: 90 over 50 frames of 0.02 s is 1.8 degrees a frame.
        Seconds(1);
        Quat want = Quat::Euler(k.localEuler);
        // The rotation is compared in the car's space, so the car turned by 90 degrees must give
        // the same result as the straight one.
        EXPECT_LT(Angle(wheel->transform().localRotation(), want), 0.1f);
        // The wheel's own axle stays the car's x axis when it turns about x.
        if (k.speed.y == 0) {
            // The case about y is left out because its 45 degree turn swings the axle away from
            // the car's x axis, for a dot product of about 0.71.
            EXPECT_GT(Dot(wheel->transform().right(), car->transform().right()), 0.9999f);
        }
        Destroy(car);
        Step();
    }
    // The car's switch is an operation too.
    GameObject* w = Object("wheel", {});
    auto* s = w->AddComponent<kit::WheelSpinner>();
    // A result of 1 means one operation took the call.
    EXPECT_EQ(Reflection::Send(*w, "SetSpin", Arg::Of(false)), 1);
    EXPECT_FALSE(s->spin);
}
