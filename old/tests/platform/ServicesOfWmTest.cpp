// Global atoms, the clock modes, injected keys, the taskbar painter and mouse hover.
#include "WmTestSupport.h"
#include "platform/Atom.h"
#include "platform/WindowSurfaces.h"

namespace win::test {
namespace {

using WmServices = WmTest;

// Two adds of the same name, in different case, give one atom with two references, so it takes two
// deletes before the name can no longer be found.
TEST_F(WmServices, GlobalAtomsAreCountedAndCaseInsensitive) {
  ATOM a = GlobalAddAtom("OrvelHotKey");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtom("orvelhotkey"), a);
  EXPECT_EQ(GlobalFindAtom("ORVELHOTKEY"), a);
  char name[32];
  // The returned length, 11, leaves out the closing NUL. The name keeps the spelling of the first
  // add, not that of the later one.
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 11u);
  EXPECT_STREQ(name, "OrvelHotKey");
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("OrvelHotKey"), a) << "one reference left";
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("OrvelHotKey"), 0);
  // GlobalDeleteAtom answers 0 on success and hands the atom back on failure, so a nonzero result
  // here means nothing was deleted.
  EXPECT_EQ(GlobalDeleteAtom(a), a) << "unknown atom";
  EXPECT_EQ(GlobalAddAtom(""), 0);
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0) << "longer than the system allows";
}

TEST_F(WmServices, SwitchingClocksNeverStepsTimeBack) {
  AdvanceClock(5000);
  DWORD before = GetTickCount();
  SetClockMode(ClockMode::Real);
  EXPECT_GE(GetTickCount(), before);
  SetClockMode(ClockMode::Virtual);
  DWORD v = GetTickCount();
  EXPECT_GE(v, before);
  AdvanceClock(7);
  // In virtual mode the count moves by exactly what AdvanceClock is given, so no real time may
  // leak in between the two readings.
  EXPECT_EQ(GetTickCount(), v + 7);
}

// Holds the flags of the last key event FlagFilter saw. Each event overwrites it, so a test must
// read it before it sends the next key.
DWORD g_flags = 0;
LRESULT FlagFilter(int code, WPARAM wp, LPARAM lp) {
  g_flags = reinterpret_cast<KBDLLHOOKSTRUCT*>(lp)->flags;
  // The event is passed on, because a nonzero answer from a low-level keyboard hook would keep the
  // key from reaching the window.
  return CallNextHookEx(0, code, wp, lp);
}

TEST_F(WmServices, KeysInjectedByTheProgramAreMarkedAndArrive) {
  HWND w = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HHOOK h = SetWindowsHookEx(WH_KEYBOARD_LL, FlagFilter, 0, 0);
  log().setFilter({WM_KEYDOWN, WM_KEYUP});
  log().clear();
  keybd_event(VK_DELETE, 0x53, KEYEVENTF_EXTENDEDKEY, 0);
  DoEvents();
  EXPECT_EQ(g_flags, LLKHF_INJECTED | LLKHF_EXTENDED);
  // The high bit says the key is down now, the low bit that it was pressed since the last query.
  EXPECT_EQ(GetAsyncKeyState(VK_DELETE), int16_t(0x8001));
  keybd_event(VK_DELETE, 0x53, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
  DoEvents();
  // Bits 0 to 15 hold the repeat count 1, bits 16 to 23 the scan code 0x53, and bit 24 marks an
  // extended key, which gives 0x01530001. The release also sets bits 30 and 31, which gives
  // 0xC1530001.
  expectLog({w},
            {MWL(0, WM_KEYDOWN, VK_DELETE, 1 | (0x53 << 16) | (1 << 24)),
             MWL(0, WM_KEYUP, VK_DELETE, LPARAM(1 | (0x53 << 16) | (1 << 24) | (3u << 30)))},
            "injected");
  UnhookWindowsHookEx(h);
}

void PaintDot(Surface& screen, const RECT& area, void* context) {
  // The colour is read through the pointer at every paint, so a changed variable shows at the next
  // paint without setting the painter again.
  screen.setPixel(area.left + 1, area.top + 1, *static_cast<uint32_t*>(context));
}

TEST_F(WmServices, TheTaskbarPainterDrawsIntoTheStrip) {
  uint32_t colour = 0xFF123456;
  SetTaskbarPainter(PaintDot, &colour);
  const Surface& s = headless::Screen();
  EXPECT_EQ(s.pixel(1, 800 - kTaskbarHeight + 1), colour);
  colour = 0xFF654321;
  EXPECT_NE(s.pixel(1, 800 - kTaskbarHeight + 1), colour);
  InvalidateTaskbar();
  EXPECT_EQ(headless::Screen().pixel(1, 800 - kTaskbarHeight + 1), colour);
  // The painter holds the address of the local colour, so it must be taken out before the test
  // returns.
  SetTaskbarPainter(nullptr, nullptr);
}

TEST_F(WmServices, HoverComesOnceAfterTheCursorRests) {
  HWND w = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  headless::MouseMove(20, 30);
  headless::Pump();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_HOVER;
  tme.hwndTrack = w;
  tme.dwHoverTime = 100;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  log().setFilter({WM_MOUSEHOVER});
  log().clear();
  // The wait is 100 ms. After 60 ms the cursor moves, and 60 ms later only 60 count although 120
  // have passed; 40 more complete the wait. The request is then used up, so another 500 ms bring
  // no second message.
  headless::Advance(60);
  headless::MouseMove(25, 30);  // moving starts the wait again
  headless::Pump();
  headless::Advance(60);
  EXPECT_TRUE(log().entries().empty());
  headless::Advance(40);
  expectLog({w}, {MWL(0, WM_MOUSEHOVER, 0, MAKELPARAM(25, 30))}, "hover");
  headless::Advance(500);
  EXPECT_EQ(log().entries().size(), 1u);
}

}  // namespace
}  // namespace win::test

namespace win::test {
namespace {

// A presenter's event source that delivers one key press the first time it is polled.
class OneKeySource : public EventSource {
 public:
  void poll() override {
    // The counter goes up on every poll, but only the poll that finds it at 0 presses the key.
    if (polls++ == 0) {
      headless::KeyDown('Q');
      headless::KeyUp('Q');
    }
  }
  // Returns at once, so a GetMessage that finds the queue empty is not held up here.
  void wait(DWORD) override {}
  int polls = 0;
};

TEST_F(WmServices, GetMessageTakesInputFromThePresentersEventSource) {
  HWND w = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  ValidateRect(w, nullptr);  // nothing to paint
  OneKeySource source;
  SetEventSource(&source);
  MSG m;
  ASSERT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, WPARAM('Q'));
  ASSERT_EQ(GetMessage(&m, 0, 0, 0), TRUE);
  EXPECT_EQ(m.message, WM_KEYUP);
  // Both key messages are taken and the source has no more to give, so GetMessage answers -1
  // instead of blocking. A loop that tests only for nonzero would take that for a message.
  EXPECT_EQ(GetMessage(&m, 0, 0, 0), -1);
  // The source is a local object, so it is disconnected before it goes out of scope.
  SetEventSource(nullptr);
}

TEST_F(WmServices, DrawingCodeReachesWindowsThroughTheSurfaceProvider) {
  WindowSurfaceProvider* p = GetWindowSurfaceProvider();
  ASSERT_NE(p, nullptr);
  HWND w = top(30, 40, 20, 10, WS_POPUP | WS_VISIBLE);
  HWND c = child(w, 5, 5, 4, 4);
  RECT r;
  ASSERT_TRUE(p->windowScreenRect(c, r));
  // The child's place is relative to its parent: 30 + 5 and 40 + 5 give the corner 35, 45, and its
  // 4 x 4 size gives the exclusive edges 39 and 49.
  EXPECT_EQ(r, (RECT{35, 45, 39, 49}));
  Surface* s = p->backingSurface(w);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 20);
  EXPECT_EQ(s->height, 10);
  EXPECT_EQ(p->backingSurface(0x11000000u), nullptr);
  EXPECT_FALSE(p->windowScreenRect(0x11FF0001u, r));
  Surface screen;
  p->composeScreen(screen, 0);
  EXPECT_EQ(screen.width, 1280);
  EXPECT_EQ(screen.height, 800);
  Surface printed;
  EXPECT_TRUE(p->printWindow(w, printed));
  EXPECT_EQ(printed.width, 20);
  DestroyWindow(w);
  EXPECT_EQ(p->backingSurface(w), nullptr);
}

}  // namespace
}  // namespace win::test
