// The glass layer over a known background, the effects lists it reads, the refresh
// that skips the tick after a resize, and the texture sheets the frames share.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "frame/FrameTextureSheets.h"
#include "frame/frmGlowing.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "platform/Metrics.h"
#include "skin/SkinPictureFixture.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace frame_test {
namespace {

namespace hl = win::headless;
using skin_test::Px;

// The desktop behind the frame: a strong red, so that glass made grey is unmistakable.
constexpr win::COLORREF kDesktop = win::RGB(210, 30, 60);

class GlassLayer : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    vb::FormClasses::Register<frmGlowing>("frmGlowing");
    win::SetDesktopColor(kDesktop);
    for (const char* key : kTouched) saved_.push_back(Value("StandardWindow", key));
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kTouched); ++i) Value("StandardWindow", kTouched[i]) = saved_[i];
    mSkinModule::CreateSkinGraphics();
    FrameFixture::TearDown();
  }
  static std::string& Value(const char* section, const char* key) {
    return *mSkinModule::g_SkinValues.Find(section, key);
  }
  static void WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(mSkinUnpacker::TempFolder() + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A mask whose upper (active) half is opaque and whose lower (inactive) half is clear,
  // or whose halves are both opaque.
  static void WriteMask(const char* name, bool inactiveClear) {
    WriteTemp(name, skin_test::BmpFile(64, 40, 24, [&](int, int y) {
                // Bottom-up rows: y counts from the top here.
                return inactiveClear && y >= 20 ? Px(0, 0, 0, 255) : Px(255, 255, 255, 255);
              }));
  }
  static constexpr const char* kTouched[] = {"CaptionEffects", "BottomBorderEffects",
                                             "CaptionTexture"};
  std::vector<std::string> saved_;
};

uint32_t ScreenPixel(int x, int y) {
  return hl::Screen().pixel(x, y);
}
int Red(uint32_t p) {
  return (p >> 16) & 0xFF;
}
int Green(uint32_t p) {
  return (p >> 8) & 0xFF;
}
int Blue(uint32_t p) {
  return p & 0xFF;
}

// With GreyScale glass in the caption, the caption's glass holds the red desktop made
// grey, in the active look only (the inactive half of its mask is clear); where the
// frame picture is clear the screen shows that grey instead of the red desktop.
TEST_F(GlassLayer, CaptionGlassShowsTheBackgroundThroughItsEffects) {
  WriteMask("GlassMask.BMP", true);
  Value("StandardWindow", "CaptionEffects") = "file:GlassMask.BMP;GreyScale;0";
  mSkinModule::CreateSkinGraphics();
  SkinnedForm form("frmSkinned", 2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  EXPECT_EQ(f.FrameEffects()[2], "GreyScale");
  EXPECT_TRUE(f.IsGlassLayerUsed());
  hl::Advance(frmGlassBorders::kGlassRefreshMs + 10);
  ASSERT_NE(f.ActiveGlassDC(), 0u);
  const int grey = (210 + 30 + 60) / 3;
  const uint32_t active = Pixel(f.ActiveGlassDC(), f.ScaleWidth() / 2, 10);
  EXPECT_EQ(active >> 24, 255u);
  EXPECT_EQ(Red(active), Green(active));
  EXPECT_EQ(Green(active), Blue(active));
  EXPECT_NEAR(Red(active), grey, 1);
  EXPECT_EQ(Pixel(f.InactiveGlassDC(), f.ScaleWidth() / 2, 10) >> 24, 0u);
  // Only the caption has glass: the bottom border's stays clear.
  EXPECT_EQ(Pixel(f.ActiveGlassDC(), f.ScaleWidth() / 2, f.ScaleHeight() - 2) >> 24, 0u);
  // Somewhere in the caption the frame picture is clear: the screen shows the glass.
  const win::RECT r = WindowRect(f.hWnd());
  bool seen = false;
  for (int y = 0; y < f.GetWindowFrameBorderSize(FrameBorder::Caption).value_or(0) && !seen; ++y)
    for (int x = 0; x < f.ScaleWidth() && !seen; ++x) {
      if (Pixel(f.ActiveFrameDC(), x, y) >> 24 != 0) continue;
      const uint32_t s = ScreenPixel(r.left + x, r.top + y);
      EXPECT_NEAR(Red(s), grey, 1) << x << "," << y;
      EXPECT_EQ(Red(s), Blue(s));
      seen = true;
    }
  EXPECT_TRUE(seen);
}

// A bottom-border glass alone: both looks, each from its own half of the mask.
TEST_F(GlassLayer, BottomBorderGlassInBothLooks) {
  WriteMask("GlassMask2.BMP", false);
  Value("StandardWindow", "BottomBorderEffects") = "file:GlassMask2.BMP;GreyScale;0";
  mSkinModule::CreateSkinGraphics();
  SkinnedForm form("frmSkinned", 2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  hl::Advance(frmGlassBorders::kGlassRefreshMs + 10);
  const int x = f.ScaleWidth() / 2, y = f.ScaleHeight() - 3;
  EXPECT_EQ(Pixel(f.ActiveGlassDC(), x, y) >> 24, 255u);
  EXPECT_EQ(Pixel(f.InactiveGlassDC(), x, y) >> 24, 255u);
  EXPECT_EQ(Pixel(f.ActiveGlassDC(), x, 5) >> 24, 0u);
}

// Without glass (the built-in skin) no glass surfaces are made and the timer never
// composes the frame; an Effects value of two fields keeps the previous list.
TEST_F(GlassLayer, WithoutGlassNothingIsMadeOrComposed) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  EXPECT_FALSE(f.IsGlassLayerUsed());
  const int renders = f.RenderCount();
  hl::Advance(1000);
  EXPECT_EQ(f.RenderCount(), renders);
  EXPECT_EQ(f.ActiveGlassDC(), 0u);
  WriteMask("GlassMask3.BMP", false);
  Value("StandardWindow", "CaptionEffects") = "file:GlassMask3.BMP;Blur;0";
  mSkinModule::CreateSkinGraphics();
  f.UpdateWindowFrame();
  EXPECT_EQ(f.FrameEffects()[2], "Blur");
  Value("StandardWindow", "CaptionEffects") = "file:GlassMask3.BMP;Blur";
  f.UpdateWindowFrame();
  EXPECT_EQ(f.FrameEffects()[2], "Blur");
  // Maximised, a window without a maximised-caption mask has no glass.
  f.MaximizeRestore();
  EXPECT_FALSE(f.IsGlassLayerUsed());
}

// The tick right after a resize does not compose the frame again; the next one does.
TEST_F(GlassLayer, TheTickAfterAResizeSkipsComposing) {
  WriteMask("GlassMask4.BMP", false);
  Value("StandardWindow", "CaptionEffects") = "file:GlassMask4.BMP;GreyScale;0";
  mSkinModule::CreateSkinGraphics();
  SkinnedForm form("frmSkinned", 2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  f.Move(f.Left(), f.Top(), f.Width() + 150, f.Height());
  int renders = f.RenderCount();
  f.TimerUpdateWindow_Timer();
  EXPECT_EQ(f.RenderCount(), renders);
  f.TimerUpdateWindow_Timer();
  EXPECT_EQ(f.RenderCount(), renders + 1);
}

// The texture sheets are the screen plus 300 pixels each way, made once for all frames
// of a skin and screen, and made again for a new screen size.
TEST_F(GlassLayer, TextureSheetsAreSharedAndFollowTheScreen) {
  WriteTemp("CapTex.BMP", skin_test::BmpFile(8, 4, 32, [](int x, int) {
              return x < 4 ? Px(10, 200, 10, 255) : Px(10, 10, 200, 255);
            }));
  WriteTemp("CapTexMask.BMP", skin_test::BmpFile(8, 4, 24, [](int, int) { return Px(255, 255, 255, 255); }));
  Value("StandardWindow", "CaptionTexture") = "file:CapTex.BMP;3;file:CapTexMask.BMP";
  mSkinModule::CreateSkinGraphics();
  SkinnedForm a("frmA", 2), b("frmB", 3);
  ShowAndSettle(a);
  ShowAndSettle(b);
  const FrameTextureSheets* sheets = a.Frame().TextureSheets();
  ASSERT_NE(sheets, nullptr);
  EXPECT_EQ(sheets, b.Frame().TextureSheets());
  EXPECT_EQ(sheets->Width(), win::GetSystemMetrics(win::SM_CXSCREEN) + 300);
  EXPECT_EQ(sheets->Height(), win::GetSystemMetrics(win::SM_CYSCREEN) + 300);
  ASSERT_NE(sheets->Active(), 0u);
  EXPECT_EQ(Pixel(sheets->Active(), 5, 1), Px(10, 200, 10, 255));
  EXPECT_EQ(Pixel(sheets->Inactive(), 5, 1), Px(10, 10, 200, 255));
  EXPECT_EQ(sheets->ActiveMini(), 0u);  // no mini-window texture in this skin
  hl::ResizeScreen(1024, 700);
  hl::Pump();
  ASSERT_NE(a.Frame().TextureSheets(), nullptr);
  EXPECT_EQ(a.Frame().TextureSheets()->Width(), 1024 + 300);
  EXPECT_EQ(a.Frame().TextureSheets(), b.Frame().TextureSheets());
}

}  // namespace
}  // namespace frame_test
