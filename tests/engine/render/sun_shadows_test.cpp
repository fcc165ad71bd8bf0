#include <gtest/gtest.h>

#include "engine/render/render_frame.h"
#include "engine/render/render_scale.h"
#include "engine/render/sun_shadows.h"

using namespace engine;

namespace {

struct SettingsGuard {
    ~SettingsGuard() {
        SetSunShadows(kSunShadowsByDefault);
        SetRenderScale(kMaxRenderScale);
    }
};

}  // namespace

TEST(SunShadows, AreNeverDrawnAtTheLowestRenderScale) {
    SettingsGuard guard;
    struct Case {
        bool wanted;
        float scale;
        bool on;
    } cases[] = {{true, 1, true}, {true, 0.75f, true}, {true, 0.5f, false}, {true, 0.3f, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SetSunShadows(c.wanted);
        SetRenderScale(c.scale);
        EXPECT_EQ(SunShadowsOn(), c.on) << c.wanted << " at " << c.scale;
        EXPECT_EQ(SunShadowsWanted(), c.wanted) << "the choice is kept for when the scale goes up again";
    }
}

TEST(SunShadows, TheMapCoversTheFocusFromWhereverTheSunIs) {
    const Vec3 focus{37.3f, 0.5f, -112.8f};
    for (Vec3 sun : {Vec3{0.3f, -1, 0.45f}, Vec3{0, -1, 0}, Vec3{-0.9f, -0.15f, 0.2f}, Vec3{0, 0, 0}}) {
        SceneLighting l;
        l.sunDirection = sun;
        RenderView v = SunShadowView(l, focus);
        Mat4 vp = v.projection * v.view;
        // The focus near the middle of the map (texel snapping moves it by under a texel) and
        // inside its depth range; a point up-sun of it (a caster) is nearer the light.
        Vec3 f = vp.MultiplyPoint(focus);
        const float texel = 2.f / kSunShadowMapSize;
        EXPECT_LE(std::fabs(f.x), 1.5f * texel) << sun.x << "," << sun.y << "," << sun.z;
        EXPECT_LE(std::fabs(f.y), 1.5f * texel);
        EXPECT_GT(f.z, -1);
        EXPECT_LT(f.z, 1);
        Vec3 d = sun.SqrLength() > 0 ? sun.Normalized() : Vec3{0, -1, 0};
        Vec3 caster = vp.MultiplyPoint(focus - d * 20);
        EXPECT_LT(caster.z, f.z);
        EXPECT_GE(caster.z, -1) << "20 m up-sun is still in the map";
        // The map reaches kSunShadowRadius across the light's view.
        const Vec3 right{v.view.At(0, 0), v.view.At(0, 1), v.view.At(0, 2)};
        Vec3 side = vp.MultiplyPoint(focus + right * (kSunShadowRadius * 0.95f));
        EXPECT_LT(std::fabs(side.x), 1);
        EXPECT_GT(std::fabs(side.x), 0.9f);
    }
}
