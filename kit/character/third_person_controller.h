#pragma once
// A third-person character on a capsule Rigidbody: camera-relative walking, running and
// sprinting from the movement axes, jumping, a measured ground distance with a ground check
// that pulls an airborne character down, health with a death event, and a melee hit.
//
// Each physics step the motor measures the ground, ends a jump on landing, runs the ground
// check (unless `groundCheckInMotor` is off), moves, then runs `motorSteps`. Each frame the
// controller reads its input, writes the animator, then runs `animationSteps`. A game adds its
// own rules to those two points without editing the kit (see README.md).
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
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace kit {

class ActionTrigger;
class ThirdPersonCamera;

class ThirdPersonController : public engine::Component, public Damageable {
public:
    using Steps = StepList<ThirdPersonController&>;

    // --- Movement (units per second) ---
    float freeWalkSpeed = 2.5f;
    float freeRunningSpeed = 4;
    float freeSprintSpeed = 6;
    bool walkByDefault = false;   // a full stick walks instead of running
    float rotationSpeed = 540;    // degrees per second turning to face the way it moves
    float moveAcceleration = 30;  // how fast the motor's horizontal velocity reaches the wanted one
    float jumpSpeed = 5;          // upward speed at take-off
    float minJumpTime = 0.2f;     // a jump lasts at least this long before it can land
    float extraGravity = 10;      // pull (units/s^2) on an airborne character that is not jumping
    float groundMinDistance = 0.1f;  // grounded at or below this height above the ground
    float groundMaxDistance = 10;    // the ground ray's reach; higher reads as this value
    int groundLayers = ~0;
    bool groundCheckInMotor = true;  // off: the game runs CheckGround from its own motor step
    bool lockMovement = false;       // input moves nothing (cut-scenes, vehicles)
    engine::Handle<engine::GameObject> cameraObject;  // movement is relative to it; empty: the
                                                      // scene's ThirdPersonCamera, else world axes
    engine::Handle<engine::Animator> animator;        // empty: the one on this object or below

    // --- Input names ---
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string sprintKey = "left shift";
    std::string jumpKey = "space";
    std::string attackKey = "f";
    std::string actionKey = "e";

    // --- Health ---
    float maxHealth = 100;
    float currentHealth = 100;  // clamped to maxHealth when the character wakes
    bool isDead = false;
    std::vector<engine::Binding> onDead;          // once per death
    std::vector<engine::Binding> onReceiveDamage;
    Steps deathListeners;                         // C++ callbacks, once per death

    // --- Melee ---
    float attackRange = 1.6f;     // from this object's position, on the ground plane
    float attackAngle = 90;       // width of the cone in front, degrees
    float attackDamage = 25;
    float attackCooldown = 0.5f;  // seconds of game time between two hits
    // A punch turns the character to the nearest live target within reach and this wide a
    // cone ahead (degrees; 0: no turn), so a crook beside the hero is hit without aiming.
    float aimAssistAngle = 180;

    // --- State, written by the controller every frame or step ---
    engine::Vec2 input;         // the movement axes this frame (zero while locked or dead)
    float inputMagnitude = 0;   // 0..1
    bool sprintInput = false;   // held on screen (SetSprint): a sprint button, a stick at its edge
    bool isSprinting = false;
    bool isJumping = false;
    bool isGrounded = false;
    float groundDistance = 0;   // height of the capsule's bottom above the ground

    // --- Extension points ---
    Steps motorSteps;      // every physics step, after the kit's motor
    Steps animationSteps;  // every frame, after the kit has written the animator

    // Operations for buttons and scene events.
    void Jump();
    void Attack();
    void SetSprint(bool held) { sprintInput = held; }
    void SetLockMovement(bool locked) { lockMovement = locked; }
    void AddHealth(float amount);  // clamped to maxHealth; a positive amount revives the dead
    void TakeDamage(float amount) { TakeDamage(amount, nullptr); }
    void TriggerAction();          // runs the action of the area the character stands in

    void TakeDamage(float amount, engine::GameObject* attacker) override;
    bool IsDead() const override { return isDead; }

    // The ground check: pulls the character down while it is airborne and not jumping.
    void CheckGround();
    // Casts down from the capsule's bottom; updates groundDistance and isGrounded.
    void MeasureGround();
    // The horizontal speed the input asks for now.
    float TargetSpeed() const;
    // The world direction the input asks for (length 0..1, on the ground plane).
    engine::Vec3 MoveDirection() const;

    engine::Rigidbody* body() const;
    engine::CapsuleCollider* capsule() const;
    engine::Animator* GetAnimator() const;
    ActionTrigger* CurrentAction() const { return currentAction_.Get(); }
    void SetCurrentAction(ActionTrigger* area);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

protected:
    virtual void UpdateMotor();     // the kit's own motor, before motorSteps
    virtual void UpdateAnimator();  // the kit's own parameters, before animationSteps

private:
    void ReadInput();
    void ControlJump(float dt);
    void Move(float dt);
    void Die();
    engine::Transform* CameraTransform() const;
    void SetFloat(const char* name, float v) const;
    void SetBool(const char* name, bool v) const;

    engine::Handle<engine::Rigidbody> body_;
    engine::Handle<engine::CapsuleCollider> capsule_;
    mutable engine::Handle<engine::Animator> animatorFound_;
    mutable engine::Handle<ThirdPersonCamera> cameraFound_;
    mutable double nextCameraSearch_ = 0;
    engine::Handle<ActionTrigger> currentAction_;
    engine::Vec3 motorVelocity_;  // horizontal, smoothed towards what the input asks for
    float jumpTime_ = 0;
    double nextAttackTime_ = 0;
};

}  // namespace kit
