/*
 * Teleports a player in and out of a trigger box and checks when the button shows, when the bound
 * action runs and what remains after the area is gone. Input reaches the area by the action key,
 * by the controller's TriggerAction or by DoAction, and a call counter bound to onAction records
 * the result. Build must run before the fixture's pointers are used; the scene test skips it and
 * finds its own objects in the loaded world.
 */
#include "kit/character/action_trigger.h"

#include <gtest/gtest.h>

#include "engine/core/scene_file.h"
#include "tests/kit/character/character_fixture.h"

using namespace engine;
using test::CallCounter;

namespace {

class ActionArea : public test::CharacterFixture {
protected:
    kit::ThirdPersonController* player = nullptr;
    GameObject* button = nullptr;
    kit::ActionTrigger* area = nullptr;
    CallCounter* action = nullptr;

    // The box spans x 5 to 7 and y 0 to 2, so a player at the origin starts outside it and one at
    // x = 6 stands inside. The button starts inactive, so only the area can be what shows it.
    void Build() {
        Floor();
        player = Player({0, 0, 0}, true);
        button = Object("ActionButton", {});
        button->SetActive(false);
        GameObject* a = Object("area", {6, 1, 0});
        auto* box = a->AddComponent<BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetTrigger(true);
        area = a->AddComponent<kit::ActionTrigger>();
        area->actionButton.Reset(button);
        action = Counter("door");
        area->onAction.push_back(Call(action));
        Step();
    }
    // Setting the position only teleports the player; the frames that follow let physics find the
    // overlap and the area react to it.
    void MovePlayer(Vec3 to) {
        player->transform().SetPosition(to);
        Step(2);
    }
};

}  // namespace

TEST_F(ActionArea, TheButtonShowsOnlyWhileThePlayerIsInside) {
    Build();
    EXPECT_FALSE(button->ActiveSelf());
    MovePlayer({6, 0, 0});
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_TRUE(area->PlayerInside());
    EXPECT_EQ(player->CurrentAction(), area);
    MovePlayer({0, 0, 0});
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(player->CurrentAction(), nullptr);

    // Something that is not the player changes nothing.
    GameObject* other = Object("walker", {0, 0, 0});
    // The walker gets a kinematic body and a capsule as the player has, but no controller or
    // Player tag, so a missing body cannot be why the area ignores it.
    other->AddComponent<Rigidbody>()->isKinematic = true;
    other->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    other->transform().SetPosition({6, 0, 0});
    Step(2);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(action->calls, 0);
}

TEST_F(ActionArea, TheActionRunsAfterItsDelayAndThenTheButtonHides) {
    Build();
    area->actionDelay = 0.5f;
    MovePlayer({6, 0, 0});
    Press("e");  // the controller's action key acts on the area it stands in
    Step();
    Release("e");
    // With the key's own frame this makes 21 frames, or 0.42 s, still short of the 0.5 s delay;
    // the next 0.2 s brings it to 0.62 s.
    Seconds(0.4f);
    EXPECT_TRUE(area->ActionPending());
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_EQ(action->calls, 0);
    Seconds(0.2f);
    EXPECT_EQ(action->calls, 1);
    EXPECT_FALSE(button->ActiveSelf());

    // A one-shot area offers nothing more, not even after leaving and coming back.
    area->DoAction();
    // This outlasts the 0.5 s delay, so a second action wrongly queued by DoAction would show in
    // the count.
    Seconds(1);
    MovePlayer({0, 0, 0});
    MovePlayer({6, 0, 0});
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(action->calls, 1);
}

TEST_F(ActionArea, ARepeatableAreaOffersItsActionAgain) {
    Build();
    area->oneShot = false;
    MovePlayer({6, 0, 0});
    EXPECT_EQ(Reflection::Send(area->gameObject(), "DoAction", Arg{}), 1);
    area->DoAction();  // already pending: ignored
    Step(2);
    EXPECT_EQ(action->calls, 1);
    EXPECT_FALSE(button->ActiveSelf());
    // Running the action hid the button with the player still inside; here the offer returns after
    // leaving and entering again.
    MovePlayer({0, 0, 0});
    MovePlayer({6, 0, 0});
    EXPECT_TRUE(button->ActiveSelf());
    player->TriggerAction();
    Step(2);
    EXPECT_EQ(action->calls, 2);
}

TEST_F(ActionArea, RemovingTheAreaHidesTheButtonAndSaysSo) {
    Build();
    MovePlayer({6, 0, 0});
    ASSERT_TRUE(button->ActiveSelf());
    EXPECT_FALSE(log.Has("object Destroy"));
    // This destroys the area's whole object, so the area pointer must not be used below; the
    // checks go through the button, the player and the counter.
    Destroy(&area->gameObject());
    Step();
    EXPECT_EQ(log.Count("object Destroy"), 1);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(player->CurrentAction(), nullptr);
    player->TriggerAction();  // nothing left to act on
    Step();
    EXPECT_EQ(action->calls, 0);
}

TEST_F(ActionArea, ASceneWiresTheAreaTheButtonAndTheAction) {
    Paths::SetSceneRoot(std::string(SKY_TEST_DATA) + "/kit");
    BuiltScene scene = BuildSceneFromFile(world, Paths::Scene("action_area"));
    // The world takes over the built objects here, so they are looked up through it from now on.
    world.Adopt(std::move(scene.objects), scene.roots);
    GameObject* p = world.Find("Player");
    GameObject* btn = world.FindAny("Canvas/ActionButton");
    CallCounter* door = world.Find("Door")->GetComponent<CallCounter>();
    ASSERT_TRUE(p && btn && door);
    Step();
    EXPECT_FALSE(btn->ActiveSelf());
    p->transform().SetPosition({6, 0, 0});
    Step(2);
    EXPECT_TRUE(btn->ActiveSelf());
    Press("e");
    Step();
    Release("e");
    Seconds(0.6f);
    EXPECT_EQ(door->calls, 1);
    EXPECT_FALSE(btn->ActiveSelf());
    // The area removes itself once its action has run.
    EXPECT_EQ(world.Find("Area"), nullptr);
    EXPECT_EQ(log.Count("object Destroy"), 1);
}
