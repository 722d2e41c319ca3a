#include "graphics/mAsmGraphicFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/PixelMath.h"
#include "graphics/SkinTypes.h"
#include "graphics/SurfaceAccess.h"

namespace mAsmGraphicFilters {

namespace {

inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
}

// The colour component of a colour value (red in the low byte) that matches pixel
// channel ch (0 blue, 1 green, 2 red).
inline int extraComponent(int32_t extra, int ch) {
  return static_cast<int>((static_cast<uint32_t>(extra) >> (8 * (2 - ch))) & 0xFF);
}

win::Surface* surface32(win::HDC dc) {
  return surfaceaccess::Surface32(dc);
}

size_t pixelCount(const win::Surface& s) {
  return size_t(s.width) * size_t(s.height);
}

}  // namespace

void LoadAsmRoutines() {}

PIXEL_PASS void PremultiplyPixels(uint8_t* bits, size_t count) {
  // Blue and red are multiplied together in one 32-bit word (each product fits in 16
  // bits), green on its own; the loop has no branches so the compiler vectorises it.
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = load(bits + 4 * i);
    uint32_t a = p >> 24;
    uint32_t rb = (((p & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
    uint32_t g = (((p & 0x0000FF00u) * a) >> 8) & 0x0000FF00u;
    store(bits + 4 * i, rb | g | (p & 0xFF000000u));
  }
}

void AddAlphaChannel(uint8_t* picture, const uint8_t* mask, size_t count) {
  for (size_t i = 0; i < count; ++i) picture[4 * i + 3] = mask[4 * i + 1];
}

void MakeTransparentPixelColor(uint8_t* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = load(bits + 4 * i);
    store(bits + 4 * i, (p & 0x00FFFFFFu) == SkinColorKey ? 0u : p);
  }
}

void MakeNonTransparentAlpha(uint8_t* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) bits[4 * i + 3] = 255;
}

void GrayScale(uint8_t* bits, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = bits + 4 * i;
    uint8_t g = static_cast<uint8_t>((unsigned(p[0]) + p[1] + p[2]) / 3);
    p[0] = p[1] = p[2] = g;
  }
}

void SwapColors(uint8_t* bits, size_t count, int mode) {
  if (mode < 1 || mode > pixelmath::kSwapModes) return;
  const int* from = pixelmath::kSwapSource[mode - 1];
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = bits + 4 * i;
    uint8_t old[3] = {p[0], p[1], p[2]};
    p[0] = old[from[0]];
    p[1] = old[from[1]];
    p[2] = old[from[2]];
  }
}

void ShiftColors(uint8_t* bits, size_t count, int red, int green, int blue) {
  // One lookup table per channel: the shift is the same for every pixel.
  uint8_t table[3][256];
  const int amount[3] = {blue, green, red};
  for (int ch = 0; ch < 3; ++ch)
    for (int v = 0; v < 256; ++v)
      table[ch][v] = static_cast<uint8_t>(pixelmath::Clamp255(v + amount[ch]));
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = bits + 4 * i;
    p[0] = table[0][p[0]];
    p[1] = table[1][p[1]];
    p[2] = table[2][p[2]];
  }
}

namespace {

// The blur's walk over `channels` interleaved bytes per pixel, of which the first `blurred`
// are blurred (see BlurBitmap).
template <int channels, int blurred>
void BlurWalk(uint8_t* bits, int width, int height) {
  if (width < 3 || height < 3) return;
  const ptrdiff_t w = width;
  const ptrdiff_t first = w + 1;
  const ptrdiff_t last = first + ptrdiff_t(height) * w - 2 * w - 2;  // one past the end
  // Of the eight neighbours of pixel i, the three above and the left one have been
  // visited and hold their new values, the right one and the three below have not. The
  // walk goes in stretches of w - 2 pixels: the three above the stretch's last pixel
  // (i - w + 1 at most) then lie before the stretch, so every neighbour but the left one
  // is final before the stretch is walked. Their sums are taken first, for all bytes
  // alike in a loop the compiler vectorises; the walk itself adds the left neighbour.
  constexpr ptrdiff_t c = channels;
  const ptrdiff_t stretch = w - 2;
  std::vector<uint16_t> partial(size_t(c * stretch));
  for (ptrdiff_t a = first; a < last; a += stretch) {
    const ptrdiff_t n = std::min(stretch, last - a);
    const uint8_t* up = bits + c * (a - w - 1);
    const uint8_t* down = bits + c * (a + w - 1);
    const uint8_t* right = bits + c * (a + 1);
    uint16_t* sum = partial.data();
    for (ptrdiff_t k = 0; k < c * n; ++k)
      sum[k] = uint16_t(up[k] + up[k + c] + up[k + 2 * c] + down[k] + down[k + c] +
                        down[k + 2 * c] + right[k]);
    uint8_t* p = bits + c * a;
    uint32_t left[blurred];
    for (int ch = 0; ch < blurred; ++ch) left[ch] = p[ch - c];
    for (ptrdiff_t k = 0; k < n; ++k, p += c, sum += c)
      for (int ch = 0; ch < blurred; ++ch) {
        left[ch] = (sum[ch] + left[ch]) >> 3;
        p[ch] = uint8_t(left[ch]);
      }
  }
}

}  // namespace

void BlurBitmap(uint8_t* bits, int width, int height) {
  BlurWalk<4, 3>(bits, width, height);
}

void BlurPlane(uint8_t* plane, int width, int height) {
  BlurWalk<1, 1>(plane, width, height);
}

namespace {

// Pixel accessors for the multi-filter, 1-based columns and rows in memory order.
struct Grid {
  const uint8_t* src;
  uint8_t* dst;
  int w, h;
  const uint8_t* at(int x, int y) const { return src + 4 * ((size_t(y) - 1) * w + (x - 1)); }
  uint8_t* out(int x, int y) const { return dst + 4 * ((size_t(y) - 1) * w + (x - 1)); }
};

void ripple(const Grid& g, int amount) {
  // The row each row takes its colours from: a single-precision sine displacement.
  std::vector<int> from(size_t(std::max(g.w, g.h)) + 1);
  for (size_t i = 1; i < from.size(); ++i) {
    float t = static_cast<float>(double(i) + 2.0 * amount * std::sin(double(i) / 5.0));
    t = std::clamp(t, 1.0f, static_cast<float>(g.h));
    from[i] = static_cast<int>(pixelmath::RoundHalfEven(t));
  }
  for (int y = 1; y <= g.h; ++y) {
    const uint8_t* s = g.at(1, from[size_t(y)]);
    uint8_t* d = g.out(1, y);
    for (int x = 0; x < g.w; ++x) {
      d[4 * x] = s[4 * x];
      d[4 * x + 1] = s[4 * x + 1];
      d[4 * x + 2] = s[4 * x + 2];
    }
  }
}

// Mode 0: averages of neighbours on all four bytes, each neighbour divided before the
// sum. Amount 1 left and right, 2 before and after, 4 the diagonals, 8 all eight.
void blurByAmount(const Grid& g, int amount) {
  struct Offset {
    int dx, dy;
  };
  static constexpr Offset kHorizontal[] = {{-1, 0}, {1, 0}};
  static constexpr Offset kVertical[] = {{0, -1}, {0, 1}};
  static constexpr Offset kDiagonal[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  static constexpr Offset kAll[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                    {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  const Offset* offs;
  int n, x0 = 2, x1 = g.w - 1, y0 = 2, y1 = g.h - 1;
  switch (amount) {
    case 1:
      offs = kHorizontal, n = 2, y0 = 1, y1 = g.h;
      break;
    case 2:
      offs = kVertical, n = 2, x0 = 1, x1 = g.w;
      break;
    case 4:
      offs = kDiagonal, n = 4;
      break;
    case 8:
      offs = kAll, n = 8;
      break;
    default:
      return;
  }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (int ch = 0; ch < 4; ++ch) {
        int sum = 0;
        for (int k = 0; k < n; ++k) sum += g.at(x + offs[k].dx, y + offs[k].dy)[ch] / n;
        g.out(x, y)[ch] = static_cast<uint8_t>(std::min(sum, 255));
      }
}

void edges(const Grid& g, int32_t extra) {
  for (int y = 3; y <= g.h - 1; ++y)
    for (int x = 3; x <= g.w - 1; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) sum += g.at(x + dx, y + dy)[ch];
        int v = 8 * g.at(x, y)[ch] - sum + extraComponent(extra, ch);
        g.out(x, y)[ch] = static_cast<uint8_t>(pixelmath::Clamp255(v));
      }
}

void emboss(const Grid& g, int32_t extra) {
  for (int y = 2; y <= g.h - 1; ++y)
    for (int x = 2; x <= g.w - 1; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        int v = g.at(x, y)[ch] - g.at(x + 1, y + 1)[ch] - extraComponent(extra, ch);
        g.out(x, y)[ch] = static_cast<uint8_t>(pixelmath::Clamp255(std::abs(v)));
      }
}

void relief(const Grid& g, int32_t extra) {
  for (int y = 2; y <= g.h - 1; ++y)
    for (int x = 2; x <= g.w - 1; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        int32_t sum = g.at(x, y)[ch] + g.at(x, y + 1)[ch] + 2 * g.at(x + 1, y + 1)[ch] +
                      g.at(x + 1, y)[ch] - g.at(x - 1, y)[ch] - 2 * g.at(x - 1, y - 1)[ch] -
                      g.at(x, y - 1)[ch];
        // A negative sum, read as unsigned, is far above 255.
        uint32_t v = (static_cast<uint32_t>(sum) >> 1) + 50;
        g.out(x, y)[ch] = static_cast<uint8_t>(v > 255 ? extraComponent(extra, ch) : v);
      }
}

void swirl(const Grid& g, int amount, int32_t extra) {
  const double pi = 3.14159265358979323846;
  const double f = amount == 1 ? pi / 2 : amount == 2 ? pi : amount == 4 ? 3 * pi / 2 : 2 * pi;
  const int cx = g.w >> 1, cy = g.h >> 1;
  const double reach = std::max(g.w, g.h);
  for (int y = 1; y <= g.h; ++y)
    for (int x = 1; x <= g.w; ++x) {
      double dx = x - cx, dy = y - cy;
      double angle = f * std::sqrt(dx * dx + dy * dy) / reach;
      double sx = pixelmath::RoundHalfEven(cx + dx * std::cos(angle) - dy * std::sin(angle));
      double sy = pixelmath::RoundHalfEven(cy + dx * std::sin(angle) + dy * std::cos(angle));
      uint8_t* d = g.out(x, y);
      if (sx <= 1 || sx >= g.w || sy <= 1 || sy >= g.h) {
        for (int ch = 0; ch < 3; ++ch) d[ch] = static_cast<uint8_t>(extraComponent(extra, ch));
      } else {
        std::memcpy(d, g.at(static_cast<int>(sx), static_cast<int>(sy)), 3);
      }
    }
}

}  // namespace

void MultiFilter(const uint8_t* source, uint8_t* result, int width, int height, int mode,
                 int amount, int32_t extra) {
  if (width <= 0 || height <= 0) return;
  Grid g{source, result, width, height};
  switch (mode) {
    case 0:
      blurByAmount(g, amount);
      break;
    case 1:
      edges(g, extra);
      break;
    case 2:
      emboss(g, extra);
      break;
    case 3:
      ripple(g, amount);
      break;
    case 4:
      relief(g, extra);
      break;
    case 5:
      swirl(g, amount, extra);
      break;
    default:
      break;
  }
}

void ASM_PremultiplyPixels(win::HDC hAlphaDC) {
  if (win::Surface* s = surface32(hAlphaDC)) PremultiplyPixels(s->bits.data(), pixelCount(*s));
}

void ASM_AddAlphaChannel(uint8_t* bmBitsPic, const uint8_t* bmBitsMask, int bmWidth, int bmHeight) {
  if (!bmBitsPic || !bmBitsMask || bmWidth <= 0 || bmHeight <= 0) return;
  AddAlphaChannel(bmBitsPic, bmBitsMask, size_t(bmWidth) * size_t(bmHeight));
}

void ASM_MakeTransparentPixelColor(win::HDC hAlphaDC) {
  if (win::Surface* s = surface32(hAlphaDC))
    MakeTransparentPixelColor(s->bits.data(), pixelCount(*s));
}

void ASM_MakeNonTransparentAlphaDC(win::HDC hAlphaDC) {
  if (win::Surface* s = surface32(hAlphaDC))
    MakeNonTransparentAlpha(s->bits.data(), pixelCount(*s));
}

void ASM_BlurBitmap(win::HDC hAlphaDC) {
  if (win::Surface* s = surface32(hAlphaDC)) BlurBitmap(s->bits.data(), s->width, s->height);
}

void ASM_ShiftColors(win::HDC hAlphaDC, int Red, int Green, int Blue) {
  if (win::Surface* s = surface32(hAlphaDC))
    ShiftColors(s->bits.data(), pixelCount(*s), Red, Green, Blue);
}

void ASM_GrayScale(win::HDC hAlphaDC) {
  if (win::Surface* s = surface32(hAlphaDC)) GrayScale(s->bits.data(), pixelCount(*s));
}

void ASM_SwapColors(win::HDC hAlphaDC, int SwapMode) {
  if (win::Surface* s = surface32(hAlphaDC)) SwapColors(s->bits.data(), pixelCount(*s), SwapMode);
}

void ASM_ClearSurface(win::HDC hAlphaDC) {
  if (win::Surface* s = surface32(hAlphaDC)) std::fill(s->bits.begin(), s->bits.end(), 0);
}

void RunMultiFilter(win::HDC dc, int mode, int amount, int32_t extra) {
  win::Surface* s = surface32(dc);
  if (!s) return;
  // The source copy is read, the result written over the whole surface afterwards.
  win::PixelBytes source(s->bits);
  win::PixelBytes result(s->bits);
  MultiFilter(source.data(), result.data(), s->width, s->height, mode, amount,
              std::max<int32_t>(extra, 0));
  // Written back into the same memory: the bitmap's pixel pointer stays valid.
  std::memcpy(s->bits.data(), result.data(), result.size());
}

void ApplyRippleGlass(win::HDC dc) {
  // Rows move by up to twice the amount, so amount 8 displaces them by up to 16 rows.
  constexpr int kRippleAmount = 8;
  RunMultiFilter(dc, 3, kRippleAmount, 0);
}

}  // namespace mAsmGraphicFilters
