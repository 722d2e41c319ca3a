// Premultiplying a 1920 x 1080 surface by both rules, each against a straightforward
// scalar loop over the bytes in the same run: the native rule (c * a) >> 8 of the
// whole-surface pass, and the per-pixel rule c * a / 255 rounded. Before timing, each
// pair is run once on the same pixels and must agree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/ScopedDC.h"
#include "graphics/mAsmGraphicFilters.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

// The references stay scalar: one pixel, one channel at a time, as plainly written.
__attribute__((optimize("no-tree-vectorize"))) void nativeReference(uint8_t* bits, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t* p = bits + 4 * i;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3]) >> 8);
  }
}

__attribute__((optimize("no-tree-vectorize"))) void roundedReference(uint8_t* bits, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t* p = bits + 4 * i;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
  }
}

void fill(uint8_t* bits) {
  uint32_t seed = 12345;
  for (size_t i = 0; i < kPixels * 4; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bits[i] = static_cast<uint8_t>(seed >> 24);
  }
}

// A 32-bit surface of the benchmark's size filled with noise.
struct Picture {
  ScopedDC dc{mBuildCopy24to32::Create32BitDC(kWidth, kHeight)};
  uint8_t* bits = nullptr;
  Picture() {
    win::BITMAP bm;
    win::GetObject(win::GetCurrentObject(dc.get(), win::OBJ_BITMAP), sizeof bm, &bm);
    bits = static_cast<uint8_t*>(bm.bmBits);
    fill(bits);
  }
};

// Runs the pass and its reference on the same pixels; stops the program if they differ.
template <typename Pass, typename Ref>
void checkSame(Pass pass, Ref reference, const char* name) {
  Picture picture;
  std::vector<uint8_t> expected(picture.bits, picture.bits + kPixels * 4);
  reference(expected.data(), kPixels);
  pass(picture);
  if (std::memcmp(expected.data(), picture.bits, expected.size()) != 0) {
    std::fprintf(stderr, "%s differs from its reference\n", name);
    std::exit(1);
  }
}

void BM_NativePremultiply(benchmark::State& state) {
  Picture picture;
  for (auto _ : state) {
    mAsmGraphicFilters::ASM_PremultiplyPixels(picture.dc.get());
    benchmark::DoNotOptimize(picture.bits[0]);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPixels));
}
BENCHMARK(BM_NativePremultiply);

void BM_NativePremultiplyReference(benchmark::State& state) {
  Picture picture;
  for (auto _ : state) {
    nativeReference(picture.bits, kPixels);
    benchmark::DoNotOptimize(picture.bits[0]);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPixels));
}
BENCHMARK(BM_NativePremultiplyReference);

void BM_RoundedPremultiply(benchmark::State& state) {
  Picture picture;
  for (auto _ : state) {
    mBuildCopy24to32::PremultiplyDC(picture.dc.get());
    benchmark::DoNotOptimize(picture.bits[0]);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPixels));
}
BENCHMARK(BM_RoundedPremultiply);

void BM_RoundedPremultiplyReference(benchmark::State& state) {
  Picture picture;
  for (auto _ : state) {
    roundedReference(picture.bits, kPixels);
    benchmark::DoNotOptimize(picture.bits[0]);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPixels));
}
BENCHMARK(BM_RoundedPremultiplyReference);

}  // namespace

int main(int argc, char** argv) {
  checkSame([](Picture& p) { mAsmGraphicFilters::ASM_PremultiplyPixels(p.dc.get()); },
            nativeReference, "native premultiplication");
  checkSame([](Picture& p) { mBuildCopy24to32::PremultiplyDC(p.dc.get()); }, roundedReference,
            "per-pixel premultiplication");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
