/*
 * Start sets collisions by layer pair, not by object, so further instances only repeat the same
 * settings.
 */
#include "game/cameras/car_detector.h"

#include "engine/core/reflection.h"
#include "engine/physics/physics.h"

namespace game {

void CarDetector::Start() {
    for (int layer : kPassedLayers) engine::Physics::IgnoreLayerCollision(kDetectorLayer, layer, true);
}

using engine::TypeBuilder;
SKY_COMPONENT(CarDetector) {}

}  // namespace game
