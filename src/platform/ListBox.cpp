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
#include "platform/MessageTable.h"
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

// In a list with strings, text is the row and data is the program's own value beside it. In an
// owner-drawn list without strings, data is the row itself: the value given when it was added,
// which searches compare and LB_GETTEXT copies out.
struct Row {
  std::string text;
  LPARAM data = 0;
};

// State of one list window, made at WM_CREATE and dropped at WM_NCDESTROY. After rows, their
// height or the window's size change, top has to be brought back into 0..maxTop, which is why
// several steps below call setTop with the value it already has.
struct List {
  HWND hwnd = 0;
  std::vector<Row> rows;
  // -1 means no row is selected; the caret keeps its place even then.
  int sel = -1;
  int caret = 0;
  int top = 0;
  // Kept within 1..kMaxItemHeight wherever it is set, since visibleRows, rowAt and
  // keepIntegralHeight divide by it.
  int itemHeight = 13;
  // Only stored and handed back; neither drawing nor scrolling reads it.
  int extent = 0;
  HFONT font = 0;
  bool focused = false;
  // A press on a row has begun a drag that selects. Like thumbTracking it goes with the mouse
  // capture and is cleared when the capture is lost.
  bool tracking = false;
  bool thumbTracking = false;
  // The top row last asked for by the thumb drag, so that moves within the same row's share of the
  // track send nothing.
  int trackPos = 0;
  // The selection before the press, compared at release so that a whole drag gives at most one
  // LBN_SELCHANGE.
  int selAtPress = -1;
};

// Each List is allocated by itself, so a List& held by a running step stays good while other list
// boxes are created; only erasing its entry ends it.
std::unordered_map<HWND, std::unique_ptr<List>>& lists() {
  static std::unordered_map<HWND, std::unique_ptr<List>> map;
  return map;
}

// Read from the window at each use and not kept, so a style changed later counts from the next
// call on.
DWORD style(const List& l) {
  return static_cast<DWORD>(GetWindowLongPtr(l.hwnd, GWL_STYLE));
}
bool ownerDraw(const List& l) {
  return style(l) & LBS_OWNERDRAWFIXED;
}
// Decides what the lParam of the add, find and get-text messages means: a string pointer when
// true, a plain value when false.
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
// A caller's -1 arrives as a huge unsigned WPARAM; the cast to int32_t makes it -1 again, so it is
// refused as negative.
bool valid(const List& l, WPARAM index) {
  return static_cast<int32_t>(index) >= 0 && static_cast<int32_t>(index) < count(l);
}

// The client area without the border. The max calls keep a tiny window's rectangle empty instead
// of inverted: 3 pixels wide with a border of 2 gives left 2 and right 2, not 1.
RECT inner(const List& l) {
  RECT r;
  GetClientRect(l.hwnd, &r);
  int b = border(l);
  return RECT{r.left + b, r.top + b, std::max(r.left + b, r.right - b),
              std::max(r.top + b, r.bottom - b)};
}

// Counts whole rows only: 60 pixels with rows of 13 give 4. It is at least 1, so paging and
// scrolling still work in a window lower than one row. It measures inner and not rowArea, because
// rowArea asks scrollBarShown, which asks this.
int visibleRows(const List& l) {
  RECT r = inner(l);
  return std::max(1, static_cast<int>(r.bottom - r.top) / l.itemHeight);
}

bool scrollBarShown(const List& l) {
  return (style(l) & WS_VSCROLL) && count(l) > visibleRows(l);
}

// The bar's place whether or not it is shown; callers that draw it or test a press ask
// scrollBarShown first.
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

// Rows scrolled out of view get a rectangle too: with top 5 and a height of 13, row 3 lies 26
// pixels above the row area. Nothing is clipped here.
RECT itemRect(const List& l, int index) {
  RECT a = rowArea(l);
  int y = a.top + (index - l.top) * l.itemHeight;
  return RECT{a.left, y, a.right, y + l.itemHeight};
}

// The highest top that still fills the window: 10 rows with 4 visible give 6. It is 0 when all
// rows fit.
int maxTop(const List& l) {
  return std::max(0, count(l) - visibleRows(l));
}

// No erase is asked for, as paint fills the whole client area itself.
void invalidate(List& l) {
  InvalidateRect(l.hwnd, nullptr, FALSE);
}

// Clamps first, so callers may pass any row, even a negative one, and repaints only when the top
// really moves. Passing l.top itself just brings it back into range.
void setTop(List& l, int top) {
  top = std::clamp(top, 0, maxTop(l));
  if (top != l.top) {
    l.top = top;
    invalidate(l);
  }
}

// Scrolls by the least that shows the row whole. With 4 visible rows and top 0, row 6 gives top 3,
// so that rows 3 to 6 show.
void ensureVisible(List& l, int index) {
  if (index < 0) return;
  if (index < l.top) setTop(l, index);
  int v = visibleRows(l);
  if (index >= l.top + v) setTop(l, index - v + 1);
}

// Sets the default colours in the DC, then asks the parent for a brush. With no parent, or an
// answer of 0, the system window brush is used.
HBRUSH background(List& l, HDC hdc) {
  HBRUSH brush = 0;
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
  // Rows wholly outside the row area are skipped; one cut off at an edge is still drawn.
  if (rc.bottom <= area.top || rc.top >= area.bottom) return;
  UINT state = 0;
  if (index == l.sel) state |= ODS_SELECTED;
  // The caret row is marked only while the list has the focus.
  if (index == l.caret && l.focused) state |= ODS_FOCUS;
  if (!IsWindowEnabled(l.hwnd)) state |= ODS_DISABLED;
  // An owner-drawn row is left entirely to the parent, background and focus mark included. The
  // structure lives on this stack frame, so it is good only until SendMessage returns.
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
    // Selected before the parent is asked, so its drawing starts out with the list's font.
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
  // Disabled wins over selected: the selected row of a disabled list has grey text on the
  // highlight colour.
  SetTextColor(hdc, GetSysColor(!IsWindowEnabled(l.hwnd) ? COLOR_GRAYTEXT
                                : selected               ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_WINDOWTEXT));
  RECT text{rc.left + kTextInset, rc.top, rc.right, rc.bottom};
  // DT_NOPREFIX makes an ampersand in a row appear as it is instead of underlining the next
  // letter.
  DrawTextW(hdc, l.rows[static_cast<size_t>(index)].text, -1, &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                ((style(l) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
  if (state & ODS_FOCUS) DrawFocusRect(hdc, &rc);
}

// Redraws everything whatever part is invalid, from back to front: background, border, rows, then
// the scroll bar. It does not validate the window; answerPaint does that afterwards.
void paint(List& l) {
  HDC hdc = GetDC(l.hwnd);
  if (!hdc) return;
  RECT client;
  GetClientRect(l.hwnd, &client);
  FillRect(hdc, &client, background(l, hdc));
  if (border(l)) DrawSunkenEdge(hdc, client);
  // One more than the whole rows, for the row cut off at the bottom: 60 pixels with rows of 13
  // hold 4 rows and 8 pixels of a fifth.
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
  // Needs l.sel to hold the new row already, so that the old one is drawn here without
  // ODS_SELECTED.
  if (oldSel >= 0 && oldSel < count(l)) drawRow(l, hdc, oldSel, ODA_SELECT);
  if (l.sel >= 0 && l.sel != oldSel) drawRow(l, hdc, l.sel, ODA_SELECT);
  ReleaseDC(l.hwnd, hdc);
}

// The one place that changes the selection to a chosen row. An index of -1 clears it and leaves
// the caret and the scroll position alone. Callers pass notify only for the keyboard: the mouse
// reports at release, and a program's own LB_SETCURSEL is not reported.
void select(List& l, int index, bool notify) {
  int old = l.sel;
  l.sel = index;
  if (index >= 0) {
    l.caret = index;
    // Before the redraw, so the rows are drawn where they lie after scrolling.
    ensureVisible(l, index);
  }
  if (old != index) {
    redrawSelection(l, old);
    invalidate(l);
    // Comes last, so a parent that asks for the selection while handling this gets the new row.
    if (notify && (style(l) & LBS_NOTIFY)) NotifyParent(l.hwnd, LBN_SELCHANGE);
  }
}

// The result can always be used as a row number, or is 0 in an empty list; whether the point
// really lay in the row area is told through outside alone.
int rowAt(const List& l, POINT p, bool* outside) {
  RECT a = rowArea(l);
  *outside = p.x < a.left || p.x >= a.right || p.y < a.top || p.y >= a.bottom;
  // With top 5 and rows of 13, a point 30 pixels down gives floor(2.3) = 2, so row 7.
  int row = l.top + static_cast<int>(std::floor((p.y - a.top) / static_cast<double>(l.itemHeight)));
  // Any distance above the area counts as just one row up, so dragging far above does not jump by
  // many rows.
  if (p.y < a.top) row = l.top - 1;
  return std::clamp(row, 0, std::max(0, count(l) - 1));
}

// Changes ASCII letters only; the bytes of longer UTF-8 characters pass unchanged.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Without exact, an empty prefix matches every string; with exact, only an empty one.
bool startsWithNoCase(const std::string& s, const std::string& prefix, bool exact) {
  if (s.size() < prefix.size() || (exact && s.size() != prefix.size())) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != lower(prefix[i])) return false;
  return true;
}

// Starts after the given row and wraps round, looking at that row last: from row 3 of 5 the order
// is 4, 0, 1, 2, 3. A start of -1, or one out of range, searches from row 0.
LRESULT findString(const List& l, WPARAM startParam, LPARAM key, bool exact) {
  int n = count(l);
  if (n == 0) return LB_ERR;
  int start = static_cast<int32_t>(startParam);
  if (start < -1 || start >= n) start = -1;
  std::string k = hasStrings(l) && key ? reinterpret_cast<const char*>(key) : std::string();
  for (int step = 1; step <= n; ++step) {
    int i = (start + step) % n;
    const Row& r = l.rows[static_cast<size_t>(i)];
    // A list without strings compares the stored values, and exact makes no difference.
    bool match = hasStrings(l) ? startsWithNoCase(r.text, k, exact) : r.data == key;
    if (match) return i;
  }
  return LB_ERR;
}

// Returns the row's final index. An index of -1 appends, and one equal to the count is allowed and
// does the same.
LRESULT insert(List& l, int index, LPARAM lParam) {
  if (index < -1 || index > count(l)) return LB_ERR;
  Row row;
  if (hasStrings(l))
    row.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else
    row.data = lParam;
  if (index == -1) index = count(l);
  // Sorting overrides the caller's index, for LB_INSERTSTRING as well. The new row goes before the
  // first greater one, ignoring ASCII case, so it lands after its equals. This relies on the rows
  // being in order already.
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
  // Keeps the same row selected: with row 2 selected, an insertion at 1 makes it 3. No selection
  // stays -1, as index is not negative here.
  if (l.sel >= index) ++l.sel;
  // The count already includes the new row, so the first row of an empty list leaves the caret at
  // 0.
  if (l.caret >= index && count(l) > 1) ++l.caret;
  invalidate(l);
  return index;
}

// Only ever lowers the height. With a border of 2 and rows of 13, a height of 100 leaves 96, which
// holds 7 rows, so it becomes 7 * 13 + 4 = 95. A window too low for one row keeps its height.
void keepIntegralHeight(List& l, WINDOWPOS* wp) {
  if ((style(l) & LBS_NOINTEGRALHEIGHT) || (wp->flags & SWP_NOSIZE)) return;
  int b = 2 * border(l);
  int rows = std::max(1, (wp->cy - b) / l.itemHeight);
  wp->cy = std::min(wp->cy, rows * l.itemHeight + b);
}

// Asks for the size the window already has, so that the WM_WINDOWPOSCHANGING this causes runs
// keepIntegralHeight. SWP_NOSIZE must stay out of the flags, or that step would return at once.
void fixHeightNow(List& l) {
  if (style(l) & LBS_NOINTEGRALHEIGHT) return;
  RECT r;
  GetWindowRect(l.hwnd, &r);
  SetWindowPos(l.hwnd, 0, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The cases do not check their range because setTop clamps. Here thumb is the wanted top row, and
// only the two thumb codes read it.
void vscroll(List& l, WORD code, int thumb) {
  // A page keeps one row of the former view: 5 visible rows move by 4.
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
  // With nothing selected, movement counts from the caret row.
  int from = l.sel >= 0 ? l.sel : l.caret;
  int page = std::max(1, visibleRows(l) - 1);
  int to = from;
  switch (vk) {
    case VK_UP:
      // The first arrow key with no selection selects the caret row itself instead of moving past
      // it.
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
      return 0;
  }
  // Clamping makes a page beyond either end stop at the last or first row. Up on row 0 selects row
  // 0 again, which sends no notification.
  select(l, std::clamp(to, 0, n - 1), true);
  return 0;
}

LRESULT onChar(List& l, char32_t c) {
  // Codes below 0x20 are control characters such as Enter, Tab and Escape, not text to search for.
  if (!hasStrings(l) || c < 0x20 || count(l) == 0) return 0;
  std::u32string one(1, c);
  std::string key = CodePointsToUtf8(one);
  // The search begins after the selected row, so typing the same letter again steps through the
  // rows that start with it and then wraps round.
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
        // Only x is tested: a press anywhere in the bar's columns belongs to the bar and never
        // reaches a row.
        if (p.x >= sb.left && p.x < sb.right) {
          WORD part = VerticalScrollBarPart(sb, 0, count(l) - 1, visibleRows(l), l.top, p.y);
          if (part == SB_THUMBTRACK) {
            l.thumbTracking = true;
            l.trackPos = l.top;
            SetCapture(l.hwnd);
          } else {
            // Sent as a message and not called directly, so a click on the bar takes the same way
            // as a WM_VSCROLL from the program.
            SendMessage(l.hwnd, WM_VSCROLL, part, 0);
          }
          return 0;
        }
      }
      if (count(l) == 0) return 0;
      int row = rowAt(l, p, &outside);
      RECT a = rowArea(l);
      // Needed because rowAt clamps and would give the last row for the empty space. With 3 rows
      // of 13 and top 0, presses from 39 pixels down do nothing.
      if (p.y >= a.top + (count(l) - l.top) * l.itemHeight) return 0;  // below the last row
      // A double click only notifies; the press before it has made the selection.
      if (msg == WM_LBUTTONDBLCLK) {
        if (style(l) & LBS_NOTIFY) NotifyParent(l.hwnd, LBN_DBLCLK);
        return 0;
      }
      // Must be taken before select changes it.
      l.selAtPress = l.sel;
      select(l, row, false);
      l.tracking = true;
      SetCapture(l.hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (l.thumbTracking) {
        RECT sb = scrollBarRect(l);
        // The track is the bar without an arrow button at each end, each taken to be as high as
        // the bar is wide. At least 1, as it is a divisor below.
        int track = std::max(1, static_cast<int>(sb.bottom - sb.top) - 2 * kSystemScrollBarWidth);
        // Gives each possible top row an equal share of the track: with a track of 100 and maxTop
        // 9, 55 pixels down it is 55 * 10 / 100 = 5.
        int pos = std::clamp(
            (p.y - static_cast<int>(sb.top) - kSystemScrollBarWidth) * (maxTop(l) + 1) / track, 0,
            maxTop(l));
        if (pos != l.trackPos) {
          l.trackPos = pos;
          SendMessage(l.hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        }
      } else if (l.tracking && (wParam & MK_LBUTTON) && count(l) > 0) {
        RECT a = rowArea(l);
        // Dragging above or below the rows scrolls by one row for each mouse move received.
        if (p.y < a.top) setTop(l, l.top - 1);
        if (p.y >= a.bottom) setTop(l, l.top + 1);
        int row = rowAt(l, p, &outside);
        // Held to the rows shown whole, so that select does not scroll once more.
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
        // Cleared before the notification, so that the drag is over by the time the parent hears
        // of the new selection.
        l.tracking = false;
        if (l.sel != l.selAtPress && (style(l) & LBS_NOTIFY)) NotifyParent(l.hwnd, LBN_SELCHANGE);
      }
      // Must come last: releasing sends WM_CAPTURECHANGED, which clears both drag flags, and the
      // final thumb position and LBN_SELCHANGE above would not be sent.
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
  // Registered before the parent is asked to measure, so messages the parent sends to the list
  // meanwhile find its state.
  lists()[hwnd] = std::move(lp);
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, DefaultGuiFont());
  TEXTMETRICW tm;
  // If the metrics cannot be read, the initial height stays.
  if (GetTextMetricsW(dc, &tm)) l.itemHeight = std::clamp<int>(tm.tmHeight, 1, kMaxItemHeight);
  DeleteDC(dc);
  if (ownerDraw(l)) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetWindowLongPtr(hwnd, GWL_ID));
    // Filled in with the font's height beforehand, so a parent that does not answer leaves a
    // usable value.
    mis.itemHeight = static_cast<UINT>(l.itemHeight);
    RECT r;
    GetClientRect(hwnd, &r);
    mis.itemWidth = static_cast<UINT>(r.right - r.left);
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    l.itemHeight = std::clamp<int>(static_cast<int>(mis.itemHeight), 1, kMaxItemHeight);
  }
}

// The steps of the list's window procedure, one for each message it answers.

LRESULT answerNcDestroy(List&, const WindowMessage& m) {
  lists().erase(m.hwnd);  // the list is gone from here on
  // Only m may be used here, as the List reference is dead.
  return m.byDefault();
}

LRESULT answerPosChanging(List& l, const WindowMessage& m) {
  if (auto* wp = reinterpret_cast<WINDOWPOS*>(m.lParam)) keepIntegralHeight(l, wp);
  return m.byDefault();
}

LRESULT answerSize(List& l, const WindowMessage& m) {
  // A taller window shows more rows and so lowers maxTop; this pulls the top back to keep the last
  // page full.
  setTop(l, l.top);
  invalidate(l);
  return m.byDefault();
}

LRESULT answerPaint(List& l, const WindowMessage& m) {
  paint(l);
  // Paint draws through GetDC, which validates nothing; without this the window would go on being
  // asked to paint.
  ValidateRect(m.hwnd, nullptr);
  return 0;
}

LRESULT answerEnable(List& l, const WindowMessage&) {
  invalidate(l);
  return 0;
}

LRESULT answerSetFont(List& l, const WindowMessage& m) {
  // The handle is only borrowed and never deleted here; 0 means the default GUI font. The row
  // height does not follow the font: that takes LB_SETITEMHEIGHT.
  l.font = static_cast<HFONT>(m.wParam);
  if (LOWORD(m.lParam)) invalidate(l);
  return 0;
}

LRESULT answerGetFont(List& l, const WindowMessage&) {
  return static_cast<LRESULT>(l.font);
}

LRESULT answerSetFocus(List& l, const WindowMessage& m) {
  l.focused = true;
  invalidate(l);
  NotifyParent(m.hwnd, LBN_SETFOCUS);
  return 0;
}

LRESULT answerKillFocus(List& l, const WindowMessage& m) {
  l.focused = false;
  invalidate(l);
  NotifyParent(m.hwnd, LBN_KILLFOCUS);
  return 0;
}

LRESULT answerGetDlgCode(List&, const WindowMessage&) {
  return 0x0001 /* arrows */ | 0x0080 /* chars */;
}

LRESULT answerKeyDown(List& l, const WindowMessage& m) {
  return onKey(l, static_cast<int>(m.wParam));
}

LRESULT answerChar(List& l, const WindowMessage& m) {
  return onChar(l, static_cast<char32_t>(m.wParam));
}

LRESULT answerMouse(List& l, const WindowMessage& m) {
  return onMouse(l, m.msg, m.wParam, m.lParam);
}

// Ends a drag when the capture goes elsewhere. The row reached stays selected, and no
// LBN_SELCHANGE follows.
LRESULT answerCaptureChanged(List& l, const WindowMessage&) {
  l.tracking = l.thumbTracking = false;
  return 0;
}

LRESULT answerMouseWheel(List& l, const WindowMessage& m) {
  // The high word is signed: turning away from the user is positive and lowers the top. With
  // WHEEL_DELTA at 120, -240 gives -2 notches and moves down by 2 * kListWheelRows.
  int notches = static_cast<int16_t>(HIWORD(m.wParam)) / WHEEL_DELTA;
  if (notches) setTop(l, l.top - notches * kListWheelRows);
  return 0;
}

LRESULT answerVScroll(List& l, const WindowMessage& m) {
  vscroll(l, LOWORD(m.wParam), static_cast<int16_t>(HIWORD(m.wParam)));
  return 0;
}

LRESULT answerGetScrollInfo(List& l, const WindowMessage& m) {
  auto* si = reinterpret_cast<SCROLLINFO*>(m.lParam);
  if (!si || static_cast<int>(m.wParam) != SB_VERT) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = 0;
    // The range includes its end: 10 rows give 0 to 9, and an empty list gives 0 to 0.
    si->nMax = std::max(0, count(l) - 1);
  }
  if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(visibleRows(l));
  if (si->fMask & SIF_POS) si->nPos = l.top;
  // During a thumb drag this is the position last asked for, otherwise the top row.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = l.thumbTracking ? l.trackPos : l.top;
  return TRUE;
}

LRESULT answerAddString(List& l, const WindowMessage& m) {
  return insert(l, -1, m.lParam);
}

LRESULT answerInsertString(List& l, const WindowMessage& m) {
  return insert(l, static_cast<int32_t>(m.wParam), m.lParam);
}

LRESULT answerDeleteString(List& l, const WindowMessage& m) {
  if (!valid(l, m.wParam)) return LB_ERR;
  int i = static_cast<int32_t>(m.wParam);
  l.rows.erase(l.rows.begin() + i);
  // Deleting the selected row leaves none selected, and the parent is not told. A selection
  // further down moves up with its row.
  if (l.sel == i)
    l.sel = -1;
  else if (l.sel > i)
    --l.sel;
  // The second test is for deleting the last row under the caret: with 5 rows and the caret on 4,
  // it goes to 3. In a list left empty it is 0.
  if (l.caret > i || l.caret >= count(l)) l.caret = std::max(0, l.caret - 1);
  setTop(l, l.top);
  invalidate(l);
  return count(l);
}

LRESULT answerResetContent(List& l, const WindowMessage&) {
  l.rows.clear();
  l.sel = -1;
  l.caret = 0;
  l.top = 0;
  invalidate(l);
  return LB_OKAY;
}

LRESULT answerGetCount(List& l, const WindowMessage&) {
  return count(l);
}

LRESULT answerSetCurSel(List& l, const WindowMessage& m) {
  // An index of -1 is the way to clear the selection, and it answers LB_ERR as well.
  if (!valid(l, m.wParam)) {
    select(l, -1, false);
    return LB_ERR;
  }
  select(l, static_cast<int32_t>(m.wParam), false);
  return l.sel;
}

LRESULT answerGetCurSel(List& l, const WindowMessage&) {
  return l.sel >= 0 ? l.sel : LB_ERR;
}

// The list selects one row only: the messages of a multiple selection fail.
LRESULT answerMultipleSelection(List&, const WindowMessage&) {
  return LB_ERR;
}

LRESULT answerGetSel(List& l, const WindowMessage& m) {
  if (!valid(l, m.wParam)) return LB_ERR;
  return static_cast<int32_t>(m.wParam) == l.sel ? 1 : 0;
}

// The caller's buffer must hold the text and its closing zero, as no size is passed; LB_GETTEXTLEN
// gives the length without the zero. A list without strings writes one LPARAM instead.
LRESULT answerGetText(List& l, const WindowMessage& m) {
  if (!valid(l, m.wParam) || !m.lParam) return LB_ERR;
  const Row& r = l.rows[m.wParam];
  if (!hasStrings(l)) {
    std::memcpy(reinterpret_cast<void*>(m.lParam), &r.data, sizeof(r.data));
    return sizeof(r.data);
  }
  char* out = reinterpret_cast<char*>(m.lParam);
  std::memcpy(out, r.text.c_str(), r.text.size() + 1);
  return static_cast<LRESULT>(r.text.size());
}

LRESULT answerGetTextLen(List& l, const WindowMessage& m) {
  if (!valid(l, m.wParam)) return LB_ERR;
  return hasStrings(l) ? static_cast<LRESULT>(l.rows[m.wParam].text.size()) : sizeof(LPARAM);
}

LRESULT answerFindString(List& l, const WindowMessage& m) {
  return findString(l, m.wParam, m.lParam, false);
}

LRESULT answerFindStringExact(List& l, const WindowMessage& m) {
  return findString(l, m.wParam, m.lParam, true);
}

// A row index that names a row, or row 0 of an empty list.
bool validOrFirstOfEmpty(const List& l, WPARAM index) {
  return valid(l, index) || (index == 0 && count(l) == 0);
}

LRESULT answerSetTopIndex(List& l, const WindowMessage& m) {
  if (!validOrFirstOfEmpty(l, m.wParam)) return LB_ERR;
  // A row near the end may not become the top one: setTop stops at maxTop, and the answer is still
  // LB_OKAY.
  setTop(l, static_cast<int32_t>(m.wParam));
  return LB_OKAY;
}

LRESULT answerGetTopIndex(List& l, const WindowMessage&) {
  return l.top;
}

LRESULT answerGetItemHeight(List& l, const WindowMessage&) {
  return l.itemHeight;
}

// One height serves all rows, so the row index in wParam is not read.
LRESULT answerSetItemHeight(List& l, const WindowMessage& m) {
  int h = static_cast<int>(static_cast<int32_t>(m.lParam));
  if (h <= 0 || h > kMaxItemHeight) return LB_ERR;
  l.itemHeight = h;
  setTop(l, l.top);
  invalidate(l);
  return LB_OKAY;
}

// A row out of view succeeds too, with a rectangle outside the row area.
LRESULT answerGetItemRect(List& l, const WindowMessage& m) {
  auto* r = reinterpret_cast<RECT*>(m.lParam);
  if (!r || !validOrFirstOfEmpty(l, m.wParam)) return LB_ERR;
  *r = itemRect(l, static_cast<int32_t>(m.wParam));
  return 1;
}

LRESULT answerItemFromPoint(List& l, const WindowMessage& m) {
  bool outside = false;
  int row = rowAt(l, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}, &outside);
  if (count(l) > 0 && row >= count(l)) row = count(l) - 1;
  RECT a = rowArea(l);
  int y = GET_Y_LPARAM(m.lParam);
  // The space below the last row counts as outside even though rowAt names the last row there. For
  // an empty list every point is outside, with row 0.
  if (y >= a.top + (count(l) - l.top) * l.itemHeight) outside = true;
  return MAKELPARAM(row, outside ? 1 : 0);
}

LRESULT answerGetItemData(List& l, const WindowMessage& m) {
  if (!valid(l, m.wParam)) return LB_ERR;
  return l.rows[m.wParam].data;
}

LRESULT answerSetItemData(List& l, const WindowMessage& m) {
  if (!valid(l, m.wParam)) return LB_ERR;
  // In a list without strings this replaces the row's value itself, so later searches compare the
  // new one.
  l.rows[m.wParam].data = m.lParam;
  return LB_OKAY;
}

LRESULT answerGetCaretIndex(List& l, const WindowMessage&) {
  return l.caret;
}

LRESULT answerSetCaretIndex(List& l, const WindowMessage& m) {
  if (!valid(l, m.wParam)) return LB_ERR;
  l.caret = static_cast<int32_t>(m.wParam);
  // A nonzero lParam moves the caret without scrolling to it. The selection does not change either
  // way.
  if (!m.lParam) ensureVisible(l, l.caret);
  invalidate(l);
  return LB_OKAY;
}

LRESULT answerGetHorizontalExtent(List& l, const WindowMessage&) {
  return l.extent;
}

LRESULT answerSetHorizontalExtent(List& l, const WindowMessage& m) {
  l.extent = static_cast<int>(m.wParam);
  return 0;
}

LRESULT answerSetColumnWidth(List&, const WindowMessage&) {
  return 0;
}

LRESULT answerSetTabStops(List& l, const WindowMessage&) {
  // The stops passed in are not kept; the answer only tells whether the style is set.
  return (style(l) & LBS_USETABSTOPS) ? TRUE : FALSE;
}

// Ties each message to its step. WM_NCCREATE and WM_CREATE are not here because ListBoxWndProc
// handles them before a List exists.
constexpr MessageStep<List> kListSteps[] = {
    {WM_NCDESTROY, answerNcDestroy},
    {WM_WINDOWPOSCHANGING, answerPosChanging},
    {WM_SIZE, answerSize},
    {WM_PAINT, answerPaint},
    {WM_ERASEBKGND, BackgroundErasedByPaint<List>},
    {WM_ENABLE, answerEnable},
    {WM_SETFONT, answerSetFont},
    {WM_GETFONT, answerGetFont},
    {WM_SETFOCUS, answerSetFocus},
    {WM_KILLFOCUS, answerKillFocus},
    {WM_GETDLGCODE, answerGetDlgCode},
    {WM_KEYDOWN, answerKeyDown},
    {WM_CHAR, answerChar},
    {WM_LBUTTONDOWN, answerMouse},
    {WM_LBUTTONDBLCLK, answerMouse},
    {WM_LBUTTONUP, answerMouse},
    {WM_MOUSEMOVE, answerMouse},
    {WM_CAPTURECHANGED, answerCaptureChanged},
    {WM_MOUSEWHEEL, answerMouseWheel},
    {WM_VSCROLL, answerVScroll},
    {SBM_GETSCROLLINFO, answerGetScrollInfo},
    {LB_ADDSTRING, answerAddString},
    {LB_INSERTSTRING, answerInsertString},
    {LB_DELETESTRING, answerDeleteString},
    {LB_RESETCONTENT, answerResetContent},
    {LB_GETCOUNT, answerGetCount},
    {LB_SETCURSEL, answerSetCurSel},
    {LB_GETCURSEL, answerGetCurSel},
    {LB_SETSEL, answerMultipleSelection},
    {LB_GETSELCOUNT, answerMultipleSelection},
    {LB_GETSEL, answerGetSel},
    {LB_GETTEXT, answerGetText},
    {LB_GETTEXTLEN, answerGetTextLen},
    {LB_FINDSTRING, answerFindString},
    {LB_FINDSTRINGEXACT, answerFindStringExact},
    {LB_SETTOPINDEX, answerSetTopIndex},
    {LB_GETTOPINDEX, answerGetTopIndex},
    {LB_GETITEMHEIGHT, answerGetItemHeight},
    {LB_SETITEMHEIGHT, answerSetItemHeight},
    {LB_GETITEMRECT, answerGetItemRect},
    {LB_ITEMFROMPOINT, answerItemFromPoint},
    {LB_GETITEMDATA, answerGetItemData},
    {LB_SETITEMDATA, answerSetItemData},
    {LB_GETCARETINDEX, answerGetCaretIndex},
    {LB_SETCARETINDEX, answerSetCaretIndex},
    {LB_GETHORIZONTALEXTENT, answerGetHorizontalExtent},
    {LB_SETHORIZONTALEXTENT, answerSetHorizontalExtent},
    {LB_SETCOLUMNWIDTH, answerSetColumnWidth},
    {LB_SETTABSTOPS, answerSetTabStops},
};

}  // namespace

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = lists().find(hwnd);
  if (msg == WM_NCCREATE) {
    // Drops any state left under the same handle value, so a new window cannot start with old
    // rows.
    lists().erase(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_CREATE) {
    onCreate(hwnd);
    // Looked up afresh, as the iterator above was taken before onCreate added the entry. It has to
    // follow onCreate: the resize sends messages back through this procedure, and they need the
    // list and its final row height.
    fixHeightNow(*lists()[hwnd]);
    return 0;
  }
  // Messages before WM_CREATE or after WM_NCDESTROY find no list and get the default handling.
  if (it == lists().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  return AnswerByTable(kListSteps, *it->second, WindowMessage{hwnd, msg, wParam, lParam});
}

}  // namespace win
