/*
 * Moves, turns and animates a character and lets it deal and take damage. The frame update turns
 * axes and keys into input, inputMagnitude and isSprinting; the physics update reads those to
 * drive the body. Ground state flows the other way: the physics step measures it, and Jump and the
 * animator use the last result. TakeDamage leads to Die, whose isDead flag stops input, jumps,
 * attacks and actions until AddHealth revives the character. Awake has to run first, since it
 * finds the body and capsule that the motor uses.
 */
#include "kit/character/third_person_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kit/character/action_trigger.h"
#include "kit/character/third_person_camera.h"

namespace kit {

using engine::Input;
using engine::Quat;
using engine::Time;
using engine::Vec3;

// Body and capsule are looked up only here, so one added to the object later is not picked up.
void ThirdPersonController::Awake() {
    body_.Reset(GetComponent<engine::Rigidbody>());
    capsule_.Reset(GetComponent<engine::CapsuleCollider>());
    // A character stays upright; it turns by its transform only.
    if (body_) body_->freezeRotation = true;
    currentHealth = std::min(currentHealth, maxHealth);
}

void ThirdPersonController::Start() {
    // Without this, isGrounded would stay false until the first physics step, and a jump asked for
    // before it would be refused.
    MeasureGround();
}

engine::Rigidbody* ThirdPersonController::body() const { return body_.Get(); }
engine::CapsuleCollider* ThirdPersonController::capsule() const { return capsule_.Get(); }

engine::Animator* ThirdPersonController::GetAnimator() const {
    if (animator) return animator.Get();
    // The search repeats on each call until it finds one, so a model attached later still gets
    // animated.
    if (!animatorFound_) animatorFound_.Reset(GetComponentInChildren<engine::Animator>(true));
    return animatorFound_.Get();
}

void ThirdPersonController::FixedUpdate() {
    UpdateMotor();
    motorSteps.Run(*this);
}

void ThirdPersonController::UpdateMotor() {
    const float dt = Time::deltaTime;
    // Measured first, because landing and the ground check below both depend on this step's
    // isGrounded.
    MeasureGround();
    ControlJump(dt);
    if (groundCheckInMotor) CheckGround();
    Move(dt);
}

void ThirdPersonController::Update() {
    ReadInput();
    UpdateAnimator();
    animationSteps.Run(*this);
}

void ThirdPersonController::ReadInput() {
    if (isDead || lockMovement) {
        // Cleared rather than left alone: the motor keeps reading these values, so stale ones
        // would keep a locked character walking. With zeros it slows to a stop at
        // moveAcceleration.
        input = {};
        inputMagnitude = 0;
        isSprinting = false;
    } else {
        input = {Input::GetAxis(horizontalAxis), Input::GetAxis(verticalAxis)};
        // Two keys held give (1, 1), length 1.41, which counts as 1; input itself keeps its raw
        // length and MoveDirection limits it.
        inputMagnitude = std::min(1.f, input.Length());
        isSprinting = (Input::GetKey(sprintKey) || sprintInput) && inputMagnitude > 0.1f;
        if (Input::GetKeyDown(jumpKey)) Jump();
    }
    // A locked character (a passenger, a cut-scene) neither punches nor acts from the keys.
    if (isDead || lockMovement) return;
    if (Input::GetKeyDown(attackKey)) Attack();
    if (Input::GetKeyDown(actionKey)) TriggerAction();
}

// Casts five rays down and keeps the shortest height found. With no active capsule, the object's
// position serves as the bottom and the radius is 0.25.
void ThirdPersonController::MeasureGround() {
    Vec3 bottom = transform().position();
    float radius = 0.25f;
    if (engine::CapsuleCollider* c = capsule_.Get(); c && c->IsActiveAndEnabled()) {
        engine::ColliderShape shape;
        if (c->Describe(transform().lossyScale(), shape)) {
            bottom = transform().position() + transform().rotation() * shape.offset -
                     Vec3::Up() * (shape.size.y * 0.5f);
            radius = shape.size.x;
        }
    }
    // The rays start inside the capsule, which they therefore do not hit; the side rays keep a
    // character standing on an edge grounded.
    const float lift = radius * 0.5f;
    const float side = radius * 0.5f;
    const Vec3 offsets[] = {{0, 0, 0}, {side, 0, 0}, {-side, 0, 0}, {0, 0, side}, {0, 0, -side}};
    // Starting from the maximum means that five misses read as groundMaxDistance, not as 0.
    float best = groundMaxDistance;
    for (const Vec3& o : offsets) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(bottom + o + Vec3::Up() * lift, -Vec3::Up(), hit,
                                     lift + groundMaxDistance, groundLayers))
            best = std::min(best, std::max(0.f, hit.distance - lift));
    }
    // The lift has been taken off each hit: with radius 0.25 the lift is 0.125, so a hit at 0.2 is
    // a height of 0.075, grounded under the default limit of 0.1. Ground above the capsule's
    // bottom reads as 0.
    groundDistance = best;
    isGrounded = groundDistance <= groundMinDistance;
}

void ThirdPersonController::ControlJump(float dt) {
    if (!isJumping) return;
    jumpTime_ += dt;
    float vy = body_ ? body_->velocity().y : 0;
    // Just after take-off the ground is still within groundMinDistance, so being grounded alone
    // would end the jump at once. The minimum time and the test for no longer rising prevent that.
    if (jumpTime_ >= minJumpTime && isGrounded && vy <= 0.1f) isJumping = false;
}

void ThirdPersonController::CheckGround() {
    engine::Rigidbody* rb = body_.Get();
    if (!rb || rb->isKinematic) return;
    // An acceleration does not depend on mass: 10 units/s^2 over a 0.02 s step adds 0.2 units/s
    // downwards.
    if (!isGrounded && !isJumping) rb->AddForce(Vec3{0, -extraGravity, 0}, engine::ForceMode::Acceleration);
}

float ThirdPersonController::TargetSpeed() const {
    if (inputMagnitude <= 0) return 0;
    float base = isSprinting ? freeSprintSpeed : (walkByDefault ? freeWalkSpeed : freeRunningSpeed);
    // Half a stick while sprinting asks for 6 * 0.5 = 3 units/s.
    return base * inputMagnitude;
}

engine::Transform* ThirdPersonController::CameraTransform() const {
    if (cameraObject) return &cameraObject->transform();
    // The scene's camera rig, looked for again at most once a second while there is none.
    if (!cameraFound_ && Time::time >= nextCameraSearch_) {
        cameraFound_.Reset(engine::FindObjectOfType<ThirdPersonCamera>());
        nextCameraSearch_ = Time::time + 1;
    }
    return cameraFound_ ? &cameraFound_->CameraTransform() : nullptr;
}

Vec3 ThirdPersonController::MoveDirection() const {
    Vec3 forward = Vec3::Forward(), right = Vec3::Right();
    if (engine::Transform* cam = CameraTransform()) {
        Vec3 f = cam->forward();
        f.y = 0;
        if (f.SqrLength() < 1e-6f) {  // looking straight down: use its up instead
            f = cam->up();
            f.y = 0;
        }
        // Flattened and normalized, so the camera's pitch does not slow the character.
        forward = f.Normalized();
        right = engine::Cross(Vec3::Up(), forward);
    }
    Vec3 dir = forward * input.y + right * input.x;
    float len = dir.Length();
    // Only longer vectors are cut: (1, 1) shrinks to length 1, while (0.3, 0.4) stays at 0.5.
    return len > 1 ? dir / len : dir;
}

void ThirdPersonController::Move(float dt) {
    Vec3 dir = MoveDirection();
    // Normalized because TargetSpeed already holds the stick's magnitude; using both would make
    // half a stick a quarter of the speed.
    Vec3 want = dir.Normalized() * TargetSpeed();
    engine::Rigidbody* rb = body_.Get();
    // At 30 units/s^2 and a 0.02 s step the velocity changes by at most 0.6, so reaching a run of
    // 4 from rest takes seven steps.
    motorVelocity_ = engine::MoveTowards(motorVelocity_, want, moveAcceleration * dt);
    if (rb && !rb->isKinematic) {
        // The motor owns the horizontal velocity: a push from outside moves the character over
        // the step it is applied in, and the next step sets the motor's own velocity again.
        Vec3 v = rb->velocity();
        // The vertical part stays 0, which leaves jumping and falling to the body.
        Vec3 dv = motorVelocity_ - Vec3{v.x, 0, v.z};
        if (dv.SqrLength() > 1e-10f) rb->AddForce(dv, engine::ForceMode::VelocityChange);
    } else {
        transform().Translate(motorVelocity_ * dt, true);
    }
    // With no direction asked for, the character keeps the facing it had.
    if (dir.SqrLength() > 1e-4f) {
        Quat to = Quat::LookRotation(dir.Normalized());
        Quat from = transform().rotation();
        float angle = engine::Angle(from, to);
        float step = rotationSpeed * dt;
        // Turns at most one step: 540 degrees/s over 0.02 s is 10.8, so a 90 degree turn covers
        // 0.12 of the way. The first case also avoids dividing by a zero angle.
        transform().SetRotation(angle <= step ? to : engine::Slerp(from, to, step / angle));
    }
}

void ThirdPersonController::Jump() {
    if (isDead || lockMovement || isJumping || !isGrounded) return;
    isJumping = true;
    jumpTime_ = 0;
    // Subtracting the current vertical speed makes take-off the same each time: falling at 1, the
    // change is 6 and the result 5.
    if (engine::Rigidbody* rb = body_.Get(); rb && !rb->isKinematic)
        rb->AddForce(Vec3{0, jumpSpeed - rb->velocity().y, 0}, engine::ForceMode::VelocityChange);
    if (engine::Animator* a = GetAnimator(); a && a->HasParameter("Jump")) a->SetTrigger("Jump");
}

void ThirdPersonController::Attack() {
    if (isDead || Time::time < nextAttackTime_) return;
    // Set before targets are sought, so a miss costs the cooldown too.
    nextAttackTime_ = Time::time + attackCooldown;
    if (engine::Animator* a = GetAnimator(); a && a->HasParameter("Attack")) a->SetTrigger("Attack");

    const Vec3 me = transform().position();
    Vec3 facing = transform().forward();
    facing.y = 0;
    facing = facing.Normalized();
    // One walk finds every live target within reach; aiming and hitting both choose from it.
    // Collected first: a hit may destroy or create components.
    struct Target {
        engine::Handle<engine::Component> handle;
        Damageable* damageable;
        Vec3 to;
        float dist;
    };
    std::vector<Target> inReach;
    for (Damageable* d : Damageable::All()) {
        auto* c = dynamic_cast<engine::Component*>(d);
        // The list may hold the attacker itself and members of other worlds, so both are filtered
        // out here.
        if (!c || d == this || &c->world() != &world() || c->IsDestroyed() || !c->IsActiveAndEnabled() || d->IsDead())
            continue;
        Vec3 to = c->transform().position() - me;
        // Height is dropped, so reach and angle are judged on the ground plane.
        to.y = 0;
        const float dist = to.Length();
        if (dist > attackRange) continue;
        inReach.push_back({engine::Handle<engine::Component>(c), d, to, dist});
    }
    if (aimAssistAngle > 0) {
        // Compares cosines of the half angle: 180 gives cos 90 = 0, everything ahead. The cap at
        // 360 matters because the cosine would rise again beyond it and narrow the cone.
        const float assistDot = std::cos(std::min(aimAssistAngle, 360.f) * 0.5f * engine::kDeg2Rad);
        float best = attackRange;
        Vec3 aim;
        for (const Target& t : inReach) {
            if (t.dist < 1e-3f || t.dist > best || engine::Dot(t.to / t.dist, facing) < assistDot) continue;
            best = t.dist;
            aim = t.to / t.dist;
        }
        // A zero aim means no target qualified, and the facing stays.
        if (aim.SqrLength() > 0) {
            facing = aim;
            transform().SetRotation(Quat::LookRotation(aim));
        }
    }
    // The hit cone is tested against the facing after any turn, so others near the chosen target
    // can be hit too. The default 90 allows 45 degrees to each side.
    const float minDot = std::cos(attackAngle * 0.5f * engine::kDeg2Rad);
    for (const Target& t : inReach) {
        // A target at the same spot has no direction, so it is hit without an angle test.
        if (t.dist > 1e-3f && engine::Dot(t.to / t.dist, facing) < minDot) continue;
        // An earlier hit in this loop may have destroyed this target; the handle is checked before
        // the raw pointer is used.
        if (t.handle) t.damageable->TakeDamage(attackDamage, &gameObject());
    }
}

void ThirdPersonController::TriggerAction() {
    if (isDead) return;
    if (ActionTrigger* area = currentAction_.Get()) area->DoAction();
}

void ThirdPersonController::SetCurrentAction(ActionTrigger* area) { currentAction_.Reset(area); }

void ThirdPersonController::AddHealth(float amount) {
    if (amount < 0) {
        TakeDamage(-amount, nullptr);
        return;
    }
    currentHealth = std::clamp(currentHealth + amount, 0.f, maxHealth);
    if (isDead && currentHealth > 0) {
        isDead = false;
        SetBool("IsDead", false);
    }
}

void ThirdPersonController::TakeDamage(float amount, engine::GameObject*) {
    // Written as a negation so that NaN is refused along with zero and negative amounts.
    if (isDead || !(amount > 0)) return;
    currentHealth = std::max(0.f, currentHealth - amount);
    for (const engine::Binding& b : onReceiveDamage) b.Invoke();
    // Health is read again after the bindings, so one that heals can prevent the death.
    if (currentHealth <= 0) Die();
}

void ThirdPersonController::Die() {
    if (isDead) return;
    // Set before the callbacks, so damage dealt from inside one cannot start a second death.
    isDead = true;
    input = {};
    inputMagnitude = 0;
    isSprinting = false;
    SetBool("IsDead", true);
    for (const engine::Binding& b : onDead) b.Invoke();
    deathListeners.Run(*this);
}

void ThirdPersonController::SetFloat(const char* name, float v) const {
    // Parameters the animator lacks are skipped, so a simpler one works too.
    if (engine::Animator* a = GetAnimator(); a && a->HasParameter(name)) a->SetFloat(name, v);
}
void ThirdPersonController::SetBool(const char* name, bool v) const {
    if (engine::Animator* a = GetAnimator(); a && a->HasParameter(name)) a->SetBool(name, v);
}

void ThirdPersonController::UpdateAnimator() {
    if (!GetAnimator()) return;
    SetFloat("InputHorizontal", input.x);
    SetFloat("InputVertical", input.y);
    // A full stick reads 1 when running and 1.5 when sprinting, which lets a blend tell them
    // apart.
    SetFloat("InputMagnitude", isSprinting ? 1.5f * inputMagnitude : inputMagnitude);
    SetFloat("GroundDistance", groundDistance);
    SetBool("IsGrounded", isGrounded);
    SetBool("IsSprinting", isSprinting);
    SetBool("IsJumping", isJumping);
    SetBool("IsDead", isDead);
}

using engine::TypeBuilder;
// The step lists are not registered here; they are filled from C++.
SKY_COMPONENT(ThirdPersonController) {
    using T = ThirdPersonController;
    b.Field("freeWalkSpeed", &T::freeWalkSpeed);
    b.Field("freeRunningSpeed", &T::freeRunningSpeed);
    b.Field("freeSprintSpeed", &T::freeSprintSpeed);
    b.Field("walkByDefault", &T::walkByDefault);
    b.Field("rotationSpeed", &T::rotationSpeed);
    b.Field("moveAcceleration", &T::moveAcceleration);
    b.Field("jumpSpeed", &T::jumpSpeed);
    b.Field("minJumpTime", &T::minJumpTime);
    b.Field("extraGravity", &T::extraGravity);
    b.Field("groundMinDistance", &T::groundMinDistance);
    b.Field("groundMaxDistance", &T::groundMaxDistance);
    b.Field("groundLayers", &T::groundLayers);
    b.Field("groundCheckInMotor", &T::groundCheckInMotor);
    b.Field("lockMovement", &T::lockMovement);
    b.Field("cameraObject", &T::cameraObject);
    b.Field("animator", &T::animator);
    b.Field("horizontalAxis", &T::horizontalAxis);
    b.Field("verticalAxis", &T::verticalAxis);
    b.Field("sprintKey", &T::sprintKey);
    b.Field("jumpKey", &T::jumpKey);
    b.Field("attackKey", &T::attackKey);
    b.Field("actionKey", &T::actionKey);
    b.Field("maxHealth", &T::maxHealth);
    b.Field("currentHealth", &T::currentHealth);
    b.Field("isDead", &T::isDead);
    b.Field("onDead", &T::onDead);
    b.Field("onReceiveDamage", &T::onReceiveDamage);
    b.Field("attackRange", &T::attackRange);
    b.Field("attackAngle", &T::attackAngle);
    b.Field("attackDamage", &T::attackDamage);
    b.Field("attackCooldown", &T::attackCooldown);
    b.Field("aimAssistAngle", &T::aimAssistAngle);
    b.Field("input", &T::input);
    b.Field("inputMagnitude", &T::inputMagnitude);
    b.Field("sprintInput", &T::sprintInput);
    b.Field("isSprinting", &T::isSprinting);
    b.Field("isJumping", &T::isJumping);
    b.Field("isGrounded", &T::isGrounded);
    b.Field("groundDistance", &T::groundDistance);
    b.Op("Jump", &T::Jump);
    b.Op("Attack", &T::Attack);
    b.Op("SetSprint", &T::SetSprint);
    b.Op("SetLockMovement", &T::SetLockMovement);
    b.Op("AddHealth", &T::AddHealth);
    // The cast picks the overload without an attacker.
    b.Op("TakeDamage", static_cast<void (T::*)(float)>(&T::TakeDamage));
    b.Op("TriggerAction", &T::TriggerAction);
}

}  // namespace kit
