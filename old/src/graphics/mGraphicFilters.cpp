/*
 * Applies pixel filters and colour shifts to the surface behind a device context. Each public
 * drawing call goes through withGrid, which copies the surface into a grid of four bytes per
 * pixel, hands that to a pass and copies the colours back only if the pass returns true. Filters
 * work in place on the one grid, so the order in which pixels are visited is part of the result.
 * Diffuse and noise share one replaceable random source.
 */
#include "graphics/mGraphicFilters.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "graphics/PixelMath.h"
#include "graphics/SurfaceAccess.h"

namespace mGraphicFilters {

namespace {

using pixelmath::Clamp255;
using pixelmath::RoundHalfEven;

// Built on first use, so a source can be set even while other static objects are still being
// initialised.
RandomSource& randomSource() {
  static RandomSource source;
  return source;
}

double nextRandom() {
  // An empty source tests false; the default engine is therefore seeded only when it is first
  // needed.
  if (randomSource()) return randomSource()();
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// The pixels of a surface, top row first; channel 0 blue, 1 green, 2 red, 3 alpha.
struct Grid {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // 4 bytes per pixel
  // 1-based column and row.
  uint8_t* at(int x, int y) {
    // Nothing checks the range, so callers keep x in 1..w and y in 1..h. With w = 10, pixel (3, 2)
    // starts at byte 4 * (10 + 2) = 48.
    return px.data() + 4 * ((size_t(y) - 1) * size_t(w) + size_t(x) - 1);
  }
  int get(int x, int y, int ch) { return at(x, y)[ch]; }
  // Sum of channel ch over the eight neighbours of (x, y).
  int sum8(int x, int y, int ch) {
    // Needs a pixel with neighbours on all sides. The sum is at most 8 * 255 = 2040.
    int s = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) s += get(x + dx, y + dy, ch);
    return s;
  }
};

bool readGrid(const win::Surface& s, Grid& g) {
  g.w = s.width;
  g.h = s.height;
  g.px.assign(size_t(g.w) * size_t(g.h) * 4, 0);
  // The step between pixels in a row, 3 or 4 bytes; the three colour bytes come first in both
  // layouts.
  const int bytes = s.bitsPerPixel / 8;
  for (int y = 0; y < g.h; ++y) {
    const uint8_t* row = s.row(y);
    for (int x = 0; x < g.w; ++x) {
      uint8_t* p = g.at(x + 1, y + 1);
      p[0] = row[bytes * x];
      p[1] = row[bytes * x + 1];
      p[2] = row[bytes * x + 2];
      p[3] = bytes == 4 ? row[4 * x + 3] : 255;
    }
  }
  return true;
}

// Must get the surface the grid was read from, since the loops run over the grid's size. The
// fourth byte is left out, which is what keeps the alpha of a 32-bit surface.
void writeGrid(win::Surface& s, Grid& g) {
  const int bytes = s.bitsPerPixel / 8;
  for (int y = 0; y < g.h; ++y) {
    uint8_t* row = s.row(y);
    for (int x = 0; x < g.w; ++x) {
      const uint8_t* p = g.at(x + 1, y + 1);
      row[bytes * x] = p[0];
      row[bytes * x + 1] = p[1];
      row[bytes * x + 2] = p[2];
    }
  }
}

// Runs `rule(x, y, ch)` on the interior in visiting order; its result replaces the
// channel (already clamped by the rule where the filter clamps).
template <typename Rule>
void interior(Grid& g, Rule rule) {
  // A grid under 3 pixels wide or high has no interior and stays as it is. The cast keeps only the
  // low eight bits, so a rule has to return 0..255 itself.
  for (int y = 2; y <= g.h - 1; ++y)
    for (int x = 2; x <= g.w - 1; ++x)
      for (int ch = 0; ch < 3; ++ch) g.at(x, y)[ch] = static_cast<uint8_t>(rule(x, y, ch));
}

void diffuse(Grid& g, int a) {
  // Half the distance, taken off to centre the offsets around zero. With a = 4, h is 2 and r = 0.9
  // gives round(3.6 - 2) = 2; the offsets run from -2 to 2.
  const double h = RoundHalfEven(a / 2.0);
  for (int y = 1; y <= g.h; ++y)
    for (int x = 1; x <= g.w; ++x) {
      double r1 = nextRandom();
      double r2 = nextRandom();
      int64_t dx = static_cast<int64_t>(RoundHalfEven(a * r1 - h));
      int64_t dy = static_cast<int64_t>(RoundHalfEven(a * r2 - h));
      // An offset that would leave the grid is dropped for that axis alone, so the pixel keeps its
      // own column or row there. The sums are 64-bit because a can be any 32-bit number.
      if (x + dx < 1) dx = 0;
      if (y + dy < 1) dy = 0;
      int64_t sx = x + dx > g.w ? x : x + dx;
      int64_t sy = y + dy > g.h ? y : y + dy;
      std::copy_n(g.at(int(sx), int(sy)), 3, g.at(x, y));
    }
}

void pixelate(Grid& g, int a) {
  int avg[3] = {0, 0, 0};
  for (int y = 1; y <= g.h; ++y)
    for (int x = 1; x <= g.w; ++x) {
      // The average is taken again at the left edge of a block on every row, so rows of one block
      // can differ. With a = 2 and the block 10, 20 over 30, 41, the first row becomes 101 / 4 =
      // 25, and the second (25 + 25 + 30 + 41) / 4 = 30.
      if ((x - 1) % a == 0) {
        // The block as it stands now: earlier rows of it are already replaced.
        int x0 = a * ((x - 1) / a) + 1, y0 = a * ((y - 1) / a) + 1;
        // Blocks at the right and bottom are cut at the grid's edge: with w = 10 and a = 4 the
        // third block covers columns 9 and 10 only. The 64-bit sum keeps a very large block size
        // from overflowing.
        int x1 = std::min<int64_t>(int64_t{x0} + a - 1, g.w);
        int y1 = std::min<int64_t>(int64_t{y0} + a - 1, g.h);
        int64_t sum[3] = {0, 0, 0};
        for (int by = y0; by <= y1; ++by)
          for (int bx = x0; bx <= x1; ++bx)
            for (int ch = 0; ch < 3; ++ch) sum[ch] += g.get(bx, by, ch);
        // Counts the pixels left after the cut, so partial blocks are averaged correctly too.
        int64_t n = int64_t{x1 - x0 + 1} * (y1 - y0 + 1);
        for (int ch = 0; ch < 3; ++ch) avg[ch] = static_cast<int>(sum[ch] / n);
      }
      for (int ch = 0; ch < 3; ++ch) g.at(x, y)[ch] = static_cast<uint8_t>(avg[ch]);
    }
}

void kuwahara(Grid& g) {
  // Top-left corner of each quadrant relative to the pixel, in quadrant order.
  static constexpr int kCorner[4][2] = {{-2, -2}, {0, -2}, {-2, 0}, {0, 0}};
  // Each quadrant has the pixel at one corner and reaches two pixels out, so a border two pixels
  // wide keeps its values, as does a whole grid under 5 pixels wide or high.
  for (int y = 3; y <= g.h - 2; ++y)
    for (int x = 3; x <= g.w - 2; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        // A deviation of -1 means no quadrant has been taken yet. The strict comparison below
        // gives a tie to the earlier quadrant.
        int best = 0, bestDeviation = -1;
        for (const auto& c : kCorner) {
          int values[9], sum = 0;
          for (int i = 0; i < 9; ++i) {
            values[i] = g.get(x + c[0] + i % 3, y + c[1] + i / 3, ch);
            sum += values[i];
          }
          // The spread is the sum of distances from the truncated mean, which avoids squares and
          // roots. Eight values of 10 and one of 19 give mean 99 / 9 = 11 and deviation 8 * 1 + 8
          // = 16.
          int mean = sum / 9, deviation = 0;
          for (int v : values) deviation += std::abs(v - mean);
          if (bestDeviation < 0 || deviation < bestDeviation) {
            bestDeviation = deviation;
            best = mean;
          }
        }
        g.at(x, y)[ch] = static_cast<uint8_t>(best);
      }
}

void noise(Grid& g, int a) {
  for (int y = 1; y <= g.h; ++y)
    for (int x = 1; x <= g.w; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        double r = nextRandom();
        // With a = 10 the change is 21r - 10, from -10 up to 11 after rounding. The value is
        // clamped while still a double, because converting one outside the range of uint8_t is
        // undefined.
        double v = RoundHalfEven(g.get(x, y, ch) + (2.0 * a + 1) * r - a);
        g.at(x, y)[ch] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      }
}

void swapChannels(Grid& g, int mode) {
  if (mode < 1 || mode > pixelmath::kSwapModes) return;
  for (int y = 1; y <= g.h; ++y)
    for (int x = 1; x <= g.w; ++x) {
      uint8_t* p = g.at(x, y);
      // The old values are copied first because the loop overwrites the bytes it would otherwise
      // still have to read.
      uint8_t old[3] = {p[0], p[1], p[2]};
      for (int ch = 0; ch < 3; ++ch) p[ch] = old[pixelmath::kSwapSource[mode - 1][ch]];
    }
}

void greyScale(Grid& g) {
  for (int y = 1; y <= g.h; ++y)
    for (int x = 1; x <= g.w; ++x) {
      uint8_t* p = g.at(x, y);
      // The weights add up to 1, so greys keep their value; rounding instead of truncating absorbs
      // a sum that falls just short of a whole number.
      double v = 0.222 * p[2] + 0.707 * p[1] + 0.071 * p[0];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(RoundHalfEven(v));
    }
}

// Runs one filter on the grid; false when the pass cannot run.
bool runFilter(int filter, Grid& g, int32_t a) {
  // The sums and products with the amount are done in 64 bits, since a value near the 32-bit limit
  // would overflow.
  const int64_t a64 = a;
  switch (filter) {
    case Smooth:
      interior(g, [&](int x, int y, int ch) {
        return (g.get(x, y, ch) + g.get(x - 1, y, ch) + g.get(x + 1, y, ch) + g.get(x, y - 1, ch) +
                g.get(x, y + 1, ch)) /
               5;
      });
      return true;
    case Blur:
    case Blur2:
      interior(g, [&](int x, int y, int ch) { return g.sum8(x, y, ch) / 8; });
      return true;
    case Sharpen:
      // Refused before any pixel changes, as the divisor would be zero.
      if (a64 + 8 == 0) return false;
      interior(g, [&](int x, int y, int ch) {
        // In a flat area sum8 is 8c, so the quotient is c again and only differences grow. With a
        // = 8, c = 100 and all neighbours 90, the result is (3200 - 1440) / 16 = 110.
        return Clamp255(((a64 + 24) * g.get(x, y, ch) - 2 * g.sum8(x, y, ch)) / (a64 + 8));
      });
      return true;
    case Diffuse:
      diffuse(g, a);
      return true;
    case Pixelate:
      if (a < 1) return false;
      pixelate(g, a);
      return true;
    case EdgesOnColor: {
      int k[3];
      // The components are stored blue, green, red so that k can be indexed by channel. A flat
      // area gives 8c - sum8 = 0 and so takes the colour itself.
      SplitColor(a, k[2], k[1], k[0]);
      interior(g, [&](int x, int y, int ch) {
        return Clamp255(k[ch] + 8 * g.get(x, y, ch) - g.sum8(x, y, ch));
      });
      return true;
    }
    case ErodeEdges:
      interior(g, [&](int x, int y, int ch) {
        // The centre is part of the minimum, so the difference below cannot be negative and needs
        // no clamping.
        int low = 255;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) low = std::min(low, g.get(x + dx, y + dy, ch));
        return g.get(x, y, ch) - low;
      });
      return true;
    case Kuwahara:
      kuwahara(g);
      return true;
    case Noise:
      noise(g, a);
      return true;
    case SwapChannels:
      swapChannels(g, a);
      return true;
    case SharpenLight:
      if (a64 + 1 == 0) return false;
      interior(g, [&](int x, int y, int ch) {
        return Clamp255(((a64 + 9) * g.get(x, y, ch) - g.sum8(x, y, ch)) / (a64 + 1));
      });
      return true;
    case GreyScale:
      greyScale(g);
      return true;
    default:
      return true;  // unknown filters write the pixels back unchanged
  }
}

// Reads the surface, lets `pass` change the grid and writes it back when it succeeds.
template <typename Pass>
void withGrid(win::HDC dc, Pass pass) {
  win::Surface* s = surfaceaccess::BitmapSurface(dc);
  if (!s) return;
  Grid g;
  if (!readGrid(*s, g)) return;
  // A pass that returns false has touched only the grid, so the surface keeps its pixels.
  if (pass(g)) writeGrid(*s, g);
}

}  // namespace

void SetRandomSource(RandomSource source) {
  randomSource() = std::move(source);
}

void ApplyFilter(int filter, win::HDC dc, int32_t parameter) {
  withGrid(dc, [&](Grid& g) { return runFilter(filter, g, parameter); });
}

// Each step shifts the wanted byte down and takes the remainder: 0xFF8040 gives red 64, green 128
// and blue 255.
void SplitColor(int32_t color, int& red, int& green, int& blue) {
  red = color % 256;
  green = (color >> 8) % 256;
  blue = (color >> 16) % 256;
}

void ShiftDCColors(win::HDC dc, int red, int green, int blue) {
  // Reordered to match the channel numbers of the grid.
  const int amount[3] = {blue, green, red};
  withGrid(dc, [&](Grid& g) {
    for (int ch = 0; ch < 3; ++ch) {
      // Only this channel is skipped; the others are still shifted.
      if (amount[ch] < -255 || amount[ch] > 255) continue;
      for (int y = 1; y <= g.h; ++y)
        for (int x = 1; x <= g.w; ++x)
          g.at(x, y)[ch] = static_cast<uint8_t>(Clamp255(g.get(x, y, ch) + amount[ch]));
    }
    return true;
  });
}

void GreyByAverage(win::HDC dc) {
  withGrid(dc, [&](Grid& g) {
    for (int y = 1; y <= g.h; ++y)
      for (int x = 1; x <= g.w; ++x) {
        uint8_t* p = g.at(x, y);
        // The average is worked out before any of the three bytes is written, so all get the same
        // value: 10, 20 and 40 become 23.
        p[0] = p[1] = p[2] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
      }
    return true;
  });
}

}  // namespace mGraphicFilters
