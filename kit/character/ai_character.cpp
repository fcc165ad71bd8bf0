#include "kit/character/ai_character.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/anim_view.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace kit {

using engine::Quat;
using engine::Vec3;

namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

constexpr float kArrived = 0.2f;          // a waypoint this close (on the ground plane) is reached
constexpr float kPlayerSearchEvery = 0.5f; // seconds between searches while there is no player

}  // namespace

void AICharacter::Awake() {
    home_ = transform().position();
    const uint32_t seed = randomSeed != 0 ? uint32_t(randomSeed) : uint32_t(std::hash<std::string>{}(gameObject().name));
    rng_.seed(seed);
    farStagger_ = seed;
    animator_.Reset(GetComponentInChildren<engine::Animator>(true));
    body_.Reset(GetComponent<engine::Rigidbody>());
    currentHealth = std::min(currentHealth, maxHealth);
}

void AICharacter::Start() { RebuildPatrol(); }

void AICharacter::RebuildPatrol() {
    route_ = waypoints;
    if (route_.empty() && patrolPath)
        for (engine::GameObject* c : patrolPath->Children()) route_.push_back(c->transform().position());
    routeIndex_ = 0;
    hasGoal_ = false;
    waitLeft_ = 0;
}

void AICharacter::Update() {
    float dt = engine::Time::deltaTime;
    // Far off, the frames between its thoughts cost nothing: it rests out of the update pass
    // until the next one (the player cannot close the gap in those few frames), with the game
    // time gone by meanwhile saved up. Dying ends the rest.
    farTime_ += resting_ ? float(engine::Time::time - restFrom_) : dt;
    resting_ = false;
    if (isDead) {
        Fall(dt);
        return;
    }
    const bool far = Far();
    ParkBody(far);
    int every = 1;
    if (far) every = Unseen() ? kUnseenThinkEvery : kFarThinkEvery;
    else if (OutOfSight()) every = kUnseenThinkEvery;
    const bool light = every > 1;
    if (light) {
        int phase = int((unsigned(engine::Time::frameCount) + farStagger_) % unsigned(every));
        Rest(unsigned(phase == 0 ? every - 1 : every - 1 - phase));
        if (phase != 0) return;
    }
    dt = farTime_;  // come near, it catches up at once
    farTime_ = 0;
    if (attackCooldown_ > 0) attackCooldown_ -= dt;
    speedLevel_ = 0;
    Sense();
    Act(dt);
    // The animator is another object in memory: one thinking lightly tells it only changes.
    if (!light || speedLevel_ != sentSpeed_) SetAnimSpeed(speedLevel_);
}

void AICharacter::Rest(unsigned frames) {
    if (frames == 0) return;
    resting_ = true;
    restFrom_ = engine::Time::time;
    RestUpdates(frames);
}

engine::GameObject* AICharacter::FindPlayer() {
    if (!player_ && engine::Time::time >= nextPlayerSearch_) {
        player_.Reset(world().FindWithTag(playerTag));
        nextPlayerSearch_ = engine::Time::time + kPlayerSearchEvery;
    }
    return player_.Get();
}

void AICharacter::ParkBody(bool far) {
    // Most frames change nothing: the body (another object in memory) is not even looked at.
    if (far == parked_ || (far && !Far(kParkMargin))) return;
    engine::Rigidbody* b = body_.Get();
    if (!b) return;
    parked_ = far;
    b->simulated = !far;
}

bool AICharacter::Far(float margin) {
    if (farDistance <= 0 || currentTarget) return false;
    engine::GameObject* p = FindPlayer();
    if (!p) return false;
    // Twice the farthest it could notice or let go of the player, whatever farDistance says.
    float reach = 2 * std::max({minDetectDistance, maxDetectDistance, distanceToLoseTarget});
    float far = std::max(farDistance, reach) + margin;
    return (p->transform().position() - transform().position()).SqrLength() > far * far;
}

bool AICharacter::OutOfSight() {
    if (farDistance <= 0 || currentTarget) return false;
    engine::GameObject* p = FindPlayer();
    if (!p) return false;
    const Vec3 me = transform().position();
    float reach = 2 * std::max({minDetectDistance, maxDetectDistance, distanceToLoseTarget});
    if ((p->transform().position() - me).SqrLength() <= reach * reach) return false;
    return Unseen();
}

bool AICharacter::Unseen() {
    // A sphere round the whole body, a little wider than the animator's, so it is back to
    // thinking often before any of it can come into a view.
    return !engine::AnimSeen(world(), transform().position() + Vec3{0, 1, 0}, 2);
}

void AICharacter::Sense() {
    const Vec3 me = transform().position();
    if (engine::GameObject* t = currentTarget.Get()) {
        Damageable* d = FindDamageable(*t);
        // Never let go closer than it would notice, or it would flicker between the two.
        float lose = std::max({distanceToLoseTarget, minDetectDistance, maxDetectDistance});
        if (!t->ActiveInHierarchy() || (d && d->IsDead()) || engine::Distance(t->transform().position(), me) > lose)
            Lose();
        return;
    }
    engine::GameObject* p = FindPlayer();
    if (!p || !p->ActiveInHierarchy()) return;
    if (Damageable* d = FindDamageable(*p); d && d->IsDead()) return;
    Vec3 to = p->transform().position() - me;
    float dist = to.Length();
    if (dist <= minDetectDistance) {
        Notice(p);
        return;
    }
    if (dist > maxDetectDistance) return;
    Vec3 flat = Flat(to).Normalized(), facing = Flat(transform().forward()).Normalized();
    if (flat.SqrLength() == 0 || engine::Dot(flat, facing) >= std::cos(fieldOfView * 0.5f * engine::kDeg2Rad))
        Notice(p);
}

void AICharacter::Notice(engine::GameObject* player) {
    currentTarget.Reset(player);
    for (const engine::Binding& b : onTargetFound) b.Invoke();
}

void AICharacter::Lose() {
    currentTarget.Reset();
    hasWanderPoint_ = false;
    for (const engine::Binding& b : onTargetLost) b.Invoke();
}

void AICharacter::Act(float dt) {
    engine::GameObject* t = currentTarget.Get();
    if (!t) {
        state = AIState::Patrol;
        Patrol(dt);
        return;
    }
    const Vec3 me = transform().position(), there = t->transform().position();
    if (aggressiveAtFirstSight) {
        state = AIState::Chase;
        if (engine::Distance(me, there) > attackDistance) {
            // Stop a little inside the reach so the next frame can hit.
            Vec3 to = Flat(there - me);
            float d = to.Length();
            float keep = attackDistance * 0.8f;
            if (d > keep) MoveTowards(me + to / d * (d - keep), chaseSpeed, dt);
            return;
        }
        Face(Flat(there - me), dt);
        if (attackCooldown_ <= 0) {
            attackCooldown_ = attackInterval;
            if (animator_ && animator_->HasParameter("Attack")) animator_->SetTrigger("Attack");
            for (const engine::Binding& b : onAttack) b.Invoke();
            if (Damageable* d = FindDamageable(*t)) d->TakeDamage(attackDamage, &gameObject());
        }
    } else if (fleeFromTarget) {
        state = AIState::Flee;
        Vec3 away = Flat(me - there).Normalized();
        if (away.SqrLength() == 0) away = Flat(transform().forward()).Normalized();
        // The way out is looked for a few times a second, not every frame.
        fleeRecheck_ -= dt;
        if (fleeRecheck_ <= 0 || fleeDir_.SqrLength() == 0) {
            fleeDir_ = ClearFleeDirection(me, away);
            fleeRecheck_ = 0.2f;
        }
        if (fleeDir_.SqrLength() > 0) MoveTowards(me + fleeDir_ * 2, patrolSpeed, dt);
        else Face(-away, dt);  // cornered: it turns to face the threat
    } else {
        state = AIState::Patrol;
        Patrol(dt);
    }
}

Vec3 AICharacter::ClearFleeDirection(Vec3 me, Vec3 away) const {
    // Straight away first, then ever wider turns either side: along a wall rather than into it.
    static constexpr float kTurns[] = {0, 30, -30, 60, -60, 90, -90, 120, -120, 150, -150};
    const Vec3 eye = me + Vec3::Up() * 1.0f;
    for (float turn : kTurns) {
        Vec3 dir = Quat::Euler(0, turn, 0) * away;
        if (!engine::Physics::Raycast(eye, dir, fleeLookAhead, obstacleLayers)) return dir;
    }
    return {};
}

Vec3 AICharacter::NextWanderPoint() {
    std::uniform_real_distribution<float> u(0, 1);
    float angle = u(rng_) * 2 * engine::kPi;
    float r = wanderRadius * std::sqrt(u(rng_));
    return home_ + Vec3{std::sin(angle) * r, 0, std::cos(angle) * r};
}

void AICharacter::Patrol(float dt) {
    if (waitLeft_ > 0) {
        waitLeft_ -= dt;
        return;
    }
    Vec3 goal;
    if (hasGoal_) {
        goal = routeGoal_;
    } else if (!route_.empty()) {
        goal = routeGoal_ = route_[routeIndex_ % route_.size()];
        hasGoal_ = true;
    } else {
        if (wanderRadius <= 0) return;
        if (!hasWanderPoint_) {
            wanderPoint_ = NextWanderPoint();
            hasWanderPoint_ = true;
        }
        goal = wanderPoint_;
    }
    if (Flat(goal - transform().position()).Length() <= kArrived) {
        if (!route_.empty()) {
            routeIndex_ = (routeIndex_ + 1) % route_.size();
            hasGoal_ = false;
        } else {
            hasWanderPoint_ = false;
        }
        waitLeft_ = waypointWait;
        return;
    }
    MoveTowards(goal, patrolSpeed, dt);
}

void AICharacter::MoveTowards(Vec3 point, float level, float dt) {
    Vec3 pos = transform().position();
    Vec3 to = Flat(point - pos);
    float dist = to.Length();
    if (dist < 1e-4f || level <= 0) return;
    Vec3 dir = to / dist;
    float step = std::min(dist, level * runSpeed * dt);
    transform().SetPosition(pos + dir * step);
    Face(dir, dt);
    speedLevel_ = level;
}

void AICharacter::Face(Vec3 direction, float dt) {
    if (direction.SqrLength() < 1e-8f) return;
    const Vec3 dir = direction.Normalized();
    // Walking straight on, already turned that way and nobody turned it since: nothing to do
    // (most of a crowd's steps).
    if (faced_ && engine::Dot(dir, facedDir_) > 0.99999f && transform().localRotation() == facedLocal_) return;
    Quat to = Quat::LookRotation(dir);
    Quat from = transform().rotation();
    float angle = engine::Angle(from, to);
    float step = turnSpeed * dt;
    faced_ = angle <= step;
    transform().SetRotation(faced_ ? to : engine::Slerp(from, to, step / angle));
    facedDir_ = dir;
    facedLocal_ = transform().localRotation();
}

void AICharacter::AddHealth(float amount) {
    if (isDead) return;
    if (amount < 0) {
        TakeDamage(-amount, nullptr);
        return;
    }
    currentHealth = std::min(maxHealth, currentHealth + amount);
}

void AICharacter::TakeDamage(float amount, engine::GameObject* attacker) {
    if (isDead || !(amount > 0)) return;
    currentHealth = std::max(0.f, currentHealth - amount);
    for (const engine::Binding& b : onReceiveDamage) b.Invoke();
    if (isDead) return;  // a damage event may have killed it already
    if (currentHealth <= 0) {
        Die();
        return;
    }
    // Being hit by the player makes it notice the player wherever it stands.
    if (attacker && !currentTarget && attacker->tag == playerTag) Notice(attacker);
}

void AICharacter::Die() {
    if (isDead) return;
    isDead = true;
    WakeUpdates();  // it falls from the next frame on, far or not
    state = AIState::Dead;
    currentTarget.Reset();
    speedLevel_ = 0;
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
    for (engine::Rigidbody* r : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) r->SetEnabled(false);
    fallFrom_ = transform().rotation();
    fallTo_ = Quat::AngleAxis(90, transform().right()) * fallFrom_;  // face down, about its feet
    fallTime_ = 0;
    SetAnimSpeed(0);
    SetAnimBool("IsDead", true);
    if (!dropPrefab.empty()) engine::Instantiate(dropPrefab, transform().position() + dropOffset, Quat::Identity());
    for (const engine::Binding& b : onDead) b.Invoke();
    deathListeners.Run(*this);
}

void AICharacter::Fall(float dt) {
    if (fallTime_ < 0) return;
    fallTime_ += dt;
    float t = fallDuration > 0 ? std::min(1.f, fallTime_ / fallDuration) : 1.f;
    transform().SetRotation(engine::Slerp(fallFrom_, fallTo_, t * t));
    if (t >= 1) fallTime_ = -1;
}

void AICharacter::SetAnimSpeed(float level) {
    engine::Animator* a = animator_.Get();
    if (!a) return;
    // Set every frame by every walker: found by name only when the controller changes.
    if (const void* c = a->Controller(); c != speedParamFor_) {
        speedParamFor_ = c;
        speedParam_ = a->FloatParameter("InputMagnitude");
    }
    a->SetFloatAt(speedParam_, level);
    sentSpeed_ = level;
}
void AICharacter::SetAnimBool(const char* name, bool v) const {
    if (animator_ && animator_->HasParameter(name)) animator_->SetBool(name, v);
}

using engine::TypeBuilder;
SKY_COMPONENT(AICharacter) {
    using T = AICharacter;
    b.Field("minDetectDistance", &T::minDetectDistance);
    b.Field("maxDetectDistance", &T::maxDetectDistance);
    b.Field("distanceToLoseTarget", &T::distanceToLoseTarget);
    b.Field("fieldOfView", &T::fieldOfView);
    b.Field("aggressiveAtFirstSight", &T::aggressiveAtFirstSight);
    b.Field("fleeFromTarget", &T::fleeFromTarget);
    b.Field("fleeLookAhead", &T::fleeLookAhead);
    b.Field("obstacleLayers", &T::obstacleLayers);
    b.Field("playerTag", &T::playerTag);
    b.Field("patrolSpeed", &T::patrolSpeed);
    b.Field("chaseSpeed", &T::chaseSpeed);
    b.Field("runSpeed", &T::runSpeed);
    b.Field("turnSpeed", &T::turnSpeed);
    b.Field("waypoints", &T::waypoints);
    b.Field("patrolPath", &T::patrolPath);
    b.Field("waypointWait", &T::waypointWait);
    b.Field("wanderRadius", &T::wanderRadius);
    b.Field("randomSeed", &T::randomSeed);
    b.Field("farDistance", &T::farDistance);
    b.Field("maxHealth", &T::maxHealth);
    b.Field("currentHealth", &T::currentHealth);
    b.Field("attackDistance", &T::attackDistance);
    b.Field("attackDamage", &T::attackDamage);
    b.Field("attackInterval", &T::attackInterval);
    b.Field("dropPrefab", &T::dropPrefab);
    b.Field("dropOffset", &T::dropOffset);
    b.Field("fallDuration", &T::fallDuration);
    b.Field("onTargetFound", &T::onTargetFound);
    b.Field("onTargetLost", &T::onTargetLost);
    b.Field("onAttack", &T::onAttack);
    b.Field("onReceiveDamage", &T::onReceiveDamage);
    b.Field("onDead", &T::onDead);
    b.Field("isDead", &T::isDead);
    b.Enum("state", &T::state, {"Patrol", "Chase", "Flee", "Dead"});
    b.Field("currentTarget", &T::currentTarget);
    b.Op("TakeDamage", static_cast<void (T::*)(float)>(&T::TakeDamage));
    b.Op("AddHealth", &T::AddHealth);
    b.Op("Kill", &T::Kill);
    b.Op("SetAggressive", &T::SetAggressive);
    b.Op("RebuildPatrol", &T::RebuildPatrol);
}

}  // namespace kit
