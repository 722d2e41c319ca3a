#include "platform/WindowSystem.h"

#include "platform/PlatformWiring.h"
#include "platform/WindowState.h"
#include "platform/WindowSurfaces.h"

namespace win {

using namespace detail;

namespace {

// The window manager as drawing code sees it.
class WindowManagerSurfaces : public WindowSurfaceProvider {
 public:
  Surface* backingSurface(HWND hwnd) override {
    Wnd* w = wm().windows.get(hwnd);
    return w ? &w->backing : nullptr;
  }
  void surfaceChanged(HWND hwnd) override { markDirty(hwnd); }
  bool windowScreenRect(HWND hwnd, RECT& out) override { return GetWindowRect(hwnd, &out); }
  void composeScreen(Surface& out, HWND below) override { ComposeScreen(out, below); }
  RECT composeScreenArea(Surface& out, HWND below, const RECT& area) override {
    return ComposeScreenArea(out, below, area);
  }
  bool printWindow(HWND hwnd, Surface& out) override { return PrintWindow(hwnd, out); }
};

WindowManagerSurfaces g_surfaces;
bool g_initialised = false;

}  // namespace

namespace detail {
void ensureInit() {
  if (g_initialised) return;
  g_initialised = true;
  SetWindowSurfaceProvider(&g_surfaces);
  wirePlatform();
}
}  // namespace detail

void InitWindowSystem() {
  ensureInit();
}

void ResetWindowSystemForTests() {
  ensureInit();
  WmState& s = wm();
  // The presenter's event source outlives a test.
  EventSource* source = s.eventSource;
  releaseAllHotKeys();
  s = WmState();
  s.eventSource = source;
  resetCompositor();
  SetWindowSurfaceProvider(&g_surfaces);
  wirePlatform();
}

}  // namespace win
