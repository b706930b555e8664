// Timing for the figure programs: the median of repeated measurements, in one process.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

namespace qfbench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs `work` `batches` times, each `perBatch` calls, and returns the median seconds per call.
template <class F>
double medianPerCall(int batches, int perBatch, F&& work) {
    std::vector<double> per;
    for (int b = 0; b < batches; ++b) {
        auto t0 = Clock::now();
        for (int i = 0; i < perBatch; ++i) work();
        per.push_back(secondsSince(t0) / perBatch);
    }
    std::sort(per.begin(), per.end());
    return per[per.size() / 2];
}

}  // namespace qfbench
