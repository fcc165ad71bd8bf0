/*
 * Measures the camera's distance to the target each frame and switches between two sets of UI
 * elements. Update projects the target into the viewport, then either turns the arrow towards it
 * or moves the marker image over it. Both branches set the visibility of the arrow, its text and
 * the marker, so neither relies on what the previous frame left.
 */
#include "game/cameras/intelligent_distance_calculator.h"

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

// The rounding gives "2m" for 2.5 and "4m" for 3.5.
std::string IntelligentDistanceCalculator::Metres(float distance) {
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    return std::to_string(static_cast<long long>(std::nearbyint(distance))) + "m";
}

namespace {

// Switches the component's whole object, not just the component; an unset handle is skipped, so a
// partly filled readout still works.
void Show(engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

// Centres a UI element on a point given in window pixels with the origin bottom-left.
void PlaceAtScreen(engine::GameObject& ui, Vec2 pixelsBottomLeft) {
    // The element is shifted by the gap between its present centre and the wanted one, so its
    // anchors and pivot need not be known. The y flip turns 200 from the bottom of a 1080-pixel
    // window into 880 from the top.
    auto* rt = ui.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = engine::Canvas::Of(ui);
    if (!rt || !canvas) return;
    Vec2 screen = engine::Camera::ScreenSize();
    Vec2 target = canvas->ScreenToCanvas({pixelsBottomLeft.x, screen.y - pixelsBottomLeft.y});
    Vec2 now = rt->WorldCenter();
    rt->anchoredPosition = rt->anchoredPosition + (target - now);
}

}  // namespace

void IntelligentDistanceCalculator::Update() {
    engine::GameObject* target = targetDestination.Get();
    // Returning here or for a missing camera touches no UI element, so whatever was showing stays
    // as it was.
    if (!target) return;
    engine::GameObject* camObject = playerCamera.Get();
    engine::Camera* cam = camObject ? camObject->GetComponent<engine::Camera>() : nullptr;
    if (!cam) return;

    Vec3 targetPos = target->transform().position();
    totalDistance = engine::Distance(camObject->transform().position(), targetPos);
    Vec3 vp = cam->WorldToViewportPoint(targetPos);
    // The depth test is needed besides the x range, because a point behind the camera can still
    // project to an x between 0 and 1. Height plays no part in the choice.
    bool offScreen = vp.x < 0 || vp.x > 1 || vp.z < 1;

    if (offScreen) {
        Show(arrowImage.Get(), true);
        Show(distanceWithArrow_Text.Get(), true);
        Show(destinatonImage.Get(), false);
        Vec3 local = camObject->transform().InverseTransformPoint(targetPos);
        // The bearing is taken from a point 3 units ahead of the camera, in degrees: a target at
        // local x = 3, z = 3 gives 90, and one straight ahead at z = 10 gives 0.
        float angle = std::atan2(local.x, local.z - 3.f) * 57.29578f;
        if (arrow2D_Object) arrow2D_Object->transform().SetLocalEulerAngles({0, 180, angle});
        if (distanceWithArrow_Text) distanceWithArrow_Text->text = Metres(totalDistance);
    } else {
        Show(destinatonImage.Get(), true);
        Show(arrowImage.Get(), false);
        // Under 3 units the label is a single space; at exactly 3 it reads "3m".
        if (distanceOnDestination_Text)
            distanceOnDestination_Text->text = totalDistance < 3 ? " " : Metres(totalDistance);
        Show(distanceWithArrow_Text.Get(), false);
        destinationPosition = cam->WorldToScreenPoint(targetPos);
        // The marker sits 50 window pixels above the target; destinationPosition itself keeps the
        // unraised point.
        if (destinatonImage) PlaceAtScreen(destinatonImage->gameObject(), {destinationPosition.x, destinationPosition.y + 50});
    }
}

using engine::TypeBuilder;
// destinationPosition and totalDistance are results that Update overwrites, not settings.
SKY_COMPONENT(IntelligentDistanceCalculator) {
    b.Field("playerCamera", &IntelligentDistanceCalculator::playerCamera);
    b.Field("targetDestination", &IntelligentDistanceCalculator::targetDestination);
    b.Field("arrow2D_Object", &IntelligentDistanceCalculator::arrow2D_Object);
    b.Field("arrowImage", &IntelligentDistanceCalculator::arrowImage);
    b.Field("destinatonImage", &IntelligentDistanceCalculator::destinatonImage);
    b.Field("distanceWithArrow_Text", &IntelligentDistanceCalculator::distanceWithArrow_Text);
    b.Field("distanceOnDestination_Text", &IntelligentDistanceCalculator::distanceOnDestination_Text);
    b.Field("destinationPosition", &IntelligentDistanceCalculator::destinationPosition);
    b.Field("totalDistance", &IntelligentDistanceCalculator::totalDistance);
}

}  // namespace game
