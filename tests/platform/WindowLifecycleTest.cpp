// Creation, destruction, window values, relations and subclassing.
#include <string>
#include <vector>

#include "WmTestSupport.h"

namespace win::test {
namespace {

using WindowLifecycle = WmTest;

TEST_F(WindowLifecycle, CreateVisibleTopLevelSendsCreateSizeMoveShowAndActivation) {
  HWND w = top(10, 20, 100, 50, WS_POPUP | WS_VISIBLE);
  // The first argument of M, MW and MWL is an index into the window list before it, so 0 is w
  // here; MAKELPARAM packs the size 100 x 50 and the position 10, 20.
  expectLog(
      {w},
      {M(0, WM_NCCREATE), M(0, WM_CREATE), MWL(0, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 50)),
       MWL(0, WM_MOVE, 0, MAKELPARAM(10, 20)), MWL(0, WM_SHOWWINDOW, TRUE, 0),
       M(0, WM_WINDOWPOSCHANGING), M(0, WM_WINDOWPOSCHANGED), MW(0, WM_ACTIVATEAPP, TRUE),
       MWL(0, WM_NCACTIVATE, TRUE, 0), MWL(0, WM_ACTIVATE, WA_ACTIVE, 0), MW(0, WM_SETFOCUS, 0)},
      "create visible");
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
}

// Carries lpCreateParams out of the window procedure, since the refused creation leaves no window
// that the test could ask.
LRESULT g_createSeenParam = 0;
// Answers WM_CREATE with -1 before the recording line, so the refused message never reaches the
// log while the others, the destroy messages among them, do.
LRESULT CreateRefusingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    g_createSeenParam = reinterpret_cast<LRESULT>(cs->lpCreateParams);
    EXPECT_EQ(cs->cx, 30);
    EXPECT_EQ(cs->cy, 40);
    EXPECT_STREQ(cs->lpszName, "name");
    return -1;
  }
  MessageLog::instance().record(h, m, wp, lp);
  return DefWindowProc(h, m, wp, lp);
}

TEST_F(WindowLifecycle, CreateRefusedByWmCreateDestroysTheWindow) {
  WNDCLASS wc;
  wc.lpfnWndProc = CreateRefusingProc;
  wc.lpszClassName = "Refuse";
  ASSERT_NE(RegisterClass(wc), 0);
  int param = 7;
  // The class was registered as "Refuse" and is found as "refuse": the lookup ignores case.
  HWND w = CreateWindowEx(0, "refuse", "name", WS_POPUP, 1, 2, 30, 40, 0, 0, 0, &param);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(g_createSeenParam, reinterpret_cast<LRESULT>(&param));
  // CreateWindowEx returned 0, so the log is the only place that still has the handle of the
  // destroyed window.
  auto kinds = log().only({WM_DESTROY, WM_NCDESTROY});
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].msg, WM_DESTROY);
  EXPECT_EQ(kinds[1].msg, WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(kinds[0].hwnd));
  EXPECT_TRUE(UnregisterClass("Refuse")) << "no window of the class is left";
}

TEST_F(WindowLifecycle, CreationFailures) {
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0), 0u);
  EXPECT_EQ(CreateWindowEx(0, "Rec", "", WS_CHILD, 0, 0, 1, 1, 0), 0u) << "child without parent";
  EXPECT_EQ(CreateWindowEx(0, "Rec", "", WS_POPUP, 0, 0, 1, 1, 0x11FF0001u), 0u)
      << "stale parent handle";
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "REC";
  // "REC" collides with the class "Rec" that the other windows here use, so registration returns
  // 0.
  EXPECT_EQ(RegisterClass(wc), 0) << "class names compare without case";
  HWND w = top(0, 0, 10, 10);
  EXPECT_FALSE(UnregisterClass("Rec")) << "class in use";
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(DestroyWindow(w));
}

// Parent, child and owned window are 0, 1 and 2 in the expected log. WM_DESTROY runs down from
// parent to child, WM_NCDESTROY comes back up from child to parent, and both have already reached
// the owned window by then.
TEST_F(WindowLifecycle, DestroyOrderOwnedFirstThenParentBeforeChildrenThenNcDestroyChildrenFirst) {
  HWND p = top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND c = child(p, 10, 10, 50, 50);
  HWND o = top(300, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, p);
  ASSERT_EQ(GetWindow(o, GW_OWNER), p);
  // The expected log holds the deactivation of o, so o, shown last, must be the active window
  // before p is destroyed.
  ASSERT_EQ(GetActiveWindow(), o);
  log().clear();
  DestroyWindow(p);
  expectLog(
      {p, c, o},
      {M(0, WM_WINDOWPOSCHANGING), M(0, WM_WINDOWPOSCHANGED),
       // the owned window goes first, handing the activation on: nothing is left
       M(2, WM_WINDOWPOSCHANGING), M(2, WM_WINDOWPOSCHANGED), MWL(2, WM_NCACTIVATE, FALSE, 0),
       MWL(2, WM_ACTIVATE, WA_INACTIVE, 0), MW(2, WM_ACTIVATEAPP, FALSE),
       MW(0, WM_ACTIVATEAPP, FALSE), MW(2, WM_KILLFOCUS, 0), M(2, WM_DESTROY), M(2, WM_NCDESTROY),
       M(0, WM_DESTROY), M(1, WM_DESTROY), M(1, WM_NCDESTROY), M(0, WM_NCDESTROY)},
      "destroy");
  EXPECT_FALSE(IsWindow(p) || IsWindow(c) || IsWindow(o));
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(WindowLifecycle, WindowValuesAndRelations) {
  HWND p = top(100, 50, 200, 100);
  // For a child window the menu argument carries the control id, read back below through GWL_ID.
  HWND c = CreateWindowEx(0, "Rec", "c", WS_CHILD, 5, 6, 20, 10, p, HMENU(42));
  ASSERT_NE(c, 0u);
  EXPECT_EQ(GetWindowLongPtr(c, GWL_ID), 42);
  EXPECT_EQ(GetParent(c), p);
  EXPECT_EQ(GetParent(p), 0u);
  EXPECT_TRUE(IsChild(p, c));
  EXPECT_FALSE(IsChild(c, p));
  EXPECT_EQ(GetAncestor(c, GA_ROOT), p);
  EXPECT_EQ(GetWindowLongPtr(c, GWL_HWNDPARENT), LONG_PTR(p));

  // SetWindowLongPtr returns the value it replaces, here the initial 0.
  EXPECT_EQ(SetWindowLongPtr(p, GWL_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtr(p, GWL_USERDATA), 1234);

  RECT r;
  ASSERT_TRUE(GetWindowRect(c, &r));
  // The child's 5, 6 is added to the parent's origin 100, 50, giving 105, 56; its size 20 x 10
  // then gives the right and bottom edges 125 and 66.
  EXPECT_EQ(r, (RECT{105, 56, 125, 66}));
  ASSERT_TRUE(GetClientRect(c, &r));
  EXPECT_EQ(r, (RECT{0, 0, 20, 10}));
  POINT pt{1, 2};
  ClientToScreen(c, &pt);
  // 1, 2 inside the child is 105 + 1, 56 + 2 on the screen; taking off the parent's origin 100, 50
  // leaves 6, 8.
  EXPECT_EQ(pt, (POINT{106, 58}));
  ScreenToClient(p, &pt);
  EXPECT_EQ(pt, (POINT{6, 8}));
  POINT pts[2] = {{0, 0}, {3, 3}};
  MapWindowPoints(c, p, pts, 2);
  EXPECT_EQ(pts[0], (POINT{5, 6}));
  EXPECT_EQ(pts[1], (POINT{8, 9}));

  // Owner changes after creation; the owned window is kept above its new owner.
  HWND o = top(0, 0, 10, 10);
  HWND other = top(0, 0, 10, 10);
  // Puts o below other first, so that finding it directly above other afterwards proves that the
  // change of owner moved it.
  SetWindowPos(o, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowLongPtr(o, GWL_HWNDPARENT, LONG_PTR(other));
  EXPECT_EQ(GetWindow(o, GW_OWNER), other);
  EXPECT_EQ(GetWindow(o, GW_HWNDNEXT), other) << "moved right above its owner";
  // other already owns o, so making o the owner of other would close a circle; the call leaves
  // other without an owner.
  SetWindowLongPtr(other, GWL_HWNDPARENT, LONG_PTR(o));
  EXPECT_EQ(GetWindow(other, GW_OWNER), 0u) << "no ownership cycle";

  // SetParent to the desktop makes a top-level window that keeps its coordinates.
  EXPECT_EQ(SetParent(c, 0), p);
  EXPECT_EQ(GetAncestor(c, GA_ROOT), c);
  ASSERT_TRUE(GetWindowRect(c, &r));
  // The numbers 5, 6 stay but now count from the screen's origin, so the far corner is 5 + 20, 6 +
  // 10.
  EXPECT_EQ(r, (RECT{5, 6, 25, 16}));
  // SetParent returns the former parent, which for a top-level window is the desktop window.
  EXPECT_EQ(SetParent(c, p), GetDesktopWindow());
  EXPECT_TRUE(IsChild(p, c));
  EXPECT_EQ(SetParent(p, c), 0u) << "a window cannot go inside its own child";
}

TEST_F(WindowLifecycle, TextGoesThroughMessages) {
  HWND w = CreateWindowEx(0, "Rec", "first", WS_POPUP, 0, 0, 10, 10, 0);
  EXPECT_EQ(GetWindowText(w), "first");
  log().clear();
  EXPECT_TRUE(SetWindowText(w, "Orvel \xC3\xA9"));
  EXPECT_EQ(GetWindowText(w), "Orvel \xC3\xA9");
  EXPECT_TRUE(log().has(w, WM_SETTEXT));
  EXPECT_TRUE(log().has(w, WM_GETTEXT));
  char small[4];
  // A buffer of 4 holds three characters and the terminating NUL; the count returned leaves the
  // NUL out.
  EXPECT_EQ(GetWindowText(w, small, 4), 3);
  EXPECT_STREQ(small, "Orv");
}

TEST_F(WindowLifecycle, StyleChangesKeepStateBitsAndRemovingLayeredDropsTheFade) {
  HWND w = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 128, LWA_ALPHA));
  log().clear();
  // The new value lacks WS_VISIBLE, yet the window keeps that bit and the style reads back with it
  // added.
  SetWindowLongPtr(w, GWL_STYLE, WS_POPUP | WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(w)) << "WS_VISIBLE changes only through ShowWindow";
  EXPECT_EQ(GetWindowLongPtr(w, GWL_STYLE), LONG(WS_POPUP | WS_CHILD | WS_VISIBLE));
  auto msgs = log().only({WM_STYLECHANGING, WM_STYLECHANGED});
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].wParam, WPARAM(GWL_STYLE));
  // Setting the layered style again does not bring the alpha of 128 back: the attributes must be
  // set anew after the style was removed.
  SetWindowLongPtr(w, GWL_EXSTYLE, 0);
  SetWindowLongPtr(w, GWL_EXSTYLE, WS_EX_LAYERED);
  BYTE alpha = 0;
  EXPECT_FALSE(GetLayeredWindowAttributes(w, nullptr, &alpha, nullptr))
      << "the fade went with the layered style";
}

// ---- Subclass chains -----------------------------------------------------------------------

std::vector<std::string> g_trace;
// What each procedure forwards to: the one that was installed before it. Each is valid only once
// the SetWindowLongPtr call that installs its procedure has returned, and serves a single
// subclassed window at a time.
WNDPROC g_prevA = nullptr, g_prevB = nullptr;

// Traces WM_USER only, but passes every message on, so that the window keeps working underneath.
LRESULT ProcA(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) g_trace.push_back("A");
  return CallWindowProc(g_prevA, h, m, w, l);
}
LRESULT ProcB(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) {
    g_trace.push_back("B");
    if (w == 99) return 5;  // handled here: the older procedures never see it
  }
  return CallWindowProc(g_prevB, h, m, w, l);
}

TEST_F(WindowLifecycle, SubclassChainsRunLastInstalledFirstAndRestoreInReverse) {
  HWND w = top(0, 0, 10, 10);
  g_trace.clear();
  g_prevA = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, LONG_PTR(&ProcA)));
  EXPECT_EQ(g_prevA, &RecordingProc);
  g_prevB = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, LONG_PTR(&ProcB)));
  EXPECT_EQ(g_prevB, &ProcA);
  log().clear();
  // ProcB was installed last and runs first, then forwards to ProcA, which forwards to
  // RecordingProc; the trace shows the first two and the log the third.
  SendMessage(w, WM_USER, 1, 0);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(log().has(w, WM_USER)) << "reached the class procedure last";
  g_trace.clear();
  log().clear();
  EXPECT_EQ(SendMessage(w, WM_USER, 99, 0), 5);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"B"}));
  EXPECT_FALSE(log().has(w, WM_USER));

  // Newest first: putting g_prevA back first would take both procedures out at once, and putting
  // g_prevB back after it would install ProcA again.
  EXPECT_EQ(SetWindowLongPtr(w, GWL_WNDPROC, LONG_PTR(g_prevB)), LONG_PTR(&ProcB));
  EXPECT_EQ(SetWindowLongPtr(w, GWL_WNDPROC, LONG_PTR(g_prevA)), LONG_PTR(&ProcA));
  EXPECT_EQ(GetWindowLongPtr(w, GWL_WNDPROC), LONG_PTR(&RecordingProc));
  g_trace.clear();
  SendMessage(w, WM_USER, 1, 0);
  EXPECT_TRUE(g_trace.empty());
  EXPECT_EQ(SetWindowLongPtr(w, GWL_WNDPROC, 0), 0) << "a null procedure is refused";
  EXPECT_EQ(GetWindowLongPtr(w, GWL_WNDPROC), LONG_PTR(&RecordingProc));
}

}  // namespace
}  // namespace win::test
