// The cameras' views handed to the animation system: ahead of the live camera counts as seen,
// behind it or past the fog does not, a second live camera (the map) adds its own view, and
// without any camera nothing is culled.
#include "game/cameras/animation_views.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_view.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "tests/support/test_world.h"

using engine::Vec3;

namespace {

TEST(AnimationViews, TheLiveCamerasDecideWhatIsSeen) {
    test::TestWorld t;
    engine::World& w = t.world();
    game::AnimationViews views;
    w.AddSystem(&views);
    auto* fog = w.CreateObject("Lighting")->AddComponent<engine::RenderSettings>();
    fog->fogEndDistance = 200;
    auto* cam = w.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    cam->gameObject().tag = "MainCamera";
    t.Frames(1);  // the camera at the origin looks along +Z

    struct Case {
        const char* what;
        Vec3 at;
        bool seen;
    };
    const Case cases[] = {
        {"ahead", {0, 1, 30}, true},
        {"at the frame's corner, wide screen", {40, 1, 40}, true},
        {"behind", {0, 1, -30}, false},
        {"far off to the side", {60, 1, 5}, false},
        {"ahead but past the fog", {0, 1, 230}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::AnimSeen(w, c.at, 1.5f), c.seen) << c.what;

    // The map, looking down from above, sees all round within its reach.
    auto* map = w.CreateObject("Map Camera")->AddComponent<engine::Camera>();
    map->orthographic = true;
    map->farClipPlane = 100;
    map->transform().SetPosition({0, 50, -30});
    t.Frames(1);
    EXPECT_TRUE(engine::AnimSeen(w, {0, 1, -30}, 1.5f)) << "behind the main camera, under the map";
    map->SetEnabled(false);
    cam->SetEnabled(false);
    t.Frames(1);
    EXPECT_TRUE(engine::AnimSeen(w, {0, 1, -30}, 1.5f)) << "no camera live: nothing is culled";
    w.RemoveSystem(&views);
}

}  // namespace
