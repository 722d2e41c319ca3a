// Small helpers shared by the drawing tests: surfaces as memory DCs, pixels as
// 0xAARRGGBB, and a window-manager stand-in with fixed windows and screen.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/Gdi.h"
#include "platform/WindowSurfaces.h"

namespace win::test {

// Files built field by field in little-endian order.
using Bytes = std::vector<uint8_t>;
inline void put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A memory DC holding a new DIB section; deleted (with its bitmap) at the end.
class MemDC {
 public:
  MemDC(int w, int h, int bpp = 32, bool topDown = false) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = topDown ? -h : h;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    dc_ = CreateCompatibleDC(0);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, 0, 0);
    SelectObject(dc_, bitmap_);
  }
  ~MemDC() { DeleteDC(dc_); }
  MemDC(const MemDC&) = delete;
  MemDC& operator=(const MemDC&) = delete;

  operator HDC() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint8_t* bits() const { return static_cast<uint8_t*>(bits_); }
  Surface& surface() const { return *SurfaceFromDC(dc_); }
  uint32_t at(int x, int y) const { return surface().pixel(x, y); }
  void set(int x, int y, uint32_t argb) { surface().setPixel(x, y, argb); }
  void fill(uint32_t argb) {
    for (int y = 0; y < surface().height; ++y)
      for (int x = 0; x < surface().width; ++x) set(x, y, argb);
  }

 private:
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  void* bits_ = nullptr;
};

// Windows with fixed rectangles and surfaces; the screen is one colour under everything
// and each window, when composed, paints its own rectangle with its first pixel.
class FakeWindows : public WindowSurfaceProvider {
 public:
  struct Window {
    RECT rect;
    Surface surface;
  };
  std::map<HWND, Window> windows;  // composed in key order, lowest first
  uint32_t desktop = 0xFF102030;
  int screenW = 64, screenH = 48;
  std::vector<HWND> changed;
  HWND lastBelow = 0;

  FakeWindows() { SetWindowSurfaceProvider(this); }
  ~FakeWindows() override { SetWindowSurfaceProvider(nullptr); }

  void add(HWND h, RECT r, uint32_t color) {
    Window w{r, {}};
    w.surface.create(r.right - r.left, r.bottom - r.top, 32);
    for (int y = 0; y < w.surface.height; ++y)
      for (int x = 0; x < w.surface.width; ++x) w.surface.setPixel(x, y, color);
    windows[h] = std::move(w);
  }

  Surface* backingSurface(HWND h) override {
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : &it->second.surface;
  }
  void surfaceChanged(HWND h) override { changed.push_back(h); }
  bool windowScreenRect(HWND h, RECT& out) override {
    auto it = windows.find(h);
    if (it == windows.end()) return false;
    out = it->second.rect;
    return true;
  }
  void composeScreen(Surface& out, HWND below) override {
    lastBelow = below;
    out.create(screenW, screenH, 32);
    for (int y = 0; y < screenH; ++y)
      for (int x = 0; x < screenW; ++x) out.setPixel(x, y, desktop);
    for (auto& [h, w] : windows) {
      if (below != 0 && h >= below) break;
      for (int y = w.rect.top; y < w.rect.bottom; ++y)
        for (int x = w.rect.left; x < w.rect.right; ++x)
          out.setPixel(x, y, w.surface.pixel(x - w.rect.left, y - w.rect.top));
    }
  }
  bool printWindow(HWND h, Surface& out) override {
    auto it = windows.find(h);
    if (it == windows.end()) return false;
    out = it->second.surface;
    return true;
  }
};

}  // namespace win::test
