#pragma once
// A traffic car: its path follower drives it, and a trigger volume on the car watches the road
// in front. Anything tagged "cardetector", "Enemy" or "civiliancar" inside holds the car; a car
// detector or an enemy coming in sounds the horn (at most once in 4 seconds); a car detector
// leaving lets the driver call out (at most once in 5 seconds).
// A "cardetector" counts for the horn and the release only while its object carries a CarDetector.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
}
namespace kit {
class PathFollower;
class WheelSpinner;
}  // namespace kit

namespace game {

enum class DriverGender : int { Male = 0, Female = 1, NotSure = 2 };

class CivilianCar : public engine::Component {
public:
    DriverGender driverGender = DriverGender::Male;  // scene data only; nothing reads it
    std::string hornClip;     // clip names (assets/audio)
    std::string driverVocal;  // may stay empty: the driver then keeps quiet
    std::vector<engine::Handle<kit::WheelSpinner>> wheelRotation;
    engine::Handle<kit::PathFollower> carPathglide;     // taken from the car's own object
    engine::Handle<engine::AudioSource> carAudioSource;  // taken from the car's own object
    float TyreSpeed = 0;  // degrees per second about each wheel's x axis
    bool isHornPlaying = false;
    bool isVocalPlaying = false;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void PauseTheCivilianCar();
    void ResumeTheCivilianCar();

    engine::Routine HornIsNotPlaying();
    engine::Routine VocalIsNotPlaying();

private:
    void SoundHorn();
    void CallOut();
    void SpinWheels(bool on);
    bool DrivenBySomeoneElse() const;
};

}  // namespace game
