/*
 * Turns contacts of the player's colliders into one visit, and a visit into a delayed action. The
 * first collider in registers the area with the player's controller, then shows the button or
 * starts the action; the last one out withdraws both registration and button. DoAction starts
 * RunAction, and the flags pending_ and done_ decide through Offers whether another run may begin.
 */
#include "kit/character/action_trigger.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "kit/character/third_person_controller.h"

namespace kit {

bool ActionTrigger::IsPlayer(engine::Collider& other) const {
    if (other.gameObject().tag == playerTag) return true;
    // A collider on a child of the player's body counts as the player.
    engine::Rigidbody* rb = other.attachedRigidbody();
    return rb && rb->gameObject().tag == playerTag;
}

void ActionTrigger::ShowButton(bool on) {
    if (actionButton) actionButton->SetActive(on);
}

void ActionTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // A player with two colliders takes inside_ from 0 to 1 to 2, and only the first step goes on.
    if (inside_++ > 0) return;
    player_.Reset(other.gameObject().GetComponentInParent<ThirdPersonController>());
    if (player_) player_->SetCurrentAction(this);
    for (const engine::Binding& b : onPlayerEnter) b.Invoke();
    // Checked after the bindings, since one of them may have called DoAction already.
    if (!Offers()) return;
    if (autoAction) {
        DoAction();
    } else {
        ShowButton(true);
    }
}

void ActionTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other) || inside_ == 0) return;
    if (--inside_ > 0) return;
    // An overlapping area entered later may hold the slot by now, and its registration must stay.
    if (player_ && player_->CurrentAction() == this) player_->SetCurrentAction(nullptr);
    player_.Reset();
    ShowButton(false);
    for (const engine::Binding& b : onPlayerExit) b.Invoke();
}

void ActionTrigger::DoAction() {
    if (!Offers()) return;
    // Set before the routine starts, so calls during the delay are refused. Leaving the area does
    // not cancel the wait.
    pending_ = true;
    StartRoutine(RunAction(actionDelay));
}

engine::Routine ActionTrigger::RunAction(float delay) {
    co_await engine::WaitForSeconds{delay};
    // Both flags change before the bindings run: a binding that calls DoAction is ignored by a
    // one-shot area and starts a new delay in a repeatable one.
    pending_ = false;
    done_ = true;
    ShowButton(false);
    for (const engine::Binding& b : onAction) b.Invoke();
    if (destroyAfterAction) StartRoutine(DestroyLater(destroyDelay));
}

engine::Routine ActionTrigger::DestroyLater(float delay) {
    if (delay > 0) co_await engine::WaitForSeconds{delay};
    engine::Destroy(&gameObject());
}

void ActionTrigger::OnDisable() {
    pending_ = false;  // its routine stopped with the object
}

void ActionTrigger::OnDestroy() {
    engine::Log::Info("object Destroy");
    // The shared button may be showing for another area the player is in.
    if (inside_ > 0 || pending_) ShowButton(false);
    if (player_ && player_->CurrentAction() == this) player_->SetCurrentAction(nullptr);
}

using engine::TypeBuilder;
SKY_COMPONENT(ActionTrigger) {
    using T = ActionTrigger;
    b.Field("playerTag", &T::playerTag);
    b.Field("actionButton", &T::actionButton);
    b.Field("actionDelay", &T::actionDelay);
    b.Field("onAction", &T::onAction);
    b.Field("onPlayerEnter", &T::onPlayerEnter);
    b.Field("onPlayerExit", &T::onPlayerExit);
    b.Field("autoAction", &T::autoAction);
    b.Field("oneShot", &T::oneShot);
    b.Field("destroyAfterAction", &T::destroyAfterAction);
    b.Field("destroyDelay", &T::destroyDelay);
    b.Op("DoAction", &T::DoAction);
}

}  // namespace kit
