/*
 * Reads the system clock as local time, unless a pinned value is set, which is then returned
 * unchanged.
 */
#include "engine/platform/device_clock.h"

#include <ctime>

namespace engine {

TimeOfDay DeviceClock::Now() {
    if (pinned_) return *pinned_;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

void DeviceClock::Pin(std::optional<TimeOfDay> fixed) { pinned_ = fixed; }

}  // namespace engine
