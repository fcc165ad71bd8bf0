/*
 * Holds who drives the vehicle and tells scene data when the AI takes over or lets go. SetStatus
 * checks a value and reports the change at once; a direct write is noticed at the next Watch.
 */
#include "kit/vehicle/traffic_driver.h"

#include "engine/core/log.h"

namespace kit {

const char* StatusName(TrafficDriver::Status s) {
    switch (s) {
        case TrafficDriver::Status::EmptyOff: return "EmptyOff";
        case TrafficDriver::Status::EmptyOn: return "EmptyOn";
        case TrafficDriver::Status::AI: return "AI";
        case TrafficDriver::Status::Player: return "Player";
    }
    return "?";
}

void TrafficDriver::SetStatus(int value) {
    // 3 is the last Status value; adding a status means raising this bound.
    if (value < 0 || value > 3) {
        engine::Log::Error("TrafficDriver on '" + gameObject().Path() + "': no status " + std::to_string(value));
        return;
    }
    status = Status(value);
    Watch();
}

void TrafficDriver::Watch() {
    if (status == seen_) return;
    bool wasAI = seen_ == Status::AI, isAI = status == Status::AI;
    // Stored before the bindings run, so one that calls SetStatus cannot fire this same change
    // again.
    seen_ = status;
    // EmptyOn to Player fires nothing; AI to Player runs onAIStopped.
    if (wasAI == isAI) return;
    for (const engine::Binding& b : isAI ? onAIStarted : onAIStopped) b.Invoke();
}

SKY_COMPONENT(TrafficDriver) {
    b.Enum("status", &TrafficDriver::status, {"EmptyOff", "EmptyOn", "AI", "Player"});
    b.Field("onAIStarted", &TrafficDriver::onAIStarted);
    b.Field("onAIStopped", &TrafficDriver::onAIStopped);
    b.Op("SetStatus", &TrafficDriver::SetStatus);
}

}  // namespace kit
