// Pens and lines: which pixels a line covers, the dash patterns, wide pens with round
// ends, the mix modes, far-away ends, and pens as selectable objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/GdiStats.h"
#include "platform/GdiTestUtil.h"

namespace win {
namespace {

using test::MemDC;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

// The surface as rows of '#' (the pen's red), '.' (untouched white) and '?' (other).
std::vector<std::string> Picture(const MemDC& dc) {
  std::vector<std::string> rows;
  const Surface& s = dc.surface();
  for (int y = 0; y < s.height; ++y) {
    std::string row;
    for (int x = 0; x < s.width; ++x)
      row += dc.at(x, y) == kRed ? '#' : dc.at(x, y) == kWhite ? '.' : '?';
    rows.push_back(row);
  }
  return rows;
}

// Draws one line with a new pen on a white surface and gives the picture.
std::vector<std::string> Draw(int w, int h, int style, int width, POINT from, POINT to,
                              int bkMode = TRANSPARENT) {
  MemDC dc(w, h);
  dc.fill(kWhite);
  HPEN pen = CreatePen(style, width, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  SetBkMode(dc, bkMode);
  SetBkColor(dc, RGB(0, 0, 255));
  MoveToEx(dc, from.x, from.y, nullptr);
  EXPECT_TRUE(LineTo(dc, to.x, to.y));
  SelectObject(dc, old);
  DeleteObject(pen);
  return Picture(dc);
}

TEST(GdiLines, OnePixelPenCoversTheStepsUpToTheEnd) {
  struct Case {
    const char* what;
    POINT from, to;
    std::vector<std::string> want;
  } cases[] = {
      {"horizontal, end left out", {1, 1}, {5, 1}, {"......", ".####.", "......"}},
      {"leftwards", {5, 1}, {1, 1}, {"......", "..####", "......"}},
      {"vertical", {2, 0}, {2, 3}, {"..#...", "..#...", "..#...", "......"}},
      // Slope 1/2: the second row starts where i * 1 / 2 rounds up at the half.
      {"shallow", {0, 0}, {4, 2}, {"#.....", ".##...", "...#..", "......"}},
      {"diagonal", {0, 3}, {3, 0}, {"......", "..#...", ".#....", "#....."}},
      {"no length", {2, 2}, {2, 2}, {"......", "......", "......"}},
  };
  for (const Case& c : cases) {
    const int h = static_cast<int>(c.want.size());
    EXPECT_EQ(Draw(6, h, PS_SOLID, 1, c.from, c.to), c.want) << c.what;
  }
}

TEST(GdiLines, DashPatternsStartAtTheLineStart) {
  struct Case {
    int style;
    std::string row;
  } cases[] = {
      {PS_SOLID, "##############################"},
      {PS_DASH, "##################......######"},
      {PS_DOT, "###...###...###...###...###..."},
      {PS_DASHDOT, "#########......###......######"},
      {PS_DASHDOTDOT, "#########...###...###...######"},
      {PS_INSIDEFRAME, "##############################"},
      {PS_NULL, ".............................."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Draw(30, 1, c.style, 1, {0, 0}, {30, 0})[0], c.row) << "style " << c.style;
  // An opaque background fills the gaps with the background colour.
  EXPECT_EQ(Draw(12, 1, PS_DOT, 1, {0, 0}, {12, 0}, OPAQUE)[0], "###???###???");
}

TEST(GdiLines, WidePenDrawsRoundEndsAndNoDashes) {
  // Width 3: every pixel centre within 1.5 of the segment (2,2)-(6,2).
  const std::vector<std::string> want = {
      ".........", ".#######.", ".#######.", ".#######.", ".........",
  };
  EXPECT_EQ(Draw(9, 5, PS_SOLID, 3, {2, 2}, {6, 2}), want);
  // A dotted style asked for with width 3 draws solid.
  EXPECT_EQ(Draw(9, 5, PS_DOT, 3, {2, 2}, {6, 2}), want);
  // Width 2 around a vertical segment: the centre column and its neighbours, ends round.
  EXPECT_EQ(Draw(5, 5, PS_SOLID, 2, {2, 1}, {2, 3}),
            (std::vector<std::string>{"..#..", ".###.", ".###.", ".###.", "..#.."}));
}

TEST(GdiLines, FarEndsAreCutToTheSurface) {
  // A line through the surface from ends far outside it covers the same pixels as the
  // part that crosses it.
  EXPECT_EQ(Draw(6, 3, PS_SOLID, 1, {-100000000, 1}, {100000000, 1})[1], "######");
  EXPECT_EQ(Draw(3, 4, PS_SOLID, 1, {1, -50000000}, {1, 50000000}),
            (std::vector<std::string>{".#.", ".#.", ".#.", ".#."}));
  // Steep and wholly outside: nothing.
  EXPECT_EQ(Draw(3, 3, PS_SOLID, 1, {-10, -100000}, {-5, 100000}),
            (std::vector<std::string>{"...", "...", "..."}));
  EXPECT_EQ(Draw(3, 3, PS_SOLID, 5, {-100, -100000}, {-50, 100000}),
            (std::vector<std::string>{"...", "...", "..."}));
}

TEST(GdiLines, InvertingTwiceRestores) {
  MemDC dc(4, 1);
  dc.set(0, 0, 0xFF102030);
  dc.set(1, 0, 0xFFFFFFFF);
  dc.set(2, 0, 0x80402010);
  dc.set(3, 0, 0xFF000000);
  EXPECT_EQ(SetROP2(dc, R2_NOT), R2_COPYPEN);
  EXPECT_EQ(GetROP2(dc), R2_NOT);
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 4, 0);
    if (pass == 0) {
      EXPECT_EQ(dc.at(0, 0), 0xFFEFDFCFu);
      EXPECT_EQ(dc.at(1, 0), 0xFF000000u);
      // Premultiplied: the inverse keeps the alpha and stays below it.
      EXPECT_EQ(dc.at(2, 0), 0x80406070u);
    }
  }
  EXPECT_EQ(dc.at(0, 0), 0xFF102030u);
  EXPECT_EQ(dc.at(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dc.at(2, 0), 0x80402010u);
  EXPECT_EQ(dc.at(3, 0), 0xFF000000u);
  EXPECT_EQ(SetROP2(dc, 99), 0);
}

TEST(GdiLines, CurrentPositionMovesWithEveryLine) {
  MemDC dc(8, 2);
  dc.fill(kWhite);
  POINT previous{-1, -1};
  EXPECT_TRUE(MoveToEx(dc, 1, 0, &previous));
  EXPECT_EQ(previous, (POINT{0, 0}));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, pen);
  LineTo(dc, 4, 0);
  LineTo(dc, 7, 0);
  POINT at{};
  EXPECT_TRUE(GetCurrentPositionEx(dc, &at));
  EXPECT_EQ(at, (POINT{7, 0}));
  EXPECT_EQ(Picture(dc)[0], ".######.");
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiLines, PensAreObjectsOfTheirOwn) {
  const GdiObjectCounts before = GetGdiObjectCounts();
  EXPECT_EQ(CreatePen(7, 1, 0), 0u);
  EXPECT_EQ(CreatePen(PS_SOLID, kMaxPenWidth + 1, 0), 0u);
  HPEN pen = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  ASSERT_NE(pen, 0u);
  EXPECT_EQ(GetGdiObjectCounts().pens, before.pens + 1);
  {
    MemDC dc(2, 2);
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // Deleted while selected: it goes when the DC lets it go.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(dc, pen), 0u);
  }
  EXPECT_EQ(GetGdiObjectCounts(), before);
  // A line without a window or bitmap behind the DC draws nowhere.
  EXPECT_FALSE(LineTo(0, 1, 1));
}

}  // namespace
}  // namespace win
