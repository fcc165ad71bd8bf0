/*
 * Eases the camera towards the object in currentView. Start and MoveToTarget only swap that
 * handle; FixedUpdate does the moving, so a new choice midway bends the glide from wherever the
 * camera is.
 */
#include "game/cameras/camera_view_gamep_lay.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace game {

// From 350 to 10 the remainder -340 becomes 20, so t = 0.5 gives 360: the result is not wrapped. A
// gap of exactly 180 turns the positive way.
float CameraViewGamepLay::LerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.f);
    if (delta < 0) delta += 360;
    if (delta > 180) delta -= 360;
    return from + delta * engine::Clamp01(t);
}

void CameraViewGamepLay::Start() {
    if (views.empty()) {
        engine::Log::Error("CameraViewGamepLay on " + gameObject().Path() + ": no views set");
        return;
    }
    currentView = views.front();
}

void CameraViewGamepLay::FixedUpdate() {
    engine::GameObject* view = currentView.Get();
    if (!view) return;
    // A transitionSpeed of 2 over 0.02 s covers 4% of the remaining gap; the clamp stops a long
    // step from overshooting.
    float t = engine::Clamp01(engine::Time::deltaTime * transitionSpeed);
    engine::Transform& me = transform();
    const engine::Transform& to = view->transform();
    me.SetPosition(engine::Lerp(me.position(), to.position(), t));
    engine::Vec3 a = me.eulerAngles(), b = to.eulerAngles();
    me.SetEulerAngles({LerpAngle(a.x, b.x, t), LerpAngle(a.y, b.y, t), LerpAngle(a.z, b.z, t)});
}

void CameraViewGamepLay::MoveToTarget(int i) {
    if (i < 0 || size_t(i) >= views.size()) {
        engine::Log::Error("CameraViewGamepLay on " + gameObject().Path() + ": view " + std::to_string(i) +
                           " is outside the " + std::to_string(views.size()) + " views set");
        return;
    }
    currentView = views[size_t(i)];
}

using engine::TypeBuilder;
// A currentView set through its field is replaced in Start unless views is empty.
SKY_COMPONENT(CameraViewGamepLay) {
    b.Field("views", &CameraViewGamepLay::views);
    b.Field("transitionSpeed", &CameraViewGamepLay::transitionSpeed);
    b.Field("currentView", &CameraViewGamepLay::currentView);
    b.Op("MoveToTarget", &CameraViewGamepLay::MoveToTarget);
}

}  // namespace game
