// The "Button" class.
#include "platform/Button.h"

#include <memory>
#include <unordered_map>

#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Side of the check box square and the radio circle.
constexpr int kMarkSize = 13;
// Gap between the mark and the text.
constexpr int kMarkGap = 4;

// State of one button window, kept from WM_NCCREATE to WM_NCDESTROY.
struct Btn {
  bool checked = false;
  bool pushed = false;    // drawn pressed (mouse held over it, or Space held)
  bool tracking = false;  // the left button went down on it
  bool focused = false;
  // Zero means the default GUI font. The button only uses the handle and never deletes it.
  HFONT font = 0;
};

// References to entries of an unordered_map survive insertions, so a Btn held by one message stays
// valid while other buttons are created. Only erasing its own entry ends it.
std::unordered_map<HWND, Btn>& buttons() {
  static std::unordered_map<HWND, Btn> map;
  return map;
}

DWORD type(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}
bool isPush(HWND hwnd) {
  DWORD t = type(hwnd);
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

void paint(HWND hwnd, Btn& b) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  // The parent is asked after the default colours are set, so it can replace them on hdc. A zero
  // answer selects the normal face brush.
  HBRUSH brush = 0;
  if (HWND parent = GetParent(hwnd))
    brush = static_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLORBTN, static_cast<WPARAM>(hdc), static_cast<LPARAM>(hwnd)));
  FillRect(hdc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  SelectObject(hdc, b.font ? b.font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  // Comes after the parent's answer so that a disabled button is grey whatever text colour the
  // parent chose.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  std::string text = GetWindowText(hwnd);
  if (isPush(hwnd)) {
    RECT face = r;
    // The outline is the full rectangle filled dark; the face, one pixel smaller on each side, is
    // then drawn over it.
    if (type(hwnd) == BS_DEFPUSHBUTTON) {
      RECT outline = r;
      FillRect(hdc, &outline, GetSysColorBrush(COLOR_WINDOWFRAME));
      face = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    DrawButtonFace(hdc, face, b.pushed);
    RECT tr = face;
    // The text moves one pixel right and down with the pressed face.
    if (b.pushed) {
      tr.left += 1;
      tr.top += 1;
      tr.right += 1;
      tr.bottom += 1;
    }
    DrawTextW(hdc, text, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (b.focused) {
      RECT fr{face.left + 4, face.top + 4, face.right - 4, face.bottom - 4};
      DrawFocusRect(hdc, &fr);
    }
  } else {
    // Centres the mark: a client height of 23 gives (23 - 13) / 2 = 5.
    int top = (r.bottom - r.top - kMarkSize) / 2;
    RECT mark{r.left, top, r.left + kMarkSize, top + kMarkSize};
    FillRect(hdc, &mark, GetSysColorBrush(b.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    DrawSunkenEdge(hdc, mark);
    if (b.checked) {
      bool radio = type(hwnd) == BS_RADIOBUTTON || type(hwnd) == BS_AUTORADIOBUTTON;
      COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
      if (radio) {
        RECT dot{mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4};
        FillRect(hdc, &dot, GetSysColorBrush(COLOR_WINDOWTEXT));
      } else {
        // A check mark: two strokes, three pixels thick.
        for (int i = 0; i < 7; ++i) {
          int x = mark.left + 3 + i;
          // Going right, the stroke starts at 5, 6, 7 below the top of the mark and then climbs 6,
          // 5, 4, 3.
          int y = i < 3 ? mark.top + 5 + i : mark.top + 7 - (i - 2);
          for (int t = 0; t < 3; ++t) SetPixelV(hdc, x, y + t, ink);
        }
      }
    }
    RECT tr{mark.right + kMarkGap, r.top, r.right, r.bottom};
    DrawTextW(hdc, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (b.focused) {
      RECT fr = tr;
      // DT_CALCRECT draws nothing but shrinks fr to the text, so the focus frame is as wide as the
      // label; its height is then set back to nearly the full button.
      DrawTextW(hdc, text, -1, &fr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
      fr.top = r.top + 1;
      fr.bottom = r.bottom - 1;
      fr.right += 1;
      DrawFocusRect(hdc, &fr);
    }
  }
  ReleaseDC(hwnd, hdc);
}

// Only the automatic types change their own check state here. For the plain check box and radio
// button the parent has to send BM_SETCHECK.
void click(HWND hwnd, Btn& b) {
  DWORD t = type(hwnd);
  if (t == BS_AUTOCHECKBOX) {
    b.checked = !b.checked;
  } else if (t == BS_AUTORADIOBUTTON) {
    // Clears the siblings by message, so each updates its own entry and redraws itself.
    for (HWND s = GetWindow(GetParent(hwnd), GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT))
      if (s != hwnd && GetClassName(s) == "Button" && type(s) == BS_AUTORADIOBUTTON)
        SendMessage(s, BM_SETCHECK, BST_UNCHECKED, 0);
    b.checked = true;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  // Sent last, so the parent already reads the new state. Its handler may destroy the button and
  // with it b, so nothing may use b after this call.
  NotifyParent(hwnd, BN_CLICKED);
}

// The right and bottom edges are outside. The coordinates are signed, as a captured mouse can be
// left of or above the button.
bool inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The entry has to exist before the lookup below; a window without one gets default handling
  // only.
  if (msg == WM_NCCREATE) buttons()[hwnd] = Btn{};
  auto it = buttons().find(hwnd);
  if (it == buttons().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  Btn& b = it->second;
  auto redraw = [hwnd] { InvalidateRect(hwnd, nullptr, FALSE); };
  switch (msg) {
    case WM_NCDESTROY:
      // Ends the life of b, so only hwnd is used from here on.
      buttons().erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
      paint(hwnd, b);
      // paint draws through GetDC, which does not clear the update region. Without this call
      // WM_PAINT would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, because paint fills the whole client area anyway.
      return 1;
    case WM_SETTEXT: {
      // The default handler stores the text first; the repaint reads it back from the window.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      redraw();
      return r;
    }
    case WM_ENABLE:
      redraw();
      return 0;
    case WM_SETFONT:
      b.font = static_cast<HFONT>(wParam);
      if (LOWORD(lParam)) redraw();
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(b.font);
    case WM_GETDLGCODE:
      if (type(hwnd) == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type(hwnd) == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type(hwnd) == BS_RADIOBUTTON || type(hwnd) == BS_AUTORADIOBUTTON)
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_SETFOCUS:
      b.focused = true;
      redraw();
      return 0;
    case WM_KILLFOCUS:
      b.focused = false;
      // Also cancels a held Space: the later WM_KEYUP finds pushed false and does not click.
      b.pushed = false;
      redraw();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      b.tracking = true;
      b.pushed = true;
      // With the capture the button still gets the moves and the release when the mouse has left
      // it.
      SetCapture(hwnd);
      redraw();
      return 0;
    case WM_MOUSEMOVE:
      // Acts only when the mouse crosses the edge, so moving about inside causes no repaints.
      if (b.tracking && b.pushed != inside(hwnd, lParam)) {
        b.pushed = !b.pushed;
        redraw();
      }
      return 0;
    case WM_LBUTTONUP: {
      // Tracking is remembered and cleared before the capture is released, because the release
      // brings WM_CAPTURECHANGED, which treats a button still tracking as cancelled.
      bool wasTracking = b.tracking;
      b.tracking = false;
      b.pushed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      redraw();
      if (wasTracking && inside(hwnd, lParam)) click(hwnd, b);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The capture went elsewhere during a press, so the press is dropped and a later release
      // will not click.
      if (b.tracking) {
        b.tracking = false;
        b.pushed = false;
        redraw();
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_SPACE)) {
        b.pushed = true;
        redraw();
      }
      return 0;
    case WM_KEYUP:
      // The click comes on release, so key repeat while Space is held causes no more than
      // repaints.
      if (wParam == static_cast<WPARAM>(VK_SPACE) && b.pushed) {
        b.pushed = false;
        redraw();
        click(hwnd, b);
      }
      return 0;
    case BM_CLICK:
      click(hwnd, b);
      return 0;
    case BM_GETCHECK:
      return b.checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      b.checked = wParam == BST_CHECKED;
      redraw();
      return 0;
    case BM_GETSTATE:
      return (b.checked ? BST_CHECKED : 0) | (b.pushed ? BST_PUSHED : 0) |
             (b.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      b.pushed = wParam != 0;
      redraw();
      return 0;
    case BM_SETSTYLE: {
      LONG_PTR s = GetWindowLongPtr(hwnd, GWL_STYLE);
      // Replaces only the type bits; all other style bits stay.
      SetWindowLongPtr(hwnd, GWL_STYLE,
                       (s & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK));
      if (lParam) redraw();
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win
