#pragma once
// A car: the arcade driving of VehicleController plus its door sounds. The sounds are one-shots
// on `audioSource` (the AudioSource on the car when not set), so opening and closing overlap.
#include <string>

#include "engine/core/handle.h"
#include "kit/vehicle/vehicle_controller.h"

namespace engine {
class AudioSource;
}

namespace kit {

class CarController : public VehicleController {
public:
    std::string openDoorClip = "door_open";
    std::string closeDoorClip = "door_close";
    engine::Handle<engine::AudioSource> audioSource;

    void PlayOpenDoor() { PlayDoor(openDoorClip); }
    void PlayCloseDoor() { PlayDoor(closeDoorClip); }

private:
    void PlayDoor(const std::string& clip);
};

}  // namespace kit
