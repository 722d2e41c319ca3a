// The "ListBox" class: rows of one height, one selected row, a caret row, a top row, and
// a vertical scroll bar drawn inside the client area while the rows do not all fit.
#include "platform/ListBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Border width with WS_BORDER or WS_EX_CLIENTEDGE.
constexpr int kBorder = 2;
// Rows are at most this high (the height travels in one byte).
constexpr int kMaxItemHeight = 255;
// Left inset of the texts the list draws itself.
constexpr int kTextInset = 2;

// One item. With strings, text is the item and data is the caller's extra value; without strings,
// data is the item itself and text stays empty.
struct Row {
  std::string text;
  LPARAM data = 0;
};

// The state of one list box window. sel is -1 when nothing is selected, caret is 0 in an empty
// list, and setTop keeps top between 0 and maxTop. itemHeight stays from 1 to 255, which matters
// because it is used as a divisor.
struct List {
  HWND hwnd = 0;
  std::vector<Row> rows;
  int sel = -1;
  int caret = 0;
  int top = 0;
  int itemHeight = 13;
  int extent = 0;
  HFONT font = 0;
  bool focused = false;
  // tracking marks a drag that began on a row, thumbTracking one that began on the scroll bar's
  // thumb. Both rely on the mouse capture and end with it.
  bool tracking = false;
  bool thumbTracking = false;
  int trackPos = 0;
  // The selection before the button went down, compared on release to decide whether the parent
  // hears of a change.
  int selAtPress = -1;
};

// The map is made on first use. An entry is added by onCreate and erased at WM_NCDESTROY; a List
// keeps its address while other list boxes come and go, so references to it survive growth of the
// map.
std::unordered_map<HWND, std::unique_ptr<List>>& lists() {
  static std::unordered_map<HWND, std::unique_ptr<List>> map;
  return map;
}

// Styles are read from the window each time, so a style changed after creation takes effect
// without any copy to update.
DWORD style(const List& l) {
  return static_cast<DWORD>(GetWindowLongPtr(l.hwnd, GWL_STYLE));
}
bool ownerDraw(const List& l) {
  return style(l) & LBS_OWNERDRAWFIXED;
}
// A list that draws itself always holds strings; an owner-drawn one does so only with
// LBS_HASSTRINGS.
bool hasStrings(const List& l) {
  return !ownerDraw(l) || (style(l) & LBS_HASSTRINGS);
}
int border(const List& l) {
  return ((style(l) & WS_BORDER) || (GetWindowLongPtr(l.hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
             ? kBorder
             : 0;
}
int count(const List& l) {
  return static_cast<int>(l.rows.size());
}
// The index is read as a signed 32-bit number, so -1 passed through WPARAM is refused instead of
// becoming a huge row.
bool valid(const List& l, WPARAM index) {
  return static_cast<int32_t>(index) >= 0 && static_cast<int32_t>(index) < count(l);
}

RECT inner(const List& l) {
  RECT r;
  GetClientRect(l.hwnd, &r);
  int b = border(l);
  // The maximum keeps the rectangle from turning inside out in a tiny window: a client width of 3
  // with a border of 2 gives left 2 and right 2.
  return RECT{r.left + b, r.top + b, std::max(r.left + b, r.right - b),
              std::max(r.top + b, r.bottom - b)};
}

// Counts whole rows only: a height of 40 with rows of 13 gives 3. The minimum of 1 keeps paging
// and scrolling moving even when no row fits.
int visibleRows(const List& l) {
  RECT r = inner(l);
  return std::max(1, static_cast<int>(r.bottom - r.top) / l.itemHeight);
}

// This rests on inner and not on rowArea, which itself asks whether the bar is shown. The bar
// takes width only, so showing it does not change the number of visible rows.
bool scrollBarShown(const List& l) {
  return (style(l) & WS_VSCROLL) && count(l) > visibleRows(l);
}

RECT scrollBarRect(const List& l) {
  RECT r = inner(l);
  if (GetWindowLongPtr(l.hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR)
    r.right = r.left + kSystemScrollBarWidth;
  else
    r.left = r.right - kSystemScrollBarWidth;
  return r;
}

// Where the rows go.
RECT rowArea(const List& l) {
  RECT r = inner(l);
  if (scrollBarShown(l)) {
    if (GetWindowLongPtr(l.hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR)
      r.left += kSystemScrollBarWidth;
    else
      r.right -= kSystemScrollBarWidth;
  }
  return r;
}

// Works for rows out of view too: they land above or below the row area. With top 5 and height 13,
// row 7 starts 26 pixels below the area's top.
RECT itemRect(const List& l, int index) {
  RECT a = rowArea(l);
  int y = a.top + (index - l.top) * l.itemHeight;
  return RECT{a.left, y, a.right, y + l.itemHeight};
}

// The highest top row that still fills the window: 20 rows with 6 visible give 14. It is 0 when
// everything fits.
int maxTop(const List& l) {
  return std::max(0, count(l) - visibleRows(l));
}

void invalidate(List& l) {
  InvalidateRect(l.hwnd, nullptr, FALSE);
}

// Callers may pass a row out of range. Calling it with the current top pulls the list back into
// range after rows, window size or row height have changed.
void setTop(List& l, int top) {
  top = std::clamp(top, 0, maxTop(l));
  if (top != l.top) {
    l.top = top;
    invalidate(l);
  }
}

// Scrolls by the least amount. A row above the view becomes the top one, and a row below becomes
// the last whole one: with 6 visible, row 9 gives top 4.
void ensureVisible(List& l, int index) {
  if (index < 0) return;
  if (index < l.top) setTop(l, index);
  int v = visibleRows(l);
  if (index >= l.top + v) setTop(l, index - v + 1);
}

HBRUSH background(List& l, HDC hdc) {
  HBRUSH brush = 0;
  // The default colours go in before the parent is asked, so its WM_CTLCOLORLISTBOX handler can
  // replace them on the same device context. A zero answer falls back to the system window brush.
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  if (HWND parent = GetParent(l.hwnd))
    brush = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORLISTBOX, static_cast<WPARAM>(hdc),
                                            static_cast<LPARAM>(l.hwnd)));
  return brush ? brush : GetSysColorBrush(COLOR_WINDOW);
}

void drawRow(List& l, HDC hdc, int index, UINT action) {
  RECT rc = itemRect(l, index);
  RECT area = rowArea(l);
  // Rows wholly outside the area are skipped, so an owner gets no WM_DRAWITEM for them.
  if (rc.bottom <= area.top || rc.top >= area.bottom) return;
  UINT state = 0;
  if (index == l.sel) state |= ODS_SELECTED;
  if (index == l.caret && l.focused) state |= ODS_FOCUS;
  if (!IsWindowEnabled(l.hwnd)) state |= ODS_DISABLED;
  // For an owner-drawn list the parent does all the drawing of the row, selection and focus
  // included, guided by the state flags.
  if (ownerDraw(l)) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetWindowLongPtr(l.hwnd, GWL_ID));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = l.hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    dis.itemData = static_cast<ULONG_PTR>(l.rows[static_cast<size_t>(index)].data);
    // The list's font is selected beforehand, so an owner that selects none still draws with it.
    SelectObject(hdc, l.font ? l.font : DefaultGuiFont());
    if (HWND parent = GetParent(l.hwnd))
      SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  bool selected = state & ODS_SELECTED;
  HBRUSH bg = background(l, hdc);
  FillRect(hdc, &rc, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : bg);
  SetBkMode(hdc, TRANSPARENT);
  SelectObject(hdc, l.font ? l.font : DefaultGuiFont());
  // The disabled state comes first, so a selected row in a disabled list has grey text on the
  // highlight colour.
  SetTextColor(hdc, GetSysColor(!IsWindowEnabled(l.hwnd) ? COLOR_GRAYTEXT
                                : selected               ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_WINDOWTEXT));
  RECT text{rc.left + kTextInset, rc.top, rc.right, rc.bottom};
  DrawTextW(hdc, l.rows[static_cast<size_t>(index)].text, -1, &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                ((style(l) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
  if (state & ODS_FOCUS) DrawFocusRect(hdc, &rc);
}

void paint(List& l) {
  HDC hdc = GetDC(l.hwnd);
  if (!hdc) return;
  RECT client;
  GetClientRect(l.hwnd, &client);
  FillRect(hdc, &client, background(l, hdc));
  if (border(l)) DrawSunkenEdge(hdc, client);
  // One row more than fits whole, so that a row cut off at the bottom is drawn as well.
  int v = visibleRows(l) + 1;
  for (int i = l.top; i < std::min(count(l), l.top + v); ++i) drawRow(l, hdc, i, ODA_DRAWENTIRE);
  if (scrollBarShown(l))
    DrawVerticalScrollBar(hdc, scrollBarRect(l), 0, count(l) - 1, visibleRows(l), l.top);
  ReleaseDC(l.hwnd, hdc);
}

// Draws the rows whose selection state changed at once, as the owner expects them.
void redrawSelection(List& l, int oldSel) {
  HDC hdc = GetDC(l.hwnd);
  if (!hdc) return;
  // sel already holds the new row here, so the old one is drawn unselected. Its index is checked
  // because the row may be gone.
  if (oldSel >= 0 && oldSel < count(l)) drawRow(l, hdc, oldSel, ODA_SELECT);
  if (l.sel >= 0 && l.sel != oldSel) drawRow(l, hdc, l.sel, ODA_SELECT);
  ReleaseDC(l.hwnd, hdc);
}

// The new selection is stored before anything is drawn or sent, so drawing code and the parent see
// it. The caret follows, except when the selection is cleared. Choosing the same row again still
// scrolls it into view but neither redraws nor notifies. Callers pass notify as false for changes
// made by message and during a drag.
void select(List& l, int index, bool notify) {
  int old = l.sel;
  l.sel = index;
  if (index >= 0) {
    l.caret = index;
    ensureVisible(l, index);
  }
  if (old != index) {
    redrawSelection(l, old);
    invalidate(l);
    if (notify && (style(l) & LBS_NOTIFY)) NotifyParent(l.hwnd, LBN_SELCHANGE);
  }
}

int rowAt(const List& l, POINT p, bool* outside) {
  RECT a = rowArea(l);
  *outside = p.x < a.left || p.x >= a.right || p.y < a.top || p.y >= a.bottom;
  // With rows of 13, a point 30 pixels below the area's top is two rows below the top row.
  int row = l.top + static_cast<int>(std::floor((p.y - a.top) / static_cast<double>(l.itemHeight)));
  // However far above the area the point is, the answer is the row just before the top one, or row
  // 0.
  if (p.y < a.top) row = l.top - 1;
  return std::clamp(row, 0, std::max(0, count(l) - 1));
}

// Folds ASCII letters only; the bytes of multi-byte UTF-8 characters pass unchanged.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// An exact match is a prefix match with equal lengths. Without exact, an empty prefix matches
// every text.
bool startsWithNoCase(const std::string& s, const std::string& prefix, bool exact) {
  if (s.size() < prefix.size() || (exact && s.size() != prefix.size())) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != lower(prefix[i])) return false;
  return true;
}

// Begins after the start row, wraps round and tries the start row last: 5 rows from 3 go 4, 0, 1,
// 2, 3. A start of -1, or one out of range, begins at row 0. Without strings the item values are
// compared with the key itself.
LRESULT findString(const List& l, WPARAM startParam, LPARAM key, bool exact) {
  int n = count(l);
  if (n == 0) return LB_ERR;
  int start = static_cast<int32_t>(startParam);
  if (start < -1 || start >= n) start = -1;
  std::string k = hasStrings(l) && key ? reinterpret_cast<const char*>(key) : std::string();
  for (int step = 1; step <= n; ++step) {
    int i = (start + step) % n;
    const Row& r = l.rows[static_cast<size_t>(i)];
    bool match = hasStrings(l) ? startsWithNoCase(r.text, k, exact) : r.data == key;
    if (match) return i;
  }
  return LB_ERR;
}

LRESULT insert(List& l, int index, LPARAM lParam) {
  if (index < -1 || index > count(l)) return LB_ERR;
  Row row;
  if (hasStrings(l))
    row.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else
    row.data = lParam;
  if (index == -1) index = count(l);
  // A linear scan stops at the first text greater than the new one, ignoring ASCII case, so a text
  // equal to others is placed after them.
  if ((style(l) & LBS_SORT) && hasStrings(l)) {
    index = 0;
    while (index < count(l)) {
      const std::string& t = l.rows[static_cast<size_t>(index)].text;
      std::string a = t, b = row.text;
      std::transform(a.begin(), a.end(), a.begin(), lower);
      std::transform(b.begin(), b.end(), b.begin(), lower);
      if (a > b) break;
      ++index;
    }
  }
  l.rows.insert(l.rows.begin() + index, std::move(row));
  // The same row stays selected when one is inserted at or above it; -1 is below every index and
  // stays.
  if (l.sel >= index) ++l.sel;
  // The count already includes the new row, so the first row put into an empty list leaves the
  // caret on 0.
  if (l.caret >= index && count(l) > 1) ++l.caret;
  invalidate(l);
  return index;
}

void keepIntegralHeight(List& l, WINDOWPOS* wp) {
  if ((style(l) & LBS_NOINTEGRALHEIGHT) || (wp->flags & SWP_NOSIZE)) return;
  int b = 2 * border(l);
  // Rounds down to whole rows and never enlarges: a height of 100 with borders of 2 and rows of 13
  // holds 7 rows and becomes 95.
  int rows = std::max(1, (wp->cy - b) / l.itemHeight);
  wp->cy = std::min(wp->cy, rows * l.itemHeight + b);
}

void fixHeightNow(List& l) {
  if (style(l) & LBS_NOINTEGRALHEIGHT) return;
  RECT r;
  GetWindowRect(l.hwnd, &r);
  // Asks for the present size again so that the WM_WINDOWPOSCHANGING handler can round it. The
  // list must be in the map by then, or that message goes to the default procedure.
  SetWindowPos(l.hwnd, 0, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void vscroll(List& l, WORD code, int thumb) {
  // A page is one row short of the view, so one row stays visible as a landmark. setTop does the
  // range checks for every case below.
  int page = std::max(1, visibleRows(l) - 1);
  switch (code) {
    case SB_LINEUP:
      setTop(l, l.top - 1);
      break;
    case SB_LINEDOWN:
      setTop(l, l.top + 1);
      break;
    case SB_PAGEUP:
      setTop(l, l.top - page);
      break;
    case SB_PAGEDOWN:
      setTop(l, l.top + page);
      break;
    case SB_TOP:
      setTop(l, 0);
      break;
    case SB_BOTTOM:
      setTop(l, maxTop(l));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      setTop(l, thumb);
      break;
    default:
      break;
  }
}

LRESULT onKey(List& l, int vk) {
  int n = count(l);
  if (n == 0) return 0;
  // With no selection, moves start from the caret, and the up and down keys select the caret row
  // itself before they begin to step.
  int from = l.sel >= 0 ? l.sel : l.caret;
  int page = std::max(1, visibleRows(l) - 1);
  int to = from;
  switch (vk) {
    case VK_UP:
      to = l.sel < 0 ? from : from - 1;
      break;
    case VK_DOWN:
      to = l.sel < 0 ? from : from + 1;
      break;
    case VK_PRIOR:
      to = from - page;
      break;
    case VK_NEXT:
      to = from + page;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = n - 1;
      break;
    default:
      // Other keys leave before select, so they neither move the selection nor scroll.
      return 0;
  }
  select(l, std::clamp(to, 0, n - 1), true);
  return 0;
}

LRESULT onChar(List& l, char32_t c) {
  if (!hasStrings(l) || c < 0x20 || count(l) == 0) return 0;
  std::u32string one(1, c);
  std::string key = CodePointsToUtf8(one);
  // The search starts after the selected row, so typing the same letter again steps through the
  // rows that begin with it and then wraps.
  LRESULT found = findString(l, static_cast<WPARAM>(l.sel >= 0 ? l.sel : -1),
                             reinterpret_cast<LPARAM>(key.c_str()), false);
  if (found != LB_ERR) select(l, static_cast<int>(found), true);
  return 0;
}

LRESULT onMouse(List& l, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool outside = false;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != l.hwnd) SetFocus(l.hwnd);
      if (scrollBarShown(l)) {
        RECT sb = scrollBarRect(l);
        // Only the horizontal position is tested, as the bar takes the full inner height. It is
        // checked before the rows so that a press on it does not select.
        if (p.x >= sb.left && p.x < sb.right) {
          WORD part = VerticalScrollBarPart(sb, 0, count(l) - 1, visibleRows(l), l.top, p.y);
          if (part == SB_THUMBTRACK) {
            l.thumbTracking = true;
            l.trackPos = l.top;
            SetCapture(l.hwnd);
          } else {
            // Arrows and page areas go through the same message a caller would send, so all
            // scrolling ends in vscroll.
            SendMessage(l.hwnd, WM_VSCROLL, part, 0);
          }
          return 0;
        }
      }
      if (count(l) == 0) return 0;
      int row = rowAt(l, p, &outside);
      RECT a = rowArea(l);
      if (p.y >= a.top + (count(l) - l.top) * l.itemHeight) return 0;  // below the last row
      // A double click reports without touching the selection or starting a drag.
      if (msg == WM_LBUTTONDBLCLK) {
        if (style(l) & LBS_NOTIFY) NotifyParent(l.hwnd, LBN_DBLCLK);
        return 0;
      }
      // The selection changes silently on the press; the parent is told on release, after any
      // dragging.
      l.selAtPress = l.sel;
      select(l, row, false);
      l.tracking = true;
      SetCapture(l.hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (l.thumbTracking) {
        RECT sb = scrollBarRect(l);
        // The track is what remains between the two arrow buttons, kept at 1 or more because it
        // divides below. A point 35 pixels into a track of 100 with maxTop 9 gives 35 * 10 / 100,
        // so row 3.
        int track = std::max(1, static_cast<int>(sb.bottom - sb.top) - 2 * kSystemScrollBarWidth);
        int pos = std::clamp(
            (p.y - static_cast<int>(sb.top) - kSystemScrollBarWidth) * (maxTop(l) + 1) / track, 0,
            maxTop(l));
        // Small moves that stay on the same row send nothing.
        if (pos != l.trackPos) {
          l.trackPos = pos;
          SendMessage(l.hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        }
      } else if (l.tracking && (wParam & MK_LBUTTON) && count(l) > 0) {
        RECT a = rowArea(l);
        // Dragging past an edge scrolls one row per mouse move.
        if (p.y < a.top) setTop(l, l.top - 1);
        if (p.y >= a.bottom) setTop(l, l.top + 1);
        int row = rowAt(l, p, &outside);
        // Limited to whole visible rows, so that select does not scroll a second time.
        select(l, std::clamp(row, l.top, std::min(count(l) - 1, l.top + visibleRows(l) - 1)),
               false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (l.thumbTracking) {
        l.thumbTracking = false;
        SendMessage(l.hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, l.trackPos), 0);
      }
      if (l.tracking) {
        l.tracking = false;
        // One LBN_SELCHANGE covers the whole drag, and none is sent if it ended on the row that
        // was selected before the press.
        if (l.sel != l.selAtPress && (style(l) & LBS_NOTIFY)) NotifyParent(l.hwnd, LBN_SELCHANGE);
      }
      if (GetCapture() == l.hwnd) ReleaseCapture();
      return 0;
    default:
      return 0;
  }
}

void onCreate(HWND hwnd) {
  auto lp = std::make_unique<List>();
  lp->hwnd = hwnd;
  List& l = *lp;
  // The list is registered before the parent is asked for a row height, so messages the parent
  // sends back already find it. Moving the pointer leaves the object, and so l, in place.
  lists()[hwnd] = std::move(lp);
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, DefaultGuiFont());
  TEXTMETRICW tm;
  // The row height comes from the default font, measured on a memory device context; if that
  // fails, the initial height stays.
  if (GetTextMetricsW(dc, &tm)) l.itemHeight = std::clamp<int>(tm.tmHeight, 1, kMaxItemHeight);
  DeleteDC(dc);
  if (ownerDraw(l)) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetWindowLongPtr(hwnd, GWL_ID));
    // Filled in beforehand, so a parent that does not answer leaves the font's height; whatever it
    // answers is brought into 1 to 255.
    mis.itemHeight = static_cast<UINT>(l.itemHeight);
    RECT r;
    GetClientRect(hwnd, &r);
    mis.itemWidth = static_cast<UINT>(r.right - r.left);
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    l.itemHeight = std::clamp<int>(static_cast<int>(mis.itemHeight), 1, kMaxItemHeight);
  }
}

}  // namespace

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = lists().find(hwnd);
  if (msg == WM_NCCREATE) {
    // Drops any state left under this handle, so a new window starts clean.
    lists().erase(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_CREATE) {
    onCreate(hwnd);
    fixHeightNow(*lists()[hwnd]);
    return 0;
  }
  // Messages that come before WM_CREATE or after WM_NCDESTROY have no list and get default
  // handling.
  if (it == lists().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  List& l = *it->second;
  switch (msg) {
    case WM_NCDESTROY:
      // This ends the object behind l, which must not be used after this line.
      lists().erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
      if (auto* wp = reinterpret_cast<WINDOWPOS*>(lParam)) keepIntegralHeight(l, wp);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      // A taller window lowers maxTop, so the top row may have to move back.
      setTop(l, l.top);
      invalidate(l);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
      paint(l);
      // paint draws through GetDC, which does not clear the update region; without this WM_PAINT
      // would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      // Reported as erased because paint fills the whole client area itself.
      return 1;
    case WM_ENABLE:
      invalidate(l);
      return 0;
    case WM_SETFONT:
      l.font = static_cast<HFONT>(wParam);
      if (LOWORD(lParam)) invalidate(l);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(l.font);
    case WM_SETFOCUS:
      l.focused = true;
      invalidate(l);
      NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      l.focused = false;
      invalidate(l);
      NotifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return 0x0001 /* arrows */ | 0x0080 /* chars */;
    case WM_KEYDOWN:
      return onKey(l, static_cast<int>(wParam));
    case WM_CHAR:
      return onChar(l, static_cast<char32_t>(wParam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return onMouse(l, msg, wParam, lParam);
    case WM_CAPTURECHANGED:
      // Losing the capture ends either kind of drag, so a later button release sends nothing.
      l.tracking = l.thumbTracking = false;
      return 0;
    case WM_MOUSEWHEEL: {
      // Turning the wheel away from the user is positive and scrolls up, hence the subtraction.
      // Less than a whole notch in one message is dropped.
      int notches = static_cast<int16_t>(HIWORD(wParam)) / WHEEL_DELTA;
      if (notches) setTop(l, l.top - notches * kListWheelRows);
      return 0;
    }
    case WM_VSCROLL:
      vscroll(l, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
      return 0;
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si || static_cast<int>(wParam) != SB_VERT) return FALSE;
      // Only the fields asked for in fMask are written. The range runs over row indexes and the
      // page is the number of whole visible rows, the same figures the bar is drawn with.
      if (si->fMask & SIF_RANGE) {
        si->nMin = 0;
        si->nMax = std::max(0, count(l) - 1);
      }
      if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(visibleRows(l));
      if (si->fMask & SIF_POS) si->nPos = l.top;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = l.thumbTracking ? l.trackPos : l.top;
      return TRUE;
    }
    case LB_ADDSTRING:
      return insert(l, -1, lParam);
    case LB_INSERTSTRING:
      return insert(l, static_cast<int32_t>(wParam), lParam);
    case LB_DELETESTRING: {
      if (!valid(l, wParam)) return LB_ERR;
      int i = static_cast<int32_t>(wParam);
      l.rows.erase(l.rows.begin() + i);
      // Deleting the selected row leaves nothing selected, while a selection further down moves up
      // with its row. With row 5 selected, deleting row 2 gives 4.
      if (l.sel == i)
        l.sel = -1;
      else if (l.sel > i)
        --l.sel;
      // The caret also steps back when it was on the last row and that row is gone, but not below
      // 0.
      if (l.caret > i || l.caret >= count(l)) l.caret = std::max(0, l.caret - 1);
      setTop(l, l.top);
      invalidate(l);
      return count(l);
    }
    case LB_RESETCONTENT:
      l.rows.clear();
      l.sel = -1;
      l.caret = 0;
      l.top = 0;
      invalidate(l);
      return LB_OKAY;
    case LB_GETCOUNT:
      return count(l);
    case LB_SETCURSEL: {
      // An index of -1 clears the selection this way and still returns LB_ERR.
      if (!valid(l, wParam)) {
        select(l, -1, false);
        return LB_ERR;
      }
      select(l, static_cast<int32_t>(wParam), false);
      return l.sel;
    }
    case LB_GETCURSEL:
      return l.sel >= 0 ? l.sel : LB_ERR;
    // These belong to multiple selection, and this list has a single selected row.
    case LB_SETSEL:
    case LB_GETSELCOUNT:
      return LB_ERR;
    case LB_GETSEL:
      if (!valid(l, wParam)) return LB_ERR;
      return static_cast<int32_t>(wParam) == l.sel ? 1 : 0;
    case LB_GETTEXT: {
      if (!valid(l, wParam) || !lParam) return LB_ERR;
      const Row& r = l.rows[wParam];
      // Without strings the item value is copied out in place of a text.
      if (!hasStrings(l)) {
        std::memcpy(reinterpret_cast<void*>(lParam), &r.data, sizeof(r.data));
        return sizeof(r.data);
      }
      char* out = reinterpret_cast<char*>(lParam);
      // The terminator is copied too but not counted in the result, so the buffer needs one byte
      // more than LB_GETTEXTLEN reports.
      std::memcpy(out, r.text.c_str(), r.text.size() + 1);
      return static_cast<LRESULT>(r.text.size());
    }
    case LB_GETTEXTLEN:
      if (!valid(l, wParam)) return LB_ERR;
      return hasStrings(l) ? static_cast<LRESULT>(l.rows[wParam].text.size()) : sizeof(LPARAM);
    case LB_FINDSTRING:
      return findString(l, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
      return findString(l, wParam, lParam, true);
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty list although no such row exists.
      if (!valid(l, wParam) && !(wParam == 0 && count(l) == 0)) return LB_ERR;
      setTop(l, static_cast<int32_t>(wParam));
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return l.top;
    case LB_GETITEMHEIGHT:
      return l.itemHeight;
    case LB_SETITEMHEIGHT: {
      // The row number in wParam is not used, since all rows share one height.
      int h = static_cast<int>(static_cast<int32_t>(lParam));
      if (h <= 0 || h > kMaxItemHeight) return LB_ERR;
      l.itemHeight = h;
      setTop(l, l.top);
      invalidate(l);
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || (!valid(l, wParam) && !(wParam == 0 && count(l) == 0))) return LB_ERR;
      *r = itemRect(l, static_cast<int32_t>(wParam));
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int row = rowAt(l, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
      if (count(l) > 0 && row >= count(l)) row = count(l) - 1;
      RECT a = rowArea(l);
      int y = GET_Y_LPARAM(lParam);
      // A point in the empty space below the last row still yields that row, but marked as
      // outside.
      if (y >= a.top + (count(l) - l.top) * l.itemHeight) outside = true;
      return MAKELPARAM(row, outside ? 1 : 0);
    }
    case LB_GETITEMDATA:
      if (!valid(l, wParam)) return LB_ERR;
      return l.rows[wParam].data;
    case LB_SETITEMDATA:
      if (!valid(l, wParam)) return LB_ERR;
      l.rows[wParam].data = lParam;
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return l.caret;
    case LB_SETCARETINDEX:
      if (!valid(l, wParam)) return LB_ERR;
      l.caret = static_cast<int32_t>(wParam);
      // A zero lParam asks for the caret row to be scrolled into view.
      if (!lParam) ensureVisible(l, l.caret);
      invalidate(l);
      return LB_OKAY;
    case LB_GETHORIZONTALEXTENT:
      return l.extent;
    case LB_SETHORIZONTALEXTENT:
      l.extent = static_cast<int>(wParam);
      return 0;
    case LB_SETCOLUMNWIDTH:
      return 0;
    case LB_SETTABSTOPS:
      return (style(l) & LBS_USETABSTOPS) ? TRUE : FALSE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win
