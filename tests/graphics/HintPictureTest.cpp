// The hint picture: its size from the text image and the text margins, the text's
// place, and which of background, texture, glyphs and text it holds.
#include <gtest/gtest.h>

#include <string>

#include "SurfaceFixture.h"
#include "skin/HintPicture.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"

namespace {

using namespace graphicstest;
using mBuildCopy24to32::HintSkin;

const std::string kHintStyle =
    "Tahoma;10;0;0;0;0;0;0;0;0;255;1;1;2;70;0;0;0;-1;-1;-1;-1;0;0;0;0;None;-1;0;0;128";

HintSkin BuiltInLike() {
  HintSkin skin;
  skin.TextStyle = kHintStyle;
  skin.TextMarginLeft = 21;
  skin.TextMarginTop = 17;
  skin.TextMarginRight = 21;
  skin.TextMarginBottom = 19;
  return skin;
}

BitmapSize SizeOf(win::HDC dc) {
  return mBuildCopy24to32::GetDCBitmapSize(dc);
}

TEST(HintPicture, TextBlockFramedByTheMarginsAndTheTextAtTheLeftTopMargin) {
  const HintSkin skin = BuiltInLike();
  for (std::string text : {"Close", " ", "Two\r\nlines"}) {
    ScopedDC textImage(
        mDrawText::CreateTextDC(text, *mDrawText::SplitTextStyle(kHintStyle), 0, 0, 0));
    const BitmapSize t = SizeOf(textImage.get());
    ScopedDC hint(mBuildCopy24to32::CreateHintDC(text, skin));
    ASSERT_TRUE(hint) << text;
    const BitmapSize h = SizeOf(hint.get());
    EXPECT_EQ(h, (BitmapSize{t.Width - 30 + 42, t.Height - 30 + 36})) << text;
    // Without a background the hint holds the text image, moved so that the block
    // starts at (21, 17); the image's margin that falls outside is cut.
    for (int y = 0; y < h.Height; ++y)
      for (int x = 0; x < h.Width; ++x) {
        const int tx = x - 6, ty = y - 2;
        const uint32_t want =
            tx >= 0 && ty >= 0 && tx < t.Width && ty < t.Height ? At(textImage.get(), tx, ty) : 0;
        ASSERT_EQ(At(hint.get(), x, y), want) << text << " " << x << "," << y;
      }
  }
  EXPECT_EQ(mBuildCopy24to32::CreateHintDC("", skin), 0u);
}

TEST(HintPicture, BackgroundTextureAndGlyphsFollowTheirValues) {
  ScopedDC image = Make32(6, 6, {}, Px(0, 0, 200, 255));      // opaque red
  ScopedDC texture = Make32(2, 2, {}, Px(200, 0, 0, 255));    // opaque blue
  ScopedDC textureMask = Make24(6, 6, {}, Px(0, 255, 0, 0));  // fully opaque mask
  ScopedDC glyph = Make32(3, 3, {}, Px(0, 200, 0, 255));      // opaque green
  HintSkin skin = BuiltInLike();
  skin.TextStyle = kHintStyle.substr(0, kHintStyle.rfind(';'));  // 30 fields: no text
  skin.ImageDC = image.get();
  skin.PaintingMargins = "2;2;2;2;0;0";
  // Without text the hint is the margins less the renderer's margins: 12 x 6.
  {
    ScopedDC hint(mBuildCopy24to32::CreateHintDC("text", skin));
    ASSERT_EQ(SizeOf(hint.get()), (BitmapSize{12, 6}));
    for (uint32_t p : Pixels(hint.get())) ASSERT_EQ(p, Px(0, 0, 200, 255));
  }
  // Margins of five fields: no background.
  skin.PaintingMargins = "2;2;2;2;0";
  {
    ScopedDC hint(mBuildCopy24to32::CreateHintDC("text", skin));
    for (uint32_t p : Pixels(hint.get())) ASSERT_EQ(p, 0u);
  }
  skin.PaintingMargins = "2;2;2;2;0;0";
  skin.TextureDC = texture.get();
  skin.TextureMaskDC = textureMask.get();
  {
    ScopedDC hint(mBuildCopy24to32::CreateHintDC("text", skin));
    EXPECT_EQ(At(hint.get(), 5, 3) & 0xFF, 200u);  // the texture covers the background
  }
  skin.TextureDC = 0;
  // Glyph2 placed at the top-left of the inner area, but Glyph1 has no picture: none.
  skin.GlyphDCs[1] = glyph.get();
  skin.GlyphValues[1] = "G.bmp;0;0;0;0;0;0";
  {
    ScopedDC hint(mBuildCopy24to32::CreateHintDC("text", skin));
    EXPECT_EQ(At(hint.get(), 0, 0), Px(0, 0, 200, 255));
  }
  // With a Glyph1 picture (its own value empty: not placed) Glyph2 is drawn at the
  // top-left corner of the area inside its insets.
  skin.GlyphDCs[0] = glyph.get();
  skin.GlyphValues[1] = "G.bmp;1;1;0;0;0;0";
  {
    ScopedDC hint(mBuildCopy24to32::CreateHintDC("text", skin));
    EXPECT_EQ(At(hint.get(), 0, 0), Px(0, 0, 200, 255));
    EXPECT_EQ(At(hint.get(), 1, 1), Px(0, 200, 0, 255));
    EXPECT_EQ(At(hint.get(), 3, 3), Px(0, 200, 0, 255));
    EXPECT_EQ(At(hint.get(), 4, 4), Px(0, 0, 200, 255));
  }
}

TEST(HintPicture, MarginsThatLeaveNoPixelsGiveNoPicture) {
  HintSkin skin = BuiltInLike();
  skin.TextStyle = "too;few";
  skin.TextMarginLeft = skin.TextMarginRight = 10;  // 10 + 10 - 30 < 1
  EXPECT_EQ(mBuildCopy24to32::CreateHintDC("text", skin), 0u);
  skin.TextMarginLeft = -2147483647;
  skin.TextStyle = kHintStyle;
  EXPECT_EQ(mBuildCopy24to32::CreateHintDC("text", skin), 0u);
}

}  // namespace
