#include "kit/character/ai_character.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/anim_view.h"
#include "engine/physics/collider.h"
#include "tests/kit/character/character_fixture.h"

using namespace engine;
using test::CallCounter;
using test::Flat;

namespace {

class AICharacter : public test::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        Floor();
    }
};

}  // namespace

TEST_F(AICharacter, NoticesThePlayerWithinItsDistances) {
    struct Case {
        const char* name;
        Vec3 player;  // the AI stands at the origin facing +Z
        bool noticed;
    } cases[] = {
        {"close behind (inside the minimum)", {0, 0, -2.5f}, true},
        {"in front, within the maximum", {1, 0, 9}, true},
        {"behind, within the maximum", {0, 0, -9}, false},
        {"in front, beyond the maximum", {0, 0, 11}, false},
        {"to the side, outside the field of view", {8, 0, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        kit::ThirdPersonController* p = Player(k.player, true);
        kit::AICharacter* ai = Ai("ai", {0, 0, 0});
        CallCounter* found = Counter("found");
        ai->onTargetFound.push_back(Call(found));
        Step(3);
        EXPECT_EQ(ai->HasTarget(), k.noticed);
        EXPECT_EQ(found->calls, k.noticed ? 1 : 0);
        if (k.noticed) {
            EXPECT_EQ(ai->currentTarget.Get(), &p->gameObject());
        }
        Destroy(&p->gameObject());
        Destroy(&ai->gameObject());
        Destroy(&found->gameObject());
        Step();
    }
}

TEST_F(AICharacter, LosesTheTargetOnlyBeyondTheDistanceToLoseIt) {
    kit::ThirdPersonController* p = Player({0, 0, 5}, true);
    kit::AICharacter* ai = Ai("ai", {0, 0, 0});
    CallCounter* lost = Counter("lost");
    ai->onTargetLost.push_back(Call(lost));
    Step(2);
    ASSERT_TRUE(ai->HasTarget());
    p->transform().SetPosition({0, 0, -14.5f});  // behind it now, but still within 15
    Step(5);
    EXPECT_TRUE(ai->HasTarget());
    EXPECT_EQ(lost->calls, 0);
    p->transform().SetPosition({0, 0, -15.5f});
    Step();
    EXPECT_FALSE(ai->HasTarget());
    EXPECT_EQ(lost->calls, 1);
    Step(5);  // far and behind: not noticed again
    EXPECT_FALSE(ai->HasTarget());

    // The game widens the distances when it alerts an officer.
    ai->minDetectDistance = ai->maxDetectDistance = ai->distanceToLoseTarget = 200;
    Step();
    EXPECT_TRUE(ai->HasTarget());
}

TEST_F(AICharacter, AnAggressiveOneChasesAndHitsThePlayer) {
    kit::ThirdPersonController* p = Player({0, 0, 6}, true);
    kit::AICharacter* ai = Ai("fighter", {0, 0, 0});
    ai->aggressiveAtFirstSight = true;
    CallCounter* attacks = Counter("attacks");
    ai->onAttack.push_back(Call(attacks));
    Seconds(2);
    EXPECT_EQ(ai->state, kit::AIState::Chase);
    EXPECT_LE(Distance(ai->transform().position(), p->transform().position()), ai->attackDistance);
    // 6 m at 3 m/s less the reach takes about 1.6 s: the first hit has landed.
    EXPECT_GE(attacks->calls, 1);
    EXPECT_FLOAT_EQ(p->currentHealth, 100 - 10.f * attacks->calls);
    int before = attacks->calls;
    Seconds(3);  // one hit a second
    EXPECT_EQ(attacks->calls, before + 3);
    EXPECT_FLOAT_EQ(p->currentHealth, 100 - 10.f * attacks->calls);

    // A dead player is let go and hit no more.
    p->TakeDamage(1000);
    int hits = attacks->calls;
    Seconds(2);
    EXPECT_FALSE(ai->HasTarget());
    EXPECT_EQ(attacks->calls, hits);
}

TEST_F(AICharacter, APeacefulOneKeepsPatrollingAtItsPatrolSpeed) {
    kit::ThirdPersonController* p = Player({0, 0, 2}, true);
    kit::AICharacter* ai = Ai("walker", {0, 0, 0});
    ai->waypoints = {{4, 0, 0}, {4, 0, 4}};
    ai->patrolSpeed = 0.5f;  // 1.5 m/s
    Seconds(1);
    EXPECT_TRUE(ai->HasTarget());
    EXPECT_EQ(ai->state, kit::AIState::Patrol);
    EXPECT_NEAR(ai->transform().position().x, 1.5f, 0.05f);
    EXPECT_FLOAT_EQ(p->currentHealth, 100);
    // The game speeds a frightened walker up by its patrol speed: 4.5 m/s reaches the first
    // point after 0.56 s and goes 2 m towards the second in the rest of the second (a point
    // counts as reached 0.2 m short of it).
    ai->patrolSpeed = 1.5f;
    Seconds(1);
    EXPECT_NEAR(ai->transform().position().x, 4, 0.2f);
    EXPECT_NEAR(ai->transform().position().z, 2, 0.15f);
    EXPECT_FLOAT_EQ(p->currentHealth, 100);
}

TEST_F(AICharacter, PatrolsThroughAPathObjectsChildrenInALoop) {
    GameObject* path = Object("path", {});
    for (Vec3 at : {Vec3{3, 0, 0}, Vec3{3, 0, 3}, Vec3{0, 0, 3}}) {
        GameObject* pt = world.CreateObject("point", path);
        pt->transform().SetPosition(at);
    }
    kit::AICharacter* ai = Ai("guard", {0, 0, 0});
    ai->patrolPath.Reset(path);
    ai->patrolSpeed = 1;
    std::vector<Vec3> visited;
    Vec3 last = ai->transform().position();
    for (int i = 0; i < 400; ++i) {
        Step();
        Vec3 now = ai->transform().position();
        EXPECT_LE(Distance(now, last), 3 * kStep + 1e-4f);  // never faster than its speed
        EXPECT_NEAR(now.y, 0, 1e-5f);  // stays on the ground plane
        last = now;
        for (Vec3 at : {Vec3{3, 0, 0}, Vec3{3, 0, 3}, Vec3{0, 0, 3}})
            if (Flat(now, at) < 0.21f && (visited.empty() || Flat(visited.back(), at) > 0.5f)) visited.push_back(at);
    }
    // The loop joins the last point to the first (not to where it started): 10.2 m a round at
    // 3 m/s, after the 1 s to the first point.
    ASSERT_GE(visited.size(), 7u);
    std::vector<Vec3> expect{{3, 0, 0}, {3, 0, 3}, {0, 0, 3}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}, {3, 0, 0}};
    for (size_t i = 0; i < expect.size(); ++i) EXPECT_LT(Flat(visited[i], expect[i]), 0.01f) << i;
}

TEST_F(AICharacter, ANonAggressiveOneCanFlee) {
    kit::ThirdPersonController* p = Player({0, 0, 2}, true);
    kit::AICharacter* ai = Ai("civilian", {0, 0, 0});
    ai->fleeFromTarget = true;
    ai->patrolSpeed = 1;
    Seconds(1);
    EXPECT_EQ(ai->state, kit::AIState::Flee);
    EXPECT_NEAR(Distance(ai->transform().position(), p->transform().position()), 5, 0.1f);
    EXPECT_GT(Dot(ai->transform().forward(), Vec3{0, 0, -1}), 0.99f);  // turned away
}

// Fleeing from a player into a wall: it turns along the wall instead of walking through it.
TEST_F(AICharacter, AFleeingOneRunsAlongAWallNotIntoIt) {
    Block("Wall", {0, 1.5f, -2}, {20, 3, 0.4f});
    kit::ThirdPersonController* p = Player({0.3f, 0, 2}, true);
    kit::AICharacter* ai = Ai("civilian", {0, 0, 0});
    ai->fleeFromTarget = true;
    ai->patrolSpeed = 1;
    const float start = Distance(ai->transform().position(), p->transform().position());
    Seconds(2);
    const Vec3 at = ai->transform().position();
    EXPECT_EQ(ai->state, kit::AIState::Flee);
    EXPECT_GT(at.z, -1.8f) << "it stays on its side of the wall";
    EXPECT_GT(Distance(at, p->transform().position()), start + 3) << "and still gets away";
}

TEST_F(AICharacter, DiesOnceFallsOverAndStays) {
    Paths::SetSceneRoot(std::string(SKY_TEST_DATA) + "/kit");
    kit::AICharacter* ai = Ai("enemy", {2, 0, 0});
    ai->dropPrefab = "DropBag";
    ai->dropOffset = {0, 0.5f, 0};
    CallCounter* dead = Counter("dead");
    CallCounter* hurt = Counter("hurt");
    ai->onDead.push_back(Call(dead));
    ai->onReceiveDamage.push_back(Call(hurt));
    int listened = 0;
    ai->deathListeners.Add([&](kit::AICharacter& who) {
        EXPECT_TRUE(who.isDead);
        ++listened;
    });
    Step();

    ai->TakeDamage(60);
    EXPECT_FALSE(ai->isDead);
    EXPECT_EQ(Reflection::Send(ai->gameObject(), "TakeDamage", Arg::Of(60.f)), 1);
    EXPECT_TRUE(ai->isDead);
    EXPECT_EQ(ai->state, kit::AIState::Dead);
    ai->TakeDamage(10);
    ai->Kill();
    EXPECT_EQ(dead->calls, 1);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(hurt->calls, 2);
    EXPECT_FLOAT_EQ(ai->currentHealth, 0);
    EXPECT_FALSE(ai->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(ai->GetComponent<Rigidbody>()->enabled());

    GameObject* bag = world.Find("DropBag");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->tag, "bag");
    Vec3 at = bag->transform().position();
    EXPECT_NEAR(at.x, 2, 1e-4f);
    EXPECT_NEAR(at.y, 0.5f, 1e-4f);

    Seconds(1);
    EXPECT_NEAR(Dot(ai->transform().up(), Vec3::Up()), 0, 1e-3f);  // lying down
    Vec3 lying = ai->transform().position();
    Quat pose = ai->transform().rotation();
    Player({2, 0, 1}, true);  // a player close by changes nothing any more
    Seconds(2);
    EXPECT_EQ(ai->transform().position(), lying);
    EXPECT_EQ(ai->transform().rotation(), pose);
    EXPECT_FALSE(ai->HasTarget());
}

TEST_F(AICharacter, BeingHitByThePlayerMakesItNoticeThePlayer) {
    kit::ThirdPersonController* p = Player({0, 0, -12}, true);  // behind and far
    kit::AICharacter* ai = Ai("guard", {0, 0, 0});
    Step(2);
    ASSERT_FALSE(ai->HasTarget());
    ai->TakeDamage(5, &p->gameObject());
    EXPECT_TRUE(ai->HasTarget());
    ai->aggressiveAtFirstSight = true;
    Seconds(2);
    EXPECT_EQ(ai->state, kit::AIState::Chase);
    EXPECT_LT(Distance(ai->transform().position(), p->transform().position()), 7);
}

// Far from the player a calm walker thinks on one frame in a few, with the time saved up: it
// walks the same route at the same pace as one next to the player, reaching every point, and
// the moment the player comes near it thinks every frame again.
TEST_F(AICharacter, AFarWalkerThinksLessOftenButStillWalksItsRoute) {
    kit::ThirdPersonController* p = Player({0, 0, -6}, true);
    const Vec3 far{300, 0, 0};
    const std::vector<Vec3> square = {{4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 0, 0}};
    kit::AICharacter* walkers[2];
    for (int i = 0; i < 2; ++i) {
        Vec3 at = i ? far : Vec3{};
        kit::AICharacter* ai = Ai(i ? "far walker" : "near walker", at);
        for (Vec3 w : square) ai->waypoints.push_back(w + at);
        ai->waypointWait = 0.5f;
        ai->minDetectDistance = 1;
        ai->maxDetectDistance = 2;
        ai->distanceToLoseTarget = 3;
        walkers[i] = ai;
    }
    Step();  // both pick up their routes
    float closest[2][4] = {{1e9f, 1e9f, 1e9f, 1e9f}, {1e9f, 1e9f, 1e9f, 1e9f}};
    Vec3 last = walkers[1]->transform().position();
    int stillFrames = 0;
    for (int f = 0; f < int(12 / kStep); ++f) {
        Step();
        for (int i = 0; i < 2; ++i)
            for (int w = 0; w < 4; ++w)
                closest[i][w] = std::min(closest[i][w], Flat(walkers[i]->transform().position(), walkers[i]->waypoints[w]));
        Vec3 now = walkers[1]->transform().position();
        stillFrames += Flat(now, last) == 0;
        last = now;
    }
    for (int w = 0; w < 4; ++w) {
        EXPECT_LT(closest[0][w], 0.25f) << "near walker, point " << w;
        EXPECT_LT(closest[1][w], 0.25f) << "far walker, point " << w;
    }
    EXPECT_GT(stillFrames, int(12 / kStep) / 2) << "the far one moved on most frames: it was not thinking less";
    // Same route, same pace: a second of difference at most after the four stops.
    EXPECT_LT(Flat(walkers[1]->transform().position() - far, walkers[0]->transform().position()), 1.5f);

    // The player lands beside it: noticed within the few frames it waits between thoughts.
    p->transform().SetPosition(walkers[1]->transform().position() + Vec3{0.5f, 0, 0});
    Step(kit::AICharacter::kFarThinkEvery);
    EXPECT_TRUE(walkers[1]->HasTarget());
}

// Out of every view and beyond twice its reach of the player, a calm walker thinks as a far
// one does; once a view turns to it, it walks on every frame again within those few frames.
TEST_F(AICharacter, AWalkerNobodySeesThinksLessOftenUntilAViewTurnsToIt) {
    Player({0, 0, 0}, true);
    kit::AICharacter* ai = Ai("walker", {0, 0, 20});
    ai->waypoints = {{0, 0, 40}};
    ai->minDetectDistance = 1;
    ai->maxDetectDistance = 2;
    ai->distanceToLoseTarget = 3;  // twice the reach: 6
    auto movingFrames = [&](int frames) {
        int moving = 0;
        for (int i = 0; i < frames; ++i) {
            Vec3 before = ai->transform().position();
            Step();
            moving += Flat(ai->transform().position(), before) > 0;
        }
        return moving;
    };
    const int every = kit::AICharacter::kUnseenThinkEvery;
    struct Case {
        const char* name;
        Vec3 forward;  // of the one view, from beside the player
        bool everyFrame;
    } cases[] = {
        {"looked away from", {0, 0, -1}, false},
        {"looked at", {0, 0, 1}, true},
        {"away again", {0, 0, -1}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AnimView view{{0, 2, 0}, k.forward, 45, 200};
        SetAnimViews(world, &view, 1);
        Step(every);
        int moving = movingFrames(10 * every);
        if (k.everyFrame)
            EXPECT_EQ(moving, 10 * every);
        else
            EXPECT_LE(moving, 11) << "a step on one frame of every " << every;
    }
    SetAnimViews(world, nullptr, 0);
}

// Walking straight on it does not turn again each step; turned by something else meanwhile,
// it turns back to the way it walks.
TEST_F(AICharacter, AWalkerTurnedAsideTurnsBackToItsWay) {
    Player({0, 0, -20}, true);
    kit::AICharacter* ai = Ai("walker", {0, 0, 0});
    ai->waypoints = {{0, 0, 30}};
    ai->minDetectDistance = 1;
    ai->maxDetectDistance = 2;
    ai->distanceToLoseTarget = 3;
    auto heading = [&] {
        Vec3 f = ai->transform().forward();
        return Dot(Vec3{f.x, 0, f.z}.Normalized(), Vec3{0, 0, 1});
    };
    Step(20);
    EXPECT_GT(heading(), 0.999f) << "facing the way it walks";
    ai->transform().SetRotation(Quat::Euler(0, 90, 0));
    Step(30);  // turning at 360 degrees a second: a quarter turn in 0.25 s
    EXPECT_GT(heading(), 0.999f) << "turned back";
}

// Far off, nothing needs to touch a calm one: its body leaves the simulation a little beyond
// where it starts thinking less (no flicker at the edge), and is back once within it.
TEST_F(AICharacter, AFarOneParksItsBodyUntilThePlayerComesNear) {
    kit::ThirdPersonController* p = Player({0, 0, 0}, true);
    kit::AICharacter* ai = Ai("walker", {0, 0, 0});
    auto* rb = ai->gameObject().GetComponent<Rigidbody>();
    const float far = ai->farDistance;
    struct Case {
        const char* name;
        float distance;
        bool simulated;
    } cases[] = {
        {"near", 5, true},
        {"just past farDistance: still as it was", far + kit::AICharacter::kParkMargin / 2, true},
        {"well past it", far + kit::AICharacter::kParkMargin * 2, false},
        {"back inside the margin: still parked", far + kit::AICharacter::kParkMargin / 2, false},
        {"within farDistance again", far - 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        p->transform().SetPosition({k.distance, 0, 0});
        Step(2 * kit::AICharacter::kFarThinkEvery);
        EXPECT_EQ(rb->simulated, k.simulated);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
        EXPECT_EQ(&hit.collider->gameObject() == &ai->gameObject(), k.simulated) << "what a cast from above meets";
    }
}
