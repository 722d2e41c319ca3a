/*
 * Gives each window-system test a fresh start and turns the messages its windows receive into
 * something a test can compare. SetUp registers two window classes that share RecordingProc, so
 * windows made by top and child pass their messages into one process-wide MessageLog before
 * default handling. expectLog then compares that log with a table, entry by entry. Creating a
 * window does not empty the log, so a test interested only in later messages has to clear it once
 * its windows exist.
 */
#include "WmTestSupport.h"

#include <algorithm>
#include <sstream>

namespace win::test {

// Searches the table from the start and falls back to hexadecimal for a number it does not list,
// so an unlisted 1024 reads "0x400".
std::string MessageName(UINT msg) {
  struct Name {
    UINT msg;
    const char* name;
  };
  static const Name kNames[] = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
      {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"},
      {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_DISPLAYCHANGE, "WM_DISPLAYCHANGE"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
      {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
      {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
      {WM_MBUTTONUP, "WM_MBUTTONUP"},
      {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
      {WM_SIZING, "WM_SIZING"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_MOVING, "WM_MOVING"},
      {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
      {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
      {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
      {WM_HOTKEY, "WM_HOTKEY"},
  };
  for (const Name& n : kNames)
    if (n.msg == msg) return n.name;
  std::ostringstream o;
  o << "0x" << std::hex << msg;
  return o.str();
}

// The local static is built on first use and lives until the process ends, so entries and filter
// carry over between tests unless they are cleared.
MessageLog& MessageLog::instance() {
  static MessageLog log;
  return log;
}

// An empty filter lets everything through; setFilter({}) therefore turns filtering off instead of
// silencing the log.
bool MessageLog::wanted(UINT m) const {
  return filter_.empty() || std::find(filter_.begin(), filter_.end(), m) != filter_.end();
}

// Returns copies in recorded order, which stay usable after the log is cleared. Unlike an empty
// filter, an empty list selects nothing.
std::vector<Logged> MessageLog::only(std::initializer_list<UINT> msgs) const {
  std::vector<Logged> out;
  for (const Logged& l : entries_)
    if (std::find(msgs.begin(), msgs.end(), l.msg) != msgs.end()) out.push_back(l);
  return out;
}

std::vector<Logged> MessageLog::of(HWND h) const {
  std::vector<Logged> out;
  for (const Logged& l : entries_)
    if (l.hwnd == h) out.push_back(l);
  return out;
}

// Compares only window and number, not the parameters. A message held back by the filter was not
// recorded, so it counts as absent here.
bool MessageLog::has(HWND h, UINT m) const {
  for (const Logged& l : entries_)
    if (l.hwnd == h && l.msg == m) return true;
  return false;
}

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MessageLog& log = MessageLog::instance();
  // Recorded before the default handling, so that messages DefWindowProc sends in turn appear
  // after the one that caused them.
  if (log.wanted(msg)) log.record(hwnd, msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void WmTest::SetUp() {
  ResetWindowSystemForTests();
  headless::Start();
  // Cleared after the reset and the start, so anything those two cause to be recorded stays out of
  // the test's log.
  log().clear();
  log().setFilter({});
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Rec";
  // A fatal failure here makes the test framework skip the test body, though TearDown still runs.
  ASSERT_NE(RegisterClass(wc), 0);
  // The same structure is registered again, so this class keeps the recording procedure and
  // differs only in name and style.
  wc.lpszClassName = "RecDbl";
  wc.style = CS_DBLCLKS;
  ASSERT_NE(RegisterClass(wc), 0);
}

void WmTest::TearDown() {
  // The reset comes first so that messages recorded while windows go away are dropped by the clear
  // that follows.
  ResetWindowSystemForTests();
  log().clear();
  log().setFilter({});
}

HWND WmTest::top(int x, int y, int w, int h, DWORD style, DWORD ex, HWND owner, const char* cls) {
  HWND hwnd = CreateWindowEx(ex, cls, "top", style, x, y, w, h, owner);
  // The fatal ASSERT form cannot be used in a function that returns a value, so after a failed
  // creation the caller still receives the zero handle.
  EXPECT_NE(hwnd, 0u);
  return hwnd;
}

HWND WmTest::child(HWND parent, int x, int y, int w, int h, DWORD style, const char* cls) {
  // The parent travels in the argument that top uses for the owner, so a caller passing its own
  // style must keep WS_CHILD in it.
  HWND hwnd = CreateWindowEx(0, cls, "child", style, x, y, w, h, parent);
  EXPECT_NE(hwnd, 0u);
  return hwnd;
}

void WmTest::expectLog(const std::vector<HWND>& names, const std::vector<Expect>& expected,
                       const char* what) {
  auto nameOf = [&](HWND h) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == h) return std::to_string(i);
    return std::string("?");
  };
  std::ostringstream got, want;
  for (const Logged& l : log().entries())
    got << "  " << nameOf(l.hwnd) << " " << MessageName(l.msg) << " w=" << l.wParam
        << " l=" << l.lParam << "\n";
  for (const Expect& e : expected) {
    want << "  " << e.window << " " << MessageName(e.msg);
    if (e.checkW) want << " w=" << e.wParam;
    if (e.checkL) want << " l=" << e.lParam;
    want << "\n";
  }
  const auto& got_ = log().entries();
  // Both lists must have the same length; the loop relies on this when it indexes got_ with
  // positions from expected.
  bool same = got_.size() == expected.size();
  for (size_t i = 0; same && i < expected.size(); ++i) {
    const Expect& e = expected[i];
    const Logged& l = got_[i];
    // The index is range-checked before names is read, so a bad Expect::window counts as a
    // mismatch instead of reading outside the vector.
    if (e.window < 0 || size_t(e.window) >= names.size() || names[size_t(e.window)] != l.hwnd ||
        e.msg != l.msg || (e.checkW && e.wParam != l.wParam) || (e.checkL && e.lParam != l.lParam))
      same = false;
  }
  EXPECT_TRUE(same) << what << "\nexpected:\n" << want.str() << "got:\n" << got.str();
}

}  // namespace win::test
