// The frame the input controls share: skin values read by position, the face halves,
// the owner guard, the hover fade and the composition over the form's background.
#include "InputsFixture.h"
#include "controls/inputs/InputControlFrame.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"

namespace inputs_test {
namespace {

using inputs::InputControlFrame;

TEST(InputFrameValues, MarginsAndGlowAreReadByPosition) {
  const inputs::PaintingMargins m = inputs::ParseMargins("3;4;5;6;1;&H1");
  EXPECT_TRUE(m.valid);
  EXPECT_EQ((std::vector<int>{m.Left, m.Top, m.Right, m.Bottom, m.CenterMode}),
            (std::vector<int>{3, 4, 5, 6, 1}));
  EXPECT_TRUE(m.TileEdges);
  EXPECT_FALSE(inputs::ParseMargins("3;4;5;6;1").valid);
  EXPECT_FALSE(inputs::ParseMargins("3;4;5;6;1;0;0").valid);

  // Ten fields: margins in 2..5, extents in 6..9; thirteen: 5..8 and 9..12.
  const inputs::GlowLayout ten = inputs::ParseGlow("file:G.bmp;1;2;3;4;5;6;7;8;x");
  ASSERT_TRUE(ten.valid);
  EXPECT_EQ((std::vector<int>{ten.MarginLeft, ten.MarginBottom, ten.ExtentLeft, ten.ExtentBottom}),
            (std::vector<int>{1, 4, 5, 8}));
  const inputs::GlowLayout thirteen = inputs::ParseGlow("0;0;10;10;1;2;3;4;5;6;7;8;x");
  ASSERT_TRUE(thirteen.valid);
  EXPECT_EQ((std::vector<int>{thirteen.MarginLeft, thirteen.ExtentTop, thirteen.ExtentRight}),
            (std::vector<int>{1, 6, 7}));
  EXPECT_FALSE(inputs::ParseGlow("1;2;3;4;5;6;7;8;9;10;11").valid);

  for (auto [in, out] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {5, 5}, {9, 5}})
    EXPECT_EQ(inputs::ClampAreaMargin(in), out) << in;
}

TEST(InputFrameValues, FaceHalvesShareTheMiddleColumnOfAnOddWidth) {
  SkinRect normal, hot;
  inputs::FaceHalves(41, 10, normal, hot);
  EXPECT_EQ(normal.X2, 20);
  EXPECT_EQ(hot.X1, 20);
  EXPECT_EQ(hot.X2, 40);
  inputs::FaceHalves(40, 10, normal, hot);
  EXPECT_EQ(normal.X2, 19);
  EXPECT_EQ(hot.X1, 20);
  // Cells of a strip: nearest(k W / n) .. nearest((k + 1) W / n - 1).
  const SkinRect c = inputs::Cell(1, 4, 70, 5);
  EXPECT_EQ(c.X1, 18);  // 17.5 -> 18
  EXPECT_EQ(c.X2, 34);  // 34.0
}

TEST_F(InputsFixture, OwnerGuardRefusesKeysOfADisabledOrFrozenForm) {
  TestForm form;
  form.Show();
  EXPECT_FALSE(inputs::IsOwnerWindowDisabledOrFreezed(form));
  form.skinner.frozen = true;
  EXPECT_TRUE(inputs::IsOwnerWindowDisabledOrFreezed(form));
  form.skinner.frozen = false;
  form.set_Enabled(false);
  EXPECT_TRUE(inputs::IsOwnerWindowDisabledOrFreezed(form));
  // A form without a skinner cannot be asked: keys are refused.
  vb::Form bare("frmBare");
  bare.Show();
  EXPECT_TRUE(inputs::IsOwnerWindowDisabledOrFreezed(bare));
}

TEST_F(InputsFixture, HoverFadesInFifteenStepsOrSwitchesAtOnce) {
  InputControlFrame frame("TextBox");
  mSkinModule::g_SkinStore.TextBoxParams.Set(2, 2, "1");
  std::vector<int> alphas;
  for (int i = 0; i < 16; ++i) {
    frame.FadeTick(true);
    alphas.push_back(frame.HotAlpha());
  }
  EXPECT_EQ(alphas.front(), 17);
  EXPECT_EQ(alphas[14], 255);
  EXPECT_EQ(alphas[15], 255);
  EXPECT_TRUE(frame.FadeSettled());
  // The first tick after a settled end only moves the alpha; drawing follows from then.
  EXPECT_FALSE(frame.FadeTick(false));
  EXPECT_EQ(frame.HotAlpha(), 238);
  EXPECT_TRUE(frame.FadeTick(false));
  frame.FadeTick(true);  // leaving midway reverses from the current value
  EXPECT_EQ(frame.HotAlpha(), 238);

  mSkinModule::g_SkinStore.TextBoxParams.Set(2, 2, "0");
  InputControlFrame instant("TextBox");
  EXPECT_FALSE(instant.FadeTick(true));
  EXPECT_EQ(instant.HotAlpha(), 255);
  instant.FadeTick(false);
  EXPECT_EQ(instant.HotAlpha(), 0);
}

// A group box as the controls see it: its last composed picture.
class FakeContainer : public vb::Control {
 public:
  FakeContainer(vb::Form& form, std::string name, uint32_t colour)
      : vb::Control(form, std::move(name)), colour_(colour) {}
  bool IsWindowed() const override { return false; }
  vb::HDC UserControlDC() const override {
    dc_.reset(mBuildCopy24to32::CreateSolidColorDC(Width(), Height(), colour_));
    return dc_.get();
  }

 private:
  uint32_t colour_;
  mutable ScopedDC dc_;  // made anew on every ask
};

TEST_F(InputsFixture, FaceIsComposedOverTheBackgroundAndTheBackgroundControls) {
  TestForm form;
  form.set_BackColor(win::RGB(10, 20, 30));
  FakeContainer group1(form, "grpOne", win::RGB(200, 0, 0));
  group1.Move(50, 50, 100, 100);
  FakeContainer group2(form, "grpTwo", win::RGB(0, 200, 0));
  group2.Move(0, 0, 70, 70);
  form.Show();
  // The control lies at (40, 40), 40 x 40: group two covers its top-left 30 x 30, group
  // one from (10, 10) on.
  InputControlFrame frame("TextBox");
  frame.SetBackgroundControl(1, &group1);
  frame.SetBackgroundControl(2, &group2);
  ScopedDC surface(mBuildCopy24to32::Create32BitDC(40, 40));
  const auto at = [&](int x, int y) { return win::SurfaceFromDC(surface.get())->pixel(x, y); };
  frame.Compose(surface.get(), 40, 40, form, 40, 40);
  // Solid surfaces store 200 as 199 (the native premultiplication rule).
  EXPECT_EQ(at(5, 5), 0xFF00C700u);    // group two
  EXPECT_EQ(at(15, 15), 0xFFC70000u);  // group one, above group two
  EXPECT_EQ(at(35, 5), 0xFF0A141Eu);   // neither: the form's back colour

  // With a background picture, its part under the control shows where no group lies.
  ScopedDC picture(mBuildCopy24to32::CreateSolidColorDC(300, 300, win::RGB(90, 90, 90)));
  win::Surface* ps = win::SurfaceFromDC(picture.get());
  ps->setPixel(75, 45, 0xFF010203);  // control pixel (35, 5)
  form.set_Picture(win::Picture::FromBitmap(
      static_cast<win::HBITMAP>(win::GetCurrentObject(picture.get(), win::OBJ_BITMAP)), false));
  frame.CaptureParentBackground(form);
  frame.Compose(surface.get(), 40, 40, form, 40, 40);
  EXPECT_EQ(at(35, 5), 0xFF010203u);
  EXPECT_EQ(at(36, 5), 0xFF595959u);
  EXPECT_EQ(at(15, 15), 0xFFC70000u);
  form.set_Picture(nullptr);
}

}  // namespace
}  // namespace inputs_test
