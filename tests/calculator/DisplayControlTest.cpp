// The display control: its glyph cells by base and angle unit, the memory glyph, the
// number text placed and cut by the skin's offsets, the effect layer, the hint and the
// hover test, and the calculator's display updates reaching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "calculator/cAlphaDisplay.h"
#include "calculator/frmMain.h"
#include "controls/menus/HintDelay.h"
#include "graphics/SurfaceFixture.h"
#include "graphics/mDrawText.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/WindowSystem.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "runtime/Form.h"
#include "skin/BuiltinResources.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace {

using graphicstest::At;
using graphicstest::Make24;
using graphicstest::Make32;
using graphicstest::Px;

// ---- A synthetic skin whose glyph frames tell themselves apart ----------------------

// Frame k of the strip is opaque with blue 10 k + 5, so a pixel names its frame.
constexpr int kFrameW = 4, kFrameH = 5;
uint32_t FrameColour(int k) {
  return Px(uint32_t(10 * k + 5), 0, 0, 255);
}
int FrameOf(uint32_t pixel) {
  if ((pixel >> 24) != 255) return -1;
  return (int(pixel & 0xFF) - 5) / 10;
}

class DisplayGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint32_t> strip;
    for (int y = 0; y < kFrameH; ++y)
      for (int x = 0; x < 15 * kFrameW; ++x) strip.push_back(FrameColour(x / kFrameW));
    glyphs_ = Make32(15 * kFrameW, kFrameH, strip);
    // A 200 x 30 image: the control is 100 x 30; both halves transparent but for one
    // opaque pixel of the upper (left) half at (0, 0).
    std::vector<uint32_t> image(200 * 30, 0);
    image[0] = Px(0, 0, 255, 255);
    image_ = Make32(200, 30, image);

    skin_.ImageDC = image_.get(), skin_.ImageWidth = 200, skin_.ImageHeight = 30;
    skin_.GlyphsDC = glyphs_.get(), skin_.GlyphsWidth = 15 * kFrameW;
    skin_.GlyphsHeight = kFrameH;
    display.set_NumSysGlyphsOffsetX(2);
    display.set_NumSysGlyphsOffsetY(1);
    display.set_NumSysGlypsSpacing(1);
    display.set_MemCellGlyphOffsetX(30);
    display.set_MemCellGlyphOffsetY(12);
    display.set_DegRadGradOffsetX(40);
    display.set_DegRadGradOffsetY(20);
    display.set_DegRadGradSpacing(2);
    display.UpdateControlStyle(skin_);
  }

  // The frame seen at the centre-ish pixel of a glyph cell whose left edge is x.
  int FrameAt(win::HDC dc, int x, int y) { return FrameOf(At(dc, x + 1, y + 2)); }

  vb::Form form{"frmDisplayTest"};
  cAlphaDisplay display{form, "cAlphaDisplay1"};
  ScopedDC glyphs_, image_;
  cAlphaDisplay::Skin skin_;
};

TEST_F(DisplayGlyphs, ControlTakesHalfTheImageAndTheTopHalfDrawsLast) {
  EXPECT_EQ(display.Width(), 100);
  EXPECT_EQ(display.Height(), 30);
  ScopedDC out = Make32(100, 30);
  display.PaintTo(out.get());
  EXPECT_EQ(At(out.get(), 0, 0), Px(0, 0, 255, 255));
  EXPECT_EQ(At(out.get(), 99, 29), 0u);  // the lower half is transparent
}

TEST_F(DisplayGlyphs, LitCellsFollowBaseAndAngleUnit) {
  struct Case {
    int16_t base;
    const char* angle;
    int hex, dec, oct, bin, deg, rad, grad;
  };
  // Lit frames are odd; a base outside 2/8/10/16 and an angle in other letter case light
  // nothing of their row.
  const Case cases[] = {
      {10, "deg", 0, 3, 4, 6, 9, 10, 12}, {16, "rad", 1, 2, 4, 6, 8, 11, 12},
      {8, "grad", 0, 2, 5, 6, 8, 10, 13}, {2, "deg", 0, 2, 4, 7, 9, 10, 12},
      {7, "Deg", 0, 2, 4, 6, 8, 10, 12},  {0, "GRAD", 0, 2, 4, 6, 8, 10, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " " + c.angle);
    display.set_CurrentNumSys(c.base);
    display.set_CurrentAngle(c.angle);
    ScopedDC out = Make32(100, 30);
    display.PaintTo(out.get());
    // Base cells at x = 2 + k (fw + 1), y = 1; angle cells at x = 40 + k (fw + 2), y = 20.
    EXPECT_EQ(FrameAt(out.get(), 2, 1), c.hex);
    EXPECT_EQ(FrameAt(out.get(), 7, 1), c.dec);
    EXPECT_EQ(FrameAt(out.get(), 12, 1), c.oct);
    EXPECT_EQ(FrameAt(out.get(), 17, 1), c.bin);
    EXPECT_EQ(FrameAt(out.get(), 40, 20), c.deg);
    EXPECT_EQ(FrameAt(out.get(), 46, 20), c.rad);
    EXPECT_EQ(FrameAt(out.get(), 52, 20), c.grad);
    EXPECT_EQ(FrameAt(out.get(), 30, 12), 14);  // the memory glyph, always drawn
    // Between the cells nothing is drawn (the spacing column).
    EXPECT_EQ(At(out.get(), 6, 3), 0u);
    EXPECT_EQ(At(out.get(), 44, 22), 0u);
  }
}

TEST_F(DisplayGlyphs, MemoryGlyphStaysWithoutMemoryTextAndWithoutAStrip) {
  display.set_MemoryCellText("");
  ScopedDC out = Make32(100, 30);
  display.PaintTo(out.get());
  EXPECT_EQ(FrameAt(out.get(), 30, 12), 14);

  // A skin without the strip draws no glyph at all.
  cAlphaDisplay::Skin bare = skin_;
  bare.GlyphsDC = 0, bare.GlyphsWidth = bare.GlyphsHeight = 0;
  display.UpdateControlStyle(bare);
  ScopedDC none = Make32(100, 30);
  display.PaintTo(none.get());
  EXPECT_EQ(At(none.get(), 31, 14), 0u);
  EXPECT_EQ(At(none.get(), 8, 3), 0u);
}

TEST_F(DisplayGlyphs, ImageOfWidthZeroGivesAnEmptyControl) {
  cAlphaDisplay::Skin empty;
  display.UpdateControlStyle(empty);
  EXPECT_EQ(display.Width(), 0);
  EXPECT_EQ(display.Height(), 0);
  EXPECT_EQ(display.DisplayTextDC(), 0u);  // no text style: no text image
}

TEST_F(DisplayGlyphs, EffectLayerShowsTheHostBackgroundThroughTheMask) {
  form.set_BackColor(win::RGB(200, 40, 0));
  ScopedDC mask = Make24(10, 10, {}, Px(0, 255, 0, 0));
  cAlphaDisplay::Skin withEffects = skin_;
  withEffects.EffectsMaskDC = mask.get();
  withEffects.EffectsMaskWidth = withEffects.EffectsMaskHeight = 10;
  withEffects.EffectsValue = "file:mask.bmp;GreyScale;0";
  display.UpdateControlStyle(withEffects);
  EXPECT_EQ(display.EffectsList(), "GreyScale");
  ASSERT_NE(display.EffectLayerDC(), 0u);
  const uint32_t p = At(display.EffectLayerDC(), 50, 25);
  EXPECT_EQ(p >> 24, 255u);
  // Grey: the red background lost its colour.
  EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
  EXPECT_EQ((p >> 8) & 0xFF, (p >> 16) & 0xFF);

  // A value without three fields keeps the list; an empty list leaves no layer.
  withEffects.EffectsValue = "file:mask.bmp;Blur";
  display.UpdateControlStyle(withEffects);
  EXPECT_EQ(display.EffectsList(), "GreyScale");
  EXPECT_NE(display.EffectLayerDC(), 0u);
  withEffects.EffectsValue = "file:mask.bmp;;0";
  display.UpdateControlStyle(withEffects);
  EXPECT_EQ(display.EffectLayerDC(), 0u);
}

TEST_F(DisplayGlyphs, HintDelayTakesOnlyValuesOfItsRange) {
  EXPECT_EQ(display.HintDelay(), kDefaultHintDelayMs);
  for (int refused : {2 * kMaxHintDelayMs, -1, kMaxHintDelayMs + 1}) {
    display.set_HintDelay(refused);
    EXPECT_EQ(display.HintDelay(), kDefaultHintDelayMs) << refused;
  }
  display.set_HintDelay(kMaxHintDelayMs);
  EXPECT_EQ(display.HintDelay(), kMaxHintDelayMs);
  display.set_HintDelay(0);
  EXPECT_EQ(display.HintDelay(), 0);
}

TEST_F(DisplayGlyphs, HintTextUsesTheLanguageTextOrEnglish) {
  display.CreateToolTip();
  EXPECT_EQ(display.HintText(), "Display text: 0");
  display.HintLanguageText = [] { return std::string("Anzeige:"); };
  display.set_DisplayText("  -12.5 ");
  EXPECT_EQ(display.DisplayText(), "-12.5");
  display.CreateToolTip();
  EXPECT_EQ(display.HintText(), "Anzeige: -12.5");
}

// ---- The hint window through the host's skinner -----------------------------------

class FakeHints : public vb::Form {
 public:
  FakeHints() : vb::Form("frmHints") {}
  std::optional<bool> IsHintShowed() override { return showing; }
  void ShowHint(win::HDC dc) override {
    showing = true;
    shown = dc;
  }
  void HideHint(bool noFadeOut) override {
    showing = false;
    hides.push_back(noFadeOut);
  }
  bool showing = false;
  win::HDC shown = 0;
  std::vector<bool> hides;
};

class FakeSkinner : public vb::Control {
 public:
  FakeSkinner(vb::Form& form, std::string name, FakeHints& hints)
      : vb::Control(form, std::move(name)), hints_(hints) {}
  vb::Form* GetHintFormObj() override { return &hints_; }
  bool IsWindowed() const override { return false; }

 private:
  FakeHints& hints_;
};

// A control with a hover flag, as other controls of the window have.
class HoverControl : public vb::Control {
 public:
  using vb::Control::Control;
  std::optional<bool> MouseOver() const override { return over; }
  void set_MouseOver(bool v) override { over = v; }
  bool IsWindowed() const override { return false; }
  bool over = true;
};

TEST_F(DisplayGlyphs, HoverClearsTheOtherControlsFlags) {
  HoverControl other(form, "cmd_ButtonAdd");
  FakeHints hints;
  FakeSkinner skinner(form, std::string(vb::Form::kSkinnerName), hints);
  hints.showing = true;
  display.set_MouseOver(true);
  EXPECT_EQ(display.MouseOver(), std::optional<bool>(true));
  EXPECT_FALSE(other.over);
  EXPECT_FALSE(hints.showing);  // hidden, with its fade-out
  ASSERT_EQ(hints.hides.size(), 1u);
  EXPECT_FALSE(hints.hides[0]);
  EXPECT_FALSE(display.TimerShowHint.Enabled);
}

// ---- The hover test on a real window ------------------------------------------------

TEST(DisplayHover, EdgeLinesOnePixelOutsideStillCount) {
  win::ResetWindowSystemForTests();
  win::headless::Start();
  {
    vb::Form form{"frmHoverTest"};
    cAlphaDisplay display{form, "cAlphaDisplay1"};
    display.Move(10, 20, 50, 30);
    form.Move(100 * vb::kTwipsPerPixel, 200 * vb::kTwipsPerPixel, 300 * vb::kTwipsPerPixel,
              200 * vb::kTwipsPerPixel);
    ASSERT_TRUE(form.Load());
    win::POINT origin{0, 0};
    win::ClientToScreen(form.hWnd(), &origin);
    const int left = origin.x + 10, top = origin.y + 20;
    struct Case {
      int x, y;
      bool over;
    };
    const Case cases[] = {
        {left, top, true},           {left + 50, top + 30, true},  // edge lines outside
        {left - 1, top, false},      {left + 51, top + 10, false}, {left + 10, top + 31, false},
        {left + 25, top - 1, false},
    };
    for (const Case& c : cases) {
      win::SetCursorPos(c.x, c.y);
      EXPECT_EQ(display.IsMouseOverTheControl(), c.over) << c.x << "," << c.y;
    }
    form.Unload();
  }
  vb::Forms::ResetForTests();
  win::ResetWindowSystemForTests();
}

// ---- The built-in skin: text placement and cutting ---------------------------------

class BuiltinDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new skin_test::TempFolder();
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder_->Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
    mSkinUnpacker::SetProgramFolder(folder_->str());
    loaded_ = mSkinUnpacker::UnpackSkin("Default", false) &&
              mSkinModule::ReadSkinConfiguration(mSkinUnpacker::TempFolder() + "/Skin.ini");
    if (loaded_) mSkinModule::CreateSkinGraphics();
  }
  static void TearDownTestSuite() {
    mSkinModule::FreeSkinGraphics();
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(loaded_);
    display.UpdateControlStyle();
  }

  // Width of a text in the display style's font, measured here on its own.
  static int MeasuredWidth(std::string_view text) {
    auto style = mDrawText::SplitTextStyle(
        mSkinModule::g_SkinStore.TextStyles(mSkinModule::TextStyleGroup::Display, 0));
    EXPECT_TRUE(style.has_value());
    win::HFONT font = mDrawText::CreateStyleFont(mDrawText::ReadTextStyle(*style));
    win::HDC dc = win::CreateCompatibleDC(0);
    win::HGDIOBJ old = win::SelectObject(dc, font);
    const int width = mDrawText::GetTextWidth(text, dc);
    win::SelectObject(dc, old);
    win::DeleteDC(dc);
    win::DeleteObject(font);
    return width;
  }

  // The bounding box of the pixels where two surfaces of equal size differ.
  static win::RECT DiffBox(win::HDC a, win::HDC b, int w, int h) {
    win::RECT box{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (At(a, x, y) != At(b, x, y)) {
          box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
          box.right = std::max<int>(box.right, x), box.bottom = std::max<int>(box.bottom, y);
        }
    return box;
  }

  static skin_test::TempFolder* folder_;
  static bool loaded_;
  vb::Form form{"frmBuiltinDisplay"};
  cAlphaDisplay display{form, "cAlphaDisplay1"};
};
skin_test::TempFolder* BuiltinDisplay::folder_ = nullptr;
bool BuiltinDisplay::loaded_ = false;

TEST_F(BuiltinDisplay, SizedFromTheSkinImage) {
  EXPECT_EQ(display.Width(), 330);
  EXPECT_EQ(display.Height(), 53);
  EXPECT_NE(display.DisplayTextDC(), 0u);
  EXPECT_NE(display.MemTextDC(), 0u);
}

TEST_F(BuiltinDisplay, NumberTextIsRightAlignedAtTheOffsets) {
  struct Case {
    int offX, offY;
  };
  for (const Case c : {Case{0, 0}, Case{-24, 10}, Case{-40, 4}, Case{6, 20}}) {
    SCOPED_TRACE(std::to_string(c.offX) + "," + std::to_string(c.offY));
    display.set_DisplayTextOffsetX(c.offX);
    display.set_DisplayTextOffsetY(c.offY);
    display.set_DisplayText("");
    ScopedDC without = Make32(330, 53);
    display.PaintTo(without.get());
    display.set_DisplayText("7");
    ScopedDC with = Make32(330, 53);
    display.PaintTo(with.get());

    const win::POINT at = display.DisplayTextPosition();
    // The text block (inside the 15-pixel margin) ends at W + offset X.
    EXPECT_EQ(at.x + display.DisplayTextWidth() - mDrawText::kTextMargin, 330 + c.offX);
    EXPECT_EQ(at.y + mDrawText::kTextMargin, c.offY);
    // What the text changed lies inside its image and near the block's right edge.
    const win::RECT box = DiffBox(with.get(), without.get(), 330, 53);
    ASSERT_GE(box.right, box.left);
    EXPECT_GE(box.left, at.x);
    EXPECT_LT(box.right, std::min(330, at.x + display.DisplayTextWidth()));
    EXPECT_GE(box.top, std::max(0, at.y));
    if (c.offX <= 0) {
      EXPECT_GT(box.right, 330 + c.offX - 12);
    }
  }
}

TEST_F(BuiltinDisplay, LongNumbersAreCutToTheirLastDigits) {
  display.set_DisplayTextOffsetX(-24);  // 282 pixels available on a 330-pixel display
  const std::string number = "1234567890123456789012345678901234567890123456789012345678901234";
  display.set_DisplayText(number);
  const std::string& fitted = display.FittedDisplayText();
  ASSERT_TRUE(fitted.starts_with("...")) << fitted;
  const size_t n = fitted.size();
  EXPECT_EQ(fitted.substr(3), number.substr(number.size() - (n - 3)));
  // n is the smallest count of trailing characters wider than the available width.
  EXPECT_GT(MeasuredWidth(number.substr(number.size() - n)), 282);
  EXPECT_LE(MeasuredWidth(number.substr(number.size() - (n - 1))), 282);

  // A number that fits is kept whole.
  display.set_DisplayText("-1234567.89");
  EXPECT_EQ(display.FittedDisplayText(), "-1234567.89");
}

TEST_F(BuiltinDisplay, TailsOfThreeCharactersAreNeverCut) {
  display.set_DisplayTextOffsetX(-400);  // every character is too wide
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {{"7", "7"}, {"123", "123"}, {"1234", "...4"}, {"98765", "...5"}, {"", ""}};
  for (const Case& c : cases) {
    display.set_DisplayText(c.text);
    EXPECT_EQ(display.FittedDisplayText(), c.shown) << c.text;
  }
}

TEST_F(BuiltinDisplay, MemoryTextStartsRightOfTheMemoryGlyph) {
  display.set_MemCellGlyphOffsetX(12);
  display.set_MemCellGlyphOffsetY(30);
  display.set_MemCellGlyphSpacing(3);
  display.set_MemCellTextOffsetY(2);
  const auto& glyphs = mSkinModule::g_SkinPictures("Display", "DisplayGlyphsImage").Column[0];
  ASSERT_GT(glyphs.Width, 0);
  const double fw = glyphs.Width / 15.0;
  const win::POINT at = display.MemTextPosition();
  EXPECT_EQ(at.x + mDrawText::kTextMargin, int(std::nearbyint(12 + fw + 3)));
  EXPECT_EQ(at.y + mDrawText::kTextMargin, 32);
}

TEST_F(BuiltinDisplay, HintGoesThroughTheHostsHintWindow) {
  FakeHints hints;
  FakeSkinner skinner(form, std::string(vb::Form::kSkinnerName), hints);
  display.CreateToolTip();
  ASSERT_NE(display.HintDC(), 0u);

  display.ShowHint();
  EXPECT_TRUE(hints.showing);
  EXPECT_EQ(hints.shown, display.HintDC());

  // A new text hides the shown hint at once; a new hint picture is never made while
  // the window still shows the old one.
  display.set_DisplayText("42");
  EXPECT_FALSE(hints.showing);
  ASSERT_EQ(hints.hides.size(), 1u);
  EXPECT_TRUE(hints.hides[0]);

  // The window already showing another hint is left alone.
  hints.showing = true;
  hints.shown = 0;
  display.ShowHint();
  EXPECT_EQ(hints.shown, 0u);
}

// ---- The calculator's display updates reach the control -----------------------------

class DisplayFromCalculator : public calc_test::CalcFixture {};

TEST_F(DisplayFromCalculator, NumbersBasesAnglesMemoryAndErrorsReachTheControl) {
  frmMain& f = main;
  cAlphaDisplay& d = f.cAlphaDisplay1;
  EXPECT_EQ(d.DisplayText(), "0");
  EXPECT_EQ(d.HintDelay(), 1000);
  EXPECT_EQ(d.DegRadGradOffsetX(), 1);

  for (const char* k : {"1", "2", "3", "4", "."}) f.CalcBtnProc(k);
  EXPECT_EQ(d.DisplayText(), f.view.displayText);
  EXPECT_EQ(d.DisplayText(), "1234.");

  f.cmd_ButtonMemoryAdd_Click(1);
  EXPECT_EQ(d.MemoryCellText(), f.view.memoryCellText);
  EXPECT_NE(d.MemoryCellText(), "0");

  f.ChangeNumSys(16);
  EXPECT_EQ(d.CurrentNumSys(), 16);
  EXPECT_EQ(d.DisplayText(), f.view.displayText);
  f.ChangeNumSys(10);
  f.ChangeAngle("grad");
  EXPECT_EQ(d.CurrentAngle(), "grad");

  f.CalcBtnProc("/");
  f.CalcBtnProc("0");
  f.CalcBtnProc("=");
  EXPECT_EQ(d.DisplayText(), "Division by zero.");
}

}  // namespace
