#pragma once
// The collected-items panel: shows the item just claimed (or the hint while none is), opens
// and closes the reward-slider dialog, and goes back to the gameplay controls.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animation;
class Image;
class Text;
}  // namespace engine
namespace kit {
class Inventory;
}

namespace game {

class GarbageItems_UI : public engine::Component {
public:
    static constexpr const char* kDefaultHint = "- Click on Question Mark to Find Unique Item.";

    engine::Handle<engine::Image> itemContainer_image;
    engine::Handle<engine::Text> item_text;
    std::string defaultItem_Image;  // picture shown while no item is claimed
    engine::Handle<engine::Animation> itemContainer_Animation;  // stops once an item is shown
    std::string itemName;
    engine::Handle<engine::GameObject> Collector_UI;
    engine::Handle<engine::GameObject> gameSlider_UI;
    engine::Handle<kit::Inventory> _vInventory;  // kept for the scene; nothing reads it
    engine::Handle<engine::GameObject> itemUnlockSprite;

    // Called by GarbageItemContainer when an item is claimed (three arguments, so not a scene op).
    void UpdateItems_OnUI(std::string currentItemSprite, std::string currentItemDiscription,
                          std::string currentItemName);
    void DefualtGarbageItem_UI();
    void BackButton_OnClick();
    void OpneMotrixInventory();  // the same as the back button: it opens no inventory
    void OpenSlidingDialog();
    void CloseSlidingDialog();

private:
    void ClosePanel();
};

}  // namespace game
