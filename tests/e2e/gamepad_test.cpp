// Level 1 played on a gamepad: SDL's virtual joystick goes through the same game controller
// path as a real pad (plugged in, opened, its buttons and sticks as events), in a real window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/game_services.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/core/game_constants.h"
#include "kit/character/ai_character.h"
#include "kit/input/player_settings.h"

namespace fs = std::filesystem;

namespace {

class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    bool Ok() const { return joystick_ != nullptr; }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

struct Game {
    engine::Runtime* runtime;
    // Runs frames of the real loop (real frame times, as a player has them) until `seconds`
    // of the game's own time went by; while another window has the focus the game holds, and
    // so does this.
    void Play(double seconds) {
        double end = engine::Time::realtimeSinceStartup + seconds;
        Uint64 giveUp = SDL_GetTicks64() + Uint64(seconds * 1000) + 60000;
        while (engine::Time::realtimeSinceStartup < end && !runtime->Finished() && SDL_GetTicks64() < giveUp)
            runtime->Step();
    }
    bool Active(const char* path) {
        engine::GameObject* o = runtime->world().FindAny(path);
        return o && o->ActiveInHierarchy();
    }
};

void Tap(std::optional<VirtualPad>& pad, Game& g, SDL_GameControllerButton b) {
    pad->Button(b, true);
    g.Play(0.1);
    pad->Button(b, false);
    g.Play(0.2);
}

}  // namespace

TEST(Gamepad, PlaysLevelOneWithThePadAlone) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const fs::path data = fs::temp_directory_path() / ("skypatrol-pad-" + std::to_string(getpid()));
    fs::remove_all(data);

    engine::RuntimeOptions o;
    o.scene = "GamePlay";
    o.dataDir = data.string();
    o.width = 640;
    o.height = 360;
    game::GameConstants::levelNo = 1;
    engine::Runtime runtime(o);
    std::string error;
    ASSERT_TRUE(game::StartServices(runtime, o.dataDir, &error)) << error;
    if (!runtime.Boot()) GTEST_SKIP() << "no window could be opened";
    kit::ApplyPlayerSettings();
    Game g{&runtime};

    std::optional<VirtualPad> pad;
    pad.emplace();
    ASSERT_TRUE(pad->Ok()) << SDL_GetError();
    g.Play(0.3);
    ASSERT_EQ(runtime.GamepadCount(), 1) << "plugged in while the game runs: opened";

    // The objective: A confirms it.
    g.Play(4.5);
    ASSERT_TRUE(g.Active("Canvas/ObjectiveDialog"));
    EXPECT_FALSE(engine::Input::PointerCaptureWanted()) << "a dialog is up: the pointer is free";
    Tap(pad, g, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(g.Active("Canvas/ObjectiveDialog"));

    // A first play shows the inventory hint: A shows the focus on its button, A again presses.
    g.Play(0.5);
    for (int i = 0; i < 2 && g.Active("Canvas/InventoryHint"); ++i) Tap(pad, g, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(g.Active("Canvas/InventoryHint"));

    // In play the mouse looks around: the pointer is held.
    EXPECT_TRUE(engine::Input::PointerCaptureWanted());

    // The left stick, clicked in to sprint, takes the hero up the park to the crook, which
    // comes at the patrol; X punches it down.
    pad->Button(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    g.Play(21.25);
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad->Button(SDL_CONTROLLER_BUTTON_LEFTSTICK, false);
    g.Play(4.5);
    auto* crook = engine::FindObjectOfType<kit::AICharacter>(true);
    ASSERT_NE(crook, nullptr);
    for (int i = 0; i < 3; ++i) {
        Tap(pad, g, SDL_CONTROLLER_BUTTON_X);
        g.Play(0.4);
    }
    EXPECT_TRUE(crook->isDead);

    // Its bag is a step further; the result panel follows.
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    g.Play(0.5);
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    g.Play(3);
    EXPECT_TRUE(g.Active("Canvas/ResultPanel"));

    // Unplugged: nothing stays held.
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    g.Play(0.1);
    pad.reset();
    g.Play(0.3);
    EXPECT_EQ(runtime.GamepadCount(), 0);
    EXPECT_EQ(engine::Input::GetAxis("Vertical"), 0);
    pad.emplace();  // plugged in again: opened again
    g.Play(0.3);
    EXPECT_EQ(runtime.GamepadCount(), 1);
    fs::remove_all(data);
}
