/*
 * Runs the splash as one timed routine, started by Start or by the registered operation.
 */
#include "game/menus/splash_screen.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_manager.h"

namespace game {

void SplashScreen::Start() { StartRoutine(GoingToMainMenu()); }

engine::Routine SplashScreen::GoingToMainMenu() {
    co_await engine::WaitForSeconds{0.2f};
    // A missing source costs only the sound; the wait and the scene load still follow.
    if (splash_Audio) splash_Audio->Play();
    else engine::Log::Error("SplashScreen: splash_Audio is not set; nothing played");
    co_await engine::WaitForSeconds{2};
    engine::SceneManager::LoadScene("MainMenu");
}

using engine::TypeBuilder;
SKY_COMPONENT(SplashScreen) {
    b.Field("splash_Audio", &SplashScreen::splash_Audio);
    // Binds the wrapper, since the routine itself has to go through StartRoutine.
    b.Op("GoingToMainMenu", &SplashScreen::StartGoingToMainMenu);
}

}  // namespace game
