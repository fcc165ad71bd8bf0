// libFuzzer's entry: the one target linked into this binary gets every input.
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);  // millions of rejected inputs need no lines
    if (fuzz::Targets().size() != 1) {
        std::fprintf(stderr, "a fuzzing binary holds exactly one target, not %zu\n", fuzz::Targets().size());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Targets().begin()->second(data, size);
    return 0;
}
