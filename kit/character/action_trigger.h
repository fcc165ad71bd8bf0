#pragma once
// An area (a trigger collider on the same object) where the player can run an action: while an
// object tagged `playerTag` is inside, the shared action button is shown; pressing it (DoAction,
// or the controller's TriggerAction) runs `onAction` after `actionDelay` seconds of game time.
// The button is hidden again when the player leaves, when the action has run, and when the
// area's object is removed with the player inside (which logs "object Destroy" in any case).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace kit {

class ThirdPersonController;

class ActionTrigger : public engine::Component {
public:
    std::string playerTag = "Player";
    engine::Handle<engine::GameObject> actionButton;  // shown while the player may act here
    float actionDelay = 0;                  // seconds of game time from the press to the action
    std::vector<engine::Binding> onAction;  // the action
    std::vector<engine::Binding> onPlayerEnter;
    std::vector<engine::Binding> onPlayerExit;
    bool autoAction = false;          // runs as soon as the player comes in, without the button
    bool oneShot = true;              // once run, the area offers nothing more
    bool destroyAfterAction = false;  // removes the area's object once the action has run
    float destroyDelay = 0;

    // Starts the delayed action; ignored while one is pending and after a one-shot has run.
    void DoAction();
    bool PlayerInside() const { return inside_ > 0; }
    bool ActionPending() const { return pending_; }
    bool ActionDone() const { return done_; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine RunAction(float delay);
    engine::Routine DestroyLater(float delay);
    bool IsPlayer(engine::Collider& other) const;
    void ShowButton(bool on);
    bool Offers() const { return !pending_ && !(oneShot && done_); }

    int inside_ = 0;  // player colliders inside
    bool pending_ = false;
    bool done_ = false;
    engine::Handle<ThirdPersonController> player_;
};

}  // namespace kit
