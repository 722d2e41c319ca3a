// AlphaBlend of a 512 x 512 premultiplied source at constant alpha 200 onto a 512 x 512
// target, against pixman's OVER with a solid mask of the same alpha. Both compute
// d = s*k/255 + d*(255 - a*k/255)/255 with the same rounding, so the run also checks
// that the two targets come out equal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Gdi.h"

#if __has_include(<pixman.h>)
#include <pixman.h>
// Without the header, the pixman benchmark and the comparison drop out, and the program still
// builds with the AlphaBlend benchmark alone.
#define HAVE_PIXMAN 1
#endif

namespace {

constexpr int kSide = 512;
constexpr uint8_t kConstantAlpha = 200;

// A premultiplied test picture: alpha varies across the surface, colours below it.
void fillSource(uint32_t* px) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // The factor (x * 7 + y) % 4 / 3 runs from 0 to 1, so c never exceeds a, and neither do
      // green and blue, as premultiplied pixels require. At x = 101, y = 0, a is 101 and 707 % 4
      // is 3, so c is 101, green 50 and blue 33.
      uint32_t a = (x + y) & 0xFF, c = a * ((x * 7 + y) % 4) / 3;
      px[y * kSide + x] = (a << 24) | (c << 16) | ((a / 2) << 8) | (c / 3);
    }
}

void fillTarget(uint32_t* px) {
  // The product wraps at 32 bits and the shift leaves 24, so the colour cannot reach the alpha
  // byte and the pixel is opaque: i = 1 gives 0xFF9E3779.
  for (int i = 0; i < kSide * kSide; ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
}

struct Surfaces {
  win::HDC src = 0, dst = 0;
  uint32_t *srcBits = nullptr, *dstBits = nullptr;
  Surfaces() {
    win::BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kSide;
    // A negative height stores the rows top-down, as the pixman images have them, so the two
    // targets can be compared index by index.
    bi.bmiHeader.biHeight = -kSide;
    bi.bmiHeader.biBitCount = 32;
    void* bits;
    src = win::CreateCompatibleDC(0);
    win::SelectObject(src, win::CreateDIBSection(src, &bi, win::DIB_RGB_COLORS, &bits, 0, 0));
    srcBits = static_cast<uint32_t*>(bits);
    dst = win::CreateCompatibleDC(0);
    win::SelectObject(dst, win::CreateDIBSection(dst, &bi, win::DIB_RGB_COLORS, &bits, 0, 0));
    dstBits = static_cast<uint32_t*>(bits);
    fillSource(srcBits);
    fillTarget(dstBits);
  }
  ~Surfaces() {
    win::DeleteDC(src);
    win::DeleteDC(dst);
  }
};

void BM_AlphaBlend(benchmark::State& state) {
  Surfaces s;
  win::BLENDFUNCTION bf;
  bf.SourceConstantAlpha = kConstantAlpha;
  bf.AlphaFormat = win::AC_SRC_ALPHA;
  // The target is not refilled between passes: each one blends onto the result of the one before.
  for (auto _ : state) {
    win::AlphaBlend(s.dst, 0, 0, kSide, kSide, s.src, 0, 0, kSide, kSide, bf);
    benchmark::DoNotOptimize(s.dstBits[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_AlphaBlend);

#ifdef HAVE_PIXMAN
void BM_PixmanOverSolidMask(benchmark::State& state) {
  // The pixman images use the memory of these vectors without copying it, so the vectors must
  // outlive them.
  std::vector<uint32_t> src(kSide * kSide), dst(kSide * kSide);
  fillSource(src.data());
  fillTarget(dst.data());
  pixman_image_t* s =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
  pixman_image_t* d =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
  // Pixman colour channels have 16 bits: 200 * 257 = 51400 = 0xC8C8, which is exactly 200 of 255.
  pixman_color_t maskColor = {0, 0, 0, uint16_t(kConstantAlpha * 257)};
  pixman_image_t* m = pixman_image_create_solid_fill(&maskColor);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::DoNotOptimize(dst[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  pixman_image_unref(s);
  pixman_image_unref(d);
  pixman_image_unref(m);
}
BENCHMARK(BM_PixmanOverSolidMask);

// One blend each from the same start: the targets must agree byte for byte.
bool SameResultAsPixman() {
  Surfaces ours;
  win::BLENDFUNCTION bf;
  bf.SourceConstantAlpha = kConstantAlpha;
  bf.AlphaFormat = win::AC_SRC_ALPHA;
  win::AlphaBlend(ours.dst, 0, 0, kSide, kSide, ours.src, 0, 0, kSide, kSide, bf);
  std::vector<uint32_t> src(kSide * kSide), dst(kSide * kSide);
  fillSource(src.data());
  fillTarget(dst.data());
  pixman_image_t* s =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
  pixman_image_t* d =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
  pixman_color_t maskColor = {0, 0, 0, uint16_t(kConstantAlpha * 257)};
  pixman_image_t* m = pixman_image_create_solid_fill(&maskColor);
  pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
  pixman_image_unref(s);
  pixman_image_unref(d);
  pixman_image_unref(m);
  int diffs = 0;
  // A pixel counts once, however many of its channels differ.
  for (int i = 0; i < kSide * kSide; ++i) diffs += ours.dstBits[i] != dst[i];
  std::printf("pixels differing from pixman: %d of %d\n", diffs, kSide * kSide);
  return diffs == 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef HAVE_PIXMAN
  SameResultAsPixman();
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
