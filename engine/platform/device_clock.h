#pragma once
// The device's local time of day. Tests and bots pin it so runs stay deterministic.
#include <optional>

namespace engine {

struct TimeOfDay {
    int hours = 0;    // 0..23
    int minutes = 0;  // 0..59
    int seconds = 0;  // 0..60 (a leap second)
    bool operator==(const TimeOfDay&) const = default;
};

class DeviceClock {
public:
    static TimeOfDay Now();
    static void Pin(std::optional<TimeOfDay> fixed);  // nullopt: back to the real clock

private:
    static inline std::optional<TimeOfDay> pinned_;
};

}  // namespace engine
