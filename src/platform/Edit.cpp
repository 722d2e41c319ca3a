// The "Edit" class. The text and its lines as shown live in an EditText (UTF-8 with an
// index of chunks, lines counted per chunk and laid out only where they are looked at);
// everything the messages answer (line counts, scroll information, positions) is read
// from it. The field tells it its kind, its width and its font as they change.
#include "platform/Edit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/EditText.h"
#include "platform/FileText.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Input.h"
#include "platform/MessageTable.h"
#include "platform/SysColor.h"
#include "platform/SystemClasses.h"
#include "platform/Timer.h"
#include "platform/WindowQueue.h"

namespace win {

namespace {

// Timer of the caret's blinking.
constexpr UINT_PTR kCaretTimer = 0xED17;
// Pixels between the text and the left and right side of the formatting rectangle.
constexpr int kTextMargin = 1;
// Width of the field's sunken border (WS_BORDER or WS_EX_CLIENTEDGE).
constexpr int kBorder = 2;
// Lines scrolled by one wheel notch, as the system sets it by default.
constexpr int kWheelLines = 3;
// Default tab stop: 32 dialog units; a dialog unit across is a quarter of the font's
// average character width.
constexpr int kDefaultTabDialogUnits = 32;
// Tab stops kept from EM_SETTABSTOPS.
constexpr size_t kMaxTabStops = 256;

// Declared ahead of the struct because the callbacks its constructor gives to EditText call them.
struct Edit;
int measureChar(const Edit& e, char32_t c);
int nextTabStop(const Edit& e, int x);

// The state of one field, owned by the map in edits(). Positions (anchor, caret, undoAt) and the
// limit count characters, not bytes; EditText turns them into bytes where needed. Kind, border and
// read-only state are not kept here but read from the window's style each time.
struct Edit {
  // EditText asks back for widths: the first callback measures a character, the second gives the
  // width of a tab that begins at x. With the default stop at 48 pixels, a tab at x = 10 is 38
  // wide.
  Edit()
      : text([this](char32_t c) { return measureChar(*this, c); },
             [this](int x) { return nextTabStop(*this, x) - x; }) {}
  // The callbacks in `text` hold this object's address, so a copy would measure with the field it
  // was copied from.
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;

  HWND hwnd = 0;
  EditText text;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret is
  // In characters. It binds typing, pasting and EM_REPLACESEL, which go through replaceSelection;
  // setting the whole text does not look at it.
  size_t limit = kEditDefaultLimit;
  HFONT font = 0;                     // 0: the default GUI font
  std::optional<LOGFONTW> shownFont;  // what the text is measured in, when known
  bool modified = false;
  bool focused = false;
  bool caretOn = false;
  bool tracking = false;       // the left button selects
  bool thumbTracking = false;  // the left button drags the scroll bar's thumb
  // The line the dragged thumb stands for; fillScrollInfo reports it as nTrackPos during a drag.
  int trackPos = 0;
  // One level of undo: the last change as the characters [undoAt, undoAt + undoInserted)
  // that replaced undoRemoved, and the selection before it. Undoing swaps them back, so
  // undoing again redoes.
  bool canUndo = false;
  size_t undoAt = 0, undoInserted = 0;
  std::string undoRemoved;
  size_t undoAnchor = 0, undoCaret = 0;
  bool typingGroup = false;   // the last change was typing that further typing extends
  std::vector<int> tabStops;  // pixels; empty: the default stop
  // Read it through firstLine(), which first applies a pending clamp; the bare field may be past
  // the end after the text got shorter.
  size_t firstLine = 0;
  bool clampFirstLine = false;  // the lines changed: firstLine may lie past the last page
  // Scrolling to the caret moves it only in fields that do not wrap; replacing the whole text puts
  // it back to 0.
  int xOffset = 0;              // pixels scrolled across
  // This and the average width hold until setFontMetrics has read the real font. Both stay at
  // least 1, as they are divided by.
  int lineHeight = 13;
  int aveCharWidth = 6;
  // Made by the first setFontMetrics and deleted at WM_NCDESTROY; the field's font stays selected
  // in it for measureChar.
  HDC measureDc = 0;
};

// Each field by its window. The map holds pointers, so an Edit keeps its address while others come
// and go, which its callbacks rely on.
std::unordered_map<HWND, std::unique_ptr<Edit>>& edits() {
  static std::unordered_map<HWND, std::unique_ptr<Edit>> map;
  return map;
}

// Null for a window with no field, such as before WM_NCCREATE is answered or once WM_NCDESTROY has
// been.
Edit* find(HWND hwnd) {
  auto it = edits().find(hwnd);
  return it == edits().end() ? nullptr : it->second.get();
}

// Asked of the window on each call, so a style changed with SetWindowLongPtr counts at once and no
// copy can go stale.
DWORD style(const Edit& e) {
  return static_cast<DWORD>(GetWindowLongPtr(e.hwnd, GWL_STYLE));
}
bool multiLine(const Edit& e) {
  return style(e) & ES_MULTILINE;
}
bool readOnly(const Edit& e) {
  return style(e) & ES_READONLY;
}
// A single-line field has no bar even when WS_VSCROLL is set.
bool hasVScroll(const Edit& e) {
  return multiLine(e) && (style(e) & WS_VSCROLL);
}
bool hasBorder(const Edit& e) {
  return (style(e) & WS_BORDER) || (GetWindowLongPtr(e.hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}
bool scrollBarLeft(const Edit& e) {
  return GetWindowLongPtr(e.hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR;
}
// ES_AUTOHSCROLL decides between the two ways of showing long lines: with it they run on and the
// field scrolls across, without it they break at the width.
bool wraps(const Edit& e) {
  return multiLine(e) && !(style(e) & ES_AUTOHSCROLL);
}
HFONT fontOf(const Edit& e) {
  return e.font ? e.font : DefaultGuiFont();
}

RECT clientRect(const Edit& e) {
  RECT r;
  GetClientRect(e.hwnd, &r);
  return r;
}

// Does not check that there is a bar; callers ask hasVScroll or inScrollBar first, or are already
// dragging the thumb.
RECT scrollBarRect(const Edit& e) {
  RECT r = clientRect(e);
  int b = hasBorder(e) ? kBorder : 0;
  r.top += b;
  r.bottom -= b;
  if (scrollBarLeft(e)) {
    r.left += b;
    r.right = r.left + kSystemScrollBarWidth;
  } else {
    r.right -= b;
    r.left = r.right - kSystemScrollBarWidth;
  }
  return r;
}

// Where text goes: the client area less the border, the scroll bar and the margins.
RECT formatRect(const Edit& e) {
  // With a border and a bar on the right, a client area 200 wide gives left = 3 and right = 197
  // less kSystemScrollBarWidth.
  RECT r = clientRect(e);
  if (hasBorder(e)) {
    r.left += kBorder;
    r.top += kBorder;
    r.right -= kBorder;
    r.bottom -= kBorder;
  }
  if (hasVScroll(e)) {
    if (scrollBarLeft(e))
      r.left += kSystemScrollBarWidth;
    else
      r.right -= kSystemScrollBarWidth;
  }
  r.left += kTextMargin;
  r.right -= kTextMargin;
  // A window smaller than its border and bar would turn the rectangle inside out; it becomes empty
  // instead, so widths and heights taken from it are not negative.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Whole rows only: a height of 100 with lines of 13 gives 7. At least 1 even in a field too low
// for a line, so paging and scrolling still have a row to work with.
int visibleLines(const Edit& e) {
  RECT f = formatRect(e);
  return std::max(1, static_cast<int>(f.bottom - f.top) / std::max(1, e.lineHeight));
}

// The text calls here take UTF-8, so the one character is encoded first. When measuring fails the
// average width stands in, so a character still takes up room.
int measureChar(const Edit& e, char32_t c) {
  SIZE s;
  std::string one = CodePointsToUtf8(std::u32string_view(&c, 1));
  return GetTextExtentPoint32W(e.measureDc, one, -1, &s) ? s.cx : e.aveCharWidth;
}

// The result is greater than x, so a tab has some width wherever it begins. Default stop with a 6
// pixel average: 6 * 32 / 4 = 48, so x = 10 gives 48, and x = 48 gives 96.
int nextTabStop(const Edit& e, int x) {
  int stop = e.aveCharWidth * kDefaultTabDialogUnits / 4;
  if (e.tabStops.size() > 1) {
    for (int t : e.tabStops)
      if (t > x) return t;
    // Past the last of several stops a tab goes on in steps of one average character counted from
    // that stop: last = 100, x = 103 and a width of 6 give 103 + 6 - 3 = 106. No stop is beyond x
    // here, so x - last is not negative.
    int last = e.tabStops.back();
    return x + std::max(1, e.aveCharWidth) - (x - last) % std::max(1, e.aveCharWidth);
  }
  // A single stop is a distance that repeats across the line, unlike a list, whose entries are
  // places.
  if (e.tabStops.size() == 1) stop = e.tabStops[0];
  stop = std::max(1, stop);
  return (x / stop + 1) * stop;
}

// The text with its lines laid out for the field as it is now: its kind, and the width
// of its formatting rectangle.
EditText& lines(Edit& e) {
  // The format is passed on before each question about lines, so line numbers fit the style and
  // size of this moment. Ask for lines through this function; going to e.text directly could
  // answer for an older width.
  RECT f = formatRect(e);
  e.text.setFormat(multiLine(e), wraps(e), static_cast<int>(f.right - f.left));
  return e.text;
}

size_t lineCount(Edit& e) {
  return lines(e).lineCount();
}

size_t lineOf(Edit& e, size_t pos) {
  return lines(e).lineOf(pos);
}

EditLine lineAt(Edit& e, size_t index) {
  return lines(e).line(index);
}

// Width of a line's characters.
int lineWidth(Edit& e, const EditLine& l) {
  // Walks from the line's start because a tab's width depends on the x where it begins; the widths
  // cannot be summed in another order.
  EditText::Cursor c{l.start, l.byte};
  int x = 0;
  for (size_t n = 0; n < l.length; ++n) x += e.text.advance(e.text.next(c), x);
  return x;
}

bool isSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

// The first line that puts the last line at the bottom: 100 lines with 7 visible give 93. It is 0
// when they all fit.
size_t maxFirstLine(Edit& e) {
  const size_t n = lineCount(e);
  const auto v = static_cast<size_t>(visibleLines(e));
  return n > v ? n - v : 0;
}

// The first line shown, kept within the last page after the lines changed.
size_t firstLine(Edit& e) {
  // The clamp waits until somebody reads the value, since it needs the line count; several changes
  // in a row then cost one count.
  if (e.clampFirstLine) {
    e.clampFirstLine = false;
    e.firstLine = std::min(e.firstLine, maxFirstLine(e));
  }
  return e.firstLine;
}

// Measures the line only in right-aligned or centred fields. A line as wide as the field or wider
// gets 0, so it starts at the left edge and can be scrolled. With 40 pixels free the offset is 40
// on the right and 20 in the centre.
int alignOffset(Edit& e, const EditLine& l) {
  DWORD s = style(e);
  if (!(s & (ES_RIGHT | ES_CENTER))) return 0;
  RECT f = formatRect(e);
  int free = (f.right - f.left) - lineWidth(e, l);
  if (free <= 0) return 0;
  if (s & ES_RIGHT) return free;
  return free / 2;
}

// Client coordinates of the cell of the character at pos (its left edge, its line's top).
POINT posToPoint(Edit& e, size_t pos) {
  // The point may lie outside the formatting rectangle, above, below or to a side; callers that
  // need it in view check or scroll. A position within a line break gets the place after the
  // line's last character.
  size_t li = lineOf(e, pos);
  const EditLine l = lineAt(e, li);
  EditText::Cursor c{l.start, l.byte};
  int x = 0;
  while (c.pos < std::min(pos, l.start + l.length)) x += e.text.advance(e.text.next(c), x);
  RECT f = formatRect(e);
  // The line numbers are made signed before subtracting, because a line above the first one shown
  // must give a negative row.
  return POINT{f.left + alignOffset(e, l) + x - e.xOffset,
               f.top + (static_cast<int>(li) - static_cast<int>(firstLine(e))) * e.lineHeight};
}

// The reverse of posToPoint, for any point: rows beyond the text go to its first or last line, and
// points left or right of a line go to its start or end.
size_t pointToPos(Edit& e, POINT p) {
  RECT f = formatRect(e);
  const auto first = static_cast<long>(firstLine(e));
  long row = first + (p.y - f.top) / std::max(1, e.lineHeight);
  // Division rounds toward zero, so 5 pixels above the top would still count as the first row.
  // Taking the row before it lets a drag above the field scroll up line by line.
  if (p.y < f.top) row = first - 1;
  row = std::clamp<long>(row, 0, static_cast<long>(lineCount(e)) - 1);
  const EditLine l = lineAt(e, static_cast<size_t>(row));
  int target = p.x - f.left + e.xOffset - alignOffset(e, l);
  EditText::Cursor c{l.start, l.byte};
  int x = 0;
  for (size_t i = l.start; i < l.start + l.length; ++i) {
    int a = e.text.advance(e.text.next(c), x);
    // The nearer side of the character wins: in one 6 pixels wide, 2 pixels in gives the position
    // before it and 3 gives the one after.
    if (target < x + a / 2) return i;
    x += a;
  }
  return l.start + l.length;
}

// The selection covers [selStart, selEnd) whichever way it was drawn, and is empty when the two
// are equal.
size_t selStart(const Edit& e) {
  return std::min(e.anchor, e.caret);
}
size_t selEnd(const Edit& e) {
  return std::max(e.anchor, e.caret);
}

// Without erasing, because paint fills the whole client area itself.
void invalidate(Edit& e) {
  InvalidateRect(e.hwnd, nullptr, FALSE);
}

// Shows the caret and begins a full blink interval, so it stays visible while it moves. Setting a
// timer with the same id replaces the running one.
void restartCaret(Edit& e) {
  if (!e.focused) return;
  e.caretOn = true;
  SetTimer(e.hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
}

// Scrolls so that the caret is inside the formatting rectangle.
void scrollCaretIntoView(Edit& e) {
  // Works on the caret alone, so set anchor and caret before calling. It repaints even when
  // nothing had to scroll, and callers rely on that to show the new selection.
  size_t li = lineOf(e, e.caret);
  int v = visibleLines(e);
  if (multiLine(e)) {
    // Read through firstLine() so that a pending clamp is applied now and not after e.firstLine is
    // set below.
    const size_t first = firstLine(e);
    if (li < first) e.firstLine = li;
    if (li >= first + static_cast<size_t>(v)) e.firstLine = li - v + 1;
  }
  if (!wraps(e)) {
    RECT f = formatRect(e);
    int width = f.right - f.left;
    POINT p = posToPoint(e, e.caret);
    // posToPoint has taken the scrolling off; adding it back gives the caret's place in the
    // unscrolled line.
    int x = p.x - f.left + e.xOffset;
    // Jump by a quarter of the width, as fields do, so that typing does not scroll at
    // every character.
    if (x - e.xOffset >= width) e.xOffset = x - width + std::max(1, width / 4);
    // The same jump leftwards: at offset 60, a caret at 40 gives max(0, 40 - 50) = 0.
    if (x < e.xOffset) e.xOffset = std::max(0, x - std::max(1, width / 4));
    if (x <= width - 1) e.xOffset = std::min(e.xOffset, std::max(0, x));
    if (e.xOffset < 0) e.xOffset = 0;
  }
  invalidate(e);
}

// The face name is compared as a string, so bytes left over behind its NUL do not make two fonts
// differ.
bool sameFont(const LOGFONTW& a, const LOGFONTW& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
         a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::strncmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
}

// Takes the field's font for measuring. A font made again with the same description
// (a host that sets its font anew) measures as the old one did, so the text keeps its
// widths and its line counts.
void setFontMetrics(Edit& e) {
  if (!e.measureDc) e.measureDc = CreateCompatibleDC(0);
  // Done before the early return below: the host may delete its old font even when the new one has
  // the same description, and the DC must not go on using it.
  SelectObject(e.measureDc, fontOf(e));
  LOGFONTW described;
  const bool known = GetObject(fontOf(e), sizeof described, &described) != 0;
  // A font whose description cannot be read is measured anew each time.
  if (known && e.shownFont && sameFont(described, *e.shownFont)) return;
  e.shownFont = known ? std::optional<LOGFONTW>(described) : std::nullopt;
  TEXTMETRICW tm;
  if (GetTextMetricsW(e.measureDc, &tm)) {
    e.lineHeight = std::max<int>(1, tm.tmHeight);
    e.aveCharWidth = std::max<int>(1, tm.tmAveCharWidth);
  }
  // Comes after the new metrics are stored, because tab stops and the fallback width are worked
  // out from aveCharWidth.
  e.text.fontChanged();
}

// Lays nothing out by itself; the next question through lines() does, and the next firstLine()
// clamps the scrolling.
void relayout(Edit& e) {
  e.clampFirstLine = true;
  invalidate(e);
}

// The parent hears EN_UPDATE before the new text is drawn and EN_CHANGE after. Its handlers run
// inside these calls and may ask the field things, so text, selection and undo state must be in
// order before this is called.
void textChanged(Edit& e) {
  e.modified = true;
  relayout(e);
  NotifyParent(e.hwnd, EN_UPDATE);
  UpdateWindow(e.hwnd);
  NotifyParent(e.hwnd, EN_CHANGE);
}

// Text given to the field as UTF-8: as it is when valid (no copy), else with U+FFFD for
// every byte that is not, made in `storage`.
std::string_view validated(std::string_view s, std::string& storage) {
  // The result points into s or into `storage`, so both must outlive it.
  if (IsValidUtf8(s)) return s;
  storage = CodePointsToUtf8(Utf8ToCodePoints(s));
  return storage;
}

// Single-line fields keep the first line of what is inserted.
std::string_view firstLineOnly(const Edit& e, std::string_view s) {
  if (multiLine(e)) return s;
  // Text without a break is kept whole, since the failed search gives a value above its size.
  // "ab\r\ncd" gives "ab", and text that begins with a break gives nothing.
  return s.substr(0, std::min(s.size(), s.find_first_of("\r\n")));
}

// The last change becomes undoable: it replaces the characters [a, b).
void saveUndo(Edit& e, size_t a, size_t b) {
  // Must run before the text is replaced, while [a, b) still holds the old characters. The
  // inserted count begins at 0 and replaceSelection adds to it.
  e.undoRemoved = e.text.slice(a, b);
  e.undoAt = a;
  e.undoInserted = 0;
  e.undoAnchor = e.anchor;
  e.undoCaret = e.caret;
  e.canUndo = true;
}

// Replaces the selection with valid UTF-8 s, cut to the limit. undoable: make the
// change undoable (typing: extend the typing group). Returns false when nothing changed.
bool replaceSelection(Edit& e, std::string_view s, bool undoable, bool typing) {
  // Cut to one line first, so that the limit counts only what can go in.
  s = firstLineOnly(e, s);
  size_t n = EditText::charsOf(s);
  size_t a = selStart(e), b = selEnd(e);
  // What stays once the selection is gone. With 8 characters, 2 of them selected, and a limit of
  // 10, 6 remain and there is room for 4 of 7 inserted ones.
  size_t remaining = e.text.size() - (b - a);
  bool cut = false;
  if (remaining + n > e.limit) {
    // The text can already be over the limit, as WM_SETTEXT does not check it; the room is then 0
    // instead of wrapping round.
    size_t room = e.limit > remaining ? e.limit - remaining : 0;
    // False for a pure deletion in a text over its limit: nothing is inserted, so nothing is cut
    // and EN_MAXTEXT is not sent.
    if (room < n) {
      s = s.substr(0, Utf8PrefixBytes(s, room, false));
      n = room;
      cut = true;
    }
  }
  if (cut) NotifyParent(e.hwnd, EN_MAXTEXT);
  // Nothing goes in or out, so the modified flag and the last undo step stay as they are.
  if (s.empty() && a == b) return false;
  if (undoable) {
    // Typing joins the last step only when it goes on exactly where that step ended. Three letters
    // typed at 5 keep undoAt = 5 while undoInserted grows to 3, and one undo takes out all three.
    const bool extends =
        typing && e.typingGroup && e.canUndo && a == b && a == e.undoAt + e.undoInserted;
    if (!extends) saveUndo(e, a, b);
    e.undoInserted += n;
  } else {
    // The stored undo positions belong to the text before this change and would no longer fit.
    e.canUndo = false;
  }
  e.typingGroup = typing;
  e.text.replace(a, b, s);
  // Set before textChanged, whose notifications let the parent read the selection.
  e.anchor = e.caret = a + n;
  textChanged(e);
  scrollCaretIntoView(e);
  restartCaret(e);
  return true;
}

std::string selectedText(const Edit& e) {
  return e.text.slice(selStart(e), selEnd(e));
}

// Does not scroll: a program that wants the caret in view sends EM_SCROLLCARET after EM_SETSEL.
// Positions past the end are moved to the end.
void setSelection(Edit& e, size_t anchor, size_t caret) {
  e.anchor = std::min(anchor, e.text.size());
  e.caret = std::min(caret, e.text.size());
  e.typingGroup = false;
  restartCaret(e);
  invalidate(e);
}

// Moves the caret (extending the selection with Shift) and scrolls it into view.
void moveCaret(Edit& e, size_t pos, bool extend) {
  pos = std::min(pos, e.text.size());
  e.caret = pos;
  if (!extend) e.anchor = pos;
  // What is typed after a move becomes an undo step of its own, even if the caret came back to
  // where it was.
  e.typingGroup = false;
  scrollCaretIntoView(e);
  restartCaret(e);
}

// Whatever is not a space or line break belongs to a word, so "foo,bar" is one word.
bool isWordChar(char32_t c) {
  return !isSpace(c);
}

// Moves a cursor back over the characters before it while `keep` holds for them.
template <typename Keep>
void backWhile(const EditText& t, EditText::Cursor& c, Keep keep) {
  while (c.pos > 0) {
    // The step is tried on a copy and taken over only when the character is wanted, so the cursor
    // stops beside the first one refused.
    EditText::Cursor before = c;
    if (!keep(t.prev(before))) return;
    c = before;
  }
}

// Moves a cursor forward over the characters at it while `keep` holds for them.
template <typename Keep>
void forwardWhile(const EditText& t, EditText::Cursor& c, Keep keep) {
  while (c.pos < t.size()) {
    EditText::Cursor after = c;
    if (!keep(t.next(after))) return;
    c = after;
  }
}

// Spaces first, then the word: in "ab  cd" the end goes to 4, and 4 goes to 0. Line breaks count
// as spaces, so the move crosses lines.
size_t wordLeft(const Edit& e, size_t pos) {
  EditText::Cursor c = e.text.cursorAt(pos);
  backWhile(e.text, c, isSpace);
  backWhile(e.text, c, isWordChar);
  return c.pos;
}

// The other order than wordLeft, so it stops at the start of the next word: in "ab  cd" 0 goes to
// 4.
size_t wordRight(const Edit& e, size_t pos) {
  EditText::Cursor c = e.text.cursorAt(pos);
  forwardWhile(e.text, c, isWordChar);
  forwardWhile(e.text, c, isSpace);
  return c.pos;
}

// The previous character position, stepping over a "\r\n" pair as one.
size_t prevPos(const Edit& e, size_t pos) {
  if (pos == 0) return 0;
  if (pos >= 2) {
    // Looking at bytes works here because '\r' and '\n' take one byte in UTF-8 and do not occur
    // inside longer characters. The check for pos >= 2 keeps both indexes in the text.
    const std::string& s = e.text.utf8();
    const size_t b = e.text.byteOf(pos);
    if (s[b - 1] == '\n' && s[b - 2] == '\r') return pos - 2;
  }
  return pos - 1;
}
size_t nextPos(const Edit& e, size_t pos) {
  // breakAt gives the length of the line break at pos, or 0 for another character, which is then
  // stepped over as one. At the end of the text the position stays.
  size_t br = e.text.breakAt(pos);
  return std::min(e.text.size(), pos + std::max<size_t>(1, br));
}

// Signed arithmetic, so that going above the first line clamps to 0 instead of wrapping. The caret
// is left where it is and may go out of view.
void scrollLines(Edit& e, long delta) {
  long first = static_cast<long>(firstLine(e)) + delta;
  e.firstLine = static_cast<size_t>(std::clamp<long>(first, 0, static_cast<long>(maxFirstLine(e))));
  invalidate(e);
}

void vscroll(Edit& e, WORD code, int thumb) {
  if (!multiLine(e)) return;
  // Sent before scrolling and for each code, even when the position does not change in the end.
  NotifyParent(e.hwnd, EN_VSCROLL);
  // A page is one row less than is visible, so a line of the old page stays in sight.
  long page = std::max(1, visibleLines(e) - 1);
  switch (code) {
    case SB_LINEUP:
      scrollLines(e, -1);
      break;
    case SB_LINEDOWN:
      scrollLines(e, 1);
      break;
    case SB_PAGEUP:
      scrollLines(e, -page);
      break;
    case SB_PAGEDOWN:
      scrollLines(e, page);
      break;
    case SB_TOP:
      // The whole line count is more than enough; scrollLines stops at the first line.
      scrollLines(e, -static_cast<long>(lineCount(e)));
      break;
    case SB_BOTTOM:
      scrollLines(e, static_cast<long>(lineCount(e)));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The thumb names a line, not a distance, so it is turned into one.
      scrollLines(e, static_cast<long>(thumb) - static_cast<long>(firstLine(e)));
      break;
    default:
      break;
  }
}

// Draws the whole field on each call, in layers: background, border, each line with its selection,
// the caret, and the scroll bar last.
void paint(Edit& e) {
  HDC hdc = GetDC(e.hwnd);
  if (!hdc) return;
  RECT client = clientRect(e);
  bool enabled = IsWindowEnabled(e.hwnd);
  // Read-only and disabled fields look like labels and ask the parent with WM_CTLCOLORSTATIC, so a
  // parent's handler must tell them apart by the window in lParam.
  bool asStatic = readOnly(e) || !enabled;
  SelectObject(hdc, fontOf(e));
  // Set before the parent is asked, so that its handler can put its own colours over these.
  SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(hdc, GetSysColor(asStatic ? COLOR_BTNFACE : COLOR_WINDOW));
  HBRUSH brush = 0;
  if (HWND parent = GetParent(e.hwnd))
    brush = static_cast<HBRUSH>(SendMessage(parent, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                            static_cast<WPARAM>(hdc), static_cast<LPARAM>(e.hwnd)));
  // A parent that gives no brush, or no parent at all, leaves the system's colour.
  if (!brush) brush = GetSysColorBrush(asStatic ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRect(hdc, &client, brush);
  // Set again after the parent's answer: a disabled field is grey whatever colour the parent
  // chose.
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  // Read back to pick up the parent's colour, because selected characters change it on the DC and
  // the others need it again.
  COLORREF textColor = GetTextColor(hdc);
  // Else the characters would be drawn with a box of the background colour over the highlight and
  // the parent's brush.
  SetBkMode(hdc, TRANSPARENT);
  if (hasBorder(e)) DrawSunkenEdge(hdc, client);

  RECT f = formatRect(e);
  bool showSel = e.focused || (style(e) & ES_NOHIDESEL);
  size_t s0 = selStart(e), s1 = selEnd(e);
  // One row more than fits whole, for the line cut off at the bottom.
  int rows = visibleLines(e) + 1;
  const size_t first = firstLine(e), count = lineCount(e);
  for (int row = 0; row < rows; ++row) {
    size_t li = first + row;
    if (li >= count) break;
    const EditLine l = lineAt(e, li);
    int y = f.top + row * e.lineHeight;
    if (y >= f.bottom) break;
    int x0 = f.left + alignOffset(e, l) - e.xOffset;
    int x = 0;
    EditText::Cursor c{l.start, l.byte};
    for (size_t i = l.start; i < l.start + l.length; ++i) {
      // Cursor and x must go on even for characters out of view, since those after them are placed
      // from both.
      const char32_t ch = e.text.next(c);
      int a = e.text.advance(ch, x);
      int left = x0 + x;
      x += a;
      if (left + a < f.left || left > f.right) continue;
      bool sel = showSel && i >= s0 && i < s1;
      if (sel) {
        // Kept within the formatting rectangle, so that a character half scrolled out does not
        // highlight the border or the bar.
        RECT hr{std::max<LONG>(left, f.left), y, std::min<LONG>(left + a, f.right),
                y + e.lineHeight};
        FillRect(hdc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      // A tab has nothing to draw but its highlight.
      if (ch == U'\t') continue;
      SetTextColor(hdc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
      TextOutW(hdc, left, y, CodePointsToUtf8(std::u32string_view(&ch, 1)), 1);
    }
    // A selected line break shows as a little selected space.
    if (showSel && l.next > l.start + l.length && l.start + l.length >= s0 &&
        l.start + l.length < s1) {
      RECT hr{x0 + x, y, x0 + x + e.aveCharWidth / 2, y + e.lineHeight};
      FillRect(hdc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
  }
  if (e.focused && e.caretOn) {
    POINT p = posToPoint(e, e.caret);
    if (p.x >= f.left - 1 && p.x <= f.right && p.y >= f.top && p.y < f.bottom) {
      RECT cr{p.x, p.y, p.x + 1, std::min<LONG>(p.y + e.lineHeight, f.bottom)};
      FillRect(hdc, &cr, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  if (hasVScroll(e)) {
    int n = static_cast<int>(count);
    // The range 0 to n - 1, the page and the position must match what onMouse gives to
    // VerticalScrollBarPart, or a click would hit another part than the one drawn.
    DrawVerticalScrollBar(hdc, scrollBarRect(e), 0, n - 1, visibleLines(e),
                          static_cast<int>(first));
  }
  ReleaseDC(e.hwnd, hdc);
}

bool inScrollBar(const Edit& e, POINT p) {
  if (!hasVScroll(e)) return false;
  RECT r = scrollBarRect(e);
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Writes just the members that fMask asks for. A bar other than the vertical one, or a single-line
// field, reports zeros.
void fillScrollInfo(Edit& e, int bar, SCROLLINFO* si) {
  if (bar != SB_VERT || !multiLine(e)) {
    if (si->fMask & SIF_RANGE) si->nMin = si->nMax = 0;
    if (si->fMask & SIF_PAGE) si->nPage = 0;
    if (si->fMask & SIF_POS) si->nPos = 0;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = 0;
    return;
  }
  int n = static_cast<int>(lineCount(e));
  if (si->fMask & SIF_RANGE) {
    si->nMin = 0;
    // The highest position a scroll can reach is nMax - nPage + 1, which equals maxFirstLine: 99 -
    // 7 + 1 = 93 for 100 lines.
    si->nMax = n - 1;
  }
  if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(visibleLines(e));
  if (si->fMask & SIF_POS) si->nPos = static_cast<int>(firstLine(e));
  if (si->fMask & SIF_TRACKPOS)
    si->nTrackPos = e.thumbTracking ? e.trackPos : static_cast<int>(firstLine(e));
}

// Selecting all and the four commands come before the read-only check, as a read-only field can
// still be selected and copied from. The commands are sent as messages, whose steps check for
// themselves whether the field may change.
LRESULT onChar(Edit& e, char32_t c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      setSelection(e, 0, e.text.size());
      return 0;
    case 0x03:
      SendMessage(e.hwnd, WM_COPY, 0, 0);
      return 0;
    case 0x16:
      SendMessage(e.hwnd, WM_PASTE, 0, 0);
      return 0;
    case 0x18:
      SendMessage(e.hwnd, WM_CUT, 0, 0);
      return 0;
    case 0x1A:
      SendMessage(e.hwnd, WM_UNDO, 0, 0);
      return 0;
    default:
      break;
  }
  if (readOnly(e)) return 0;
  if (c == 0x08) {
    if (selStart(e) == selEnd(e)) {
      if (e.caret == 0) return 0;
      // With nothing selected, Backspace selects what is before the caret and deletes that;
      // prevPos takes a "\r\n" pair whole.
      e.anchor = prevPos(e, e.caret);
    }
    replaceSelection(e, "", true, false);
    return 0;
  }
  if (c == U'\r' || c == U'\n') {
    // Not marked as typing, so each line break is its own undo step. A single-line field ignores
    // the key.
    if (multiLine(e)) replaceSelection(e, "\r\n", true, false);
    return 0;
  }
  if (c == U'\t') {
    if (multiLine(e)) replaceSelection(e, "\t", true, true);
    return 0;
  }
  if (c < 0x20 || c == 0x7F) return 0;
  replaceSelection(e, CodePointsToUtf8(std::u32string_view(&c, 1)), true, true);
  return 0;
}

LRESULT onKeyDown(Edit& e, int vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Taken before the caret or the view moves: Home, End and moveLine all mean the line the caret
  // was on when the key came.
  size_t li = lineOf(e, e.caret);
  const EditLine l = lineAt(e, li);
  // Aims at the same x one or more rows away. That x is taken from the caret each time and not
  // remembered, so passing a short line moves the column for good.
  auto moveLine = [&](long delta) {
    POINT p = posToPoint(e, e.caret);
    long target =
        std::clamp<long>(static_cast<long>(li) + delta, 0, static_cast<long>(lineCount(e)) - 1);
    RECT f = formatRect(e);
    long row = target - static_cast<long>(firstLine(e));
    moveCaret(e, pointToPos(e, POINT{p.x, static_cast<LONG>(f.top + row * e.lineHeight)}), shift);
    // pointToPos clamps to the visible rows; fix the line when it lies outside them.
    if (lineOf(e, e.caret) != static_cast<size_t>(target)) {
      const EditLine t = lineAt(e, static_cast<size_t>(target));
      // The column, in characters, where the first try landed; it is used again on the wanted
      // line, up to that line's end.
      const size_t column = e.caret - lineAt(e, lineOf(e, e.caret)).start;
      moveCaret(e, std::min(t.start + t.length, t.start + column), shift);
    }
  };
  switch (vk) {
    case VK_LEFT:
      // Without Shift or Ctrl an arrow only drops the selection, leaving the caret at its start
      // for Left and at its end for Right.
      if (!shift && selStart(e) != selEnd(e) && !ctrl)
        moveCaret(e, selStart(e), false);
      else
        moveCaret(e, ctrl ? wordLeft(e, e.caret) : prevPos(e, e.caret), shift);
      return 0;
    case VK_RIGHT:
      if (!shift && selStart(e) != selEnd(e) && !ctrl)
        moveCaret(e, selEnd(e), false);
      else
        moveCaret(e, ctrl ? wordRight(e, e.caret) : nextPos(e, e.caret), shift);
      return 0;
    case VK_HOME:
      moveCaret(e, ctrl ? 0 : l.start, shift);
      return 0;
    case VK_END:
      moveCaret(e, ctrl ? e.text.size() : l.start + l.length, shift);
      return 0;
    case VK_UP:
      if (multiLine(e)) moveLine(-1);
      return 0;
    case VK_DOWN:
      if (multiLine(e)) moveLine(1);
      return 0;
    case VK_PRIOR:
      if (multiLine(e)) {
        // The view goes first and the caret follows by as many lines, so the caret keeps its row
        // on the screen unless the start of the text is reached.
        scrollLines(e, -(visibleLines(e) - 1));
        moveLine(-(visibleLines(e) - 1));
      }
      return 0;
    case VK_NEXT:
      if (multiLine(e)) {
        scrollLines(e, visibleLines(e) - 1);
        moveLine(visibleLines(e) - 1);
      }
      return 0;
    case VK_DELETE:
      if (shift) {
        // No check here: the WM_CUT step ignores read-only fields.
        SendMessage(e.hwnd, WM_CUT, 0, 0);
      } else if (!readOnly(e)) {
        if (selStart(e) == selEnd(e)) {
          if (e.caret >= e.text.size()) return 0;
          e.anchor = nextPos(e, e.caret);
        }
        replaceSelection(e, "", true, false);
      }
      return 0;
    case VK_INSERT:
      if (shift)
        SendMessage(e.hwnd, WM_PASTE, 0, 0);
      else if (ctrl)
        SendMessage(e.hwnd, WM_COPY, 0, 0);
      return 0;
    default:
      return 0;
  }
}

// On a space or tab, takes the run of that same character, so tabs and spaces are not mixed.
// Elsewhere it takes the word on both sides; a line break gives the word before it, so position 2
// in "ab\r\n" selects 0 to 2.
void selectWordAt(Edit& e, size_t pos) {
  EditText::Cursor a = e.text.cursorAt(pos), b = a;
  if (pos < e.text.size() && isSpace(e.text.at(pos)) && !e.text.breakAt(pos)) {
    const char32_t run = e.text.at(pos);
    const auto same = [run](char32_t c) { return c == run; };
    backWhile(e.text, a, same);
    forwardWhile(e.text, b, same);
  } else {
    backWhile(e.text, a, isWordChar);
    forwardWhile(e.text, b, isWordChar);
  }
  setSelection(e, a.pos, b.pos);
}

// Swaps the stored change with the one in the text. If "xyz" replaced "ab" at 4, undoing puts "ab"
// back, keeps "xyz" as the removed text and sets undoInserted to 2, ready to redo. canUndo stays
// true.
void undo(Edit& e) {
  if (!e.canUndo || readOnly(e)) return;
  const size_t end = e.undoAt + e.undoInserted;
  // Must be copied out before the text is replaced.
  std::string undone = e.text.slice(e.undoAt, end);
  const size_t restored = EditText::charsOf(e.undoRemoved);
  e.text.replace(e.undoAt, end, e.undoRemoved);
  e.undoRemoved = std::move(undone);
  e.undoInserted = restored;
  std::swap(e.anchor, e.undoAnchor);
  std::swap(e.caret, e.undoCaret);
  e.anchor = std::min(e.anchor, e.text.size());
  e.caret = std::min(e.caret, e.text.size());
  e.typingGroup = false;
  textChanged(e);
  scrollCaretIntoView(e);
}

LRESULT onMouse(Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != e.hwnd) SetFocus(e.hwnd);
      if (inScrollBar(e, p)) {
        RECT r = scrollBarRect(e);
        int n = static_cast<int>(lineCount(e));
        WORD part = VerticalScrollBarPart(r, 0, n - 1, visibleLines(e),
                                          static_cast<int>(firstLine(e)), p.y);
        // Pressing the thumb starts a drag and scrolls nothing yet; the arrows and the track
        // scroll at once through WM_VSCROLL.
        if (part == SB_THUMBTRACK) {
          e.thumbTracking = true;
          e.trackPos = static_cast<int>(firstLine(e));
          SetCapture(e.hwnd);
        } else {
          SendMessage(e.hwnd, WM_VSCROLL, part, 0);
        }
        return 0;
      }
      size_t pos = pointToPos(e, p);
      if (msg == WM_LBUTTONDBLCLK) {
        selectWordAt(e, pos);
        return 0;
      }
      moveCaret(e, pos, (wParam & MK_SHIFT) != 0);
      e.tracking = true;
      // With the capture, moves outside the window still arrive, and a selection can be drawn on
      // past the edges while the field scrolls.
      SetCapture(e.hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e.thumbTracking) {
        RECT r = scrollBarRect(e);
        // The way the thumb can travel, less the arrow at each end. At least 1, because it divides
        // below.
        int track = std::max(1, static_cast<int>(r.bottom - r.top) - 2 * kSystemScrollBarWidth);
        int n = static_cast<int>(lineCount(e));
        int range = std::max(0, n - visibleLines(e));
        // Shares the track evenly among range + 1 positions: 50 pixels down a track of 100, with a
        // range of 93, gives 50 * 94 / 100 = 47. Beyond the ends it clamps.
        int pos = std::clamp(
            (p.y - static_cast<int>(r.top) - kSystemScrollBarWidth) * (range + 1) / track, 0,
            range);
        // Many moves stay on the same line; only a new one scrolls and notifies the parent.
        if (pos != e.trackPos) {
          e.trackPos = pos;
          SendMessage(e.hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        }
      } else if (e.tracking && (wParam & MK_LBUTTON)) {
        moveCaret(e, pointToPos(e, p), true);
      }
      return 0;
    case WM_LBUTTONUP:
      // Looked at before the capture is released, since WM_CAPTURECHANGED clears both drag flags.
      if (e.thumbTracking) {
        e.thumbTracking = false;
        SendMessage(e.hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, e.trackPos), 0);
      }
      e.tracking = false;
      if (GetCapture() == e.hwnd) ReleaseCapture();
      return 0;
    case WM_RBUTTONUP: {
      POINT s = p;
      // WM_CONTEXTMENU carries screen coordinates, while mouse messages carry client ones.
      ClientToScreen(e.hwnd, &s);
      SendMessage(e.hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(e.hwnd), MAKELPARAM(s.x, s.y));
      return 0;
    }
    default:
      return 0;
  }
}

// Replaces the whole text, as WM_SETTEXT and the window's creation do.
void setText(Edit& e, const char* s) {
  // Declared out here so that it lives until assign has read the view. A null pointer counts as
  // empty text.
  std::string storage;
  e.text.assign(firstLineOnly(e, validated(s ? s : "", storage)));
}

// After the whole text was replaced: the caret at the start, the first line in view,
// nothing to undo, and the change told.
void textReplaced(Edit& e) {
  e.anchor = e.caret = 0;
  e.firstLine = 0;
  e.xOffset = 0;
  e.canUndo = false;
  e.typingGroup = false;
  textChanged(e);
  // Comes last because textChanged sets it: text given by the program does not count as an edit of
  // the user.
  e.modified = false;
}

// Sends no change notices, unlike WM_SETTEXT. `ref` stays good after the move, because only the
// ownership goes to the map.
LRESULT onCreate(HWND hwnd, const CREATESTRUCT* cs) {
  auto e = std::make_unique<Edit>();
  e->hwnd = hwnd;
  Edit& ref = *e;
  edits()[hwnd] = std::move(e);
  setFontMetrics(ref);
  setText(ref, cs ? cs->lpszName : nullptr);
  return TRUE;
}

// The steps of the field's window procedure, one for each message it answers.

LRESULT answerNcDestroy(Edit& e, const WindowMessage& m) {
  KillTimer(m.hwnd, kCaretTimer);
  if (e.measureDc) DeleteDC(e.measureDc);
  edits().erase(m.hwnd);  // e is gone from here on
  return m.byDefault();
}

LRESULT answerSetText(Edit& e, const WindowMessage& m) {
  setText(e, reinterpret_cast<const char*>(m.lParam));
  textReplaced(e);
  return TRUE;
}

LRESULT answerGetTextLength(Edit& e, const WindowMessage&) {
  // In bytes of UTF-8, without the terminating NUL, so a buffer for WM_GETTEXT needs one more.
  return static_cast<LRESULT>(e.text.utf8().size());
}

LRESULT answerGetText(Edit& e, const WindowMessage& m) {
  char* buffer = reinterpret_cast<char*>(m.lParam);
  // A size of 0 has no room even for the NUL and would wrap in the subtraction below.
  if (!buffer || m.wParam == 0) return 0;
  // Whole characters that fit with the terminating NUL: the text is valid UTF-8, so
  // it is cut before the first byte of a character.
  const std::string& s = e.text.utf8();
  // wParam counts bytes with the NUL. For "aé", which takes 3 bytes, a size of 3 allows 2; the cut
  // would fall inside "é", so it moves back to 1 and "a" is returned.
  size_t n = std::min(s.size(), static_cast<size_t>(m.wParam) - 1);
  while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, s.data(), n);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT answerSetFont(Edit& e, const WindowMessage& m) {
  e.font = static_cast<HFONT>(m.wParam);
  setFontMetrics(e);
  relayout(e);
  if (LOWORD(m.lParam)) UpdateWindow(m.hwnd);
  return 0;
}

LRESULT answerGetFont(Edit& e, const WindowMessage&) {
  return static_cast<LRESULT>(e.font);
}

// A new size or style: the lines are laid out again.
LRESULT answerResized(Edit& e, const WindowMessage& m) {
  relayout(e);
  return m.byDefault();
}

LRESULT answerEnable(Edit& e, const WindowMessage&) {
  invalidate(e);
  return 0;
}

LRESULT answerPaint(Edit& e, const WindowMessage& m) {
  paint(e);
  // paint draws through GetDC, which leaves the window marked for painting; without this WM_PAINT
  // would keep coming.
  ValidateRect(m.hwnd, nullptr);
  return 0;
}

LRESULT answerSetFocus(Edit& e, const WindowMessage& m) {
  e.focused = true;
  restartCaret(e);
  invalidate(e);
  NotifyParent(m.hwnd, EN_SETFOCUS);
  return 0;
}

LRESULT answerKillFocus(Edit& e, const WindowMessage& m) {
  e.focused = false;
  // Hides the caret at once. The repaint also hides the selection unless the style has
  // ES_NOHIDESEL.
  e.caretOn = false;
  KillTimer(m.hwnd, kCaretTimer);
  invalidate(e);
  NotifyParent(m.hwnd, EN_KILLFOCUS);
  return 0;
}

// The caret's blink.
LRESULT answerTimer(Edit& e, const WindowMessage& m) {
  // A timer set on this window under another id is not the caret's.
  if (m.wParam != kCaretTimer) return m.byDefault();
  e.caretOn = !e.caretOn && e.focused;
  invalidate(e);
  return 0;
}

LRESULT answerGetDlgCode(Edit& e, const WindowMessage&) {
  // In a dialog a multi-line field asks for all keys, so that Enter and Tab reach it instead of
  // the dialog.
  return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiLine(e) ? DLGC_WANTALLKEYS : 0);
}

LRESULT answerChar(Edit& e, const WindowMessage& m) {
  return onChar(e, static_cast<char32_t>(m.wParam));
}

LRESULT answerKeyDown(Edit& e, const WindowMessage& m) {
  return onKeyDown(e, static_cast<int>(m.wParam));
}

// The context-menu key opens the menu at the caret when it is let go.
LRESULT answerKeyUp(Edit&, const WindowMessage& m) {
  if (m.wParam == static_cast<WPARAM>(VK_APPS))
    SendMessage(m.hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(m.hwnd), -1);
  return 0;
}

LRESULT answerMouse(Edit& e, const WindowMessage& m) {
  return onMouse(e, m.msg, m.wParam, m.lParam);
}

LRESULT answerCaptureChanged(Edit& e, const WindowMessage&) {
  // Losing the capture ends a drag where it stands, without a final SB_THUMBPOSITION.
  e.tracking = false;
  e.thumbTracking = false;
  return 0;
}

LRESULT answerMouseWheel(Edit& e, const WindowMessage& m) {
  if (!multiLine(e)) return m.byDefault();
  // The high word is signed: positive when the wheel turns away from the user.
  int delta = static_cast<int16_t>(HIWORD(m.wParam));
  // Whole notches only. A delta of 240 is 2 notches and scrolls up 6 lines; less than one notch
  // does nothing.
  int notches = delta / WHEEL_DELTA;
  if (notches == 0) return 0;
  NotifyParent(m.hwnd, EN_VSCROLL);
  scrollLines(e, -static_cast<long>(notches) * kWheelLines);
  return 0;
}

LRESULT answerVScroll(Edit& e, const WindowMessage& m) {
  vscroll(e, LOWORD(m.wParam), static_cast<int16_t>(HIWORD(m.wParam)));
  return 0;
}

// The menu at the pointer, or at the caret when it came from the keyboard (-1).
LRESULT answerContextMenu(Edit& e, const WindowMessage& m) {
  POINT s{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  if (m.lParam == -1) {
    // The caret's point is in client coordinates and must be converted; the pointer's is already
    // on the screen.
    s = posToPoint(e, e.caret);
    ClientToScreen(m.hwnd, &s);
  }
  if (GetFocus() != m.hwnd) SetFocus(m.hwnd);
  ShowEditContextMenu(m.hwnd, s);
  return 0;
}

LRESULT answerCopy(Edit& e, const WindowMessage& m) {
  // With nothing selected the clipboard keeps what it has.
  if (selStart(e) != selEnd(e)) SetClipboardText(selectedText(e), m.hwnd);
  return 0;
}

LRESULT answerCut(Edit& e, const WindowMessage& m) {
  if (readOnly(e) || selStart(e) == selEnd(e)) return 0;
  // Copied first, as the next step removes the text it is read from.
  SetClipboardText(selectedText(e), m.hwnd);
  replaceSelection(e, "", true, false);
  return 0;
}

LRESULT answerClear(Edit& e, const WindowMessage&) {
  if (!readOnly(e)) replaceSelection(e, "", true, false);
  return 0;
}

LRESULT answerPaste(Edit& e, const WindowMessage&) {
  if (readOnly(e)) return 0;
  std::optional<std::string> clip = GetClipboardText();
  std::string storage;
  // The whole paste is one undo step. replaceSelection keeps just its first line in a single-line
  // field.
  if (clip) replaceSelection(e, validated(*clip, storage), true, false);
  return 0;
}

LRESULT answerUndo(Edit& e, const WindowMessage&) {
  undo(e);
  return e.canUndo ? TRUE : FALSE;
}

LRESULT answerCanUndo(Edit& e, const WindowMessage&) {
  return e.canUndo ? TRUE : FALSE;
}

LRESULT answerEmptyUndoBuffer(Edit& e, const WindowMessage&) {
  e.canUndo = false;
  e.typingGroup = false;
  return 0;
}

LRESULT answerGetSel(Edit& e, const WindowMessage& m) {
  DWORD a = static_cast<DWORD>(selStart(e)), b = static_cast<DWORD>(selEnd(e));
  if (m.wParam) *reinterpret_cast<DWORD*>(m.wParam) = a;
  if (m.lParam) *reinterpret_cast<DWORD*>(m.lParam) = b;
  // Each half of the result is capped at 0xFFFF; for longer texts the exact positions come through
  // the two pointers.
  return static_cast<LRESULT>(MAKELPARAM(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF)));
}

LRESULT answerSetSel(Edit& e, const WindowMessage& m) {
  // Narrowed to 32 bits so that -1 reads as negative whether or not the caller extended its sign.
  long a = static_cast<long>(static_cast<int32_t>(m.wParam));
  long b = static_cast<long>(static_cast<int32_t>(m.lParam));
  size_t n = e.text.size();
  // A negative start drops the selection and leaves the caret; a negative end means the end of the
  // text, so 0 and -1 select everything. The second value is where the caret goes: 5 and 2 select
  // backwards.
  if (a < 0) {
    setSelection(e, e.caret, e.caret);
    return 0;
  }
  size_t sa = std::min<size_t>(static_cast<size_t>(a), n);
  size_t sb = b < 0 ? n : std::min<size_t>(static_cast<size_t>(b), n);
  setSelection(e, sa, sb);
  return 0;
}

LRESULT answerReplaceSel(Edit& e, const WindowMessage& m) {
  const char* s = reinterpret_cast<const char*>(m.lParam);
  // The program's own insertion bypasses the read-only state, as it does in fields
  // the user cannot type into (logs).
  std::string storage;
  // With wParam 0 the insertion cannot be undone, and the step kept before it is dropped too.
  replaceSelection(e, validated(s ? s : "", storage), m.wParam != 0, false);
  return 0;
}

LRESULT answerScrollCaret(Edit& e, const WindowMessage&) {
  scrollCaretIntoView(e);
  return TRUE;
}

LRESULT answerGetLineCount(Edit& e, const WindowMessage&) {
  return static_cast<LRESULT>(lineCount(e));
}

// A multi-line field's first line in view; a single-line one's first character in view.
LRESULT answerGetFirstVisibleLine(Edit& e, const WindowMessage&) {
  if (!multiLine(e))
    return static_cast<LRESULT>(pointToPos(e, POINT{formatRect(e).left, formatRect(e).top}));
  return static_cast<LRESULT>(firstLine(e));
}

LRESULT answerLineScroll(Edit& e, const WindowMessage& m) {
  if (!multiLine(e)) return FALSE;
  // lParam is a number of lines with a sign, positive towards the end.
  scrollLines(e, static_cast<long>(static_cast<int32_t>(m.lParam)));
  return TRUE;
}

LRESULT answerLineIndex(Edit& e, const WindowMessage& m) {
  long line = static_cast<long>(static_cast<int32_t>(m.wParam));
  // A negative number asks for the caret's line; one past the last line answers -1.
  if (line < 0) line = static_cast<long>(lineOf(e, e.caret));
  if (static_cast<size_t>(line) >= lineCount(e)) return -1;
  return static_cast<LRESULT>(lineAt(e, static_cast<size_t>(line)).start);
}

// The position a message names in wParam, the caret's when it is negative.
size_t positionOrCaret(const Edit& e, WPARAM wParam) {
  long pos = static_cast<long>(static_cast<int32_t>(wParam));
  return pos < 0 ? e.caret : std::min<size_t>(static_cast<size_t>(pos), e.text.size());
}

LRESULT answerLineLength(Edit& e, const WindowMessage& m) {
  // wParam is a position in the text, not a line number. The length counts characters and leaves
  // out the line break.
  return static_cast<LRESULT>(lineAt(e, lineOf(e, positionOrCaret(e, m.wParam))).length);
}

LRESULT answerLineFromChar(Edit& e, const WindowMessage& m) {
  return static_cast<LRESULT>(lineOf(e, positionOrCaret(e, m.wParam)));
}

// The line into the buffer whose first two bytes give its size, whole characters only.
LRESULT answerGetLine(Edit& e, const WindowMessage& m) {
  char* buffer = reinterpret_cast<char*>(m.lParam);
  if (!buffer || m.wParam >= lineCount(e)) return 0;
  // Low byte first: 0 and 1 mean 256. Must be read before the line is copied over these bytes.
  size_t size =
      static_cast<unsigned char>(buffer[0]) | (static_cast<unsigned char>(buffer[1]) << 8);
  const EditLine l = lineAt(e, m.wParam);
  std::string s = e.text.slice(l.start, l.start + l.length);
  size_t n = std::min(s.size(), size);
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  // No NUL is added; the caller goes by the returned count of bytes.
  std::copy(s.begin(), s.begin() + static_cast<long>(n), buffer);
  return static_cast<LRESULT>(n);
}

LRESULT answerLimitText(Edit& e, const WindowMessage& m) {
  long n = static_cast<long>(static_cast<int32_t>(m.wParam));
  // Zero or less brings the default back. Text already longer is kept; the limit holds for what is
  // inserted later.
  e.limit = n <= 0 ? static_cast<size_t>(kEditDefaultLimit) : static_cast<size_t>(n);
  return 0;
}

LRESULT answerGetLimitText(Edit& e, const WindowMessage&) {
  return static_cast<LRESULT>(e.limit);
}

LRESULT answerSetReadOnly(Edit& e, const WindowMessage& m) {
  LONG_PTR s = GetWindowLongPtr(m.hwnd, GWL_STYLE);
  // The style is the only place this is stored, so readOnly() sees it at once; the repaint shows
  // the other background.
  s = m.wParam ? (s | ES_READONLY) : (s & ~static_cast<LONG_PTR>(ES_READONLY));
  SetWindowLongPtr(m.hwnd, GWL_STYLE, s);
  invalidate(e);
  return TRUE;
}

// Tab stops in dialog units, kept in pixels.
LRESULT answerSetTabStops(Edit& e, const WindowMessage& m) {
  if (!multiLine(e)) return FALSE;
  const int* list = reinterpret_cast<const int*>(m.lParam);
  // Cleared first, so a count of 0 or a null list goes back to the default stop.
  e.tabStops.clear();
  size_t n = std::min<size_t>(m.wParam, kMaxTabStops);
  for (size_t i = 0; list && i < n; ++i)
    e.tabStops.push_back(std::max(1, list[i] * e.aveCharWidth / 4));
  // Comes after the list is filled, so that widths asked for from now on use the new stops.
  e.text.tabsChanged();
  relayout(e);
  return TRUE;
}

LRESULT answerGetModify(Edit& e, const WindowMessage&) {
  return e.modified ? TRUE : FALSE;
}

LRESULT answerSetModify(Edit& e, const WindowMessage& m) {
  e.modified = m.wParam != 0;
  return 0;
}

LRESULT answerGetRect(Edit& e, const WindowMessage& m) {
  if (RECT* r = reinterpret_cast<RECT*>(m.lParam)) *r = formatRect(e);
  return 0;
}

LRESULT answerPosFromChar(Edit& e, const WindowMessage& m) {
  // The position just past the last character is allowed and gives the place after it.
  if (m.wParam > e.text.size()) return -1;
  POINT p = posToPoint(e, m.wParam);
  return MAKELPARAM(p.x, p.y);
}

LRESULT answerCharFromPos(Edit& e, const WindowMessage& m) {
  size_t pos = pointToPos(e, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
  // The position is in the low word and its line in the high word, each capped at 0xFFFF.
  return MAKELPARAM(static_cast<int>(std::min<size_t>(pos, 0xFFFF)),
                    static_cast<int>(std::min<size_t>(lineOf(e, pos), 0xFFFF)));
}

LRESULT answerGetScrollInfo(Edit& e, const WindowMessage& m) {
  auto* si = reinterpret_cast<SCROLLINFO*>(m.lParam);
  if (!si || !multiLine(e)) return FALSE;
  fillScrollInfo(e, static_cast<int>(m.wParam), si);
  return TRUE;
}

// Which step answers which message. WM_NCCREATE is not here because a step needs an Edit, and
// EditWndProc makes it on that message.
constexpr MessageStep<Edit> kEditSteps[] = {
    {WM_NCDESTROY, answerNcDestroy},
    {WM_SETTEXT, answerSetText},
    {WM_GETTEXTLENGTH, answerGetTextLength},
    {WM_GETTEXT, answerGetText},
    {WM_SETFONT, answerSetFont},
    {WM_GETFONT, answerGetFont},
    {WM_SIZE, answerResized},
    {WM_STYLECHANGED, answerResized},
    {WM_ENABLE, answerEnable},
    {WM_PAINT, answerPaint},
    {WM_ERASEBKGND, BackgroundErasedByPaint<Edit>},
    {WM_SETFOCUS, answerSetFocus},
    {WM_KILLFOCUS, answerKillFocus},
    {WM_TIMER, answerTimer},
    {WM_GETDLGCODE, answerGetDlgCode},
    {WM_CHAR, answerChar},
    {WM_KEYDOWN, answerKeyDown},
    {WM_KEYUP, answerKeyUp},
    {WM_LBUTTONDOWN, answerMouse},
    {WM_LBUTTONDBLCLK, answerMouse},
    {WM_LBUTTONUP, answerMouse},
    {WM_MOUSEMOVE, answerMouse},
    {WM_RBUTTONUP, answerMouse},
    {WM_CAPTURECHANGED, answerCaptureChanged},
    {WM_MOUSEWHEEL, answerMouseWheel},
    {WM_VSCROLL, answerVScroll},
    {WM_CONTEXTMENU, answerContextMenu},
    {WM_COPY, answerCopy},
    {WM_CUT, answerCut},
    {WM_CLEAR, answerClear},
    {WM_PASTE, answerPaste},
    {WM_UNDO, answerUndo},
    {EM_UNDO, answerUndo},
    {EM_CANUNDO, answerCanUndo},
    {EM_EMPTYUNDOBUFFER, answerEmptyUndoBuffer},
    {EM_GETSEL, answerGetSel},
    {EM_SETSEL, answerSetSel},
    {EM_REPLACESEL, answerReplaceSel},
    {EM_SCROLLCARET, answerScrollCaret},
    {EM_GETLINECOUNT, answerGetLineCount},
    {EM_GETFIRSTVISIBLELINE, answerGetFirstVisibleLine},
    {EM_LINESCROLL, answerLineScroll},
    {EM_LINEINDEX, answerLineIndex},
    {EM_LINELENGTH, answerLineLength},
    {EM_LINEFROMCHAR, answerLineFromChar},
    {EM_GETLINE, answerGetLine},
    {EM_LIMITTEXT, answerLimitText},
    {EM_GETLIMITTEXT, answerGetLimitText},
    {EM_SETREADONLY, answerSetReadOnly},
    {EM_SETTABSTOPS, answerSetTabStops},
    {EM_GETMODIFY, answerGetModify},
    {EM_SETMODIFY, answerSetModify},
    {EM_GETRECT, answerGetRect},
    {EM_POSFROMCHAR, answerPosFromChar},
    {EM_CHARFROMPOS, answerCharFromPos},
    {SBM_GETSCROLLINFO, answerGetScrollInfo},
};

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    // The default handling comes first and its result is not used; onCreate's TRUE lets the
    // creation go on.
    DefWindowProc(hwnd, msg, wParam, lParam);
    return onCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
  }
  Edit* e = find(hwnd);
  if (!e) return DefWindowProc(hwnd, msg, wParam, lParam);
  return AnswerByTable(kEditSteps, *e, WindowMessage{hwnd, msg, wParam, lParam});
}

// Takes over the string without a copy when it is valid and the field is multi-line; otherwise
// setText repairs it or cuts it to one line. For a window that is no field it returns false and
// leaves the string alone.
bool SetEditTextOwned(HWND edit, std::string&& utf8) {
  Edit* e = find(edit);
  if (!e) return false;
  if (multiLine(*e) && IsValidUtf8(utf8))
    e->text.assign(std::move(utf8));
  else
    setText(*e, utf8.c_str());
  textReplaced(*e);
  return true;
}

std::string_view EditTextView(HWND edit) {
  const Edit* e = find(edit);
  // Points into the field's own text, so it holds only until that text changes or the window is
  // destroyed. Empty also when the window is no field.
  return e ? std::string_view(e->text.utf8()) : std::string_view();
}

std::string TakeEditText(HWND edit) {
  Edit* e = find(edit);
  if (!e) return {};
  // Moved out before the parent is told, so what its handlers do with the field does not touch the
  // result.
  std::string text = e->text.release();
  textReplaced(*e);
  return text;
}

}  // namespace win
