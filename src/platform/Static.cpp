// The "Static" class.
#include "platform/Static.h"

#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Window values kept in named properties: the font and the picture.
constexpr const char* kFontProp = "Static.Font";
constexpr const char* kImageProp = "Static.Image";

// Draws in layers: background, optional sunken edge, then either the picture or the text. The
// style is read afresh on each paint, so a changed style shows at the next one.
void paint(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  RECT r;
  GetClientRect(hwnd, &r);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  HBRUSH brush = 0;
  // Asked after the default colours are set, so the parent's handler can replace the text colour
  // in the same hdc. A zero answer, or no parent, falls back to the button face brush.
  if (HWND parent = GetParent(hwnd))
    brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, static_cast<WPARAM>(hdc),
                                            static_cast<LPARAM>(hwnd)));
  FillRect(hdc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  if (style & SS_SUNKEN) DrawSunkenEdge(hdc, r);
  if ((style & SS_TYPEMASK) == SS_BITMAP) {
    HBITMAP bitmap = static_cast<HBITMAP>(GetProp(hwnd, kImageProp));
    BITMAP bm;
    if (bitmap && GetObject(bitmap, sizeof(BITMAP), &bm)) {
      HDC mem = CreateCompatibleDC(hdc);
      HGDIOBJ old = SelectObject(mem, bitmap);
      BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      // The bitmap must be out of the memory DC before that DC goes, since it belongs to whoever
      // set it.
      SelectObject(mem, old);
      DeleteDC(mem);
    }
  } else {
    HFONT font = static_cast<HFONT>(GetProp(hwnd, kFontProp));
    SelectObject(hdc, font ? font : DefaultGuiFont());
    // Comes after WM_CTLCOLORSTATIC, so a disabled control is grey whatever text colour the parent
    // chose.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    DWORD align = style & SS_TYPEMASK;
    format |= align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // DT_VCENTER works only on a single line, so vertically centred text does not wrap.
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
      // paint draws through GetDC, which leaves the update region as it is; without this call
      // WM_PAINT would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
    // Claims the erase as done, because paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_SETFONT:
      SetProp(hwnd, kFontProp, static_cast<HANDLE>(wParam));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(GetProp(hwnd, kFontProp));
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      // The control never deletes a picture: the replaced handle goes back to the sender, which
      // stays responsible for it.
      HANDLE old = GetProp(hwnd, kImageProp);
      SetProp(hwnd, kImageProp, static_cast<HANDLE>(lParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? static_cast<LRESULT>(GetProp(hwnd, kImageProp)) : 0;
    case WM_NCDESTROY:
      RemoveProp(hwnd, kFontProp);
      RemoveProp(hwnd, kImageProp);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win
