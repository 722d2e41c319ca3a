// The picture store: one value made into one surface by kind, and the whole store built
// from the parameter store and freed again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/GdiStats.h"
#include "skin/SkinIniKeys.h"
#include "skin/SkinPictureFixture.h"
#include "skin/SkinValue.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

using namespace skin_test;
using mSkinModule::g_MasterBitmapDC;
using mSkinModule::g_SkinPictures;
using mSkinModule::g_TextPatternDCs;
using mSkinModule::LoadSkinPicture;
using mSkinModule::SkinPictureKind;

namespace {

constexpr uint32_t kWhite = Px(255, 255, 255);
constexpr uint32_t kMagenta = Px(255, 0, 255);
constexpr uint32_t kGrey = Px(10, 20, 30);

// The master bitmap of these tests, 64 x 32: a white square (0..9, 0..9) above its mask
// of green 128 (0..9, 10..19); one magenta pixel at (20, 0); grey elsewhere.
uint32_t MasterPixel(int x, int y) {
  if (x < 10 && y < 10) return kWhite;
  if (x < 10 && y < 20) return Px(0, 128, 0);
  if (x == 20 && y == 0) return kMagenta;
  return kGrey;
}

class LoadSkinPictureTest : public SkinFolderTest {
 protected:
  void SetUp() override {
    SkinFolderTest::SetUp();
    app_.Write("Temp/Master.bmp", BmpFile(64, 32, 24, MasterPixel));
    // 32-bit with its own alpha: opaque white, then a half-transparent colour.
    app_.Write("Temp/Own.bmp", BmpFile(2, 1, 32, [](int x, int) {
                 return x == 0 ? Px(255, 255, 255, 255) : Px(200, 100, 50, 128);
               }));
    // White over a mask of green 64.
    app_.Write("Temp/Lower.bmp",
               BmpFile(2, 2, 24, [](int, int y) { return y == 0 ? kWhite : Px(0, 64, 0); }));
    // White beside a mask of green 255.
    app_.Write("Temp/Right.bmp",
               BmpFile(4, 1, 24, [](int x, int) { return x < 2 ? kWhite : Px(0, 255, 0); }));
    app_.Write("Temp/Odd.bmp", SolidBmp(2, 3, 24, kWhite));
    app_.Write("Temp/Broken.bmp", Text("BM\x01\x02\x03"));
    app_.Write("Temp/Sub/Inner.bmp", SolidBmp(2, 2, 24, kWhite));
    app_.Write("Outside.bmp", SolidBmp(2, 2, 24, kWhite));
  }
  void UseMaster() { g_MasterBitmapDC = LoadSkinPicture("MasterBitmap", "file:Master.bmp"); }
};

struct KindCase {
  std::string kind;
  std::string value;
  int width = 0, height = 0, bpp = 0;  // bpp 0: no surface expected
  int x = 0, y = 0;                    // a pixel to check, from the top
  uint32_t pixel = 0;
};

void Check(const KindCase& c) {
  SCOPED_TRACE(c.kind + " \"" + c.value + "\"");
  win::HDC dc = LoadSkinPicture(c.kind, c.value);
  if (c.bpp == 0) {
    EXPECT_EQ(dc, 0u);
    if (dc) win::DeleteDC(dc);
    return;
  }
  ASSERT_NE(dc, 0u);
  const win::Surface* s = SurfaceOf(dc);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, c.width);
  EXPECT_EQ(s->height, c.height);
  EXPECT_EQ(s->bitsPerPixel, c.bpp);
  EXPECT_EQ(PixelAt(dc, c.x, c.y), c.pixel);
  win::DeleteDC(dc);
}

TEST_F(LoadSkinPictureTest, EachKindReadsItsFieldsInItsForms) {
  UseMaster();
  ASSERT_NE(g_MasterBitmapDC, 0u);
  // Native premultiplication (mask cuts): (c * a) >> 8; the file's own alpha: c * a / 255.
  const uint32_t maskCut = Px(127, 127, 127, 128);
  const uint32_t ownOpaque = Px(255, 255, 255, 255);
  const KindCase cases[] = {
      // Pictures of one field rectangle or one file.
      {"Image", "0;0;9;19;1", 10, 10, 32, 0, 0, maskCut},
      {"Image", "0;0;9;19;2", 10, 10, 32, 0, 0, maskCut},  // any mode but 0 is the mask
      {"Image", "20;0;29;9;0", 10, 10, 32, 0, 0, 0},       // magenta keyed out
      {"Image", "20;0;29;9;0", 10, 10, 32, 1, 0, Px(10, 20, 30, 255)},
      {"Image", "0;0;9;18;1", 0, 0, 0},  // odd height with a mask
      {"Image", "file:Own.bmp;3", 2, 1, 32, 0, 0, ownOpaque},
      {"Image", "file:Own.bmp;3", 2, 1, 32, 1, 0, Px(100, 50, 25, 128)},
      {"Image", " file:own.BMP ;3", 2, 1, 32, 0, 0, ownOpaque},  // trimmed, any letter case
      {"Image", "file:Lower.bmp;1", 2, 1, 32, 0, 0, Px(63, 63, 63, 64)},
      {"Image", "file:Lower.bmp;3", 0, 0, 0},  // own alpha needs a 32-bit file
      {"Image", "file:Odd.bmp;1", 0, 0, 0},
      {"Image", "File:Own.bmp;3", 0, 0, 0},
      {"Image", "Own.bmp;3", 0, 0, 0},
      {"Image", "file:Own.bmp;3;0", 0, 0, 0},
      {"Glyph", "file:Right.bmp;0;0;0;0;0;2", 2, 1, 32, 0, 0, Px(254, 254, 254, 255)},
      {"Glyph", "0;0;9;9;1;2;3;4;8;0", 10, 10, 32, 0, 0, Px(255, 255, 255, 255)},
      {"Glyph", "0;0;9;9;1;2;3;4;8;0;0", 0, 0, 0},
      {"Glyph", "file:Right.bmp;0;0;0;0;0;2;0", 0, 0, 0},
      {"Glow", "file:Own.bmp;0;0;0;0;0;0;0;0;3", 2, 1, 32, 0, 0, ownOpaque},
      {"Glow", "0;0;9;19;0;0;0;0;0;0;0;0;1", 10, 10, 32, 0, 0, maskCut},
      {"Glow_simplified", "file:Own.bmp;1;2;3", 2, 1, 32, 0, 0, ownOpaque},
      {"Glow_simplified", "0;0;9;19;1;2;1", 10, 10, 32, 0, 0, maskCut},
      {"Glow_simplified", "0;0;9;19;1;1", 0, 0, 0},
      // Texture and its mask share one value.
      {"Texture", "file:Own.bmp;3;0|0|3|3", 2, 1, 32, 0, 0, ownOpaque},
      {"TextureMask", "file:Own.bmp;3;0|0|3|3", 4, 4, 24, 0, 0, kWhite},
      {"Texture", ";0;file:Lower.bmp", 0, 0, 0},
      {"TextureMask", ";0;file:Lower.bmp", 2, 2, 24, 0, 1, Px(0, 64, 0)},
      {"TextureMask", ";0;file:Missing.bmp", 0, 0, 0},
      {"Texture", "0|0|9|19;1;", 10, 10, 32, 0, 0, maskCut},
      {"Texture", "file:0|0|9|9;0;", 10, 10, 32, 0, 0, ownOpaque},  // four parts: a rectangle
      {"EffectsMask", "0|0|15|15;Blur;0", 16, 16, 24, 0, 0, kWhite},
      {"EffectsMask", "file:Lower.bmp;;0", 2, 2, 24, 0, 0, kWhite},
      {"EffectsMask", "0|0|15;;0", 0, 0, 0},
      // A window background: a picture and, from a file only, a texture.
      {"BackgroundImage", "file:Own.bmp;3;0;file:Lower.bmp", 2, 1, 32, 0, 0, ownOpaque},
      {"BackgroundTexture", "file:Own.bmp;3;0;file:Lower.bmp", 2, 2, 24, 0, 0, kWhite},
      {"BackgroundImage", "0|0|9|19;1;0;None", 10, 10, 32, 0, 0, maskCut},
      {"BackgroundTexture", "None;0;0;0|0|3|3", 0, 0, 0},
      // Text patterns and the master bitmap take the whole value.
      {"TextPattern", "0|0|9|9", 10, 10, 24, 0, 0, kWhite},
      {"TextPattern", "file:Lower.bmp", 2, 2, 24, 0, 1, Px(0, 64, 0)},
      {"TextPattern", "None", 0, 0, 0},
      {"TextPattern", "", 0, 0, 0},
      {"TextPattern", "0|0|9", 0, 0, 0},
      {"MasterBitmap", "file:Lower.bmp", 2, 2, 24, 0, 0, kWhite},
      {"MasterBitmap", "file:", 0, 0, 0},
      {"MasterBitmap", " file:Lower.bmp", 0, 0, 0},  // no blanks removed here
      // Names stay inside the Temp folder; files must be there and be pictures.
      {"Image", "file:../Outside.bmp;0", 0, 0, 0},
      {"Image", "file:Sub/Inner.bmp;0", 0, 0, 0},
      {"TextPattern", "file:../Outside.bmp", 0, 0, 0},
      {"Image", "file:Missing.bmp;0", 0, 0, 0},
      {"Image", "file:Broken.bmp;0", 0, 0, 0},
      // Only the eleven kinds, exactly spelt.
      {"Glyph1", "file:Right.bmp;0;0;0;0;0;2", 0, 0, 0},
      {"image", "file:Own.bmp;3", 0, 0, 0},
  };
  for (const KindCase& c : cases) Check(c);
}

TEST_F(LoadSkinPictureTest, RectanglesWithoutMasterBitmapKeepTheirSize) {
  ASSERT_EQ(g_MasterBitmapDC, 0u);
  const KindCase cases[] = {
      {"Image", "0;0;9;19;1", 10, 10, 32, 0, 0, 0},
      {"TextureMask", ";0;0|0|15|15", 16, 16, 24, 0, 0, 0},
      {"TextPattern", "0|0|9|9", 10, 10, 24, 0, 0, 0},
  };
  for (const KindCase& c : cases) Check(c);
}

// A skin in which every picture key and text style names a rectangle of its own width,
// so that each record shows which value, kind and columns it was made from.
class WholeStoreTest : public LoadSkinPictureTest {
 protected:
  static constexpr int kMasterWidth = 256;

  void SetUp() override {
    LoadSkinPictureTest::SetUp();
    app_.Write("Temp/Wide.bmp", SolidBmp(kMasterWidth, 8, 24, kWhite));
    int width = 0, style = 0;
    for (const mSkinModule::SkinIniKey& k : mSkinModule::SkinIniKeys()) {
      const std::string id = std::string(k.section) + "/" + std::string(k.key);
      if (k.kind == mSkinModule::SkinKeyKind::TextStyle) {
        styleSide_[id] = ++style;
        values_[id] =
            StyleWithPattern("0|0|" + std::to_string(style - 1) + "|" + std::to_string(style - 1));
      } else if (k.kind == mSkinModule::SkinKeyKind::Picture) {
        widths_[id] = ++width;
        values_[id] = ValueOfWidth(k.valueKind, width);
      }
    }
    values_["GlobalInfo/MasterBitmap"] = "file:Wide.bmp";
    ASSERT_LT(width, kMasterWidth);
  }

  void Read() {
    ASSERT_TRUE(mSkinModule::ReadSkinConfiguration([&](std::string_view s, std::string_view k) {
      auto it = values_.find(std::string(s) + "/" + std::string(k));
      return it == values_.end() ? std::string() : it->second;
    }));
  }

  static std::string StyleWithPattern(const std::string& pattern) {
    std::string style(mSkinModule::kDefaultTextStyle);
    // Field 26 is empty in the default style: put the pattern between its separators.
    size_t pos = 0;
    for (int i = 0; i < 26; ++i) pos = style.find(';', pos) + 1;
    return style.insert(pos, pattern);
  }

  // Rectangles 0..w-1 wide; one-picture kinds 2 high, masks 3 high, effects masks 4.
  static std::string ValueOfWidth(mSkinModule::SkinValueKind kind, int w) {
    using V = mSkinModule::SkinValueKind;
    const std::string r = "0;0;" + std::to_string(w - 1) + ";1;";
    const std::string bar = "0|0|" + std::to_string(w - 1) + "|";
    switch (kind) {
      case V::Image:
        return r + "0";
      case V::Glyph:
        return r + "0;0;0;0;0;0";
      case V::Glow:
        return r + "0;0;0;0;0;0;0;0;0";
      case V::GlowSimplified:
        return r + "0;0;0";
      case V::Texture:
        return bar + "1;0;" + bar + "2";
      case V::Effects:
        return bar + "3;;0";
      case V::Background:
        return bar + "1;0;0;None";
      default:
        return "";
    }
  }

  struct Expected {
    int width0 = 0, height0 = 0, width1 = 0, height1 = 0;
  };
  static Expected ExpectedOf(SkinPictureKind kind, int w) {
    switch (kind) {
      case SkinPictureKind::Texture:
        return {w, 2, w, 3};
      case SkinPictureKind::BorderTextureMask:
        return {0, 0, w, 3};
      case SkinPictureKind::EffectsMask:
        return {w, 4};
      case SkinPictureKind::BackgroundTexture:
        return {};  // a background texture comes only from a file
      default:
        return {w, 2};
    }
  }

  std::map<std::string, std::string> values_;
  std::map<std::string, int> widths_;
  std::map<std::string, int> styleSide_;
};

TEST_F(WholeStoreTest, EveryRecordComesFromItsKeyWithItsKind) {
  Read();
  mSkinModule::CreateSkinGraphics();
  ASSERT_NE(g_MasterBitmapDC, 0u);
  ASSERT_EQ(g_SkinPictures.Count(), mSkinModule::kSkinPictureCount);

  std::map<SkinPictureKind, int> kinds;
  for (int i = 0; i < g_SkinPictures.Count(); ++i) {
    const std::string id =
        std::string(g_SkinPictures.SectionAt(i)) + "/" + std::string(g_SkinPictures.KeyAt(i));
    SCOPED_TRACE(id);
    ASSERT_TRUE(widths_.count(id)) << "not a picture key";
    const SkinPictureKind kind = g_SkinPictures.KindAt(i);
    ++kinds[kind];
    const Expected e = ExpectedOf(kind, widths_[id]);
    const mSkinModule::SkinPicture& p = g_SkinPictures.At(i);
    EXPECT_EQ(p.Column[0].Width, e.width0);
    EXPECT_EQ(p.Column[0].Height, e.height0);
    EXPECT_EQ(p.Column[1].Width, e.width1);
    EXPECT_EQ(p.Column[1].Height, e.height1);
    EXPECT_EQ(p.Column[0].DC != 0, e.width0 != 0);
    EXPECT_EQ(p.Column[1].DC != 0, e.width1 != 0);
    // Masks, effects masks and background textures are 24-bit; pictures 32-bit.
    if (p.Column[0].DC) {
      const bool opaque = kind == SkinPictureKind::EffectsMask;
      EXPECT_EQ(SurfaceOf(p.Column[0].DC)->bitsPerPixel, opaque ? 24 : 32);
    }
    if (p.Column[1].DC) {
      EXPECT_EQ(SurfaceOf(p.Column[1].DC)->bitsPerPixel, 24);
    }
  }
  const std::map<SkinPictureKind, int> expectedKinds = {
      {SkinPictureKind::Image, 48},
      {SkinPictureKind::Glyph, 91},
      {SkinPictureKind::GlowSimplified, 8},
      {SkinPictureKind::Glow, 4},
      {SkinPictureKind::Texture, 16},
      {SkinPictureKind::BorderTextureMask, 7},
      {SkinPictureKind::EffectsMask, 15},
      {SkinPictureKind::BackgroundImage, 3},
      {SkinPictureKind::BackgroundTexture, 3},
  };
  EXPECT_EQ(kinds, expectedKinds);

  // Every text style's pattern, in its group's cell.
  int styles = 0;
  for (const mSkinModule::SkinIniKey& k : mSkinModule::SkinIniKeys()) {
    if (k.kind != mSkinModule::SkinKeyKind::TextStyle) continue;
    ++styles;
    const int side = styleSide_[std::string(k.section) + "/" + std::string(k.key)];
    win::HDC dc = g_TextPatternDCs(k.group, k.index);
    ASSERT_NE(dc, 0u) << k.section << "/" << k.key;
    EXPECT_EQ(SurfaceOf(dc)->width, side);
    EXPECT_EQ(SurfaceOf(dc)->height, side);
    EXPECT_EQ(SurfaceOf(dc)->bitsPerPixel, 24);
  }
  EXPECT_EQ(styles, mSkinModule::kTextStyleCount);
}

TEST_F(WholeStoreTest, RecordsAreFoundBySectionKeyAndKind) {
  Read();
  mSkinModule::CreateSkinGraphics();
  using K = SkinPictureKind;
  struct Lookup {
    std::string section, key;
    int width0, width1;
  };
  const auto w = [&](const char* id) { return widths_[id]; };
  const Lookup lookups[] = {
      {"display", "IMAGE", w("Display/Image"), 0},  // letter case ignored
      {"StandardWindow", "CaptionTexture", w("StandardWindow/CaptionTexture"),
       w("StandardWindow/CaptionTexture")},
      {"ToolWindow", "BottomBorderTexture", 0, w("ToolWindow/BottomBorderTexture")},
      {"Window", "MiniWindowBackgroundTexture", w("Window/MiniWindowBackgroundTexture"), 0},
      {"Window", "NoSuchKey", 0, 0},
      {"Label", "TextNormal", 0, 0},  // a text style, not a picture
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.section + "/" + l.key);
    EXPECT_EQ(g_SkinPictures(l.section, l.key).Column[0].Width, l.width0);
    EXPECT_EQ(g_SkinPictures(l.section, l.key).Column[1].Width, l.width1);
  }
  // The two records of a Window key, told apart by kind.
  const auto& image = g_SkinPictures("Window", "BackgroundTexture", K::BackgroundImage);
  const auto& texture = g_SkinPictures("Window", "BackgroundTexture", K::BackgroundTexture);
  EXPECT_NE(&image, &texture);
  EXPECT_EQ(image.Column[0].Width, w("Window/BackgroundTexture"));
  EXPECT_EQ(&image, &g_SkinPictures("Window", "BackgroundTexture"));
  EXPECT_EQ(g_SkinPictures("Display", "Image", K::Glyph).Column[0].DC, 0u);
}

TEST_F(WholeStoreTest, FreeGivesBackEverySurfaceAndIsHarmlessTwice) {
  const win::GdiObjectCounts before = win::GetGdiObjectCounts();
  Read();
  mSkinModule::CreateSkinGraphics();
  // One DC and one bitmap per surface in the store: no working surface is left behind.
  size_t surfaces = g_MasterBitmapDC ? 1 : 0;
  for (int i = 0; i < g_SkinPictures.Count(); ++i)
    for (const auto& c : g_SkinPictures.At(i).Column) surfaces += c.DC ? 1 : 0;
  for (const mSkinModule::SkinIniKey& k : mSkinModule::SkinIniKeys())
    if (k.kind == mSkinModule::SkinKeyKind::TextStyle)
      surfaces += g_TextPatternDCs(k.group, k.index) ? 1 : 0;
  const win::GdiObjectCounts built = win::GetGdiObjectCounts();
  EXPECT_EQ(built.dcs, before.dcs + surfaces);
  EXPECT_EQ(built.bitmaps, before.bitmaps + surfaces);

  mSkinModule::FreeSkinGraphics();
  EXPECT_EQ(win::GetGdiObjectCounts(), before);
  EXPECT_EQ(g_MasterBitmapDC, 0u);
  for (int i = 0; i < g_SkinPictures.Count(); ++i)
    for (const auto& c : g_SkinPictures.At(i).Column) {
      EXPECT_EQ(c.DC, 0u);
      EXPECT_EQ(c.Width, 0);
      EXPECT_EQ(c.Height, 0);
    }
  for (const mSkinModule::SkinIniKey& k : mSkinModule::SkinIniKeys()) {
    if (k.kind == mSkinModule::SkinKeyKind::TextStyle) {
      EXPECT_EQ(g_TextPatternDCs(k.group, k.index), 0u);
    }
  }
  mSkinModule::FreeSkinGraphics();
  EXPECT_EQ(win::GetGdiObjectCounts(), before);
}

}  // namespace
