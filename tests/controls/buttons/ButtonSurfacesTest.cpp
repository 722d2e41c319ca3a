// The key's prepared surfaces and its repaint: faces cut from the state strips by size
// class, caption images and their offsets (text and glyph cells), the painted layers, the
// glow window, the custom faces from the keypad pictures and the background effects.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ButtonFixture.h"
#include "controls/buttons/ButtonSkin.h"
#include "controls/buttons/frmGlowing.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"

namespace {

using namespace button_test;
using skin_test::Px;

// Four distinct opaque colours per size class, one per state frame.
constexpr uint32_t kStandardFrames[4] = {Px(40, 200, 10, 255), Px(200, 40, 10, 255),
                                         Px(10, 40, 200, 255), Px(90, 90, 90, 255)};
// Where a glow window waits, -1024 twips, as the whole pixels a window takes.
constexpr int kParkedTwips = -68 * 15;
// These colours differ from the standard ones frame by frame, so a sampled pixel tells both which
// strip a face was cut from and which state frame it shows.
constexpr uint32_t kMiniFrames[4] = {Px(0, 100, 0, 255), Px(0, 0, 100, 255), Px(100, 0, 0, 255),
                                     Px(50, 50, 0, 255)};

// A 32-bit picture with its own alpha: four frames of `frameWidth`, each one colour.
std::vector<uint8_t> FrameStrip(int frameWidth, int height, const uint32_t (&colours)[4]) {
  // The picture is four frames wide, so x / frameWidth stays within 0 to 3: with frames of 8
  // pixels, x 7 gives colour 0, x 8 gives colour 1 and x 31 gives colour 3.
  return skin_test::BmpFile(4 * frameWidth, height, 32,
                            [&](int x, int) { return colours[x / frameWidth]; });
}

// Reads one pixel of a device context as 0xAARRGGBB. Without a 32-bit surface behind the handle it
// returns a marker that matches neither the opaque test colours nor the transparent 0, so the
// comparison fails visibly instead of dereferencing null.
uint32_t PixelOf(win::HDC dc, int x, int y) {
  const win::Surface* s = surfaceaccess::Surface32(dc);
  return s ? s->pixel(x, y) : 0xDEADBEEF;
}

// Adds single-colour state faces to the fixture, so that a test can name the exact pixel it
// expects. Tests that don't call PlainFaces run on the built-in skin's pictures.
class ButtonSurfacesTest : public ButtonFixture {
 protected:
  // Plain faces: each state frame one colour, no margins, no texture, no glyphs.
  void PlainFaces() {
    // The picture files must lie in the Temp folder before the rebuild at the end, because the
    // Image values refer to them by name.
    WriteTempFile("StdFaces.BMP", FrameStrip(8, 12, kStandardFrames));
    WriteTempFile("MiniFaces.BMP", FrameStrip(5, 6, kMiniFrames));
    // These values are written straight into the store and not through SetPictureValue, which
    // would rebuild every picture after each change; one rebuild follows when all are in place.
    // Find's result is dereferenced directly, so both sections must already hold these keys.
    for (const char* section : {"StandardButton", "MiniButton"}) {
      *mSkinModule::g_SkinStore.SkinValues.Find(section, "PaintingMargins") = "0;0;0;0;0;0";
      *mSkinModule::g_SkinStore.SkinValues.Find(section, "Texture") = "";
    }
    *mSkinModule::g_SkinStore.SkinValues.Find("StandardButton", "Image") = "file:StdFaces.BMP;3";
    *mSkinModule::g_SkinStore.SkinValues.Find("MiniButton", "Image") = "file:MiniFaces.BMP;3";
    mSkinModule::CreateSkinGraphics();
  }
};

// ---- Faces -----------------------------------------------------------------------------

TEST_F(ButtonSurfacesTest, FacesTakeFrameKOfTheSizeClassStrip) {
  PlainFaces();
  // The two keys sit on either side of the size class limit: a height of 21 takes the
  // StandardButton strip, a height of 20 the MiniButton strip.
  cAlphaButtonSB& standard = AddKey("cmdStd", 10, 10, 50, 21);
  cAlphaButtonSB& mini = AddKey("cmdMini", 10, 40, 50, 20);
  ShowForm();
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(standard.FaceDC(k), 0);
    // A face has the size of the key and not of the strip's frame: the 8 x 12 frame is stretched
    // to 50 x 21.
    EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(standard.FaceDC(k)), (BitmapSize{50, 21}));
    // The points are the first pixel, one near the middle and (49, 19), which is the last pixel of
    // the mini key and still inside the taller standard one.
    for (auto [x, y] : {std::pair{0, 0}, {25, 10}, {49, 19}}) {
      EXPECT_EQ(PixelOf(standard.FaceDC(k), x, y), kStandardFrames[k - 1]);
      EXPECT_EQ(PixelOf(mini.FaceDC(k), x, y), kMiniFrames[k - 1]);
    }
  }
}

TEST_F(ButtonSurfacesTest, TextureFrameKLiesOverFaceKOnlyWithItsMask) {
  PlainFaces();
  const uint32_t textures[4] = {Px(1, 2, 3, 255), Px(4, 5, 6, 255), Px(7, 8, 9, 255),
                                Px(10, 11, 12, 255)};
  // The texture frames are 4 x 4, so the strip is 16 x 4 and the mask below must have that same
  // size to cover all four.
  WriteTempFile("Tex.BMP", FrameStrip(4, 4, textures));
  WriteTempFile("TexMask.BMP", skin_test::SolidBmp(16, 4, 24, Px(255, 255, 255)));
  SetPictureValue("StandardButton", "Texture", "file:Tex.BMP;3;file:TexMask.BMP");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 40, 30);
  // The form is not shown in this test, so the faces are built by this direct call.
  key.UpdateControlStyle();
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(PixelOf(key.FaceDC(k), 20, 15), textures[k - 1]) << k;

  // The trailing semicolon keeps the mask field but leaves it empty. The texture picture is still
  // named, yet the plain face colours come back.
  SetPictureValue("StandardButton", "Texture", "file:Tex.BMP;3;");
  key.UpdateControlStyle();
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(PixelOf(key.FaceDC(k), 20, 15), kStandardFrames[k - 1]) << k;
}

// Five and seven fields stand on either side of the six the margins need. In both cases the face
// surfaces are still created, but nothing is painted on them.
TEST_F(ButtonSurfacesTest, MarginsWithoutSixFieldsLeaveTransparentFaces) {
  PlainFaces();
  for (const char* margins : {"0;0;0;0;0", "0;0;0;0;0;0;0"}) {
    SCOPED_TRACE(margins);
    *mSkinModule::g_SkinStore.SkinValues.Find("StandardButton", "PaintingMargins") = margins;
    // The length of the margins text makes the control name unique: the five fields are 9
    // characters and give cmd9, the seven are 13 and give cmd13.
    cAlphaButtonSB& key =
        AddKey(std::string("cmd") + std::to_string(strlen(margins)), 10, 10, 40, 30);
    key.UpdateControlStyle();
    for (int k = 1; k <= 4; ++k) {
      ASSERT_NE(key.FaceDC(k), 0);
      // A pixel of 0 has zero alpha as well as zero colour, which tells an untouched surface from
      // one painted black.
      EXPECT_EQ(PixelOf(key.FaceDC(k), 20, 15), 0u);
    }
  }
}

TEST_F(ButtonSurfacesTest, BuiltInSkinGivesOpaqueFacesThatDifferByState) {
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  // The top byte is the alpha, so this asks for full opacity in the middle of the key whatever
  // colour the skin paints there.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(PixelOf(key.FaceDC(k), 30, 15) >> 24, 255u) << k;
  EXPECT_NE(PixelOf(key.FaceDC(1), 30, 15), PixelOf(key.FaceDC(3), 30, 15));
  EXPECT_EQ(key.GlowDC(), 0);  // the built-in skin has no button glow
  EXPECT_EQ(key.GlowWindow(), nullptr);
  EXPECT_EQ(key.CustomFaceDC(), 0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(key.EffectDC(k), 0);
}

// ---- Captions --------------------------------------------------------------------------

TEST_F(ButtonSurfacesTest, AnEmptyCaptionStillGivesFourMarginOnlyImages) {
  // The key gets no caption at all, so the images measured below hold only what the text drawing
  // adds by itself.
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  const int widths[4] = {key.GetInactiveCaptionWidth(), key.GetActiveCaptionWidth(),
                         key.GetPressedCaptionWidth(), key.GetDisabledCaptionWidth()};
  const int heights[4] = {key.GetInactiveCaptionHeight(), key.GetActiveCaptionHeight(),
                          key.GetPressedCaptionHeight(), key.GetDisabledCaptionHeight()};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(widths[s], 2 * mDrawText::kTextMargin) << s;
    // The width shrinks to the two margins, but the height stays above them, so an empty caption
    // still takes up room for a line of text.
    EXPECT_GT(heights[s], 2 * mDrawText::kTextMargin) << s;
  }
  EXPECT_NE(key.InactiveCaptionDC(), 0);
  EXPECT_NE(key.DisabledCaptionDC(), 0);
  // Setting the caption trims the blanks and renews the images at once, with no UpdateControlStyle
  // call in between.
  key.set_Caption(" 7 ");
  EXPECT_EQ(key.Caption(), "7");
  EXPECT_GT(key.GetInactiveCaptionWidth(), 2 * mDrawText::kTextMargin);
}

TEST_F(ButtonSurfacesTest, OffsetsComeFromTheStylesAndThePressedOneMayShift) {
  // Replaces the x and y offsets, fields 8 and 9 counted from 0, in one state's text style. The
  // style is split, changed and joined again with semicolons, so its other fields keep their
  // values.
  auto setOffsets = [](int index, const char* x, const char* y) {
    std::string* style = mSkinModule::g_SkinStore.TextStyles.Find(
        mSkinModule::TextStyleGroup::StandardButton, index);
    auto f = *mDrawText::SplitTextStyle(*style);
    f[8] = x;
    f[9] = y;
    std::string joined;
    // The separator goes before every field but the first, so the joined text neither starts nor
    // ends with a semicolon.
    for (size_t i = 0; i < f.size(); ++i) joined += (i ? ";" : "") + f[i];
    *style = joined;
  };
  setOffsets(0, "3", "-2");
  setOffsets(1, "0", "4");
  setOffsets(2, "0", "0");
  // The disabled style covers two number forms: a hexadecimal &H2, which reads as 2, and a
  // fraction that has to be rounded.
  setOffsets(3, "&H2", "1.5");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  struct Case {
    const char* shift;
    int pressedX, pressedY;
  } cases[] = {{"1", 1, 1}, {"0", 0, 0}};
  for (const Case& c : cases) {
    // This parameter switches the shift of the pressed caption. The pressed style itself has
    // offsets 0 and 0, so with "1" the caption moves to (1, 1) and with "0" it stays; the other
    // states keep their own offsets in both cases.
    mSkinModule::g_SkinStore.StandardButtonParams.Set(2, 0, c.shift);
    key.UpdateControlStyle();
    // The first argument selects the axis, 1 for x and 2 for y; the second is the state from 1 to
    // 4 in the order normal, over, pressed, disabled.
    EXPECT_EQ(key.CaptionOffset(1, 1), 3);
    EXPECT_EQ(key.CaptionOffset(2, 1), -2);
    EXPECT_EQ(key.CaptionOffset(2, 2), 4);
    EXPECT_EQ(key.CaptionOffset(1, 3), c.pressedX);
    EXPECT_EQ(key.CaptionOffset(2, 3), c.pressedY);
    EXPECT_EQ(key.CaptionOffset(1, 4), 2);
    EXPECT_EQ(key.CaptionOffset(2, 4), 2);  // 1.5 rounds to the even 2
  }
}

TEST_F(ButtonSurfacesTest, TheSevenPictureKeysTakeTheirGlyphCellAsCaption) {
  const mSkinModule::SkinPictureColumn& glyphs =
      mSkinModule::g_SkinPictures("CustomButtons", "CalculatorSomeButtonsGlyph").Column[0];
  // The sizes below depend on this picture being present with cells of 31 x 15, so the test stops
  // here if the skin doesn't provide it.
  ASSERT_NE(glyphs.DC, 0);
  ASSERT_EQ(glyphs.Width, 124);  // 4 cells of 31 by 7 cells of 15
  ASSERT_EQ(glyphs.Height, 105);
  cAlphaButtonSB& sqrt = AddKey("cmdSqrt", 10, 10, 60, 30);
  sqrt.set_ButtonName("Sqrt");
  sqrt.set_Caption("Sqrt");
  cAlphaButtonSB& logN = AddKey("cmdLogN", 10, 50, 60, 20);  // a mini key
  logN.set_ButtonName("LogN");
  cAlphaButtonSB& plain = AddKey("cmdPlain", 80, 10, 60, 30);
  plain.set_Caption("Sqrt");
  ShowForm();
  for (cAlphaButtonSB* key : {&sqrt, &logN}) {
    // A glyph caption is its cell plus 30 pixels in each direction: 31 + 30 = 61 wide and 15 + 30
    // = 45 high. The mini key gets the same size, so the picture does not depend on the size
    // class.
    EXPECT_EQ(key->GetInactiveCaptionWidth(), 31 + 30);
    EXPECT_EQ(key->GetPressedCaptionWidth(), 31 + 30);
    EXPECT_EQ(key->GetDisabledCaptionHeight(), 15 + 30);
  }
  // The name, not the caption, selects the picture.
  EXPECT_NE(plain.GetInactiveCaptionWidth(), 61);
  EXPECT_NE(plain.GetInactiveCaptionHeight(), 45);
}

TEST_F(ButtonSurfacesTest, CaptionIsCentredInThePaintedKey) {
  PlainFaces();
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 80, 40);
  key.set_Caption("8");
  ShowForm();
  hl::Advance(50);
  hl::Pump();
  // The bounds start inverted, so the first pixel that differs from the face colour sets all four.
  // If none differs, maxX stays at -1 and the assertion after the loops reports it.
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x)
      if (KeyPixel(key, x, y) != kStandardFrames[0]) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "no caption pixels";
  // The built-in normal style has no offsets: the text's middle is the key's middle.
  EXPECT_NEAR((minX + maxX) / 2.0, 40 + key.CaptionOffset(1, 1), 3);
  EXPECT_NEAR((minY + maxY) / 2.0, 20 + key.CaptionOffset(2, 1), 3);
  // A single digit is narrow. A span of 20 or more would mean that something besides the caption
  // differs from the face, and the middle computed above would then say nothing about centring.
  EXPECT_LT(maxX - minX, 20);
}

// ---- Painting --------------------------------------------------------------------------

TEST_F(ButtonSurfacesTest, PaintedPixelsFollowTheStateLayers) {
  PlainFaces();
  // With both animation values at 0 a state shows at full strength after one short wait, so exact
  // colours can be compared without following a fade.
  SetAnimation("0", "0");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  hl::Advance(50);
  hl::Pump();
  const std::pair<int, int> points[] = {{1, 1}, {58, 28}, {5, 20}};
  for (auto [x, y] : points) EXPECT_EQ(KeyPixel(key, x, y), kStandardFrames[0]) << "normal";

  // Hover is brought about without moving the pointer: the flag is set and the state timer is
  // started by hand, and the timer then needs some time to bring the over layer up.
  key.set_MouseOver(true);
  key.TimerUserControlStates.set_Enabled(true);
  hl::Advance(30);
  hl::Pump();
  for (auto [x, y] : points) EXPECT_EQ(KeyPixel(key, x, y), kStandardFrames[1]) << "hover";

  key.ForceMouseDown();
  hl::Pump();
  for (auto [x, y] : points) EXPECT_EQ(KeyPixel(key, x, y), kStandardFrames[2]) << "pressed";

  // The hover and pressed states are not taken back first, so this also checks that the disabled
  // face wins over both.
  key.set_Enabled(false);
  hl::Pump();
  for (auto [x, y] : points) EXPECT_EQ(KeyPixel(key, x, y), kStandardFrames[3]) << "disabled";
}

TEST_F(ButtonSurfacesTest, AHalfFadedOverLayerBlendsOverTheNormalOne) {
  PlainFaces();
  SetAnimation("1", "1");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  hl::Advance(50);
  key.set_MouseOver(true);
  key.TimerUserControlStates.set_Enabled(true);
  while (key.LayerAlpha(2) < 136) hl::Advance(10);
  // The loop above stops at the first alpha of 136 or more. Demanding exactly 136 makes sure that
  // the steps land on the value the expected blend is computed with.
  ASSERT_EQ(key.LayerAlpha(2), 136);
  hl::Pump();
  const uint32_t p = KeyPixel(key, 3, 3);
  // Over layer at 136/255 over the normal layer: each channel moves 136/255 of the way.
  auto channel = [](uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); };
  for (int shift : {0, 8, 16}) {
    const double from = channel(kStandardFrames[0], shift), to = channel(kStandardFrames[1], shift);
    // For the green channel at shift 8 the layers hold 200 and 40, which gives 200 - 160 * 136 /
    // 255, about 114.7. The tolerance of 1.5 allows for rounding in the blend.
    EXPECT_NEAR(channel(p, shift), from + (to - from) * 136 / 255, 1.5) << shift;
  }
}

// ---- Glyphs ----------------------------------------------------------------------------

TEST_F(ButtonSurfacesTest, GlyphPlacementsAreReadInTwoPassesAsAbsoluteValues) {
  struct Case {
    std::string g1, g2, g3, g4;
    std::vector<std::array<int, 5>> expected;  // per glyph: left, top, right, bottom, alignment
  } cases[] = {
      // File form first: every glyph of that form, then (Glyph4 being the rectangle form)
      // every glyph of the rectangle form too.
      {"file:a;1;-2;3;4;5;0",
       "file:b;6;7;8;9;1;0",
       "",
       "0;0;1;1;10;11;12;13;2;0",
       {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 1}, {0, 0, 0, 0, 0}, {10, 11, 12, 13, 2}}},
      // The first pass runs, but Glyph4 has the file form: no rectangle pass.
      {"file:a;1;1;1;1;1;0",
       "0;0;1;1;5;5;5;5;5;0",
       "",
       "file:d;2;2;2;2;2;0",
       {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}}},
      // Glyph1 in the rectangle form: only the rectangle pass.
      {"0;0;1;1;3;3;3;3;8;0",
       "file:b;6;7;8;9;1;0",
       "0;0;1;1;4;4;4;4;7;0",
       "",
       {{3, 3, 3, 3, 8}, {0, 0, 0, 0, 0}, {4, 4, 4, 4, 7}, {0, 0, 0, 0, 0}}},
  };
  // One key goes through all the cases, so the expected zeros also prove that old placements are
  // cleared: glyph 2 has 6, 7, 8, 9, 1 after the first case and must be all zero after the second.
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g1);
    const std::string* values[4] = {&c.g1, &c.g2, &c.g3, &c.g4};
    // Only the values change here and the pictures are not rebuilt. The placements are read from
    // the text alone, so the named files need not exist.
    for (int g = 0; g < 4; ++g)
      *mSkinModule::g_SkinStore.SkinValues.Find("StandardButton", "Glyph" + std::to_string(g + 1)) =
          *values[g];
    key.UpdateControlStyle();
    // GlyphPlacement counts both the field and the glyph from 1, while the expected table counts
    // from 0.
    for (int g = 1; g <= 4; ++g)
      for (int f = 1; f <= 5; ++f)
        EXPECT_EQ(key.GlyphPlacement(f, g),
                  c.expected[static_cast<size_t>(g - 1)][static_cast<size_t>(f - 1)])
            << "glyph " << g << " field " << f;
  }
}

TEST_F(ButtonSurfacesTest, GlyphFramesArePaintedAtTheirPlacementByState) {
  PlainFaces();
  SetAnimation("0", "0");
  // None of these colours occurs in the faces, so a sampled pixel shows clearly whether it belongs
  // to the glyph or to the key behind it.
  const uint32_t glyphFrames[4] = {Px(255, 255, 255, 255), Px(0, 0, 0, 255), Px(0, 255, 255, 255),
                                   Px(255, 0, 255, 255)};
  WriteTempFile("Glyph.BMP", FrameStrip(3, 3, glyphFrames));
  // Inset 2 from the left and 4 from the top, top-left aligned.
  SetPictureValue("StandardButton", "Glyph1", "file:Glyph.BMP;2;4;0;0;0;3");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  hl::Advance(50);
  hl::Pump();
  // The 3 x 3 glyph at (2, 4) covers x 2 to 4 and y 4 to 6. This line and the next check its first
  // and last pixel; the two after them look one pixel to the right and to the left of it.
  EXPECT_EQ(KeyPixel(key, 2, 4), glyphFrames[0]);
  EXPECT_EQ(KeyPixel(key, 4, 6), glyphFrames[0]);
  EXPECT_EQ(KeyPixel(key, 5, 4), kStandardFrames[0]);  // beside the glyph: the face
  EXPECT_EQ(KeyPixel(key, 1, 4), kStandardFrames[0]);
  key.set_Enabled(false);
  hl::Pump();
  EXPECT_EQ(KeyPixel(key, 3, 5), glyphFrames[3]);
  // Without a Glyph1 picture no glyph is drawn, whatever the others hold.
  SetPictureValue("StandardButton", "Glyph2", "file:Glyph.BMP;2;4;0;0;0;3");
  SetPictureValue("StandardButton", "Glyph1", "");
  // The key is still disabled, so once the glyph is gone the pixel must show the fourth face frame
  // and not the normal one.
  key.UpdateControlStyle();
  hl::Pump();
  EXPECT_EQ(KeyPixel(key, 3, 5), kStandardFrames[3]);
}

// ---- Glow ------------------------------------------------------------------------------

class ButtonGlowTest : public ButtonSurfacesTest {
 protected:
  // Installs an opaque white glow picture for standard keys only. The caller passes the whole
  // value, because the extends inside it are what the tests vary. PlainFaces does not touch this
  // key, so the two can be combined.
  void StandardGlow(const char* value) {
    WriteTempFile("Glow.BMP", skin_test::SolidBmp(10, 10, 32, Px(255, 255, 255, 255)));
    SetPictureValue("StandardButton", "Glow", value);
  }
};

TEST_F(ButtonGlowTest, GlowSurfaceReachesTheExtendsAndFollowsTheOverLayer) {
  PlainFaces();
  // After the file come four margins of 2 and then the extends to the left, top, right and bottom:
  // 3, 4, 5 and 6. They make the glow 60 + 3 + 5 = 68 wide and 30 + 4 + 6 = 40 high.
  StandardGlow("file:Glow.BMP;2;2;2;2;3;4;5;6;3");
  SetAnimation("0", "0");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  cAlphaButtonSB& mini = AddKey("cmdMini", 10, 60, 60, 20);
  ShowForm();
  hl::Advance(50);
  hl::Pump();
  ASSERT_NE(key.GlowDC(), 0);
  EXPECT_EQ(key.GetGlowWidth(), 60 + 3 + 5);
  EXPECT_EQ(key.GetGlowHeight(), 30 + 4 + 6);
  ASSERT_NE(key.GlowWindow(), nullptr);
  // A resting glow window stays visible and is parked outside the screen instead of being hidden,
  // so its position and not its visibility tells whether the glow shows.
  EXPECT_TRUE(key.GlowWindow()->Visible());
  EXPECT_EQ(key.GlowWindow()->Left(), kParkedTwips);  // over layer at 0
  // A mini key uses the MiniButton glow, which this skin lacks; its window exists anyway.
  EXPECT_EQ(mini.GlowDC(), 0);
  EXPECT_NE(mini.GlowWindow(), nullptr);

  key.set_MouseOver(true);
  key.TimerUserControlStates.set_Enabled(true);
  hl::Advance(30);
  hl::Pump();
  // The window starts one extend outside the key: (100 + 10 - 3) * 15 = 1605 twips from the left
  // and, on the next line, (80 + 10 - 4) * 15 = 1290 from the top.
  EXPECT_EQ(key.GlowWindow()->Left(), (kFormLeft + 10 - 3) * 15);
  EXPECT_EQ(key.GlowWindow()->Top(), (kFormTop + 10 - 4) * 15);
  // The glow shows at full strength around the key.
  EXPECT_EQ(hl::Screen().pixel(kFormLeft + 10 - 2, kFormTop + 20) & 0xFFFFFF, 0xFFFFFFu);

  key.set_Enabled(false);
  hl::Pump();
  EXPECT_EQ(key.GlowWindow()->Left(), kParkedTwips);
  EXPECT_EQ(key.GlowWindow()->Top(), kParkedTwips);
  // The sampled point lies 2 pixels left of the key, where only the glow can make the screen
  // white, so it shows that the glow has really gone from the picture.
  EXPECT_NE(hl::Screen().pixel(kFormLeft + 10 - 2, kFormTop + 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ButtonGlowTest, WithoutExtendsTheGlowCoversTheKeyExactly) {
  StandardGlow("file:Glow.BMP;0;0;0;0;0;0;0;0;3");
  SetAnimation("0", "0");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 60, 30);
  ShowForm();
  key.set_MouseOver(true);
  key.TimerUserControlStates.set_Enabled(true);
  hl::Advance(30);
  hl::Pump();
  win::RECT glow{}, own{};
  // Both rectangles are in screen coordinates, so the glow window and the key's child window can
  // be compared edge by edge.
  win::GetWindowRect(key.GlowWindow()->hWnd(), &glow);
  win::GetWindowRect(key.hWnd(), &own);
  EXPECT_EQ(glow.left, own.left);
  EXPECT_EQ(glow.top, own.top);
  EXPECT_EQ(glow.right, own.right);
  EXPECT_EQ(glow.bottom, own.bottom);
}

// ---- Custom faces ------------------------------------------------------------------------

class CustomFaceTest : public ButtonSurfacesTest {
 protected:
  // A calculator keypad picture of 34 rows, `rowHeight` high and `width` wide: pixel
  // colour = (row, frame) so that the source of every blend can be read back.
  static constexpr int kFrameWidth = 20;
  // The row goes into red and the frame into blue. The largest values, 5 * 33 = 165 and 10 + 3 *
  // 60 = 190, fit in a byte, so every cell has a colour of its own; row 29, frame 2 has red 145
  // and blue 130.
  static uint32_t Cell(int row, int frame) { return Px(10 + frame * 60, 0, 5 * row, 255); }
  // Installs the picture and gives every row of the button table a well-formed entry with an empty
  // rectangle and a frame size of 20 x 10. A test that needs a special entry must set it after
  // this call, or it is overwritten.
  void Keypad(int width, int rowHeight) {
    WriteTempFile("Keys.BMP", skin_test::BmpFile(width, 34 * rowHeight, 32, [&](int x, int y) {
                    return Cell(y / rowHeight, std::min(3, x / kFrameWidth));
                  }));
    SetPictureValue("CustomButtons", "CustomCalculatorButtonsImage", "file:Keys.BMP;3");
    for (int row = 0; row < 34; ++row)
      mSkinModule::g_SkinStore.CalculatorButtonsTable.Set(2, row, "0;0;0;0;0;0;20;10;1");
  }
  // With custom at "0" a key takes its row from the even grid of the picture; with "1" it takes
  // the rectangle from its own table entry.
  static void Options(const char* custom, const char* sameHeight) {
    mSkinModule::g_SkinStore.CalculatorButtonsOptions.Set(2, 0, custom);
    mSkinModule::g_SkinStore.CalculatorButtonsOptions.Set(2, 1, sameHeight);
  }
};

TEST_F(CustomFaceTest, GridRowsAreChosenByButtonNameOrTheCommaCaption) {
  Keypad(4 * kFrameWidth, 10);
  Options("0", "0");
  // The cases include the first and the last row, 0 and 33. The second and third show the order of
  // choice: "=" keeps its row 29 even with a comma as caption, while "1" with a comma goes to row
  // 21.
  struct Case {
    const char* name;
    const char* caption;
    int row;
  } cases[] = {{"=", "=", 29}, {"=", ",", 29}, {"1", ",", 21}, {"Paste", "", 0}, {"x^y", "", 33}};
  // The counter keeps the control names apart, since the keys of all cases stay on the same form.
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cAlphaButtonSB& key = AddKey("cmdKey" + std::to_string(i++), 10, 10, 40, 20);
    key.set_ButtonName(c.name);
    key.set_Caption(c.caption);
    key.UpdateControlStyle();
    ASSERT_NE(key.CustomFaceDC(), 0);
    EXPECT_TRUE(key.CustomFaceDrawn());
    EXPECT_EQ(key.CustomFaceWidth(), 4 * 20);
    EXPECT_EQ(key.CustomFaceHeight(), 10);
    for (int frame = 0; frame < 4; ++frame)
      EXPECT_EQ(PixelOf(key.CustomFaceDC(), frame * 20 + 10, 5), Cell(c.row, frame)) << frame;
    // A key with a face of its own has no standard faces and no captions.
    EXPECT_EQ(key.FaceDC(1), 0);
    EXPECT_EQ(key.InactiveCaptionDC(), 0);
  }
}

TEST_F(CustomFaceTest, ThePaintStretchesTheStateFrameOverTheKey) {
  PlainFaces();
  Keypad(4 * kFrameWidth, 10);
  Options("0", "0");
  SetAnimation("0", "0");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 40, 20);
  key.set_ButtonName("=");
  ShowForm();
  hl::Advance(50);
  hl::Pump();
  // The custom surface holds the four frames side by side, 80 x 10 in all. Only the 20 x 10 frame
  // of the current state is stretched over the 40 x 20 key, so its middle shows frame 0 here and
  // frame 3 once disabled.
  EXPECT_EQ(KeyPixel(key, 20, 10), Cell(29, 0));
  key.set_Enabled(false);
  hl::Pump();
  EXPECT_EQ(KeyPixel(key, 20, 10), Cell(29, 3));
}

TEST_F(CustomFaceTest, OwnRectangleWithCrossedCornersTakesOnePixelColumn) {
  Keypad(4 * kFrameWidth, 10);
  Options("1", "0");
  mSkinModule::g_SkinStore.CalculatorButtonsTable.Set(2, 5, "45;30;10;39;0;0;20;10;1");  // key "C"
  cAlphaButtonSB& key = AddKey("cmdC", 10, 10, 40, 20);
  key.set_ButtonName("C");
  key.UpdateControlStyle();
  ASSERT_TRUE(key.CustomFaceDrawn());
  // x2 < x1: the column at x 45 (frame 2 of row 3), rows 30..39, over all four frames.
  for (int x : {0, 30, 79}) EXPECT_EQ(PixelOf(key.CustomFaceDC(), x, 4), Cell(3, 2)) << x;
}

TEST_F(CustomFaceTest, ANarrowPictureFailsTheCopyAndShowsTheOutlinePreview) {
  PlainFaces();
  // 4 * 20 - 5 = 75 pixels, so the last frame of every row reaches beyond the picture's right
  // edge.
  Keypad(4 * kFrameWidth - 5, 10);  // narrower than the four frames
  Options("0", "0");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 40, 20);
  key.set_ButtonName("=");
  ShowForm();
  hl::Advance(50);
  hl::Pump();
  // The surface exists even though the copy into it failed. Only CustomFaceDrawn tells the two
  // outcomes apart, so a non-zero handle alone does not mean there is a face to show.
  ASSERT_NE(key.CustomFaceDC(), 0);
  EXPECT_FALSE(key.CustomFaceDrawn());
  EXPECT_EQ(KeyPixel(key, 0, 0) & 0xFFFFFF, 0u);  // the black outline
  EXPECT_EQ(KeyPixel(key, 39, 10) & 0xFFFFFF, 0u);
  // This is the form's background colour, RGB(10, 120, 200), written in Px's order of blue, green,
  // red and alpha.
  EXPECT_EQ(KeyPixel(key, 20, 1), Px(200, 120, 10, 255));  // the form shows inside
}

TEST_F(CustomFaceTest, UnknownNamesAndMalformedValuesGiveNoCustomFace) {
  Keypad(4 * kFrameWidth, 10);
  Options("0", "0");
  // The entry for "=" loses its ninth field, which makes it malformed. It is set after Keypad,
  // which has just filled the table with complete entries.
  mSkinModule::g_SkinStore.CalculatorButtonsTable.Set(2, 29, "0;0;0;0;0;0;20;10");
  cAlphaButtonSB& eq = AddKey("cmdEq", 10, 10, 40, 20);
  eq.set_ButtonName("=");
  cAlphaButtonSB& deg = AddKey("cmdDeg", 10, 40, 40, 20);
  // This name has no row in the picture, so the key is refused for another reason than the one
  // above.
  deg.set_ButtonName("Deg");
  ShowForm();
  EXPECT_EQ(eq.CustomFaceDC(), 0);
  EXPECT_EQ(deg.CustomFaceDC(), 0);
  // A key without a custom face falls back to the standard faces, so it still has something to
  // paint.
  EXPECT_NE(eq.FaceDC(1), 0);
}

// ---- Background effects -----------------------------------------------------------------

// A group box's composed picture: one opaque colour at its size.
class FakeGroupBox : public vb::Control {
 public:
  FakeGroupBox(vb::Form& form, std::string name, uint32_t colour)
      : vb::Control(form, std::move(name)), colour_(colour) {}
  // The control owns the device context it made and deletes it here; a control whose picture was
  // never asked for has none to delete.
  ~FakeGroupBox() override {
    if (dc_) win::DeleteDC(dc_);
  }
  vb::HDC UserControlDC() const override {
    // The surface takes the size the control has at the first call and keeps it, so the control
    // must be moved into place before anything asks for its picture.
    if (!dc_) dc_ = mBuildCopy24to32::CreateSolidColorDC(Width(), Height(), colour_);
    return dc_;
  }

 private:
  uint32_t colour_;
  mutable vb::HDC dc_ = 0;  // made on first use
};

class EffectsTest : public ButtonSurfacesTest {
 protected:
  // Sets an effects value made of a white mask, the list of effects and the mode. The mask's four
  // frames are 30 x 25, which leaves room between the margins: 12 + 12 = 24 of 30 across and 11 +
  // 11 = 22 of 25 down.
  void Effects(const char* list, const char* mode) {
    // Frames large enough for the skin's painting margins (12;11;12;11).
    WriteTempFile("FxMask.BMP", skin_test::SolidBmp(4 * 30, 25, 24, Px(255, 255, 255)));
    SetPictureValue("StandardButton", "Effects",
                    std::string("file:FxMask.BMP;") + list + ";" + mode);
  }
};

TEST_F(EffectsTest, ModeZeroMakesFourSurfacesOfTheWindowBackground) {
  Effects("GreyScale", "0");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 40, 30);
  ShowForm();
  EXPECT_EQ(key.EffectsList(), "GreyScale");
  EXPECT_EQ(key.EffectsMode(), 0);
  for (int k = 1; k <= 4; ++k) {
    ASSERT_NE(key.EffectDC(k), 0) << k;
    // The form behind the key is RGB(10, 120, 200), far from grey, so equal channels in this pixel
    // can only come from the effect having been applied.
    const uint32_t p = PixelOf(key.EffectDC(k), 20, 10);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_EQ(p & 0xFF, p >> 8 & 0xFF);  // grey: blue = green = red
    EXPECT_EQ(p & 0xFF, p >> 16 & 0xFF);
  }
}

TEST_F(EffectsTest, LiveModeOnlyForHoverAndPressAndAnEmptyListMakesNone) {
  Effects("Blur", "1");
  cAlphaButtonSB& live = AddKey("cmdLive", 10, 10, 40, 30);
  ShowForm();
  // In mode 1 only states 2 and 3, over and pressed, get a surface; the normal and the disabled
  // state have none.
  EXPECT_EQ(live.EffectDC(1), 0);
  EXPECT_NE(live.EffectDC(2), 0);
  EXPECT_NE(live.EffectDC(3), 0);
  EXPECT_EQ(live.EffectDC(4), 0);

  Effects("", "0");
  // The surfaces made for the earlier list must be released by this update, or states 2 and 3
  // would go on showing the blur.
  live.UpdateControlStyle();
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(live.EffectDC(k), 0);
}

TEST_F(EffectsTest, BackgroundControlsShowCutAtTheKeyWithTheFirstOnTop) {
  Effects("GreyScale", "0");
  const uint32_t red = win::RGB(255, 0, 0), green = win::RGB(0, 255, 0);
  FakeGroupBox* first = form->AddControl<FakeGroupBox>("cAlphaGroupBox1", red);
  FakeGroupBox* second = form->AddControl<FakeGroupBox>("cAlphaGroupBox2", green);
  // The box ends at form x 30 and the key starts at 10, so it covers key x 0 to 19. The second box
  // begins at form x 25, which is key x 15, and the two overlap from 15 to 19; the samples at 5,
  // 17 and 30 fall into the three zones.
  first->Move(0, 0, 30, 200);     // covers the key's left 20 pixels
  second->Move(25, 0, 100, 200);  // covers from the key's x 15 onwards
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 40, 30);
  // The background controls must be registered before the update below, which composes the effect
  // surfaces from them.
  key.BackgroundControl1(first);
  key.BackgroundControl2(second);
  key.UpdateControlStyle();
  const uint32_t p5 = PixelOf(key.EffectDC(1), 5, 5);
  const uint32_t p17 = PixelOf(key.EffectDC(1), 17, 5);
  const uint32_t p30 = PixelOf(key.EffectDC(1), 30, 5);
  // The expected colours are read from the boxes' own surfaces and not written as constants, so
  // the byte order of a COLORREF does not matter.
  const uint32_t firstColour = PixelOf(first->UserControlDC(), 0, 0);
  const uint32_t secondColour = PixelOf(second->UserControlDC(), 0, 0);
  EXPECT_EQ(p5, firstColour);    // first only
  EXPECT_EQ(p17, firstColour);   // both: the first lies over the second
  EXPECT_EQ(p30, secondColour);  // second only
}

TEST_F(EffectsTest, SizingRebuildsAtOnceAndAgainOneTickLater) {
  Effects("GreyScale", "0");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 40, 30);
  ShowForm();
  // A surface that is built anew shows up as a different handle, so keeping the old one is enough
  // to tell whether a rebuild took place.
  const vb::HDC before = key.EffectDC(1);
  key.set_Width(50);
  EXPECT_EQ(key.EffectDC(1), before);  // a resize alone keeps the old effect surfaces
  // The form's sizing notice rebuilds the surfaces at the new width of 50 and also starts a timer
  // for a second pass.
  key.ParentFormIsSizing();
  ASSERT_NE(key.EffectDC(1), 0);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(key.EffectDC(1)).Width, 50);
  EXPECT_TRUE(key.TimerUpdateTransparencyEffect2.Running());
  hl::Advance(20);
  // The timer has stopped itself after its tick, so one sizing notice leads to a single late
  // rebuild and not to a running refresh.
  EXPECT_FALSE(key.TimerUpdateTransparencyEffect2.Running());
}

TEST_F(EffectsTest, LiveEffectIsRetakenEveryTenthSecondOnlyWhileHovered) {
  Effects("Blur", "1");
  cAlphaButtonSB& key = AddKey("cmdKey", 10, 10, 40, 30);
  ShowForm();
  const vb::HDC resting = key.EffectDC(2);
  // 150 ms is longer than the refresh interval of a tenth of a second, so an unchanged handle
  // means that no refresh ran and not that the wait was too short.
  hl::Advance(150);
  EXPECT_EQ(key.EffectDC(2), resting);  // not hovered: no refresh
  key.set_MouseOver(true);
  const vb::HDC hovered = key.EffectDC(2);
  EXPECT_NE(hovered, resting);  // hovering rebuilds at once
  std::vector<vb::HDC> seen;
  for (int i = 0; i < 3; ++i) {
    // Each step lasts one refresh interval, so every sample must hold a newer surface than the one
    // before it. Neighbouring samples are compared because a released handle value might come back
    // later.
    hl::Advance(100);
    seen.push_back(key.EffectDC(2));
  }
  EXPECT_NE(seen[0], hovered);
  EXPECT_NE(seen[1], seen[0]);
  EXPECT_NE(seen[2], seen[1]);
}

}  // namespace
