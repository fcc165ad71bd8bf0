/*
 * Switches the collected-items panel between two looks: the hint picture and text, or the sprite
 * and description passed in by a claim. The two looks share the same image and text handles, so
 * whichever method ran last decides what is seen. Both closing buttons go through ClosePanel,
 * which hides the panel and brings the gameplay controls back through the GameManager instance.
 * Most handles may be empty, in which case that step is skipped or logged and the rest still runs.
 */
#include "game/menus/garbage_items_ui.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "kit/character/inventory.h"

namespace game {

using engine::Log;

// Copies the claim's strings into the widgets and itemName, so a second claim simply replaces the
// first. The box animation is stopped before the tint goes back to white.
void GarbageItems_UI::UpdateItems_OnUI(std::string currentItemSprite, std::string currentItemDiscription,
                                       std::string currentItemName) {
    if (itemContainer_image) itemContainer_image->sprite = currentItemSprite;
    if (item_text) item_text->text = currentItemDiscription;
    itemName = currentItemName;
    if (itemUnlockSprite) itemUnlockSprite->SetActive(true);
    if (itemContainer_Animation) itemContainer_Animation->Stop();
    // The box may have been dimmed while it waited for an item.
    if (itemContainer_image) itemContainer_image->color = engine::Color::White();
}

// Undoes the picture, text and unlock marker of UpdateItems_OnUI, but leaves itemName, the image
// tint and the animation as they are.
void GarbageItems_UI::DefualtGarbageItem_UI() {
    if (itemContainer_image) itemContainer_image->sprite = defaultItem_Image;
    if (item_text) item_text->text = kDefaultHint;
    if (itemUnlockSprite) itemUnlockSprite->SetActive(false);
}

void GarbageItems_UI::ClosePanel() {
    if (Collector_UI) Collector_UI->SetActive(false);
    // The panel is already hidden by now, so a missing registry costs the return of the controls,
    // not the closing.
    GameManager* registry = GameManager::Instence.Get();
    if (!registry) {
        Log::Warning("GarbageItems_UI: no gameplay registry; the gameplay controls stay as they are");
        return;
    }
    if (registry->player_UI) registry->player_UI->SetActive(true);
    else Log::Error("GarbageItems_UI: the registry's player_UI is not set");
}

void GarbageItems_UI::BackButton_OnClick() { ClosePanel(); }
void GarbageItems_UI::OpneMotrixInventory() { ClosePanel(); }

void GarbageItems_UI::OpenSlidingDialog() {
    if (gameSlider_UI) gameSlider_UI->SetActive(true);
    else Log::Error("GarbageItems_UI on " + gameObject().Path() + ": gameSlider_UI is not set");
}

void GarbageItems_UI::CloseSlidingDialog() {
    if (gameSlider_UI) gameSlider_UI->SetActive(false);
    else Log::Error("GarbageItems_UI on " + gameObject().Path() + ": gameSlider_UI is not set");
}

using engine::TypeBuilder;
SKY_COMPONENT(GarbageItems_UI) {
    b.Field("itemContainer_image", &GarbageItems_UI::itemContainer_image);
    b.Field("item_text", &GarbageItems_UI::item_text);
    b.Field("defaultItem_Image", &GarbageItems_UI::defaultItem_Image);
    b.Field("itemContainer_Animation", &GarbageItems_UI::itemContainer_Animation);
    b.Field("itemName", &GarbageItems_UI::itemName);
    b.Field("Collector_UI", &GarbageItems_UI::Collector_UI);
    b.Field("gameSlider_UI", &GarbageItems_UI::gameSlider_UI);
    b.Field("_vInventory", &GarbageItems_UI::_vInventory);
    b.Field("itemUnlockSprite", &GarbageItems_UI::itemUnlockSprite);
    b.Op("DefualtGarbageItem_UI", &GarbageItems_UI::DefualtGarbageItem_UI);
    b.Op("BackButton_OnClick", &GarbageItems_UI::BackButton_OnClick);
    b.Op("OpneMotrixInventory", &GarbageItems_UI::OpneMotrixInventory);
    b.Op("OpenSlidingDialog", &GarbageItems_UI::OpenSlidingDialog);
    b.Op("CloseSlidingDialog", &GarbageItems_UI::CloseSlidingDialog);
}

}  // namespace game
