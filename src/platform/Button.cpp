// The "Button" class.
#include "platform/Button.h"

#include <memory>
#include <unordered_map>

#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/MessageTable.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Side of the check box square and the radio circle.
constexpr int kMarkSize = 13;
// Gap between the mark and the text.
constexpr int kMarkGap = 4;

// State the window itself does not hold. One entry lives in buttons() from WM_NCCREATE to
// WM_NCDESTROY; the caption, the enabled flag and the button type are read from the window each
// time they are needed.
struct Btn {
  bool checked = false;
  bool pushed = false;    // drawn pressed (mouse held over it, or Space held)
  bool tracking = false;  // the left button went down on it
  bool focused = false;
  // 0 until WM_SETFONT names one; paint then falls back to DefaultGuiFont().
  HFONT font = 0;
};

// The handlers keep a Btn& while they send messages to other windows. An unordered_map allows
// this: adding entries leaves references to existing ones valid, and only erasing an entry ends
// its own.
std::unordered_map<HWND, Btn>& buttons() {
  static std::unordered_map<HWND, Btn> map;
  return map;
}

// The type is a number within the masked bits, not a set of flags, so callers compare it with ==
// and never test single bits.
DWORD type(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}
bool isPush(HWND hwnd) {
  DWORD t = type(hwnd);
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// Draws the whole client area: background, then face or mark, then text and focus rectangle. The
// text colour is set before WM_CTLCOLORBTN is sent, so the parent can replace it while answering
// with a brush; a 0 answer means the plain button face.
void paint(HWND hwnd, Btn& b) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  HBRUSH brush = 0;
  if (HWND parent = GetParent(hwnd))
    brush = static_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLORBTN, static_cast<WPARAM>(hdc), static_cast<LPARAM>(hwnd)));
  FillRect(hdc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  SelectObject(hdc, b.font ? b.font : DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  // Comes after the parent's answer, so a disabled button is grey whatever colour the parent
  // chose.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  std::string text = GetWindowText(hwnd);
  if (isPush(hwnd)) {
    RECT face = r;
    if (type(hwnd) == BS_DEFPUSHBUTTON) {
      RECT outline = r;
      FillRect(hdc, &outline, GetSysColorBrush(COLOR_WINDOWFRAME));
      // The frame colour has filled the whole rectangle; a face one pixel smaller on each side
      // leaves it visible as the outline. A 75 by 23 button gets the face 1,1 to 74,22.
      face = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    DrawButtonFace(hdc, face, b.pushed);
    RECT tr = face;
    // All four edges move, so the text area keeps its size and the caption shifts one pixel right
    // and down with the face.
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
    // Centres the mark in the height: a client area 21 high gives (21 - 13) / 2 = 4, so the mark
    // spans rows 4 to 16.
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
          // The stroke falls from top + 5 to top + 7 while i is 0 to 2, then climbs from top + 6
          // at i = 3 to top + 3 at i = 6.
          int y = i < 3 ? mark.top + 5 + i : mark.top + 7 - (i - 2);
          for (int t = 0; t < 3; ++t) SetPixelV(hdc, x, y + t, ink);
        }
      }
    }
    RECT tr{mark.right + kMarkGap, r.top, r.right, r.bottom};
    DrawTextW(hdc, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (b.focused) {
      RECT fr = tr;
      // DT_CALCRECT only measures here: it sets the right edge to the end of the text, so the
      // focus rectangle surrounds the caption and not the rest of the row. The measured height is
      // replaced just below.
      DrawTextW(hdc, text, -1, &fr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
      fr.top = r.top + 1;
      fr.bottom = r.bottom - 1;
      fr.right += 1;
      DrawFocusRect(hdc, &fr);
    }
  }
  ReleaseDC(hwnd, hdc);
}

// Only the auto types change their own mark; for the others the parent decides after BN_CLICKED.
// The notification comes last, so a parent that asks for BM_GETCHECK sees the new state, and b
// must not be used after it because the parent may destroy the button.
void click(HWND hwnd, Btn& b) {
  DWORD t = type(hwnd);
  if (t == BS_AUTOCHECKBOX) {
    b.checked = !b.checked;
  } else if (t == BS_AUTORADIOBUTTON) {
    // All auto radio buttons under one parent form one group. The class name is checked before the
    // type, since the same style bits mean other things in other window classes.
    for (HWND s = GetWindow(GetParent(hwnd), GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT))
      if (s != hwnd && GetClassName(s) == "Button" && type(s) == BS_AUTORADIOBUTTON)
        SendMessage(s, BM_SETCHECK, BST_UNCHECKED, 0);
    b.checked = true;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, BN_CLICKED);
}

// The coordinates are signed, which matters under mouse capture: a pointer left of the button
// gives a negative x. The right and bottom edges are outside, so in a width of 75, x = 74 counts
// and x = 75 does not.
bool inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The steps of the button's window procedure, one for each message it answers.

LRESULT answerNcDestroy(Btn&, const WindowMessage& m) {
  // The Btn& passed in refers to nothing after this, so only m may be used.
  buttons().erase(m.hwnd);  // the button's state is gone from here on
  return m.byDefault();
}

LRESULT answerPaint(Btn& b, const WindowMessage& m) {
  paint(m.hwnd, b);
  // paint draws through GetDC, which leaves the update region as it is; without this call WM_PAINT
  // would keep coming.
  ValidateRect(m.hwnd, nullptr);
  return 0;
}

LRESULT answerSetText(Btn&, const WindowMessage& m) {
  // The default handling stores the new text first, because paint reads it back from the window.
  LRESULT r = m.byDefault();
  redraw(m.hwnd);
  return r;
}

LRESULT answerEnable(Btn&, const WindowMessage& m) {
  redraw(m.hwnd);
  return 0;
}

LRESULT answerSetFont(Btn& b, const WindowMessage& m) {
  b.font = static_cast<HFONT>(m.wParam);
  if (LOWORD(m.lParam)) redraw(m.hwnd);
  return 0;
}

LRESULT answerGetFont(Btn& b, const WindowMessage&) {
  return static_cast<LRESULT>(b.font);
}

LRESULT answerGetDlgCode(Btn&, const WindowMessage& m) {
  if (type(m.hwnd) == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type(m.hwnd) == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (type(m.hwnd) == BS_RADIOBUTTON || type(m.hwnd) == BS_AUTORADIOBUTTON)
    return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

LRESULT answerSetFocus(Btn& b, const WindowMessage& m) {
  b.focused = true;
  redraw(m.hwnd);
  return 0;
}

LRESULT answerKillFocus(Btn& b, const WindowMessage& m) {
  b.focused = false;
  // Losing the focus cancels a held Space: answerKeyUp clicks only while pushed is still set.
  b.pushed = false;
  redraw(m.hwnd);
  return 0;
}

LRESULT answerButtonDown(Btn& b, const WindowMessage& m) {
  if (GetFocus() != m.hwnd) SetFocus(m.hwnd);
  b.tracking = true;
  b.pushed = true;
  // With the capture, moves and the release arrive even when the pointer has left the button.
  SetCapture(m.hwnd);
  redraw(m.hwnd);
  return 0;
}

// While the button is held the button shows pressed only with the pointer over it.
LRESULT answerMouseMove(Btn& b, const WindowMessage& m) {
  // Acts only when the pointer crosses the edge, so moves within the button cause no repaint.
  if (b.tracking && b.pushed != inside(m.hwnd, m.lParam)) {
    b.pushed = !b.pushed;
    redraw(m.hwnd);
  }
  return 0;
}

LRESULT answerButtonUp(Btn& b, const WindowMessage& m) {
  bool wasTracking = b.tracking;
  // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise look like a lost press
  // to answerCaptureChanged. The copy in wasTracking still tells whether the press began here.
  b.tracking = false;
  b.pushed = false;
  if (GetCapture() == m.hwnd) ReleaseCapture();
  redraw(m.hwnd);
  if (wasTracking && inside(m.hwnd, m.lParam)) click(m.hwnd, b);
  return 0;
}

// The capture went elsewhere during a press: the press ends without a click.
LRESULT answerCaptureChanged(Btn& b, const WindowMessage& m) {
  if (b.tracking) {
    b.tracking = false;
    b.pushed = false;
    redraw(m.hwnd);
  }
  return 0;
}

LRESULT answerKeyDown(Btn& b, const WindowMessage& m) {
  if (m.wParam == static_cast<WPARAM>(VK_SPACE)) {
    b.pushed = true;
    redraw(m.hwnd);
  }
  return 0;
}

LRESULT answerKeyUp(Btn& b, const WindowMessage& m) {
  if (m.wParam == static_cast<WPARAM>(VK_SPACE) && b.pushed) {
    b.pushed = false;
    redraw(m.hwnd);
    click(m.hwnd, b);
  }
  return 0;
}

LRESULT answerClick(Btn& b, const WindowMessage& m) {
  click(m.hwnd, b);
  return 0;
}

LRESULT answerGetCheck(Btn& b, const WindowMessage&) {
  return b.checked ? BST_CHECKED : BST_UNCHECKED;
}

LRESULT answerSetCheck(Btn& b, const WindowMessage& m) {
  // Any value but BST_CHECKED clears the mark. The parent is not notified, so click can clear the
  // rest of a radio group without further BN_CLICKED messages.
  b.checked = m.wParam == BST_CHECKED;
  redraw(m.hwnd);
  return 0;
}

LRESULT answerGetState(Btn& b, const WindowMessage&) {
  return (b.checked ? BST_CHECKED : 0) | (b.pushed ? BST_PUSHED : 0) | (b.focused ? BST_FOCUS : 0);
}

LRESULT answerSetState(Btn& b, const WindowMessage& m) {
  b.pushed = m.wParam != 0;
  redraw(m.hwnd);
  return 0;
}

// Replaces only the type bits; the other style bits, such as visibility, stay as they are.
LRESULT answerSetStyle(Btn&, const WindowMessage& m) {
  LONG_PTR s = GetWindowLongPtr(m.hwnd, GWL_STYLE);
  SetWindowLongPtr(m.hwnd, GWL_STYLE,
                   (s & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | (m.wParam & BS_TYPEMASK));
  if (m.lParam) redraw(m.hwnd);
  return 0;
}

constexpr MessageStep<Btn> kButtonSteps[] = {
    {WM_NCDESTROY, answerNcDestroy},
    {WM_PAINT, answerPaint},
    {WM_ERASEBKGND, BackgroundErasedByPaint<Btn>},
    {WM_SETTEXT, answerSetText},
    {WM_ENABLE, answerEnable},
    {WM_SETFONT, answerSetFont},
    {WM_GETFONT, answerGetFont},
    {WM_GETDLGCODE, answerGetDlgCode},
    {WM_SETFOCUS, answerSetFocus},
    {WM_KILLFOCUS, answerKillFocus},
    {WM_LBUTTONDOWN, answerButtonDown},
    {WM_LBUTTONDBLCLK, answerButtonDown},
    {WM_MOUSEMOVE, answerMouseMove},
    {WM_LBUTTONUP, answerButtonUp},
    {WM_CAPTURECHANGED, answerCaptureChanged},
    {WM_KEYDOWN, answerKeyDown},
    {WM_KEYUP, answerKeyUp},
    {BM_CLICK, answerClick},
    {BM_GETCHECK, answerGetCheck},
    {BM_SETCHECK, answerSetCheck},
    {BM_GETSTATE, answerGetState},
    {BM_SETSTATE, answerSetState},
    {BM_SETSTYLE, answerSetStyle},
};

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Done before the lookup, so the entry exists from this message on, and a reused handle starts
  // with fresh state. Messages that arrive before it, or after WM_NCDESTROY, find no entry and get
  // the default handling.
  if (msg == WM_NCCREATE) buttons()[hwnd] = Btn{};
  auto it = buttons().find(hwnd);
  if (it == buttons().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  return AnswerByTable(kButtonSteps, it->second, WindowMessage{hwnd, msg, wParam, lParam});
}

}  // namespace win
