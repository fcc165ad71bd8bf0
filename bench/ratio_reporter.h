#pragma once
// Keeps each benchmark's time so a program can print `ratio:` lines against its baselines.
// On a shared machine the other work only ever adds time: with repetitions (interleaved, so a
// busy spell hits both sides alike) each benchmark counts its fastest one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            double t = r.GetAdjustedRealTime();
            auto [it, fresh] = times_.emplace(r.run_name.function_name, t);
            if (!fresh && t < it->second) it->second = t;
        }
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

// The program's arguments after defaults of five interleaved repetitions; flags given on the
// command line come later and win.
inline std::vector<char*> WithRepetitions(int argc, char** argv) {
    static char reps[] = "--benchmark_repetitions=5";
    static char mix[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], reps, mix};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

}  // namespace bench
