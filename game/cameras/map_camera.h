#pragma once
// The map: an orthographic camera hanging 50 units above its parent, panned with the map
// stick ("Map X" / "Map Y"), zoomed in steps and re-centred by on-screen buttons.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace game {

class MapCamera : public engine::Component {
public:
    static constexpr float kHeight = 50;
    // The size follows the zoom counter only strictly between these.
    static constexpr float kSmallestSize = 5;
    static constexpr float kLargestSize = 50;

    engine::Handle<engine::Camera> mapCamera;  // enabled only while the map is shown
    float sensitivity = 0;  // pan per unit of stick per frame
    float x = 0;            // pan from "Map X"
    float y = 0;            // pan from "Map Y"
    float speed = 0;        // share of the remaining way per frame when smooth
    engine::Vec3 newPosition;
    bool smooth = false;
    float zoomCurretnValue = 0;  // the size last asked for; moves on every press

    void Start() override;
    void Update() override;

    void ShowMap();
    void CloseMap();
    void FindCurrentLocation();
    void ZoomIn();   // a larger size: more of the city
    void ZoomOut();  // a smaller size: closer in

private:
    void ApplyZoom();
};

}  // namespace game
