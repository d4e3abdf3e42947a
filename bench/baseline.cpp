// The yardstick for every per-frame figure: one plain copy of a whole view (921600 bytes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kViewBytes = 640 * 360 * 4;

void BM_Baseline_CopyView(benchmark::State& state) {
    std::vector<std::uint8_t> source(kViewBytes, 0x5a);
    std::vector<std::uint8_t> view(kViewBytes);
    for (auto _ : state) {
        std::memcpy(view.data(), source.data(), kViewBytes);
        benchmark::DoNotOptimize(view.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kViewBytes);
}
BENCHMARK(BM_Baseline_CopyView);

}  // namespace
