// The Edit's context menu: a small top-most popup with the editing commands, tracked
// modally like a system menu.
#include <algorithm>
#include <string>

#include "platform/Clipboard.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/Metrics.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Runs one popup at a time for a text field and sends the field the command picked.
// ShowEditContextMenu works out which rows apply, publishes its stack-held state through g_menu
// and enters a modal loop; menuProc reads that state and turns mouse, keys and capture loss into a
// hot row or a final choice through close. Painting and hit testing both take row positions from
// itemTop, so they agree. The command goes to the field only after the popup is destroyed and
// g_menu cleared.
constexpr const char* kMenuClass = "EditContextMenu";
// Height of a command row and of a separator, and the menu's width.
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kMenuWidth = 140;
// Left inset of the item texts.
constexpr int kTextInset = 20;

struct Item {
  const char* text;  // nullptr: a separator
  UINT command;      // message sent to the field (EM_SETSEL for Select All)
};

// Order matters: ShowEditContextMenu fills MenuState::enabled by position (0, 2, 3, 4, 5 and 7),
// so moving a row means changing those indices too. The separators at 1 and 6 keep their default
// of false.
constexpr Item kItems[] = {
    {"&Undo", WM_UNDO},   {nullptr, 0},          {"Cu&t", WM_CUT}, {"&Copy", WM_COPY},
    {"&Paste", WM_PASTE}, {"&Delete", WM_CLEAR}, {nullptr, 0},     {"Select &All", EM_SETSEL},
};
constexpr int kItemCount = static_cast<int>(sizeof(kItems) / sizeof(kItems[0]));

struct MenuState {
  HWND edit = 0;
  HWND menu = 0;
  bool enabled[kItemCount] = {};
  // Row under the pointer or reached by arrow keys, -1 for none. The mouse can set it to a
  // disabled row, so painting and Enter check enabled again.
  int hot = -1;
  int chosen = -1;
  bool done = false;
};

// Non-null while a menu is up, which also blocks a second one. It points into
// ShowEditContextMenu's stack frame, so it must be cleared before that function returns.
MenuState* g_menu = nullptr;

// Top of a row below the 2-pixel border. Index 2 gives 2 + 18 + 8 = 28; kItemCount is accepted and
// gives the bottom of the last row, 126.
int itemTop(int index) {
  int y = 2;
  for (int i = 0; i < index; ++i) y += kItems[i].text ? kItemHeight : kSeparatorHeight;
  return y;
}

// Separators and the border give -1, so y = 22, inside the first separator, selects nothing.
int itemAt(int y) {
  for (int i = 0; i < kItemCount; ++i) {
    int top = itemTop(i);
    int h = kItems[i].text ? kItemHeight : kSeparatorHeight;
    if (y >= top && y < top + h) return kItems[i].text ? i : -1;
  }
  return -1;
}

void paintMenu(MenuState& m) {
  HDC hdc = GetDC(m.menu);
  RECT r;
  GetClientRect(m.menu, &r);
  FillRect(hdc, &r, GetSysColorBrush(COLOR_MENU));
  DrawButtonFace(hdc, r, false);
  RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  // Covers the middle of the button face again, leaving only its two-pixel rim.
  FillRect(hdc, &inner, GetSysColorBrush(COLOR_MENU));
  SelectObject(hdc, DefaultGuiFont());
  SetBkMode(hdc, TRANSPARENT);
  for (int i = 0; i < kItemCount; ++i) {
    int top = itemTop(i);
    if (!kItems[i].text) {
      RECT sep{r.left + 3, top + kSeparatorHeight / 2 - 1, r.right - 3, top + kSeparatorHeight / 2};
      FillRect(hdc, &sep, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    RECT row{r.left + 3, top, r.right - 3, top + kItemHeight};
    bool hot = i == m.hot && m.enabled[i];
    if (hot) FillRect(hdc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(hdc, GetSysColor(!m.enabled[i] ? COLOR_GRAYTEXT
                                  : hot         ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_MENUTEXT));
    RECT text{row.left + kTextInset, row.top, row.right, row.bottom};
    DrawTextW(hdc, kItems[i].text, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  ReleaseDC(m.menu, hdc);
}

void close(MenuState& m, int chosen) {
  if (m.done) return;  // the first decision stands (losing the capture comes after it)
  m.chosen = chosen;
  m.done = true;
}

// Wraps around and tries `from` itself last, so a lone enabled row is found again; -1 when no row
// is enabled. Adding kItemCount keeps the remainder from going negative when moving up from 0.
int step(const MenuState& m, int from, int dir) {
  for (int n = 0, i = from; n < kItemCount; ++n) {
    i = (i + dir + kItemCount) % kItemCount;
    if (kItems[i].text && m.enabled[i]) return i;
  }
  return -1;
}

LRESULT menuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MenuState* m = g_menu;
  // While CreateWindowEx runs, m->menu is still 0, so creation messages take the default path.
  if (!m || m->menu != hwnd) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      paintMenu(*m);
      // paintMenu draws through GetDC, which leaves the update region alone; without this WM_PAINT
      // would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      RECT r;
      GetClientRect(hwnd, &r);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      int hot = (x >= r.left && x < r.right) ? itemAt(y) : -1;
      if (hot != m->hot) {
        m->hot = hot;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      RECT r;
      GetClientRect(hwnd, &r);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      // A press outside the menu dismisses it.
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) close(*m, -1);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      RECT r;
      GetClientRect(hwnd, &r);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      // Releasing outside leaves the menu open, as does releasing on a separator or disabled row.
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 0;
      int i = itemAt(y);
      if (i >= 0 && m->enabled[i]) close(*m, i);
      return 0;
    }
    case WM_KEYDOWN:
      switch (static_cast<int>(wParam)) {
        case VK_ESCAPE:
          close(*m, -1);
          break;
        case VK_UP:
          // With nothing hot, Up starts from 0 and wraps to the last enabled row; Down starts from
          // the last index and wraps to the first.
          m->hot = step(*m, m->hot < 0 ? 0 : m->hot, -1);
          break;
        case VK_DOWN:
          m->hot = step(*m, m->hot < 0 ? kItemCount - 1 : m->hot, 1);
          break;
        case VK_RETURN:
          if (m->hot >= 0 && m->enabled[m->hot]) close(*m, m->hot);
          break;
        default:
          break;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_CHAR: {
      // The underlined letter of an item chooses it.
      char32_t c = static_cast<char32_t>(wParam);
      if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
      for (int i = 0; i < kItemCount; ++i) {
        const char* t = kItems[i].text;
        if (!t || !m->enabled[i]) continue;
        const char* amp = std::char_traits<char>::find(t, std::char_traits<char>::length(t), '&');
        char k = amp ? amp[1] : 0;
        if (k >= 'a' && k <= 'z') k -= 'a' - 'A';
        if (k && static_cast<char32_t>(k) == c) close(*m, i);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (static_cast<HWND>(lParam) != hwnd) close(*m, -1);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void ShowEditContextMenu(HWND edit, POINT screenPt) {
  if (g_menu || !IsWindow(edit)) return;
  WNDCLASS existing;
  if (!GetClassInfo(0, kMenuClass, &existing)) {
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = menuProc;
    wc.lpszClassName = kMenuClass;
    RegisterClass(wc);
  }
  MenuState m;
  m.edit = edit;
  bool ro = GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY;
  DWORD a = 0, b = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  bool sel = a != b;
  int length = static_cast<int>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
  m.enabled[0] = !ro && SendMessage(edit, EM_CANUNDO, 0, 0);
  m.enabled[2] = !ro && sel;
  m.enabled[3] = sel;
  m.enabled[4] =
      !ro && IsClipboardFormatAvailable(CF_TEXT) + IsClipboardFormatAvailable(CF_UNICODETEXT) > 0;
  m.enabled[5] = !ro && sel;
  // Off when the field is empty or wholly selected: with length 5, a selection of 0 to 5 disables
  // it, 0 to 3 does not.
  m.enabled[7] = length > 0 && !(a == 0 && static_cast<int>(b) >= length);
  int height = itemTop(kItemCount) + 2;
  // Shifts the popup back on screen: on a 1024-pixel width, a click at x = 1000 opens it at 884.
  int x = std::min<int>(screenPt.x, GetSystemMetrics(SM_CXSCREEN) - kMenuWidth);
  int y = std::min<int>(screenPt.y, GetSystemMetrics(SM_CYSCREEN) - height);
  g_menu = &m;
  m.menu = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, "",
                          WS_POPUP, std::max(0, x), std::max(0, y), kMenuWidth, height, 0);
  if (!m.menu) {
    g_menu = nullptr;
    return;
  }
  ShowWindow(m.menu, SW_SHOWNA);
  // Capture brings presses outside the popup to menuProc, which is how they dismiss it.
  SetCapture(m.menu);
  // Keys go to the menu while it is up.
  RunModalLoop(
      m.menu, m.done,
      [](MSG& msg, void* menu) {
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
          msg.hwnd = *static_cast<HWND*>(menu);
        return false;
      },
      &m.menu);
  // The resulting WM_CAPTURECHANGED cannot undo a choice, since close ignores calls once done is
  // set.
  if (GetCapture() == m.menu) ReleaseCapture();
  DestroyWindow(m.menu);
  g_menu = nullptr;
  // The field may have been destroyed while the loop ran, so it is checked again.
  if (m.chosen < 0 || !IsWindow(edit)) return;
  UINT cmd = kItems[m.chosen].command;
  // Select All needs the range 0 to -1; the other commands take no arguments.
  if (cmd == EM_SETSEL)
    SendMessage(edit, EM_SETSEL, 0, -1);
  else
    SendMessage(edit, cmd, 0, 0);
}

}  // namespace win
