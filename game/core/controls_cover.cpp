/*
 * Treats each opening as one transaction: OnEnable records in hidden_ and lockedHere_ what it
 * changed, and OnDisable undoes exactly that.
 */
#include "game/core/controls_cover.h"

#include "engine/core/reflection.h"
#include "kit/character/third_person_controller.h"

namespace game {

void ControlsCover::OnEnable() {
    hidden_.clear();
    // Entries already inactive are not recorded, so a control that was off before the view opened
    // stays off after it closes.
    for (const auto& o : hide)
        if (o && o->ActiveSelf()) {
            o->SetActive(false);
            hidden_.push_back(o);
        }
    // A lock someone else holds (a vehicle seat) stays theirs.
    if (kit::ThirdPersonController* p = player.Get(); p && !p->lockMovement) {
        p->SetLockMovement(true);
        lockedHere_ = true;
    }
}

void ControlsCover::OnDisable() {
    for (const auto& o : hidden_)
        if (o) o->SetActive(true);
    hidden_.clear();
    if (kit::ThirdPersonController* p = player.Get(); p && lockedHere_) p->SetLockMovement(false);
    lockedHere_ = false;
}

using engine::TypeBuilder;
SKY_COMPONENT(ControlsCover) {
    b.Field("hide", &ControlsCover::hide);
    b.Field("player", &ControlsCover::player);
}

}  // namespace game
