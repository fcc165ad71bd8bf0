// Frame times of the shipped gameplay scene on a scripted route (run, fight, fly), headless
// and in a window, at today's population and at 4 and 16 times it (variants generated here
// from the scene file), beside a fill floor: the same window drawing one full-screen sky pass and
// swapping (and, for reference, a clear floor: the window only cleared to the sky and swapped).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 env LP_NUM_THREADS=2
//       SDL_AUDIODRIVER=dummy build/release/bench/scene_bench   (one line)
//
// Each case runs in a child process of its own (fresh process-wide state, its own window) and
// reports one line back. Without a display the window cases are left out.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/game_services.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/platform/user_settings.h"
#include "engine/render/sun_shadows.h"
#include "engine/runtime/runtime.h"
#include "game/core/game_constants.h"

// Counts heap allocations so steady gameplay frames can be shown to make none.
// The replacement pairs malloc with free on purpose; GCC cannot see that across the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kGameplayFrom = 6.5;  // seconds: the level is set up and the objective confirmed

// Run up the street, turn, punch, take off, climb, fly on, come down, land.
const char* kRoute = R"(# scene_bench route
wait 4.6
tap return
wait 1.5
expect static GameConstants.isGameStarted == true
axis Vertical 1
press left shift
wait 3
axis Horizontal 0.6
wait 1.2
axis Horizontal 0
release left shift
wait 2
axis Vertical 0
tap f
wait 0.4
tap f
wait 0.4
tap f
wait 0.4
tap f
wait 0.6
tap g
wait 0.3
press r
wait 2.5
release r
axis Vertical 1
press left shift
wait 3
axis Horizontal -0.5
wait 1.5
axis Horizontal 0
wait 2
release left shift
axis Vertical 0
press v
wait 2
release v
tap g
wait 1.5
axis Vertical 1
wait 2
axis Vertical 0
wait 1
quit
)";

void Write(const fs::path& p, const std::string& text) {
    std::ofstream f(p);
    f << text;
}

// `path` and everything under it, as a reference string names it, moved to `to`.
bool Renamed(std::string& s, const std::string& path, const std::string& to) {
    if (s == path) {
        s = to;
        return true;
    }
    if (s.size() > path.size() && s.compare(0, path.size(), path) == 0 && s[path.size()] == '/') {
        s = to + s.substr(path.size());
        return true;
    }
    return false;
}

void RenameRefs(json& j, const std::string& path, const std::string& to) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (Renamed(s, path, to)) j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& v : j) RenameRefs(v, path, to);
    }
}

float LoopLength(const json& points) {
    float len = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const json& a = points[i];
        const json& b = points[(i + 1) % points.size()];
        float dx = b[0].get<float>() - a[0].get<float>(), dz = b[2].get<float>() - a[2].get<float>();
        len += std::sqrt(dx * dx + dz * dz);
    }
    return len;
}

// Copies of every mover in the group: pedestrians a little apart, cars spread along their loops.
void Multiply(json& group, const std::string& groupPath, int times) {
    json originals = group["children"];
    for (int k = 1; k < times; ++k) {
        for (const json& o : originals) {
            json c = o;
            std::string name = o["name"].get<std::string>() + "_x" + std::to_string(k);
            RenameRefs(c, groupPath + "/" + o["name"].get<std::string>(), groupPath + "/" + name);
            c["name"] = name;
            if (c.contains("position")) {
                c["position"][0] = c["position"][0].get<float>() + float((k * 7) % 9) * 0.8f - 3.2f;
                c["position"][2] = c["position"][2].get<float>() + float((k * 5) % 7) * 0.8f - 2.4f;
            }
            for (json& comp : c["components"])
                if (comp.value("type", "") == "PathFollower" && comp.contains("points") && comp["points"].size() > 1) {
                    float len = LoopLength(comp["points"]);
                    comp["startDistance"] = std::fmod(comp.value("startDistance", 0.f) + len * float(k) / float(times), len);
                }
            group["children"].push_back(c);
        }
    }
}

json* Child(json& parent, const std::string& name) {
    for (json& c : parent["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// A scene folder like the shipped one whose gameplay scene has `times` the moving population.
std::string MakeScenes(const fs::path& dir, int times) {
    fs::path src = fs::path(engine::Paths::Root()) / "scenes";
    fs::create_directories(dir);
    for (auto& e : fs::directory_iterator(src)) {
        fs::path to = dir / e.path().filename();
        if (e.path().filename() == "GamePlay.json" || fs::exists(fs::symlink_status(to))) continue;
        // Linked by its full path: a relative root (the game found from the working folder)
        // would leave links in the temporary folder pointing nowhere.
        fs::create_symlink(fs::absolute(e.path()), to);
    }
    json scene;
    std::ifstream(src / "GamePlay.json") >> scene;
    int groups = 0;
    for (json& o : scene["objects"]) {
        std::string n = o.value("name", "");
        if (n == "Traffic") {
            Multiply(o, "Traffic", times);
            ++groups;
        } else if (n == "People") {
            for (const char* g : {"Pedestrians", "Police"})
                if (json* sub = Child(o, g)) {
                    Multiply(*sub, std::string("People/") + g, times);
                    ++groups;
                }
        }
    }
    if (groups == 0) return "the gameplay scene has no Traffic or People groups to multiply";
    Write(dir / "GamePlay.json", scene.dump());
    // The fill floor: every pixel of the window filled once, the cheapest way the game fills its
    // own: a camera looking straight down on a sky-coloured plane drawn as the city's ground is.
    Write(dir / "FillFloor.json", R"({"name": "FillFloor", "objects": [
  {"name": "Camera", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Sky", "components": [{"type": "StaticGeometry"}], "children": [
    {"name": "Pass", "scale": [10, 1, 10], "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": "#87b5e0"}]}]}]})");
    // The clear floor: one camera clearing to the sky colour, nothing else (on a software
    // rasteriser a clear is nearly free, so this is mostly the swap).
    Write(dir / "ClearFloor.json",
          R"({"name": "ClearFloor", "objects": [{"name": "Camera", "components": [{"type": "Camera"}]}]})");
    return "";
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One case in this process: prints "result: frames p50_ms p99_ms allocations_per_frame".
int RunCase(bool window, const std::string& what, int times, const fs::path& work) {
    engine::Log::SetStderr(false);
    fs::path scenes = work / ("scenes" + std::to_string(times));
    fs::path data = work / ("data-" + what + "-" + std::to_string(times) + (window ? "w" : "h"));
    fs::create_directories(data);
    engine::RuntimeOptions o;
    o.headless = !window;
    o.dataDir = data.string();
    o.scenes = scenes.string();
    o.memoryPrefs = true;
    o.width = 1280;
    o.height = 720;
    const bool fill = what == "fill" || what == "clear";
    // "half": the render scale's lowest step (the slow-machine setting); "day10": the last
    // night, the heaviest lighting (lamps, lit windows).
    if (what.find("half") != std::string::npos) o.renderScale = 0.5f;
    const int level = what.find("day10") != std::string::npos ? 10 : 1;
    if (fill) {
        o.scene = what == "fill" ? "FillFloor" : "ClearFloor";
        o.seconds = 6;
    } else {
        o.scene = "GamePlay";
        o.script = (work / "route.play").string();
        game::GameConstants::levelNo = level;
    }
    engine::Runtime runtime(o);
    std::string error;
    if (!fill && !game::StartServices(runtime, o.dataDir, &error)) {
        std::fprintf(stderr, "scene_bench: %s\n", error.c_str());
        return 1;
    }
    if (!runtime.Boot()) return 1;
    // Frames are measured uncapped: without vsync (none under Xvfb) the runtime would otherwise
    // sleep each short frame up to its 144 a second cap, and the floor would be that sleep.
    engine::UserSettings::SetInt(engine::display_settings::kFrameCap, 0);
    // "shadows": with the sun's shadow map, whatever the default.
    if (what.find("shadows") != std::string::npos) engine::SetSunShadows(true);
    std::vector<double> ms, at;
    long long allocs = 0;
    long long frames = 0;
    const double from = fill ? 1.0 : kGameplayFrom;
    while (!runtime.Finished()) {
        bool counted = engine::Time::unscaledTime >= from;
        long long before = gAllocations.load(std::memory_order_relaxed);
        auto t0 = std::chrono::steady_clock::now();
        runtime.Step();
        auto t1 = std::chrono::steady_clock::now();
        if (!counted || runtime.Finished()) continue;
        allocs += gAllocations.load(std::memory_order_relaxed) - before;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        at.push_back(engine::Time::unscaledTime);
        ++frames;
    }
    if (runtime.ExitStatus() != 0) {
        std::fprintf(stderr, "scene_bench: the %s run ended with status %d\n", what.c_str(), runtime.ExitStatus());
        return 1;
    }
    // SCENE_BENCH_TRACE=file: each counted frame's time (ms) and the game time it started at.
    if (const char* trace = std::getenv("SCENE_BENCH_TRACE")) {
        std::ofstream f(std::string(trace) + "-" + what + "-" + std::to_string(times) + (window ? "w" : "h"));
        for (size_t i = 0; i < ms.size(); ++i) f << at[i] << " " << ms[i] << "\n";
    }
    std::printf("result: %lld %.4f %.4f %.3f\n", frames, Percentile(ms, 0.5), Percentile(ms, 0.99),
                frames ? double(allocs) / double(frames) : 0.0);
    return 0;
}

struct Result {
    bool ok = false;
    long long frames = 0;
    double p50 = 0, p99 = 0, allocs = 0;
};

Result RunChild(const std::string& self, bool window, const std::string& what, int times, const fs::path& work) {
    std::string cmd = "'" + self + "' --case " + (window ? "window " : "headless ") + what + " " +
                      std::to_string(times) + " '" + work.string() + "' 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char line[4096];
    std::string out;
    while (fgets(line, sizeof line, p)) {
        out += line;
        if (std::sscanf(line, "result: %lld %lf %lf %lf", &r.frames, &r.p50, &r.p99, &r.allocs) == 4) r.ok = true;
    }
    int rc = pclose(p);
    if (rc != 0 || !r.ok) {
        std::fprintf(stderr, "scene_bench: case %s %s %dx failed:\n%s", window ? "window" : "headless", what.c_str(),
                     times, out.c_str());
        r.ok = false;
    }
    return r;
}

// The median of a case's rounds (p50 and p99 each); failed if any round failed.
Result Median(const std::vector<Result>& v) {
    Result m;
    std::vector<double> p50, p99;
    for (const Result& x : v) {
        if (!x.ok) return Result{};
        m.frames += x.frames;
        m.allocs = std::max(m.allocs, x.allocs);
        p50.push_back(x.p50);
        p99.push_back(x.p99);
    }
    m.ok = !v.empty();
    m.p50 = Percentile(p50, 0.5);
    m.p99 = Percentile(p99, 0.5);
    return m;
}

void Print(const char* label, const Result& r) {
    if (!r.ok) {
        std::printf("%-30s failed\n", label);
        return;
    }
    std::printf("%-30s %6lld frames   p50 %7.3f ms   p99 %7.3f ms   allocations/frame %.2f\n", label, r.frames, r.p50,
                r.p99, r.allocs);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "--case")
        return RunCase(args[1] == "window", args[2], std::atoi(args[3].c_str()), args[4]);

    fs::path work = fs::temp_directory_path() / ("skypatrol-scene-bench-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    Write(work / "route.play", kRoute);
    for (int times : {1, 4, 16}) {
        std::string error = MakeScenes(work / ("scenes" + std::to_string(times)), times);
        if (!error.empty()) {
            std::fprintf(stderr, "scene_bench: %s\n", error.c_str());
            return 1;
        }
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    std::printf("scene_bench: the gameplay scene, level 1 (and 10 where said), a scripted route (run, fight, fly); frames from %.1f s\n",
                kGameplayFrom);

    // SCENE_BENCH_ONLY=word runs only the cases whose label holds it (profiling one case).
    const char* only = std::getenv("SCENE_BENCH_ONLY");
    auto wanted = [&](const std::string& label) { return !only || label.find(only) != std::string::npos; };
    // The cases a ratio compares run in turn, round after round, and each reports the median of
    // its rounds: the host's load drifts within minutes, and two cases measured minutes apart
    // would compare the drift. SCENE_BENCH_ROUNDS=N changes how many.
    int rounds = 3;
    if (const char* n = std::getenv("SCENE_BENCH_ROUNDS")) rounds = std::clamp(std::atoi(n), 1, 20);
    struct Case {
        std::string label, key;
        bool window;
        std::string what;
        int times;
        bool paired;  // in a ratio against another case: run every round
    };
    std::vector<Case> cases;
    for (int times : {1, 4, 16})
        cases.push_back({"headless " + std::to_string(times) + "x", "", false, "gameplay", times, times != 4});
    if (display) {
        cases.push_back({"window fill floor", "fill floor", true, "fill", 1, true});
        cases.push_back({"window clear floor", "clear floor", true, "clear", 1, true});
        for (int times : {1, 4, 16})
            cases.push_back({"window " + std::to_string(times) + "x", "", true, "gameplay", times, times == 1});
        cases.push_back({"window 1x, sun shadows", "window 1x shadows", true, "shadows", 1, false});
        cases.push_back({"window 1x, scale 0.5", "window 1x half", true, "half", 1, false});
        cases.push_back({"window 1x, scale 0.5, day 10", "window 1x half day10", true, "half-day10", 1, false});
    } else {
        std::printf("no DISPLAY: the window cases are left out (run under xvfb-run)\n");
    }
    std::map<std::string, std::vector<Result>> runs;
    auto run = [&](const Case& c, int round) {
        const std::string key = c.key.empty() ? c.label : c.key;
        runs[key].push_back(RunChild(self, c.window, c.what, c.times, work));
        const std::string label = c.paired && rounds > 1 ? c.label + " #" + std::to_string(round + 1) : c.label;
        Print(label.c_str(), runs[key].back());
    };
    for (int round = 0; round < rounds; ++round)
        for (const Case& c : cases)
            if (c.paired && wanted(c.label)) run(c, round);
    for (const Case& c : cases)
        if (!c.paired && wanted(c.label)) run(c, 0);
    std::map<std::string, Result> r;
    for (auto& [k, v] : runs) r[k] = Median(v);
    if (rounds > 1) {
        std::printf("medians of %d rounds:\n", rounds);
        for (const Case& c : cases)
            if (c.paired && wanted(c.label)) Print(c.label.c_str(), r[c.key.empty() ? c.label : c.key]);
    }

    int status = 0;
    for (auto& [k, v] : r)
        if (!v.ok && wanted(k)) status = 1;
    if (r["window 1x"].ok && r["fill floor"].ok && r["fill floor"].p99 > 0)
        std::printf("ratio: gameplay_p99_vs_fill_floor = %.2f\n", r["window 1x"].p99 / r["fill floor"].p99);
    if (r["window 1x"].ok && r["clear floor"].ok && r["clear floor"].p99 > 0)
        std::printf("ratio: gameplay_p99_vs_clear_floor = %.2f\n", r["window 1x"].p99 / r["clear floor"].p99);
    if (r["window 1x shadows"].ok && r["fill floor"].ok && r["fill floor"].p99 > 0)
        std::printf("ratio: gameplay_sun_shadows_p99_vs_fill_floor = %.2f\n", r["window 1x shadows"].p99 / r["fill floor"].p99);
    if (r["window 1x half day10"].ok)
        std::printf("ratio: night_scale_0.5_p99_vs_budget = %.2f\n", r["window 1x half day10"].p99 / 16.7);
    if (r["headless 1x"].ok && r["headless 16x"].ok && r["headless 1x"].p99 > 0)
        std::printf("ratio: gameplay_16x_vs_1x_p99 = %.2f\n", r["headless 16x"].p99 / r["headless 1x"].p99);
    double worst = 0;
    for (auto& [k, v] : r)
        if (v.ok && k != "fill floor" && k != "clear floor") worst = std::max(worst, v.allocs);
    std::printf("allocations per gameplay frame: %.2f\n", worst);
    if (!std::getenv("SCENE_BENCH_KEEP")) fs::remove_all(work);
    return status;
}
