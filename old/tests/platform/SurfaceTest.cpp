/*
 * Checks how a Surface lays out its rows in memory and which sizes create refuses.
 */
#include "platform/Surface.h"

#include <gtest/gtest.h>

namespace win {
namespace {

TEST(Surface, RowsArePaddedAndOrientedLikeDibSections) {
  Surface s;
  ASSERT_TRUE(s.create(5, 3, 24));
  EXPECT_EQ(s.stride(), 16u) << "15 bytes padded to 16";
  // Two rows of 16 bytes lie before the top row, hence the offset 32.
  EXPECT_EQ(s.row(0), s.bits.data() + 32) << "bottom-up: the top row is stored last";
  Surface t;
  ASSERT_TRUE(t.create(5, 3, 32, /*topDown=*/true));
  EXPECT_EQ(t.row(0), t.bits.data());
  t.setPixel(4, 2, 0x80402010u);
  EXPECT_EQ(t.pixel(4, 2), 0x80402010u);
}

TEST(Surface, RefusesAbsurdSizes) {
  Surface s;
  EXPECT_FALSE(s.create(0, 10));
  EXPECT_FALSE(s.create(-1, 10));
  EXPECT_FALSE(s.create(kMaxSurfaceSide + 1, 1));
  // Each side is within the limit here, but the two together are refused.
  EXPECT_FALSE(s.create(kMaxSurfaceSide, kMaxSurfaceSide));
  EXPECT_TRUE(s.empty());
}

}  // namespace
}  // namespace win
