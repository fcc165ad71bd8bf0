// One physics step of a city through engine/physics, beside the same city stepped by Bullet
// directly: 500 static buildings on a ground slab, 100 walking capsules (pedestrians), 200
// trigger zones along the streets and 100 line casts a step. Both worlds use the same Bullet
// settings (the broadphase's lead for movers too); the raw one does no contact bookkeeping at
// all, so the ratio is our whole cost.
// The same step without the casts (which cost the same on both sides and hide the layer's own
// share), and a city whose walkers are kinematic and moved by setting their pose each step, as
// the game moves its cars and pedestrians.
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Columns run along x and rows along z.
constexpr int kCols = 25, kRows = 20;  // 500 buildings
constexpr float kPitch = 20;           // one block and one street
constexpr int kWalkers = 100;
constexpr int kZones = 200;
// Has to be even: City adds the casts in pairs.
constexpr int kCasts = 100;
// 100 steps of 0.02 s are 2 seconds. A capsule 1.8 tall starts with its centre at 0.95, so it has
// 0.05 to fall.
constexpr int kWarmup = 100;           // steps before measuring: the walkers have landed
constexpr float kDt = 0.02f;
constexpr float kSpeed = 1.5f;
constexpr float kMass = 70;

// A small linear congruential generator with a fixed seed, so each run builds the same city. The
// arithmetic relies on uint32_t wrapping at 2^32.
struct Rng {
    uint32_t s = 12345;
    float Next() {  // [0, 1)
        s = s * 1664525u + 1013904223u;
        // The low 8 bits, the least random ones in such a generator, are dropped. The 24 left fit
        // a float exactly, so the largest result is 16777215 / 16777216, still below 1.
        return float(s >> 8) / float(1 << 24);
    }
    // Rounding in the sum can give b itself, although Next stays below 1.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// size holds whole edge lengths; RawCity halves them for Bullet's box shape.
struct Building {
    Vec3 center, size;
};
struct Segment {
    Vec3 from, to;
};

// The same city for both worlds.
struct City {
    std::vector<Building> buildings;
    std::vector<Vec3> walkers, zones;
    std::vector<Segment> casts;
    // One unit thick with its centre at -0.5, so the walking surface is y = 0. The extra 100
    // leaves a margin: along x the slab runs from -50 to 550, while the blocks stand at 0 to 480.
    Building ground{{kCols * kPitch / 2, -0.5f, kRows * kPitch / 2}, {kCols * kPitch + 100, 1, kRows * kPitch + 100}};

    City() {
        Rng rng;
        for (int i = 0; i < kCols; ++i)
            for (int j = 0; j < kRows; ++j) {
                // A braced list is evaluated from left to right, so the draws come in a fixed
                // order. An extra draw here would shift everything placed after it.
                Vec3 size{rng.Range(12, 16), rng.Range(10, 40), rng.Range(12, 16)};
                // Half the height as the centre stands the box on the ground. Blocks reach at most
                // 8 from their grid line and the street line is 10 away, so walkers and zones
                // start clear of the walls.
                buildings.push_back({{i * kPitch, size.y / 2, j * kPitch}, size});
            }
        // Walkers and zones share the streets that run along x, halfway between blocks.
        for (int k = 0; k < kWalkers; ++k)
            walkers.push_back({rng.Range(0, kCols * kPitch), 0.95f, (k % kRows) * kPitch + kPitch / 2});
        // The remainder deals the zones out over the 20 streets, 10 to each; the walkers above get
        // 5 to each.
        for (int k = 0; k < kZones; ++k)
            zones.push_back({rng.Range(0, kCols * kPitch), 1, (k % kRows) * kPitch + kPitch / 2});
        for (int k = 0; k < kCasts / 2; ++k) {
            // Down onto a roof or the street (a character's ground check, a camera probe).
            Vec3 top{rng.Range(0, kCols * kPitch), 45, rng.Range(0, kRows * kPitch)};
            // Runs from 45, above the highest roof at 40, down to -1, so it crosses a roof or the
            // ground's top face at 0.
            casts.push_back({top, top - Vec3{0, 46, 0}});
            // Across the blocks at head height (line of sight).
            Vec3 eye{rng.Range(0, kCols * kPitch), 1.6f, (k % kRows) * kPitch + kPitch / 2};
            Vec3 dir = Quat::Euler(0, rng.Range(0, 360), 0) * Vec3::Forward();
            casts.push_back({eye, eye + dir * 50});
        }
    }
    // Walkers turn around every 8 seconds.
    static float Heading(int walker, long long step) {
        // 400 steps of 0.02 s make the 8 seconds. At step 0 walker 0 heads for +x and walker 1 for
        // -x; at step 400 they swap. One leg is 12 units long, so nobody gets near the slab's
        // edge. Walkers on one street have indices 20 apart, hence the same parity and the same
        // direction.
        bool east = ((walker + step / 400) % 2) == 0;
        return east ? kSpeed : -kSpeed;
    }
};

// Built on the first call and then shared read-only, so both worlds take their boxes, walkers and
// casts from the same numbers.
const City& TheCity() {
    static City city;
    return city;
}

// ---- through engine/physics ----

class Walker : public Component {
public:
    int index = 0;
    // Points at EngineCity::step, so all walkers turn on the same step as the city counts it. The
    // city must therefore stay at one address while its walkers live.
    long long* step = nullptr;
    Rigidbody* rb = nullptr;
    void FixedUpdate() override {
        if (rb->isKinematic) {
            // 1.5 * 0.02 moves the walker 0.03 units a step; its height stays as placed.
            transform().SetLocalPosition(transform().localPosition() + Vec3{City::Heading(index, *step) * kDt, 0, 0});
            return;
        }
        // Pushes in proportion to how far the horizontal velocity is from the target, leaving y to
        // gravity and the ground. RawCity::Step writes the same rule as a velocity change with 5 *
        // kDt, so the factor 5 has to match in both places.
        Vec3 v = rb->velocity();
        Vec3 target{City::Heading(index, *step), 0, 0};
        rb->AddForce((target - Vec3{v.x, 0, v.z}) * (5 * kMass));
    }
};

// Counts entries and exits of all zones in one static. It runs on from one benchmark to the next,
// so each takes its value before the loop and reports the difference.
class Zone : public Component {
public:
    static inline long long visits = 0;
    void OnTriggerEnter(Collider&) override { ++visits; }
    void OnTriggerExit(Collider&) override { ++visits; }
};

struct EngineCity {
    World world;
    PhysicsWorld physics;
    long long step = 0;

    bool kinematic;

    explicit EngineCity(bool kinematicWalkers = false) : kinematic(kinematicWalkers) {
        // These are global to all worlds, so they are set before the warm-up steps. A fixed step
        // as long as the frame passed in Step is what gives one physics step per frame.
        Time::timeScale = 1;
        Time::fixedDeltaTime = kDt;
        world.AddSystem(&physics);
        const City& c = TheCity();
        // A collider without a Rigidbody, the counterpart of the zero-mass bodies in RawCity.
        auto box = [&](const char* name, const Building& b) {
            GameObject* o = world.CreateObject(name);
            o->transform().SetPosition(b.center);
            o->AddComponent<BoxCollider>()->SetSize(b.size);
        };
        box("ground", c.ground);
        for (const Building& b : c.buildings) box("building", b);
        for (int k = 0; k < kWalkers; ++k) {
            GameObject* o = world.CreateObject("walker");
            o->transform().SetPosition(c.walkers[k]);
            auto* rb = o->AddComponent<Rigidbody>();
            rb->mass = kMass;
            rb->isKinematic = kinematic;
            rb->useGravity = !kinematic;
            // Keeps the capsules upright; RawCity does it with an angular factor of 0.
            rb->freezeRotation = true;
            rb->angularDrag = 0;
            auto* cap = o->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.3f);
            cap->SetHeight(1.8f);
            auto* w = o->AddComponent<Walker>();
            w->index = k;
            w->step = &step;
            w->rb = rb;
        }
        for (const Vec3& z : c.zones) {
            GameObject* o = world.CreateObject("zone");
            o->transform().SetPosition(z);
            auto* t = o->AddComponent<BoxCollider>();
            t->SetSize({2, 2, 2});
            t->SetTrigger(true);
            o->AddComponent<Zone>();
        }
        // Runs inside the constructor, so the benchmarks build and settle a city before their
        // timed loop begins. The turn counter stands at 100 by then.
        for (int i = 0; i < kWarmup; ++i) Step();
    }
    int Step(bool casts = true) {
        world.Frame(kDt);  // exactly one physics step
        // Counted after the frame, so the walkers see the number of finished steps. RawCity keeps
        // the same order, and the two cities turn on the same step.
        ++step;
        int hits = 0;
        if (casts)
            for (const Segment& s : TheCity().casts) hits += Physics::Linecast(s.from, s.to);
        return hits;
    }
};

// ---- Bullet directly ----

struct RawCity {
    // The world keeps pointers to the four objects declared before it, so they must be built first
    // and destroyed last. Shapes and bodies come after it and are freed before it, which is why
    // the destructor has work to do.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> walkers;
    long long step = 0;

    // Finds the closest hit among objects that push back, so the trigger zones are passed through.
    // The override also replaces the base class's group and mask test: only the contact response
    // flag decides.
    struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o->hasContactResponse();
        }
    };

    bool kinematic;

    explicit RawCity(bool kinematicWalkers = false) : kinematic(kinematicWalkers) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the broadphase boxes of active objects only, so the sleeping
        // buildings and zones cost nothing here in a step.
        world.setForceUpdateAllAabbs(false);
        // The same broadphase as the engine's.
        broadphase.setVelocityPrediction(PhysicsWorld::kMoverBoxLead);
        const City& c = TheCity();
        auto staticBox = [&](const Building& b) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2)));
            // Mass 0 makes the body static in Bullet. There is no motion state, so the pose comes
            // from the start transform.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform.setOrigin(btVector3(b.center.x, b.center.y, b.center.z));
            auto body = std::make_unique<btRigidBody>(info);
            world.addRigidBody(body.get());
            // The world holds only a raw pointer; objects owns the body. Moving the unique_ptr
            // does not move the body, so that pointer stays good.
            objects.push_back(std::move(body));
        };
        staticBox(c.ground);
        for (const Building& b : c.buildings) staticBox(b);
        // Bullet takes the distance between the centres of the two round ends: 1.2 + 2 * 0.3 gives
        // the engine capsule's height of 1.8.
        shapes.push_back(std::make_unique<btCapsuleShape>(0.3f, 1.2f));
        btCollisionShape* capsule = shapes.back().get();
        btVector3 inertia;
        capsule->calculateLocalInertia(kMass, inertia);
        for (const Vec3& p : c.walkers) {
            btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : kMass, nullptr, capsule,
                                                          kinematic ? btVector3(0, 0, 0) : inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            auto body = std::make_unique<btRigidBody>(info);
            body->setSleepingThresholds(0.1f, 0.1f);
            body->setAngularFactor(0);
            if (kinematic) {
                // Seen by the trigger zones, never paired with the buildings, like the engine's.
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // Has to be set before the body is added. Mass 0 leaves the static flag on too,
                // and addRigidBody puts static bodies to sleep unless deactivation is disabled.
                // Asleep, the walker's broadphase box would not follow the poses set in Step.
                body->setActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            } else {
                world.addRigidBody(body.get());
            }
            // Borrowed pointer, taken before the move below empties body.
            walkers.push_back(body.get());
            objects.push_back(std::move(body));
        }
        // Half extents of 1 make the same 2 x 2 x 2 box as the engine's zones. One shape serves
        // all of them.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
        btCollisionShape* zoneShape = shapes.back().get();
        for (const Vec3& z : c.zones) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(zoneShape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(z.x, z.y, z.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // The mask lets zones pair with dynamic and kinematic walkers but not with buildings,
            // the ground or each other.
            world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::KinematicFilter);
            // Zones never move, so they can sleep and keep the box computed when they were added.
            o->forceActivationState(ISLAND_SLEEPING);
            objects.push_back(std::move(o));
        }
        for (int i = 0; i < kWarmup; ++i) Step();
    }
    // The world's own destructor still walks through its objects, and these are freed before it
    // runs, so they are taken out first.
    ~RawCity() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    int Step(bool casts = true) {
        for (int k = 0; k < kWalkers; ++k) {
            btRigidBody* b = walkers[k];
            if (kinematic) {
                btTransform t = b->getWorldTransform();
                t.getOrigin().setX(t.getOrigin().x() + City::Heading(k, step) * kDt);
                b->setWorldTransform(t);
                continue;
            }
            btVector3 v = b->getLinearVelocity();
            // From rest, a walker heading for +x gains 1.5 * 5 * 0.02 = 0.15 in the first step,
            // and less as it nears its speed. The y part is 0, so falling is left alone.
            btVector3 dv = (btVector3(City::Heading(k, step), 0, 0) - btVector3(v.x(), 0, v.z())) * (5 * kDt);
            b->setLinearVelocity(v + dv);
            // Setting a velocity does not wake a sleeping body in Bullet.
            b->activate(true);
        }
        // With 0 as the maximum of substeps Bullet takes one step of exactly the time given, with
        // no remainder carried to the next call.
        world.stepSimulation(kDt, 0, kDt);
        ++step;
        int hits = 0;
        if (!casts) return hits;
        for (const Segment& s : TheCity().casts) {
            btVector3 from(s.from.x, s.from.y, s.from.z), to(s.to.x, s.to.y, s.to.z);
            SolidRay ray(from, to);
            world.rayTest(from, to, ray);
            hits += ray.hasHit();
        }
        return hits;
    }
};

// The library may call this several times with growing iteration counts; each call builds a fresh
// city, untimed. cast_hits is the count of the last step only, to be held against the raw
// benchmark's, while zone_events adds up over all timed steps.
void BM_PhysicsStep(benchmark::State& state) {
    auto city = std::make_unique<EngineCity>();
    long long visits0 = Zone::visits;
    int hits = 0;
    for (auto _ : state) hits = city->Step();
    state.counters["cast_hits"] = hits;
    state.counters["zone_events"] = double(Zone::visits - visits0);
    state.counters["pairs"] = double(city->physics.ContactPairs());
}

void BM_RawBulletStep(benchmark::State& state) {
    auto city = std::make_unique<RawCity>();
    int hits = 0;
    for (auto _ : state) hits = city->Step();
    state.counters["cast_hits"] = hits;
    state.counters["manifolds"] = city->dispatcher.getNumManifolds();
}

// The step alone, and the step of a city of kinematic movers (no casts either).
void BM_PhysicsStepNoCasts(benchmark::State& state) {
    auto city = std::make_unique<EngineCity>();
    for (auto _ : state) city->Step(false);
    state.counters["pairs"] = double(city->physics.ContactPairs());
}

void BM_RawBulletStepNoCasts(benchmark::State& state) {
    auto city = std::make_unique<RawCity>();
    for (auto _ : state) city->Step(false);
}

// Here the walkers are moved by pose, so the zone events show that triggers still notice them.
void BM_PhysicsKinematicMovers(benchmark::State& state) {
    auto city = std::make_unique<EngineCity>(true);
    long long visits0 = Zone::visits;
    for (auto _ : state) city->Step(false);
    state.counters["zone_events"] = double(Zone::visits - visits0);
    state.counters["pairs"] = double(city->physics.ContactPairs());
}

void BM_RawBulletKinematicMovers(benchmark::State& state) {
    auto city = std::make_unique<RawCity>(true);
    for (auto _ : state) city->Step(false);
    state.counters["manifolds"] = city->dispatcher.getNumManifolds();
}

// The casts alone, on the settled worlds.
void BM_PhysicsCasts(benchmark::State& state) {
    auto city = std::make_unique<EngineCity>();
    for (auto _ : state) {
        int hits = 0;
        // No step runs between iterations, so each one repeats the same casts on the same poses.
        for (const Segment& s : TheCity().casts) hits += Physics::Linecast(s.from, s.to);
        // Without this the compiler could drop work whose result nobody reads.
        benchmark::DoNotOptimize(hits);
    }
}

void BM_RawBulletCasts(benchmark::State& state) {
    auto city = std::make_unique<RawCity>();
    for (auto _ : state) {
        int hits = 0;
        for (const Segment& s : TheCity().casts) {
            btVector3 from(s.from.x, s.from.y, s.from.z), to(s.to.x, s.to.y, s.to.z);
            RawCity::SolidRay ray(from, to);
            city->world.rayTest(from, to, ray);
            hits += ray.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PhysicsStepNoCasts)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_RawBulletStepNoCasts)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PhysicsKinematicMovers)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_RawBulletKinematicMovers)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PhysicsCasts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletCasts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args = bench::WithRepetitions(argc, argv);
    // The last entry of args is left out of the count. Initialize takes out the flags it knows,
    // changing n and the array in place.
    int n = int(args.size()) - 1;
    benchmark::Initialize(&n, args.data());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios need finished results, so they come after the run. The strings repeat the
    // benchmark function names and the compiler does not check them: a rename has to be made here
    // too.
    reporter.Ratio("physics_step_vs_raw_bullet", "BM_PhysicsStep", "BM_RawBulletStep");
    reporter.Ratio("physics_step_no_casts_vs_raw_bullet", "BM_PhysicsStepNoCasts", "BM_RawBulletStepNoCasts");
    reporter.Ratio("kinematic_movers_vs_raw_bullet", "BM_PhysicsKinematicMovers", "BM_RawBulletKinematicMovers");
    reporter.Ratio("line_casts_vs_raw_bullet", "BM_PhysicsCasts", "BM_RawBulletCasts");
    benchmark::Shutdown();
    return 0;
}
