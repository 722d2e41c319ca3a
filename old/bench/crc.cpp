// CRC-32: the skin engine's braided CRC against zlib's crc32, on a 16 MiB buffer, on an
// archive-sized 100 KB buffer and on a short 64-byte one.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "skin/Crc32.h"

namespace {

const std::vector<uint8_t>& Buffer() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(size_t{16} << 20);
    std::mt19937 rng(9);
    for (auto& b : d) b = static_cast<uint8_t>(rng());
    return d;
  }();
  return data;
}

void BM_Crc32_Skin(benchmark::State& state) {
  const std::span<const uint8_t> data(Buffer().data() + 1, static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(skincrc::Crc32(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Crc32_Zlib(benchmark::State& state) {
  const std::span<const uint8_t> data(Buffer().data() + 1, static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

}  // namespace

BENCHMARK(BM_Crc32_Skin)->Arg(64)->Arg(100000)->Arg((16 << 20) - 1);
BENCHMARK(BM_Crc32_Zlib)->Arg(64)->Arg(100000)->Arg((16 << 20) - 1);

BENCHMARK_MAIN();
