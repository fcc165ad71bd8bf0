#include "kit/input/look_capture.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "kit/input/components_of.h"
#include "kit/character/third_person_camera.h"
#include "kit/vehicle/vehicle_camera.h"

namespace kit {

bool LookCapture::InPlay(const engine::World& world) {
    if (engine::Time::timeScale <= 0) return false;
    // On foot the character's camera takes the look; at the wheel the vehicle's camera is live.
    // Asked twice a frame (here and by the menus): the cameras are kept, not looked for.
    static ComponentsOf<ThirdPersonCamera, VehicleCamera> cameras;
    bool camera = false;
    cameras.ForEach(world, [&](engine::Component* c) {
        if (camera || !c->IsActiveAndEnabled()) return;
        auto* cam = engine::ComponentCast<ThirdPersonCamera>(c);
        if (!cam || !cam->lockInput) camera = true;
    });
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
