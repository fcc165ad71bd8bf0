/*
 * Runs the level selection panel from stored progress to the hand-over of the chosen level. Start
 * reads the cash and the highest unlocked level from Prefs, and that unlocked number then decides
 * which locks vanish, which presses are accepted and which images may be highlighted. Paging is
 * guarded by ii and readyToClick, which stays false from the start of a strip move until the tween
 * reports back. A press sets currentLevelNumber, and the start button passes it on through
 * GameConstants::levelNo while LoadingScript receives the scene name.
 */
#include "game/menus/level_selection_script.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/menus/loading_script.h"
#include "game/menus/main_menu_script.h"
#include "kit/tween/tween.h"

namespace game {

using engine::GameObject;
using engine::Handle;
using engine::Log;
using engine::Prefs;

namespace {

constexpr engine::Color kGray{0.5f, 0.5f, 0.5f, 1};
constexpr const char* kLockClip = "Locked Dialog Appearance";

void Show(const Handle<GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// Does nothing when the button handle is empty or its object has no Image, so callers need no
// checks.
void Tint(const Handle<GameObject>& button, engine::Color color) {
    if (auto* image = button ? button->GetComponent<engine::Image>() : nullptr) image->color = color;
}

void PlayDialogSound(const Handle<engine::AudioSource>& source) {
    if (source) source->Play();
    else Log::Error("LevelSelectionScript: dialog_audio is not set; nothing played");
}

}  // namespace

void LevelSelectionScript::Start() {
    Show(lockDialog, false);
    InitialValue();
}

// The unlocked level must be read before RemoveLockImages, which works from the field. A levelNo
// of 0 counts as no earlier choice and gives level 1. The previous button starts gray because the
// strip begins at page 0.
void LevelSelectionScript::InitialValue() {
    currentCash = Prefs::GetInt("cash", 0);
    if (currentCash_text) currentCash_text->text = std::to_string(currentCash);
    currentLevelNumber = GameConstants::levelNo != 0 ? GameConstants::levelNo : 1;
    UnLockedLevelNumber = Prefs::GetInt("unlocklevel", 0);
    RemoveLockImages();
    Tint(prevLevel_Button, kGray);
}

// Hides locks from the front of the list: with 3 levels unlocked, entries 0 to 2 go. The count is
// capped at the list's size, so a stored number beyond the last lock cannot index past the end.
// Locks are never shown again here.
void LevelSelectionScript::RemoveLockImages() {
    const int unlocked = std::min(UnLockedLevelNumber, int(locked_Images.size()));
    for (int i = 0; i < unlocked; ++i) Show(locked_Images[size_t(i)], false);
}

void LevelSelectionScript::NextButton_OnClick() {
    Tint(prevLevel_Button, engine::Color::White());
    if (ii > 0 || !readyToClick) return;
    // The test sees the old page: from page 0 it matches, the button turns gray and ii becomes 1,
    // the last page.
    if (ii++ == 0) Tint(nextLevel_Button, kGray);
    MoveStrip(-kPageWidth);
}

void LevelSelectionScript::PreviousButton_OnClick() {
    Tint(nextLevel_Button, engine::Color::White());
    if (ii < 1 || !readyToClick) return;
    // Here the decrement comes first, so going from page 1 to 0 matches and grays the button for
    // the first page.
    if (--ii == 0) Tint(prevLevel_Button, kGray);
    MoveStrip(kPageWidth);
}

// The destination is worked out from where the strip stands now: from x = 0 a step of -970 ends at
// -970, and the way back adds 970 to reach 0. Both callers check readyToClick first, because a
// step begun in mid-move would start from an in-between x and leave the pages misaligned. The
// tween gets its callback as the string "makeReadyToClick", so a rename has to be made here and in
// the registration below.
void LevelSelectionScript::MoveStrip(float by) {
    if (GameObject* strip = levelImage_Child.Get())
        kit::Tween::MoveLocalX(strip, strip->transform().localPosition().x + by, kPageSeconds, "linear", &gameObject(),
                               "makeReadyToClick");
    else Log::Error("LevelSelectionScript: levelImage_Child is not set; the levels cannot page");
    readyToClick = false;
}

void LevelSelectionScript::makeReadyToClick() {
    Log::Info("making it click");
    readyToClick = true;
}

void LevelSelectionScript::PressedLeveButton_OnClick(int pressedLeveNumber) {
    Log::Info("press" + std::to_string(pressedLeveNumber) + "unlock number: " + std::to_string(UnLockedLevelNumber));
    // With 3 levels unlocked, pressing 3 is accepted while pressing 4 opens the lock dialog and
    // leaves the earlier choice in currentLevelNumber.
    if (UnLockedLevelNumber < pressedLeveNumber) {
        Show(lockDialog, true);
        if (auto* clip = lockDialog ? lockDialog->GetComponent<engine::Animation>() : nullptr) {
            clip->SetSpeed(kLockClip, 1);
            clip->Play();
        }
        PlayDialogSound(dialog_audio);
        return;
    }
    currentLevelNumber = pressedLeveNumber;
}

// Takes the level number from the clicked object's name, then moves the highlight onto that image
// and enlarges it. A locked level is ignored without a message.
void LevelSelectionScript::SetZoomTo_LevelImages(GameObject* Click) {
    if (!Click) return;
    const std::string& name = Click->name;
    int n = 0;
    auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole name has to be a number that fits an int: "12" passes, while "12a", an empty name
    // or an overflowing one is logged and refused.
    if (err != std::errc() || end != name.data() + name.size()) {
        Log::Error("LevelSelectionScript: level image '" + name + "' is not named with its level number");
        return;
    }
    if (n > UnLockedLevelNumber) return;
    // Names such as "0" or "-1" parse and pass the unlocked test, so the lower bound is needed
    // before n - 1 becomes an index; level 3 uses entry 2.
    if (n < 1 || n > int(locked_Images.size()) || !locked_Images[size_t(n - 1)]) {
        Log::Error("LevelSelectionScript: no lock image for level " + name + " to place the highlight by");
        return;
    }
    if (GameObject* hover = hover_Image.Get()) {
        const engine::Transform& lock = locked_Images[size_t(n - 1)]->transform();
        // The parent changes first because the local position and scale set next are relative to
        // it. The lock's transform is read even though RemoveLockImages has hidden the lock.
        hover->SetParent(Click, true);
        hover->transform().SetLocalPosition(lock.localPosition());
        hover->transform().SetLocalScale(lock.localScale());
    }
    // The reset has to precede the enlargement, since it would otherwise shrink the clicked image
    // again if that is in the list.
    SetDefaultZoom_Leveimages();
    Click->transform().SetLocalScale({1.2f, 1.2f, 1});
}

void LevelSelectionScript::SetDefaultZoom_Leveimages() {
    for (const auto& image : LevelImages_Objects)
        if (image) image->transform().SetLocalScale(engine::Vec3::One());
}

void LevelSelectionScript::Locked_OKBUtton_OnClick() {
    PlayDialogSound(dialog_audio);
    if (auto* clip = lockDialog ? lockDialog->GetComponent<engine::Animation>() : nullptr) clip->Play();
    StartRoutine(LockDialog_Delay());
}

engine::Routine LevelSelectionScript::LockDialog_Delay() {
    co_await engine::WaitForSeconds{0};
    Show(lockDialog, false);
}

void LevelSelectionScript::StartButton_OnClick() {
    AdvertoManager::Show_Interstitial(AdvertoManager::interstitial_MM);
    Show(levelSelection_UI, false);
    // The name must be set before loading_UI is shown: LoadingScript checks it in OnEnable, and a
    // later name would not count as a hand-over.
    if (_loadingScript) _loadingScript->SceneName = "GamePlay";
    else Log::Error("LevelSelectionScript: _loadingScript is not set; no scene is handed to the loading panel");
    Show(loading_UI, true);
    // InitialValue reads this back the next time it runs, so the started level becomes the
    // preselected one.
    GameConstants::levelNo = currentLevelNumber;
    Prefs::Save();
}

void LevelSelectionScript::BackButton_OnClick() { StartRoutine(BackToMM_Delay()); }

engine::Routine LevelSelectionScript::BackToMM_Delay() {
    co_await engine::WaitForSeconds{0};
    // When this panel is the one hidden, the routine still runs to its end.
    Show(levelSelection_UI, false);
    // Gives the back key its exit dialog again; MainMenuScript::PlayButton_OnClick had turned it
    // off.
    if (mainMenuScript) mainMenuScript->exitBool = true;
}

using engine::TypeBuilder;
SKY_COMPONENT(LevelSelectionScript) {
    b.Field("mainMenuScript", &LevelSelectionScript::mainMenuScript);
    b.Field("_loadingScript", &LevelSelectionScript::_loadingScript);
    b.Field("loading_UI", &LevelSelectionScript::loading_UI);
    b.Field("levelSelection_UI", &LevelSelectionScript::levelSelection_UI);
    b.Field("lockDialog", &LevelSelectionScript::lockDialog);
    b.Field("locked_Images", &LevelSelectionScript::locked_Images);
    b.Field("levelImage_Child", &LevelSelectionScript::levelImage_Child);
    b.Field("hover_Image", &LevelSelectionScript::hover_Image);
    b.Field("prevLevel_Button", &LevelSelectionScript::prevLevel_Button);
    b.Field("nextLevel_Button", &LevelSelectionScript::nextLevel_Button);
    b.Field("currentCash", &LevelSelectionScript::currentCash);
    b.Field("currentCash_text", &LevelSelectionScript::currentCash_text);
    b.Field("currentLevelNumber", &LevelSelectionScript::currentLevelNumber);
    b.Field("UnLockedLevelNumber", &LevelSelectionScript::UnLockedLevelNumber);
    b.Field("LevelImages_Objects", &LevelSelectionScript::LevelImages_Objects);
    b.Field("dialog_audio", &LevelSelectionScript::dialog_audio);
    b.Field("ii", &LevelSelectionScript::ii);
    b.Field("readyToClick", &LevelSelectionScript::readyToClick);
    b.Op("InitialValue", &LevelSelectionScript::InitialValue);
    b.Op("RemoveLockImages", &LevelSelectionScript::RemoveLockImages);
    b.Op("NextButton_OnClick", &LevelSelectionScript::NextButton_OnClick);
    b.Op("PreviousButton_OnClick", &LevelSelectionScript::PreviousButton_OnClick);
    b.Op("makeReadyToClick", &LevelSelectionScript::makeReadyToClick);
    b.Op("PressedLeveButton_OnClick", &LevelSelectionScript::PressedLeveButton_OnClick);
    b.Op("SetZoomTo_LevelImages", &LevelSelectionScript::SetZoomTo_LevelImages);
    b.Op("SetDefaultZoom_Leveimages", &LevelSelectionScript::SetDefaultZoom_Leveimages);
    b.Op("Locked_OKBUtton_OnClick", &LevelSelectionScript::Locked_OKBUtton_OnClick);
    // Bound to the wrapper because the method itself merely returns a Routine, which still has to
    // be given to StartRoutine.
    b.Op("LockDialog_Delay", &LevelSelectionScript::StartLockDialog_Delay);
    b.Op("StartButton_OnClick", &LevelSelectionScript::StartButton_OnClick);
    b.Op("BackButton_OnClick", &LevelSelectionScript::BackButton_OnClick);
    b.Op("BackToMM_Delay", &LevelSelectionScript::StartBackToMM_Delay);
}

}  // namespace game
