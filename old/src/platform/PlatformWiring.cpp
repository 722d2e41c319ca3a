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

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A bitmap on the clipboard as CF_DIB: a 40-byte BITMAPINFOHEADER followed by the pixels
// at 24 bits, bottom-up rows padded to four bytes, as the system makes it.
bool bitmapToDib(HBITMAP bitmap, std::string& dib, void*) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = bm.bmHeight;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const size_t stride = Surface::strideFor(bm.bmWidth, 24);
  std::string pixels(stride * static_cast<size_t>(bm.bmHeight), '\0');
  if (GetDIBits(0, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &info,
                DIB_RGB_COLORS) != bm.bmHeight)
    return false;
  const BITMAPINFOHEADER& h = info.bmiHeader;
  dib.clear();
  putLittleEndian(dib, h.biSize, 4);
  putLittleEndian(dib, static_cast<uint32_t>(h.biWidth), 4);
  putLittleEndian(dib, static_cast<uint32_t>(h.biHeight), 4);
  putLittleEndian(dib, h.biPlanes, 2);
  putLittleEndian(dib, h.biBitCount, 2);
  putLittleEndian(dib, h.biCompression, 4);
  putLittleEndian(dib, static_cast<uint32_t>(pixels.size()), 4);
  dib.append(4 * 4, '\0');  // resolution and palette counts
  dib += pixels;
  return true;
}

// The clipboard lets go of a bitmap it was given.
void releaseClipboardBitmap(HBITMAP bitmap, void*) {
  DeleteObject(bitmap);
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
  SetClipboardBitmapConverter(bitmapToDib, nullptr);
  SetClipboardBitmapReleaser(releaseClipboardBitmap, nullptr);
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
