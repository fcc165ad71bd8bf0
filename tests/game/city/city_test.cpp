// The shipped city: the street graph's lines are walkable in the real scene, the ground's layers
// leave no gap and none lies buried under another, each of the first five days starts far from
// its crooks, with time to look round before they come, and on foot the hero sprints faster than
// it runs and runs faster than it walks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/physics/physics.h"
#include "game/core/game_play_script.h"
#include "kit/character/ai_character.h"
#include "kit/character/third_person_controller.h"
#include "kit/input/joystick.h"
#include "tests/game/core/gameplay_fixture.h"

namespace {

const std::string kScenes = SKY_TEST_DATA "/../../scenes";

nlohmann::json Streets() {
    std::ifstream in(kScenes + "/streets.json");
    EXPECT_TRUE(in.good()) << kScenes << "/streets.json";
    return nlohmann::json::parse(in, nullptr, false);
}

class ShippedCity : public test::GameplayFixture {
protected:
    static std::unique_ptr<test::TestWorld> BootShipped(int level) {
        game::GameConstants::levelNo = level;
        game::GameManager::Instence.Reset();
        kit::AdsService::Reset();
        game::AdvertoManager::ResetForTests();
        return std::make_unique<test::TestWorld>("GamePlay", kScenes);
    }
};

float Flat(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST_F(ShippedCity, StreetGraphLinesRunClearOfEverythingSolid) {
    nlohmann::json g = Streets();
    ASSERT_FALSE(g.is_discarded());
    ASSERT_EQ(g.value("version", 0), 1);
    auto t = BootShipped(1);
    t->Frames(2);
    // What moves is not the graph's business; everything standing is.
    for (const char* moving : {"Traffic", "People", "Enemies", "Player"})
        if (engine::GameObject* o = t->Find(moving)) o->SetActive(false);
    for (engine::GameObject* o : t->world().Roots())
        if (o->tag == "civiliancar") o->SetActive(false);  // traffic a player can take stands alone
    engine::Physics::SyncTransforms();

    const auto& nodes = g["nodes"];
    const float side = 0.9f * g["clearance"].get<float>();
    int blocked = 0;
    for (const auto& e : g["edges"]) {
        const auto& a = nodes.at(e[0].get<size_t>());
        const auto& b = nodes.at(e[1].get<size_t>());
        engine::Vec3 from{a[0].get<float>(), 0, a[1].get<float>()}, to{b[0].get<float>(), 0, b[1].get<float>()};
        float length = Flat(from, to);
        ASSERT_GT(length, 0.1f);
        engine::Vec3 across{-(to.z - from.z) / length * side, 0, (to.x - from.x) / length * side};
        for (float height : {0.3f, 1.2f})
            for (float k : {-1.f, 0.f, 1.f}) {
                engine::Vec3 lift{across.x * k, height, across.z * k};
                engine::RaycastHit hit;
                if (engine::Physics::Linecast(from + lift, to + lift, hit) && ++blocked <= 10)
                    ADD_FAILURE() << "edge " << e.dump() << " from (" << from.x << ", " << from.z << ") to (" << to.x
                                  << ", " << to.z << ") runs into " << hit.transform()->gameObject().Path() << " at ("
                                  << hit.point.x << ", " << hit.point.z << ")";
            }
    }
    EXPECT_EQ(blocked, 0);

    // The walls stand where the file says, on foot and high in the air: cast along two streets.
    const auto& bounds = g["bounds"];
    for (float height : {1.f, 150.f}) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({20, height, 20}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.point.z, bounds[3].get<float>(), 0.5f) << hit.transform()->gameObject().Path();
        ASSERT_TRUE(engine::Physics::Raycast({-20, height, -20}, {-1, 0, 0}, hit));
        EXPECT_NEAR(hit.point.x, bounds[0].get<float>(), 0.5f) << hit.transform()->gameObject().Path();
    }
}

// The ground's layers as the file places them: every plane lying flat, as a rectangle.
struct Layer {
    std::string name;
    float x0, z0, x1, z1;
};
void FlatPlanes(const nlohmann::json& o, engine::Vec3 at, engine::Vec3 scale, std::vector<Layer>& out) {
    if (o.contains("rotation")) return;  // nothing turned lies flat on the ground here
    engine::Vec3 p{0, 0, 0}, s{1, 1, 1};
    if (o.contains("position")) p = {o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>()};
    if (o.contains("scale")) s = {o["scale"][0].get<float>(), o["scale"][1].get<float>(), o["scale"][2].get<float>()};
    at = {at.x + p.x * scale.x, at.y + p.y * scale.y, at.z + p.z * scale.z};
    scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
    for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "MeshRenderer" && c.value("mesh", "") == "Plane")
            out.push_back({o.value("name", ""), at.x - 5 * scale.x, at.z - 5 * scale.z, at.x + 5 * scale.x, at.z + 5 * scale.z});
    for (const auto& c : o.value("children", nlohmann::json::array())) FlatPlanes(c, at, scale, out);
}

// The footprints of the buildings' solid boxes as the file places them (turned by multiples of
// 90 degrees about the vertical at most).
void Footprints(const nlohmann::json& o, engine::Vec3 at, float yaw, std::vector<Layer>& out) {
    engine::Vec3 p{0, 0, 0}, s{1, 1, 1};
    if (o.contains("position")) p = {o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>()};
    if (o.contains("scale")) s = {o["scale"][0].get<float>(), o["scale"][1].get<float>(), o["scale"][2].get<float>()};
    const bool turned = std::lround(yaw / 90) % 2 != 0;
    at = {at.x + (turned ? p.z : p.x), 0, at.z + (turned ? p.x : p.z)};  // parents here are unscaled
    if (o.contains("rotation")) yaw += o["rotation"][1].get<float>();
    const bool across = std::lround(yaw / 90) % 2 != 0;
    const float hx = (across ? s.z : s.x) / 2, hz = (across ? s.x : s.z) / 2;
    for (const auto& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "BoxCollider" && !c.contains("size") && !c.contains("center"))
            out.push_back({o.value("name", ""), at.x - hx, at.z - hz, at.x + hx, at.z + hz});
    if (o.contains("scale")) return;  // children of a scaled box are its details
    for (const auto& c : o.value("children", nlohmann::json::array())) Footprints(c, at, yaw, out);
}

// The ground is cut so no layer of it (the country, the pavement, the lawn, a lot, a road, the
// square's paving, the bay) lies buried under another (the rasteriser would fill it for
// nothing), and the cuts leave no gap where the sky shows through: none but under a building
// (a landmark, the bandstand's floor), which hides it.
TEST_F(ShippedCity, TheGroundLeavesNoGapAndNoBaseLayerUnderAnother) {
    std::ifstream in(kScenes + "/GamePlay.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(scene.is_discarded());
    std::vector<Layer> layers, buildings;
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "City") {
            FlatPlanes(o, {0, 0, 0}, {1, 1, 1}, layers);
            for (const auto& c : o["children"])
                for (const char* standing : {"Buildings", "Park", "Landmarks"})
                    if (c.value("name", "") == standing) Footprints(c, {0, 0, 0}, 0, buildings);
        }
    ASSERT_FALSE(layers.empty());
    ASSERT_GT(buildings.size(), 100u);
    // Lines and zebra stripes are left lying on the road whole: a far one is left out as a
    // speck, and a hole under it would show the sky.
    auto marking = [](const Layer& l) { return l.name.rfind("Line", 0) == 0 || l.name.rfind("Zebra", 0) == 0; };
    // The park's paths cross each other where they meet, as the lawn is cut round both.
    auto path = [](const Layer& l) { return l.name == "Promenade" || l.name == "CrossPath"; };
    // Every cell between the layers' edges, as far out as the far plane reaches.
    const float reach = 600;
    std::vector<float> xs{-reach, reach}, zs{-reach, reach};
    for (const Layer& l : layers) {
        for (float x : {l.x0, l.x1})
            if (std::abs(x) < reach) xs.push_back(x);
        for (float z : {l.z0, l.z1})
            if (std::abs(z) < reach) zs.push_back(z);
    }
    for (auto* v : {&xs, &zs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    int gaps = 0, buried = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            const float x = (xs[i] + xs[i + 1]) / 2, z = (zs[j] + zs[j + 1]) / 2;
            int over = 0, ground = 0, paths = 0, country = 0, bay = 0;
            std::string names;
            for (const Layer& l : layers)
                if (l.x0 < x && x < l.x1 && l.z0 < z && z < l.z1) {
                    ++over;
                    if (marking(l)) continue;
                    if (path(l)) {
                        ++paths;
                        continue;
                    }
                    ++ground;
                    country += l.name.rfind("Outskirts", 0) == 0;
                    bay += l.name == "Bay";
                    names += " " + l.name;
                }
            const bool built = std::any_of(buildings.begin(), buildings.end(), [&](const Layer& b) {
                return b.x0 < x && x < b.x1 && b.z0 < z && z < b.z1;
            });
            if (!over && !built && ++gaps <= 5)
                ADD_FAILURE() << "the sky shows through the ground at (" << x << ", " << z << ")";
            // Where two pieces meet they overlap a little, so no pixel between them is left out.
            const bool seam = xs[i + 1] - xs[i] < 1.1f || zs[j + 1] - zs[j] < 1.1f;
            // The bay is left lying on the country beyond the wall: seen from the city it is far
            // off, and the country cut round it costs more fragments than it saves.
            if (ground == 2 && country == 1 && bay == 1) ground = 1;
            if (ground + (paths > 0) > 1 && !seam && ++buried <= 5)
                ADD_FAILURE() << "one ground layer under another at (" << x << ", " << z << "):" << names
                              << (paths ? " and a path" : "");
        }
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(buried, 0);
}

// Standing still at the start, nobody comes for the player in the first seconds of a day, and
// the nearest crook is a walk away.
TEST_F(ShippedCity, EachDayStartsFarFromItsCrooks) {
    struct Day {
        int level;
        std::vector<int> enemies;
        float nearest;  // metres, at least
    };
    const Day days[] = {{1, {0}, 80}, {2, {1, 2}, 40}, {3, {3, 4, 5}, 40}, {4, {6, 7, 8}, 40},
                        {5, {9, 10, 11, 12, 13, 14, 15, 16, 17}, 140}};
    for (const Day& d : days) {
        SCOPED_TRACE("day " + std::to_string(d.level));
        auto t = BootShipped(d.level);
        ToObjective(*t);
        ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Box/Ok"));
        t->Seconds(8);
        engine::GameObject* player = t->Find("Player");
        auto* hero = player->GetComponent<kit::ThirdPersonController>();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->currentHealth, hero->maxHealth);
        float nearest = 1e9f;
        for (int i : d.enemies) {
            engine::GameObject* e = t->Find("Enemies/Enemy" + std::to_string(i + 1));
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->ActiveInHierarchy());
            auto* ai = e->GetComponent<kit::AICharacter>();
            EXPECT_EQ(ai->state, kit::AIState::Patrol) << e->Path();
            nearest = std::min(nearest, Flat(e->transform().position(), player->transform().position()));
        }
        EXPECT_GE(nearest, d.nearest);
    }
}

TEST_F(ShippedCity, OnFootSprintOutrunsRunningWhichOutrunsWalking) {
    auto t = BootShipped(1);
    ToObjective(*t);
    ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Box/Ok"));
    t->Seconds(1);
    engine::GameObject* player = t->Find("Player");
    auto* hero = player->GetComponent<kit::ThirdPersonController>();
    ASSERT_NE(hero, nullptr);
    engine::GameObject* stick = t->Find("Canvas/PlayerUI/Joystick");
    auto* canvas = t->Find("Canvas")->GetComponent<engine::Canvas>();
    ASSERT_TRUE(stick && stick->ActiveInHierarchy() && canvas);
    const engine::Rect pad = stick->GetComponent<engine::RectTransform>()->WorldRect();  // canvas units
    const engine::Vec2 centre{pad.x + pad.width / 2, pad.y + pad.height / 2};
    const float radius = stick->GetComponent<kit::Joystick>()->radius;
    // Straight up the park's promenade for a second at each gait: the ground covered says which
    // is faster, whatever the motor does with the speeds it was given. The keys alone run, with
    // shift they sprint; the on-screen stick runs short of its edge and sprints at it; a walk is
    // what the keys give a controller set to walk by default.
    struct Gait {
        const char* name;
        bool walkByDefault, shift;
        float stick;  // how far up the on-screen stick is pushed, in its radii; 0: the keys
    } gaits[] = {{"walk", true, false, 0},     {"run", false, false, 0},  {"sprint", false, true, 0},
                 {"stick short of its edge", false, false, 0.8f}, {"stick at its edge", false, false, 2}};
    float covered[5] = {};
    for (int i = 0; i < 5; ++i) {
        const Gait& g = gaits[i];
        hero->walkByDefault = g.walkByDefault;
        engine::Input::KeyEvent("left shift", g.shift);
        if (g.stick > 0) {
            t->runtime().Step([&] {
                engine::Input::PointerMove(canvas->CanvasToScreen(centre));
                engine::Input::PointerButton(0, true);
            });
            const engine::Vec2 up{centre.x, centre.y + g.stick * radius};
            t->runtime().Step([&] { engine::Input::PointerMove(canvas->CanvasToScreen(up)); });
        } else {
            engine::Input::KeyEvent("w", true);
        }
        t->Seconds(0.5f);  // up to speed
        const engine::Vec3 from = player->transform().position();
        t->Seconds(1);
        covered[i] = Flat(from, player->transform().position());
        engine::Input::KeyEvent("w", false);
        t->runtime().Step([] { engine::Input::PointerButton(0, false); });
    }
    engine::Input::KeyEvent("left shift", false);
    hero->walkByDefault = false;
    for (int i = 0; i < 5; ++i) EXPECT_GT(covered[i], 1) << gaits[i].name << ": moved at all";
    EXPECT_GT(covered[1], covered[0] + 0.25f) << "running outruns walking";
    EXPECT_GT(covered[2], covered[1] + 0.25f) << "sprinting outruns running";
    EXPECT_NEAR(covered[2], 4, 0.2f) << "on foot the sprint is 4 m/s";
    EXPECT_LT(covered[3], covered[1] + 0.1f) << "short of its edge the stick runs, at most";
    EXPECT_NEAR(covered[4], covered[2], 0.1f) << "at its edge it sprints";
}
