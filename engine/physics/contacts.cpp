// Which colliders touch after a step, and the callbacks that follow. Callbacks run game code
// that may disable, deactivate or destroy colliders (even whole scenes) in the middle of a
// delivery; every list being delivered is known, so a collider that leaves is dropped from
// them before its memory can go.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/internal.h"
#include "engine/physics/physics.h"

namespace engine {

using namespace physics_detail;

namespace {

Pair MakePair(Collider* a, Collider* b, bool trigger, uint32_t ida, uint32_t idb) {
    if (ida > idb) {
        std::swap(a, b);
        std::swap(ida, idb);
    }
    return {(uint64_t(ida) << 32) | idb, a, b, trigger};
}

}  // namespace

Collider* PhysicsWorld::Impl::Resolve(const Tag* t, int childIndex) {
    if (t->collider) return t->collider;
    const std::vector<Collider*>& children = t->body->state_->children;
    if (children.empty()) return nullptr;
    if (childIndex >= 0 && size_t(childIndex) < children.size()) return children[childIndex];
    return children[0];
}

void PhysicsWorld::Impl::ScanContacts() {
    scratch.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const Tag* ta = TagOf(m->getBody0());
        const Tag* tb = TagOf(m->getBody1());
        if (!ta || !tb) continue;
        bool trigger = ta->trigger || tb->trigger;
        // Only a body of several colliders needs every point to tell which of them touch.
        bool several = (!ta->collider && ta->body->state_->children.size() > 1) ||
                       (!tb->collider && tb->body->state_->children.size() > 1);
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A trigger needs a real overlap; solid contacts keep Bullet's small hysteresis.
            if (trigger && pt.getDistance() > 0) continue;
            Collider* a = Resolve(ta, pt.m_index0);
            Collider* b = Resolve(tb, pt.m_index1);
            if (a && b && a != b) scratch.push_back(MakePair(a, b, trigger, a->id_, b->id_));
            if (!several) break;
        }
    }
    std::sort(scratch.begin(), scratch.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    scratch.erase(std::unique(scratch.begin(), scratch.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  scratch.end());

    events.clear();
    size_t i = 0, j = 0;
    auto began = [&](const Pair& p) {
        if (p.trigger) {
            events.push_back({EventKind::TriggerEnter, p.a, p.b});
            events.push_back({EventKind::TriggerStay, p.a, p.b});
        } else {
            events.push_back({EventKind::CollisionEnter, p.a, p.b});
        }
    };
    auto ended = [&](const Pair& p) {
        if (p.trigger) events.push_back({EventKind::TriggerExit, p.a, p.b});
    };
    while (i < pairs.size() || j < scratch.size()) {
        if (j == scratch.size() || (i < pairs.size() && pairs[i].key < scratch[j].key)) {
            ended(pairs[i++]);
        } else if (i == pairs.size() || scratch[j].key < pairs[i].key) {
            began(scratch[j++]);
        } else {
            if (pairs[i].trigger != scratch[j].trigger) {
                ended(pairs[i]);
                began(scratch[j]);
            } else if (scratch[j].trigger) {
                events.push_back({EventKind::TriggerStay, scratch[j].a, scratch[j].b});
            }
            ++i;
            ++j;
        }
    }
    pairs.swap(scratch);
    if (!events.empty()) Deliver(events);
}

void PhysicsWorld::Impl::Scan2D() {
    if (colliders2D.size() < 2) return;
    rects.clear();
    for (BoxCollider2D* c : colliders2D)
        if (c->IsActiveAndEnabled()) rects.push_back({c, c->WorldRect()});
    std::sort(rects.begin(), rects.end(), [](const Rect2D& x, const Rect2D& y) { return x.c->id_ < y.c->id_; });
    std::vector<Event> list;
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            Collider* a = rects[i].c;
            Collider* b = rects[j].c;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!Physics::LayersCollide(a->gameObject().Layer(), b->gameObject().Layer())) continue;
            if (rects[i].r.Overlaps(rects[j].r)) list.push_back({EventKind::Stay2D, a, b});
        }
    if (!list.empty()) Deliver(list);
}

namespace {

// Calls one callback on every active component of the object; stops as soon as the event is
// dropped (one of its colliders left the world). Returns false then.
bool CallAll(std::vector<Event>& list, size_t k, GameObject* object, EventKind kind, Collider* other) {
    for (size_t i = 0;; ++i) {
        if (!list[k].a) return false;
        const auto& comps = object->Components();
        if (i >= comps.size()) return true;
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        switch (kind) {
            case EventKind::TriggerEnter: c->OnTriggerEnter(*other); break;
            case EventKind::TriggerStay: c->OnTriggerStay(*other); break;
            case EventKind::TriggerExit: c->OnTriggerExit(*other); break;
            case EventKind::CollisionEnter: c->OnCollisionEnter(*other); break;
            case EventKind::Stay2D: c->OnCollisionStay2D(*other); break;
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::Deliver(std::vector<Event>& list) {
    delivering.push_back(&list);
    for (size_t k = 0; k < list.size(); ++k) {
        for (int side = 0; side < list[k].to; ++side) {
            if (!list[k].a) break;
            list[k].started = uint8_t(side + 1);
            Collider* me = side ? list[k].b : list[k].a;
            Collider* other = side ? list[k].a : list[k].b;
            GameObject* own = &me->gameObject();
            // The body's object hears about its children's contacts too.
            GameObject* bodyObject = nullptr;
            if (me->state_ && me->state_->body && &me->state_->body->gameObject() != own)
                bodyObject = &me->state_->body->gameObject();
            if (!CallAll(list, k, own, list[k].kind, other)) break;
            if (bodyObject && !CallAll(list, k, bodyObject, list[k].kind, other)) break;
        }
    }
    delivering.pop_back();
}

void PhysicsWorld::Impl::EndPairsOf(Collider* c, bool notify) {
    std::vector<Event> exits;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&](const Pair& p) {
                                   if (p.a != c && p.b != c) return false;
                                   if (p.trigger && notify) {
                                       // Only the sides that heard the enter hear the exit.
                                       uint8_t heard = 2;
                                       for (std::vector<Event>* list : delivering)
                                           for (const Event& e : *list)
                                               if (e.kind == EventKind::TriggerEnter && e.a == p.a && e.b == p.b)
                                                   heard = e.started;
                                       if (heard) exits.push_back({EventKind::TriggerExit, p.a, p.b, heard});
                                   }
                                   return true;
                               }),
                pairs.end());
    // Contacts still queued for it are over; an exit already queued still goes out (the
    // collider lives until the end of the frame).
    for (std::vector<Event>* list : delivering)
        for (Event& e : *list)
            if ((e.a == c || e.b == c) && (!notify || e.kind != EventKind::TriggerExit)) e.a = e.b = nullptr;
    if (!exits.empty()) Deliver(exits);
}

void PhysicsWorld::Impl::Forget(Collider* c) {
    for (std::vector<Event>* list : delivering)
        for (Event& e : *list)
            if (e.a == c || e.b == c) e.a = e.b = nullptr;
}

}  // namespace engine
