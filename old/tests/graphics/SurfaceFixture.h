// Small surfaces for the drawing tests: made from pixel lists, read back pixel by pixel.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Gdi.h"
#include "platform/Surface.h"

namespace graphicstest {

// A pixel as blue, green, red, alpha bytes packed like a surface's 32-bit pixel.
constexpr uint32_t Px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return b | (g << 8) | (r << 16) | (a << 24);
}

inline win::Surface& SurfaceOf(win::HDC dc) {
  return *win::SurfaceFromBitmap(win::GetCurrentObject(dc, win::OBJ_BITMAP));
}

// A 32-bit surface filled row by row (top row first) from `pixels`, or with `fill`.
inline ScopedDC Make32(int w, int h, std::vector<uint32_t> pixels = {}, uint32_t fill = 0) {
  ScopedDC dc(mBuildCopy24to32::Create32BitDC(w, h));
  win::Surface& s = SurfaceOf(dc.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.setPixel(x, y, pixels.empty() ? fill : pixels[size_t(y) * size_t(w) + size_t(x)]);
  return dc;
}

// A 24-bit surface; the alpha byte of each given pixel is ignored.
inline ScopedDC Make24(int w, int h, std::vector<uint32_t> pixels = {}, uint32_t fill = 0) {
  ScopedDC dc(mBuildCopy24to32::Create24BitDC(w, h));
  win::Surface& s = SurfaceOf(dc.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = pixels.empty() ? fill : pixels[size_t(y) * size_t(w) + size_t(x)];
      uint8_t* q = s.row(y) + 3 * x;
      q[0] = uint8_t(p);
      q[1] = uint8_t(p >> 8);
      q[2] = uint8_t(p >> 16);
    }
  return dc;
}

// Pixel (x, y) of a 32-bit surface, or of a 24-bit one with alpha 0.
inline uint32_t At(win::HDC dc, int x, int y) {
  const win::Surface& s = SurfaceOf(dc);
  if (s.bitsPerPixel == 32) return s.pixel(x, y);
  const uint8_t* q = s.row(y) + 3 * x;
  return Px(q[0], q[1], q[2], 0);
}

// All pixels, top row first.
inline std::vector<uint32_t> Pixels(win::HDC dc) {
  const win::Surface& s = SurfaceOf(dc);
  std::vector<uint32_t> out;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) out.push_back(At(dc, x, y));
  return out;
}

// A pseudo-random but repeatable pixel list.
inline std::vector<uint32_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint32_t> out(n);
  for (auto& p : out) {
    seed = seed * 1664525u + 1013904223u;
    p = seed ^ (seed >> 13);
  }
  return out;
}

}  // namespace graphicstest
