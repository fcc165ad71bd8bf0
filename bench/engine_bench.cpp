// Frame dispatch and routine scheduling costs of the engine core, each beside a baseline.
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"

// Counts heap allocations so a steady-state frame can be shown to make none.
// The replacement pairs malloc with free on purpose; GCC cannot see that across the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

// Three component types with real (tiny) work so the calls cannot be folded away.
struct Mover : Component {
    float x = 0;
    void Update() override { x += Time::deltaTime; }
    void FixedUpdate() override { x -= 0.001f; }
    void LateUpdate() override { x *= 0.999f; }
};
struct Spinner : Component {
    float a = 0;
    void Update() override { a += 1; }
    void FixedUpdate() override { a -= 0.5f; }
    void LateUpdate() override { a *= 0.5f; }
};
struct Counter : Component {
    int n = 0;
    void Update() override { ++n; }
    void FixedUpdate() override { --n; }
    void LateUpdate() override { n ^= 1; }
};

constexpr int kComponents = 10000;
// 1/50 s frames: exactly one fixed step each, so Update, FixedUpdate and LateUpdate all run.
constexpr float kFrame = 0.02f;

std::map<std::string, double> gResults;

void Populate(World& w) {
    for (int i = 0; i < kComponents; ++i) {
        GameObject* o = w.CreateObject("o");
        if (i % 3 == 0) o->AddComponent<Mover>();
        else if (i % 3 == 1) o->AddComponent<Spinner>();
        else o->AddComponent<Counter>();
    }
}

// Counts the world's passes, to show that each frame runs every pass exactly once, as the raw
// loop does (one component more on the world's side, of 10,000).
struct PassCounter : Component {
    long long fixed = 0, updates = 0, late = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    void LateUpdate() override { ++late; }
};

void BM_WorldFrameDispatch(benchmark::State& state) {
    Time::timeScale = 1;
    World w;
    Populate(w);
    auto* passes = w.CreateObject("passes")->AddComponent<PassCounter>();
    w.Frame(kFrame);
    long long frames = 0, fixed0 = passes->fixed, late0 = passes->late;
    for (auto _ : state) {
        w.Frame(kFrame);
        ++frames;
    }
    state.counters["fixed_per_frame"] = double(passes->fixed - fixed0) / double(frames ? frames : 1);
    state.counters["late_per_frame"] = double(passes->late - late0) / double(frames ? frames : 1);
}

void BM_RawVirtualLoop(benchmark::State& state) {
    World w;
    Populate(w);
    w.Frame(kFrame);
    std::vector<Component*> comps = w.AllComponents();
    for (auto _ : state) {
        for (Component* c : comps) c->FixedUpdate();
        for (Component* c : comps) c->Update();
        for (Component* c : comps) c->LateUpdate();
        benchmark::ClobberMemory();
    }
}

struct Sleeper : Component {
    float period = 1;
    int wakes = 0;
    Routine Sleep(float p) {
        for (;;) {
            co_await WaitForSeconds{p};
            ++wakes;
        }
    }
};

// Both worlds hold the same 10,000 owners; only the number of waiting routines differs.
// `sleepers` routines with a period of `period` frames, staggered so that 100 are due each frame.
void RoutineWorld(World& w, int owners, int sleepers, int period) {
    std::vector<Sleeper*> all;
    for (int i = 0; i < owners; ++i) all.push_back(w.CreateObject("s")->AddComponent<Sleeper>());
    w.Frame(kFrame);
    int perFrame = sleepers / period;
    for (int i = 0; i < sleepers; ++i) {
        all[i]->StartRoutine(all[i]->Sleep(period * kFrame));
        if ((i + 1) % perFrame == 0) w.Frame(kFrame);  // stagger
    }
}

void BM_Routines10000With1PercentDue(benchmark::State& state) {
    Time::timeScale = 1;
    World w;
    RoutineWorld(w, 10000, 10000, 100);
    for (auto _ : state) w.Frame(kFrame);
}

void BM_RoutinesOnlyThe100Due(benchmark::State& state) {
    Time::timeScale = 1;
    World w;
    RoutineWorld(w, 10000, 100, 1);
    for (auto _ : state) w.Frame(kFrame);
}

void BM_SteadyFrameAllocations(benchmark::State& state) {
    Time::timeScale = 1;
    World w;
    Populate(w);
    RoutineWorld(w, 1000, 1000, 10);
    for (int i = 0; i < 200; ++i) w.Frame(kFrame);  // warm up: vectors reach their capacity
    long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        w.Frame(kFrame);
        ++frames;
    }
    double perFrame = double(gAllocations.load() - before) / double(frames ? frames : 1);
    state.counters["allocs_per_frame"] = perFrame;
    gResults["allocs"] = perFrame;
}

BENCHMARK(BM_WorldFrameDispatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawVirtualLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Routines10000With1PercentDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesOnlyThe100Due)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args = bench::WithRepetitions(argc, argv);
    int n = int(args.size()) - 1;
    benchmark::Initialize(&n, args.data());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratio("dispatch_vs_raw_virtual", "BM_WorldFrameDispatch", "BM_RawVirtualLoop");
    reporter.Ratio("routines_10000_1pct_vs_only_100", "BM_Routines10000With1PercentDue", "BM_RoutinesOnlyThe100Due");
    if (gResults.count("allocs")) std::printf("allocations per steady frame: %.2f\n", gResults["allocs"]);
    benchmark::Shutdown();
    return 0;
}
