#pragma once
// A fuzz target: one loader fed bytes that came from anywhere. Each target file registers its
// function by name; a fuzzing binary is one target and fuzz_main.cpp, and the regression test
// runs every kept input through every target it was found by.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace fuzz {

using Target = std::function<void(const std::uint8_t* data, std::size_t size)>;

std::map<std::string, Target>& Targets();
bool Register(const std::string& name, Target target);

// A private folder for files a target writes (in /dev/shm when there is one).
const std::string& ScratchDir();

// Scene files come from dir while it lives (the regression test runs targets among others).
class SceneRoot {
public:
    explicit SceneRoot(const std::string& dir);
    ~SceneRoot();

private:
    std::string before_;
};

}  // namespace fuzz

#define SKY_FUZZ_TARGET(name)                                                              \
    static void SkyFuzz_##name(const std::uint8_t* data, std::size_t size);                \
    [[maybe_unused]] static const bool skyFuzzRegistered_##name = ::fuzz::Register(#name, SkyFuzz_##name); \
    static void SkyFuzz_##name([[maybe_unused]] const std::uint8_t* data, [[maybe_unused]] std::size_t size)
