// The frame's border sizes from the built-in skin, its placement around the form and
// the form's inside it, the size limits, the style rules and the closing fade.
#include "FrameFixture.h"
#include "platform/Clock.h"
#include "platform/Metrics.h"

namespace frame_test {
namespace {

namespace hl = win::headless;

// A stand-in for the skinner: records what the frame tells it.
class OwnerRecorder : public vb::Object {
 public:
  OwnerRecorder() : vb::Object("ownerRecorder") {}
  void WindowFrameEvents(vb::FrameEvent event, int32_t, int32_t) override {
    // What the frame window hears of its own moves and sizes is not part of these cases.
    using vb::FrameEvent;
    if (event == FrameEvent::Moving || event == FrameEvent::Sizing ||
        event == FrameEvent::WindowPosChanged)
      return;
    events.push_back(std::string(vb::EventName(event)) + " " +
                     std::to_string(frame ? frame->FadeOutAlpha : -1));
  }
  void UnloadParentForm() override { events.push_back("UnloadParentForm"); }
  void ShowMenuBar(bool show) override {
    events.push_back(show ? "ShowMenuBar 1" : "ShowMenuBar 0");
  }
  frmGlassBorders* frame = nullptr;
  Events events;
};

class FrameGeometry : public FrameFixture {};

TEST_F(FrameGeometry, HalvesOfPicturesRoundWithHalvesToEven) {
  struct Case {
    int n, firstEnd, secondStart;
  } cases[] = {{41, 20, 20}, {43, 20, 22}, {82, 40, 41}, {7, 2, 4},
               {5, 2, 2},    {1, 0, 0},    {0, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(frmGlassBorders::FirstHalfEnd(c.n), c.firstEnd) << c.n;
    EXPECT_EQ(frmGlassBorders::SecondHalfStart(c.n), c.secondStart) << c.n;
  }
}

TEST_F(FrameGeometry, BorderSizesPerStyleFromTheBuiltinSkin) {
  // The built-in art: StandardWindow caption 82 rows (two looks of 41), side and bottom
  // borders 40 pixels (two of 20), maximized caption 54 rows; MiniWindow caption 60 rows,
  // borders 36 pixels; ToolWindow bottom border 36 rows.
  ASSERT_EQ(mSkinModule::g_SkinPictures("StandardWindow", "CaptionImage").Column[0].Height, 82);
  SkinnedForm form("frmSizes", 1);
  ShowAndSettle(form);
  frmGlassBorders& frame = form.Frame();
  struct Case {
    int style;
    int left, caption, right, bottom, maximized;
  } cases[] = {{1, 20, 41, 20, 20, 27},
               {2, 20, 41, 20, 20, 27},
               {3, 20, 41, 20, 20, 27},
               {4, 18, 30, 18, 18, 27},
               {5, 18, 30, 18, 18, 27}};
  for (const Case& c : cases) {
    frame.SetWindowStyle(c.style);
    EXPECT_EQ(frame.GetWindowStyle(), c.style);
    EXPECT_EQ(frame.GetWindowFrameBorderSize(FrameBorder::Left), c.left) << c.style;
    EXPECT_EQ(frame.GetWindowFrameBorderSize(FrameBorder::Caption), c.caption) << c.style;
    EXPECT_EQ(frame.GetWindowFrameBorderSize(FrameBorder::Right), c.right) << c.style;
    EXPECT_EQ(frame.GetWindowFrameBorderSize(FrameBorder::Bottom), c.bottom) << c.style;
    EXPECT_EQ(frame.GetWindowFrameBorderSize(FrameBorder::MaximizedCaption), c.maximized);
    // Only the sizable style has resize zones.
    for (bool zone : frame.Resizers) EXPECT_EQ(zone, c.style == 3) << c.style;
    // The frame lies around the form by exactly those borders.
    const win::RECT f = WindowRect(form.hWnd()), r = WindowRect(frame.hWnd());
    EXPECT_EQ(r.left, f.left - c.left);
    EXPECT_EQ(r.top, f.top - c.caption);
    EXPECT_EQ(r.right, f.right + c.right);
    EXPECT_EQ(r.bottom, f.bottom + c.bottom);
  }
  EXPECT_EQ(frame.GetWindowFrameBorderSize(7), 0);
  EXPECT_EQ(frame.GetWindowFrameBorderSize(-1), 0);
}

TEST_F(FrameGeometry, TheMainWindowsSkinnerAnswersItsBorderSizes) {
  // What the settings reader asks of the main window: 0 the left border, 1 the caption.
  SkinnedForm main("frmMain", 1);
  ShowAndSettle(main);
  std::function<int(int)> link = [&](int e) {
    return main.ucAlphaSkinner1.GetWindowFrameBorderSize(e).value_or(0);
  };
  EXPECT_EQ(link(0), 20);
  EXPECT_EQ(link(1), 41);
  EXPECT_EQ(link(4), 27);
}

TEST_F(FrameGeometry, StylesOutsideTheRangeOrWhileMaximizedChangeNothing) {
  SkinnedForm form("frmStyles", 2);
  ShowAndSettle(form);
  frmGlassBorders& frame = form.Frame();
  const win::RECT before = WindowRect(frame.hWnd());
  for (int bad : {0, 6, -3}) {
    frame.SetWindowStyle(bad);
    EXPECT_EQ(frame.GetWindowStyle(), 2) << bad;
  }
  frame.IsMaximized = true;
  frame.SetWindowStyle(4);
  EXPECT_EQ(frame.GetWindowStyle(), 2);
  frame.IsMaximized = false;
  const win::RECT after = WindowRect(frame.hWnd());
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.bottom, after.bottom);
}

TEST_F(FrameGeometry, FrameFollowsFormAndFormFollowsFrame) {
  SkinnedForm form("frmFollow", 2);
  ShowAndSettle(form);
  frmGlassBorders& frame = form.Frame();
  // The form moves and grows: the frame goes around its new place, and its own resize
  // does not push the form anywhere else.
  form.Move(600 * 15, 300 * 15, 250 * 15, 150 * 15);
  hl::Pump();
  EXPECT_EQ(WindowRect(form.hWnd()).left, 600);
  EXPECT_EQ(WindowRect(form.hWnd()).right, 850);
  win::RECT r = WindowRect(frame.hWnd());
  EXPECT_EQ(r.left, 580);
  EXPECT_EQ(r.top, 259);
  EXPECT_EQ(r.right, 870);
  EXPECT_EQ(r.bottom, 470);
  // The frame is sized (as the frame's sizing does): the form fills its hollow centre.
  frame.Move(100 * 15, 100 * 15, 400 * 15, 300 * 15);
  hl::Pump();
  const win::RECT f = WindowRect(form.hWnd());
  EXPECT_EQ(f.left, 120);
  EXPECT_EQ(f.top, 141);
  EXPECT_EQ(f.right, 480);
  EXPECT_EQ(f.bottom, 380);
  r = WindowRect(frame.hWnd());
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 400);
}

// A window placed beside or centred on another keeps its whole frame inside the work area
// (the screen of 1280 x 800 less the taskbar strip of 40): moved in from the right and
// bottom first, then from the left and top, so that a frame larger than the work area
// keeps its caption on it. Places are the form's, in pixels; the dialog frame's borders are
// 20 pixels, its caption 41.
TEST_F(FrameGeometry, FrameIsKeptInsideTheWorkArea) {
  struct Case {
    const char* what;
    win::RECT form;       // left, top, right, bottom
    win::POINT expected;  // the form's place afterwards
  } cases[] = {
      {"inside stays", {400, 300, 700, 500}, {400, 300}},
      {"beyond the top-left corner", {-40, 5, 260, 205}, {20, 41}},
      {"over the taskbar at the bottom right", {1100, 650, 1400, 850}, {960, 540}},
      {"larger than the work area", {100, 100, 1500, 1000}, {20, 41}},
  };
  win::RECT work{};
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_EQ(work.bottom, 760);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinnedForm form("frmPlaced", 2);
    ShowAndSettle(form);
    form.Move(c.form.left * 15, c.form.top * 15, (c.form.right - c.form.left) * 15,
              (c.form.bottom - c.form.top) * 15);
    form.ucAlphaSkinner1.KeepFrameInWorkArea();
    hl::Pump();
    const win::RECT f = WindowRect(form.hWnd());
    EXPECT_EQ(f.left, c.expected.x);
    EXPECT_EQ(f.top, c.expected.y);
    const win::RECT frame = WindowRect(form.Frame().hWnd());
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
    if (c.form.right - c.form.left < 1200) {
      EXPECT_LE(frame.right, work.right);
      EXPECT_LE(frame.bottom, work.bottom);
    }
    form.ucAlphaSkinner1.UnloadProc(false);
  }
}

TEST_F(FrameGeometry, SizeLimitsGrowByTheBorders) {
  SkinnedForm form("frmLimits", 2);
  ShowAndSettle(form);
  frmGlassBorders& frame = form.Frame();
  // A form that set no limits: at least 1 x 1 pixel, no maximum.
  EXPECT_EQ(frame.Subclasser().WndMinX(), 1 + 40);
  EXPECT_EQ(frame.Subclasser().WndMinY(), 1 + 61);
  EXPECT_EQ(frame.Subclasser().WndMaxX(), -1);
  form.ucAlphaSkinner1.SetWndMinMaxInfo(200, 100, -1, -1);
  EXPECT_EQ(frame.Subclasser().WndMinX(), 240);
  EXPECT_EQ(frame.Subclasser().WndMinY(), 161);
  EXPECT_EQ(frame.Subclasser().WndMaxY(), -1);
  // The limits follow a new style's borders.
  frame.SetWindowStyle(4);
  EXPECT_EQ(frame.Subclasser().WndMinX(), 236);
  EXPECT_EQ(frame.Subclasser().WndMinY(), 148);
  // The form's own limits, wider than the screen, impose nothing.
  form.ucAlphaSkinner1.SetWndMinMaxInfo(5000, 100);
  win::MINMAXINFO mmi{};
  mmi.ptMinTrackSize = {3, 4};
  win::SendMessage(form.hWnd(), win::WM_GETMINMAXINFO, 0, reinterpret_cast<win::LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize.x, 3);
  EXPECT_EQ(mmi.ptMinTrackSize.y, 100);
}

TEST_F(FrameGeometry, ClosingFadeTakesSixStepsThenUnloadsEvenWhenHidden) {
  for (int transparency : {255, 0}) {
    SkinnedForm form("frmFade", 2);
    form.Show();
    frmGlassBorders frame;
    OwnerRecorder owner;
    owner.frame = &frame;
    frame.Load();
    frame.SetOwnerWindowHandle(&owner, &form);
    frame.SetWindowStyle(2);
    frame.SetWindowTransparency(transparency);
    const win::DWORD start = win::GetTickCount();
    frame.StartFadeUnload();
    hl::Advance(300);
    EXPECT_EQ(owner.events,
              (Events{"ShowMenuBar 0", "ShowMenuBar 0", "Unloading 210", "Unloading 165",
                      "Unloading 120", "Unloading 75", "Unloading 30", "Unloading 0",
                      "UnloadParentForm"}))
        << transparency;
    EXPECT_EQ(frame.ShownAlpha(), 0);
    EXPECT_EQ(frame.FadeOutAlpha, 0);
    EXPECT_GE(win::GetTickCount() - start, 6u * frmGlassBorders::kFadeStepMs);
    // A second fade finds nothing left to fade and unloads at once.
    owner.events.clear();
    frame.StartFadeUnload();
    hl::Advance(30);
    EXPECT_EQ(owner.events, (Events{"UnloadParentForm"}));
    frame.Unload();
    form.Unload();
  }
}

}  // namespace
}  // namespace frame_test
