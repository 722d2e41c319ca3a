// Nine-slice, tiled and aligned drawing: where each target pixel comes from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SurfaceFixture.h"
#include "graphics/mBuildCopy24to32.h"

namespace graphicstest {
namespace {

using namespace mBuildCopy24to32;

// A source whose pixel (x, y) says where it is: blue x + 1, green y + 1, opaque.
std::vector<uint32_t> Coordinates(int w, int h) {
  std::vector<uint32_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(Px(x + 1, y + 1, 200, 255));
  return px;
}
int SourceX(uint32_t p) {
  return int(p & 0xFF) - 1;
}
int SourceY(uint32_t p) {
  return int((p >> 8) & 0xFF) - 1;
}

// How one axis of the 30 x 30 source with 10-pixel margins maps into a target of
// length d: the first and last 10 pixels 1:1, the middle stretched or repeated.
enum class Middle { Stretched, Repeated, Empty };

struct AxisCheck {
  int d;
  Middle edge;    // along the edges
  Middle centre;  // across the centre
};

// Expected source coordinate along one axis, or -1 when any middle source pixel will
// do (stretched), checked as a band 10..19 instead.
int Expect(int t, int d, Middle middle) {
  if (t < 10) return t;
  if (t >= d - 10) return t - (d - 30);
  return middle == Middle::Repeated ? 10 + (t - 10) % 10 : -1;
}

void CheckAxis(int got, int t, int d, Middle middle, const char* axis) {
  int e = Expect(t, d, middle);
  if (e >= 0) {
    EXPECT_EQ(got, e) << axis << " at " << t;
  } else {
    EXPECT_GE(got, 10) << axis << " at " << t;
    EXPECT_LE(got, 19) << axis << " at " << t;
  }
}

// Checks every pixel of a nine-slice drawn at (ox, oy) of a transparent target.
void CheckNineSlice(win::HDC dest, int ox, int oy, AxisCheck cx, AxisCheck cy, bool corners,
                    bool centre) {
  const win::Surface& s = SurfaceOf(dest);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      uint32_t p = At(dest, x, y);
      int tx = x - ox, ty = y - oy;
      if (tx < 0 || ty < 0 || tx >= cx.d || ty >= cy.d) {
        ASSERT_EQ(p, 0u) << "outside the target at " << x << "," << y;
        continue;
      }
      bool midX = tx >= 10 && tx < cx.d - 10, midY = ty >= 10 && ty < cy.d - 10;
      bool isCorner = !midX && !midY, isCentre = midX && midY;
      if ((isCorner && !corners) || (isCentre && (!centre || cx.centre == Middle::Empty))) {
        ASSERT_EQ(p, 0u) << "left out at " << tx << "," << ty;
        continue;
      }
      ASSERT_NE(p, 0u) << "not drawn at " << tx << "," << ty;
      // Along an edge the edge mode applies; across the centre the centre mode.
      CheckAxis(SourceX(p), tx, cx.d, isCentre ? cx.centre : cx.edge, "x");
      CheckAxis(SourceY(p), ty, cy.d, isCentre ? cy.centre : cy.edge, "y");
    }
}

struct NineSliceCase {
  const char* name;
  int centerMode;
  bool tileEdges, drawCenter, drawCorners;
  Middle edgeX, edgeY, centreX, centreY;
};

TEST(NineSlice, EveryCentreModeAndEdgeModeMapsPixelsFromTheirPiece) {
  const NineSliceCase cases[] = {
      {"stretch all", kCenterStretch, false, true, true, Middle::Stretched, Middle::Stretched,
       Middle::Stretched, Middle::Stretched},
      {"tile all", kCenterTile, true, true, true, Middle::Repeated, Middle::Repeated,
       Middle::Repeated, Middle::Repeated},
      {"centre tiled down", kCenterTileVertical, false, true, true, Middle::Stretched,
       Middle::Stretched, Middle::Stretched, Middle::Repeated},
      {"centre tiled across", kCenterTileHorizontal, true, true, true, Middle::Repeated,
       Middle::Repeated, Middle::Repeated, Middle::Stretched},
      {"unknown centre mode", 4, false, true, true, Middle::Stretched, Middle::Stretched,
       Middle::Empty, Middle::Empty},
      {"edges only", kCenterStretch, true, false, false, Middle::Repeated, Middle::Repeated,
       Middle::Stretched, Middle::Stretched},
  };
  ScopedDC src = Make32(30, 30, Coordinates(30, 30));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDC dest = Make32(110, 60);
    DrawWithPaintingMargins(src.get(), dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{5, 7, 104, 56},
                            10, 10, 10, 10, c.centerMode, c.tileEdges, 255, c.drawCenter,
                            c.drawCorners);
    // Along the top edge the x axis follows the edge mode; the left edge's y likewise.
    CheckNineSlice(dest.get(), 5, 7, AxisCheck{100, c.edgeX, c.centreX},
                   AxisCheck{50, c.edgeY, c.centreY}, c.drawCorners, c.drawCenter);
  }
}

TEST(NineSlice, MarginsTooLargeForTheTargetAreCutTopLeftGivingMore) {
  ScopedDC src = Make32(30, 30, Coordinates(30, 30));
  ScopedDC dest = Make32(15, 15);
  DrawWithPaintingMargins(src.get(), dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{0, 0, 14, 14},
                          10, 10, 10, 10, kCenterTile, true, 255, true, true);
  // Excess 5: left/top keep 7, right/bottom 8; the corners fill the target, squeezed.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) {
      uint32_t p = At(dest.get(), x, y);
      ASSERT_NE(p, 0u);
      EXPECT_EQ(SourceX(p) < 10, x < 7) << x << "," << y;
      EXPECT_EQ(SourceY(p) < 10, y < 7) << x << "," << y;
      EXPECT_TRUE(SourceX(p) < 10 || SourceX(p) >= 20) << "no edge or centre pixel";
    }
}

TEST(NineSlice, MarginsLargerThanThePictureDrawOnlyThePiecesThatExist) {
  ScopedDC src = Make32(30, 30, Coordinates(30, 30));
  ScopedDC dest = Make32(100, 50);
  // 20 + 20 columns of margin on a 30-pixel picture: corners and side edges exist (and
  // overlap in the source), the top/bottom edges and the centre have negative width.
  DrawWithPaintingMargins(src.get(), dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{0, 0, 99, 49},
                          20, 10, 20, 10, kCenterStretch, false, 255, true, true);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      uint32_t p = At(dest.get(), x, y);
      if (x >= 20 && x < 80) {
        ASSERT_EQ(p, 0u) << x << "," << y;
      } else {
        ASSERT_NE(p, 0u) << x << "," << y;
        EXPECT_EQ(SourceX(p), x < 20 ? x : x - 70);
      }
    }
}

TEST(NineSlice, CutMarginsBelowZeroStayInsideTheTarget) {
  // Right margin 20, left 0, target 10 wide: the right edge would start 5 pixels left of
  // the target; that part is cut off and nothing outside the target changes.
  const uint32_t marker = Px(1, 250, 250, 255);
  ScopedDC src = Make32(30, 30, Coordinates(30, 30));
  ScopedDC dest = Make32(40, 20, {}, marker);
  DrawWithPaintingMargins(src.get(), dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{10, 5, 19, 14},
                          0, 0, 20, 0, kCenterStretch, false, 255, true, true);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
      if (!inside) {
        ASSERT_EQ(At(dest.get(), x, y), marker) << x << "," << y;
      }
    }
  // The 15-wide right edge maps source columns 10..29; its visible part starts at its
  // sixth column (source 17, nearest of 7.33) and ends at source 29.
  EXPECT_EQ(SourceX(At(dest.get(), 10, 5)), 17);
  EXPECT_EQ(SourceX(At(dest.get(), 19, 5)), 29);
}

TEST(NineSlice, ConstantAlphaAppliesOnceToEveryPiece) {
  // Source pixel blue 1, green 1, red 200 (top-left corner) at alpha 128 over opaque
  // white: 1 * 128 / 255 rounds to 1, 200 -> 100, white keeps 127: (128, 128, 227).
  const uint32_t white = Px(255, 255, 255, 255), expected = Px(128, 128, 227, 255);
  ScopedDC src = Make32(30, 30, Coordinates(30, 30));
  for (int rightMargin : {10, 40}) {  // margins that fit, and a cut below zero
    ScopedDC dest = Make32(50, 50, {}, white);
    DrawWithPaintingMargins(src.get(), dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{0, 0, 49, 49},
                            10, 10, rightMargin, 10, kCenterStretch, false, 128, true, true);
    EXPECT_EQ(At(dest.get(), 0, 0), expected) << "right margin " << rightMargin;
  }
  // The tiled centre, tiled drawing (one copy and several) and a glyph alike.
  ScopedDC tiledCentre = Make32(50, 50, {}, white);
  DrawWithPaintingMargins(src.get(), tiledCentre.get(), SkinRect{0, 0, 29, 29},
                          win::RECT{0, 0, 49, 49}, 10, 10, 10, 10, kCenterTile, true, 128, true,
                          true);
  // Target (30, 30) shows source (10, 10), blue and green 11: 11 * 128 / 255 rounds to
  // 6, plus 127 of the white.
  EXPECT_EQ(At(tiledCentre.get(), 30, 30), Px(133, 133, 227, 255));
  ScopedDC corner = Make32(1, 1, {Px(1, 1, 200, 255)});
  for (int size : {1, 3}) {
    ScopedDC tiled = Make32(3, 3, {}, white);
    DrawTiled(corner.get(), tiled.get(), SkinRect{0, 0, 0, 0}, win::RECT{0, 0, size - 1, size - 1},
              128);
    EXPECT_EQ(At(tiled.get(), 0, 0), expected) << size << " x " << size;
  }
  ScopedDC glyph = Make32(3, 3, {}, white);
  DrawAlignedGlyph(corner.get(), glyph.get(), SkinRect{0, 0, 0, 0}, win::RECT{0, 0, 2, 2},
                   kAlignCenter, 128);
  EXPECT_EQ(At(glyph.get(), 1, 1), expected);
  EXPECT_EQ(At(glyph.get(), 0, 0), white);
}

TEST(NineSlice, CopyingVariantReplacesTheWholeTarget) {
  const uint32_t marker = Px(9, 9, 9, 0);
  ScopedDC src = Make24(30, 30, Coordinates(30, 30));
  ScopedDC dest = Make24(52, 32, {}, marker);
  DrawWithPaintingMargins24(src.get(), dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{1, 1, 50, 30},
                            10, 10, 10, 10, 4, true);
  EXPECT_EQ(At(dest.get(), 0, 0), marker);
  EXPECT_EQ(At(dest.get(), 51, 31), marker);
  EXPECT_EQ(At(dest.get(), 1, 1), Px(1, 1, 200, 0));
  EXPECT_EQ(At(dest.get(), 50, 30), Px(30, 30, 200, 0));
  EXPECT_EQ(At(dest.get(), 1 + 2, 1 + 12), Px(3, 13, 200, 0)) << "left edge tiled down";
  EXPECT_EQ(At(dest.get(), 1 + 12, 1 + 2), Px(13, 3, 200, 0)) << "top edge tiled across";
  EXPECT_EQ(At(dest.get(), 25, 15), 0u) << "no centre: the target's centre becomes black";
}

TEST(NineSlice, TiledDrawingRepeatsFromTheTopLeftAndCutsTheLastCopy) {
  ScopedDC strip = Make32(16, 3, Coordinates(16, 3));
  // A 16-pixel tile into 40 pixels: copies at 0, 16 and 32, the last cut to 8.
  ScopedDC dest = Make32(42, 8);
  DrawTiled(strip.get(), dest.get(), SkinRect{0, 0, 15, 2}, win::RECT{1, 1, 40, 6}, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 42; ++x) {
      uint32_t p = At(dest.get(), x, y);
      if (x < 1 || x > 40 || y < 1 || y > 6) {
        ASSERT_EQ(p, 0u);
      } else {
        EXPECT_EQ(SourceX(p), (x - 1) % 16);
        EXPECT_EQ(SourceY(p), (y - 1) % 3);
      }
    }
  // Vertically: rows repeat, each copy stretched to the width; horizontally the same
  // across.
  ScopedDC small = Make32(2, 3, Coordinates(2, 3));
  ScopedDC down = Make32(4, 7);
  DrawTiledVertically(small.get(), down.get(), SkinRect{0, 0, 1, 2}, win::RECT{0, 0, 3, 6}, 255);
  ScopedDC across = Make32(7, 4);
  DrawTiledHorizontally(small.get(), across.get(), SkinRect{0, 0, 1, 2}, win::RECT{0, 0, 6, 3},
                        255);
  for (int t = 0; t < 7; ++t)
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(SourceY(At(down.get(), s, t)), t % 3);
      EXPECT_EQ(SourceX(At(down.get(), s, t)), s / 2);
      EXPECT_EQ(SourceX(At(across.get(), t, s)), t % 2);
      // Stretching samples the source pixel under each target pixel's centre.
      EXPECT_EQ(SourceY(At(across.get(), t, s)), (2 * s + 1) * 3 / 8);
    }
  // The copying twins on 24-bit surfaces.
  ScopedDC src24 = Make24(2, 3, Coordinates(2, 3));
  ScopedDC dest24 = Make24(5, 5, {}, Px(9, 9, 9, 0));
  DrawTiled24(src24.get(), dest24.get(), SkinRect{0, 0, 1, 2}, win::RECT{0, 0, 4, 4});
  EXPECT_EQ(At(dest24.get(), 4, 4), Px(1, 2, 200, 0));
  DrawTiledVertically24(src24.get(), dest24.get(), SkinRect{0, 0, 1, 2}, win::RECT{0, 0, 3, 4});
  EXPECT_EQ(At(dest24.get(), 3, 3), Px(2, 1, 200, 0));
  DrawTiledHorizontally24(src24.get(), dest24.get(), SkinRect{0, 0, 1, 2}, win::RECT{0, 0, 4, 5});
  EXPECT_EQ(At(dest24.get(), 3, 5 - 1), Px(2, 3, 200, 0));
}

TEST(NineSlice, EmptyOrInvertedRectanglesDrawNothing) {
  ScopedDC src = Make32(30, 30, Coordinates(30, 30));
  ScopedDC dest = Make32(20, 20);
  const std::vector<uint32_t> untouched = Pixels(dest.get());
  DrawTiled(src.get(), dest.get(), SkinRect{5, 0, 2, 3}, win::RECT{0, 0, 19, 19}, 255);
  DrawTiledVertically(src.get(), dest.get(), SkinRect{0, 5, 3, 0}, win::RECT{0, 0, 19, 19}, 255);
  DrawTiledHorizontally(src.get(), dest.get(), SkinRect{0, 0, 3, 3}, win::RECT{0, 0, -5, 19}, 255);
  DrawWithPaintingMargins(src.get(), dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{0, 0, 19, -1}, 1,
                          1, 1, 1, 0, false, 255, true, true);
  DrawWithPaintingMargins(0, dest.get(), SkinRect{0, 0, 29, 29}, win::RECT{0, 0, 19, 19}, 1, 1, 1,
                          1, 0, false, 255, true, true);
  // A source rectangle that leaves its picture draws nothing visible.
  DrawWithPaintingMargins(src.get(), dest.get(), SkinRect{20, 20, 39, 39}, win::RECT{0, 0, 19, 19},
                          1, 1, 1, 1, 0, false, 255, true, true);
  DrawTiled(src.get(), dest.get(), SkinRect{20, 20, 39, 39}, win::RECT{0, 0, 5, 5}, 255);
  EXPECT_EQ(Pixels(dest.get()), untouched);
}

TEST(NineSlice, GlyphAlignmentRoundsHalvesToEven) {
  struct {
    int glyph, target, alignment;
    int x, y;  // where the glyph's top-left pixel lands (may lie outside the target)
  } cases[] = {
      {10, 25, 0, 0, 0},   {10, 25, 1, 8, 0},  {10, 25, 2, 15, 0}, {10, 25, 3, 15, 8},
      {10, 25, 4, 15, 15}, {10, 25, 5, 8, 15}, {10, 25, 6, 0, 15}, {10, 25, 7, 0, 8},
      {10, 25, 8, 8, 8},   {10, 15, 8, 2, 2},  {10, 17, 8, 4, 4},  {10, 7, 8, -2, -2},
      {10, 7, 4, -3, -3},  {10, 7, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.glyph << " in " << c.target << " at " << c.alignment);
    ScopedDC glyph = Make32(c.glyph, c.glyph, Coordinates(c.glyph, c.glyph));
    ScopedDC dest = Make32(c.target + 2, c.target + 2);
    DrawAlignedGlyph(glyph.get(), dest.get(), SkinRect{0, 0, c.glyph - 1, c.glyph - 1},
                     win::RECT{1, 1, c.target, c.target}, c.alignment, 255);
    for (int y = 0; y < c.target + 2; ++y)
      for (int x = 0; x < c.target + 2; ++x) {
        int gx = x - 1 - c.x, gy = y - 1 - c.y;
        bool inTarget = x >= 1 && y >= 1 && x <= c.target && y <= c.target;
        bool inGlyph = gx >= 0 && gy >= 0 && gx < c.glyph && gy < c.glyph;
        uint32_t expected = inTarget && inGlyph ? Px(gx + 1, gy + 1, 200, 255) : 0;
        ASSERT_EQ(At(dest.get(), x, y), expected) << x << "," << y;
      }
  }
  ScopedDC glyph = Make32(3, 3, {}, Px(1, 1, 1, 255));
  ScopedDC dest = Make32(5, 5);
  DrawAlignedGlyph(glyph.get(), dest.get(), SkinRect{0, 0, 2, 2}, win::RECT{0, 0, 4, 4}, 9, 255);
  DrawAlignedGlyph(glyph.get(), dest.get(), SkinRect{0, 0, 2, 2}, win::RECT{0, 0, 4, 4}, 8, 0);
  EXPECT_EQ(Pixels(dest.get()), std::vector<uint32_t>(25, 0u)) << "alignment 9, alpha 0";
}

// The drawing operations with one source rectangle and one target rectangle.
struct Operation {
  const char* name;
  void (*draw)(win::HDC src32, win::HDC src24, win::HDC dest, const SkinRect& source,
               const win::RECT& target);
};
const Operation kOperations[] = {
    {"nine-slice",
     [](win::HDC s, win::HDC, win::HDC d, const SkinRect& sr, const win::RECT& r) {
       DrawWithPaintingMargins(s, d, sr, r, 7, 5, 9, 6, kCenterStretch, false, 200, true, true);
     }},
    {"nine-slice tiled",
     [](win::HDC s, win::HDC, win::HDC d, const SkinRect& sr, const win::RECT& r) {
       DrawWithPaintingMargins(s, d, sr, r, 7, 5, 9, 6, kCenterTile, true, 255, true, true);
     }},
    {"nine-slice cut below zero",
     [](win::HDC s, win::HDC, win::HDC d, const SkinRect& sr, const win::RECT& r) {
       DrawWithPaintingMargins(s, d, sr, r, 0, 3, 90, 2, kCenterTileVertical, true, 255, true,
                               true);
     }},
    {"copying nine-slice",
     [](win::HDC, win::HDC s, win::HDC d, const SkinRect& sr, const win::RECT& r) {
       DrawWithPaintingMargins24(s, d, sr, r, 7, 5, 9, 6, kCenterTileHorizontal, true);
     }},
    {"tiled", [](win::HDC s, win::HDC, win::HDC d, const SkinRect& sr,
                 const win::RECT& r) { DrawTiled(s, d, sr, r, 180); }},
    {"tiled down", [](win::HDC s, win::HDC, win::HDC d, const SkinRect& sr,
                      const win::RECT& r) { DrawTiledVertically(s, d, sr, r, 255); }},
    {"tiled across", [](win::HDC s, win::HDC, win::HDC d, const SkinRect& sr,
                        const win::RECT& r) { DrawTiledHorizontally(s, d, sr, r, 255); }},
    {"copying tiled", [](win::HDC, win::HDC s, win::HDC d, const SkinRect& sr,
                         const win::RECT& r) { DrawTiled24(s, d, sr, r); }},
    {"glyph", [](win::HDC s, win::HDC, win::HDC d, const SkinRect& sr,
                 const win::RECT& r) { DrawAlignedGlyph(s, d, sr, r, kAlignTopLeft, 255); }},
    {"masked texture",
     [](win::HDC s32, win::HDC s24, win::HDC d, const SkinRect& sr, const win::RECT& r) {
       DrawMaskedTexture(s32, s24, d, sr, SkinRect{3, 4, 13, 11}, r, 6, 6, 6, 6, kCenterTile, true);
     }},
};

TEST(NineSlice, DrawingCutAtTheTargetsEdgeGivesThePixelsOfTheWholeDrawing) {
  // Each operation draws a rectangle reaching beyond a 30 x 20 target; the pixels must
  // be those of the same drawing on a target large enough to hold the whole rectangle,
  // 80 pixels further right and down.
  constexpr int kW = 30, kH = 20, kBig = 200, kShift = 80;
  const std::vector<uint32_t> backdrop = Noise(size_t(kBig) * kBig, 7);
  ScopedDC src32 = Make32(30, 30, Coordinates(30, 30));
  ScopedDC src24 = Make24(30, 30, Noise(900, 3));
  const win::RECT targets[] = {{-7, -5, 40, 33}, {12, -30, 50, 10}, {-25, 8, 5, 60}};
  const SkinRect sources[] = {{0, 0, 29, 29}, {-5, 10, 34, 40}};  // the second leaves its picture
  for (const Operation& op : kOperations)
    for (const win::RECT& r : targets)
      for (const SkinRect& sr : sources) {
        SCOPED_TRACE(testing::Message() << op.name << " at " << r.left << "," << r.top << " from "
                                        << sr.X1 << "," << sr.Y1);
        ScopedDC whole = Make32(kBig, kBig, backdrop);
        op.draw(src32.get(), src24.get(), whole.get(), sr,
                win::RECT{r.left + kShift, r.top + kShift, r.right + kShift, r.bottom + kShift});
        std::vector<uint32_t> part, expected;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            part.push_back(backdrop[size_t(y + kShift) * kBig + size_t(x + kShift)]);
            expected.push_back(At(whole.get(), x + kShift, y + kShift));
          }
        ScopedDC dest = Make32(kW, kH, part);
        op.draw(src32.get(), src24.get(), dest.get(), sr, r);
        EXPECT_EQ(Pixels(dest.get()), expected);
      }
}

TEST(NineSlice, DrawingCostsWhatLandsOnTheTarget) {
  // A rectangle of 67 million pixels of which a 24 x 24 target shows a corner: each
  // operation makes a few working surfaces no larger than the target or its source.
  constexpr int kSide = 24;
  constexpr int64_t kMaxSurfaces = 16;
  ScopedDC src32 = Make32(kSide, kSide, Noise(kSide * kSide, 1));
  ScopedDC src24 = Make24(kSide, kSide, Noise(kSide * kSide, 2));
  for (const Operation& op : kOperations) {
    ScopedDC dest = Make32(kSide, kSide);
    const int64_t before = SurfacePixelsMade();
    op.draw(src32.get(), src24.get(), dest.get(), SkinRect{0, 0, kSide - 1, kSide - 1},
            win::RECT{-2, -3, 9699, 6899});
    EXPECT_LE(SurfacePixelsMade() - before, kMaxSurfaces * kSide * kSide) << op.name;
  }
}

TEST(NineSlice, GlyphPlacementFromBothValueForms) {
  struct {
    const char* value;
    std::vector<std::string> expected;
  } cases[] = {
      {"file:glyph.bmp;2;3;4;5;8;0", {"2", "3", "4", "5", "8"}},
      {"1;2;3;4;5;6;7;8;9;1", {"5", "6", "7", "8", "9"}},
      {"file:g.bmp;2.5;3.5;&H10;x;7;0", {"2", "4", "16", "0", "7"}},
      {"file:g.bmp;2;3;4;5;8;0;1", {""}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> result = {"stale"};
    ParseGlyphPlacement(result, c.value);
    EXPECT_EQ(result, c.expected) << c.value;
  }
}

}  // namespace
}  // namespace graphicstest
