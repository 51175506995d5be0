// The main function of the benchmarks that compare peers: every side must
// compute the same results on the benchmark's inputs before anything is
// timed.
#pragma once

#include <benchmark/benchmark.h>

/// Defines main(); `check` is the benchmark's agreement check.
#define RUZO_BENCHMARK_MAIN_CHECKED(check)                     \
    int main(int argc, char** argv) {                          \
        if (!(check)()) {                                      \
            return 1;                                          \
        }                                                      \
        benchmark::Initialize(&argc, argv);                    \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) { \
            return 1;                                          \
        }                                                      \
        benchmark::RunSpecifiedBenchmarks();                   \
        benchmark::Shutdown();                                 \
        return 0;                                              \
    }
