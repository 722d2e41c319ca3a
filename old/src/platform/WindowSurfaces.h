// The link between drawing and the window manager.
//
// Drawing code (device contexts) needs a window's backing surface and the composed
// screen, but must not depend on the window manager. The window manager installs a
// provider at start; until then every call answers "no such window".
#pragma once

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace win {

class WindowSurfaceProvider {
 public:
  virtual ~WindowSurfaceProvider() = default;
  // The window's retained 32-bit premultiplied surface (its whole window rectangle), or
  // nullptr for an unknown window.
  virtual Surface* backingSurface(HWND hwnd) = 0;
  // Called after a DC wrote into the window's surface, so the screen can be redrawn.
  virtual void surfaceChanged(HWND hwnd) = 0;
  // The window's rectangle in screen pixels; false for an unknown window.
  virtual bool windowScreenRect(HWND hwnd, RECT& out) = 0;
  // Composes the virtual screen (desktop, taskbar strip and visible top-level windows)
  // into out, sized to the screen. With below != 0 only the windows under `below` in
  // z-order are drawn: "what lies under window W".
  virtual void composeScreen(Surface& out, HWND below) = 0;
  // The same for one screen rectangle: out holds the part of `area` on the screen, which
  // is returned. By default cut from composeScreen.
  virtual RECT composeScreenArea(Surface& out, HWND below, const RECT& area);
  // Draws the window and its children, composed, into out (sized to the window).
  virtual bool printWindow(HWND hwnd, Surface& out) = 0;
};

// Installs the provider (nullptr removes it). Not owned.
void SetWindowSurfaceProvider(WindowSurfaceProvider* provider);
WindowSurfaceProvider* GetWindowSurfaceProvider();

}  // namespace win
