// Loading whole skins end to end: a sample archive made by the packer is unpacked, read,
// validated and built, then checked record by record; skins with missing and broken
// pictures; a reload that must give back every surface of the skin before.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/GdiStats.h"
#include "platform/Surface.h"
#include "skin/SkinIniKeys.h"
#include "skin/SkinPictureFixture.h"
#include "skin/mSkinLoad.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"

using namespace skin_test;
using mSkinModule::g_CurrentSkinStyle;
using mSkinModule::g_MasterBitmapDC;
using mSkinModule::g_SkinPictures;
using mSkinModule::g_TextPatternDCs;
using mSkinModule::LoadSkin;
using mSkinModule::SkinLoadResult;
using mSkinModule::SkinPictureKind;
using mSkinModule::TextStyleGroup;

namespace {

constexpr uint32_t kWhite = Px(255, 255, 255);
constexpr uint32_t kGrey = Px(10, 20, 30);
constexpr uint32_t kMagenta = Px(255, 0, 255);
constexpr uint32_t kHalf = Px(200, 100, 50, 128);

// A text style whose pattern (field 26) is `pattern`.
std::string Style(const std::string& pattern) {
  return "Tahoma;8;0;0;0;0;0;0;0;0;255;0;1;128;255;0;0;0;-1;-1;-1;-1;0;0;0;0;" + pattern +
         ";-1;0;0;128";
}

// The master bitmap, 64 x 32: a white square (0..9, 0..9) above its mask of green 128.
std::vector<uint8_t> MasterBmp() {
  return BmpFile(64, 32, 24, [](int x, int y) {
    if (x < 10 && y < 10) return kWhite;
    if (x < 10 && y < 20) return Px(0, 128, 0);
    return kGrey;
  });
}

const std::string kSampleIni = R"([GlobalInfo]
MasterBitmap=file:Master.bmp
[Display]
Image=file:Display.bmp;3
DisplayGlyphsImage=0;0;9;19;1
Effects=0|0|15|15;GreyScale;0
[Window]
BackgroundTexture=file:display.BMP;3;1;file:Mask.bmp
[StandardWindow]
LeftBorderTexture=file:Display.bmp;3;0|0|7|7
CloseButtonGlow=file:Display.bmp;0;0;3
[StandardButton]
Image=file:Button.bmp;1
Glyph1=0;0;9;19;0;0;0;0;8;1
Glow=file:Display.bmp;1;1;1;1;2;2;2;2;3
Texture=file:Display.bmp;3;file:Mask.bmp
TextNormal=)" + Style("0|0|9|9") +
                               R"(
[MiniButton]
Image=file:Keyed.bmp;0
[Hints]
Texture=0|0|7|7;0;0|0|7|7
Text=)" + Style("file:Mask.bmp") +
                               "\n";

std::map<std::string, std::vector<uint8_t>> SampleFiles() {
  return {
      {"Skin.ini", Text(kSampleIni)},
      {"Master.bmp", MasterBmp()},
      {"Display.bmp", SolidBmp(6, 4, 32, kHalf)},  // its own alpha
      {"Button.bmp", BmpFile(8, 6, 24, [](int, int y) { return y < 3 ? kWhite : Px(0, 255, 0); })},
      {"Keyed.bmp", BmpFile(3, 1, 24, [](int x, int) { return x == 0 ? kMagenta : kGrey; })},
      {"Mask.bmp", SolidBmp(5, 5, 24, Px(0, 200, 0))},
  };
}

// A skin whose pictures are missing, broken or refused, with one good picture among them.
const std::string kGapsIni = R"([GlobalInfo]
MasterBitmap=file:Missing.bmp
[Display]
Image=file:Missing.bmp;0
DisplayGlyphsImage=0;0;9;9;0
[StandardWindow]
CaptionGlyph1=
[StandardButton]
Image=file:Broken.bmp;0
Glyph1=0;0;9;18;0;0;0;0;0;1
Texture=;0;file:Missing.bmp
TextNormal=)" + Style("None") +
                             R"(
[MiniButton]
Image=file:Opaque.bmp;3
[Hints]
Image=file:Good.bmp;0
)";

std::map<std::string, std::vector<uint8_t>> GapsFiles() {
  return {
      {"Skin.ini", Text(kGapsIni)},
      {"Broken.bmp", Text("BM\x10\x00\x00\x00garbage")},
      {"Opaque.bmp", SolidBmp(4, 4, 24, kWhite)},  // no alpha of its own
      {"Good.bmp", SolidBmp(7, 3, 24, kGrey)},
  };
}

// What one record should hold: column sizes and depths (0 for no surface) and a pixel of
// column 0.
struct RecordCase {
  std::string section, key;
  std::optional<SkinPictureKind> kind;
  int w0, h0, bpp0;
  int w1, h1, bpp1;
  int x = 0, y = 0;
  uint32_t pixel = 0;
};

void CheckColumn(const mSkinModule::SkinPictureColumn& c, int w, int h, int bpp) {
  EXPECT_EQ(c.Width, w);
  EXPECT_EQ(c.Height, h);
  if (bpp == 0) {
    EXPECT_EQ(c.DC, 0u);
    return;
  }
  ASSERT_NE(c.DC, 0u);
  const win::Surface* s = SurfaceOf(c.DC);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bitsPerPixel, bpp);
}

// Checks the listed records and that every other record is empty.
void CheckStore(const std::vector<RecordCase>& cases) {
  std::vector<const mSkinModule::SkinPicture*> listed;
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.section + "/" + c.key);
    const mSkinModule::SkinPicture& p =
        c.kind ? g_SkinPictures(c.section, c.key, *c.kind) : g_SkinPictures(c.section, c.key);
    listed.push_back(&p);
    CheckColumn(p.Column[0], c.w0, c.h0, c.bpp0);
    CheckColumn(p.Column[1], c.w1, c.h1, c.bpp1);
    if (p.Column[0].DC && c.w0 > 0) {
      EXPECT_EQ(PixelAt(p.Column[0].DC, c.x, c.y), c.pixel);
    }
  }
  for (int i = 0; i < g_SkinPictures.Count(); ++i) {
    const mSkinModule::SkinPicture& p = g_SkinPictures.At(i);
    if (std::find(listed.begin(), listed.end(), &p) != listed.end()) continue;
    SCOPED_TRACE(std::string(g_SkinPictures.SectionAt(i)) + "/" +
                 std::string(g_SkinPictures.KeyAt(i)));
    for (const auto& c : p.Column) {
      EXPECT_EQ(c.DC, 0u);
      EXPECT_EQ(c.Width, 0);
      EXPECT_EQ(c.Height, 0);
    }
  }
}

using SkinLoadTest = SkinFolderTest;

TEST_F(SkinLoadTest, SampleSkinIsBuiltRecordByRecord) {
  WriteSkin("Sample", SampleFiles());
  ASSERT_EQ(LoadSkin("Sample", "Skin"), SkinLoadResult::Loaded);
  EXPECT_EQ(g_CurrentSkinStyle, "Sample:Skin");

  ASSERT_NE(g_MasterBitmapDC, 0u);
  EXPECT_EQ(SurfaceOf(g_MasterBitmapDC)->width, 64);
  EXPECT_EQ(SurfaceOf(g_MasterBitmapDC)->bitsPerPixel, 24);

  // Files with their own alpha are premultiplied by the per-pixel rule; masks (lower or
  // right half, or from the master bitmap) by the native rule (c * a) >> 8.
  const uint32_t ownHalf = Px(100, 50, 25, 128);
  const uint32_t maskCut = Px(127, 127, 127, 128);
  using K = SkinPictureKind;
  CheckStore({
      {"Display", "Image", {}, 6, 4, 32, 0, 0, 0, 0, 0, ownHalf},
      {"Display", "DisplayGlyphsImage", {}, 10, 10, 32, 0, 0, 0, 0, 0, maskCut},
      {"Display", "Effects", {}, 16, 16, 24, 0, 0, 0, 0, 0, kWhite},
      {"Window", "BackgroundTexture", K::BackgroundImage, 6, 4, 32, 0, 0, 0, 0, 0, ownHalf},
      {"Window", "BackgroundTexture", K::BackgroundTexture, 5, 5, 24, 0, 0, 0, 0, 0, Px(0, 200, 0)},
      {"StandardWindow", "LeftBorderTexture", {}, 0, 0, 0, 8, 8, 24},
      {"StandardWindow", "CloseButtonGlow", {}, 6, 4, 32, 0, 0, 0, 0, 0, ownHalf},
      {"StandardButton", "Image", {}, 8, 3, 32, 0, 0, 0, 0, 0, Px(254, 254, 254, 255)},
      {"StandardButton", "Glyph1", {}, 10, 10, 32, 0, 0, 0, 0, 0, maskCut},
      {"StandardButton", "Glow", {}, 6, 4, 32, 0, 0, 0, 0, 0, ownHalf},
      {"StandardButton", "Texture", {}, 6, 4, 32, 5, 5, 24, 0, 0, ownHalf},
      {"MiniButton", "Image", {}, 3, 1, 32, 0, 0, 0, 0, 0, 0},  // magenta keyed out
      {"MiniButton", "Image", {}, 3, 1, 32, 0, 0, 0, 1, 0, Px(10, 20, 30, 255)},
      {"Hints", "Texture", {}, 8, 8, 32, 8, 8, 24, 0, 0, Px(255, 255, 255, 255)},
  });

  win::HDC pattern = g_TextPatternDCs(TextStyleGroup::StandardButton, 0);
  ASSERT_NE(pattern, 0u);
  EXPECT_EQ(SurfaceOf(pattern)->width, 10);
  EXPECT_EQ(SurfaceOf(pattern)->bitsPerPixel, 24);
  win::HDC hintPattern = g_TextPatternDCs(TextStyleGroup::Hints, 0);
  ASSERT_NE(hintPattern, 0u);
  EXPECT_EQ(SurfaceOf(hintPattern)->width, 5);
  EXPECT_EQ(PixelAt(hintPattern, 4, 4), Px(0, 200, 0));
  EXPECT_EQ(g_TextPatternDCs(TextStyleGroup::StandardButton, 1), 0u);  // the default style
}

TEST_F(SkinLoadTest, MissingAndBrokenPicturesGiveEmptyRecords) {
  WriteSkin("Gaps", GapsFiles());
  ASSERT_EQ(LoadSkin("Gaps", "Skin"), SkinLoadResult::Loaded);
  EXPECT_EQ(g_MasterBitmapDC, 0u);
  CheckStore({
      // Without a master bitmap a rectangle still gives a surface of its size, with
      // nothing copied into it (the colour key then makes it opaque black).
      {"Display", "DisplayGlyphsImage", {}, 10, 10, 32, 0, 0, 0, 0, 0, Px(0, 0, 0, 255)},
      {"Hints", "Image", {}, 7, 3, 32, 0, 0, 0, 0, 0, Px(10, 20, 30, 255)},
      // Everything else of the skin is missing, broken, refused or empty.
  });
  EXPECT_EQ(g_TextPatternDCs(TextStyleGroup::StandardButton, 0), 0u);
}

TEST_F(SkinLoadTest, ReloadFreesEverySurfaceOfTheSkinBefore) {
  WriteSkin("Sample", SampleFiles());
  WriteSkin("Gaps", GapsFiles());
  const win::GdiObjectCounts empty = win::GetGdiObjectCounts();

  ASSERT_EQ(LoadSkin("Gaps", "Skin"), SkinLoadResult::Loaded);
  const win::GdiObjectCounts gapsAlone = win::GetGdiObjectCounts();
  EXPECT_GT(gapsAlone.dcs, empty.dcs);
  mSkinModule::FreeSkinGraphics();
  EXPECT_EQ(win::GetGdiObjectCounts(), empty);

  ASSERT_EQ(LoadSkin("Sample", "Skin"), SkinLoadResult::Loaded);
  EXPECT_GT(win::GetGdiObjectCounts().dcs, gapsAlone.dcs);
  ASSERT_EQ(LoadSkin("Gaps", "Skin"), SkinLoadResult::Loaded);
  EXPECT_EQ(win::GetGdiObjectCounts(), gapsAlone);
  // A picture the new skin lacks reads empty, never a surface of the skin before.
  const mSkinModule::SkinPicture& hints = g_SkinPictures("Hints", "Texture");
  EXPECT_EQ(hints.Column[0].DC, 0u);
  EXPECT_EQ(hints.Column[1].DC, 0u);
  EXPECT_EQ(hints.Column[1].Width, 0);

  mSkinModule::FreeSkinGraphics();
  EXPECT_EQ(win::GetGdiObjectCounts(), empty);
}

TEST_F(SkinLoadTest, KeyIsPublishedOnlyForALoadedSkin) {
  auto files = SampleFiles();
  files["Blue.ini"] = Text("[Display]\nImage=file:Keyed.bmp;0\n");
  WriteSkin("Sample", files);

  // The sub-style's file when the skin has one, else Skin.ini.
  ASSERT_EQ(LoadSkin("Sample", "Blue"), SkinLoadResult::Loaded);
  EXPECT_EQ(g_CurrentSkinStyle, "Sample:Blue");
  EXPECT_EQ(g_SkinPictures("Display", "Image").Column[0].Width, 3);
  EXPECT_EQ(g_SkinPictures("StandardButton", "Image").Column[0].DC, 0u);
  ASSERT_EQ(LoadSkin("Sample", "Green"), SkinLoadResult::Loaded);
  EXPECT_EQ(g_CurrentSkinStyle, "Sample:Green");
  EXPECT_EQ(g_SkinPictures("Display", "Image").Column[0].Width, 6);

  // An archive that cannot be unpacked changes neither the key nor the store.
  const win::HDC before = g_SkinPictures("Display", "Image").Column[0].DC;
  app_.Write("Skins/Damaged.ovskin", Text("OVzf!not an archive"));
  for (const char* name : {"Damaged", "Absent"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadSkin(name, "Skin"), SkinLoadResult::UnpackFailed);
    EXPECT_EQ(g_CurrentSkinStyle, "Sample:Green");
    EXPECT_EQ(g_SkinPictures("Display", "Image").Column[0].DC, before);
    EXPECT_NE(SurfaceOf(before), nullptr);
  }
}

// A Skin.ini that gives `count` Image keys the value `value`.
std::string ImageKeys(int count, const std::string& value) {
  std::string ini, section;
  for (const mSkinModule::SkinIniKey& k : mSkinModule::SkinIniKeys()) {
    if (count == 0) break;
    if (k.kind != mSkinModule::SkinKeyKind::Picture ||
        k.valueKind != mSkinModule::SkinValueKind::Image)
      continue;
    if (k.section != section) ini += "[" + (section = std::string(k.section)) + "]\n";
    ini += std::string(k.key) + "=" + value + "\n";
    --count;
  }
  return ini;
}

TEST_F(SkinLoadTest, MeasuringGivesTheSizesTheBuildWorksOn) {
  // Without making a picture: a file's whole picture (also where the build keeps a half
  // of it), a rectangle's size, nothing for what makes nothing.
  WriteSkin("Sample", SampleFiles());
  ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Sample", false));
  ASSERT_TRUE(mSkinModule::ReadSkinConfiguration(TempPath("Skin.ini")));
  mSkinModule::CreateSkinGraphics();
  struct Case {
    std::string kind, value;
    int64_t w, h;
  } cases[] = {
      {"Image", "file:Button.bmp;1", 8, 6},  // made 8 x 3
      {"Image", "file:Keyed.bmp;0", 3, 1},
      {"Image", "file:Display.bmp;3", 6, 4},
      {"Image", "10;20;39;59;1", 30, 40},  // made 30 x 20
      {"Glyph", "0;0;9;19;0;0;0;0;8;1", 10, 20},
      {"TextureMask", "0;0;file:Mask.bmp", 5, 5},
      {"TextPattern", "0|0|9|9", 10, 10},
      {"BackgroundTexture", "file:Display.bmp;3;1;file:Mask.bmp", 5, 5},
      {"MasterBitmap", "file:Master.bmp", 64, 32},
      {"Image", "file:Missing.bmp;0", 0, 0},
      {"Image", "Display.bmp;0", 0, 0},
      {"BackgroundTexture", "file:Display.bmp;3;1;0|0|4|4", 0, 0},
      {"Glyph1", "file:Button.bmp;1", 0, 0},
  };
  for (const Case& c : cases) {
    const mSkinModule::SkinPictureSize size = mSkinModule::MeasureSkinPicture(c.kind, c.value);
    EXPECT_EQ(size.Width, c.w) << c.kind << " " << c.value;
    EXPECT_EQ(size.Height, c.h) << c.kind << " " << c.value;
  }
  // The whole store: every surface the build makes, each at the size measured for it.
  const mSkinModule::SkinGraphicsCost cost = mSkinModule::MeasureSkinGraphics();
  int made = g_MasterBitmapDC ? 1 : 0;
  for (int i = 0; i < g_SkinPictures.Count(); ++i)
    for (const auto& column : g_SkinPictures.At(i).Column) made += column.DC ? 1 : 0;
  made += g_TextPatternDCs(TextStyleGroup::StandardButton, 0) ? 1 : 0;
  made += g_TextPatternDCs(TextStyleGroup::Hints, 0) ? 1 : 0;
  EXPECT_EQ(cost.Pictures, made);
  EXPECT_EQ(cost.LargestSide, 64);
  EXPECT_TRUE(cost.Fits());
}

// The files of one archive as they are unpacked: pictures are counted together against
// the skin's budget and the first one past it is refused; other files pass; each check
// counts for itself.
TEST(SkinFilesFit, PicturesTogetherStayWithinTheSkinsBudget) {
  const std::vector<uint8_t> quarter = SkinPacker::StripedBitmap(512, 512);  // 1/4 Mi pixels
  const std::vector<uint8_t> wide = SkinPacker::StripedBitmap(740, 740);
  const std::vector<uint8_t> text = Text("[GlobalInfo]\r\nName=Costly\r\n");
  struct Case {
    const char* name;
    std::vector<const std::vector<uint8_t>*> files;
    size_t firstRefused;  // files.size() when every file passes
  } cases[] = {
      {"four quarters fill the budget", {&quarter, &text, &quarter, &quarter, &quarter}, 5},
      {"a fifth quarter is past it", {&quarter, &quarter, &quarter, &quarter, &quarter}, 4},
      {"two 740 x 740 pictures are past it", {&wide, &text, &wide, &text}, 2},
      {"files that are no pictures cost nothing", {&text, &text, &text}, 3},
  };
  for (const Case& c : cases) {
    const auto fits = mSkinModule::SkinFilesFit();
    size_t refused = c.files.size();
    for (size_t i = 0; i < c.files.size() && refused == c.files.size(); ++i)
      if (!fits(*c.files[i])) refused = i;
    EXPECT_EQ(refused, c.firstRefused) << c.name;
  }
}

TEST_F(SkinLoadTest, SkinsWhosePicturesCostTooMuchAreRefusedBeforeAnyIsMade) {
  // A picture larger on a side than any window shows, in the archive or cut from the
  // master bitmap, or pictures that together exceed the skin's pixel budget: the skin is
  // refused before any of its pictures is made, and the skin before stays in use.
  constexpr int kOver = int(mSkinModule::kMaxSkinPictureSide) + 1;
  // A 1024 x 1024 picture is 1 Mi pixels; the budget holds a whole number of them.
  constexpr int kBudgetPictures = int(mSkinModule::kMaxSkinPicturePixels >> 20);
  auto sampleWith = [](const std::string& name, std::vector<uint8_t> data) {
    std::map<std::string, std::vector<uint8_t>> files = SampleFiles();
    files[name] = std::move(data);
    return files;
  };
  struct Case {
    const char* name;
    std::map<std::string, std::vector<uint8_t>> files;
    SkinLoadResult result;
  } cases[] = {
      {"a picture file higher than any window, named by a value",
       {{"Skin.ini", Text("[Display]\nImage=file:High.bmp;0\n")},
        {"High.bmp", SkinPacker::StripedBitmap(1, kOver)}},
       SkinLoadResult::UnpackFailed},
      {"a rectangle of the master bitmap wider than any window",
       sampleWith("Skin.ini", Text(kSampleIni + "[TextBox]\nImage=0;0;" +
                                   std::to_string(kOver - 1) + ";9;0\n")),
       SkinLoadResult::PicturesRefused},
      {"one picture more than the budget holds",
       {{"Skin.ini", Text(ImageKeys(kBudgetPictures + 1, "file:Big.bmp;0"))},
        {"Big.bmp", SkinPacker::StripedBitmap(1024, 1024)}},
       SkinLoadResult::PicturesRefused},
  };
  WriteSkin("Sample", SampleFiles());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadSkin("Sample", "Skin"), SkinLoadResult::Loaded);
    const win::HDC before = g_SkinPictures("Display", "Image").Column[0].DC;
    WriteSkin("Costly", c.files);
    const win::PixelMemoryStats start = win::GetPixelMemoryStats();
    EXPECT_EQ(LoadSkin("Costly", "Skin"), c.result);
    // No picture was decoded: not even the first kilobyte of one.
    EXPECT_LT(win::GetPixelMemoryStats().bytesAllocated - start.bytesAllocated, 1024u);
    EXPECT_EQ(g_CurrentSkinStyle, "Sample:Skin");
    EXPECT_EQ(g_SkinPictures("Display", "Image").Column[0].DC, before);
  }
  // Such a picture named by no value is not unpacked at all: it costs nothing.
  WriteSkin("Unused", sampleWith("Wide.bmp", SkinPacker::StripedBitmap(kOver, 1)));
  EXPECT_EQ(LoadSkin("Unused", "Skin"), SkinLoadResult::Loaded);
  EXPECT_FALSE(std::filesystem::exists(TempPath("Wide.bmp")));
  // As many pictures as the budget holds: measured to fit, without being made.
  WriteSkin("Full", {{"Skin.ini", Text(ImageKeys(kBudgetPictures, "file:Big.bmp;0"))},
                     {"Big.bmp", SkinPacker::StripedBitmap(1024, 1024)}});
  ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Full", false, mSkinModule::SkinFilesFit()));
  ASSERT_TRUE(mSkinModule::ReadSkinConfiguration(TempPath("Skin.ini")));
  const mSkinModule::SkinGraphicsCost full = mSkinModule::MeasureSkinGraphics();
  EXPECT_EQ(full.Pixels, mSkinModule::kMaxSkinPicturePixels);
  EXPECT_EQ(full.Pictures, kBudgetPictures);
  EXPECT_TRUE(full.Fits());
}

}  // namespace
