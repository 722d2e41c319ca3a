#include "platform/WindowSurfaces.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace {
WindowSurfaceProvider* g_provider = nullptr;
}

void SetWindowSurfaceProvider(WindowSurfaceProvider* provider) { g_provider = provider; }
WindowSurfaceProvider* GetWindowSurfaceProvider() { return g_provider; }

RECT WindowSurfaceProvider::composeScreenArea(Surface& out, HWND below, const RECT& area) {
  Surface screen;
  composeScreen(screen, below);
  RECT cut{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
           std::min<LONG>(area.right, screen.width), std::min<LONG>(area.bottom, screen.height)};
  if (cut.right <= cut.left || cut.bottom <= cut.top || screen.bitsPerPixel != 32 ||
      !out.create(cut.right - cut.left, cut.bottom - cut.top, 32, true)) {
    out = Surface();
    return RECT{0, 0, 0, 0};
  }
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.row(y), screen.row(cut.top + y) + size_t(cut.left) * 4, size_t(out.width) * 4);
  return cut;
}

}  // namespace win
