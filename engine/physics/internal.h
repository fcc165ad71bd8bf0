#pragma once
// Shared by the physics sources only: the Bullet objects behind the components and the state
// of one physics world.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class BoxCollider2D;
}

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// What a Bullet object stands for; the pair filter, the contact pass and casts read it.
struct Tag {
    Collider* collider = nullptr;  // a collider with an object of its own
    Rigidbody* body = nullptr;     // a body: its solid colliders are the shape's children
    const void* owner = nullptr;   // a body or a static object; never touches itself
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // moved by the solver
    bool parked = false;   // its body is out of the simulation: no pairs, no hits
};

inline const Tag* TagOf(const btCollisionObject* o) { return static_cast<const Tag*>(o->getUserPointer()); }

// Shapes keyed by kind and size, shared by every collider of that size.
class ShapeCache {
public:
    ~ShapeCache();
    btCollisionShape* Acquire(const ColliderShape& s);
    void Release(btCollisionShape* shape);
    // Deletes shapes nobody holds; only once no Bullet object points at them.
    void Collect();
    size_t Size() const { return entries_.size(); }

private:
    using Key = std::tuple<int, float, float, float>;
    struct Entry {
        std::unique_ptr<btCollisionShape> shape;
        int users = 0;
    };
    std::map<Key, Entry> entries_;
    std::unordered_map<const btCollisionShape*, Key> keys_;
    bool garbage_ = false;
};

// Zero when the n bytes (whole 4-byte words; n known where it is inlined) at a and b are equal.
inline uint64_t Diff(const void* a, const void* b, size_t n) {
    auto* p = static_cast<const unsigned char*>(a);
    auto* q = static_cast<const unsigned char*>(b);
    uint64_t d = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        d |= x ^ y;
    }
    if (i < n) {
        uint32_t x, y;
        std::memcpy(&x, p + i, 4);
        std::memcpy(&y, q + i, 4);
        d |= x ^ y;
    }
    return d;
}

// The local poses of an object and its ancestors as last synced: while they hold, its world
// pose has not moved and the sync can skip it without any world-space math. One level per
// cache line's worth, so a root object's check reads one line.
struct PoseStamp {
    static constexpr int kDepth = 8;  // deeper chains are always synced
    struct Level {
        const GameObject* object;
        Vec3 pos;
        Quat rot;
        Vec3 scale;
    };
    int depth = -1;  // -1: nothing taken yet
    Level levels[kDepth];

    // Bit for bit, in whole words and one branch: the sync runs this for every collider each
    // step. (A NaN pose is not taken for a new one every time either.)
    static bool Same(const Level& l, const GameObject* g) {
        const Transform& t = g->transform();
        uint64_t d = Diff(&t.localPosition(), &l.pos, sizeof(Vec3)) | Diff(&t.localRotation(), &l.rot, sizeof(Quat)) |
                     Diff(&t.localScale(), &l.scale, sizeof(Vec3));
        return l.object == g && d == 0;
    }
    bool Holds(const GameObject& o) const {
        if (depth < 0) return false;
        int i = 0;
        for (const GameObject* g = &o; g; g = g->Parent(), ++i)
            if (i >= depth || !Same(levels[i], g)) return false;
        return i == depth;
    }
    // The levels from o up to, not including, the ancestor top (a body's object): what places
    // o within top. False when top is not above o as it was taken.
    bool HoldsBelow(const GameObject& o, const GameObject* top) const {
        if (depth < 0) return false;
        int i = 0;
        for (const GameObject* g = &o; g != top; g = g->Parent(), ++i)
            if (!g || i >= depth || !Same(levels[i], g)) return false;
        return i < depth && levels[i].object == top;
    }
    void Take(const GameObject& o) {
        int i = 0;
        for (const GameObject* g = &o; g; g = g->Parent(), ++i) {
            if (i >= kDepth) {
                depth = -1;
                return;
            }
            const Transform& t = g->transform();
            levels[i] = {g, t.localPosition(), t.localRotation(), t.localScale()};
        }
        depth = i;
    }
};

// The versions of an object's transform and its ancestors' as last taken. A transform's version
// moves with every change of its local pose, its parent or its object's layer, so while all of
// them hold nothing has put the object anywhere new: one word a level to compare instead of a
// pose. Unused levels look at a transform that never changes, so every depth takes the same
// turns of the loop. A level is only read once the one below it holds: its parent is still its
// parent then, and alive.
inline const Transform kStillTransform{nullptr};

struct VersionStamp {
    static constexpr int kDepth = 6;  // deeper chains never hold
    const Transform* levels[kDepth];
    uint32_t versions[kDepth];
    int depth = kDepth;  // levels in use: the ones past it are the still transform

    VersionStamp() { Clear(); }
    void Clear() {  // holds nothing until taken
        for (int i = 0; i < kDepth; ++i) {
            levels[i] = &kStillTransform;
            versions[i] = 0;
        }
        versions[0] = 1;
        depth = kDepth;
    }
    bool Holds() const {
        for (int i = 0; i < kDepth; ++i)
            if (levels[i]->version() != versions[i]) return false;
        return true;
    }
    void Take(const GameObject& o) {
        int i = 0;
        for (const GameObject* g = &o; g; g = g->Parent(), ++i) {
            if (i >= kDepth) {
                Clear();
                return;
            }
            levels[i] = &g->transform();
            versions[i] = g->transform().version();
        }
        for (int k = i; k < depth; ++k) {
            levels[k] = &kStillTransform;
            versions[k] = 0;
        }
        depth = i;
    }
};

// The largest block of shape fields a collider can have watched (Collider::WatchShapeFields).
constexpr size_t kShapeFieldBytes = 24;

struct ColliderState {
    // What the every-step check reads comes first, together.
    Tag tag;
    btCollisionShape* shape = nullptr;  // from the cache
    bool flat = false;                  // a 2D box
    bool resolve = true;                // which body it belongs to is still to be found
    bool queued = false;                // in the pending list
    bool solidPart = false;             // a child of the body's shape
    unsigned char shapeFields[kShapeFieldBytes];  // the collider's watched fields, as last described
    Vec3 lossyScale;  // at the stamp's pose
    PoseStamp stamp;  // of the collider's object, as last refreshed

    size_t index = 0;                           // place in the world's list
    std::unique_ptr<btCollisionObject> object;  // static colliders and every trigger
    ColliderShape desc;
    Rigidbody* body = nullptr;  // the body it moves with
    Vec3 localPos;              // solid parts: pose in the body's frame
    Quat localRot;
    Vec3 pos;  // own object: the pose Bullet has
    Quat rot;
};

struct BodyState {
    // What the every-step sync reads comes first, together: its first three cache lines.
    Tag tag;
    bool queued = false;
    bool shapeDirty = true;
    bool wasActive = true;
    bool parked = false;  // out of the simulation (not simulated)
    bool forced = false;  // in the list of bodies with forces queued
    // As applied to Bullet.
    bool kinematic = false, gravity = true, freeze = false;
    float mass = 0, drag = -1, angularDrag = -1, friction = -1, dt = 0;
    std::unique_ptr<btRigidBody> body;
    VersionStamp stamp;  // of the body's object, as last pushed or written back
    Vec3 lastPos;  // the transform as last pushed or written back
    Quat lastRot;
    size_t index = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> children;  // solid ones, in the order of the compound's children
    std::vector<Collider*> attached;  // every collider moving with it, triggers too
};

// Only pairs that can matter reach the narrow phase: a trigger with anything, or a solid pair
// with at least one dynamic body; never within one owner; and the layer matrix allows it.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, Stay2D };

struct Event {
    EventKind kind;
    Collider* a;  // side 0; both null once dropped
    Collider* b;  // side 1
    uint8_t to = 2;       // sides [0, to) receive it
    uint8_t started = 0;  // sides whose delivery has begun
};

struct Pair {
    uint64_t key;  // lower collider id in the high half
    Collider* a;
    Collider* b;
    bool trigger;
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    using Tag = physics_detail::Tag;
    using ColliderState = physics_detail::ColliderState;
    using BodyState = physics_detail::BodyState;
    using Event = physics_detail::Event;
    using Pair = physics_detail::Pair;

    explicit Impl(PhysicsWorld* owner);
    ~Impl();

    PhysicsWorld* self;
    // Declared before the Bullet world so that they outlive it.
    physics_detail::PairFilter filter;
    physics_detail::ShapeCache shapes;
    btEmptyShape emptyShape;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Collider*> colliders;    // 3D, registered
    // Beside colliders, index for index: what each one's look at a sync reads. Shape fields
    // and the trigger flag are not among it: their setters queue the collider for a full check.
    // A static collider on a root object (the city's walls, a zone) is quiet: its transform is
    // watched, and while no watched transform changed it is not looked at at all. Chains keep
    // their ancestors' versions beside the records, in `watchUp`.
    enum : uint8_t { kFullCheck, kQuietCheck, kChainCheck, kOwnPartCheck };
    struct Watch {
        const Collider* collider = nullptr;
        const Transform* self = nullptr;  // the collider's own transform
        uint32_t selfVersion = 0;
        uint8_t check = kFullCheck;  // what the copies here allow
        bool parked = false;         // moves with a parked body: not looked at until it is back
        bool deep = false;           // chains: has ancestors
        uint8_t layer = 0;           // own parts
        Vec3 scale;                  // own parts: moving the body moves it along, only its scale counts
    };
    struct WatchUp {
        static constexpr int kUp = physics_detail::VersionStamp::kDepth - 1;
        // The ancestors' transforms, unused levels at one that never changes.
        const Transform* up[kUp] = {};
        uint32_t upVersions[kUp] = {};
    };
    std::vector<Watch> watch;
    std::vector<WatchUp> watchUp;
    // A byte a collider, kept with its record's check and parked flag: the sync runs through
    // these and reads a record only for a collider it has to look at (the city's walls it
    // passes by cost a byte each, not a record).
    enum : uint8_t { kLookParked = 1, kLookQuiet = 2 };
    std::vector<uint8_t> looks;
    void SetCheck(size_t i, uint8_t check) {
        watch[i].check = check;
        looks[i] = uint8_t((looks[i] & kLookParked) | (check == kQuietCheck ? kLookQuiet : 0));
    }
    void SetParked(size_t i, bool parked) {
        watch[i].parked = parked;
        looks[i] = uint8_t((looks[i] & kLookQuiet) | (parked ? kLookParked : 0));
    }
    uint32_t quietSeen = 0;  // the count of watched transforms' changes at the last sync
    void Recache(const Collider& c);
    std::vector<BoxCollider2D*> colliders2D;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> pendingColliders;  // registered or re-homed since the last sync
    std::vector<Rigidbody*> pendingBodies;
    std::vector<Rigidbody*> forced;   // forces queued since the last step
    std::vector<Rigidbody*> dynamic;  // bodies the solver moves, rebuilt when that changes
    bool dynamicStale = true;
    std::vector<Collider*> syncingColliders;  // the pending ones being refreshed now
    uint32_t matrixVersion = 0;
    bool adopted = false;
    bool kinematicWoke = false;  // a resting kinematic body was moved since the last step
    bool deferAabbs = false;  // syncing right before a step, which updates awake boxes itself

    // Contacts.
    std::vector<Pair> pairs;  // touching after the last step, sorted by key
    std::vector<Pair> scratch;
    std::vector<Event> events;
    std::vector<std::vector<Event>*> delivering;  // lists being delivered, outermost first
    struct Rect2D {
        Collider* c;
        Rect r;
    };
    std::vector<Rect2D> rects;

    // Sync (physics_world.cpp).
    void Adopt();
    void SyncAll();
    void SyncPending();
    bool Holds(const Collider& c) const;  // nothing about it changed since its last refresh
    void Refresh(Collider& c);
    void Update(Collider& c);  // Refresh once it is known that something changed
    // A collider with a Bullet object of its own whose shape fields and trigger flag held but
    // whose chain of transforms moved (a car's door handle, a zone carried along): when only its
    // pose changed, that is brought to Bullet as Update would and true comes back; otherwise
    // it is left to the full check.
    bool Moved(Collider& c);
    // A collider's object put at a new world pose, woken, its box updated; nothing if it is there.
    void MoveObject(ColliderState& s, Vec3 p, Quat r);
    void Refresh(Rigidbody& b);
    void PushPose(Rigidbody& b);
    void Park(Rigidbody& b);
    void Unpark(Rigidbody& b);
    void DropPairs(btCollisionObject& o);
    void FindPairs(btCollisionObject& o);
    void Rebuild(Rigidbody& b);
    void Configure(Rigidbody& b);
    btVector3 Inertia(const btCollisionShape* shape, float mass) const;
    void Requeue(Collider& c);  // also drops its fast check until its next refresh
    void ApplyForces(float dt);
    void WakeTouching();
    void WakeKinematicsAround(const btCollisionObject& o);
    void WriteBack();
    void MarkShapeDirty(Rigidbody& b);
    void Detach(Collider& c);
    void DropSolidPart(Collider& c);
    void DropObject(ColliderState& s);
    Rigidbody* FindBody(const Collider& c) const;

    // Contacts (contacts.cpp).
    void ScanContacts();
    void Scan2D();
    void Deliver(std::vector<Event>& list);
    // A collider leaves: its trigger overlaps end (with exits when notify) and nothing queued
    // still names it. Forget drops it from lists being delivered (its memory is going).
    void EndPairsOf(Collider* c, bool notify);
    void Forget(Collider* c);
    static Collider* Resolve(const Tag* t, int childIndex);
};

}  // namespace engine
