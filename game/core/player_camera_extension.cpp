#include "game/core/player_camera_extension.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_script.h"
#include "kit/character/third_person_camera.h"
#include "kit/character/third_person_controller.h"

namespace game {

void PlayerCameraExtension::Start() {
    if (hooked_) return;
    kit::ThirdPersonCamera* camera = cameraRig ? cameraRig.Get() : GetComponent<kit::ThirdPersonCamera>();
    if (!camera) {
        engine::Log::Error("PlayerCameraExtension on " + gameObject().Path() + ": no ThirdPersonCamera");
        return;
    }
    camera->freeRotationSteps.Add(
        [this](kit::ThirdPersonCamera& cam, float& yaw, float&) {
            if (IsActiveAndEnabled()) TurnTarget(cam, yaw);
        },
        this);
    hooked_ = true;
}

void PlayerCameraExtension::TurnTarget(kit::ThirdPersonCamera& camera, float yaw) const {
    engine::GameObject* target = camera.target.Get();
    if (!target) return;
    GameManager* gm = GameManager::Instence.Get();
    if (gm && gm->_gamePlayScript && gm->_gamePlayScript->sit) return;  // seated: the vehicle steers
    auto* character = target->GetComponent<kit::ThirdPersonController>();
    if (!character || character->input.x != 0 || character->input.y != 0) return;
    // The rotation's own x, y, z components read as degrees: with an upright character x and z
    // are near 0 and it ends up facing along the camera, a fraction of a degree off.
    engine::Quat q = target->transform().rotation();
    target->transform().SetRotation(engine::Quat::Euler(q.x, q.y + yaw, q.z));
}

using engine::TypeBuilder;
SKY_COMPONENT(PlayerCameraExtension) {
    b.Field("cameraRig", &PlayerCameraExtension::cameraRig);
}

}  // namespace game
