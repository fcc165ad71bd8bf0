// Every input a fuzz target once crashed on (fuzz/regressions/TARGET/) goes through that
// target again, in the ordinary builds: it must neither crash nor throw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "fuzz/fuzz_target.h"

namespace fs = std::filesystem;

TEST(FuzzRegressions, KeptCrashersPassTheirTargets) {
    const fs::path kept = fs::path(SKY_SOURCE_ROOT) / "fuzz" / "regressions";
    engine::Log::SetStderr(false);
    int inputs = 0;
    for (auto& folder : fs::directory_iterator(kept)) {
        const std::string name = folder.path().filename().string();
        auto target = fuzz::Targets().find(name);
        ASSERT_NE(target, fuzz::Targets().end()) << "no fuzz target called " << name;
        for (auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string bytes = text.str();
            EXPECT_NO_THROW(target->second(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            ++inputs;
        }
    }
    engine::Log::SetStderr(true);
    EXPECT_GT(inputs, 0);
}
