// The frame's system buttons: their windows' places and pictures per style, the layer
// animation on the virtual clock, clicks, the static drawing while pressed or disabled,
// and the delayed hints.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FrameFixture.h"
#include "controls/buttons/frmGlowing.h"
#include "controls/menus/HintDelay.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Input.h"
#include "skin/mSkinStore.h"

namespace frame_test {
namespace {

namespace hl = win::headless;

// A hint window that records what it is asked to show.
class RecordingHints : public vb::Form {
 public:
  RecordingHints() : vb::Form("frmHints") {}
  // Like the program's hint window, it lets the mouse through to the frame below it.
  void Form_Load() override {
    win::SetWindowLong(hWnd(), win::GWL_EXSTYLE,
                       win::GetWindowLong(hWnd(), win::GWL_EXSTYLE) |
                           static_cast<win::LONG>(win::WS_EX_TRANSPARENT));
  }
  std::optional<bool> IsHintShowed() override { return false; }
  void ShowHint(vb::HDC lhDC) override { shown.push_back(lhDC); }
  void HideHint(bool) override { ++hides; }
  static inline std::vector<vb::HDC> shown;
  static inline int hides = 0;
};

class SystemButtons : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    vb::FormClasses::Register<frmGlowing>("frmGlowing");
    vb::FormClasses::Register<RecordingHints>("frmHints");
    RecordingHints::shown.clear();
    RecordingHints::hides = 0;
    savedAnimation_ = mSkinModule::g_SkinStore.WindowParams.Value(0);
  }
  void TearDown() override {
    mSkinModule::g_SkinStore.WindowParams.Set(2, 0, savedAnimation_);
    FrameFixture::TearDown();
  }

  static frmGlowing& Slot(frmGlassBorders& f, int slot) {
    vb::Form* w = slot == 0   ? f.frmCloseButtonGlow
                  : slot == 1 ? f.frmMaximizeButtonGlow
                  : slot == 2 ? f.frmMinimizeButtonGlow
                              : f.frmHelpButtonGlow;
    return *dynamic_cast<frmGlowing*>(w);
  }

  // The screen point at the middle of a button at the given skin offsets.
  static win::POINT ButtonCentre(frmGlassBorders& f, const mSkinModule::SkinParamTable& t,
                                 int row = 0) {
    const win::RECT r = WindowRect(f.hWnd());
    return win::POINT{r.right - t.Long(row) + 4, r.top + t.Long(row + 1) + 4};
  }
  // The frame lets the mouse through outside its solid part until its 1-ms check has
  // seen the pointer arrive, so a pointer that jumps onto it moves once more on the spot,
  // as a real pointer keeps moving.
  static void MoveTo(win::POINT p) {
    hl::MouseMove(p.x, p.y);
    hl::Advance(10);
    hl::MouseMove(p.x, p.y);
    hl::Advance(10);
  }
  // Waits out the double-click time first, so that the press is a press.
  static void Click(win::POINT p) {
    hl::Advance(1000);
    MoveTo(p);
    hl::MouseDown(win::VK_LBUTTON);
    hl::Advance(10);
    hl::MouseUp(win::VK_LBUTTON);
    hl::Advance(10);
  }

  std::string savedAnimation_;
};

// Each shown slot window sits at frame right minus OffsetX and frame top plus OffsetY,
// moved up and left by the part of its glow that reaches beyond the button; the slots a
// style does not show hold the 10 x 10 blank.
TEST_F(SystemButtons, SlotWindowsSitAtTheSkinOffsetsOfTheirStyle) {
  using namespace mSkinModule;
  struct Case {
    int style;
    std::array<const SkinParamTable*, 4> params;  // null: the slot is blank
  };
  const Case cases[] = {
      {3,
       {&g_SkinStore.StandardWindowCloseButtonParams,
        &g_SkinStore.StandardWindowMaximizeButtonParams,
        &g_SkinStore.StandardWindowMinimizeButtonParams, nullptr}},
      {1,
       {&g_SkinStore.StandardWindowCloseButtonParams,
        &g_SkinStore.StandardWindowMinimizeToTrayButtonParams,
        &g_SkinStore.StandardWindowMinimizeButtonParams, nullptr}},
      {5, {nullptr, nullptr, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    SkinnedForm form("frmSkinned", c.style);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    const win::RECT fr = WindowRect(f.hWnd());
    const int glowIndex[4] = {0, c.style == 1 ? 4 : 1, 3, 5};
    for (int slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE(slot);
      frmGlowing& w = Slot(f, slot);
      const win::RECT r = WindowRect(w.hWnd());
      if (!c.params[slot]) {
        EXPECT_EQ(w.RenderedWidth(), 10);
        EXPECT_EQ(r.left, fr.left);
        EXPECT_EQ(r.top, fr.top);
        continue;
      }
      const win::POINT g = f.SystemButtonGlowOffset(glowIndex[slot]);
      EXPECT_EQ(r.left, fr.right - c.params[slot]->Long(0) - std::max(-int(g.x), 0));
      EXPECT_EQ(r.top, fr.top + c.params[slot]->Long(1) - std::max(-int(g.y), 0));
      EXPECT_GT(w.RenderedWidth(), 10);
    }
    form.Unload();
  }
}

// A disabled Minimize button leaves its window blank; the frame carries its disabled frame.
TEST_F(SystemButtons, DisabledMinimizeIsBlankButKeepsItsRectangle) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  f.IsMinimizeButtonDisabled = true;
  f.RenderSystemButtons(frmGlassBorders::kSlotCount);  // not a slot: only blanks
  EXPECT_EQ(Slot(f, frmGlassBorders::kSlotMinimize).RenderedWidth(), 10);
  const auto& t = mSkinModule::g_SkinStore.StandardWindowMinimizeButtonParams;
  EXPECT_EQ(f.SystemButtonAt(f.ScaleWidth() - t.Long(0) + 2, t.Long(1) + 2),
            frmGlassBorders::kSlotMinimize);
  // A click on it does nothing.
  Click(ButtonCentre(f, t));
  EXPECT_FALSE(win::IsIconic(form.hWnd()));
}

// Hovering Close fades the layers by the skin's animation style; leaving the frame
// clears the hover and fades back.
TEST_F(SystemButtons, LayersFadeByTheAnimationStyle) {
  struct Case {
    const char* type;
    int hoverN, hoverH, leftN, leftH;
  };
  // Style 2 cross-fades: Normal ends where Hover does not.
  const Case cases[] = {{"0", 0, 255, 255, 0}, {"1", 255, 255, 255, 0}, {"2", 0, 255, 255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    mSkinModule::g_SkinStore.WindowParams.Set(2, 0, c.type);
    SkinnedForm form("frmSkinned", 3);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    MoveTo(ButtonCentre(f, mSkinModule::g_SkinStore.StandardWindowCloseButtonParams));
    ASSERT_TRUE(f.IsMouseOverSystemButton(frmGlassBorders::kSlotClose));
    if (std::string(c.type) != "0") {
      hl::Advance(10);
      const int h = f.SystemButtonAlpha(0)[1];
      EXPECT_GT(h, 0);
      EXPECT_LT(h, 255);
      EXPECT_EQ(h % 17, 0);
    }
    hl::Advance(300);
    EXPECT_EQ(f.SystemButtonAlpha(0)[0], c.hoverN);
    EXPECT_EQ(f.SystemButtonAlpha(0)[1], c.hoverH);
    // Into the form's client area: the cursor is no longer over the frame.
    const win::RECT fr = WindowRect(form.hWnd());
    MoveTo(win::POINT{(fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2});
    hl::Advance(300);
    EXPECT_FALSE(f.IsMouseOverSystemButton(frmGlassBorders::kSlotClose));
    EXPECT_EQ(f.SystemButtonAlpha(0)[0], c.leftN);
    EXPECT_EQ(f.SystemButtonAlpha(0)[1], c.leftH);
    EXPECT_EQ(f.SystemButtonAlpha(1)[1], 0);
    form.Unload();
  }
}

// The buttons' timer rests once they stand at Normal with the pointer off the frame; a
// move over the frame wakes it for the hover fade, and it rests again after leaving.
TEST_F(SystemButtons, TheAnimationTimerRestsWhileTheButtonsStandAtNormal) {
  for (const char* type : {"0", "1", "2"}) {
    SCOPED_TRACE(type);
    mSkinModule::g_SkinStore.WindowParams.Set(2, 0, type);
    SkinnedForm form("frmSkinned", 3);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    const win::RECT fr = WindowRect(form.hWnd());
    MoveTo(win::POINT{(fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2});
    hl::Advance(300);
    EXPECT_FALSE(f.SystemButtonsTimerRuns()) << "at rest";
    EXPECT_EQ(f.SystemButtonAlpha(0), (std::array<uint8_t, 3>{255, 0, 0}));

    MoveTo(ButtonCentre(f, mSkinModule::g_SkinStore.StandardWindowCloseButtonParams));
    EXPECT_TRUE(f.SystemButtonsTimerRuns());
    hl::Advance(300);
    EXPECT_EQ(f.SystemButtonAlpha(0)[1], 255);
    EXPECT_TRUE(f.SystemButtonsTimerRuns()) << "pointer over the frame";

    MoveTo(win::POINT{(fr.left + fr.right) / 2, (fr.top + fr.bottom) / 2});
    hl::Advance(300);
    EXPECT_FALSE(f.IsMouseOverSystemButton(frmGlassBorders::kSlotClose));
    EXPECT_EQ(f.SystemButtonAlpha(0), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_FALSE(f.SystemButtonsTimerRuns());
    form.Unload();
  }
}

TEST_F(SystemButtons, ClicksRunTheirActions) {
  {
    SkinnedForm form("frmSkinned", 3);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    // Press in Minimize, release in Close: nothing happens.
    MoveTo(ButtonCentre(f, mSkinModule::g_SkinStore.StandardWindowMinimizeButtonParams));
    hl::MouseDown(win::VK_LBUTTON);
    hl::Advance(10);
    EXPECT_TRUE(f.IsSystemButtonDown(frmGlassBorders::kSlotMinimize));
    EXPECT_EQ(f.SystemButtonsAlpha, 255);  // a button press keeps the button windows
    MoveTo(ButtonCentre(f, mSkinModule::g_SkinStore.StandardWindowCloseButtonParams));
    hl::MouseUp(win::VK_LBUTTON);
    hl::Advance(10);
    EXPECT_FALSE(f.IsSystemButtonDown(frmGlassBorders::kSlotMinimize));
    EXPECT_FALSE(f.IsSystemButtonDown(frmGlassBorders::kSlotClose));
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_FALSE(win::IsIconic(form.hWnd()));
    // A real Minimize click minimizes.
    Click(ButtonCentre(f, mSkinModule::g_SkinStore.StandardWindowMinimizeButtonParams));
    EXPECT_TRUE(win::IsIconic(form.hWnd()));
    form.Unload();
  }
  {
    // Close of a window that may not close: the event goes out, the window stays.
    SkinnedForm form("frmSkinned", 3);
    ShowAndSettle(form);
    form.ucAlphaSkinner1.set_WindowCanBeClosed(false);
    Click(ButtonCentre(form.Frame(), mSkinModule::g_SkinStore.StandardWindowCloseButtonParams));
    hl::Advance(500);
    EXPECT_NE(std::find(form.events.begin(), form.events.end(), "SystemButtonCloseClick"),
              form.events.end());
    EXPECT_TRUE(form.IsLoaded());
    // Allowed to close, it fades out and unloads.
    form.ucAlphaSkinner1.set_WindowCanBeClosed(true);
    Click(ButtonCentre(form.Frame(), mSkinModule::g_SkinStore.StandardWindowCloseButtonParams));
    hl::Advance(1000);
    EXPECT_FALSE(form.IsLoaded());
  }
}

// While the caption is pressed outside every button, or while the owner form is
// disabled, the button windows fade to 0 and the frame picture carries the buttons.
TEST_F(SystemButtons, ButtonsMoveIntoTheFramePictureWhilePressedOrDisabled) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const auto& t = mSkinModule::g_SkinStore.StandardWindowCloseButtonParams;
  const int bx = f.ScaleWidth() - t.Long(0) + 4, by = t.Long(1) + 4;
  const uint32_t withWindows = Pixel(f.ComposedFrameDC(), bx, by);
  const win::RECT fr = WindowRect(f.hWnd());
  // The middle of the caption band, away from icon and buttons, below the top edge that
  // lets the mouse through.
  MoveTo(win::POINT{(fr.left + fr.right) / 2 - 40, fr.top + 25});
  hl::MouseDown(win::VK_LBUTTON);
  hl::Advance(10);
  EXPECT_EQ(f.SystemButtonsAlpha, 0);
  EXPECT_NE(Pixel(f.ComposedFrameDC(), bx, by), withWindows);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(10);
  EXPECT_EQ(f.SystemButtonsAlpha, 255);
  EXPECT_EQ(Pixel(f.ComposedFrameDC(), bx, by), withWindows);

  win::EnableWindow(form.hWnd(), false);
  hl::Advance(10);
  EXPECT_EQ(f.SystemButtonsAlpha, 0);
  EXPECT_FALSE(win::IsWindowVisible(f.frmCloseButtonGlow->hWnd()));
  EXPECT_NE(Pixel(f.ComposedFrameDC(), bx, by), withWindows);
  win::EnableWindow(form.hWnd(), true);
  hl::Advance(10);
  EXPECT_EQ(f.SystemButtonsAlpha, 255);
  EXPECT_TRUE(win::IsWindowVisible(f.frmCloseButtonGlow->hWnd()));
}

// The hint of a hovered button shows once after the delay, not while a button is held.
TEST_F(SystemButtons, HintShowsAfterTheDelay) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  // The skinner's trackers build the hint pictures on their first ticks.
  ASSERT_NE(f.SystemButtonHintDC(frmGlassBorders::kHintClose), 0u);
  // A time well within the delay, and a step past its end.
  constexpr int kEarly = kDefaultHintDelayMs * 2 / 3;
  constexpr int kPast = 100;
  MoveTo(ButtonCentre(f, mSkinModule::g_SkinStore.StandardWindowMaximizeButtonParams));
  hl::Advance(kEarly);
  EXPECT_TRUE(RecordingHints::shown.empty());
  hl::Advance(kDefaultHintDelayMs - kEarly + kPast);
  ASSERT_EQ(RecordingHints::shown.size(), 1u);
  EXPECT_EQ(RecordingHints::shown[0], f.SystemButtonHintDC(frmGlassBorders::kHintMaximize));
  hl::Advance(2 * kDefaultHintDelayMs);
  EXPECT_EQ(RecordingHints::shown.size(), 1u);

  // A held mouse button delays the hint until a tick finds no button down.
  MoveTo(ButtonCentre(f, mSkinModule::g_SkinStore.StandardWindowCloseButtonParams));
  hl::MouseDown(win::VK_RBUTTON);
  hl::Advance(kDefaultHintDelayMs + 5 * kPast);
  EXPECT_EQ(RecordingHints::shown.size(), 1u);
  hl::MouseUp(win::VK_RBUTTON);
  hl::Advance(kDefaultHintDelayMs + kPast);
  ASSERT_EQ(RecordingHints::shown.size(), 2u);
  EXPECT_EQ(RecordingHints::shown[1], f.SystemButtonHintDC(frmGlassBorders::kHintClose));
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// A glow value gives its offset from fields 1-2 (picture file) or 4-5 (master-bitmap
// rectangle); any other field count gives no offset.
class GlowOffsets : public FrameFixture {};

TEST_F(GlowOffsets, ComeFromTheGlowValuesFields) {
  struct Case {
    const char* value;
    int x, y;
  };
  const Case cases[] = {{"glow.bmp;-6;-6;0", -6, -6},
                        {"0;0;30;30;4;5;1", 4, 5},
                        {"glow.bmp;-6;0", 0, 0},
                        {"glow.bmp;x;-3;0", 0, -3},
                        {"", 0, 0}};
  SkinnedForm form("frmSkinned", 3);
  form.Load();
  frmGlassBorders& f = form.Frame();
  std::string* value =
      mSkinModule::g_SkinStore.SkinValues.Find("StandardWindow", "CloseButtonGlow");
  ASSERT_NE(value, nullptr);
  const std::string saved = *value;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    *value = c.value;
    f.GetSystemButtonsGlowOffset();
    EXPECT_EQ(f.SystemButtonGlowOffset(frmGlassBorders::kGlowClose).x, c.x);
    EXPECT_EQ(f.SystemButtonGlowOffset(frmGlassBorders::kGlowClose).y, c.y);
  }
  *value = saved;
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// A button window that reports every render.
class CountingGlow : public frmGlowing {
 public:
  void RenderButtonGlow(vb::HDC lhDC, int32_t w, int32_t h, int32_t l, int32_t t,
                        uint8_t a) override {
    if (onRender) onRender(this);
    frmGlowing::RenderButtonGlow(lhDC, w, h, l, t, a);
  }
  static inline std::function<void(vb::Form*)> onRender;
};

class SystemButtonRenders : public FrameFixture {
 protected:
  void TearDown() override {
    CountingGlow::onRender = nullptr;
    mSkinModule::g_SkinStore.WindowParams.Set(2, 0, saved_);
    FrameFixture::TearDown();
  }
  std::string saved_ = mSkinModule::g_SkinStore.WindowParams.Value(0);
};

// Cross-fade: entering Close re-renders it while Hover rises; its last picture has Hover
// at 255 over Normal at 17, and a button at rest is not rendered again.
TEST_F(SystemButtonRenders, OnlyMovingLayersAreRendered) {
  vb::FormClasses::Register<CountingGlow>("frmGlowing");
  mSkinModule::g_SkinStore.WindowParams.Set(2, 0, "2");
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  std::vector<std::array<uint8_t, 3>> pictures;
  CountingGlow::onRender = [&](vb::Form* w) {
    if (w == f.frmCloseButtonGlow) pictures.push_back(f.SystemButtonAlpha(0));
  };
  const win::RECT r = WindowRect(f.hWnd());
  const auto& t = mSkinModule::g_SkinStore.StandardWindowCloseButtonParams;
  // The pointer arrives, and moves once more once the frame has stopped letting it through.
  hl::MouseMove(r.right - t.Long(0) + 4, r.top + t.Long(1) + 4);
  hl::Advance(10);
  hl::MouseMove(r.right - t.Long(0) + 4, r.top + t.Long(1) + 4);
  hl::Advance(400);
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(pictures.back()[1], 255);
  EXPECT_EQ(pictures.back()[0], 17);
  EXPECT_LE(pictures.size(), 16u) << "one render per tick while Hover moves";
  EXPECT_GE(pictures.size(), 14u);
  const size_t settled = pictures.size();
  hl::Advance(400);
  EXPECT_EQ(pictures.size(), settled);
}

}  // namespace
}  // namespace frame_test

namespace frame_test {
namespace {

// A glow that reaches beyond the button grows the slot window and moves it up and left
// by that much. An absurd glow offset from the skin neither overflows nor allocates a
// huge picture: the slot keeps its previous picture and place.
TEST_F(GlowOffsets, GlowGrowsTheSlotWindowWithinBounds) {
  vb::FormClasses::Register<frmGlowing>("frmGlowing");
  // The built-in skin has no button glows: the Close button borrows a 30 x 30 one.
  auto& record = const_cast<mSkinModule::SkinPicture&>(
      mSkinModule::g_SkinPictures("StandardWindow", "CloseButtonGlow"));
  ASSERT_EQ(record.Column[0].DC, 0u);
  record.Column[0] = {mBuildCopy24to32::Create32BitDC(30, 30), 30, 30};
  std::string* value =
      mSkinModule::g_SkinStore.SkinValues.Find("StandardWindow", "CloseButtonGlow");
  ASSERT_NE(value, nullptr);
  const std::string saved = *value;
  *value = "glow.bmp;-6;-6;0";
  {
    SkinnedForm form("frmSkinned", 3);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    auto& close = dynamic_cast<frmGlowing&>(*f.frmCloseButtonGlow);
    const auto& strip = mSkinModule::g_SkinPictures("StandardWindow", "CloseButtonImage").Column[0];
    const auto& t = mSkinModule::g_SkinStore.StandardWindowCloseButtonParams;
    const win::RECT fr = WindowRect(f.hWnd());
    const win::RECT before = WindowRect(close.hWnd());
    EXPECT_EQ(close.RenderedWidth(), std::max(30, int(std::nearbyint(6 + strip.Width / 8.0))));
    EXPECT_EQ(before.left, fr.right - t.Long(0) - 6);
    EXPECT_EQ(before.top, fr.top + t.Long(1) - 6);
    const int width = close.RenderedWidth();
    for (const char* v : {"glow.bmp;-2147483648;0;0", "glow.bmp;0;2147483647;0"}) {
      SCOPED_TRACE(v);
      *value = v;
      f.GetSystemButtonsGlowOffset();
      f.RenderSystemButtons(frmGlassBorders::kSlotClose);
      EXPECT_EQ(close.RenderedWidth(), width);
      const win::RECT after = WindowRect(close.hWnd());
      EXPECT_EQ(after.left, before.left);
      EXPECT_EQ(after.top, before.top);
    }
    form.Unload();
  }
  *value = saved;
  win::DeleteDC(record.Column[0].DC);
  record.Column[0] = {};
}

}  // namespace
}  // namespace frame_test
