// Message order of showing, hiding, minimising, restoring and maximising, z-order bands,
// activation and the enabled state.
#include <functional>

#include "WmTestSupport.h"
#include "platform/Tray.h"

namespace win::test {
namespace {

using ShowActivate = WmTest;

constexpr UINT kNoMoveSize = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

TEST_F(ShowActivate, ShowAndHideHandActivationAndFocusOver) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = top(50, 50, 100, 100, WS_POPUP);
  log().clear();
  ShowWindow(b, SW_SHOW);
  expectLog({a, b},
            {MWL(1, WM_SHOWWINDOW, TRUE, 0), M(1, WM_WINDOWPOSCHANGING), M(1, WM_WINDOWPOSCHANGED),
             MWL(0, WM_NCACTIVATE, FALSE, LPARAM(b)), MWL(0, WM_ACTIVATE, WA_INACTIVE, LPARAM(b)),
             MWL(1, WM_NCACTIVATE, TRUE, LPARAM(a)), MWL(1, WM_ACTIVATE, WA_ACTIVE, LPARAM(a)),
             MW(0, WM_KILLFOCUS, b), MW(1, WM_SETFOCUS, a)},
            "show");
  log().clear();
  ShowWindow(b, SW_HIDE);
  expectLog({a, b},
            {MWL(1, WM_SHOWWINDOW, FALSE, 0), M(1, WM_WINDOWPOSCHANGING), M(1, WM_WINDOWPOSCHANGED),
             MWL(1, WM_NCACTIVATE, FALSE, LPARAM(a)), MWL(1, WM_ACTIVATE, WA_INACTIVE, LPARAM(a)),
             MWL(0, WM_NCACTIVATE, TRUE, LPARAM(b)), MWL(0, WM_ACTIVATE, WA_ACTIVE, LPARAM(b)),
             MW(1, WM_KILLFOCUS, a), MW(0, WM_SETFOCUS, b)},
            "hide");
  log().clear();
  ShowWindow(b, SW_SHOWNA);
  expectLog({a, b},
            {MWL(1, WM_SHOWWINDOW, TRUE, 0), M(1, WM_WINDOWPOSCHANGING), M(1, WM_WINDOWPOSCHANGED)},
            "show without activation");
  EXPECT_EQ(GetActiveWindow(), a);
  HWND hidden = top(0, 0, 1, 1);
  log().clear();
  EXPECT_TRUE(ShowWindow(b, SW_SHOWNA)) << "was visible";
  EXPECT_FALSE(ShowWindow(hidden, SW_HIDE)) << "was hidden";
  EXPECT_TRUE(log().entries().empty()) << "no change, no message";
}

TEST_F(ShowActivate, MinimiseHidesOwnedWindowsAndRestoreBringsThemBack) {
  HWND a = top(10, 20, 100, 80, WS_POPUP | WS_VISIBLE);
  HWND o = top(200, 20, 50, 50, WS_POPUP, 0, a);
  ShowWindow(o, SW_SHOWNA);
  log().clear();
  ShowWindow(a, SW_MINIMIZE);
  expectLog({a, o},
            {MWL(1, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING), M(1, WM_WINDOWPOSCHANGING),
             M(1, WM_WINDOWPOSCHANGED), M(0, WM_WINDOWPOSCHANGING), M(0, WM_WINDOWPOSCHANGED),
             MWL(0, WM_MOVE, 0, MAKELPARAM(kIconicPosition, kIconicPosition)),
             MWL(0, WM_SIZE, SIZE_MINIMIZED, 0), MWL(0, WM_NCACTIVATE, FALSE, 0),
             MWL(0, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0), MW(1, WM_ACTIVATEAPP, FALSE),
             MW(0, WM_ACTIVATEAPP, FALSE), MW(0, WM_KILLFOCUS, 0)},
            "minimise");
  EXPECT_TRUE(IsIconic(a));
  EXPECT_FALSE(IsWindowVisible(o));
  RECT r;
  GetClientRect(a, &r);
  EXPECT_EQ(r, RECT{}) << "a minimised window has no client area";
  log().clear();
  ShowWindow(a, SW_RESTORE);
  expectLog(
      {a, o},
      {M(0, WM_WINDOWPOSCHANGING), M(0, WM_WINDOWPOSCHANGED),
       MWL(0, WM_MOVE, 0, MAKELPARAM(10, 20)), MWL(0, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 80)),
       MWL(1, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING), M(1, WM_WINDOWPOSCHANGING),
       M(1, WM_WINDOWPOSCHANGED), MW(1, WM_ACTIVATEAPP, TRUE), MW(0, WM_ACTIVATEAPP, TRUE),
       MWL(0, WM_NCACTIVATE, TRUE, 0), MWL(0, WM_ACTIVATE, WA_ACTIVE, 0), MW(0, WM_SETFOCUS, 0)},
      "restore");
  EXPECT_FALSE(IsIconic(a));
  EXPECT_TRUE(IsWindowVisible(o));
  GetWindowRect(a, &r);
  EXPECT_EQ(r, (RECT{10, 20, 110, 100}));
}

LRESULT LimitingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_GETMINMAXINFO) {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
    mmi->ptMaxSize = POINT{500, 400};
    mmi->ptMaxPosition = POINT{30, 40};
    mmi->ptMaxTrackSize = POINT{450, 1000};
  }
  return RecordingProc(h, m, w, l);
}

TEST_F(ShowActivate, MaximiseAsksForLimitsAndRestoreReturnsToTheNormalPlace) {
  HWND a = top(10, 20, 100, 80, WS_POPUP | WS_VISIBLE);
  log().clear();
  ShowWindow(a, SW_MAXIMIZE);
  RECT work, r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, (RECT{0, 0, 1280, 760})) << "the taskbar strip is not part of the work area";
  GetWindowRect(a, &r);
  EXPECT_EQ(r, work);
  expectLog({a},
            {M(0, WM_GETMINMAXINFO), M(0, WM_WINDOWPOSCHANGING), M(0, WM_WINDOWPOSCHANGED),
             MWL(0, WM_MOVE, 0, 0), MWL(0, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1280, 760))},
            "maximise");
  EXPECT_TRUE(IsZoomed(a));
  // Minimised from maximised, restoring gives the maximised window back; one more restore
  // gives the normal place.
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(a, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(a));
  ShowWindow(a, SW_RESTORE);
  GetWindowRect(a, &r);
  EXPECT_EQ(r, (RECT{10, 20, 110, 100}));

  SetWindowLongPtr(a, GWL_WNDPROC, LONG_PTR(&LimitingProc));
  ShowWindow(a, SW_MAXIMIZE);
  GetWindowRect(a, &r);
  EXPECT_EQ(r, (RECT{30, 40, 480, 440})) << "maximised size cut to the tracking limit";
}

TEST_F(ShowActivate, SetWindowPosOrderAndOnlyRealChangesReportMoveAndSize) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  log().clear();
  SetWindowPos(a, 0, 5, 6, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  expectLog(
      {a},
      {M(0, WM_WINDOWPOSCHANGING), M(0, WM_WINDOWPOSCHANGED), MWL(0, WM_MOVE, 0, MAKELPARAM(5, 6))},
      "move only");
  log().clear();
  MoveWindow(a, 5, 6, 30, 40, TRUE);
  expectLog({a},
            {M(0, WM_WINDOWPOSCHANGING), M(0, WM_WINDOWPOSCHANGED),
             MWL(0, WM_SIZE, SIZE_RESTORED, MAKELPARAM(30, 40))},
            "size only");
  log().clear();
  SetWindowPos(a, 0, 5, 6, 30, 40, SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_TRUE(log().only({WM_MOVE, WM_SIZE}).empty()) << "the same place reports nothing";
}

TEST_F(ShowActivate, TopMostBandAndOwnedWindowsAboveTheirOwner) {
  HWND a = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HWND b = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HWND t = top(0, 0, 10, 10, WS_POPUP);
  // Entering the band with SWP_SHOWWINDOW shows the window.
  SetWindowPos(t, HWND_TOPMOST, 0, 0, 0, 0, kNoMoveSize | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(t));
  EXPECT_EQ(GetTopWindow(0), t);
  EXPECT_TRUE(GetWindowLongPtr(t, GWL_EXSTYLE) & WS_EX_TOPMOST);
  HWND n = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), n) << "new windows stay below the top-most band";
  SetWindowPos(n, HWND_TOP, 0, 0, 0, 0, kNoMoveSize);
  EXPECT_EQ(GetTopWindow(0), t);
  // Owned windows follow their owner up and never go below it.
  HWND o = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, 0, a);
  SetWindowPos(o, HWND_BOTTOM, 0, 0, 0, 0, kNoMoveSize);
  EXPECT_EQ(GetWindow(o, GW_HWNDNEXT), a);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, kNoMoveSize);
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), o);
  EXPECT_EQ(GetWindow(o, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), n);
  // The owned windows of a top-most window join the band.
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, kNoMoveSize);
  EXPECT_TRUE(GetWindowLongPtr(o, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, kNoMoveSize);
  EXPECT_FALSE(GetWindowLongPtr(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(t, GW_HWNDNEXT), o);
  EXPECT_EQ(GetWindow(o, GW_HWNDNEXT), a) << "top of the normal band, its owned window above";
  (void)b;
}

// A modal window's owner is disabled while the window is open. Enabled again before the
// window goes (hidden or destroyed), the owner takes the activation back, with the active
// caption (WM_NCACTIVATE TRUE); still disabled then, it is passed over for the next usable
// window and stays inactive once enabled.
TEST_F(ShowActivate, AModalWindowHandsTheActivationBackToItsOwner) {
  struct Case {
    const char* what;
    bool destroy;            // else hidden
    bool ownerEnabledFirst;  // the owner is enabled before the window goes
    bool ownerActive;
  } cases[] = {
      {"destroyed after its owner was enabled", true, true, true},
      {"hidden after its owner was enabled", false, true, true},
      {"destroyed while its owner was disabled", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND other = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
    HWND owner = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
    HWND modal = top(0, 0, 10, 10, WS_POPUP, 0, owner);
    EnableWindow(owner, FALSE);
    ShowWindow(modal, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), modal);
    log().setFilter({WM_NCACTIVATE});
    log().clear();
    if (c.ownerEnabledFirst) EnableWindow(owner, TRUE);
    c.destroy ? DestroyWindow(modal) : ShowWindow(modal, SW_HIDE);
    if (!c.ownerEnabledFirst) EnableWindow(owner, TRUE);
    EXPECT_EQ(GetActiveWindow(), c.ownerActive ? owner : other);
    EXPECT_EQ(log().has(owner, WM_NCACTIVATE), c.ownerActive);
    log().setFilter({});
    for (HWND h : {modal, owner, other}) DestroyWindow(h);
  }
}

TEST_F(ShowActivate, ActivationFallsBackToTheOwnerThenToTheNextUsableWindow) {
  HWND other = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HWND owner = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HWND owned = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, 0, owner);
  ASSERT_EQ(GetActiveWindow(), owned);
  ShowWindow(owned, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  ShowWindow(owned, SW_SHOW);
  EnableWindow(owner, FALSE);
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), other) << "a disabled owner is passed over";
  EnableWindow(owner, TRUE);
  HWND floating = top(0, 0, 10, 10, WS_POPUP);
  SetWindowLongPtr(floating, GWL_STYLE, WS_POPUP | WS_CHILD);
  ShowWindow(floating, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), other) << "a top-level window with WS_CHILD is never activated";
  EXPECT_EQ(SetActiveWindow(floating), 0u);
  EXPECT_EQ(SetFocus(floating), 0u);
  EXPECT_EQ(GetFocus(), other);
}

TEST_F(ShowActivate, HidingAFocusedChildGivesTheFocusToItsParent) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND c = child(a, 0, 0, 50, 50);
  HWND inner = child(c, 0, 0, 10, 10);
  SetFocus(inner);
  log().setFilter({WM_SETFOCUS, WM_KILLFOCUS});
  log().clear();
  ShowWindow(c, SW_HIDE);
  expectLog({a, c, inner}, {MW(2, WM_KILLFOCUS, a), MW(0, WM_SETFOCUS, inner)}, "hide child");
  EXPECT_EQ(GetFocus(), a);
  // The focus given back on activation is a window that can still take it.
  SetFocus(a);
  ShowWindow(c, SW_SHOW);
  SetFocus(inner);
  HWND b = top(200, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetFocus(), b);
  SetActiveWindow(a);
  EXPECT_EQ(GetFocus(), inner) << "the focus comes back where it was";
  SetActiveWindow(b);
  EnableWindow(inner, FALSE);
  SetActiveWindow(a);
  EXPECT_EQ(GetFocus(), a) << "not to a disabled window";
}

TEST_F(ShowActivate, AnotherProgramInTheForeground) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = top(200, 0, 100, 100, WS_POPUP);
  log().clear();
  SetOtherProgramForeground(true);
  expectLog({a, b},
            {MWL(0, WM_NCACTIVATE, FALSE, 0), MWL(0, WM_ACTIVATE, WA_INACTIVE, 0),
             MW(1, WM_ACTIVATEAPP, FALSE), MW(0, WM_ACTIVATEAPP, FALSE), MW(0, WM_KILLFOCUS, 0)},
            "deactivate");
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(GetForegroundWindow(), 0u);
  // Showing a window does not take the foreground back; it is remembered.
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), 0u);
  log().clear();
  SetOtherProgramForeground(false);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(log().has(a, WM_ACTIVATEAPP) && log().has(b, WM_ACTIVATEAPP));
  // A click on a window of the program brings it back from the other program.
  SetOtherProgramForeground(true);
  log().setFilter({WM_ACTIVATE, WM_ACTIVATEAPP});
  log().clear();
  headless::Click(50, 50, VK_LBUTTON);
  headless::Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  expectLog({a, b},
            // a was brought up first, so it hears of the program's activation first
            {MW(0, WM_ACTIVATEAPP, TRUE), MW(1, WM_ACTIVATEAPP, TRUE),
             MWL(0, WM_ACTIVATE, WA_CLICKACTIVE, 0)},
            "click from another program: straight to the clicked window");
  log().setFilter({});
  // A click on the desktop hands the foreground away.
  headless::Click(700, 500, VK_LBUTTON);
  headless::Pump();
  EXPECT_TRUE(IsOtherProgramForeground());
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetActiveWindow(), a);
}

// A click the program reads only after another program took the foreground (the person
// clicked a window's OK, then at once chose the other program in the taskbar, and a busy
// program reads both the click and the window manager's word after them) was made before
// that choice: the press and the release reach the window they were made on, and the
// program stays behind the other program. A click made after the other program took the
// foreground, also one read in the same batch after a press on the desktop, brings the
// program back.
TEST_F(ShowActivate, AClickMadeBeforeAnotherProgramTookTheForegroundStaysAClickBehindIt) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  ASSERT_EQ(GetActiveWindow(), a);
  log().setFilter({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ACTIVATE});
  headless::Click(50, 50, VK_LBUTTON);
  SetOtherProgramForeground(true);
  log().clear();
  headless::Pump();
  expectLog({a}, {MW(0, WM_LBUTTONDOWN, MK_LBUTTON), MW(0, WM_LBUTTONUP, 0)},
            "the click made before the other program's choice");
  EXPECT_TRUE(IsOtherProgramForeground());
  EXPECT_EQ(GetActiveWindow(), 0u);
  headless::Pause(1000);
  headless::Click(50, 50, VK_LBUTTON);
  headless::Pump();
  EXPECT_FALSE(IsOtherProgramForeground());
  EXPECT_EQ(GetActiveWindow(), a) << "a click made after the other program's choice";
  // A press on the desktop, then one on the window, read together.
  headless::Pause(1000);
  headless::Click(700, 500, VK_LBUTTON);
  headless::Pause(1000);
  headless::Click(50, 50, VK_LBUTTON);
  headless::Pump();
  EXPECT_FALSE(IsOtherProgramForeground());
  EXPECT_EQ(GetActiveWindow(), a) << "a click on the window after one on the desktop";
}

// The foreground rule: while another program is in front, the program takes the foreground
// back (SetFocus, SetActiveWindow, ShowWindow) only after it received the latest input,
// whether or not that input activated a window by itself.
TEST_F(ShowActivate, TheProgramThatReceivedTheLatestInputMayTakeTheForeground) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  // A frame-like window that never takes the activation.
  HWND frame = top(300, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
  ASSERT_TRUE(RegisterHotKey(a, 1, MOD_CONTROL | MOD_SHIFT, 'K'));
  NOTIFYICONDATA icon;
  icon.hWnd = a;
  icon.uID = 1;
  icon.uFlags = NIF_MESSAGE;
  icon.uCallbackMessage = WM_APP;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &icon));
  struct Case {
    const char* input;
    std::function<void()> give;
  };
  const Case cases[] = {
      {"its hot key",
       [] {
         headless::KeyDown(VK_CONTROL);
         headless::KeyDown(VK_SHIFT);
         headless::KeyPress('K');
         headless::KeyUp(VK_SHIFT);
         headless::KeyUp(VK_CONTROL);
       }},
      {"a press on a window that never takes the activation",
       [] { headless::Click(350, 50, VK_LBUTTON); }},
      {"a click on its tray icon", [&] { DeliverTrayMouseEvent(a, 1, WM_LBUTTONUP); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    SetOtherProgramForeground(true);
    EXPECT_EQ(SetFocus(a), 0u);
    EXPECT_EQ(GetActiveWindow(), 0u) << "no input of its own yet";
    c.give();
    headless::Pump();
    EXPECT_TRUE(IsOtherProgramForeground()) << "the input itself activated nothing";
    SetFocus(a);
    EXPECT_FALSE(IsOtherProgramForeground());
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    // The right goes with input that another program receives.
    SetOtherProgramForeground(true);
    c.give();
    headless::Pump();
    NoteOtherProgramInput();
    EXPECT_EQ(SetActiveWindow(a), 0u);
    ShowWindow(a, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), 0u) << "another program received the latest input";
    EXPECT_TRUE(IsOtherProgramForeground());
  }
  (void)frame;
  SetOtherProgramForeground(false);
  EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &icon));
}

TEST_F(ShowActivate, EnableSendsWmEnableOnlyOnARealChange) {
  HWND a = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  log().clear();
  EXPECT_FALSE(EnableWindow(a, FALSE)) << "was enabled";
  expectLog({a}, {M(0, WM_CANCELMODE), MW(0, WM_KILLFOCUS, 0), MW(0, WM_ENABLE, FALSE)}, "disable");
  log().clear();
  EXPECT_TRUE(EnableWindow(a, FALSE)) << "was disabled";
  EXPECT_EQ(GetFocus(), HWND(0)) << "a disabled window holds no focus";
  EXPECT_TRUE(EnableWindow(a, TRUE));
  // Still the active window with no focus anywhere: it takes the focus back.
  expectLog({a}, {MW(0, WM_ENABLE, TRUE), MW(0, WM_SETFOCUS, 0)}, "enable");
  log().clear();
  EXPECT_FALSE(EnableWindow(a, TRUE));
  expectLog({a}, {}, "enabled again");
  EXPECT_EQ(GetActiveWindow(), a) << "disabling does not deactivate";
  EXPECT_EQ(GetFocus(), a);
}

// A window disabled for a moment while it is active (its menu open) has the focus back
// once enabled, where it was: keys without a focus would reach it only as system keys,
// which make no characters. Enabled while another window is active, or after the focus
// went elsewhere meanwhile, it takes nothing.
TEST_F(ShowActivate, EnabledAgainWhileActiveTakesItsFocusBack) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND field = child(a, 10, 10, 20, 20);
  HWND b = top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetActiveWindow(a);
  SetFocus(field);
  EnableWindow(a, FALSE);
  EnableWindow(a, TRUE);
  EXPECT_EQ(GetFocus(), field) << "the control that had the focus";

  SetFocus(a);
  EnableWindow(a, FALSE);
  SetActiveWindow(b);
  EnableWindow(a, TRUE);
  EXPECT_EQ(GetFocus(), b) << "enabled while another window is active";

  SetActiveWindow(a);
  EnableWindow(a, FALSE);
  SetOtherProgramForeground(true);
  EnableWindow(a, TRUE);
  EXPECT_EQ(GetFocus(), HWND(0)) << "enabled while another program is in front";
}

TEST_F(ShowActivate, ClickActivatesWithMouseActivateBeforeTheButtonMessage) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetActiveWindow(a);
  headless::MouseMove(250, 50);
  headless::Pump();
  log().clear();
  headless::MouseDown(VK_LBUTTON);
  headless::Pump();
  expectLog({a, b},
            {M(1, WM_NCHITTEST),
             MWL(1, WM_MOUSEACTIVATE, b, MAKELPARAM(int(HTCLIENT), int(WM_LBUTTONDOWN))),
             // brought up from under a
             M(1, WM_WINDOWPOSCHANGING), M(1, WM_WINDOWPOSCHANGED), MW(0, WM_NCACTIVATE, FALSE),
             M(0, WM_ACTIVATE), MW(1, WM_NCACTIVATE, TRUE),
             MWL(1, WM_ACTIVATE, WA_CLICKACTIVE, LPARAM(a)), M(0, WM_KILLFOCUS), M(1, WM_SETFOCUS),
             MWL(1, WM_SETCURSOR, b, MAKELPARAM(int(HTCLIENT), int(WM_LBUTTONDOWN))),
             MWL(1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50))},
            "click activation");
  headless::MouseUp(VK_LBUTTON);
  headless::Pump();
}

}  // namespace
}  // namespace win::test
