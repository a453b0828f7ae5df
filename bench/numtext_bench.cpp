// The number conversions against the C library's: formatSingle beside snprintf("%.6E") and
// readNumberItem beside strtod, on the values this program prints and the texts it reads.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/numtext/number_text.h"

namespace {

// The machine is shared, so each benchmark also reports its fastest repetition, the figure least
// disturbed by other work.
double fastest(const std::vector<double>& times) {
  double best = times.empty() ? 0.0 : times.front();
  for (const double time : times) best = time < best ? time : best;
  return best;
}

// A third each: frequencies as the result heading shows them, the bit numbers and bits 0 … 15,
// and arbitrary finite Singles.
std::vector<float> printedValues() {
  std::vector<float> values;
  for (int i = 0; i < 256; ++i)
    values.push_back(144.0f + 0.005f * static_cast<float>(i * 37 % 400));
  for (int i = 0; i < 256; ++i) values.push_back(static_cast<float>(i % 16));
  std::uint32_t state = 12345;
  while (values.size() < 768) {
    state = state * 1664525 + 1013904223;
    const float value = std::bit_cast<float>(state);
    if (value - value == 0.0f) values.push_back(value);  // finite
  }
  return values;
}

void BM_FormatSingle(benchmark::State& state) {
  const std::vector<float> values = printedValues();
  std::size_t i = 0;
  for (auto _ : state) {
    const dmcal::NumberText text = dmcal::formatSingle(values[i++ % values.size()]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_FormatSingle)->ComputeStatistics("min", fastest);

void BM_SnprintfE(benchmark::State& state) {
  const std::vector<float> values = printedValues();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    const int length = std::snprintf(buffer, sizeof buffer, "%.6E",
                                     static_cast<double>(values[i++ % values.size()]));
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_SnprintfE)->ComputeStatistics("min", fastest);

constexpr const char* kTexts[] = {"145.6", " 144.01 ", "1E-5"};

void BM_ReadNumberItem(benchmark::State& state) {
  const auto* text = reinterpret_cast<const std::uint8_t*>(kTexts[state.range(0)]);
  for (auto _ : state) {
    std::size_t position = 0;
    const dmcal::NumberItem item = dmcal::readNumberItem(text, position);
    benchmark::DoNotOptimize(item);
  }
  state.SetLabel(kTexts[state.range(0)]);
}
BENCHMARK(BM_ReadNumberItem)->DenseRange(0, 2)->ComputeStatistics("min", fastest);

void BM_Strtod(benchmark::State& state) {
  const char* text = kTexts[state.range(0)];
  for (auto _ : state) {
    char* end = nullptr;
    const auto value = static_cast<float>(std::strtod(text, &end));
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(end);
  }
  state.SetLabel(text);
}
BENCHMARK(BM_Strtod)->DenseRange(0, 2)->ComputeStatistics("min", fastest);

}  // namespace
