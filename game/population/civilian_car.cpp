#include "game/population/civilian_car.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "game/cameras/car_detector.h"
#include "kit/character/wheel_spinner.h"
#include "kit/path/path_follower.h"
#include "kit/vehicle/traffic_driver.h"

namespace game {

using engine::Log;

namespace {

enum class Kind { Detector, Enemy, CivilianCar, Other };

Kind KindOf(const engine::GameObject& o) {
    const std::string& tag = o.tag;
    if (tag == "cardetector") return Kind::Detector;
    if (tag == "Enemy") return Kind::Enemy;
    if (tag == "civiliancar") return Kind::CivilianCar;
    return Kind::Other;
}

}  // namespace

void CivilianCar::Awake() {
    carPathglide.Reset(GetComponent<kit::PathFollower>());
    if (!carPathglide) Log::Error("Attach Pathglide Component to: " + gameObject().name);
    carAudioSource.Reset(GetComponent<engine::AudioSource>());
    if (!carAudioSource) Log::Error("Attach AudioSource Component to: " + gameObject().name);
}

void CivilianCar::Start() {
    for (auto& wheel : wheelRotation) {
        if (!wheel) continue;
        wheel->spin = true;
        wheel->spinSpeed.x = TyreSpeed;
    }
}

void CivilianCar::OnDisable() {
    // Deactivating the car stops its routines; the blocks they would have lifted end with them,
    // or the car would never hoot again once it is back.
    if (!gameObject().ActiveInHierarchy()) {
        isHornPlaying = false;
        isVocalPlaying = false;
    }
}

void CivilianCar::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& o = other.gameObject();
    switch (KindOf(o)) {
    case Kind::Detector:
        if (o.GetComponent<CarDetector>()) SoundHorn();
        break;
    case Kind::Enemy:
        SoundHorn();
        break;
    default:
        break;  // other traffic cars hold us (while inside) but get no horn
    }
}

void CivilianCar::OnTriggerStay(engine::Collider& other) {
    // Any of the three holds the car, marker or not; renewed every step.
    if (KindOf(other.gameObject()) != Kind::Other) PauseTheCivilianCar();
}

void CivilianCar::OnTriggerExit(engine::Collider& other) {
    const engine::GameObject& o = other.gameObject();
    switch (KindOf(o)) {
    case Kind::Detector:
        // Without the marker the car stays held until something else lets it go.
        if (!o.GetComponent<CarDetector>()) break;
        ResumeTheCivilianCar();
        CallOut();
        break;
    case Kind::Enemy:
    case Kind::CivilianCar:
        ResumeTheCivilianCar();
        break;
    case Kind::Other:
        break;
    }
}

void CivilianCar::PauseTheCivilianCar() {
    if (carPathglide) carPathglide->Pause();
    SpinWheels(false);
}

void CivilianCar::ResumeTheCivilianCar() {
    // A car the player (or nobody) has taken over is out of traffic: the path must not drive it.
    if (DrivenBySomeoneElse()) return;
    if (carPathglide) carPathglide->Resume();
    SpinWheels(true);
}

bool CivilianCar::DrivenBySomeoneElse() const {
    const auto* driver = GetComponent<kit::TrafficDriver>();
    return driver && driver->status != kit::TrafficDriver::Status::AI;
}

void CivilianCar::SpinWheels(bool on) {
    for (auto& wheel : wheelRotation)
        if (wheel) wheel->spin = on;
}

void CivilianCar::SoundHorn() {
    if (isHornPlaying) return;
    if (hornClip.empty())
        Log::Error("CivilianCar on " + gameObject().name + ": hornClip is not set; no horn");
    else if (carAudioSource)  // a missing source was reported on creation
        carAudioSource->PlayOneShot(hornClip);
    isHornPlaying = true;
    StartRoutine(HornIsNotPlaying());
}

void CivilianCar::CallOut() {
    if (isVocalPlaying) return;
    if (!driverVocal.empty() && carAudioSource) carAudioSource->PlayOneShot(driverVocal);
    isVocalPlaying = true;
    StartRoutine(VocalIsNotPlaying());
}

engine::Routine CivilianCar::HornIsNotPlaying() {
    co_await engine::WaitForSeconds{4};
    isHornPlaying = false;
}

engine::Routine CivilianCar::VocalIsNotPlaying() {
    co_await engine::WaitForSeconds{5};
    isVocalPlaying = false;
}

using engine::TypeBuilder;
SKY_COMPONENT(CivilianCar) {
    b.Enum("driverGender", &CivilianCar::driverGender, {"Male", "Female", "NotSure"});
    b.Field("hornClip", &CivilianCar::hornClip);
    b.Field("driverVocal", &CivilianCar::driverVocal);
    b.Field("wheelRotation", &CivilianCar::wheelRotation);
    b.Field("carPathglide", &CivilianCar::carPathglide);
    b.Field("carAudioSource", &CivilianCar::carAudioSource);
    b.Field("TyreSpeed", &CivilianCar::TyreSpeed);
    b.Field("isHornPlaying", &CivilianCar::isHornPlaying);
    b.Field("isVocalPlaying", &CivilianCar::isVocalPlaying);
    b.Op("PauseTheCivilianCar", &CivilianCar::PauseTheCivilianCar);
    b.Op("ResumeTheCivilianCar", &CivilianCar::ResumeTheCivilianCar);
}

}  // namespace game
