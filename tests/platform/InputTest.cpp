// Mouse and keyboard input: messages, their parameters, capture, key state, the keyboard
// filter and hot keys.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "WmTestSupport.h"

namespace win::test {
namespace {

using Input = WmTest;

TEST_F(Input, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance) {
  HWND dbl = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, 0, "RecDbl");
  HWND plain = top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  log().setFilter({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK,
                   WM_RBUTTONUP});
  struct Case {
    const char* name;
    HWND target;
    int x2, y2;  // second click, relative to the first at (50, 50)
    DWORD pause;
    int button;
    UINT secondDown;
  };
  const Case cases[] = {
      {"double click", dbl, 0, 0, 0, VK_LBUTTON, WM_LBUTTONDBLCLK},
      {"right button", dbl, 0, 0, 0, VK_RBUTTON, WM_RBUTTONDBLCLK},
      {"within 2 px", dbl, 2, -2, 0, VK_LBUTTON, WM_LBUTTONDBLCLK},
      {"3 px away", dbl, 3, 0, 0, VK_LBUTTON, WM_LBUTTONDOWN},
      {"at the time limit", dbl, 0, 0, 500, VK_LBUTTON, WM_LBUTTONDBLCLK},
      {"too late", dbl, 0, 0, 501, VK_LBUTTON, WM_LBUTTONDOWN},
      {"class without CS_DBLCLKS", plain, 0, 0, 0, VK_LBUTTON, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    RECT r;
    GetWindowRect(c.target, &r);
    headless::Pause(1000);  // far from any earlier click
    headless::Click(r.left + 50, 50, c.button);
    headless::Pause(c.pause);
    headless::Click(r.left + 50 + c.x2, 50 + c.y2, c.button);
    log().clear();
    headless::Pump();
    auto got = log().entries();
    ASSERT_EQ(got.size(), 4u) << c.name;
    EXPECT_EQ(got[2].msg, c.secondDown) << c.name;
    EXPECT_EQ(got[2].hwnd, c.target) << c.name;
  }
}

LRESULT MenuAreaProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCHITTEST) {
    RecordingProc(h, m, w, l);
    return GET_Y_LPARAM(l) < 10 ? HTMENU : HTCLIENT;
  }
  return RecordingProc(h, m, w, l);
}

TEST_F(Input, ClientAndNonClientMouseMessagesCarryTheirCoordinatesAndKeys) {
  HWND w = top(100, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetWindowLongPtr(w, GWL_WNDPROC, LONG_PTR(&MenuAreaProc));
  HWND c = child(w, 10, 20, 30, 30);
  headless::Pump();
  log().setFilter({WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN,
                   WM_SETCURSOR});
  log().clear();
  headless::MouseMove(150, 5);
  headless::MouseDown(VK_LBUTTON);
  headless::MouseMove(115, 25);
  headless::MouseDown(VK_RBUTTON);
  headless::Pump();
  expectLog({w, c},
            {MWL(0, WM_SETCURSOR, w, MAKELPARAM(int(HTMENU), int(WM_MOUSEMOVE))),
             MWL(0, WM_NCMOUSEMOVE, HTMENU, MAKELPARAM(150, 5)),
             MWL(0, WM_SETCURSOR, w, MAKELPARAM(int(HTMENU), int(WM_LBUTTONDOWN))),
             MWL(0, WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(150, 5)),
             // the child's default handling asks its parent
             MWL(1, WM_SETCURSOR, c, MAKELPARAM(int(HTCLIENT), int(WM_MOUSEMOVE))),
             MWL(0, WM_SETCURSOR, c, MAKELPARAM(int(HTCLIENT), int(WM_MOUSEMOVE))),
             MWL(1, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5)),
             MWL(1, WM_SETCURSOR, c, MAKELPARAM(int(HTCLIENT), int(WM_RBUTTONDOWN))),
             MWL(0, WM_SETCURSOR, c, MAKELPARAM(int(HTCLIENT), int(WM_RBUTTONDOWN))),
             MWL(1, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(5, 5))},
            "mouse");
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), int16_t(0x8001));
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), int16_t(0x8000)) << "pressed bit read once";
  headless::MouseUp(VK_LBUTTON);
  headless::MouseUp(VK_RBUTTON);
  headless::Pump();
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 1) << "pressed since the last query, up now";
}

TEST_F(Input, CaptureTakesEveryMouseMessageAndReportsItsChanges) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  log().setFilter({WM_MOUSEMOVE, WM_CAPTURECHANGED, WM_LBUTTONDOWN});
  log().clear();
  EXPECT_EQ(SetCapture(a), 0u);
  headless::MouseMove(250, 150);  // over b, and outside a
  headless::MouseDown(VK_LBUTTON);
  headless::Pump();
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_TRUE(ReleaseCapture());
  expectLog({a, b},
            {MWL(0, WM_MOUSEMOVE, 0, MAKELPARAM(250, 150)),
             MWL(0, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 150)),
             MWL(0, WM_CAPTURECHANGED, 0, LPARAM(b)), MWL(1, WM_CAPTURECHANGED, 0, 0)},
            "capture");
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(GetActiveWindow(), b) << "b was the active window already";
  // No capture is taken by a press itself.
  headless::MouseUp(VK_LBUTTON);
  headless::Click(50, 50, VK_LBUTTON);
  headless::MouseDown(VK_LBUTTON);
  headless::Pump();
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(Input, DisabledWindowsGetNoInput) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND c = child(a, 0, 0, 50, 50);
  HWND b = top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  EnableWindow(c, FALSE);
  log().setFilter({WM_LBUTTONDOWN, WM_SETCURSOR, WM_KEYDOWN, WM_MOUSEACTIVATE});
  log().clear();
  headless::Click(10, 10, VK_LBUTTON);  // on the disabled child: its parent answers
  headless::Pump();
  EXPECT_TRUE(log().has(a, WM_LBUTTONDOWN));
  EXPECT_FALSE(log().has(c, WM_LBUTTONDOWN));
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), a);
  EnableWindow(a, FALSE);
  SetActiveWindow(b);
  log().clear();
  headless::Click(80, 80, VK_LBUTTON);
  headless::KeyPress('X');
  headless::Pump();
  expectLog({a, b},
            {MWL(0, WM_SETCURSOR, a, MAKELPARAM(int(HTERROR), int(WM_MOUSEMOVE))),
             MWL(0, WM_SETCURSOR, a, MAKELPARAM(int(HTERROR), int(WM_LBUTTONDOWN))),
             MWL(0, WM_SETCURSOR, a, MAKELPARAM(int(HTERROR), int(WM_LBUTTONUP))),
             MW(1, WM_KEYDOWN, 'X')},
            "disabled owner");
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(Input, KeyMessagesTheirBitsAndTranslation) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  log().clear();
  headless::KeyDown('A');
  headless::KeyDown('A');  // auto-repeat
  headless::KeyUp('A');
  headless::KeyDown(VK_SHIFT);
  headless::KeyPress('5');
  headless::KeyUp(VK_SHIFT);
  headless::KeyDown(VK_MENU);
  headless::KeyPress('X');
  headless::KeyUp(VK_MENU);
  headless::KeyPress(VK_F10);
  headless::TypeText("\xE2\x82\xAC");  // the euro sign, typed as text
  headless::Pump();
  constexpr LPARAM kPrev = LPARAM(1) << 30, kUp = LPARAM(1) << 31, kAlt = LPARAM(1) << 29;
  auto scan = [](int vk) { return LPARAM(vk) << 16; };
  expectLog({w},
            {MWL(0, WM_KEYDOWN, 'A', 1 | scan('A')), MWL(0, WM_CHAR, 'a', 1 | scan('A')),
             MWL(0, WM_KEYDOWN, 'A', 1 | scan('A') | kPrev), MW(0, WM_CHAR, 'a'),
             MWL(0, WM_KEYUP, 'A', 1 | scan('A') | kPrev | kUp), MW(0, WM_KEYDOWN, VK_SHIFT),
             MW(0, WM_KEYDOWN, '5'), MW(0, WM_CHAR, '%'), MW(0, WM_KEYUP, '5'),
             MW(0, WM_KEYUP, VK_SHIFT), MWL(0, WM_SYSKEYDOWN, VK_MENU, 1 | scan(VK_MENU) | kAlt),
             MWL(0, WM_SYSKEYDOWN, 'X', 1 | scan('X') | kAlt), MW(0, WM_SYSCHAR, 'x'),
             MW(0, WM_SYSKEYUP, 'X'), MW(0, WM_KEYUP, VK_MENU), MW(0, WM_SYSKEYDOWN, VK_F10),
             MW(0, WM_SYSKEYUP, VK_F10), MWL(0, WM_CHAR, 0x20AC, 1)},
            "keys");
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  headless::KeyPress(VK_CAPITAL);
  headless::KeyPress('B');
  log().setFilter({WM_CHAR});
  log().clear();
  headless::Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled, not down";
  ASSERT_EQ(log().entries().size(), 1u);
  EXPECT_EQ(log().entries()[0].wParam, WPARAM('B'));
}

// An open menu's key check: a few keys polled, one look per message the program takes.
struct KeyPoll {
  struct Key {
    int vk;
    const char* name;
  };
  HWND window;
  std::vector<Key> keys;
  // One look: the keys pressed since the last look, and those held ("Down+").
  std::string look() const {
    std::string seen;
    for (const Key& k : keys) {
      const int16_t st = GetAsyncKeyState(k.vk);
      if (st & 1) seen += std::string(seen.empty() ? "" : " ") + k.name;
      if (st & 0x8000) seen += "+";
    }
    // The next look comes with the next message.
    PostMessage(window, WM_USER, 0, 0);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    return seen;
  }
  std::vector<std::string> looks(int n) const {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(look());
    return out;
  }
};

// A program polling a few keys, one look per message it takes (an open menu's key
// check on its timer), sees every press however short, once, in the order the keys came;
// a key held on is not pressed again by its repeats. Keys nobody polls are reported as
// they are.
TEST_F(Input, AsyncKeyStateShowsAPollEachQuickPressOnceInTheOrderTheKeysCame) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetFocus(w);
  headless::Pump();
  const KeyPoll menu{w, {{VK_UP, "Up"}, {VK_DOWN, "Down"}, {VK_RETURN, "Enter"}}};
  EXPECT_EQ(menu.look(), "");
  using Looks = std::vector<std::string>;
  // Down, Down and Enter, each pressed and released before the next look.
  for (int vk : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    headless::KeyDown(vk);
    headless::KeyUp(vk);
  }
  headless::Pump();
  EXPECT_EQ(menu.looks(4), (Looks{"Down", "Down", "Enter", ""}));
  // Down held with its repeats, Up pressed and released meanwhile, then Down let go.
  headless::KeyDown(VK_DOWN);
  headless::Pump();
  EXPECT_EQ(menu.look(), "Down+");
  headless::KeyDown(VK_DOWN);  // the keyboard's repeat
  headless::KeyDown(VK_UP);
  headless::KeyUp(VK_UP);
  headless::KeyDown(VK_DOWN);
  headless::KeyUp(VK_DOWN);
  headless::Pump();
  EXPECT_EQ(menu.looks(2), (Looks{"Up", ""}));
  // Shift, which nobody polls, is down as soon as it is pressed, however many presses of
  // the polled keys wait.
  headless::KeyDown(VK_DOWN);
  headless::KeyUp(VK_DOWN);
  headless::KeyDown(VK_UP);
  headless::KeyUp(VK_UP);
  headless::KeyDown(VK_SHIFT);
  headless::Pump();
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(menu.looks(3), (Looks{"Down", "Up", ""}));
  headless::KeyUp(VK_SHIFT);
  headless::Pump();
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0) << "up, its press read before";
  // A poll whose looks come late because the program is busy (a redraw, a slow display
  // server: the clock moves on, the program never waits idle) is still watched: its quick
  // presses stay one per look, also seconds apart.
  for (int vk : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    headless::KeyDown(vk);
    headless::KeyUp(vk);
  }
  headless::Pump();
  for (const char* expected : {"Down", "Down", "Enter"}) {
    EXPECT_EQ(menu.look(), expected);
    AdvanceClock(2500);
  }
  EXPECT_EQ(menu.look(), "");
  // A poll that stops looking holds nothing back: its keys' presses show at once again.
  headless::Pause(1000);
  headless::Pump();
  for (int vk : {VK_DOWN, VK_RETURN}) {
    headless::KeyDown(vk);
    headless::KeyUp(vk);
  }
  headless::Pump();
  EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 1);
  EXPECT_EQ(GetAsyncKeyState(VK_DOWN), 1);
}

// On a busy machine a wait for the next timer can come back far later than asked (the
// processor given back late, the display server answering late). The poll was due all
// the while: only the time the program asked to wait counts as its rest, and its quick
// presses still show one per look.
TEST_F(Input, AWaitThatComesBackLateDoesNotEndAPollsKeyWatch) {
  class LateSource : public EventSource {
   public:
    void poll() override {}
    void wait(DWORD ms) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms + 400));
    }
  } late;
  SetClockMode(ClockMode::Real);
  SetEventSource(&late);
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  ValidateRect(w, nullptr);
  SetFocus(w);
  const KeyPoll menu{w, {{VK_DOWN, "Down"}, {VK_RETURN, "Enter"}}};
  EXPECT_EQ(menu.look(), "");
  // The poll's timer: the program waits 10 ms for it and gets the processor back 400 ms later.
  ASSERT_NE(SetTimer(w, 1, 10, nullptr), 0u);
  MSG m;
  ASSERT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  KillTimer(w, 1);
  for (int vk : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    headless::KeyDown(vk);
    headless::KeyUp(vk);
  }
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(menu.looks(4), (std::vector<std::string>{"Down", "Down", "Enter", ""}));
  SetEventSource(nullptr);
  SetClockMode(ClockMode::Virtual);
}

// The keyboard's repeat delay as the system reports it: a setting 0 to 3 for about
// 250 ms to 1 s, the nearest to the desktop's delay that a presenter hands over.
TEST_F(Input, KeyboardDelayIsReportedAsTheNearestSetting) {
  int setting = -1;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &setting, 0));
  EXPECT_EQ(setting, 1) << "500 ms where no desktop tells its own";
  const std::pair<int, int> cases[] = {{250, 0}, {100, 0},  {374, 0},  {375, 1},
                                       {660, 2}, {1000, 3}, {5000, 3}, {0, 3}};
  // (0 ms is no delay a desktop has: the last one stays.)
  for (auto [ms, expected] : cases) {
    SetKeyboardDelay(ms);
    ASSERT_TRUE(SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &setting, 0));
    EXPECT_EQ(setting, expected) << ms << " ms";
  }
}

TEST_F(Input, AltF4ClosesTheActiveWindowThroughItsSystemCommand) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND c = child(w, 0, 0, 10, 10);
  SetFocus(c);
  log().setFilter({WM_SYSCOMMAND, WM_CLOSE});
  log().clear();
  headless::KeyDown(VK_MENU);
  headless::KeyPress(VK_F4);
  headless::KeyUp(VK_MENU);
  headless::Pump();
  EXPECT_TRUE(IsWindow(w)) << "the system command is posted";
  headless::Pump();
  expectLog({w}, {MW(0, WM_SYSCOMMAND, SC_CLOSE), M(0, WM_CLOSE)}, "alt+f4");
  EXPECT_FALSE(IsWindow(w));
}

HHOOK g_hook1, g_hook2;
std::vector<std::pair<DWORD, DWORD>> g_seen;  // (vk, flags) seen by the first filter
LRESULT SwallowFilter(int code, WPARAM wp, LPARAM lp) {
  auto* kb = reinterpret_cast<KBDLLHOOKSTRUCT*>(lp);
  if (code == HC_ACTION && GetActiveWindow()) {
    if (kb->vkCode == VK_F10) return 1;
    if ((kb->flags & LLKHF_ALTDOWN) && kb->vkCode != VK_F4 && kb->vkCode != VK_TAB &&
        kb->vkCode != VK_MENU)
      return 1;
  }
  return CallNextHookEx(g_hook1, code, wp, lp);
}
LRESULT WatchFilter(int code, WPARAM wp, LPARAM lp) {
  auto* kb = reinterpret_cast<KBDLLHOOKSTRUCT*>(lp);
  g_seen.push_back({kb->vkCode, kb->flags});
  return CallNextHookEx(g_hook2, code, wp, lp);
}

TEST_F(Input, KeyboardFiltersSeeEveryKeyFirstAndCanSwallowIt) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  g_seen.clear();
  g_hook1 = SetWindowsHookEx(WH_KEYBOARD_LL, WatchFilter, 0, 0);
  g_hook2 = SetWindowsHookEx(WH_KEYBOARD_LL, SwallowFilter, 0, 0);
  ASSERT_TRUE(g_hook1 && g_hook2);
  EXPECT_EQ(SetWindowsHookEx(2, WatchFilter, 0, 0), 0u) << "only the low-level keyboard filter";
  log().setFilter({WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP});
  log().clear();
  headless::KeyPress(VK_F10);
  headless::KeyDown(VK_MENU);
  headless::KeyPress(VK_SPACE);
  headless::KeyUp(VK_MENU);
  headless::KeyPress('Z');
  headless::Pump();
  expectLog({w},
            // Alt+Space never reached the program, so Alt was released on its own
            {MW(0, WM_SYSKEYDOWN, VK_MENU), MW(0, WM_SYSKEYUP, VK_MENU), MW(0, WM_KEYDOWN, 'Z'),
             MW(0, WM_KEYUP, 'Z')},
            "filtered");
  // The watching filter, called after the swallowing one, saw only what was passed on.
  std::vector<std::pair<DWORD, DWORD>> want = {
      {VK_MENU, LLKHF_ALTDOWN}, {VK_MENU, LLKHF_ALTDOWN | LLKHF_UP}, {'Z', 0}, {'Z', LLKHF_UP}};
  EXPECT_EQ(g_seen, want);
  // With another program in front the filters still see keys; no window gets them.
  SetOtherProgramForeground(true);
  g_seen.clear();
  log().clear();
  headless::KeyPress(VK_F10);
  headless::Pump();
  EXPECT_EQ(g_seen.size(), 2u) << "F10 passes while the program is not active";
  EXPECT_TRUE(log().entries().empty());
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook2));
  EXPECT_FALSE(UnhookWindowsHookEx(g_hook2));
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook1));
}

TEST_F(Input, HotKeysWorkWhileAnotherProgramIsInFront) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(RegisterHotKey(w, 7, MOD_CONTROL | MOD_ALT, 'C'));
  EXPECT_FALSE(RegisterHotKey(w, 8, MOD_CONTROL | MOD_ALT, 'C')) << "taken";
  EXPECT_FALSE(RegisterHotKey(w, 7, MOD_SHIFT, 'D')) << "id in use";
  SetOtherProgramForeground(true);
  log().setFilter({WM_HOTKEY, WM_KEYDOWN, WM_SYSKEYDOWN});
  log().clear();
  headless::KeyDown(VK_CONTROL);
  headless::KeyDown(VK_MENU);
  headless::KeyPress('C');
  headless::KeyUp(VK_MENU);
  headless::KeyUp(VK_CONTROL);
  headless::Pump();
  expectLog({w}, {MWL(0, WM_HOTKEY, 7, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'C'))}, "hot key");
  EXPECT_TRUE(UnregisterHotKey(w, 7));
  EXPECT_FALSE(UnregisterHotKey(w, 7));
  SetOtherProgramForeground(false);
  log().clear();
  headless::KeyDown(VK_CONTROL);
  headless::KeyPress('C');
  headless::KeyUp(VK_CONTROL);
  headless::Pump();
  expectLog({w}, {MW(0, WM_KEYDOWN, VK_CONTROL), MW(0, WM_KEYDOWN, 'C')}, "unregistered");
}

TEST_F(Input, WheelGoesToTheFocusAndUpTheParents) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND c = child(w, 0, 0, 50, 50);
  HWND other = top(300, 300, 100, 100, WS_POPUP | WS_VISIBLE);
  SetActiveWindow(w);
  SetFocus(c);
  log().setFilter({WM_MOUSEWHEEL});
  log().clear();
  headless::MouseMove(350, 350);  // over another window: the wheel still goes to the focus
  headless::Wheel(-WHEEL_DELTA);
  headless::Pump();
  expectLog({w, c, other},
            {MWL(1, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(350, 350)),
             MW(0, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA))},
            "wheel");
}

TEST_F(Input, MouseLeaveIsPostedOnceWhenTheCursorLeaves) {
  HWND a = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = top(100, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::MouseMove(50, 50);
  headless::Pump();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  log().setFilter({WM_MOUSELEAVE});
  log().clear();
  headless::MouseMove(60, 50);
  headless::Pump();
  EXPECT_TRUE(log().entries().empty());
  headless::MouseMove(150, 50);
  headless::Pump();
  headless::MouseMove(50, 50);
  headless::MouseMove(150, 50);
  headless::Pump();
  expectLog({a, b}, {M(0, WM_MOUSELEAVE)}, "leave once");
  tme.hwndTrack = a;
  TrackMouseEvent(&tme);  // the cursor is not over a: the leave comes at once
  headless::Pump();
  EXPECT_EQ(log().entries().size(), 2u);
}

TEST_F(Input, InjectedMouseEventsAndCursorPosition) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::Pump();
  log().setFilter({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE});
  log().clear();
  SetCursorPos(20, 30);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{20, 30}));
  mouse_event(MOUSEEVENTF_MOVE, DWORD(5), DWORD(-5), 0, 0);
  mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  headless::Pump();
  expectLog({w},
            {MWL(0, WM_MOUSEMOVE, 0, MAKELPARAM(25, 25)),
             MWL(0, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 25)),
             MWL(0, WM_LBUTTONUP, 0, MAKELPARAM(25, 25))},
            "injected");
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32768, 65535, 0, 0);
  headless::Pump();
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{640, 799}));
}

struct HandedPress {
  int vk;
  POINT pt;
};
std::vector<HandedPress> g_handedPresses;
void RecordHandedPress(int vk, POINT pt, void*) {
  g_handedPresses.push_back({vk, pt});
}

// A press outside every window of the program hands the foreground to another program;
// one the program injects itself (an open menu handing on the press that closed it) does
// so only on a desktop the presenter draws itself: on another's (a real X desktop) it goes
// to the desktop's press handler, which makes it reach the window under the pointer there,
// and the foreground stays as it is until the desktop's focus tells otherwise. A press on
// a window of the program is never handed to the desktop.
TEST_F(Input, InjectedPressOutsideTheWindowsOnAnothersDesktop) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetDesktopPressHandler(RecordHandedPress, nullptr);
  for (bool others : {false, true}) {
    g_handedPresses.clear();
    SetDesktopIsOthers(others);
    SetActiveWindow(w);
    ASSERT_EQ(GetActiveWindow(), w);
    SetCursorPos(400, 300);
    mouse_event(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    headless::Pump();
    EXPECT_EQ(IsOtherProgramForeground(), !others) << "injected, the desktop another's: " << others;
    ASSERT_EQ(g_handedPresses.size(), others ? 1u : 0u) << others;
    if (others) {
      EXPECT_EQ(g_handedPresses[0].vk, VK_RBUTTON);
      EXPECT_EQ(g_handedPresses[0].pt, (POINT{400, 300}));
    }
    SetOtherProgramForeground(false);
    SetActiveWindow(w);
    SetCursorPos(50, 50);
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    headless::Pump();
    EXPECT_EQ(g_handedPresses.size(), others ? 1u : 0u) << "on the program's window: " << others;
    // The person's own press there goes to another program either way.
    SetOtherProgramForeground(false);
    SetActiveWindow(w);
    headless::Click(400, 300, VK_LBUTTON);
    headless::Pump();
    EXPECT_TRUE(IsOtherProgramForeground())
        << "a press of the person's, the desktop another's: " << others;
    SetOtherProgramForeground(false);
  }
  SetDesktopIsOthers(false);
  SetDesktopPressHandler(nullptr, nullptr);
}

}  // namespace
}  // namespace win::test
