#pragma once
// The loading panel: shows its texts one by one and a percentage while it is up, and loads
// the scene it was handed. A caller hands a scene over by setting SceneName and then
// activating the panel; a panel activated without a name only shows progress (the result
// screen loads its scene itself). The name is used up when the panel goes inactive.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace game {

class LoadingScript : public engine::Component {
public:
    engine::Handle<engine::Text> loadingText;
    engine::Handle<engine::Text> Percentage_Text;
    std::vector<std::string> loadingStrings;
    int stringCounter = 0;
    float textChangeDelay = 0.5f;
    std::string SceneName;

    void OnEnable() override;
    void OnDisable() override;
    void LoadRequired_Scene();
    void ChangePercentage(int i);
    // True while a caller's scene name is waiting for this activation's load.
    bool HasHandOver() const { return handedOver_; }

private:
    engine::Routine ChangeLoading_Text();
    bool handedOver_ = false;
    bool loadStarted_ = false;
};

}  // namespace game
