// The whole-surface pixel routines against straightforward reference loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "SurfaceFixture.h"
#include "graphics/mAsmGraphicFilters.h"

namespace graphicstest {
namespace {

using namespace mAsmGraphicFilters;

// Bytes of a surface in memory order (bottom row first).
std::vector<uint8_t> Memory(win::HDC dc) {
  return SurfaceOf(dc).bits;
}

using Reference = std::function<void(std::vector<uint8_t>&, int w, int h)>;

void ForEachPixel(std::vector<uint8_t>& m, const std::function<void(uint8_t*)>& f) {
  for (size_t i = 0; i < m.size(); i += 4) f(&m[i]);
}

// The blur's linear walk: neighbours by memory offset, earlier ones already blurred.
void BlurReference(std::vector<uint8_t>& m, int w, int h) {
  for (int i = w + 1; i < w + 1 + h * w - 2 * w - 2; ++i)
    for (int c = 0; c < 3; ++c) {
      int sum = 0;
      for (int off : {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1}) sum += m[4 * (i + off) + c];
      m[4 * i + c] = uint8_t(sum / 8);
    }
}

struct RoutineCase {
  const char* name;
  std::function<void(win::HDC)> run;
  Reference reference;
};

TEST(PixelRoutines, MatchReferenceLoopsOnNoise) {
  const RoutineCase cases[] = {
      {"premultiply", ASM_PremultiplyPixels,
       [](auto& m, int, int) {
         ForEachPixel(m, [](uint8_t* p) {
           for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] * p[3] / 256);
         });
       }},
      {"colour key", ASM_MakeTransparentPixelColor,
       [](auto& m, int, int) {
         ForEachPixel(m, [](uint8_t* p) {
           if (p[0] == 255 && p[1] == 0 && p[2] == 255) p[0] = p[1] = p[2] = p[3] = 0;
         });
       }},
      {"opaque", ASM_MakeNonTransparentAlphaDC,
       [](auto& m, int, int) { ForEachPixel(m, [](uint8_t* p) { p[3] = 255; }); }},
      {"clear", ASM_ClearSurface, [](auto& m, int, int) { std::fill(m.begin(), m.end(), 0); }},
      {"grey", ASM_GrayScale,
       [](auto& m, int, int) {
         ForEachPixel(m,
                      [](uint8_t* p) { p[0] = p[1] = p[2] = uint8_t((p[0] + p[1] + p[2]) / 3); });
       }},
      {"shift", [](win::HDC dc) { ASM_ShiftColors(dc, 40, -70, 255); },
       [](auto& m, int, int) {
         ForEachPixel(m, [](uint8_t* p) {
           p[2] = uint8_t(std::min(p[2] + 40, 255));
           p[1] = uint8_t(std::max(p[1] - 70, 0));
           p[0] = uint8_t(std::min(p[0] + 255, 255));
         });
       }},
      {"blur", ASM_BlurBitmap, BlurReference},
      {"ripple", ApplyRippleGlass,
       [](auto& m, int w, int h) {
         std::vector<uint8_t> src = m;
         for (int y = 1; y <= h; ++y) {
           float t = float(y + 16 * std::sin(y / 5.0));
           t = std::min(std::max(t, 1.0f), float(h));
           int from = int(std::nearbyint(t));  // halves to even in the default mode
           for (int x = 0; x < w; ++x)
             for (int c = 0; c < 3; ++c)
               m[4 * (size_t(y - 1) * w + x) + c] = src[4 * (size_t(from - 1) * w + x) + c];
         }
       }},
  };
  // Swap modes as (new blue, new green, new red) taken from old (0 blue, 1 green, 2 red).
  const int swaps[5][3] = {{1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}};
  const int w = 37, h = 41;
  std::vector<uint32_t> noise = Noise(size_t(w) * h, 7);
  for (int i = 0; i < w * h; i += 5) noise[size_t(i)] = Px(255, 0, 255, uint32_t(i) & 0xFF);
  auto check = [&](const char* name, const std::function<void(win::HDC)>& run,
                   const Reference& reference) {
    ScopedDC dc = Make32(w, h, noise);
    std::vector<uint8_t> expected = Memory(dc.get());
    reference(expected, w, h);
    run(dc.get());
    EXPECT_EQ(Memory(dc.get()), expected) << name;
  };
  for (const auto& c : cases) check(c.name, c.run, c.reference);
  for (int mode = 1; mode <= 5; ++mode)
    check(
        "swap", [mode](win::HDC dc) { ASM_SwapColors(dc, mode); },
        [&, mode](auto& m, int, int) {
          ForEachPixel(m, [&](uint8_t* p) {
            uint8_t old[3] = {p[0], p[1], p[2]};
            for (int c = 0; c < 3; ++c) p[c] = old[swaps[mode - 1][c]];
          });
        });
  // The mask merge works on raw pixel memory.
  ScopedDC pic = Make32(w, h, noise);
  ScopedDC mask = Make32(w, h, Noise(size_t(w) * h, 99));
  std::vector<uint8_t> expected = Memory(pic.get());
  const std::vector<uint8_t> maskBytes = Memory(mask.get());
  for (size_t i = 0; i < expected.size(); i += 4) expected[i + 3] = maskBytes[i + 1];
  ASM_AddAlphaChannel(SurfaceOf(pic.get()).bits.data(), SurfaceOf(mask.get()).bits.data(), w, h);
  EXPECT_EQ(Memory(pic.get()), expected);
  EXPECT_EQ(Memory(mask.get()), maskBytes);
}

TEST(PixelRoutines, BlurPassesMatchTheLinearWalkAtEveryWidth) {
  // The blur walks in stretches of width - 2 pixels: narrow widths, where a stretch is one
  // or two pixels, and repeated passes over saturated and noisy pixels.
  const struct {
    int w, h, passes;
  } sizes[] = {{3, 3, 1}, {3, 7, 2}, {4, 5, 3}, {5, 4, 1}, {6, 9, 4}, {64, 3, 2}, {131, 17, 6}};
  for (const auto& size : sizes) {
    std::vector<uint32_t> noise = Noise(size_t(size.w) * size.h, uint32_t(size.w * 31 + size.h));
    for (size_t i = 0; i < noise.size(); i += 3) noise[i] = Px(255, 255, 255, 255);
    ScopedDC dc = Make32(size.w, size.h, noise);
    std::vector<uint8_t> expected = Memory(dc.get());
    // The one-byte pass over the green bytes alone.
    std::vector<uint8_t> green;
    for (size_t i = 1; i < expected.size(); i += 4) green.push_back(expected[i]);
    for (int pass = 0; pass < size.passes; ++pass) {
      BlurReference(expected, size.w, size.h);
      ASM_BlurBitmap(dc.get());
      BlurPlane(green.data(), size.w, size.h);
    }
    EXPECT_EQ(Memory(dc.get()), expected) << size.w << " x " << size.h;
    for (size_t i = 0; i < green.size(); ++i)
      ASSERT_EQ(green[i], expected[4 * i + 1]) << size.w << " x " << size.h << " at " << i;
  }
}

TEST(PixelRoutines, SmallCasesAndSurfacesLeftAlone) {
  // Blur on 3 x 3 changes only the centre, to the truncated mean of the other eight.
  std::vector<uint32_t> nine = {Px(10, 0, 0, 1), Px(20, 0, 0, 2), Px(30, 0, 0, 3),
                                Px(40, 0, 0, 4), Px(99, 9, 9, 5), Px(50, 0, 0, 6),
                                Px(60, 0, 0, 7), Px(70, 0, 0, 8), Px(81, 7, 0, 9)};
  ScopedDC blur = Make32(3, 3, nine);
  ASM_BlurBitmap(blur.get());
  std::vector<uint32_t> expected = nine;
  expected[4] = Px(45, 0, 0, 5);  // 361 / 8 = 45.1; green 7 / 8 = 0
  EXPECT_EQ(Pixels(blur.get()), expected);
  // Below 3 x 3, one row for the ripple, swap modes 0 and 6: unchanged.
  ScopedDC thin = Make32(2, 5, Noise(10, 3));
  ScopedDC row = Make32(40, 1, Noise(40, 4));
  const auto thinBefore = Pixels(thin.get()), rowBefore = Pixels(row.get());
  ASM_BlurBitmap(thin.get());
  ApplyRippleGlass(row.get());
  ASM_SwapColors(row.get(), 0);
  ASM_SwapColors(row.get(), 6);
  EXPECT_EQ(Pixels(thin.get()), thinBefore);
  EXPECT_EQ(Pixels(row.get()), rowBefore);
  // A 24-bit surface is left alone by every routine.
  ScopedDC deep24 = Make24(4, 4, Noise(16, 5));
  const auto before24 = Pixels(deep24.get());
  for (auto run : {ASM_PremultiplyPixels, ASM_MakeNonTransparentAlphaDC, ASM_ClearSurface,
                   ASM_GrayScale, ASM_BlurBitmap, ApplyRippleGlass})
    run(deep24.get());
  EXPECT_EQ(Pixels(deep24.get()), before24);
  // Grey truncates, swap mode 3 exchanges blue and green, shifts stop at 0.
  ScopedDC grey = Make32(1, 1, {Px(1, 1, 2, 9)});
  ASM_GrayScale(grey.get());
  EXPECT_EQ(At(grey.get(), 0, 0), Px(1, 1, 1, 9));
  ScopedDC swap = Make32(1, 1, {Px(10, 20, 30, 9)});
  ASM_SwapColors(swap.get(), 3);
  EXPECT_EQ(At(swap.get(), 0, 0), Px(20, 10, 30, 9));
  ScopedDC shift = Make32(2, 1, {Px(10, 0, 0, 1), Px(30, 0, 0, 1)});
  ASM_ShiftColors(shift.get(), 0, 0, -20);
  EXPECT_EQ(Pixels(shift.get()), (std::vector<uint32_t>{Px(0, 0, 0, 1), Px(10, 0, 0, 1)}));
}

TEST(PixelRoutines, MultiFilterModesOnTinyGrids) {
  // Rows in memory order, so the lists below give the bottom row first.
  struct {
    int mode, amount;
    int32_t extra;
    std::vector<uint32_t> in, out;  // 3 x 3, memory order
  } cases[] = {
      // Blur amount 1: middle column = left / 2 + right / 2 on all four bytes.
      {0,
       1,
       0,
       {Px(9, 9, 9, 9), 0, Px(3, 3, 3, 3), 0, 0, 0, 0, 0, 0},
       {Px(9, 9, 9, 9), Px(5, 5, 5, 5), Px(3, 3, 3, 3), 0, 0, 0, 0, 0, 0}},
      // Emboss: |centre - the pixel one column right, one row on - extra|.
      {2,
       0,
       0x000005,
       {0, 0, 0, 0, Px(10, 20, 30, 7), 0, 0, 0, Px(1, 1, 1, 0)},
       {0, 0, 0, 0, Px(9, 19, 24, 7), 0, 0, 0, Px(1, 1, 1, 0)}},
      // Unknown modes change nothing.
      {9, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> in(36), out(36);
    std::memcpy(in.data(), c.in.data(), 36);
    out = in;
    MultiFilter(in.data(), out.data(), 3, 3, c.mode, c.amount, c.extra);
    std::vector<uint32_t> got(9);
    std::memcpy(got.data(), out.data(), 36);
    EXPECT_EQ(got, c.out) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace graphicstest
