/*
 * Drives the loading panel through its activation cycle. OnEnable notes whether a scene name is
 * present and starts the text routine, LoadRequired_Scene acts on that note at most once per
 * activation, and OnDisable discards the name so that it cannot trigger a load next time.
 */
#include "game/menus/loading_script.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/text.h"

namespace game {

void LoadingScript::OnEnable() {
    handedOver_ = !SceneName.empty();
    loadStarted_ = false;
    StartRoutine(ChangeLoading_Text());
}

void LoadingScript::OnDisable() {
    SceneName.clear();
    handedOver_ = false;
}

// Waits before each text and ends after the last, which stays on screen. Three texts from counter
// 0 at the default delay appear after about 0.5, 1 and 1.5 s.
engine::Routine LoadingScript::ChangeLoading_Text() {
    for (;;) {
        co_await engine::WaitForSeconds{textChangeDelay};
        if (stringCounter >= int(loadingStrings.size())) co_return;
        if (loadingText) loadingText->text = loadingStrings[stringCounter];
        ++stringCounter;
    }
}

void LoadingScript::LoadRequired_Scene() {
    // Without a hand-over for this activation someone else (the result screen) loads the
    // scene; loading it here too would load it twice.
    if (!handedOver_ || loadStarted_) return;
    // Set before the load is requested, so repeated calls in the same activation return at the
    // guard.
    loadStarted_ = true;
    engine::SceneManager::LoadSceneAsync(SceneName);
}

void LoadingScript::ChangePercentage(int i) {
    if (Percentage_Text) Percentage_Text->text = std::to_string(i) + "%";
}

using engine::TypeBuilder;
SKY_COMPONENT(LoadingScript) {
    b.Field("loadingText", &LoadingScript::loadingText);
    b.Field("Percentage_Text", &LoadingScript::Percentage_Text);
    b.Field("loadingStrings", &LoadingScript::loadingStrings);
    b.Field("stringCounter", &LoadingScript::stringCounter);
    b.Field("textChangeDelay", &LoadingScript::textChangeDelay);
    b.Field("SceneName", &LoadingScript::SceneName);
    b.Op("LoadRequired_Scene", &LoadingScript::LoadRequired_Scene);
    b.Op("ChangePercentage", &LoadingScript::ChangePercentage);
}

}  // namespace game
