// Nine-slice drawing of a 64 x 64 picture with 16-pixel margins over a whole 1920 x 1080
// surface at constant alpha 200, against a straightforward scalar nine-slice that finds
// each target pixel's source pixel and blends it on its own. Stretched and tiled centres
// are measured separately. Before timing, both are run on the same surfaces and must
// give the same pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSource = 64;
constexpr int kMargin = 16;
constexpr int kAlpha = 200;

uint8_t* bitsOf(win::HDC dc) {
  win::BITMAP bm;
  win::GetObject(win::GetCurrentObject(dc, win::OBJ_BITMAP), sizeof bm, &bm);
  return static_cast<uint8_t*>(bm.bmBits);
}

// A premultiplied source with varying alpha, and an opaque target.
void fillSource(uint8_t* bits) {
  for (int i = 0; i < kSource * kSource; ++i) {
    uint8_t a = static_cast<uint8_t>(128 + (i * 37) % 128);
    uint8_t* p = bits + 4 * i;
    p[0] = static_cast<uint8_t>((i * 13) % (a + 1));
    p[1] = static_cast<uint8_t>((i * 7) % (a + 1));
    p[2] = static_cast<uint8_t>((i * 3) % (a + 1));
    p[3] = a;
  }
}

void fillTarget(uint8_t* bits) {
  for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
    uint32_t v = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    std::memcpy(bits + 4 * i, &v, 4);
  }
}

// The reference: for every target pixel, its piece, its source pixel (nearest, sampled
// at the pixel's centre for stretched axes, repeating for tiled ones) and the blend.
int sourceAxis(int t, int d, int s, int m, bool tiled) {
  if (t < m) return t;
  if (t >= d - m) return s - (d - t);
  int mid = s - 2 * m, span = d - 2 * m, i = t - m;
  if (tiled) return m + i % mid;
  return m + int((int64_t{2} * i + 1) * mid / (int64_t{2} * span));
}

inline uint32_t div255(uint32_t x) {
  return (x + 128 + ((x + 128) >> 8)) >> 8;
}

__attribute__((optimize("no-tree-vectorize"))) void referenceNineSlice(const uint8_t* src,
                                                                       uint8_t* dst, bool tiled) {
  for (int y = 0; y < kHeight; ++y) {
    // Source rows are stored bottom-up like every surface.
    int sy = sourceAxis(y, kHeight, kSource, kMargin, tiled);
    const uint8_t* srow = src + size_t(kSource - 1 - sy) * kSource * 4;
    uint8_t* drow = dst + size_t(kHeight - 1 - y) * kWidth * 4;
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* s = srow + 4 * sourceAxis(x, kWidth, kSource, kMargin, tiled);
      uint8_t* d = drow + 4 * x;
      uint32_t sa = div255(s[3] * uint32_t(kAlpha));
      for (int c = 0; c < 4; ++c) {
        uint32_t v = div255(s[c] * uint32_t(kAlpha)) + div255(d[c] * (255 - sa));
        d[c] = static_cast<uint8_t>(std::min<uint32_t>(v, 255));
      }
    }
  }
}

struct Scene {
  ScopedDC src{mBuildCopy24to32::Create32BitDC(kSource, kSource)};
  ScopedDC dst{mBuildCopy24to32::Create32BitDC(kWidth, kHeight)};
  Scene() {
    fillSource(bitsOf(src.get()));
    fillTarget(bitsOf(dst.get()));
  }
  void draw(bool tiled) {
    mBuildCopy24to32::DrawWithPaintingMargins(
        src.get(), dst.get(), SkinRect{0, 0, kSource - 1, kSource - 1},
        win::RECT{0, 0, kWidth - 1, kHeight - 1}, kMargin, kMargin, kMargin, kMargin,
        tiled ? mBuildCopy24to32::kCenterTile : mBuildCopy24to32::kCenterStretch, tiled, kAlpha,
        true, true);
  }
};

void checkSame(bool tiled) {
  Scene drawn, reference;
  drawn.draw(tiled);
  referenceNineSlice(bitsOf(reference.src.get()), bitsOf(reference.dst.get()), tiled);
  if (std::memcmp(bitsOf(drawn.dst.get()), bitsOf(reference.dst.get()),
                  size_t(kWidth) * kHeight * 4) != 0) {
    std::fprintf(stderr, "nine-slice (%s) differs from its reference\n",
                 tiled ? "tiled" : "stretched");
    std::exit(1);
  }
}

void BM_NineSlice(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.draw(state.range(0) != 0);
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_NineSlice)->ArgName("tiled")->Arg(0)->Arg(1);

void BM_NineSliceReference(benchmark::State& state) {
  Scene scene;
  for (auto _ : state)
    referenceNineSlice(bitsOf(scene.src.get()), bitsOf(scene.dst.get()), state.range(0) != 0);
  state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_NineSliceReference)->ArgName("tiled")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  checkSame(false);
  checkSame(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
