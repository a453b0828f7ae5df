// Runs an exhaustive or sampled check over many cases on several threads, and keeps the count of
// failures with the first few of them for the report.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dmcal::test {

// Smaller samples under the sanitizers, which slow the reference arithmetic tenfold.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::uint64_t kSampleDivisor = 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::uint64_t kSampleDivisor = 20;
#else
inline constexpr std::uint64_t kSampleDivisor = 1;
#endif
#else
inline constexpr std::uint64_t kSampleDivisor = 1;
#endif

// A fixed pseudo-random function of the case index (splitmix64), so that a sample is the same on
// every run and does not depend on how the cases are shared among threads.
inline std::uint64_t mix(std::uint64_t index) {
  std::uint64_t z = index * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct CheckReport {
  std::uint64_t checked = 0;
  std::uint64_t failed = 0;
  std::vector<std::string> examples;  // the first failures, at most 10
};

// Calls check(i) for i in [0, count); check returns a description of a failure, or nothing.
inline CheckReport checkInParallel(
    std::uint64_t count, const std::function<std::optional<std::string>(std::uint64_t)>& check,
    unsigned maxThreads = 8) {
  const unsigned threads = std::max(1U, std::min(maxThreads, std::thread::hardware_concurrency()));
  constexpr std::uint64_t kChunk = 1 << 16;
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> failed{0};
  std::mutex examplesMutex;
  CheckReport report;
  auto work = [&] {
    for (;;) {
      const std::uint64_t begin = next.fetch_add(kChunk);
      if (begin >= count) return;
      const std::uint64_t end = std::min(count, begin + kChunk);
      for (std::uint64_t i = begin; i < end; ++i) {
        std::optional<std::string> failure = check(i);
        if (!failure) continue;
        failed.fetch_add(1);
        const std::lock_guard lock(examplesMutex);
        if (report.examples.size() < 10) report.examples.push_back(std::move(*failure));
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& thread : pool) thread.join();
  report.checked = count;
  report.failed = failed.load();
  return report;
}

inline std::string summary(const CheckReport& report) {
  std::string text =
      std::to_string(report.failed) + " of " + std::to_string(report.checked) + " failed";
  for (const auto& example : report.examples) text += "\n  " + example;
  return text;
}

}  // namespace dmcal::test
