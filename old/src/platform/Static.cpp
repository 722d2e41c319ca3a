// The "Static" class.
#include "platform/Static.h"

#include <algorithm>
#include <cstdint>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Picture.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/Timer.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Window values kept in named properties: the font and the picture.
constexpr const char* kFontProp = "Static.Font";
constexpr const char* kImageProp = "Static.Image";
// The shown cursor and the tick count when it was set (its animation's start).
constexpr const char* kCursorProp = "Static.Cursor";
constexpr const char* kCursorStartProp = "Static.CursorStart";
// Shortest step of a cursor animation that the label redraws for (ms).
constexpr UINT kMinAnimationStepMs = 10;

// Blends the cursor's current frame at the label's top-left corner.
void paintCursor(HWND hwnd, HDC hdc) {
  HCURSOR cursor = static_cast<HCURSOR>(GetProp(hwnd, kCursorProp));
  if (!cursor) return;
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
  // to 0x10 is 32 ms.
  const DWORD start = static_cast<DWORD>(GetProp(hwnd, kCursorStartProp));
  POINT hot{};
  const Surface* frame = GetCursorFrame(cursor, GetTickCount() - start, &hot);
  // The blend below takes alpha from the pixels, so only 32-bit frames are drawn.
  if (!frame || frame->bitsPerPixel != 32 || frame->width <= 0 || frame->height <= 0) return;
  // The frame is reached through a const pointer and stays as it is; the bitmap is made from a
  // copy that can be moved from.
  Surface copy = *frame;
  const int w = copy.width, h = copy.height;
  HBITMAP bitmap = CreateBitmapFromSurface(std::move(copy));
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BLENDFUNCTION bf{};
  bf.BlendOp = AC_SRC_OVER;
  bf.SourceConstantAlpha = 255;
  bf.AlphaFormat = AC_SRC_ALPHA;
  AlphaBlend(hdc, 0, 0, w, h, mem, 0, 0, w, h, bf);
  // The bitmap must be out of the DC before it is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
}

// Swaps the cursor, restarts its animation and returns the former cursor without destroying it. A
// null cursor clears the picture and leaves the label's size alone.
LRESULT setCursorImage(HWND hwnd, HCURSOR cursor) {
  HANDLE old = GetProp(hwnd, kCursorProp);
  // Stops the old animation first, since the new cursor may have a single step and set no timer.
  KillTimer(hwnd, kStaticAnimationTimer);
  SetProp(hwnd, kCursorProp, static_cast<HANDLE>(cursor));
  SetProp(hwnd, kCursorStartProp, static_cast<HANDLE>(GetTickCount()));
  POINT hot{};
  if (const Surface* frame = cursor ? GetCursorFrame(cursor, 0, &hot) : nullptr)
    SetWindowPos(hwnd, 0, 0, 0, frame->width, frame->height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (cursor && GetCursorStepCount(cursor) > 1) {
    // The timer only triggers redraws; paintCursor picks the frame from the elapsed time, so late
    // ticks do not slow the animation. A 600 ms loop of 12 steps redraws every 50 ms, while 50 ms
    // over 10 steps gives 5, raised to 10.
    const uint32_t step = GetCursorLoopMs(cursor) / uint32_t(GetCursorStepCount(cursor));
    SetTimer(hwnd, kStaticAnimationTimer, std::max<UINT>(kMinAnimationStepMs, step), nullptr);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  return static_cast<LRESULT>(old);
}

void paint(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  RECT r;
  GetClientRect(hwnd, &r);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  HBRUSH brush = 0;
  // The parent is asked after the default colours are set, so it can change them on this DC. A
  // zero brush means the default background.
  if (HWND parent = GetParent(hwnd))
    brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, static_cast<WPARAM>(hdc),
                                            static_cast<LPARAM>(hwnd)));
  // Fills the whole client area, which WM_ERASEBKGND leaves to this function.
  FillRect(hdc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  if (style & SS_SUNKEN) DrawSunkenEdge(hdc, r);
  // The type bits hold one value, not separate flags, so they are masked and compared whole.
  if ((style & SS_TYPEMASK) == SS_ICON) {
    paintCursor(hwnd, hdc);
  } else if ((style & SS_TYPEMASK) == SS_BITMAP) {
    HBITMAP bitmap = static_cast<HBITMAP>(GetProp(hwnd, kImageProp));
    BITMAP bm;
    if (bitmap && GetObject(bitmap, sizeof(BITMAP), &bm)) {
      HDC mem = CreateCompatibleDC(hdc);
      HGDIOBJ old = SelectObject(mem, bitmap);
      // Drawn from the top-left corner at its own size, without scaling.
      BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
    }
  } else {
    HFONT font = static_cast<HFONT>(GetProp(hwnd, kFontProp));
    SelectObject(hdc, font ? font : DefaultGuiFont());
    // Set after the parent's reply, so a disabled label is grey whatever text colour the parent
    // chose.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    DWORD align = style & SS_TYPEMASK;
    format |= align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // SS_CENTERIMAGE gives one vertically centred line; otherwise the text wraps from the top.
    format |= (style & SS_CENTERIMAGE) ? (DT_SINGLELINE | DT_VCENTER) : DT_WORDBREAK;
    DrawTextW(hdc, GetWindowText(hwnd), -1, &r, format);
  }
  ReleaseDC(hwnd, hdc);
}

}  // namespace

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      paint(hwnd);
      // Painting goes through GetDC, which does not validate the window; without this call
      // WM_PAINT would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erasing as done, which avoids a flash of background before the paint.
      return 1;
    case WM_SETTEXT: {
      // The default procedure stores the text that paint reads back with GetWindowText.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      SetProp(hwnd, kFontProp, static_cast<HANDLE>(wParam));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(GetProp(hwnd, kFontProp));
    case STM_SETIMAGE: {
      if (wParam == IMAGE_CURSOR) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        // A cursor is refused unless the label has the icon type; a bitmap is stored for any type,
        // but paint shows it only for SS_BITMAP.
        if ((style & SS_TYPEMASK) != SS_ICON) return 0;
        return setCursorImage(hwnd, static_cast<HCURSOR>(lParam));
      }
      if (wParam != IMAGE_BITMAP) return 0;
      // The former bitmap goes back to the sender and is not deleted here.
      HANDLE old = GetProp(hwnd, kImageProp);
      SetProp(hwnd, kImageProp, static_cast<HANDLE>(lParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      if (wParam == IMAGE_CURSOR) return static_cast<LRESULT>(GetProp(hwnd, kCursorProp));
      return wParam == IMAGE_BITMAP ? static_cast<LRESULT>(GetProp(hwnd, kImageProp)) : 0;
    case WM_TIMER:
      if (wParam == kStaticAnimationTimer) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      // Only the timer and the properties go; the font, bitmap and cursor they name are not
      // destroyed here.
      KillTimer(hwnd, kStaticAnimationTimer);
      RemoveProp(hwnd, kFontProp);
      RemoveProp(hwnd, kImageProp);
      RemoveProp(hwnd, kCursorProp);
      RemoveProp(hwnd, kCursorStartProp);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win
