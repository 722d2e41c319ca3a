// The glow window: its window kind, placement in twips, the picture it shows through the
// compositor with per-pixel and constant alpha, clicks falling through, and the forwarding
// of its activation to the owner object.
#include "controls/buttons/frmGlowing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Messages.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/FormClasses.h"
#include "shell/ProgramForms.h"

namespace {

namespace hl = win::headless;

// A pixel as the surfaces store it.
constexpr uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
  return b | (g << 8) | (r << 16) | (a << 24);
}

class GlowWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWindowSystemForTests();
    hl::Start(400, 300);
  }
  void TearDown() override {
    vb::FormClasses::ResetForTests();
    vb::Forms::ResetForTests();
    win::ResetWindowSystemForTests();
  }
  // An opaque ordinary form filling the screen's top-left corner in one colour.
  vb::Form& Backdrop() {
    auto& f = vb::NewForm<vb::Form>("frmBelow");
    f.set_BorderStyle(0);
    f.set_BackColor(win::RGB(0, 0, 200));
    f.Move(0, 0, 200 * vb::kTwipsPerPixel, 200 * vb::kTwipsPerPixel);
    f.Show();
    hl::Pump();
    return f;
  }
  // A 10 x 10 picture: left half opaque white, right half fully transparent.
  static win::HDC HalfWhite() {
    win::HDC dc = mBuildCopy24to32::Create32BitDC(10, 10);
    win::Surface* s = surfaceaccess::Surface32(dc);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 5; ++x) s->setPixel(x, y, Bgra(255, 255, 255, 255));
    return dc;
  }
};

TEST_F(GlowWindowTest, RegisteredByNameAsALayeredClickThroughToolWindow) {
  ProgramForms::RegisterProgramForms();
  vb::Form* form = vb::FormClasses::New("frmGlowing");
  ASSERT_NE(dynamic_cast<frmGlowing*>(form), nullptr);
  ASSERT_TRUE(form->Load());
  const auto ex = static_cast<uint32_t>(win::GetWindowLong(form->hWnd(), win::GWL_EXSTYLE));
  EXPECT_TRUE(ex & win::WS_EX_LAYERED);
  EXPECT_TRUE(ex & win::WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & win::WS_EX_TRANSPARENT);
  EXPECT_TRUE(static_cast<uint32_t>(win::GetWindowLong(form->hWnd(), win::GWL_STYLE)) &
              win::WS_CHILD);
  EXPECT_FALSE(form->ShowInTaskbar());
  EXPECT_FALSE(form->Visible());  // loading does not show it
}

TEST_F(GlowWindowTest, RenderPlacesInTwipsAndBlendsWithConstantAlpha) {
  Backdrop();
  frmGlowing glow;
  ASSERT_TRUE(glow.Load());
  ScopedDC picture(HalfWhite());
  glow.Show();
  glow.RenderButtonGlow(picture.get(), 10, 10, 20 * 15, 30 * 15, 255);
  win::RECT r{};
  win::GetWindowRect(glow.hWnd(), &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 10);
  EXPECT_EQ(r.bottom - r.top, 10);
  EXPECT_EQ(glow.Width(), 150);
  EXPECT_EQ(glow.Height(), 150);

  // Opaque pixels show white; transparent ones show the backdrop.
  EXPECT_EQ(hl::Screen().pixel(21, 31) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(hl::Screen().pixel(28, 31) & 0xFFFFFF, Bgra(200, 0, 0, 0));
  // At constant alpha 128 the white shows at half strength over the blue backdrop.
  glow.RenderButtonGlow(picture.get(), 10, 10, 20 * 15, 30 * 15, 128);
  const uint32_t half = hl::Screen().pixel(21, 31);
  EXPECT_NEAR(static_cast<int>(half >> 16 & 0xFF), 128, 1);              // red
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 128 + 200 * 127 / 255, 2);  // blue
  // Alpha 0 keeps the window where it is but shows nothing of it.
  glow.RenderButtonGlow(picture.get(), 10, 10, 20 * 15, 30 * 15, 0);
  EXPECT_EQ(hl::Screen().pixel(21, 31) & 0xFFFFFF, Bgra(200, 0, 0, 0));
  EXPECT_TRUE(glow.Visible());
}

TEST_F(GlowWindowTest, ClicksFallThroughAndZeroSizeLeavesNothingVisible) {
  vb::Form& below = Backdrop();
  frmGlowing glow;
  ASSERT_TRUE(glow.Load());
  ScopedDC picture(HalfWhite());
  glow.Show();
  glow.RenderButtonGlow(picture.get(), 10, 10, 20 * 15, 30 * 15, 255);
  EXPECT_EQ(win::WindowFromPoint(win::POINT{22, 32}), below.hWnd());

  glow.RenderButtonGlow(picture.get(), 0, 0, 20 * 15, 30 * 15, 255);
  EXPECT_EQ(glow.RenderedWidth(), 0);
  EXPECT_EQ(hl::Screen().pixel(21, 31) & 0xFFFFFF, Bgra(200, 0, 0, 0));
}

// An owner that records the activation look it is given.
class FakeFrame : public vb::Object {
 public:
  FakeFrame() : vb::Object("frmGlassBorders") {}
  vb::Form* owner = nullptr;
  std::vector<bool> calls;
  vb::Form* OwnerForm() override { return owner; }
  void IsWindowActivated(bool active) override { calls.push_back(active); }
};

TEST_F(GlowWindowTest, ActivationIsForwardedByTheOwnerFormsState) {
  vb::Form& ownerForm = Backdrop();
  vb::Form& other = vb::NewForm<vb::Form>("frmOther");
  other.Show();
  frmGlowing glow;
  ASSERT_TRUE(glow.Load());
  FakeFrame frame;
  frame.owner = &ownerForm;

  // Without an owner object nothing is called and nothing fails.
  glow.SubclassedFormActivated(0);

  glow.SetOwnerWindowHandle(&frame);
  struct Case {
    bool ownerActive;
    vb::WPARAM wParam;
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {true, 0, {true}},  {true, 1, {false}}, {false, 0, {false}},
      {false, 1, {true}}, {true, 2, {}},      {false, 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ownerActive) + " " + std::to_string(c.wParam));
    win::SetActiveWindow(c.ownerActive ? ownerForm.hWnd() : other.hWnd());
    ASSERT_EQ(win::GetActiveWindow() == ownerForm.hWnd(), c.ownerActive);
    frame.calls.clear();
    glow.SubclassedFormActivated(c.wParam);
    EXPECT_EQ(frame.calls, c.expected);
  }
  // The window's own WM_NCACTIVATE reaches the same forwarding.
  frame.calls.clear();
  win::SendMessage(glow.hWnd(), win::WM_NCACTIVATE, 1, 0);
  EXPECT_EQ(frame.calls.size(), 1u);
  // Unloading releases the owner.
  glow.Unload();
  frame.calls.clear();
  glow.SubclassedFormActivated(1);
  EXPECT_TRUE(frame.calls.empty());
}

}  // namespace
