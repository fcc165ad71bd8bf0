#pragma once
// The on-screen readout of the distance and direction to the current target: a marker over
// the target while it is in view, an arrow at the edge while it is not.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class IntelligentDistanceCalculator : public engine::Component {
public:
    engine::Handle<engine::GameObject> playerCamera;       // carries the player's camera
    engine::Handle<engine::GameObject> targetDestination;  // empty: the readout idles
    engine::Handle<engine::GameObject> arrow2D_Object;
    engine::Handle<engine::Image> arrowImage;
    engine::Handle<engine::Image> destinatonImage;
    engine::Handle<engine::Text> distanceWithArrow_Text;
    engine::Handle<engine::Text> distanceOnDestination_Text;
    engine::Vec3 destinationPosition;  // last screen position of the target, pixels
    float totalDistance = 0;

    void Update() override;

    // "12m": the distance rounded half to even.
    static std::string Metres(float distance);
};

}  // namespace game
