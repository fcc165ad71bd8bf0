#pragma once
// Keeps each benchmark's time so a program can print `ratio:` lines against its baselines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "ratio: WHAT = X.XX" for measured / baseline, when both ran.
    void Ratio(const char* what, const char* measured, const char* baseline) {
        if (times_.count(measured) && times_.count(baseline) && times_[baseline] > 0)
            std::printf("ratio: %s = %.2f\n", what, times_[measured] / times_[baseline]);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace bench
