// Frame times of the real renderer in a window (under Xvfb: Mesa llvmpipe), for a showcase-like
// scene with nothing in it and the same scene filled with 2,000 meshes, in one run.
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/render_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_backend.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWarmup = 30;
constexpr int kFrames = 600;

struct Stats {
    double median = 0, p99 = 0, mean = 0;
    int drawCalls = 0;
};

// Sky, sun, fog, a ground plane and a chase camera above a street.
void BuildShowcase(World& w) {
    w.CreateObject("RenderSettings")->AddComponent<RenderSettings>();
    GameObject* sun = w.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({0, 12, -30});
    cam->transform().LookAt({0, 0, 40});
    cam->AddComponent<Camera>();
    GameObject* ground = w.CreateObject("Ground");
    ground->transform().SetLocalScale({40, 1, 40});
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = MeshShape::Plane;
    g->color = {0.35f, 0.55f, 0.3f, 1};
}

// City props on a grid in front of the camera, in the mix a street scene has: half boxes
// (buildings, cars, kerbs), then people (capsules), posts and trunks (cylinders), tree crowns.
void AddCity(World& w, int count) {
    const MeshShape mix[] = {MeshShape::Box,     MeshShape::Box,      MeshShape::Box,      MeshShape::Box,
                             MeshShape::Box,     MeshShape::Capsule,  MeshShape::Capsule,  MeshShape::Cylinder,
                             MeshShape::Cylinder, MeshShape::Sphere};
    for (int i = 0; i < count; ++i) {
        GameObject* o = w.CreateObject("Prop");
        int gx = i % 40, gz = i / 40;
        MeshShape s = mix[i % 10];
        float h = s == MeshShape::Box ? 2.f + float((i * 37) % 11) : 1.5f;
        o->transform().SetLocalPosition({float(gx - 20) * 5.f, h * 0.5f, float(gz) * 5.f - 10});
        o->transform().SetLocalScale(s == MeshShape::Box ? Vec3{3, h, 3} : Vec3{1, 1, 1});
        o->transform().SetLocalEulerAngles({0, float(i * 13 % 90), 0});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = s;
        r->color = {0.3f + 0.6f * float(i % 7) / 6, 0.3f + 0.5f * float(i % 5) / 4, 0.4f + 0.5f * float(i % 3) / 2, 1};
    }
}

Stats Measure(Window& window, GlRenderBackend& backend, World& world) {
    std::vector<double> ms;
    for (int i = 0; i < kWarmup + kFrames; ++i) {
        auto t0 = Clock::now();
        window.PumpEvents();
        world.Frame(1 / 60.f);
        window.Swap();
        double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (i >= kWarmup) ms.push_back(t);
    }
    Stats s;
    s.drawCalls = backend.DrawCalls();
    for (double t : ms) s.mean += t / ms.size();
    std::sort(ms.begin(), ms.end());
    s.median = ms[ms.size() / 2];
    s.p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    return s;
}

}  // namespace

int main() {
    WindowOptions opts;
    opts.vsync = false;  // measure the work, not the display's refresh
    opts.resizable = false;
    auto window = Window::Create(opts);
    if (!window) {
        std::puts("render_bench: no display (run under xvfb-run); skipped");
        return 0;
    }
    auto backend = GlRenderBackend::Create();
    if (!backend) {
        std::puts("render_bench: no usable OpenGL 3.3 context; skipped");
        return 0;
    }
    World world;
    RenderSystem render(*backend);
    world.AddSystem(&render);

    BuildShowcase(world);
    Stats empty = Measure(*window, *backend, world);
    AddCity(world, 2000);
    Stats full = Measure(*window, *backend, world);
    world.RemoveSystem(&render);

    auto print = [](const char* name, const Stats& s) {
        std::printf("%-14s median %6.2f ms  p99 %6.2f ms  mean %6.2f ms  draw calls %d\n", name, s.median, s.p99,
                    s.mean, s.drawCalls);
    };
    std::printf("render_bench: 1280x720, %d frames each after %d warm-up frames\n", kFrames, kWarmup);
    print("empty", empty);
    print("meshes2000", full);
    std::printf("ratio: meshes2000_vs_empty_p99 = %.2f\n", full.p99 / empty.p99);
    std::printf("ratio: meshes2000_vs_empty_median = %.2f\n", full.median / empty.median);
    return 0;
}
