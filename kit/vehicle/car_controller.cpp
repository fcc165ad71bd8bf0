/*
 * Plays the car's door sounds. Both door operations, which scene data can call by name, end in one
 * method that looks up the audio source when it has none and plays the given clip on it.
 */
#include "kit/vehicle/car_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace kit {

void CarController::PlayDoor(const std::string& clip) {
    if (!audioSource) audioSource.Reset(GetComponent<engine::AudioSource>());
    engine::AudioSource* source = audioSource.Get();
    if (!source) {
        engine::Log::Error("car '" + gameObject().Path() + "' has no AudioSource for its door sounds");
        return;
    }
    // An empty clip name keeps that door silent, though a missing source is still reported above.
    if (!clip.empty()) source->PlayOneShot(clip);
}

SKY_COMPONENT(CarController) {
    b.Base<VehicleController>();
    b.Field("openDoorClip", &CarController::openDoorClip);
    b.Field("closeDoorClip", &CarController::closeDoorClip);
    b.Field("audioSource", &CarController::audioSource);
    b.Op("PlayOpenDoor", &CarController::PlayOpenDoor);
    b.Op("PlayCloseDoor", &CarController::PlayCloseDoor);
}

}  // namespace kit
