#pragma once
// The save the crash writer makes on its n-th write. Its size changes from one write to the
// next, so a torn or stale file cannot pass for a complete one.
#include <map>
#include <string>

inline std::map<std::string, int> CrashWriterSave(int seq) {
    std::map<std::string, int> values{{"seq", seq}, {"cash", seq * 37 % 100000}, {"unlocklevel", seq % 20}};
    int extras = seq * 7 % 41;
    for (int i = 0; i < extras; ++i) values["item" + std::to_string(i)] = seq * 100 + i;
    return values;
}
