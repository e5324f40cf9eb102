/*
 * Turns repeated timings into a median, minimum and maximum, prints them as one aligned line, and
 * takes the number of runs from the command line.
 */
#pragma once
// Timing and reporting shared by the benchmarks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

struct Figures {
  double median, min, max;
};

inline Figures Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // An even count takes the upper middle: of 4 samples, index 2, the third smallest. There must be
  // at least one sample.
  return {samples[samples.size() / 2], samples.front(), samples.back()};
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline void Report(const char* what, const Figures& f, const char* unit) {
  std::printf("  %-44s median %10.2f %s   min %10.2f   max %10.2f\n", what, f.median, unit, f.min, f.max);
}

inline int RunsFromArguments(int argc, char** argv, int fallback) {
  // A --runs without a value after it is ignored, and a count below 1 becomes 1.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--runs") return std::max(1, std::stoi(argv[i + 1]));
  return fallback;
}
