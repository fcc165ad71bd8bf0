#include "game/cameras/map_camera.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

void MapCamera::Start() {
    transform().SetLocalPosition({0, kHeight, 0});
    if (engine::Camera* cam = mapCamera.Get())
        zoomCurretnValue = cam->orthographicSize;
    else
        engine::Log::Error("MapCamera on " + gameObject().Path() + ": no map camera set");
}

void MapCamera::Update() {
    // Runs while the map is hidden too, so it opens where the pan left it.
    x += engine::Input::GetAxis("Map X") * sensitivity;
    y += engine::Input::GetAxis("Map Y") * sensitivity;
    newPosition = {y, kHeight, -x};
    engine::Transform& t = transform();
    t.SetLocalPosition(smooth ? engine::Lerp(t.localPosition(), newPosition, engine::Clamp01(speed)) : newPosition);
}

void MapCamera::ShowMap() {
    if (engine::Camera* cam = mapCamera.Get()) cam->SetEnabled(true);
    FindCurrentLocation();
}

void MapCamera::CloseMap() {
    if (engine::Camera* cam = mapCamera.Get()) cam->SetEnabled(false);
}

void MapCamera::FindCurrentLocation() {
    x = 0;
    y = 0;
}

void MapCamera::ZoomIn() {
    zoomCurretnValue += 1;
    ApplyZoom();
}

void MapCamera::ZoomOut() {
    zoomCurretnValue -= 1;
    ApplyZoom();
}

// Presses past a limit still move the counter, so as many presses back pass before the size
// moves again, and it never leaves the limits.
void MapCamera::ApplyZoom() {
    engine::Camera* cam = mapCamera.Get();
    if (cam && zoomCurretnValue > kSmallestSize && zoomCurretnValue < kLargestSize)
        cam->orthographicSize = zoomCurretnValue;
}

using engine::TypeBuilder;
SKY_COMPONENT(MapCamera) {
    b.Field("mapCamera", &MapCamera::mapCamera);
    b.Field("sensitivity", &MapCamera::sensitivity);
    b.Field("x", &MapCamera::x);
    b.Field("y", &MapCamera::y);
    b.Field("speed", &MapCamera::speed);
    b.Field("newPosition", &MapCamera::newPosition);
    b.Field("smooth", &MapCamera::smooth);
    b.Field("zoomCurretnValue", &MapCamera::zoomCurretnValue);
    b.Op("ShowMap", &MapCamera::ShowMap);
    b.Op("CloseMap", &MapCamera::CloseMap);
    b.Op("FindCurrentLocation", &MapCamera::FindCurrentLocation);
    b.Op("ZoomIn", &MapCamera::ZoomIn);
    b.Op("ZoomOut", &MapCamera::ZoomOut);
}

}  // namespace game
