#pragma once
// A character run by the computer: it patrols (waypoints, a path object's children, or a
// wander round its start), notices the player within its detection distances, chases and hits
// the player when aggressive, flees or keeps patrolling otherwise, and dies at zero health.
//
// It moves kinematically on the ground plane (its y stays where it is): the object carries a
// capsule collider and, for trigger contacts, a kinematic Rigidbody. Dead, it falls over,
// switches its colliders and body off and stays where it fell.
//
// Speeds are levels: 0.5 walks, 1 runs, 1.5 sprints; units per second = level * runSpeed.
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "kit/character/damageable.h"
#include "kit/character/step_list.h"

namespace engine {
class Animator;
class Rigidbody;
}

namespace kit {

enum class AIState : int { Patrol, Chase, Flee, Dead };

class AICharacter : public engine::Component, public Damageable {
    // What a patrolling thought reads first, side by side at the front of the object.
    double restFrom_ = 0;      // game time it began resting out of the update pass
    bool resting_ = false;     // between the thoughts of a far one
    float farTime_ = 0;        // seconds saved up between the thoughts of a far one
    float waitLeft_ = 0;       // at a waypoint
    bool hasGoal_ = false;     // routeGoal_ is the route's point routeIndex_
    engine::Vec3 routeGoal_;

public:
    // --- Detection (world units) ---
    float minDetectDistance = 3;     // noticed this close whatever way it faces
    float maxDetectDistance = 10;    // noticed this close when in front, within fieldOfView
    float distanceToLoseTarget = 15; // a noticed target farther than this is let go
    float fieldOfView = 120;         // degrees, the whole cone
    bool aggressiveAtFirstSight = false;  // a noticed player is chased and hit
    bool fleeFromTarget = false;     // not aggressive: runs away instead of patrolling on
    float fleeLookAhead = 2.5f;      // a wall this close ahead turns a fleeing one along it
    int obstacleLayers = ~0;         // what a fleeing one runs round (walls, buildings, cars)
    std::string playerTag = "Player";

    // --- Movement ---
    float patrolSpeed = 0.5f;  // level while patrolling (and fleeing)
    float chaseSpeed = 1;      // level while chasing
    float runSpeed = 3;        // units per second at level 1
    float turnSpeed = 360;     // degrees per second
    std::vector<engine::Vec3> waypoints;         // world positions, visited in a loop
    engine::Handle<engine::GameObject> patrolPath;  // its children, in order, when no waypoints
    float waypointWait = 0;    // seconds spent at each waypoint
    float wanderRadius = 5;    // no waypoints: wander within this of the start (0 stands still)
    int randomSeed = 0;        // 0: taken from the object's name
    // Calm and this far from the player (and well past where it could notice or lose it), it
    // thinks on every farThinkEvery-th frame only, staggered over the crowd, with the time
    // saved up: what real games do for the people far off. 0 thinks every frame.
    // So does one out of every view (see engine/anim/anim_view.h) beyond twice that reach;
    // far or that, and in no view, it thinks on every kUnseenThinkEvery-th frame.
    // Its body leaves the simulation too once it is kParkMargin beyond that (nothing out there
    // needs to touch it or cast at it), and comes back as soon as it is within farDistance.
    float farDistance = 60;
    static constexpr int kFarThinkEvery = 4;
    static constexpr int kUnseenThinkEvery = 8;  // far or out of sight, and in no view
    static constexpr float kParkMargin = 10;

    // --- Combat ---
    float maxHealth = 100;
    float currentHealth = 100;
    float attackDistance = 1.5f;
    float attackDamage = 10;
    float attackInterval = 1;  // seconds of game time between hits
    std::string dropPrefab;    // instantiated where it dies (a bag); empty: nothing
    engine::Vec3 dropOffset;
    float fallDuration = 0.6f; // seconds to fall over when it dies

    // --- Events ---
    std::vector<engine::Binding> onTargetFound;
    std::vector<engine::Binding> onTargetLost;
    std::vector<engine::Binding> onAttack;
    std::vector<engine::Binding> onReceiveDamage;
    std::vector<engine::Binding> onDead;
    StepList<AICharacter&> deathListeners;

    // --- State ---
    bool isDead = false;
    AIState state = AIState::Patrol;
    engine::Handle<engine::GameObject> currentTarget;  // the noticed player, if any

    void TakeDamage(float amount) { TakeDamage(amount, nullptr); }
    void TakeDamage(float amount, engine::GameObject* attacker) override;
    bool IsDead() const override { return isDead; }
    void AddHealth(float amount);  // alive only; clamped to maxHealth
    void Kill() { TakeDamage(currentHealth, nullptr); }
    void SetAggressive(bool on) { aggressiveAtFirstSight = on; }
    bool HasTarget() const { return bool(currentTarget); }
    // Forgets the waypoints read from patrolPath and reads them again.
    void RebuildPatrol();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override { resting_ = false; }  // back in play, it thinks at once

private:
    engine::GameObject* FindPlayer();
    bool Far(float margin = 0);  // calm and far off (see farDistance), by margin more
    // Calm, beyond twice its reach of the player and in no view: it thinks lightly as a far
    // one does (nobody sees its steps come a few frames at a time).
    bool OutOfSight();
    bool Unseen();  // by every animation view
    void ParkBody(bool far);
    void Rest(unsigned frames);  // out of the update pass until its next thought
    void Sense();
    void Act(float dt);
    void Patrol(float dt);
    void MoveTowards(engine::Vec3 point, float level, float dt);
    // The way most nearly away from the threat that is clear for fleeLookAhead; zero: cornered.
    engine::Vec3 ClearFleeDirection(engine::Vec3 me, engine::Vec3 away) const;
    void Face(engine::Vec3 direction, float dt);
    void Die();
    void Fall(float dt);
    engine::Vec3 NextWanderPoint();
    void Notice(engine::GameObject* player);
    void Lose();
    void SetAnimSpeed(float level);  // the animator's "InputMagnitude", its index kept
    void SetAnimBool(const char* name, bool v) const;

    engine::Handle<engine::GameObject> player_;
    double nextPlayerSearch_ = 0;
    std::vector<engine::Vec3> route_;
    size_t routeIndex_ = 0;
    engine::Vec3 home_;
    engine::Vec3 wanderPoint_;
    bool hasWanderPoint_ = false;
    engine::Vec3 fleeDir_;
    float fleeRecheck_ = 0;
    float attackCooldown_ = 0;
    float fallTime_ = -1;  // running while >= 0 and below fallDuration
    engine::Quat fallFrom_, fallTo_;
    float speedLevel_ = 0;
    bool faced_ = false;   // turned all the way to facedDir_, its own rotation then facedLocal_
    engine::Vec3 facedDir_;
    engine::Quat facedLocal_;
    std::minstd_rand rng_;
    unsigned farStagger_ = 0;  // which of the frames it thinks on
    engine::Handle<engine::Animator> animator_;
    const void* speedParamFor_ = nullptr;  // the controller speedParam_ was found in
    int speedParam_ = -1;
    float sentSpeed_ = -1;  // the level last given to the animator
    engine::Handle<engine::Rigidbody> body_;
    bool parked_ = false;  // as last set on body_ (read from it only when it may change)
};

}  // namespace kit
