// Frame shots for tests: paced so that writing them never takes most of a program's time,
// and written quickly or small as asked, the same picture either way.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/TempFolder.h"


namespace {

using win::headless::FrameShotPacer;
using win::test::TempFolder;

TEST(FrameShotPacer, WaitsFourTimesAsLongAsTheLastShotTookAndAtLeastItsMinimum) {
  FrameShotPacer pacer;
  EXPECT_TRUE(pacer.due(5)) << "the first shot is due at once";
  struct Case {
    uint64_t took, laterDue;
  } cases[] = {{10, FrameShotPacer::kMinGapMs}, {25, 100}, {40, 160}, {500, 2000}};
  uint64_t t = 1000;
  for (const Case& c : cases) {
    pacer.written(t, t + c.took);
    const uint64_t end = t + c.took;
    EXPECT_FALSE(pacer.due(end + c.laterDue - 1)) << "took " << c.took;
    EXPECT_EQ(pacer.untilDue(end + 1), c.laterDue - 1) << "took " << c.took;
    EXPECT_TRUE(pacer.due(end + c.laterDue)) << "took " << c.took;
    EXPECT_EQ(pacer.untilDue(end + c.laterDue), 0u);
    t = end + c.laterDue;
  }
}

// Reads a PNG back as straight-alpha RGBA.
std::vector<uint8_t> readBack(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  w = int(image.width);
  h = int(image.height);
  return px;
}

TEST(FrameShot, AQuickWriteKeepsThePictureOfASmallOne) {
  win::Surface s;
  ASSERT_TRUE(s.create(37, 11, 32, true));
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      // Opaque pixels, half-transparent ones (premultiplied) and clear ones.
      const uint32_t a = x % 3 == 0 ? 255 : x % 3 == 1 ? 128 : 0;
      const uint32_t r = (x * 7 * a) / 255, g = (y * 20 * a) / 255, b = ((x + y) * 5 * a) / 255;
      s.setPixel(x, y, a << 24 | r << 16 | g << 8 | b);
    }
  TempFolder dir;
  const std::string small = dir.path() + "/small.png", fast = dir.path() + "/fast.png";
  ASSERT_TRUE(win::headless::WritePng(s, small));
  ASSERT_TRUE(win::headless::WritePng(s, fast, win::headless::PngWrite::Fast));
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  const std::vector<uint8_t> a = readBack(small, w1, h1), b = readBack(fast, w2, h2);
  ASSERT_EQ(w1, 37);
  ASSERT_EQ(h1, 11);
  EXPECT_EQ(w2, w1);
  EXPECT_EQ(h2, h1);
  EXPECT_EQ(a, b);
  // An opaque pixel comes back as it was.
  EXPECT_EQ(a[(size_t(5) * 37 + 3) * 4 + 0], 3 * 7);
  EXPECT_EQ(a[(size_t(5) * 37 + 3) * 4 + 1], 5 * 20);
  EXPECT_EQ(a[(size_t(5) * 37 + 3) * 4 + 3], 255);
}

}  // namespace
