// The move/size loop that WM_NCLBUTTONDOWN with a caption or border hit-test code starts.
#include "WmTestSupport.h"

namespace win::test {
namespace {

// Caption along the top 20 pixels, a sizing grip in the bottom-right 5 x 5 corner.
// WM_GETMINMAXINFO: at least 250 x 180. WM_SIZING: the width snaps down to 20 pixels.
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Answered before RecordingProc is called, so hit tests stay out of the log. The point is in
  // screen coordinates: for the window at 100, 100 to 300, 250, the point 298, 248 is in the grip
  // and 150, 110 in the caption.
  if (m == WM_NCHITTEST) {
    RECT r;
    GetWindowRect(h, &r);
    int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l);
    if (x >= r.right - 5 && y >= r.bottom - 5) return HTBOTTOMRIGHT;
    return y < r.top + 20 ? HTCAPTION : HTCLIENT;
  }
  // Recording comes first, so the changes below are made last to the structure the caller reads
  // back.
  LRESULT res = RecordingProc(h, m, w, l);
  if (m == WM_GETMINMAXINFO) {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
    mmi->ptMinTrackSize = POINT{250, 180};
  }
  if (m == WM_SIZING) {
    auto* r = reinterpret_cast<RECT*>(l);
    // The integer division drops the remainder: 257 / 20 * 20 is 240. The limits are applied
    // before this message, so a width raised to 250 still ends at 240.
    r->right = r->left + (r->right - r->left) / 20 * 20;
  }
  return res;
}

class SizeMove : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    WNDCLASS wc;
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "Frame";
    RegisterClass(wc);
    w = CreateWindowEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, 0);
    headless::Pump();
    // The filter and the empty log come after creation and the first pump, so the tests see only
    // what their own input causes.
    log().setFilter({WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_GETMINMAXINFO, WM_ENTERSIZEMOVE, WM_MOVING,
                     WM_SIZING, WM_MOVE, WM_SIZE, WM_CAPTURECHANGED, WM_EXITSIZEMOVE, WM_LBUTTONUP,
                     WM_TIMER});
    log().clear();
  }
  RECT rect() {
    RECT r;
    GetWindowRect(w, &r);
    return r;
  }
  HWND w = 0;
};

TEST_F(SizeMove, CaptionDragMovesTheWindowInsideTheLoop) {
  headless::MouseMove(150, 110);
  headless::MouseDown(VK_LBUTTON);
  headless::MouseMove(170, 125);
  headless::Pause(1);
  headless::MouseMove(180, 140);
  headless::MouseUp(VK_LBUTTON);
  headless::Pump();
  // The drag starts at 150, 110, so the moves shift the window by 20, 15 and then by 30, 30 from
  // its original place, not from the last one. WM_LBUTTONUP passes the filter but is not expected,
  // because the loop takes the release itself.
  expectLog({w},
            {MWL(0, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(150, 110)),
             MW(0, WM_SYSCOMMAND, SC_MOVE | HTCAPTION), M(0, WM_GETMINMAXINFO),
             M(0, WM_ENTERSIZEMOVE), M(0, WM_MOVING), MWL(0, WM_MOVE, 0, MAKELPARAM(120, 115)),
             M(0, WM_MOVING), MWL(0, WM_MOVE, 0, MAKELPARAM(130, 130)),
             MWL(0, WM_CAPTURECHANGED, 0, 0), M(0, WM_EXITSIZEMOVE)},
            "move loop");
  EXPECT_EQ(rect(), (RECT{130, 130, 330, 280}));
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(SizeMove, BorderDragSizesWithinTheLimitsAndTheAppsCorrections) {
  headless::MouseMove(298, 248);
  headless::MouseDown(VK_LBUTTON);
  headless::MouseMove(355, 251);  // 257 wide: snapped to 240; 153 high: raised to 180
  headless::Pause(1);
  headless::MouseMove(150, 251);  // far too narrow: the limit 250, snapped to 240
  headless::MouseUp(VK_LBUTTON);
  headless::Pump();
  // The second WM_SIZING has no WM_SIZE after it: the corrected rectangle is again 240 x 180, so
  // the window does not change.
  expectLog(
      {w},
      {MWL(0, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(298, 248)),
       MW(0, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT), M(0, WM_GETMINMAXINFO),
       M(0, WM_ENTERSIZEMOVE), MW(0, WM_SIZING, WMSZ_BOTTOMRIGHT),
       MWL(0, WM_SIZE, SIZE_RESTORED, MAKELPARAM(240, 180)), MW(0, WM_SIZING, WMSZ_BOTTOMRIGHT),
       MWL(0, WM_CAPTURECHANGED, 0, 0), M(0, WM_EXITSIZEMOVE)},
      "size loop");
  EXPECT_EQ(rect(), (RECT{100, 100, 340, 280}));
}

TEST_F(SizeMove, TimersKeepRunningAndEscapePutsTheWindowBack) {
  SetTimer(w, 3, 10, nullptr);
  headless::MouseMove(150, 110);
  headless::MouseDown(VK_LBUTTON);
  headless::MouseMove(200, 110);
  // With a 10 ms timer, 35 ms hold the ticks at 10, 20 and 30.
  headless::Pause(35);
  headless::KeyPress(VK_ESCAPE);
  headless::Pump();
  auto timers = log().only({WM_TIMER, WM_EXITSIZEMOVE});
  ASSERT_EQ(timers.size(), 4u);
  EXPECT_EQ(timers[0].msg, WM_TIMER);
  EXPECT_EQ(timers[2].msg, WM_TIMER);
  EXPECT_EQ(timers[3].msg, WM_EXITSIZEMOVE) << "three ticks inside the loop";
  EXPECT_EQ(rect(), (RECT{100, 100, 300, 250}));
  // Escape ended the loop with the button still held; the release keeps that state from outlasting
  // the drag.
  headless::MouseUp(VK_LBUTTON);
  headless::Pump();
}

TEST_F(SizeMove, NoLoopWithoutAButtonHeldAndNoneForAMaximisedWindow) {
  SendMessage(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  EXPECT_FALSE(log().has(w, WM_ENTERSIZEMOVE));
  ShowWindow(w, SW_MAXIMIZE);
  // The log still holds the WM_SYSCOMMAND sent above, which would satisfy the check below even if
  // the press caused none.
  log().clear();
  headless::MouseMove(150, 5);
  headless::MouseDown(VK_LBUTTON);
  headless::MouseMove(250, 105);
  headless::MouseUp(VK_LBUTTON);
  headless::Pump();
  EXPECT_TRUE(log().has(w, WM_SYSCOMMAND));
  EXPECT_FALSE(log().has(w, WM_ENTERSIZEMOVE));
  EXPECT_TRUE(IsZoomed(w));
}

}  // namespace
}  // namespace win::test
