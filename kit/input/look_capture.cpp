#include "kit/input/look_capture.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "kit/character/third_person_camera.h"
#include "kit/vehicle/vehicle_camera.h"

namespace kit {

bool LookCapture::InPlay(const engine::World& world) {
    if (engine::Time::timeScale <= 0) return false;
    // On foot the character's camera takes the look; at the wheel the vehicle's camera is live.
    bool camera = false;
    for (engine::Component* c : world.AllComponents()) {
        // The type test first: it is the cheap one, and almost nothing in the city is a camera.
        auto* cam = engine::ComponentCast<ThirdPersonCamera>(c);
        bool vehicle = !cam && engine::ComponentCast<VehicleCamera>(c);
        if ((!cam && !vehicle) || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        if (vehicle || !cam->lockInput) camera = true;
    }
    if (!camera) return false;
    // A dialog or menu lies over the middle of the screen; in play nothing is there.
    auto* ui = world.GetSystem<engine::UiSystem>();
    engine::Vec2 screen = engine::Input::ScreenSize();
    return !ui || !ui->HitTestScreen({screen.x / 2, screen.y / 2});
}

void LookCapture::OnFrameStart() {
    if (world() && InPlay(*world())) engine::Input::RequestPointerCapture();
}

}  // namespace kit
