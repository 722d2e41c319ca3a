// The frame's mouse on the virtual clock: caption drags with their frozen snapshot and
// their events, Esc during a drag, sizing by each border and corner within the tracking
// limits, maximising and restoring by button, double click and property, the
// click-through edges, and the frozen picture during a fade.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "FrameFixture.h"
#include "controls/menus/frmHints.h"
#include "controls/menus/frmPopupMenu.h"
#include "controls/buttons/frmGlowing.h"
#include "platform/Compositor.h"
#include "platform/Input.h"
#include "platform/Metrics.h"
#include "runtime/PictureBox.h"
#include "runtime/Timer.h"
#include "skin/mSkinStore.h"

namespace frame_test {
namespace {

namespace hl = win::headless;

// A skinned form that also logs the skinner's frame events.
class MovingForm : public SkinnedForm {
 public:
  explicit MovingForm(int style) : SkinnedForm("frmMoving", style, "Moving") {
    auto log = [this](const char* what) { return [this, what] { frameEvents.push_back(what); }; };
    ucAlphaSkinner1.WindowFrameMouseDown = log("WindowFrameMouseDown");
    ucAlphaSkinner1.TitleBarMouseDown = log("TitleBarMouseDown");
    ucAlphaSkinner1.TitleBarMouseDownLMB = log("TitleBarMouseDownLMB");
    ucAlphaSkinner1.WindowIsStartMoving = log("WindowIsStartMoving");
    ucAlphaSkinner1.WindowIsFinishedMoving = log("WindowIsFinishedMoving");
    ucAlphaSkinner1.TitleBarDblClickLMB = log("TitleBarDblClickLMB");
    ucAlphaSkinner1.WindowFrameIsMoving = [this](int32_t x, int32_t y) {
      frameEvents.push_back("WindowFrameIsMoving " + std::to_string(x) + " " + std::to_string(y));
    };
  }
  Events frameEvents;
};

class FrameMouse : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    vb::FormClasses::Register<frmGlowing>("frmGlowing");
    vb::FormClasses::Register<frmHints>("frmHints");
    vb::FormClasses::Register<frmPopupMenu>("frmPopupMenu");
  }

  // The pointer arrives at p and moves once more once the frame's click-through check
  // has seen it, as a real pointer keeps moving.
  static void Arrive(win::POINT p) {
    hl::MouseMove(p.x, p.y);
    hl::Advance(10);
    hl::MouseMove(p.x, p.y);
    hl::Advance(10);
  }
  static void Down(int button = win::VK_LBUTTON) {
    hl::MouseDown(button);
    hl::Pump();
  }
  static void MoveTo(int x, int y) {
    hl::MouseMove(x, y);
    hl::Pump();
  }
  static void Up(int button = win::VK_LBUTTON) {
    hl::MouseUp(button);
    hl::Pump();
    hl::Advance(10);
  }
  // A press and release at p, after the double-click time.
  static void ClickAt(win::POINT p, int button = win::VK_LBUTTON) {
    hl::Advance(600);
    Arrive(p);
    Down(button);
    Up(button);
  }

  static int Border(frmGlassBorders& f, int which) { return f.GetWindowFrameBorderSize(which).value_or(0); }
  static win::RECT Rect(int l, int t, int w, int h) { return win::RECT{l, t, l + w, t + h}; }
  static bool SameRect(const win::RECT& a, const win::RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  // The form's constant alpha (255 for a window without one).
  static int Alpha(vb::HWND h) {
    win::BYTE a = 255;
    win::DWORD flags = 0;
    if (!win::GetLayeredWindowAttributes(h, nullptr, &a, &flags)) return 255;
    return a;
  }
};

#define EXPECT_RECT(actual, expected)                                                         \
  EXPECT_TRUE(SameRect(actual, expected))                                                     \
      << (actual).left << "," << (actual).top << " " << (actual).right - (actual).left << "x" \
      << (actual).bottom - (actual).top << " vs " << (expected).left << "," << (expected).top \
      << " " << (expected).right - (expected).left << "x" << (expected).bottom - (expected).top

// A caption drag moves the frame alone over a snapshot of the form; the release puts the
// form back into the frame at the new place. The events come in their order.
TEST_F(FrameMouse, CaptionDragMovesTheFrameOverASnapshotAndThenTheForm) {
  MovingForm form(2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT frame0 = WindowRect(f.hWnd());
  const win::RECT form0 = WindowRect(form.hWnd());
  const win::POINT press{frame0.left + 120, frame0.top + 25};
  Arrive(press);
  form.frameEvents.clear();
  Down();
  MoveTo(press.x + 30, press.y + 20);
  MoveTo(press.x + 50, press.y + 35);
  // Mid-drag: the frame has moved, the form has not and is fully transparent, and the
  // frame shows its snapshot.
  EXPECT_RECT(WindowRect(f.hWnd()), Rect(frame0.left + 50, frame0.top + 35,
                                         frame0.right - frame0.left, frame0.bottom - frame0.top));
  EXPECT_RECT(WindowRect(form.hWnd()), form0);
  EXPECT_TRUE(f.bIsWindowFreezed);
  EXPECT_NE(f.FrozenWindowDC(), 0u);
  EXPECT_EQ(Alpha(form.hWnd()), 0);
  EXPECT_EQ(form.ucAlphaSkinner1.IsOwnerWindowFreezed(), true);
  Up();
  EXPECT_RECT(WindowRect(form.hWnd()), Rect(form0.left + 50, form0.top + 35,
                                            form0.right - form0.left, form0.bottom - form0.top));
  EXPECT_FALSE(f.bIsWindowFreezed);
  EXPECT_EQ(f.FrozenWindowDC(), 0u);
  EXPECT_EQ(Alpha(form.hWnd()), 255);
  const int tx = 15;
  EXPECT_EQ(form.frameEvents,
            (Events{"WindowFrameMouseDown", "TitleBarMouseDown", "TitleBarMouseDownLMB",
                    "WindowIsStartMoving",
                    "WindowFrameIsMoving " + std::to_string((frame0.left + 30) * tx) + " " +
                        std::to_string((frame0.top + 20) * tx),
                    "WindowFrameIsMoving " + std::to_string((frame0.left + 50) * tx) + " " +
                        std::to_string((frame0.top + 35) * tx),
                    "WindowIsFinishedMoving"}));
}

// A press and release without a move neither freezes nor moves; a press below the caption
// band (in the bottom border) is no caption press.
TEST_F(FrameMouse, PressAndReleaseWithoutAMoveOnlyReportThePress) {
  MovingForm form(2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT frame0 = WindowRect(f.hWnd());
  ClickAt(win::POINT{frame0.left + 120, frame0.top + 25});
  EXPECT_EQ(form.frameEvents,
            (Events{"WindowFrameMouseDown", "TitleBarMouseDown", "TitleBarMouseDownLMB"}));
  EXPECT_RECT(WindowRect(f.hWnd()), frame0);
  form.frameEvents.clear();
  const win::POINT bottom{frame0.left + 120, frame0.bottom - 16};
  ClickAt(bottom);
  EXPECT_EQ(form.frameEvents, (Events{"WindowFrameMouseDown"}));
  EXPECT_EQ(f.MouseDownPosY(), -1.0f);
}

// Esc held during a drag stops it where it is: the frame stays, the form comes back
// into it half a second later, and no finished-moving event is sent.
TEST_F(FrameMouse, EscDuringADragLeavesTheFrameAndBringsTheFormBackLater) {
  MovingForm form(2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT frame0 = WindowRect(f.hWnd());
  const win::RECT form0 = WindowRect(form.hWnd());
  const win::POINT press{frame0.left + 120, frame0.top + 25};
  Arrive(press);
  Down();
  MoveTo(press.x + 20, press.y + 10);
  hl::KeyDown(win::VK_ESCAPE);
  hl::Pump();
  MoveTo(press.x + 40, press.y + 20);  // this step still moves, then the drag stops
  MoveTo(press.x + 90, press.y + 60);  // no more drag
  const win::RECT stopped = Rect(frame0.left + 40, frame0.top + 20, frame0.right - frame0.left,
                                 frame0.bottom - frame0.top);
  EXPECT_RECT(WindowRect(f.hWnd()), stopped);
  EXPECT_FALSE(f.IsLeftButtonDown);
  EXPECT_TRUE(f.bIsWindowFreezed);
  hl::Advance(520);
  hl::KeyUp(win::VK_ESCAPE);
  EXPECT_FALSE(f.bIsWindowFreezed);
  EXPECT_RECT(WindowRect(f.hWnd()), stopped);
  EXPECT_RECT(WindowRect(form.hWnd()), Rect(form0.left + 40, form0.top + 20,
                                            form0.right - form0.left, form0.bottom - form0.top));
  Up();
  for (const std::string& e : form.frameEvents) EXPECT_NE(e, "WindowIsFinishedMoving");
}

// An Esc tapped before the drag began (to clear the display, say) is over: the drag
// that follows goes the whole way, whether the tap came a second before the press or
// just before it, on the caption or anywhere. A tap during the drag still stops it, however
// quick, between two steps.
TEST_F(FrameMouse, AnEscTappedBeforeTheDragDoesNotStopIt) {
  struct Case {
    const char* name;
    int pauseBeforePressMs;  // after the tap
    bool tapDuringDrag;
  };
  const Case cases[] = {
      {"a second before the press", 1000, false},
      {"right before the press", 0, false},
      {"before, and again during the drag", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovingForm form(2);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    const win::RECT frame0 = WindowRect(f.hWnd());
    const win::POINT press{frame0.left + 120, frame0.top + 25};
    Arrive(press);
    hl::KeyDown(win::VK_ESCAPE);
    hl::KeyUp(win::VK_ESCAPE);
    hl::Pump();
    hl::Advance(static_cast<win::DWORD>(c.pauseBeforePressMs));
    Down();
    int stopAt = 150;
    for (int step = 5; step <= 150; step += 5) {
      if (c.tapDuringDrag && step == 75) {
        hl::KeyDown(win::VK_ESCAPE);
        hl::KeyUp(win::VK_ESCAPE);
        stopAt = 75;  // the step that sees the tap still moves
      }
      MoveTo(press.x + step, press.y);
    }
    EXPECT_RECT(WindowRect(f.hWnd()), Rect(frame0.left + stopAt, frame0.top,
                                           frame0.right - frame0.left, frame0.bottom - frame0.top));
    EXPECT_EQ(f.IsLeftButtonDown, !c.tapDuringDrag);
    Up();
    hl::Advance(600);
    EXPECT_FALSE(f.bIsWindowFreezed);
  }
}

// Sizing by each of the eight zones: the frame follows the pointer on its edges within
// the tracking limits (the form's limits plus the borders), and the form fills the frame.
TEST_F(FrameMouse, EachBorderAndCornerSizesTheWindowWithinItsLimits) {
  struct Case {
    const char* zone;
    int px, py;  // -1: the near edge, 0: the middle, 1: the far edge
    bool left, top, right, bottom;
  };
  const Case cases[] = {
      {"left", -1, 0, true, false, false, false},      {"right", 1, 0, false, false, true, false},
      {"top", 0, -1, false, true, false, false},       {"bottom", 0, 1, false, false, false, true},
      {"top-left", -1, -1, true, true, false, false},  {"bottom-left", -1, 1, true, false, false, true},
      {"bottom-right", 1, 1, false, false, true, true}, {"top-right", 1, -1, false, true, true, false},
  };
  for (int shrink = 0; shrink < 2; ++shrink) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.zone) + (shrink ? " shrinking" : " growing"));
      MovingForm form(3);
      ShowAndSettle(form);
      form.ucAlphaSkinner1.SetWndMinMaxInfo(250, 150);
      frmGlassBorders& f = form.Frame();
      const int bl = Border(f, FrameBorder::Left), ch = Border(f, FrameBorder::Caption),
                br = Border(f, FrameBorder::Right), bb = Border(f, FrameBorder::Bottom);
      const win::RECT r0 = WindowRect(f.hWnd());
      // 16 pixels in from an edge (inside the sizing zones, inside the solid part), or
      // further in where the frame picture is clear (a rounded corner lets the mouse
      // through).
      auto at = [&](int where, int lo, int hi, int in) {
        return where < 0 ? lo + in : where > 0 ? hi - 1 - in : (lo + hi) / 2;
      };
      win::POINT p{};
      for (int in = 16; in < 19; ++in) {
        p = win::POINT{at(c.px, r0.left, r0.right, in), at(c.py, r0.top, r0.bottom, in)};
        if (Pixel(f.ActiveFrameDC(), p.x - r0.left, p.y - r0.top) >> 24 != 0) break;
      }
      ASSERT_NE(Pixel(f.ActiveFrameDC(), p.x - r0.left, p.y - r0.top) >> 24, 0u);
      // Growing moves every edge outwards by 30 x 20; shrinking inwards by 200 x 200, which
      // the limits stop at 250 x 150 for the form.
      const int dx = shrink ? 200 : 30, dy = shrink ? 200 : 20;
      const int sx = c.left ? (shrink ? dx : -dx) : (shrink ? -dx : dx);
      const int sy = c.top ? (shrink ? dy : -dy) : (shrink ? -dy : dy);
      Arrive(p);
      Down();
      MoveTo(p.x + sx, p.y + sy);
      Up();
      EXPECT_FALSE(f.IsSizing());
      const int w0 = r0.right - r0.left, h0 = r0.bottom - r0.top;
      const int minW = 250 + bl + br, minH = 150 + ch + bb;
      int w = w0, h = h0;
      if (c.left || c.right) w = shrink ? minW : w0 + dx;
      if (c.top || c.bottom) h = shrink ? minH : h0 + dy;
      const win::RECT expected{c.left ? r0.right - w : r0.left, c.top ? r0.bottom - h : r0.top,
                               c.left ? r0.right : r0.left + w, c.top ? r0.bottom : r0.top + h};
      EXPECT_RECT(WindowRect(f.hWnd()), expected);
      EXPECT_RECT(WindowRect(form.hWnd()), (win::RECT{expected.left + bl, expected.top + ch,
                                                      expected.right - br, expected.bottom - bb}));
      form.Unload();
    }
  }
}

// Styles without sizing zones never size: a press on a border does nothing but report.
TEST_F(FrameMouse, FramesWithoutZonesDoNotSize) {
  MovingForm form(2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT r0 = WindowRect(f.hWnd());
  const win::POINT p{r0.right - 17, (r0.top + r0.bottom) / 2};
  Arrive(p);
  Down();
  MoveTo(p.x + 40, p.y);
  Up();
  EXPECT_RECT(WindowRect(f.hWnd()), r0);
  EXPECT_EQ(f.SizingZoneAt(16.0f, 100.0f), frmGlassBorders::kZoneLeft);
  // The point (L, U) lies in the left zone, tested before the top-left corner.
  const auto& t = mSkinModule::g_SkinStore.StandardWindowResizerParams;
  EXPECT_EQ(f.SizingZoneAt(float(t.Long(0)), float(t.Long(1))), frmGlassBorders::kZoneLeft);
}

// Maximising covers the work area (the screen less a desktop's panels) with the frame,
// the form below the maximised caption; restoring puts both back exactly. By the button, by a
// double click on the caption and by the skinner's property.
TEST_F(FrameMouse, MaximiseAndRestoreByButtonDoubleClickAndProperty) {
  MovingForm form(3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT frame0 = WindowRect(f.hWnd());
  const win::RECT form0 = WindowRect(form.hWnd());
  const int mch = Border(f, FrameBorder::MaximizedCaption);
  const int sw = win::GetSystemMetrics(win::SM_CXSCREEN), sh = win::GetSystemMetrics(win::SM_CYSCREEN);
  // Panels at the top and on the left, as a desktop may have them.
  const win::RECT work{40, 24, sw, sh - 30};
  win::SetDesktopWorkArea(&work);
  const int ww = work.right - work.left, wh = work.bottom - work.top;
  auto maximised = [&] {
    EXPECT_TRUE(form.ucAlphaSkinner1.IsWindowMaximized());
    EXPECT_RECT(WindowRect(f.hWnd()), Rect(work.left, work.top, ww, wh));
    EXPECT_RECT(WindowRect(form.hWnd()), Rect(work.left, work.top + mch, ww, wh - mch));
    EXPECT_FALSE(f.IsMaximizing);
  };
  auto restored = [&] {
    EXPECT_FALSE(form.ucAlphaSkinner1.IsWindowMaximized());
    EXPECT_RECT(WindowRect(f.hWnd()), frame0);
    EXPECT_RECT(WindowRect(form.hWnd()), form0);
  };
  // The Maximize button, then the Restore button at its maximised offsets.
  const auto& mx = mSkinModule::g_SkinStore.StandardWindowMaximizeButtonParams;
  ClickAt(win::POINT{frame0.right - mx.Long(0) + 4, frame0.top + mx.Long(1) + 4});
  maximised();
  const auto& rs = mSkinModule::g_SkinStore.StandardWindowRestoreButtonParams;
  ClickAt(win::POINT{work.right - rs.Long(0) + 4, work.top + rs.Long(1) + 4});
  restored();
  // A double click in the caption band toggles; the frame reports it first.
  hl::Advance(600);
  const win::POINT caption{frame0.left + 150, frame0.top + 25};
  Arrive(caption);
  form.frameEvents.clear();
  hl::DoubleClick(caption.x, caption.y, win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(10);
  maximised();
  EXPECT_NE(std::find(form.frameEvents.begin(), form.frameEvents.end(), "TitleBarDblClickLMB"),
            form.frameEvents.end());
  hl::Advance(600);
  Arrive(win::POINT{sw / 2, work.top + mch / 2});
  hl::DoubleClick(sw / 2, work.top + mch / 2, win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(10);
  restored();
  // The property asks only for a change.
  form.ucAlphaSkinner1.set_IsWindowMaximized(false);
  restored();
  form.ucAlphaSkinner1.set_IsWindowMaximized(true);
  maximised();
  form.ucAlphaSkinner1.set_IsWindowMaximized(true);
  maximised();
  form.ucAlphaSkinner1.set_IsWindowMaximized(false);
  restored();
  win::SetDesktopWorkArea(nullptr);
}

// Styles 1 and 2 report a caption double click and change nothing.
TEST_F(FrameMouse, DoubleClickOnAFixedWindowOnlyReports) {
  for (int style : {1, 2}) {
    SCOPED_TRACE(style);
    MovingForm form(style);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    const win::RECT frame0 = WindowRect(f.hWnd());
    const win::POINT caption{frame0.left + 150, frame0.top + 25};
    hl::Advance(600);
    Arrive(caption);
    form.frameEvents.clear();
    hl::DoubleClick(caption.x, caption.y, win::VK_LBUTTON);
    hl::Pump();
    hl::Advance(10);
    EXPECT_RECT(WindowRect(f.hWnd()), frame0);
    EXPECT_FALSE(f.IsMaximized);
    EXPECT_EQ(std::count(form.frameEvents.begin(), form.frameEvents.end(), "TitleBarDblClickLMB"),
              1);
    form.Unload();
  }
}

// The frame lets the mouse through on its margins and takes it on its solid part; a
// click there reaches the window below.
TEST_F(FrameMouse, ClickThroughMarginsFollowThePointer) {
  vb::Form below("frmBelow");
  below.set_BorderStyle(0);
  below.Move(0, 0, 1280 * 15, 760 * 15);
  below.Show();
  MovingForm form(2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT r = WindowRect(f.hWnd());
  const int edge = mSkinModule::g_SkinStore.StandardWindowResizerParams.Long(4);
  Arrive(win::POINT{r.left + 100, r.top + edge - 3});
  EXPECT_TRUE(f.IsClickThrough());
  EXPECT_NE(win::WindowFromPoint(win::POINT{r.left + 100, r.top + edge - 3}), f.hWnd());
  // A pointer that comes straight onto the solid part is the frame's before the frame
  // has looked at the pointer again: only the margins let it through meanwhile.
  const win::POINT solid{r.left + 100, r.top + edge + 3};
  EXPECT_EQ(win::WindowFromPoint(solid), f.hWnd());
  hl::MouseMove(solid.x, solid.y);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(win::GetCapture(), f.hWnd()) << "the press on the caption reached the frame";
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(10);
  EXPECT_FALSE(f.IsClickThrough());
  EXPECT_EQ(win::WindowFromPoint(solid), f.hWnd());
}

// While a fade runs, the frame shows the frozen picture of the form where the form is,
// and the form itself is fully transparent.
TEST_F(FrameMouse, FadeShowsTheFrozenPictureOfTheForm) {
  win::SetDesktopColor(win::RGB(0, 0, 0));
  MovingForm form(2);
  vb::PictureBox* patch = form.AddControl<vb::PictureBox>("picPatch");
  ASSERT_NE(patch, nullptr);
  ShowAndSettle(form);
  patch->Move(10, 10, 40, 30);
  patch->set_BackColor(win::RGB(200, 30, 60));
  patch->Refresh();
  hl::Pump();
  const win::RECT fr = WindowRect(form.hWnd());
  const win::POINT spot{fr.left + 25, fr.top + 20};
  // A probe that looks at the screen whenever timers run inside the fade.
  struct Seen {
    int transparency;
    int formAlpha;
    uint32_t pixel;
  };
  std::vector<Seen> seen;
  vb::Form probeHost("frmProbe");
  probeHost.Load();
  vb::Timer& probe = *probeHost.AddControl<vb::Timer>("TimerProbe", 10, true);
  frmGlassBorders& f = form.Frame();
  probe.OnTimer = [&] {
    if (!f.IsLoaded()) return;
    seen.push_back(Seen{f.WindowTransparency, Alpha(form.hWnd()), hl::Screen().pixel(spot.x, spot.y)});
  };
  form.ucAlphaSkinner1.ShowHideWindow(false);
  hl::Advance(300);
  probe.set_Enabled(false);
  bool midFade = false;
  for (const Seen& s : seen) {
    if (s.transparency == 0 || s.transparency == 255) continue;
    midFade = true;
    EXPECT_EQ(s.formAlpha, 0);
    // The patch's red over black, at the frame's constant alpha.
    const int red = (s.pixel >> 16) & 0xFF, green = (s.pixel >> 8) & 0xFF, blue = s.pixel & 0xFF;
    EXPECT_NEAR(red, 200 * s.transparency / 255, 2) << s.transparency;
    EXPECT_NEAR(green, 30 * s.transparency / 255, 2);
    EXPECT_NEAR(blue, 60 * s.transparency / 255, 2);
  }
  EXPECT_TRUE(midFade);
  EXPECT_FALSE(f.bIsWindowFreezed);
  EXPECT_EQ(f.FrozenWindowDC(), 0u);
}

}  // namespace
}  // namespace frame_test
