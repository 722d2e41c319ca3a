// The built-in skin through the real picture store: every record that a value names is
// made, and one contact sheet (BuiltinSkinContactSheet.png in the tests' output folder of
// the build, ORVEL_TEST_OUTPUT) shows every picture record at 1:1 over a checkerboard and
// every text style with a sample text, so the look can be reviewed at a glance.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "skin/BuiltinResources.h"
#include "skin/SkinIniKeys.h"
#include "skin/TempFolder.h"
#include "skin/mSkinPictures.h"
#include "skin/mSkinStore.h"
#include "skin/mSkinUnpacker.h"

namespace {

using namespace mSkinModule;
using namespace mDrawText;

// Sheet geometry.
constexpr int kSheetWidth = 1100;
constexpr int kGap = 8;
constexpr int kLabelHeight = 16;

// Names of the text style groups, for the labels.
constexpr const char* kGroupNames[kTextStyleGroupCount] = {
    "Display",    "StdCaption", "StdMaxCaption", "MiniCaption", "MenuItems", "MenuBar", "StdButton",
    "MiniButton", "CheckBox",   "RadioButton",   "GroupBox",    "Tabs",      "Label",   "Hints"};

class BuiltinSkinStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto archive = resources::FindResource("SKIN", "DEFAULT");
    folder_.Write("Skins/Default.ovskin", std::vector<uint8_t>(archive.begin(), archive.end()));
    mSkinUnpacker::SetProgramFolder(folder_.str());
    ASSERT_TRUE(mSkinUnpacker::UnpackSkin("Default", false));
    ASSERT_TRUE(ReadSkinConfiguration(mSkinUnpacker::TempFolder() + "/Skin.ini"));
    CreateSkinGraphics();
  }
  void TearDown() override { FreeSkinGraphics(); }

  skin_test::TempFolder folder_;
};

// Which column of a record holds its picture.
int PictureColumn(const SkinPicture& p) {
  return p.Column[0].DC ? 0 : 1;
}

TEST_F(BuiltinSkinStore, FitsWhatASkinMayCostWithRoomToSpare) {
  // The skin that serves when every other is refused is never refused itself, and the
  // limits leave room for skins several times richer than it (the pixel budget is kept
  // to what a skin can use, so that a skin at it costs the start little more).
  const SkinGraphicsCost cost = MeasureSkinGraphics();
  EXPECT_TRUE(cost.Fits());
  EXPECT_LE(cost.Pixels * 7, kMaxSkinPicturePixels);
  EXPECT_LE(cost.LargestSide * 4, kMaxSkinPictureSide);
}

TEST_F(BuiltinSkinStore, EveryNamedPictureIsMade) {
  int named = 0;
  for (int i = 0; i < g_SkinPictures.Count(); ++i) {
    const std::string section(g_SkinPictures.SectionAt(i)), key(g_SkinPictures.KeyAt(i));
    const SkinPictureKind kind = g_SkinPictures.KindAt(i);
    const std::string& value = g_SkinStore.SkinValues(section, key);
    // The file a record is made from: the value's first field, or the mask field of a
    // texture record.
    const bool maskOnly = kind == SkinPictureKind::BorderTextureMask;
    const bool texture = kind == SkinPictureKind::Texture;
    std::string file;
    if (texture || maskOnly) {
      const size_t last = value.rfind(';');
      if (last != std::string::npos && value.compare(last + 1, 5, "file:") == 0)
        file = value.substr(last + 6);
    } else if (kind != SkinPictureKind::BackgroundTexture && value.rfind("file:", 0) == 0) {
      file = value.substr(5, value.find(';') - 5);
    }
    const SkinPicture& p = g_SkinPictures.At(i);
    SCOPED_TRACE(section + "/" + key + " " + value);
    if (file.empty()) {
      EXPECT_EQ(p.Column[0].DC, 0);
      continue;
    }
    ++named;
    const int column = (texture || maskOnly) ? 1 : 0;
    ASSERT_NE(p.Column[column].DC, 0);
    EXPECT_GT(p.Column[column].Width, 0);
    EXPECT_GT(p.Column[column].Height, 0);
    win::Surface* s = win::SurfaceFromDC(p.Column[column].DC);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, p.Column[column].Width);
    EXPECT_EQ(s->height, p.Column[column].Height);
    // Masks are 24-bit; every other picture is a 32-bit surface with alpha.
    EXPECT_EQ(s->bitsPerPixel, column == 1 ? 24 : 32);
  }
  EXPECT_GE(named, 45);
}

// Blends a 32-bit premultiplied or 24-bit opaque surface onto the sheet at (x, y).
void Place(win::Surface& sheet, const win::Surface& s, int x, int y) {
  for (int j = 0; j < s.height; ++j) {
    const int srcRow = s.topDown ? j : s.height - 1 - j;
    const int dstY = y + j;
    if (dstY < 0 || dstY >= sheet.height) continue;
    const int dstRow = sheet.topDown ? dstY : sheet.height - 1 - dstY;
    for (int i = 0; i < s.width && x + i < sheet.width; ++i) {
      const uint8_t* sp =
          s.bits.data() + size_t(srcRow) * s.stride() + size_t(i) * (s.bitsPerPixel / 8);
      uint8_t* dp = sheet.bits.data() + size_t(dstRow) * sheet.stride() + size_t(x + i) * 4;
      const int a = s.bitsPerPixel == 32 ? sp[3] : 255;
      for (int c = 0; c < 3; ++c) dp[c] = uint8_t(std::min(255, sp[c] + dp[c] * (255 - a) / 255));
      dp[3] = 255;
    }
  }
}

TEST_F(BuiltinSkinStore, ContactSheetShowsEveryPictureAndTextStyle) {
  // Collect the items to show: every picture record, then every text style rendered.
  struct Item {
    std::string label;
    win::HDC dc;
    bool owned;
  };
  std::vector<Item> items;
  for (int i = 0; i < g_SkinPictures.Count(); ++i) {
    const SkinPicture& p = g_SkinPictures.At(i);
    const SkinPictureColumn& c = p.Column[PictureColumn(p)];
    if (c.DC)
      items.push_back(
          {std::string(g_SkinPictures.SectionAt(i)) + "/" + std::string(g_SkinPictures.KeyAt(i)),
           c.DC, false});
  }
  const size_t pictures = items.size();
  for (int g = 0; g < kTextStyleGroupCount; ++g) {
    const auto group = static_cast<TextStyleGroup>(g);
    for (int k = 0; k < TextStyleStore::GroupSize(group); ++k) {
      const auto fields = SplitTextStyle(g_SkinStore.TextStyles(group, k));
      ASSERT_TRUE(fields.has_value());
      const win::HDC dc = CreateTextDC("Sample 1234.56", *fields, g_TextPatternDCs(group, k), 0, 0);
      ASSERT_NE(dc, 0) << kGroupNames[g] << " " << k;
      items.push_back({std::string(kGroupNames[g]) + " " + std::to_string(k), dc, true});
    }
  }
  EXPECT_EQ(items.size() - pictures, size_t(kTextStyleCount));

  // Flow layout, one label line under each item.
  const auto labelFields = SplitTextStyle(
      "DejaVu Sans;7;0;0;0;0;4210752;0;0;0;255;0;0;0;0;0;0;0;-1;-1;-1;-1;0;0;0;0;None;-1;0;0;128");
  ASSERT_TRUE(labelFields.has_value());
  struct Placed {
    int x, y;
    win::HDC label;
  };
  std::vector<Placed> placed;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const Item& it : items) {
    const win::Surface* s = win::SurfaceFromDC(it.dc);
    ASSERT_NE(s, nullptr);
    const win::HDC label = CreateTextDC(it.label, *labelFields, 0, 0, 0);
    const win::Surface* ls = win::SurfaceFromDC(label);
    const int w = std::max(s->width, ls ? ls->width : 0);
    const int h = s->height + kLabelHeight;
    if (x + w > kSheetWidth - kGap && x > kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    placed.push_back({x, y, label});
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  win::Surface sheet;
  ASSERT_TRUE(sheet.create(kSheetWidth, y + rowHeight + kGap, 32, true));
  // A checkerboard shows where pictures are transparent.
  for (int j = 0; j < sheet.height; ++j) {
    for (int i = 0; i < sheet.width; ++i) {
      uint8_t* p = sheet.bits.data() + size_t(j) * sheet.stride() + size_t(i) * 4;
      const uint8_t v = ((i / 8 + j / 8) % 2) ? 0xFF : 0xE4;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  for (size_t n = 0; n < items.size(); ++n) {
    const win::Surface* s = win::SurfaceFromDC(items[n].dc);
    Place(sheet, *s, placed[n].x, placed[n].y);
    if (const win::Surface* ls = win::SurfaceFromDC(placed[n].label)) {
      Place(sheet, *ls, placed[n].x - kTextMargin, placed[n].y + s->height - kTextMargin + 2);
    }
    win::DeleteDC(placed[n].label);
    if (items[n].owned) win::DeleteDC(items[n].dc);
  }
  EXPECT_TRUE(win::headless::WritePng(sheet, ORVEL_TEST_OUTPUT "/BuiltinSkinContactSheet.png"));
}

}  // namespace
