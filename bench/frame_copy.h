// The renderer benchmarks' baseline, measured in the same run: one plain copy of a 640 x 480
// frame of 16-bit pixels (the figure "frame_copies" is a frame's time over it), and the
// counters that report a benchmark's time against any baseline timed beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace benchbase {

// The median time of one call of `work`, from batches of `perBatch` calls.
template <class Work>
double MedianSeconds(Work work, int batches = 31, int perBatch = 8) {
  std::vector<double> times;
  for (int b = 0; b < batches; ++b) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < perBatch; ++i) work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    times.push_back(took.count() / perBatch);
  }
  std::nth_element(times.begin(), times.begin() + batches / 2, times.end());
  return times[static_cast<size_t>(batches / 2)];
}

// One memcpy of a 640 x 480 frame of 16-bit pixels, timed now (the machine is shared: each
// benchmark takes its own).
inline double FrameCopySeconds() {
  static std::vector<uint16_t> from(640 * 480, 0x1234), to(640 * 480);
  return MedianSeconds([] {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  });
}

// Runs the benchmark's loop over `body` and gives its time per iteration in seconds (for
// ratios against a baseline: a plain counter of their quotient).
template <class Body>
double TimedLoop(benchmark::State& state, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return state.iterations() > 0 ? took.count() / static_cast<double>(state.iterations()) : 0.0;
}

// The time per iteration that `loop` gives, in frame copies timed just before and just after
// it (their mean: the load of a shared machine drifts).
template <class Loop>
double InFrameCopies(Loop loop) {
  const double before = FrameCopySeconds();
  const double seconds = loop();
  const double after = FrameCopySeconds();
  return seconds / ((before + after) / 2);
}

}  // namespace benchbase
