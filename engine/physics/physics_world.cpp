#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/internal.h"
#include "engine/physics/physics.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kMinMass = 1e-6f;
// Bullet's defaults (0.8 m/s) would put a slowly rolling car to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kPoseEpsilon = 1e-5f;

// Bullet's activate(true), without the call into it for a body already awake with its sleep
// clock at zero (a walker moved every step).
inline void Wake(btCollisionObject& o) {
    if (o.getActivationState() != ACTIVE_TAG || o.getDeactivationTime() != 0) o.activate(true);
}

bool Near(Vec3 a, Vec3 b) { return (a - b).SqrLength() <= kPoseEpsilon * kPoseEpsilon; }
bool Near(Quat a, Quat b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d >= 1 - kPoseEpsilon;
}

// Bullet keeps (1 - damping)^dt of the velocity per step; the game's drag keeps 1 - drag * dt.
float Damping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float keep = std::max(0.f, 1 - drag * dt);
    return std::clamp(1 - std::pow(keep, 1 / dt), 0.f, 1.f);
}

template <class T>
void EraseOne(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

uint32_t NextColliderId() {
    static uint32_t next = 0;
    return ++next;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // A proxy's group tells what it is (dynamic body, kinematic body, static solid, trigger): the
    // pairs found most (a walker and the street under it) go without reading anything further.
    constexpr int kTakesPart = btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger;
    if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kTakesPart)) return false;
    const Tag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Tag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || a->owner == b->owner || a->parked || b->parked) return false;
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
    return Physics::LayersCollide(a->layer, b->layer);
}

PhysicsWorld::Impl::Impl(PhysicsWorld* owner) : self(owner) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Sleeping and static objects keep their boxes; whatever moves them updates them.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    broadphase.setVelocityPrediction(kMoverBoxLead);
    matrixVersion = Physics::MatrixVersion();
    // Room for a crowded street's contacts, so a step that touches more than the last one
    // allocates nothing.
    pairs.reserve(1024);
    scratch.reserve(1024);
}

PhysicsWorld::Impl::~Impl() = default;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Whatever is still registered forgets this world quietly; the world may outlive it.
    Impl& m = *impl_;
    for (Collider* c : m.colliders) {
        m.DropObject(*c->state_);
        c->state_.reset();
        c->physics_ = nullptr;
    }
    for (BoxCollider2D* c : m.colliders2D) {
        c->state_.reset();
        c->physics_ = nullptr;
    }
    for (Rigidbody* b : m.bodies) {
        if (b->state_->body) m.world.removeRigidBody(b->state_->body.get());
        b->state_.reset();
        b->physics_ = nullptr;
    }
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    Impl& m = *impl_;
    m.world.setGravity(ToBt(g));
    for (Rigidbody* b : m.bodies)
        if (BodyState& s = *b->state_; s.body && s.gravity && !s.kinematic) {
            s.body->setGravity(ToBt(g));
            s.body->activate(true);
        }
}

size_t PhysicsWorld::ContactPairs() const { return impl_->pairs.size(); }

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

void PhysicsWorld::OnFixedStep() {
    Impl& m = *impl_;
    // The step itself updates the boxes of everything awake: the sync need not do it first.
    m.deferAabbs = true;
    m.SyncAll();
    m.deferAabbs = false;
    float dt = Time::fixedDeltaTime;
    m.ApplyForces(dt);
    if (m.kinematicWoke) m.WakeTouching();
    m.world.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.ScanContacts();
    m.Scan2D();
}

void PhysicsWorld::OnComponentDestroyed(Component* c) {
    if (auto* col = dynamic_cast<Collider*>(c)) {
        if (col->physics_ == this) Remove(col, false);
        impl_->Forget(col);
    } else if (auto* b = dynamic_cast<Rigidbody*>(c); b && b->physics_ == this) {
        Remove(b);
    }
}

// ---- registration ----

void PhysicsWorld::Add(Collider* c) {
    if (c->physics_) return;
    Impl& m = *impl_;
    if (!c->id_) c->id_ = NextColliderId();
    c->state_ = std::make_unique<ColliderState>();
    ColliderState& s = *c->state_;
    s.tag.collider = c;
    if (c->Is2D()) {
        auto* box = dynamic_cast<BoxCollider2D*>(c);
        if (!box) {
            c->state_.reset();
            return;
        }
        c->physics_ = this;
        s.flat = true;
        s.index = m.colliders2D.size();
        m.colliders2D.push_back(box);
        return;
    }
    c->physics_ = this;
    s.index = m.colliders.size();
    m.colliders.push_back(c);
    Impl::Watch w;
    w.collider = c;
    w.self = &c->transform();
    m.watch.push_back(w);
    m.watchUp.emplace_back();
    m.looks.push_back(0);
    m.Requeue(*c);
}

void PhysicsWorld::Remove(Collider* c, bool notify) {
    if (c->physics_ != this) return;
    Impl& m = *impl_;
    ColliderState& s = *c->state_;
    if (s.flat) {  // no virtual calls here: this runs from the collider's destructor too
        BoxCollider2D* last = m.colliders2D.back();
        m.colliders2D[s.index] = last;
        last->state_->index = s.index;
        m.colliders2D.pop_back();
    } else {
        Collider* last = m.colliders.back();
        m.colliders[s.index] = last;
        m.watch[s.index] = m.watch.back();
        m.watchUp[s.index] = m.watchUp.back();
        m.looks[s.index] = m.looks.back();
        last->state_->index = s.index;
        m.colliders.pop_back();
        m.watch.pop_back();
        m.watchUp.pop_back();
        m.looks.pop_back();
        if (s.queued) EraseOne(m.pendingColliders, c);
        if (Rigidbody* body = s.body) {
            bool wasSolid = s.solidPart;
            m.Detach(*c);
            // The body must stop using this shape before anything else looks at it.
            if (wasSolid && notify) m.Refresh(*body);
        }
        m.DropObject(s);
        m.shapes.Release(s.shape);
    }
    std::unique_ptr<ColliderState> gone = std::move(c->state_);
    c->physics_ = nullptr;
    m.EndPairsOf(c, notify);
}

void PhysicsWorld::Add(Rigidbody* b) {
    if (b->physics_) return;
    Impl& m = *impl_;
    b->physics_ = this;
    b->state_ = std::make_unique<BodyState>();
    BodyState& s = *b->state_;
    s.tag.body = b;
    s.tag.owner = b;
    s.index = m.bodies.size();
    m.bodies.push_back(b);
    s.queued = true;
    m.pendingBodies.push_back(b);
    // Colliders below it may belong to it now.
    for (Collider* c : b->gameObject().GetComponentsInChildren<Collider>(true))
        if (c->physics_ == this && !c->state_->flat) {
            c->state_->resolve = true;
            m.Requeue(*c);
        }
}

void PhysicsWorld::Remove(Rigidbody* b) {
    if (b->physics_ != this) return;
    Impl& m = *impl_;
    BodyState& s = *b->state_;
    Rigidbody* last = m.bodies.back();
    m.bodies[s.index] = last;
    last->state_->index = s.index;
    m.bodies.pop_back();
    if (s.queued) EraseOne(m.pendingBodies, b);
    if (s.forced) EraseOne(m.forced, b);
    m.dynamicStale = true;
    if (s.body) m.world.removeRigidBody(s.body.get());
    // Its colliders stay; they become static or join a body further up at the next sync.
    for (Collider* c : s.attached) {
        ColliderState& cs = *c->state_;
        cs.body = nullptr;
        cs.solidPart = false;
        cs.resolve = true;
        m.SetParked(cs.index, false);  // its refresh brings it back
        m.Requeue(*c);
    }
    b->state_.reset();
    b->physics_ = nullptr;
    b->velocity_ = b->angularVelocity_ = Vec3{};
    b->force_ = b->acceleration_ = b->impulse_ = b->velocityChange_ = Vec3{};
}

void PhysicsWorld::Changed(Collider* c) {
    if (c->physics_ != this || c->state_->flat) return;
    impl_->Requeue(*c);
}

void PhysicsWorld::QueueForces(Rigidbody* b) {
    if (b->physics_ != this || b->state_->forced) return;
    b->state_->forced = true;
    impl_->forced.push_back(b);
}

// ---- sync ----

void PhysicsWorld::Impl::Requeue(Collider& c) {
    ColliderState& s = *c.state_;
    SetCheck(s.index, kFullCheck);
    if (s.queued) return;
    s.queued = true;
    pendingColliders.push_back(&c);
}

void PhysicsWorld::Impl::MarkShapeDirty(Rigidbody& b) {
    BodyState& s = *b.state_;
    s.shapeDirty = true;
    if (s.queued) return;
    s.queued = true;
    pendingBodies.push_back(&b);
}

void PhysicsWorld::Impl::Adopt() {
    if (adopted) return;
    adopted = true;
    World* w = self->world();
    if (!w) return;
    // Components enabled before this world was added never found it.
    std::vector<Component*> all = w->AllComponents();
    for (Component* comp : all) {
        if (!comp || !comp->IsActiveAndEnabled()) continue;
        if (auto* c = dynamic_cast<Collider*>(comp)) {
            if (!c->physics_) self->Add(c);
        } else if (auto* b = dynamic_cast<Rigidbody*>(comp); b && !b->physics_) {
            self->Add(b);
        }
    }
}


void PhysicsWorld::Impl::SyncAll() {
    Adopt();
    for (Collider* c : pendingColliders) c->state_->queued = false;
    pendingColliders.clear();
    // While no watched transform changed, the quiet colliders are passed by without a look.
    const uint32_t watchedChanges = Transform::WatchedChanges();
    const bool quietHold = watchedChanges == quietSeen;
    quietSeen = watchedChanges;
    // The others' checks read their transforms from all over the heap, and the step before has
    // pushed them out of the cache: they are asked for several colliders ahead, so the reads
    // overlap instead of queueing.
    const size_t n = colliders.size();
    constexpr size_t kAhead = 16;
    // Parked ones are looked at again when their body is back.
    const uint8_t pass = quietHold ? (kLookParked | kLookQuiet) : kLookParked;
    const uint64_t passEach = pass * 0x0101010101010101ull;
    const uint8_t* look = looks.data();  // the sync adds and removes no colliders
    for (size_t i = 0; i < n; ++i) {
        // The city's walls come in long runs: eight passed by at once.
        while (i + 8 <= n) {
            uint64_t eight;
            std::memcpy(&eight, look + i, 8);
            eight &= passEach;
            if (((eight | (eight >> 1)) & 0x0101010101010101ull) != 0x0101010101010101ull) break;
            i += 8;
        }
        if (i >= n) break;
        if (i + kAhead < n && !(look[i + kAhead] & pass)) {
            const Watch& w = watch[i + kAhead];
            __builtin_prefetch(&w.self->localScale());  // the version sits right after it
            if (w.deep) __builtin_prefetch(&watchUp[i + kAhead]);
            if (w.check == kOwnPartCheck) __builtin_prefetch(&w.self->gameObject());
        }
        if (look[i] & pass) continue;
        const Watch& w = watch[i];
        if (w.check == kQuietCheck) {
            if (w.self->version() == w.selfVersion || Moved(*colliders[i])) continue;
        } else if (w.check == kChainCheck) {
            bool moved = w.self->version() != w.selfVersion;
            // A level above is only read once the one below it held: it is still its parent
            // then, and alive.
            if (!moved && w.deep) {
                const WatchUp& up = watchUp[i];
                for (int k = 0; k < WatchUp::kUp; ++k)
                    if (up.up[k]->version() != up.upVersions[k]) {
                        moved = true;
                        break;
                    }
            }
            if (!moved || Moved(*colliders[i])) continue;
        } else if (w.check == kOwnPartCheck) {
            const GameObject& o = w.self->gameObject();
            if ((Diff(&w.self->localScale(), &w.scale, sizeof(Vec3)) | uint64_t(o.Layer() != w.layer) |
                 uint64_t(o.Parent() != nullptr)) == 0)
                continue;
        }
        // Something may have changed: the full check tells, and takes the record again.
        Collider& c = *colliders[i];
        if (Holds(c))
            Recache(c);
        else
            Update(c);
    }
    // The same for the bodies: each one's state, object and Bullet body are asked for ahead.
    const size_t nb = bodies.size();
    constexpr size_t kBodiesAhead = 8;
    for (size_t i = 0; i < nb; ++i) {
        if (i + 2 * kBodiesAhead < nb) __builtin_prefetch(reinterpret_cast<const char*>(bodies[i + 2 * kBodiesAhead]) + 32);
        if (i + kBodiesAhead < nb) {
            const Rigidbody& b = *bodies[i + kBodiesAhead];
            const BodyState* s = b.state_.get();
            __builtin_prefetch(s);
            __builtin_prefetch(reinterpret_cast<const char*>(s) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(s) + 128);
            __builtin_prefetch(&b.gameObject().transform());
            __builtin_prefetch(&b.gameObject().transform().localScale());
        }
        if (i + kBodiesAhead / 2 < nb) {
            if (const btRigidBody* body = bodies[i + kBodiesAhead / 2]->state_->body.get()) {
                __builtin_prefetch(&body->getWorldTransform());
                __builtin_prefetch(reinterpret_cast<const char*>(&body->getWorldTransform()) + 64);
            }
        }
        Refresh(*bodies[i]);
    }
    for (Rigidbody* b : pendingBodies) b->state_->queued = false;
    pendingBodies.clear();
    if (Physics::MatrixVersion() != matrixVersion) {
        // Pairs the matrix now forbids go; pairs it now allows are found again.
        matrixVersion = Physics::MatrixVersion();
        for (Collider* c : colliders)
            if (c->state_->object) world.refreshBroadphaseProxy(c->state_->object.get());
        // Resting kinematic bodies wake for a step, so their new pairs are tested.
        for (Rigidbody* b : bodies)
            if (b->state_->body) {
                world.refreshBroadphaseProxy(b->state_->body.get());
                if (b->state_->kinematic && !b->state_->parked) b->state_->body->activate(true);
            }
    }
    shapes.Collect();
}

void PhysicsWorld::Impl::SyncPending() {
    Adopt();
    if (pendingColliders.empty() && pendingBodies.empty()) return;
    // The lists trade places, so each keeps its room and queueing allocates nothing.
    std::vector<Collider*>& cols = syncingColliders;
    cols.clear();
    cols.swap(pendingColliders);
    if (pendingColliders.capacity() < cols.capacity()) pendingColliders.reserve(cols.capacity());
    for (Collider* c : cols) c->state_->queued = false;
    for (Collider* c : cols) Refresh(*c);
    cols.clear();
    // Refreshing colliders may queue more bodies.
    for (size_t i = 0; i < pendingBodies.size(); ++i) Refresh(*pendingBodies[i]);
    for (Rigidbody* b : pendingBodies) b->state_->queued = false;
    pendingBodies.clear();
    shapes.Collect();
}

Rigidbody* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->Parent())
        for (auto& comp : o->Components())
            if (auto* b = ComponentCast<Rigidbody>(comp.get()); b && b->physics_ == self) return b;
    return nullptr;
}

void PhysicsWorld::Impl::DropObject(ColliderState& s) {
    if (!s.object) return;
    world.removeCollisionObject(s.object.get());
    s.object.reset();
}

void PhysicsWorld::Impl::DropSolidPart(Collider& c) {
    ColliderState& s = *c.state_;
    if (!s.solidPart) return;
    s.solidPart = false;
    EraseOne(s.body->state_->children, &c);
    MarkShapeDirty(*s.body);
}

void PhysicsWorld::Impl::Detach(Collider& c) {
    ColliderState& s = *c.state_;
    if (!s.body) return;
    DropSolidPart(c);
    EraseOne(s.body->state_->attached, &c);
    s.body = nullptr;
}

inline bool PhysicsWorld::Impl::Holds(const Collider& c) const {
    const ColliderState& s = *c.state_;
    const GameObject& go = c.gameObject();
    if (s.resolve | !s.shape | (s.tag.trigger != c.isTrigger_) | (s.tag.layer != go.Layer())) return false;
    if (c.shapeFieldBytes_) {
        if (Diff(c.shapeFields_, s.shapeFields, c.shapeFieldBytes_)) return false;
    } else {
        ColliderShape same;
        c.Describe(s.lossyScale, same);
        if (!(same == s.desc)) return false;
    }
    // A solid part of a body is part of the body's shape: moving the body moves it along, only
    // its place within the body and its scale count.
    if (s.solidPart) {
        if (!s.stamp.HoldsBelow(go, &s.body->gameObject())) return false;
        Vec3 scale = go.transform().lossyScale();
        return Diff(&s.lossyScale, &scale, sizeof(Vec3)) == 0;
    }
    return s.stamp.Holds(go);
}

void PhysicsWorld::Impl::Recache(const Collider& c) {
    const ColliderState& s = *c.state_;
    Watch& w = watch[s.index];
    SetCheck(s.index, kFullCheck);
    const bool ownPart = s.body && s.solidPart && &s.body->transform() == w.self && s.stamp.depth == 1;
    // A solid part elsewhere on its body is placed by the levels between the two: the full
    // check looks at those.
    if ((s.solidPart && !ownPart) || s.resolve || !s.shape || !c.shapeFieldBytes_) return;
    if (ownPart) {
        SetCheck(s.index, kOwnPartCheck);
        w.layer = uint8_t(s.tag.layer);
        w.scale = s.stamp.levels[0].scale;
        return;
    }
    VersionStamp chain;
    chain.Take(c.gameObject());
    if (chain.levels[0] != w.self) return;  // deeper than the stamp goes
    w.selfVersion = chain.versions[0];
    w.deep = chain.levels[1] != &kStillTransform;
    if (!w.deep && !s.body) {
        // The city: it hardly ever moves, and its transform says so when it does.
        SetCheck(s.index, kQuietCheck);
        colliders[s.index]->transform().Watch();
        return;
    }
    SetCheck(s.index, kChainCheck);
    WatchUp& up = watchUp[s.index];
    for (int k = 0; k < WatchUp::kUp; ++k) {
        up.up[k] = chain.levels[k + 1];
        up.upVersions[k] = chain.versions[k + 1];
    }
}

bool PhysicsWorld::Impl::Moved(Collider& c) {
    ColliderState& s = *c.state_;
    const GameObject& go = c.gameObject();
    if (!s.object || go.Layer() != s.tag.layer) return false;
    const Transform& t = go.transform();
    // The same scale and shape fields make the same shape.
    Vec3 scale = t.lossyScale();
    if (Diff(&scale, &s.lossyScale, sizeof(Vec3))) return false;
    s.stamp.Take(go);
    Quat r = t.rotation();
    Vec3 p = t.position() + r * s.desc.offset;
    MoveObject(s, p, r);
    Recache(c);
    return true;
}

void PhysicsWorld::Impl::MoveObject(ColliderState& s, Vec3 p, Quat r) {
    if (p == s.pos && r == s.rot) return;
    s.object->setWorldTransform(btTransform(ToBt(r), ToBt(p)));
    s.object->forceActivationState(ACTIVE_TAG);
    if (!deferAabbs) world.updateSingleAabb(s.object.get());
    s.pos = p;
    s.rot = r;
}

void PhysicsWorld::Impl::Refresh(Collider& c) {
    // Most colliders (the city) never move: when nothing about them changed, nothing is done.
    if (!Holds(c)) Update(c);
}

void PhysicsWorld::Impl::Update(Collider& c) {
    ColliderState& s = *c.state_;
    GameObject& go = c.gameObject();
    if (s.resolve) {
        s.resolve = false;
        Rigidbody* body = FindBody(c);
        if (body != s.body) {
            Detach(c);
            if (body) {
                s.body = body;
                body->state_->attached.push_back(&c);
            }
        }
    }

    Transform& t = c.transform();
    s.stamp.Take(go);
    s.lossyScale = t.lossyScale();
    ColliderShape desc;
    c.Describe(s.lossyScale, desc);
    if (c.shapeFieldBytes_) std::memcpy(s.shapeFields, c.shapeFields_, c.shapeFieldBytes_);
    bool trigger = c.isTrigger_;
    bool shapeChanged = !s.shape || desc.kind != s.desc.kind || !(desc.size == s.desc.size);
    btCollisionShape* oldShape = nullptr;
    if (shapeChanged) {
        oldShape = s.shape;
        s.shape = shapes.Acquire(desc);
    }
    s.desc = desc;

    const void* owner = s.body ? static_cast<const void*>(s.body) : static_cast<const void*>(&go);
    const bool parked = s.body && s.body->state_->parked;
    const bool wasParked = s.tag.parked;
    s.tag.parked = parked;
    bool triggerChanged = s.tag.trigger != trigger;
    bool tagChanged = triggerChanged || s.tag.owner != owner || s.tag.layer != go.Layer();
    s.tag.trigger = trigger;
    s.tag.owner = owner;
    s.tag.layer = go.Layer();

    if (s.body && !trigger) {
        // A solid part of its body's shape.
        DropObject(s);
        Vec3 lp = desc.offset;
        Quat lr;
        if (&s.body->gameObject() != &go) {
            Transform& bt = s.body->transform();
            Quat inv = bt.rotation().Inverse();
            Quat r = t.rotation();
            lp = inv * (t.position() + r * desc.offset - bt.position());
            lr = (inv * r).Normalized();
        }
        if (!s.solidPart) {
            s.solidPart = true;
            s.body->state_->children.push_back(&c);
            MarkShapeDirty(*s.body);
        }
        if (shapeChanged || !Near(lp, s.localPos) || !Near(lr, s.localRot)) {
            s.localPos = lp;
            s.localRot = lr;
            MarkShapeDirty(*s.body);
        }
    } else {
        DropSolidPart(c);
        Quat r = t.rotation();
        Vec3 p = t.position() + r * desc.offset;
        btTransform pose(ToBt(r), ToBt(p));
        if (!s.object || shapeChanged || triggerChanged) {
            DropObject(s);
            s.object = std::make_unique<btCollisionObject>();
            btCollisionObject& o = *s.object;
            o.setCollisionShape(s.shape);
            o.setWorldTransform(pose);
            o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            o.setUserPointer(&s.tag);
            world.addCollisionObject(&o, trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter);
            // Objects that stay put are left out of the per-step box updates.
            if (!s.body) o.forceActivationState(ISLAND_SLEEPING);
            WakeKinematicsAround(o);
            s.pos = p;
            s.rot = r;
        } else {
            MoveObject(s, p, r);
            if (tagChanged) {
                world.refreshBroadphaseProxy(s.object.get());
                WakeKinematicsAround(*s.object);
            } else if (parked != wasParked) {
                if (parked) DropPairs(*s.object);
                else FindPairs(*s.object);
            }
        }
        // Parked, it rests; back, it is awake again like everything moving with a body.
        if (parked) s.object->forceActivationState(ISLAND_SLEEPING);
        else if (wasParked) s.object->forceActivationState(ACTIVE_TAG);
    }
    if (oldShape) shapes.Release(oldShape);
    Recache(c);
    SetParked(s.index, parked);
}

btVector3 PhysicsWorld::Impl::Inertia(const btCollisionShape* shape, float mass) const {
    btVector3 inertia(0, 0, 0);
    if (shape == &emptyShape) {
        float i = 0.1f * mass;  // a solid ball of half a metre
        inertia.setValue(i, i, i);
    } else {
        shape->calculateLocalInertia(mass, inertia);
    }
    return inertia;
}

void PhysicsWorld::Impl::Configure(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    btRigidBody& body = *s.body;
    float mass = std::max(rb.mass, kMinMass);
    if (s.kinematic)
        body.setMassProps(0, btVector3(0, 0, 0));
    else
        body.setMassProps(mass, Inertia(body.getCollisionShape(), mass));
    body.updateInertiaTensor();
    if (rb.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(s.kinematic ? btVector3(0, 0, 0) : world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setAngularFactor(rb.freezeRotation ? 0.f : 1.f);
    if (rb.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    float dt = Time::fixedDeltaTime;
    body.setDamping(Damping(rb.drag, dt), Damping(rb.angularDrag, dt));
    body.setFriction(std::max(rb.friction, 0.f));
    s.mass = rb.mass;
    s.gravity = rb.useGravity;
    s.freeze = rb.freezeRotation;
    s.drag = rb.drag;
    s.angularDrag = rb.angularDrag;
    s.friction = rb.friction;
    s.dt = dt;
}

void PhysicsWorld::Impl::Rebuild(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    if (s.body) world.removeRigidBody(s.body.get());

    btCollisionShape* shape = &emptyShape;
    std::unique_ptr<btCompoundShape> compound;
    if (s.children.size() == 1 && Near(s.children[0]->state_->localPos, Vec3{}) &&
        Near(s.children[0]->state_->localRot, Quat{})) {
        shape = s.children[0]->state_->shape;
    } else if (!s.children.empty()) {
        compound = std::make_unique<btCompoundShape>(true, int(s.children.size()));
        for (Collider* c : s.children) {
            ColliderState& cs = *c->state_;
            compound->addChildShape(btTransform(ToBt(cs.localRot), ToBt(cs.localPos)), cs.shape);
        }
        shape = compound.get();
    }

    if (!s.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        s.body = std::make_unique<btRigidBody>(info);
        s.body->setUserPointer(&s.tag);
        s.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        s.body->setLinearVelocity(ToBt(rb.velocity_));
        s.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    } else {
        s.body->setCollisionShape(shape);
    }
    s.compound = std::move(compound);  // the old one, if any, is no longer used
    btRigidBody& body = *s.body;

    dynamicStale = true;
    s.kinematic = rb.isKinematic;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    Configure(rb);

    Transform& t = rb.transform();
    s.lastPos = t.position();
    s.lastRot = t.rotation();
    s.stamp.Take(rb.gameObject());
    btTransform pose(ToBt(s.lastRot), ToBt(s.lastPos));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);

    s.tag.layer = rb.gameObject().Layer();
    s.tag.dynamic = !s.kinematic;
    world.addRigidBody(&body, s.kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
    // A kinematic body not given a new pose for as long as a dynamic one takes to fall asleep
    // rests too (no box update each step; the broadphase files it with the things that stay
    // put) until a new pose wakes it. Pairs with awake bodies are still tested. Sooner would
    // cost more than it saves: walkers that pause for a step or two would keep moving between
    // the broadphase's two trees.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    s.shapeDirty = false;
    s.wasActive = true;
}

void PhysicsWorld::Impl::Refresh(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    if (!rb.simulated) {
        if (!s.parked) Park(rb);
        return;
    }
    const bool back = s.parked;
    if (back) Unpark(rb);
    if (s.shapeDirty || !s.body || rb.isKinematic != s.kinematic) {
        Rebuild(rb);
        return;
    }
    btRigidBody& body = *s.body;
    if (rb.mass != s.mass || rb.useGravity != s.gravity || rb.freezeRotation != s.freeze || rb.drag != s.drag ||
        rb.angularDrag != s.angularDrag || rb.friction != s.friction || Time::fixedDeltaTime != s.dt)
        Configure(rb);

    // Someone moved the object: the body goes there (and wakes up). An object whose chain of
    // local poses is as last pushed has not moved.
    if (!s.stamp.Holds()) {
        s.stamp.Take(rb.gameObject());
        PushPose(rb);
    }
    if (rb.gameObject().Layer() != s.tag.layer) {
        s.tag.layer = rb.gameObject().Layer();
        world.refreshBroadphaseProxy(&body);
        if (s.kinematic) body.activate(true);  // a resting one tests its new pairs on the next step
    }
    if (back) {
        // Wherever it went while parked, it arrives there now at rest (a kinematic body's step
        // would take the whole way for its velocity), and its pairs are found anew.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        FindPairs(body);
    }
}

void PhysicsWorld::Impl::Park(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    s.parked = true;
    s.tag.parked = true;
    if (btRigidBody* body = s.body.get()) {
        DropPairs(*body);
        // A kinematic one rests as one not moved would; a dynamic one is held where it is.
        body->forceActivationState(s.kinematic ? ISLAND_SLEEPING : DISABLE_SIMULATION);
    }
    for (Collider* c : s.attached) {
        ColliderState& cs = *c->state_;
        cs.tag.parked = true;
        SetParked(cs.index, true);
        if (cs.object) {
            DropPairs(*cs.object);
            cs.object->forceActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::Impl::Unpark(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    s.parked = false;
    s.tag.parked = false;
    if (btRigidBody* body = s.body.get()) {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
    // Its colliders catch up on whatever changed while they were not looked at; those with an
    // object of their own find their pairs again there. A change of shape rebuilds the body.
    for (Collider* c : s.attached) {
        SetParked(c->state_->index, false);
        Requeue(*c);
        c->state_->resolve = true;
        Refresh(*c);
    }
}

void PhysicsWorld::Impl::DropPairs(btCollisionObject& o) {
    if (btBroadphaseProxy* h = o.getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
}

void PhysicsWorld::Impl::FindPairs(btCollisionObject& o) {
    btBroadphaseProxy* h = o.getBroadphaseHandle();
    if (!h) return;
    // The broadphase looks for pairs only when a box leaves the room it was given: taken far
    // away and back, it is tested against everything where it is, without a new proxy.
    const btVector3 away(1e7f, 1e7f, 1e7f);
    broadphase.setAabb(h, h->m_aabbMin + away, h->m_aabbMax + away, &dispatcher);
    world.updateSingleAabb(&o);
}

void PhysicsWorld::Impl::PushPose(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    btRigidBody& body = *s.body;
    const Transform& t = rb.transform();
    // On a root object the local pose is the world pose, bit for bit: read as it stands, it is
    // not worked out here (whoever draws the object does that later anyway).
    const bool root = !rb.gameObject().Parent();
    const Vec3 p = root ? t.localPosition() : t.position();
    const Quat r = root ? t.localRotation() : t.rotation();
    if (!(p == s.lastPos) || !(r == s.lastRot)) {
        btTransform pose;
        if (s.kinematic && r == s.lastRot) {
            // Only moved (a walker, a car going straight): the rotation Bullet has is the one
            // made from this very quaternion last time, so only the origin is set.
            pose = body.getWorldTransform();
            pose.setOrigin(ToBt(p));
        } else {
            pose = btTransform(ToBt(r), ToBt(p));
        }
        body.setWorldTransform(pose);
        if (!s.kinematic) {
            body.setInterpolationWorldTransform(pose);
            s.wasActive = true;
        } else if (!body.isActive()) {
            // A resting one keeps its last pose as the one it moves from, so the step gives it
            // the same velocity it would have had awake.
            kinematicWoke = true;
        }
        Wake(body);
        // The body was just woken: the step updates its box, so only a sync for queries does it here.
        if (!deferAabbs) world.updateSingleAabb(&body);
        s.lastPos = p;
        s.lastRot = r;
    }
}

void PhysicsWorld::Impl::ApplyForces(float dt) {
    for (Rigidbody* rb : forced) {
        BodyState& s = *rb->state_;
        s.forced = false;
        Vec3 dv;
        if (s.body && !s.kinematic && !s.parked) {  // a parked one lets them go
            float mass = std::max(rb->mass, kMinMass);
            dv = (rb->force_ / mass + rb->acceleration_) * dt + rb->impulse_ / mass + rb->velocityChange_;
        }
        rb->force_ = rb->acceleration_ = rb->impulse_ = rb->velocityChange_ = Vec3{};
        if (dv == Vec3{}) continue;
        s.body->setLinearVelocity(s.body->getLinearVelocity() + ToBt(dv));
        s.body->activate(true);
        s.wasActive = true;
    }
    forced.clear();
}

void PhysicsWorld::Impl::WakeKinematicsAround(const btCollisionObject& o) {
    // A pair of two resting objects is never tested: a resting kinematic body inside a zone
    // that appears (or changes layer) wakes for a step so the overlap is found.
    struct Wake : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* c = static_cast<btCollisionObject*>(p->m_clientObject);
            const Tag* t = TagOf(c);
            if (c->isKinematicObject() && !c->isActive() && !(t && t->parked)) c->activate(true);
            return true;
        }
    } wake;
    const btBroadphaseProxy* h = o.getBroadphaseHandle();
    if (h) broadphase.aabbTest(h->m_aabbMin, h->m_aabbMax, wake);
}

void PhysicsWorld::Impl::WakeTouching() {
    // A kinematic body at rest lets what rests on it sleep; moved, it wakes them before the
    // step, even if it jumped clear of them (the step would drop the pair unseen).
    kinematicWoke = false;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->isKinematicObject() && a->isActive() && !b->isStaticOrKinematicObject()) b->activate();
        if (b->isKinematicObject() && b->isActive() && !a->isStaticOrKinematicObject()) a->activate();
    }
}

void PhysicsWorld::Impl::WriteBack() {
    if (dynamicStale) {
        dynamicStale = false;
        dynamic.clear();
        for (Rigidbody* rb : bodies)
            if (!rb->state_->kinematic) dynamic.push_back(rb);
    }
    for (Rigidbody* rb : dynamic) {
        BodyState& s = *rb->state_;
        if (!s.body || s.kinematic) continue;
        bool active = s.body->isActive();
        // The step in which a body falls asleep still moved it.
        if (!active && !s.wasActive) continue;
        s.wasActive = active;
        const btTransform& pose = s.body->getWorldTransform();
        Transform& t = rb->transform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        s.lastPos = t.position();
        s.lastRot = t.rotation();
        s.stamp.Take(rb->gameObject());
    }
}

}  // namespace engine
