// The program's own embedded resources: cursors 101 to 109, the icons and the splash and
// About pictures, each readable by the platform's decoders at the size its window uses.
#include <gtest/gtest.h>

#include <string>

#include "platform/BmpDecoder.h"
#include "platform/CursorFile.h"
#include "skin/BuiltinResources.h"

namespace {

TEST(BuiltinResources, LookupIgnoresCaseAndRefusesUnknownNames) {
  EXPECT_FALSE(resources::FindResource("skin", "default").empty());
  EXPECT_EQ(resources::FindResource("skin", "default").data(),
            resources::FindResource("SKIN", "DEFAULT").data());
  EXPECT_TRUE(resources::FindResource("SKIN", "OTHER").empty());
  EXPECT_TRUE(resources::FindResource("", "").empty());
  EXPECT_TRUE(resources::FindCursorResource(100).empty());
  EXPECT_TRUE(resources::FindCursorResource(110).empty());
}

TEST(BuiltinResources, CursorsParseWithAHotSpotOnTheirTip) {
  for (int id = 101; id <= 109; ++id) {
    SCOPED_TRACE(id);
    const auto bytes = resources::FindCursorResource(id);
    ASSERT_FALSE(bytes.empty());
    win::CursorData cursor;
    ASSERT_TRUE(win::ParseCursorFile(bytes.data(), bytes.size(), cursor));
    ASSERT_FALSE(cursor.frames.empty());
    // 108 and 109 are animated; the others are still.
    EXPECT_EQ(cursor.frames.size() > 1, id >= 108);
    for (const win::CursorFrame& f : cursor.frames) {
      EXPECT_EQ(f.image.width, 32);
      EXPECT_EQ(f.image.height, 32);
      EXPECT_EQ(f.hotspot.x, 1);
      EXPECT_EQ(f.hotspot.y, 1);
      // The pixel at the hot spot is part of the arrow, the far corner is clear.
      const size_t stride = f.image.stride();
      const int tipRow = f.image.topDown ? 1 : f.image.height - 2;
      const int cornerRow = f.image.topDown ? f.image.height - 1 : 0;
      EXPECT_GT(f.image.bits[tipRow * stride + 1 * 4 + 3], 0);
      EXPECT_EQ(f.image.bits[cornerRow * stride + 31 * 4 + 3], 0) << "corner";
    }
  }
}

TEST(BuiltinResources, IconsCarryTheSizesTheProgramDraws) {
  struct Case {
    const char* name;
    std::vector<int> sizes;
  };
  const Case cases[] = {{"TITLE", {14, 16, 32}}, {"TRAY", {16, 24, 32}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = resources::FindResource("ICON", c.name);
    win::CursorData icon;
    ASSERT_TRUE(win::ParseCursorFile(bytes.data(), bytes.size(), icon));
    // The directory: type 1 (icon), one 16-byte entry per size, width and height first;
    // each image decodes at the size its entry gives.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[2], 1);
    ASSERT_EQ(bytes[4], c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      const uint8_t* entry = bytes.data() + 6 + 16 * i;
      EXPECT_EQ(entry[0], c.sizes[i]);
      EXPECT_EQ(entry[1], c.sizes[i]);
      const uint32_t size = entry[8] | entry[9] << 8 | entry[10] << 16 | uint32_t(entry[11]) << 24;
      const uint32_t offset =
          entry[12] | entry[13] << 8 | entry[14] << 16 | uint32_t(entry[15]) << 24;
      ASSERT_LE(size_t(offset) + size, bytes.size());
      win::DibImage dib;
      ASSERT_TRUE(win::DecodeIconDib(bytes.data() + offset, size, dib));
      EXPECT_EQ(dib.width, c.sizes[i]);
      EXPECT_EQ(dib.height, c.sizes[i]);
    }
  }
}

TEST(BuiltinResources, SplashAndAboutPicturesFitTheirWindows) {
  struct Case {
    const char* name;
    int width, height;  // the picture as stored (mask halves included)
  };
  // Splash window 315 x 87; its glow 10 pixels larger on every side, mask below; About
  // picture 48 x 90 with its mask below.
  const Case cases[] = {{"SPLASH", 315, 87}, {"SPLASHGLOW", 335, 214}, {"ABOUT", 48, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = resources::FindResource("PICTURE", c.name);
    win::DibImage dib;
    ASSERT_TRUE(win::DecodeBmp(bytes.data(), bytes.size(), dib));
    EXPECT_EQ(dib.width, c.width);
    EXPECT_EQ(dib.height, c.height);
  }
  // The About picture's mask: clear in the corner, opaque in the middle.
  const auto bytes = resources::FindResource("PICTURE", "ABOUT");
  win::DibImage dib;
  ASSERT_TRUE(win::DecodeBmp(bytes.data(), bytes.size(), dib));
  auto maskGreen = [&](int x, int y) { return (dib.pixels[(90 + y) * dib.width + x] >> 8) & 0xFF; };
  EXPECT_EQ(maskGreen(0, 0), 0u);
  EXPECT_EQ(maskGreen(24, 45), 255u);
}

}  // namespace
