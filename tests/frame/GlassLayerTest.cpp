// The glass layer over a known background, the effects lists it reads, the refresh
// that skips the tick after a resize, the work kept between refreshes (checked against
// glass made from scratch), and the texture sheets the frames share.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "frame/FrameTextureSheets.h"
#include "controls/buttons/frmGlowing.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "platform/Metrics.h"
#include "platform/Window.h"
#include "platform/WindowState.h"
#include "services/mSkinModule.h"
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
    return *mSkinModule::g_SkinStore.SkinValues.Find(section, key);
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
  static constexpr const char* kTouched[] = {
      "CaptionEffects",          "BottomBorderEffects",          "LeftBorderEffects",
      "RightBorderEffects",      "CaptionPaintingMargins",       "BottomBorderPaintingMargins",
      "LeftBorderPaintingMargins", "RightBorderPaintingMargins", "CaptionTexture"};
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
  // Glass follows what lies behind the frame: its refresh never rests.
  EXPECT_FALSE(f.TimerUpdateWindow.RestsWhileIdle());
  const int x = f.ScaleWidth() / 2, y = f.ScaleHeight() - 3;
  EXPECT_EQ(Pixel(f.ActiveGlassDC(), x, y) >> 24, 255u);
  EXPECT_EQ(Pixel(f.InactiveGlassDC(), x, y) >> 24, 255u);
  EXPECT_EQ(Pixel(f.ActiveGlassDC(), x, 5) >> 24, 0u);
}

// The glass watches the desktop ten times a second, but a look that finds nothing new
// wakes none of the program's resting timers: an idle second of a glass frame has no tick
// of an ordinary timer (each would wake every poll of every window). A change of the
// desktop that comes without any message is still in the glass by the next refresh. A
// frame that does not show reads nothing and its refresh rests until it shows again.
TEST_F(GlassLayer, TheGlassWatchesTheDesktopWithoutWakingTheOtherTimers) {
  WriteMask("GlassMask3.BMP", false);
  Value("StandardWindow", "CaptionEffects") = "file:GlassMask3.BMP;GreyScale;0";
  mSkinModule::CreateSkinGraphics();
  SkinnedForm form("frmSkinned", 2);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  hl::Advance(1000);
  const uint64_t ordinary = win::detail::wm().ordinaryTicks;
  const int renders = f.RenderCount();
  hl::Advance(1000);
  EXPECT_EQ(win::detail::wm().ordinaryTicks, ordinary) << "the glass's ticks woke the polls";
  EXPECT_EQ(f.RenderCount(), renders) << "nothing changed, nothing is composed";
  EXPECT_TRUE(f.TimerUpdateWindow.WatchesOutside());

  // The desktop changes without a word to the program.
  win::SetDesktopColor(win::RGB(20, 200, 40));
  hl::Advance(frmGlassBorders::kGlassRefreshMs + 10);
  EXPECT_EQ(f.RenderCount(), renders + 1);
  const uint32_t green = Pixel(f.ActiveGlassDC(), f.ScaleWidth() / 2, 5);
  EXPECT_NEAR(Red(green), (20 + 200 + 40) / 3, 1);

  // Hidden, the frame's glass reads nothing; shown again, it catches up.
  win::ShowWindow(f.hWnd(), win::SW_HIDE);
  hl::Pump();
  ASSERT_FALSE(win::IsWindowVisible(f.hWnd()));
  hl::Advance(500);
  const int hiddenRenders = f.RenderCount();
  win::SetDesktopColor(win::RGB(200, 200, 200));
  hl::Advance(1000);
  EXPECT_EQ(f.RenderCount(), hiddenRenders) << "a hidden frame's glass was made";
  EXPECT_TRUE(f.TimerUpdateWindow.RestsWhileIdle());
  win::ShowWindow(f.hWnd(), win::SW_SHOWNOACTIVATE);
  hl::Advance(1000);
  ASSERT_TRUE(win::IsWindowVisible(f.hWnd()));
  EXPECT_NEAR(Red(Pixel(f.ActiveGlassDC(), f.ScaleWidth() / 2, 5)), 200, 1);
}

// Without glass (the built-in skin) no glass surfaces are made and the timer never
// composes the frame (it rests while the program is idle); an Effects value of two fields
// keeps the previous list.
TEST_F(GlassLayer, WithoutGlassNothingIsMadeOrComposed) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  EXPECT_FALSE(f.IsGlassLayerUsed());
  const int renders = f.RenderCount();
  hl::Advance(1000);
  EXPECT_EQ(f.RenderCount(), renders);
  EXPECT_EQ(f.ActiveGlassDC(), 0u);
  EXPECT_TRUE(f.TimerUpdateWindow.RestsWhileIdle());
  WriteMask("GlassMask3.BMP", false);
  Value("StandardWindow", "CaptionEffects") = "file:GlassMask3.BMP;Blur;0";
  mSkinModule::CreateSkinGraphics();
  f.UpdateWindowFrame();
  EXPECT_EQ(f.FrameEffects()[2], "Blur");
  Value("StandardWindow", "CaptionEffects") = "file:GlassMask3.BMP;Blur";
  f.UpdateWindowFrame();
  EXPECT_EQ(f.FrameEffects()[2], "Blur");
  f.TimerUpdateWindow_Timer();
  EXPECT_FALSE(f.TimerUpdateWindow.RestsWhileIdle());
  // Maximised, a window without a maximised-caption mask has no glass.
  f.MaximizeRestore();
  EXPECT_FALSE(f.IsGlassLayerUsed());
  f.TimerUpdateWindow_Timer();
  EXPECT_TRUE(f.TimerUpdateWindow.RestsWhileIdle());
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

// ---- The work kept between refreshes ---------------------------------------------------

// A mask whose green runs across and down (so that every slice of a nine-slice drawing
// shows), with its two halves told apart by `shift`.
std::vector<uint8_t> GradientMask(int w, int h, int shift) {
  return skin_test::BmpFile(w, h, 24, [=](int x, int y) {
    return Px(0, static_cast<uint32_t>((x * 9 + y * 5 + shift) % 256), 0, 255);
  });
}

// A patterned picture for the window behind the frame, so that blurs and slices show.
std::shared_ptr<win::Picture> Pattern(int w, int h, int seed) {
  ScopedDC dc(mBuildCopy24to32::Create32BitDC(w, h));
  win::Surface* s = surfaceaccess::Surface32(dc.get());
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s->setPixel(x, y, Px(static_cast<uint32_t>((x * 7 + seed) % 256),
                           static_cast<uint32_t>((y * 3 + x / 5 + seed) % 256),
                           static_cast<uint32_t>((x ^ y) % 256), 255));
  return mBuildCopy24to32::CreatePictureFromDC(dc.get(), 0, 0, w, h);
}

// The glass of one look made from scratch, as a refresh defines it: each part of the
// restored style-1-to-3 frame that has a mask and a list is read from what lies behind the
// frame, run through its list and masked by its half of the mask drawn nine-slice to the
// part's size.
ScopedDC FreshGlass(frmGlassBorders& f, bool active) {
  const int W = f.ScaleWidth(), H = f.ScaleHeight();
  const int CH = *f.GetWindowFrameBorderSize(FrameBorder::Caption);
  const int BL = *f.GetWindowFrameBorderSize(FrameBorder::Left);
  const int BR = *f.GetWindowFrameBorderSize(FrameBorder::Right);
  const int BB = *f.GetWindowFrameBorderSize(FrameBorder::Bottom);
  struct Part {
    const char* prefix;
    bool splitRows;
    int x, y, w, h, slot;
  };
  const Part parts[] = {{"Caption", true, 0, 0, W, CH, 2},
                        {"LeftBorder", false, 0, CH, BL, H - CH - BB, 1},
                        {"RightBorder", false, W - BR, CH, BR, H - CH - BB, 3},
                        {"BottomBorder", true, 0, H - BB, W, BB, 4}};
  ScopedDC glass(mBuildCopy24to32::Create32BitDC(W, H));
  const win::HDC screen = win::GetDC(f.hWnd());
  for (const Part& p : parts) {
    const std::string prefix = p.prefix;
    const auto& mask = mSkinModule::g_SkinPictures("StandardWindow", prefix + "Effects").Column[0];
    const std::string& effects = f.FrameEffects()[static_cast<size_t>(p.slot)];
    if (!mask.DC || effects.empty() || p.w < 1 || p.h < 1) continue;
    std::vector<int> m;
    std::string margins =
        mSkinModule::g_SkinStore.SkinValues("StandardWindow", prefix + "PaintingMargins");
    for (size_t at = 0; at != std::string::npos;) {
      const size_t next = margins.find(';', at);
      m.push_back(mSkinModule::StringToLong(margins.substr(at, next - at)));
      at = next == std::string::npos ? next : next + 1;
    }
    if (m.size() != 6) continue;
    const int n = p.splitRows ? mask.Height : mask.Width;
    const int from = active ? 0 : frmGlassBorders::SecondHalfStart(n);
    const int to = active ? frmGlassBorders::FirstHalfEnd(n) : n - 1;
    const SkinRect half = p.splitRows ? SkinRect{0, from, mask.Width - 1, to}
                                      : SkinRect{from, 0, to, mask.Height - 1};
    ScopedDC behind(mBuildCopy24to32::Create32BitDC(p.w, p.h));
    win::BitBlt(behind.get(), 0, 0, p.w, p.h, screen, p.x, p.y, win::SRCCOPY);
    mBuildCopy24to32::DrawEffectsThroughMask(behind.get(), mask.DC, 0, glass.get(), half,
                                             win::POINT{p.x, p.y}, effects, m[0], m[1], m[2],
                                             m[3], m[4], m[5] != 0);
  }
  win::ReleaseDC(f.hWnd(), screen);
  return glass;
}

// Where two surfaces first differ, or "" when they hold the same pixels.
std::string FirstDifference(win::HDC a, win::HDC b) {
  const win::Surface* sa = surfaceaccess::Surface32(a);
  const win::Surface* sb = surfaceaccess::Surface32(b);
  if (!sa || !sb) return "a surface is missing";
  if (sa->width != sb->width || sa->height != sb->height) return "sizes differ";
  for (int y = 0; y < sa->height; ++y)
    for (int x = 0; x < sa->width; ++x)
      if (sa->pixel(x, y) != sb->pixel(x, y))
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(sa->pixel(x, y)) +
               " vs " + std::to_string(sb->pixel(x, y));
  return "";
}

class KeptGlass : public GlassLayer {
 protected:
  void SetUp() override {
    GlassLayer::SetUp();
    background_.set_BorderStyle(0);
    background_.Move(0, 0, 800 * 15, 600 * 15);
    background_.set_Picture(Pattern(800, 600, 0));
    background_.Show();
  }
  void TearDown() override {
    background_.Unload();
    GlassLayer::TearDown();
  }
  // Glass on all four parts of the restored frame, each with its own mask and margins.
  void UseGlassEverywhere(const char* effects, int shift) {
    const char* parts[] = {"Caption", "LeftBorder", "RightBorder", "BottomBorder"};
    const char* margins[] = {"6;3;9;4;0;0", "2;5;2;7;1;1", "1;4;3;6;3;0", "8;1;5;2;2;1"};
    for (int i = 0; i < 4; ++i) {
      const std::string file = std::string("Glass") + parts[i] + ".BMP";
      WriteTemp(file, GradientMask(31 + 3 * i, 26 + 2 * i, shift + 40 * i));
      Value("StandardWindow", (std::string(parts[i]) + "Effects").c_str()) =
          "file:" + file + ";" + effects + ";0";
      Value("StandardWindow", (std::string(parts[i]) + "PaintingMargins").c_str()) = margins[i];
    }
    mSkinModule::CreateSkinGraphics();
  }
  void ExpectFreshGlass(frmGlassBorders& f, const std::string& when) {
    for (bool active : {true, false}) {
      ScopedDC fresh = FreshGlass(f, active);
      EXPECT_EQ(FirstDifference(active ? f.ActiveGlassDC() : f.InactiveGlassDC(), fresh.get()), "")
          << when << (active ? ", active look" : ", inactive look");
    }
  }
  vb::Form background_{"frmBackground"};
};

// The glass kept between refreshes is the glass made from scratch: on a few sizes, after
// what lies behind changed, and after the skin's masks changed (with or without the
// frame being re-skinned).
TEST_F(KeptGlass, EqualsGlassMadeFromScratch) {
  UseGlassEverywhere("Blur&ShiftColors(10,-20,30)", 0);
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  ASSERT_TRUE(f.IsGlassLayerUsed());
  ExpectFreshGlass(f, "shown");
  struct Size {
    int dw, dh;
  };
  for (const Size& d : {Size{37, 23}, Size{-120, -90}, Size{-250, -150}, Size{210, 140}}) {
    f.Move(f.Left(), f.Top(), f.Width() + d.dw * 15, f.Height() + d.dh * 15);
    f.TimerUpdateWindow_Timer();
    f.TimerUpdateWindow_Timer();
    ExpectFreshGlass(f, "resized to " + std::to_string(f.ScaleWidth()) + " x " +
                            std::to_string(f.ScaleHeight()));
  }
  background_.set_Picture(Pattern(800, 600, 77));
  background_.Refresh();
  f.TimerUpdateWindow_Timer();
  ExpectFreshGlass(f, "after the background changed");
  // New mask pixels under the same names: the picture store is built again.
  UseGlassEverywhere("Blur&ShiftColors(10,-20,30)", 100);
  f.TimerUpdateWindow_Timer();
  ExpectFreshGlass(f, "after the masks changed");
  UseGlassEverywhere("GreyScale", 50);
  f.UpdateWindowFrame();
  f.TimerUpdateWindow_Timer();
  ExpectFreshGlass(f, "after a re-skin");
}

// While nothing behind the frame changes, the glass timer leaves the frame as it is; a
// change behind it is composed by the next tick. A list that draws by chance is run and
// composed on every tick.
TEST_F(KeptGlass, TheFrameIsComposedOnlyWhenTheGlassChanges) {
  struct Case {
    const char* effects;
    bool everyTick;
  };
  for (const Case& c : {Case{"GreyScale", false}, Case{"Blur & Pixelate:3", false},
                        Case{"FrostedGlass:4", true}, Case{"GreyScale&FrostedGlass:2", true}}) {
    UseGlassEverywhere(c.effects, 0);
    SkinnedForm form("frmSkinned", 2);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    hl::Advance(3 * frmGlassBorders::kGlassRefreshMs);
    int renders = f.RenderCount();
    for (int i = 0; i < 3; ++i) f.TimerUpdateWindow_Timer();
    EXPECT_EQ(f.RenderCount(), renders + (c.everyTick ? 3 : 0)) << c.effects;
    background_.set_Picture(Pattern(800, 600, 31));
    background_.Refresh();
    renders = f.RenderCount();
    f.TimerUpdateWindow_Timer();
    EXPECT_EQ(f.RenderCount(), renders + 1) << c.effects;
    if (!c.everyTick) ExpectFreshGlass(f, c.effects);
    form.Unload();
    background_.set_Picture(Pattern(800, 600, 0));
    background_.Refresh();
  }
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
