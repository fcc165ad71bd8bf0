/*
 * Runs the main menu and decides what the back key does. Awake stores the exit dialog's resting
 * scale and seeds the first-run values; after that the buttons and Update start short routines
 * that show or hide the panels. exitBool links this menu with the level selection: Play clears it
 * and LevelSelectionScript sets it again on the way back. An open settings dialog takes the back
 * key before exitBool is looked at.
 */
#include "game/menus/main_menu_script.h"

#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "game/ads/adverto_manager.h"
#include "game/menus/game_utilities.h"
#include "game/menus/setting_script.h"

namespace game {

using engine::Log;
using engine::Prefs;

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

void PlayDialogSound(const engine::Handle<engine::AudioSource>& source) {
    if (source) source->Play();
    else Log::Error("MainMenuScript: dialog_audio is not set; nothing played");
}

}  // namespace

void MainMenuScript::Awake() {
    // Taken before this class has played any dialog clip, as ExitDialog_Delay later restores this
    // scale. Without a dialog it stays at one.
    if (exit_Dialog) dialogScale_ = exit_Dialog->transform().localScale();
    InitialValues();
}

void MainMenuScript::InitialValues() {
    // The "initialvalue" flag keeps later starts from resetting the player's cash and progress.
    // Seeding comes before the text is filled, so a first run shows 10.
    if (Prefs::GetInt("initialvalue", 0) == 0) {
        Prefs::SetInt("cash", 10);
        Prefs::SetInt("unlocklevel", 1);
        Prefs::SetInt("initialvalue", 1);
    }
    if (cash_text) cash_text->text = std::to_string(Prefs::GetInt("cash"));
}

void MainMenuScript::Update() {
    if (!engine::Input::GetKeyDown("escape")) return;
    // The back key closes an open settings dialog first; only the bare menu asks to exit.
    if (auto* settings = engine::FindObjectOfType<SettingScript>();
        settings && settings->setting_Dialog && settings->setting_Dialog->ActiveInHierarchy()) {
        settings->CloseSettingButton_OnClick();
        return;
    }
    if (exitBool) ExitButton_OnClick();
}

void MainMenuScript::PlayButton_OnClick() {
    StartRoutine(StartDelay(0));
    // Keeps the back key from opening the exit dialog over the level panel.
    exitBool = false;
}

engine::Routine MainMenuScript::StartDelay(float delayTime) {
    co_await engine::WaitForSeconds{delayTime};
    Show(LevelSelection_UI, true);
}

void MainMenuScript::ExitButton_OnClick() {
    AdvertoManager::Show_Interstitial(AdvertoManager::interstitial_MM);
    StartRoutine(ExitDialog_Delay());
}

engine::Routine MainMenuScript::ExitDialog_Delay() {
    co_await engine::WaitForSeconds{0};
    PlayDialogSound(dialog_audio);
    if (exit_Dialog) {
        // The close clip is cut short when the dialog hides; left running it would carry on
        // shrinking the dialog the next time it opens.
        if (auto* clip = exit_Dialog->GetComponent<engine::Animation>()) clip->Stop();
        // The scale is put back after the clip is stopped and before the dialog is shown, so it
        // opens at full size even if the last dismissal left it partly shrunk.
        exit_Dialog->transform().SetLocalScale(dialogScale_);
    }
    Show(exit_Dialog, true);
    Show(MM_Background, false);
}

void MainMenuScript::Yes_ExitButton_OnClick() {
    Log::Info("*** Application Quit ***");
    engine::Application::Quit();
}

void MainMenuScript::No_ExitButton_OnClick() {
    if (auto* clip = exit_Dialog ? exit_Dialog->GetComponent<engine::Animation>() : nullptr) clip->Play();
    StartRoutine(ExitNoDelay());
}

// Brings the background back first and hides the dialog one wait later, so the menu is already
// there when the dialog goes.
engine::Routine MainMenuScript::ExitNoDelay() {
    PlayDialogSound(dialog_audio);
    co_await engine::WaitForSeconds{0};
    Show(MM_Background, true);
    co_await engine::WaitForSeconds{0};
    Show(exit_Dialog, false);
}

void MainMenuScript::MoreAppsButton_OnClick() { GameUtilities::moreAppsLink(); }

void MainMenuScript::RateusButton_OnClick() { GameUtilities::rateUsLink(); }

using engine::TypeBuilder;
SKY_COMPONENT(MainMenuScript) {
    b.Field("LevelSelection_UI", &MainMenuScript::LevelSelection_UI);
    b.Field("exit_Dialog", &MainMenuScript::exit_Dialog);
    b.Field("dialog_audio", &MainMenuScript::dialog_audio);
    b.Field("MM_Background", &MainMenuScript::MM_Background);
    b.Field("exitBool", &MainMenuScript::exitBool);
    b.Field("cash_text", &MainMenuScript::cash_text);
    b.Op("InitialValues", &MainMenuScript::InitialValues);
    b.Op("PlayButton_OnClick", &MainMenuScript::PlayButton_OnClick);
    b.Op("ExitButton_OnClick", &MainMenuScript::ExitButton_OnClick);
    b.Op("Yes_ExitButton_OnClick", &MainMenuScript::Yes_ExitButton_OnClick);
    b.Op("No_ExitButton_OnClick", &MainMenuScript::No_ExitButton_OnClick);
    b.Op("MoreAppsButton_OnClick", &MainMenuScript::MoreAppsButton_OnClick);
    b.Op("RateusButton_OnClick", &MainMenuScript::RateusButton_OnClick);
    // The scene-facing name leads to the wrapper, which passes the delay on and starts the
    // routine.
    b.Op("StartDelay", &MainMenuScript::StartStartDelay);
    b.Op("ExitDialog_Delay", &MainMenuScript::StartExitDialog_Delay);
    b.Op("ExitNoDelay", &MainMenuScript::StartExitNoDelay);
}

}  // namespace game
