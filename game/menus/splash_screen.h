#pragma once
// The splash scene: its sound a moment after the first frame, then the main menu.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game {

class SplashScreen : public engine::Component {
public:
    engine::Handle<engine::AudioSource> splash_Audio;

    void Start() override;
    // About 2.2 s in all; the main menu is loaded plainly, not in the background.
    engine::Routine GoingToMainMenu();
    void StartGoingToMainMenu() { StartRoutine(GoingToMainMenu()); }
};

}  // namespace game
