#pragma once
// Shows or hides `target` by a stored choice of the player: on a first play only (the tutorial,
// until "playerfirsttime" is set), or while a player setting is on (the frame-rate readout,
// "showFps"). The choice is read at start and again every half second of real time, so a
// setting changed meanwhile takes effect without a restart.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class ShownWhen : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;  // empty: this object's first child
    std::string firstPlayKey;                    // shown while this save key is 0 (or missing)
    std::string settingKey;                      // shown while this player setting is 1

    void Start() override;
    void Update() override;

    bool WantShown() const;
    // Hides the target for the rest of this scene whatever the stored choice (the tutorial's
    // box once its tips have all been typed); the choice itself is left as it is.
    void Dismiss();

private:
    engine::GameObject* Target() const;
    void Apply();
    double nextCheck_ = 0;
    bool dismissed_ = false;
};

}  // namespace game
