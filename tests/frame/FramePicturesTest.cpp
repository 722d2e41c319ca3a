// The frame pictures built from the built-in skin (sizes, the active and inactive halves,
// the title icon, the maximized pair) and the composed frame (layers, caption text,
// static system buttons, constant alpha).
#include "FrameFixture.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "skin/mSkinStore.h"

namespace frame_test {
namespace {

using mSkinModule::g_SkinPictures;

uint32_t SkinPixel(const char* section, const char* key, int x, int y) {
  const auto& c = g_SkinPictures(section, key).Column[0];
  win::Surface* s = surfaceaccess::Surface32(c.DC);
  return s && x < c.Width && y < c.Height ? s->pixel(x, y) : 0xDEADBEEF;
}

class FramePictures : public FrameFixture {
 protected:
  void Open(int style, const std::string& caption = "Test") {
    form = std::make_unique<SkinnedForm>("frmPictures", style, caption);
    ShowAndSettle(*form);
    frame = &form->Frame();
    W = frame->ScaleWidth();
    H = frame->ScaleHeight();
  }
  std::unique_ptr<SkinnedForm> form;
  frmGlassBorders* frame = nullptr;
  int W = 0, H = 0;
};

TEST_F(FramePictures, FramePairHoldsTheActiveAndInactiveHalvesOfEachElement) {
  Open(2);
  ASSERT_EQ(W, 340);  // 300 + 20 + 20
  ASSERT_EQ(H, 261);  // 200 + 41 + 20
  for (win::HDC dc : {frame->ActiveFrameDC(), frame->InactiveFrameDC()})
    EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(dc), (BitmapSize{W, H}));
  EXPECT_EQ(frame->ActiveMaximizedCaptionDC(), 0u);
  // The caption's unscaled ends: the upper half (rows 0..40) active, the lower half
  // (rows 41..81) inactive. The built-in caption image is 118 pixels wide.
  struct Probe {
    int x, y, imageX, imageY;
  } caption[] = {{5, 15, 5, 15}, {0, 40, 0, 40}, {W - 6, 15, 112, 15}, {W - 1, 3, 117, 3}};
  for (const Probe& p : caption) {
    EXPECT_EQ(Pixel(frame->ActiveFrameDC(), p.x, p.y),
              SkinPixel("StandardWindow", "CaptionImage", p.imageX, p.imageY))
        << p.x << "," << p.y;
    EXPECT_EQ(Pixel(frame->InactiveFrameDC(), p.x, p.y),
              SkinPixel("StandardWindow", "CaptionImage", p.imageX, p.imageY + 41))
        << p.x << "," << p.y;
  }
  // The left border's unscaled bottom margin (9 rows): left half active, right inactive.
  const int imageH = g_SkinPictures("StandardWindow", "LeftBorderImage").Column[0].Height;
  for (int x : {0, 10, 19}) {
    EXPECT_EQ(Pixel(frame->ActiveFrameDC(), x, H - 21),
              SkinPixel("StandardWindow", "LeftBorderImage", x, imageH - 1));
    EXPECT_EQ(Pixel(frame->InactiveFrameDC(), x, H - 21),
              SkinPixel("StandardWindow", "LeftBorderImage", 20 + x, imageH - 1));
  }
  // The hollow centre stays transparent.
  EXPECT_EQ(Pixel(frame->ActiveFrameDC(), W / 2, H / 2), 0u);
  EXPECT_EQ(Pixel(frame->InactiveFrameDC(), 20, 41), 0u);
}

TEST_F(FramePictures, TitleIconStandsAtItsOffsetsUnlessSwitchedOffOrMaximized) {
  Open(3);
  const uint32_t iconCentre = Pixel(frame->TitleIconDC(), 7, 7);
  ASSERT_EQ(iconCentre >> 24, 0xFFu);                // an opaque pixel of the icon
  EXPECT_EQ(Pixel(frame->TitleIconDC(), 0, 0), 0u);  // its key-coloured corner is clear
  // Built-in offsets: 22, 20 in both looks; 7, 6 while maximized.
  EXPECT_EQ(Pixel(frame->ActiveFrameDC(), 29, 27), iconCentre);
  EXPECT_EQ(Pixel(frame->InactiveFrameDC(), 29, 27), iconCentre);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(frame->ActiveMaximizedCaptionDC()),
            (BitmapSize{W, 27}));
  EXPECT_NE(Pixel(frame->ActiveMaximizedCaptionDC(), 14, 13), iconCentre);

  frame->IsMaximized = true;
  frame->CreateWindowFrame();
  EXPECT_EQ(Pixel(frame->ActiveMaximizedCaptionDC(), 14, 13), iconCentre);
  EXPECT_EQ(Pixel(frame->InactiveMaximizedCaptionDC(), 14, 13), iconCentre);
  EXPECT_NE(Pixel(frame->ActiveFrameDC(), 29, 27), iconCentre);
  frame->IsMaximized = false;

  form->ucAlphaSkinner1.set_DoNotPaintTitleIcon(true);
  EXPECT_NE(Pixel(frame->ActiveFrameDC(), 29, 27), iconCentre);
  EXPECT_NE(Pixel(frame->InactiveFrameDC(), 29, 27), iconCentre);

  // Leaving the sizable style leaves no maximized pair behind; the mini style no icon.
  form->ucAlphaSkinner1.set_DoNotPaintTitleIcon(false);
  frame->SetWindowStyle(1);
  EXPECT_EQ(frame->ActiveMaximizedCaptionDC(), 0u);
  EXPECT_EQ(frame->InactiveMaximizedCaptionDC(), 0u);
  frame->SetWindowStyle(4);
  EXPECT_NE(Pixel(frame->ActiveFrameDC(), 29, 27), iconCentre);
}

TEST_F(FramePictures, ComposedFrameShowsTheLookOfTheActivation) {
  Open(2, "");
  ASSERT_TRUE(frame->IsActive);
  // Empty caption: outside the buttons the composed picture is the frame picture.
  for (auto [x, y] : {std::pair{5, 15}, {W / 2, 10}, {10, H - 5}, {W / 2, H / 2}})
    EXPECT_EQ(Pixel(frame->ComposedFrameDC(), x, y), Pixel(frame->ActiveFrameDC(), x, y));
  frame->IsWindowActivated(false);
  for (auto [x, y] : {std::pair{5, 15}, {W / 2, 10}, {10, H - 5}})
    EXPECT_EQ(Pixel(frame->ComposedFrameDC(), x, y), Pixel(frame->InactiveFrameDC(), x, y));
  EXPECT_NE(Pixel(frame->ActiveFrameDC(), W / 2, 10), Pixel(frame->InactiveFrameDC(), W / 2, 10));
  // While a maximise runs the frame shows nothing at all.
  frame->IsMaximizing = true;
  frame->RenderWindowFrame();
  EXPECT_EQ(Pixel(frame->ComposedFrameDC(), 5, 15), 0u);
  EXPECT_EQ(Pixel(frame->ComposedFrameDC(), 10, H - 5), 0u);
  frame->IsMaximizing = false;
}

TEST_F(FramePictures, StaticSystemButtonsUseTheirLooksFrames) {
  Open(2, "");
  const auto& p = mSkinModule::g_SkinStore.StandardWindowCloseSingleButtonParams;
  const int bx = W - p.Long(0), by = p.Long(1);
  const auto& strip = g_SkinPictures("StandardWindow", "CloseSingleButtonImage").Column[0];
  const int fw = strip.Width / 8;
  // The middle of the button: an opaque pixel of the strip, frame 0 active, 4 inactive.
  const int cx = fw / 2, cy = strip.Height / 2;
  ASSERT_EQ(SkinPixel("StandardWindow", "CloseSingleButtonImage", cx, cy) >> 24, 0xFFu);
  EXPECT_EQ(Pixel(frame->ComposedFrameDC(), bx + cx, by + cy),
            SkinPixel("StandardWindow", "CloseSingleButtonImage", cx, cy));
  // Inactive: frame 4 of the strip blended over the inactive frame picture.
  frame->IsWindowActivated(false);
  win::HDC expected = mBuildCopy24to32::Create32BitDC(1, 1);
  surfaceaccess::Surface32(expected)->setPixel(0, 0,
                                               Pixel(frame->InactiveFrameDC(), bx + cx, by + cy));
  win::AlphaBlend(expected, 0, 0, 1, 1, strip.DC, 4 * fw + cx, cy, 1, 1, win::BLENDFUNCTION{});
  EXPECT_EQ(Pixel(frame->ComposedFrameDC(), bx + cx, by + cy), Pixel(expected, 0, 0));
  EXPECT_NE(Pixel(expected, 0, 0), SkinPixel("StandardWindow", "CloseSingleButtonImage", cx, cy));
  win::DeleteDC(expected);
  // A disabled Minimize button of the main window shows its disabled frame (3 active).
  frame->SetWindowStyle(1);
  frame->IsWindowActivated(true);
  form->ucAlphaSkinner1.set_MinimizeButton(false);
  const auto& m = mSkinModule::g_SkinStore.StandardWindowMinimizeButtonParams;
  const int W1 = frame->ScaleWidth();
  const auto& mstrip = g_SkinPictures("StandardWindow", "MinimizeButtonImage").Column[0];
  const int mfw = mstrip.Width / 8;
  EXPECT_EQ(
      Pixel(frame->ComposedFrameDC(), W1 - m.Long(0) + mfw / 2, m.Long(1) + mstrip.Height / 2),
      SkinPixel("StandardWindow", "MinimizeButtonImage", 3 * mfw + mfw / 2, mstrip.Height / 2));
}

TEST_F(FramePictures, CaptionTextIsPlacedAndClippedShortOfTheButtons) {
  Open(1, "Orvel");
  const FramePicture& text = frame->CaptionTextPicture(true);
  ASSERT_NE(text.DC, 0u);
  EXPECT_GT(text.Width, 30);  // the text plus its 15-pixel margin on each side
  auto differsInRange = [&](int x0, int x1) {
    for (int y = 0; y < 41; ++y)
      for (int x = x0; x <= x1; ++x)
        if (Pixel(frame->ComposedFrameDC(), x, y) != Pixel(frame->ActiveFrameDC(), x, y))
          return true;
    return false;
  };
  const int area = frame->SystemButtonsAreaWidth;
  ASSERT_GT(area, 0);
  EXPECT_TRUE(differsInRange(36, W - area - 6));
  // A caption far too long to centre: drawn from the left and cut at W - area - 6, so
  // the columns between the cut and the buttons keep the frame picture.
  frame->SetWindowText(std::string(200, 'W'));
  EXPECT_TRUE(differsInRange(36, 60));
  const int firstButton = W - area;
  EXPECT_FALSE(differsInRange(W - area - 5, firstButton - 1));
  // An empty caption shows nothing.
  frame->SetWindowText("");
  EXPECT_FALSE(differsInRange(36, W - area - 6));
}

TEST_F(FramePictures, ConstantAlphaIsTransparencyTimesFade) {
  Open(2);
  struct Case {
    int transparency, fade, shown;
  } cases[] = {{255, 255, 255}, {128, 255, 128}, {128, 128, 64}, {0, 255, 0}, {255, 0, 0}};
  for (const Case& c : cases) {
    frame->FadeOutAlpha = static_cast<uint8_t>(c.fade);
    frame->SetWindowTransparency(c.transparency);
    EXPECT_EQ(frame->ShownAlpha(), c.shown) << c.transparency << " " << c.fade;
  }
  // Values outside 0..255 change nothing.
  const int renders = frame->RenderCount();
  frame->SetWindowTransparency(256);
  frame->SetWindowTransparency(-1);
  EXPECT_EQ(frame->RenderCount(), renders);
  EXPECT_EQ(frame->WindowTransparency, 255);
}

}  // namespace
}  // namespace frame_test
