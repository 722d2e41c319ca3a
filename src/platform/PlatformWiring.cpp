// The window manager's side of the services and the drawing layer: every hook they
// expose is connected here, once at start and again after a reset of the window system.
#include "platform/PlatformWiring.h"

#include "platform/Clipboard.h"
#include "platform/Compositor.h"
#include "platform/Gdi.h"
#include "platform/Input.h"
#include "platform/ServiceMessageSink.h"
#include "platform/Taskbar.h"
#include "platform/TaskbarStrip.h"
#include "platform/Tray.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"

namespace win {

namespace detail {

namespace {

// Clipboard viewers, tray callbacks and taskbar clicks reach windows as ordinary messages.
LRESULT deliverToWindow(MessageDelivery how, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                        void*) {
  if (how == MessageDelivery::Send) return SendMessage(hwnd, message, wParam, lParam);
  PostMessage(hwnd, message, wParam, lParam);
  return 0;
}

// A left click on the button of a window that is neither active nor minimised brings it
// to the front, and the program with it when another program was in front.
void activateFromTaskbar(HWND hwnd, void*) {
  SetForegroundWindow(hwnd);
}

void trayChanged(void*) {
  InvalidateTaskbar();
}

}  // namespace

void wirePlatform() {
  SetServiceMessageSink(deliverToWindow, nullptr);
  SetTaskbarActivateHook(activateFromTaskbar, nullptr);
  SetTrayObserver(trayChanged, nullptr);
  resetTaskbarStrip();
  SetTaskbarPainter(paintTaskbarStrip, nullptr);
  SetDesktopMouseHandler(taskbarStripMouse, nullptr);
  SetDesktopWindowForDrawing(GetDesktopWindow());
  SetScreenSizeForDrawing(wm().screenW, wm().screenH);
}

void windowDestroyed(HWND hwnd) {
  RemoveTrayIconsOf(hwnd);
}

}  // namespace detail

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                         const POINT* pptSrc, COLORREF, const BLENDFUNCTION* blend, DWORD flags) {
  const Surface* source = SurfaceFromDC(hdcSrc);
  if (!source) return FALSE;
  return UpdateLayeredWindow(hwnd, pptDst, psize, *source, pptSrc, blend, flags);
}

}  // namespace win
