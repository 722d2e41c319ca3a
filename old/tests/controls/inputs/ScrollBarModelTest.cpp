// The scroll bar's numbers without a window: layout, thumb size and place, clamps of
// the properties, steps and the drag.
#include <gtest/gtest.h>

#include "controls/inputs/ScrollBarModel.h"

namespace {

using inputs::ScrollBarModel;
constexpr int kArrow = 17;  // the system's scroll-bar size on the stand-in

TEST(ScrollBarModel, LaysOutArrowsTrackAndGapByLength) {
  struct Case {
    int height;
    bool hasTrack;
    int arrow1Bottom, arrow2Top;
  };
  const Case cases[] = {
      {42, true, 17, 25},   // 2 x 17 + 8: the shortest bar with a track (8 pixels)
      {41, false, 17, 24},  // full arrows, a 7-pixel gap of no part
      {40, false, 17, 23}, {30, false, 15, 15},  // arrows share the height
      {31, false, 15, 16},                       // the odd middle row belongs to neither
      {1, false, 0, 1},
  };
  for (const Case& c : cases) {
    ScrollBarModel m;
    m.Layout(17, c.height, kArrow);
    SCOPED_TRACE(c.height);
    EXPECT_EQ(m.HasTrack(), c.hasTrack);
    EXPECT_EQ(m.Arrow1().bottom, c.arrow1Bottom);
    EXPECT_EQ(m.Arrow2().top, c.arrow2Top);
    EXPECT_EQ(m.Arrow2().bottom, c.height);
    if (!c.hasTrack) {
      // No track: the gap hits nothing, the thumb rectangle is empty.
      EXPECT_EQ(m.HitTest({8, c.arrow1Bottom}),
                c.arrow1Bottom < c.arrow2Top ? inputs::PartNone : inputs::PartArrow2);
      EXPECT_EQ(m.Thumb().bottom, 0);
    }
  }
  ScrollBarModel noButtons;
  noButtons.SetShowButtons(false);
  noButtons.Layout(17, 100, kArrow);
  EXPECT_EQ(noButtons.Arrow1().bottom, 0);
  EXPECT_EQ(noButtons.TrackLength(), 100);
}

TEST(ScrollBarModel, ThumbSizeAndPlaceFollowTheRange) {
  // Height 134: arrows 0..17 and 117..134, a track of 100 pixels.
  struct Case {
    int min, max, value, large;
    int size, pos;
  };
  const Case cases[] = {
      {0, 100, 0, 10, 10, 17},    // 10 x 100 / 101 = 9.9 -> 10
      {0, 100, 91, 10, 10, 107},  // the top value puts the thumb on the second arrow
      {0, 100, 45, 10, 10, 62},   // 45 x 90 / 91 = 44.5 -> 45
      {0, 999, 0, 1, 8, 17},      // 1 x 100 / 1000 rounds to 0: the thumb keeps 8 pixels
      {0, 999, 999, 1, 8, 109},
      {0, 5, 0, 10, 0, 17},      // content that fits: no thumb, at the first arrow
      {-50, 50, 0, 10, 10, 66},  // counted from Min: 50 x 90 / 91 = 49.5 -> 49
  };
  for (const Case& c : cases) {
    ScrollBarModel m;
    m.Layout(17, 134, kArrow);
    m.SetMin(c.min);
    m.SetMax(c.max);
    m.SetLargeChange(c.large);
    m.SetValue(c.value);
    SCOPED_TRACE(testing::Message()
                 << c.min << ".." << c.max << " v" << c.value << " lc" << c.large);
    EXPECT_EQ(m.ThumbSize(), c.size);
    EXPECT_EQ(m.ThumbPos(), c.pos);
    EXPECT_EQ(m.Thumb().top, c.pos);
    EXPECT_EQ(m.Track1().bottom, c.pos);
    EXPECT_EQ(m.Track2().top, c.pos + c.size);
  }
}

TEST(ScrollBarModel, PropertiesClampAsTheControlDoes) {
  ScrollBarModel m;
  m.Layout(17, 134, kArrow);
  EXPECT_FALSE(m.SetValue(0));  // the same value: no change
  EXPECT_TRUE(m.SetValue(200));
  EXPECT_EQ(m.Value(), 91);  // Max - LargeChange + 1
  EXPECT_TRUE(m.SetValue(-5));
  EXPECT_EQ(m.Value(), 0);

  m.SetValue(80);
  m.SetMax(50);  // the value follows the new top without a change report
  EXPECT_EQ(m.Value(), 41);
  m.SetMax(-3);  // below Min: becomes Min
  EXPECT_EQ(m.Max(), 0);
  EXPECT_EQ(m.ValueRange(), 1);
  m.SetMax(100);
  m.SetMin(500);  // above Max: becomes Max
  EXPECT_EQ(m.Min(), 100);

  // Max 2, LargeChange 10 (content that fits): the top value is -7. Stored properties
  // are taken unclamped, so the value is still 0 until a setter runs.
  ScrollBarModel fits;
  fits.LoadStored(0, 2, 0, 1, 10);
  EXPECT_TRUE(fits.SetValue(0));
  EXPECT_EQ(fits.Value(), -7);

  ScrollBarModel p;
  p.SetChangeFrequency(10);
  p.SetChangeDelay(-1);
  p.SetSmallChange(0);
  p.SetLargeChange(-4);
  EXPECT_EQ(p.ChangeFrequency(), 25);
  EXPECT_EQ(p.ChangeDelay(), 0);
  EXPECT_EQ(p.SmallChange(), 1);
  EXPECT_EQ(p.LargeChange(), 1);
}

TEST(ScrollBarModel, StepsStopAtTheEnds) {
  ScrollBarModel m;
  m.Layout(17, 134, kArrow);
  EXPECT_FALSE(m.Decrease(1));
  EXPECT_TRUE(m.Increase(85));
  EXPECT_EQ(m.Value(), 85);
  EXPECT_TRUE(m.Increase(10));
  EXPECT_EQ(m.Value(), 91);
  EXPECT_FALSE(m.Increase(1));
  EXPECT_EQ(m.ThumbPos(), 107);
  EXPECT_TRUE(m.Decrease(1000));
  EXPECT_EQ(m.Value(), 0);
}

TEST(ScrollBarModel, DragFollowsTheCursorAndSnapsBackOutsideTheLimit) {
  ScrollBarModel m;
  m.Layout(17, 134, kArrow);
  m.SetValue(10);  // thumb at 17 + 10 x 90 / 91 = 26.9 -> 27
  ASSERT_EQ(m.ThumbPos(), 27);
  const int grab = m.ThumbPos() - 30;  // grabbed 3 pixels into the thumb
  m.DragTo({8, 75}, grab, 10);         // thumb to 72: 55 / 90 x 91 = 55.6 -> 56
  EXPECT_EQ(m.ThumbPos(), 72);
  EXPECT_EQ(m.Value(), 56);
  m.DragTo({8, 500}, grab, 10);  // 134 + 25 is the limit below: snaps back
  EXPECT_EQ(m.Value(), 10);
  EXPECT_EQ(m.ThumbPos(), 27);
  m.DragTo({17 + 149, 130}, grab, 10);  // within 150 to the side, kept above the arrow
  EXPECT_EQ(m.ThumbPos(), 107);
  EXPECT_EQ(m.Value(), 91);
  m.DragTo({-151, 60}, grab, 10);
  EXPECT_EQ(m.Value(), 10);
  m.DragTo({8, -100}, grab, 10);
  EXPECT_EQ(m.Value(), 10);
  m.DragTo({8, 0}, grab, 10);  // above the track: held at the first arrow
  EXPECT_EQ(m.ThumbPos(), 17);
  EXPECT_EQ(m.Value(), 0);
}

TEST(ScrollBarModel, AbsurdRangesStayUsable) {
  // Stored properties are not clamped: the widest range and extreme steps must neither
  // overflow nor leave the bar unusable.
  ScrollBarModel m;
  m.Layout(17, 134, kArrow);
  m.LoadStored(INT32_MIN, INT32_MAX, 0, INT32_MAX, 1);
  EXPECT_EQ(m.ValueRange(), INT32_MAX);
  EXPECT_GE(m.ThumbPos(), 17);
  EXPECT_LE(m.ThumbPos() + m.ThumbSize(), 117);
  EXPECT_TRUE(m.Increase(INT32_MAX));
  EXPECT_EQ(m.Value(), INT32_MAX);
  EXPECT_FALSE(m.Increase(INT32_MAX));
  EXPECT_TRUE(m.Decrease(INT32_MAX));
  m.DragTo({8, 60}, 0, 0);
  EXPECT_GT(m.Value(), INT32_MIN);
  m.SetLargeChange(INT32_MAX);
  m.SetValue(INT32_MIN);
  EXPECT_EQ(m.Value(), INT32_MIN);
}

}  // namespace
