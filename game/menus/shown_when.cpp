/*
 * Start and Update both lead to Apply, which works out whether the target should be up and calls
 * SetActive only when its own active flag differs. Dismiss sets a flag that outranks both keys and
 * applies it at once, not at the next timed check.
 */
#include "game/menus/shown_when.h"

#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/platform/user_settings.h"

namespace game {

engine::GameObject* ShownWhen::Target() const {
    if (target) return target.Get();
    const auto& kids = gameObject().Children();
    return kids.empty() ? nullptr : kids.front();
}

// An empty key sets no condition; with both keys set, both must hold. A missing entry reads as 0,
// which lets a first-play target show but keeps a setting's target hidden.
bool ShownWhen::WantShown() const {
    if (!firstPlayKey.empty() && engine::Prefs::GetInt(firstPlayKey, 0) != 0) return false;
    if (!settingKey.empty() && engine::UserSettings::GetInt(settingKey, 0) != 1) return false;
    return true;
}

void ShownWhen::Apply() {
    engine::GameObject* o = Target();
    if (!o) return;
    const bool want = !dismissed_ && WantShown();
    // Only a first play hides the tutorial for good; it is never brought back here once away.
    if (!firstPlayKey.empty() && !want) {
        if (o->ActiveSelf()) o->SetActive(false);
        return;
    }
    if (!settingKey.empty() && o->ActiveSelf() != want) o->SetActive(want);
    // Matters when both keys are empty: neither branch above acts then, yet Dismiss must still
    // hide the target.
    if (dismissed_ && o->ActiveSelf()) o->SetActive(false);
}

void ShownWhen::Dismiss() {
    dismissed_ = true;
    Apply();
}

void ShownWhen::Start() {
    Apply();
    nextCheck_ = engine::Time::realtimeSinceStartup + 0.5;
}

void ShownWhen::Update() {
    if (engine::Time::realtimeSinceStartup < nextCheck_) return;
    nextCheck_ = engine::Time::realtimeSinceStartup + 0.5;
    Apply();
}

using engine::TypeBuilder;
SKY_COMPONENT(ShownWhen) {
    b.Field("target", &ShownWhen::target);
    b.Field("firstPlayKey", &ShownWhen::firstPlayKey);
    b.Field("settingKey", &ShownWhen::settingKey);
    b.Op("Dismiss", &ShownWhen::Dismiss);
}

}  // namespace game
