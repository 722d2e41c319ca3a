// The pixel filters on small grids, with a fixed random source.
#include <gtest/gtest.h>

#include <vector>

#include "SurfaceFixture.h"
#include "graphics/mGraphicFilters.h"

namespace graphicstest {
namespace {

using namespace mGraphicFilters;

// A random source that gives the listed values in order.
class FixedRandom {
 public:
  explicit FixedRandom(std::vector<double> values) {
    SetRandomSource([values = std::move(values), i = size_t(0)]() mutable {
      return i < values.size() ? values[i++] : 0.0;
    });
  }
  ~FixedRandom() { SetRandomSource({}); }
};

// A grey-scale row list (blue = green = red = v, alpha 200), top row first.
std::vector<uint32_t> Grey(std::initializer_list<uint32_t> values) {
  std::vector<uint32_t> out;
  for (uint32_t v : values) out.push_back(Px(v, v, v, 200));
  return out;
}

TEST(GraphicFilters, NeighbourhoodFiltersOnTheCentreOfThreeByThree) {
  // Blue v, green 255 - v, red 7; the centre is 53 and the eight neighbours sum to 400
  // (green: centre 202, neighbours 1640).
  const uint32_t values[9] = {10, 20, 30, 40, 53, 60, 70, 80, 90};
  std::vector<uint32_t> grid;
  for (uint32_t v : values) grid.push_back(Px(v, 255 - v, 7, 200));
  struct {
    int filter;
    int32_t parameter;
    uint32_t centre;
  } cases[] = {
      {Smooth, 0, Px(50, 204, 7, 200)},  // (c + left + right + above + below) \ 5
      {Blur, 0, Px(50, 205, 7, 200)},    // sum8 \ 8
      {Blur2, 0, Px(50, 205, 7, 200)},
      {Sharpen, 0, Px(59, 196, 7, 200)},            // (24 c - 2 sum8) \ 8
      {EdgesOnColor, 0x030201, Px(27, 0, 1, 200)},  // k + 8 c - sum8, green clamped at 0
      {ErodeEdges, 0, Px(43, 37, 0, 200)},          // c - min of the block
      {SharpenLight, 0, Px(77, 178, 7, 200)},       // 9 c - sum8
  };
  for (const auto& c : cases) {
    ScopedDC dc = Make32(3, 3, grid);
    ApplyFilter(c.filter, dc.get(), c.parameter);
    std::vector<uint32_t> expected = grid;
    expected[4] = c.centre;
    EXPECT_EQ(Pixels(dc.get()), expected) << "filter " << c.filter;
  }
}

TEST(GraphicFilters, FiltersWorkInPlaceInVisitingOrder) {
  // The second interior pixel reads the first one's new value: 8 / 8 = 1, not 88 / 8.
  ScopedDC dc = Make32(4, 3, Grey({0, 0, 0, 0, 0, 80, 0, 0, 0, 0, 0, 8}));
  ApplyFilter(Blur, dc.get(), 0);
  EXPECT_EQ(Pixels(dc.get()), Grey({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 8}));
}

TEST(GraphicFilters, SurfacesWithoutInteriorOrWithBadParametersStayUnchanged) {
  const std::vector<uint32_t> noise = Noise(4, 11);
  for (int filter : {0, 1, 2, 3, 6, 7, 11, 13, -1}) {
    ScopedDC dc = Make32(2, 2, noise);
    ApplyFilter(filter, dc.get(), 1);
    EXPECT_EQ(Pixels(dc.get()), noise) << "filter " << filter;
  }
  const std::vector<uint32_t> wide = Noise(36, 12);
  struct {
    int w, h, filter;
    int32_t parameter;
  } cases[] = {
      {4, 9, Kuwahara, 0},       // narrower than 5
      {6, 6, Pixelate, 1},       // blocks of one pixel
      {6, 6, Pixelate, 0},       // no block size
      {6, 6, Sharpen, -8},       // would divide by zero
      {6, 6, SharpenLight, -1},  // would divide by zero
      {6, 6, SwapChannels, 6},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> px(wide.begin(), wide.begin() + c.w * c.h);
    ScopedDC dc = Make32(c.w, c.h, px);
    ApplyFilter(c.filter, dc.get(), c.parameter);
    EXPECT_EQ(Pixels(dc.get()), px) << "filter " << c.filter << " with " << c.parameter;
  }
}

TEST(GraphicFilters, ColourFilters) {
  struct {
    int filter;
    int32_t parameter;
    uint32_t in, out;
  } cases[] = {
      {GreyScale, 0, Px(0, 0, 255, 9), Px(57, 57, 57, 9)},   // 0.222 * 255 = 56.61
      {GreyScale, 0, Px(10, 20, 30, 9), Px(22, 22, 22, 9)},  // 21.51
      {SwapChannels, 3, Px(10, 20, 30, 9), Px(20, 10, 30, 9)},
      {SwapChannels, 1, Px(10, 20, 30, 9), Px(20, 30, 10, 9)},
  };
  for (const auto& c : cases) {
    ScopedDC dc = Make32(1, 1, {c.in});
    ApplyFilter(c.filter, dc.get(), c.parameter);
    EXPECT_EQ(At(dc.get(), 0, 0), c.out) << "filter " << c.filter;
  }
  // A 24-bit surface reads as opaque pixels and is written back.
  ScopedDC deep24 = Make24(1, 1, {Px(0, 0, 255, 0)});
  ApplyFilter(GreyScale, deep24.get(), 0);
  EXPECT_EQ(At(deep24.get(), 0, 0), Px(57, 57, 57, 0));
  // Shifts out of range leave their channel alone.
  ScopedDC shift = Make32(1, 1, {Px(250, 10, 30, 9)});
  ShiftDCColors(shift.get(), 300, -20, 10);
  EXPECT_EQ(At(shift.get(), 0, 0), Px(255, 0, 30, 9));
  ScopedDC average = Make32(1, 1, {Px(1, 1, 2, 9)});
  GreyByAverage(average.get());
  EXPECT_EQ(At(average.get(), 0, 0), Px(1, 1, 1, 9));
}

TEST(GraphicFilters, PixelateAveragesBlocksAsTheyStand) {
  // Size 3 on a 4-pixel row: columns 1..3 and column 4 alone.
  ScopedDC row = Make32(4, 1, Grey({10, 20, 60, 100}));
  ApplyFilter(Pixelate, row.get(), 3);
  EXPECT_EQ(Pixels(row.get()), Grey({30, 30, 30, 100}));
  // The second row of a block averages the first row's new values: (25+25+30+41) \ 4.
  ScopedDC block = Make32(2, 2, Grey({10, 20, 30, 41}));
  ApplyFilter(Pixelate, block.get(), 2);
  EXPECT_EQ(Pixels(block.get()), Grey({25, 25, 30, 30}));
}

TEST(GraphicFilters, KuwaharaTakesTheMeanOfTheLeastVariedQuadrant) {
  ScopedDC dc = Make32(5, 5, Grey({0,  90, 0,  50, 50,  //
                                   90, 0,  90, 50, 50,  //
                                   0,  90, 60, 50, 50,  //
                                   50, 50, 50, 50, 50,  //
                                   50, 50, 50, 50, 50}));
  ApplyFilter(Kuwahara, dc.get(), 0);
  // Quadrant 4 (460 \ 9 = 51, deviation 17) beats 2 and 3 (deviation 100) and 1.
  EXPECT_EQ(At(dc.get(), 2, 2), Px(51, 51, 51, 200));
}

TEST(GraphicFilters, DiffuseAndNoiseDrawRandomValuesInOrder) {
  {
    // Amount 1: no half offset; r rounds to 0 or 1, halves to even; a source beyond
    // the right edge is the pixel itself. Pairs (r1, r2) per pixel.
    FixedRandom random({0.7, 0.2, 0.5, 0.9, 0.9, 0.6});
    ScopedDC dc = Make32(3, 1, Grey({10, 20, 30}));
    ApplyFilter(Diffuse, dc.get(), 1);
    EXPECT_EQ(Pixels(dc.get()), Grey({20, 20, 30}));
  }
  {
    // Amount 4: offsets 4 r - 2 rounded; left of column 1 means no move; the third
    // pixel reads the first one's new value.
    FixedRandom random({0.9, 0, 0.0, 0, 0.125, 0, 0.625, 0, 0.875, 0});
    ScopedDC dc = Make32(5, 1, Grey({10, 20, 30, 40, 50}));
    ApplyFilter(Diffuse, dc.get(), 4);
    EXPECT_EQ(Pixels(dc.get()), Grey({30, 20, 30, 40, 50}));
  }
  {
    // Noise amount 0 adds r rounded (0.5 rounds to 0); amount 2 adds 5 r - 2, clamped.
    FixedRandom random({0.7, 0.3, 0.5, 0.9, 0.0, 0.5});
    ScopedDC dc = Make32(1, 1, {Px(10, 20, 30, 200)});
    ApplyFilter(mGraphicFilters::Noise, dc.get(), 0);
    EXPECT_EQ(At(dc.get(), 0, 0), Px(11, 20, 30, 200));
    ScopedDC dc2 = Make32(1, 1, {Px(254, 1, 100, 200)});
    ApplyFilter(mGraphicFilters::Noise, dc2.get(), 2);
    EXPECT_EQ(At(dc2.get(), 0, 0), Px(255, 0, 100, 200));
  }
}

}  // namespace
}  // namespace graphicstest
