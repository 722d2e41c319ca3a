// The styled text renderer: image geometry, the place of every layer, and the custom
// picture form. Glyph shapes depend on the installed fonts, so text checks compare
// extents and shifted copies; the exact pixel checks use a custom picture, whose shape
// is fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SurfaceFixture.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "graphics/mDrawText.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"

namespace {

using namespace graphicstest;

// Plain black text, every effect off.
const std::string kPlain =
    "Tahoma;12;0;0;0;0;0;0;0;0;255;0;0;0;0;0;0;0;-1;-1;-1;-1;0;0;0;0;None;-1;0;0;0";

std::vector<std::string> Style(std::map<int, std::string> changes = {}) {
  auto f = *mDrawText::SplitTextStyle(kPlain);
  for (auto& [i, v] : changes) f[size_t(i)] = v;
  return f;
}

ScopedDC Render(const std::string& text, std::map<int, std::string> changes = {}, int wrapW = 0,
                int wrapH = 0, win::HDC pattern = 0) {
  return ScopedDC(mDrawText::CreateTextDC(text, Style(std::move(changes)), pattern, wrapW, wrapH));
}

BitmapSize SizeOf(const ScopedDC& dc) {
  return mBuildCopy24to32::GetDCBitmapSize(dc.get());
}

uint8_t Alpha(win::HDC dc, int x, int y) {
  return uint8_t(At(dc, x, y) >> 24);
}

// The box of pixels with alpha above 0: left, top, right, bottom (inclusive); all -1
// for an empty picture.
struct Box {
  int l = -1, t = -1, r = -1, b = -1;
  bool operator==(const Box&) const = default;
};
Box Extent(win::HDC dc) {
  const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(dc);
  Box box;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x)
      if (Alpha(dc, x, y)) {
        if (box.l < 0 || x < box.l) box.l = x;
        if (box.t < 0) box.t = y;
        box.r = std::max(box.r, x);
        box.b = y;
      }
  return box;
}

// The text's extent measured directly in the style's font.
win::SIZE Extent(const std::string& text) {
  ScopedDC dc(mBuildCopy24to32::Create32BitDC(1, 1));
  win::HFONT font = mDrawText::CreateStyleFont(mDrawText::ReadTextStyle(Style()));
  win::SelectObject(dc.get(), font);
  win::SIZE size{};
  win::GetTextExtentPoint32W(dc.get(), text, -1, &size);
  if (size.cy == 0) win::GetTextExtentPoint32W(dc.get(), "x", -1, &size), size.cx = 0;
  win::SelectObject(dc.get(), win::GetStockObject(win::SYSTEM_FONT));
  win::DeleteObject(font);
  return size;
}

// A 20 x 20 opaque picture whose pixel (x, y) has blue x * 10 and green y * 10.
ScopedDC Source() {
  std::vector<uint32_t> px;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) px.push_back(Px(x * 10, y * 10, 50, 255));
  return Make32(20, 20, px);
}

std::string Custom(win::HDC dc, const std::string& rect) {
  return "-CustomTextDC:" + std::to_string(dc) + ";" + rect;
}

TEST(DrawTextStyle, SplitsExactly31FieldsAndClampsWhatItReads) {
  EXPECT_TRUE(mDrawText::SplitTextStyle(kPlain));
  EXPECT_FALSE(mDrawText::SplitTextStyle(kPlain + ";1"));
  EXPECT_FALSE(mDrawText::SplitTextStyle(kPlain.substr(0, kPlain.rfind(';'))));

  auto f = Style({{0, std::string(32, 'F')},
                  {7, "5"},
                  {10, "300"},
                  {13, "9"},
                  {14, "-4"},
                  {18, "-7"},
                  {19, ""},
                  {20, "16777216"},
                  {21, "255"},
                  {22, "3"},
                  {27, "-2"},
                  {28, "150"},
                  {6, "-1"}});
  mDrawText::TextStyle s = mDrawText::ReadTextStyle(f);
  EXPECT_EQ(s.FaceName, "");  // 32 characters: the default face
  EXPECT_EQ(s.Alignment, 2);
  EXPECT_EQ(s.Opacity, 255);
  EXPECT_EQ(s.GlowSize, 5);
  EXPECT_EQ(s.GlowOpacity, 0);
  EXPECT_EQ(s.EdgeColors[0], -1);
  EXPECT_EQ(s.EdgeColors[1], 0);  // empty: black, not none
  EXPECT_EQ(s.EdgeColors[2], 0xFFFFFF);
  EXPECT_EQ(s.EdgeColors[3], 255);
  EXPECT_EQ(s.FillMode, 2);
  EXPECT_EQ(s.OutlineColor, -1);
  EXPECT_EQ(s.ReflectionHeight, 100);
  EXPECT_EQ(s.Color, 0u);
  f[0] = std::string(31, 'F');
  EXPECT_EQ(mDrawText::ReadTextStyle(f).FaceName, std::string(31, 'F'));
}

TEST(DrawTextGeometry, ImageIsTheTextBlockPlusFifteenPixelsEachSide) {
  const int xHeight = Extent("x").cy;
  ASSERT_GT(xHeight, 0);
  const win::SIZE hello = Extent("Hello & World");
  const int lineH = Extent("Wide line\r\nab").cy;
  struct Case {
    std::string text;
    int wrapW, wrapH;
    int w, h;
  } cases[] = {
      {"Hello & World", 0, 0, int(hello.cx), int(hello.cy)},
      {"", 0, 0, 0, xHeight},
      {"Wide line\r\nab", 0, 0, int(Extent("Wide line").cx), 2 * lineH},
      {"words that wrap at a hundred pixels", 100, 40, 100, 40},
      {"x", 100, 0, int(Extent("x").cx), xHeight},  // one size 0: measured
  };
  for (const Case& c : cases) {
    ScopedDC img = Render(c.text, {}, c.wrapW, c.wrapH);
    EXPECT_EQ(SizeOf(img), (BitmapSize{c.w + 30, c.h + 30})) << c.text;
    // Plain text stays inside its block.
    const Box box = Extent(img.get());
    if (box.l >= 0) {
      EXPECT_GE(box.l, 15) << c.text;
      EXPECT_GE(box.t, 15) << c.text;
      EXPECT_LT(box.b, c.h + 15) << c.text;
    }
  }
  EXPECT_EQ(Extent(Render("").get()), Box{});
}

TEST(DrawTextLayers, OpacityScalesTheTextAndOnlyTheText) {
  ScopedDC full = Render("Opacity", {{6, "255"}});
  ScopedDC half = Render("Opacity", {{6, "255"}, {10, "128"}});
  ScopedDC none = Render("Opacity", {{10, "0"}});
  EXPECT_EQ(Extent(full.get()), Extent(half.get()));
  EXPECT_EQ(Extent(none.get()), Box{});
  int maxFull = 0, maxHalf = 0;
  for (uint32_t p : Pixels(full.get())) maxFull = std::max<int>(maxFull, p >> 24);
  for (uint32_t p : Pixels(half.get())) maxHalf = std::max<int>(maxHalf, p >> 24);
  EXPECT_EQ(maxFull, 255);
  EXPECT_NEAR(maxHalf, 128, 1);
  // The colour is red, premultiplied.
  const Box b = Extent(full.get());
  bool sawRed = false;
  for (int y = b.t; y <= b.b; ++y)
    for (int x = b.l; x <= b.r; ++x)
      if (At(full.get(), x, y) >> 24 == 255) {
        EXPECT_EQ(At(full.get(), x, y) & 0xFFFF, 0u);
        sawRed = true;
      }
  EXPECT_TRUE(sawRed);
}

TEST(DrawTextLayers, GlowIsTheTextShiftedSpreadAndInItsColour) {
  ScopedDC text = Render("Glow");
  // Size 0: one unblurred copy at the glow offset, the text itself invisible.
  ScopedDC glow = Render(
      "Glow",
      {{10, "0"}, {11, "1"}, {12, "16711680"}, {13, "0"}, {14, "255"}, {15, "4"}, {16, "-3"}});
  const BitmapSize s = SizeOf(text);
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) {
      const int sx = x - 4, sy = y + 3;
      const bool inText = sx >= 0 && sy < s.Height && Alpha(text.get(), sx, sy) > 0;
      ASSERT_EQ(Alpha(glow.get(), x, y) > 0, inText) << x << "," << y;
    }
  const Box tb = Extent(text.get());
  // Size 2: spread two pixels each way and blurred four times.
  ScopedDC wide = Render("Glow", {{10, "0"}, {11, "1"}, {13, "2"}, {14, "255"}});
  const Box wb = Extent(wide.get());
  EXPECT_LE(wb.l, tb.l - 2);
  EXPECT_GE(wb.l, tb.l - 6);
  EXPECT_GE(wb.r, tb.r + 2);
  // The blur reuses pixels it has just written, so it carries further right and down.
  EXPECT_LE(wb.r, tb.r + 14);
  // Glow opacity 0 leaves only the text.
  ScopedDC faint = Render("Glow", {{11, "1"}, {13, "2"}, {14, "0"}});
  EXPECT_EQ(Pixels(faint.get()), Pixels(text.get()));
}

TEST(DrawTextLayers, EdgesAreOnePixelCopiesOfTheSidesThatHaveAColour) {
  ScopedDC text = Render("Edge");
  const Box tb = Extent(text.get());
  // Four colours of -1: nothing changes.
  ScopedDC none = Render("Edge", {{17, "1"}});
  EXPECT_EQ(Pixels(none.get()), Pixels(text.get()));
  // Four empty fields: black edges all round, one pixel wide.
  ScopedDC black = Render("Edge", {{6, "255"}, {17, "1"}, {18, ""}, {19, ""}, {20, ""}, {21, ""}});
  EXPECT_EQ(Extent(black.get()), (Box{tb.l - 1, tb.t - 1, tb.r + 1, tb.b + 1}));
  // Only the left edge, in green: one extra column on the left, in green.
  ScopedDC left = Render("Edge", {{17, "1"}, {18, "65280"}});
  const Box lb = Extent(left.get());
  EXPECT_EQ(lb, (Box{tb.l - 1, tb.t, tb.r, tb.b}));
  for (int y = lb.t; y <= lb.b; ++y)
    if (uint32_t p = At(left.get(), lb.l, y)) {
      EXPECT_EQ(p & 0xFF00FF, 0u);
      EXPECT_GT((p >> 8) & 0xFF, 0u);
    }
}

TEST(DrawTextLayers, OutlineSurroundsTheTextOnePixelAllRound) {
  ScopedDC text = Render("Outline");
  const Box tb = Extent(text.get());
  ScopedDC outlined = Render("Outline", {{10, "0"}, {27, "255"}});
  const Box ob = Extent(outlined.get());
  EXPECT_EQ(ob, (Box{tb.l - 1, tb.t - 1, tb.r + 1, tb.b + 1}));
  // Without the text, where the text is solid the outline is cut out.
  for (int y = tb.t; y <= tb.b; ++y)
    for (int x = tb.l; x <= tb.r; ++x)
      if (Alpha(text.get(), x, y) == 255) {
        ASSERT_EQ(Alpha(outlined.get(), x, y), 0) << x << "," << y;
      }
  for (uint32_t p : Pixels(outlined.get())) ASSERT_EQ(p & 0xFFFF, 0u);  // red only
}

TEST(DrawTextLayers, MultiLineTextIsAlignedAndSingleLineTextIsNot) {
  const std::string lines = "W\r\nWWWWWW";
  ScopedDC left = Render(lines, {{7, "0"}});
  ScopedDC right = Render(lines, {{7, "2"}});
  const int lineH = Extent(lines).cy;
  auto rowBox = [&](win::HDC dc, int y0, int y1) {
    int l = 1 << 20, r = -1;
    const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(dc);
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < s.Width; ++x)
        if (Alpha(dc, x, y)) l = std::min(l, x), r = std::max(r, x);
    return std::pair{l, r};
  };
  const auto [ll1, lr1] = rowBox(left.get(), 15, 15 + lineH);
  const auto [ll2, lr2] = rowBox(left.get(), 15 + lineH, 15 + 2 * lineH);
  const auto [rl1, rr1] = rowBox(right.get(), 15, 15 + lineH);
  const auto [rl2, rr2] = rowBox(right.get(), 15 + lineH, 15 + 2 * lineH);
  EXPECT_NEAR(ll1, ll2, 1);
  EXPECT_NEAR(rr1, rr2, 1);
  EXPECT_GT(rl1, ll1 + 20);
  EXPECT_EQ(Pixels(Render("WW", {{7, "2"}}).get()), Pixels(Render("WW", {{7, "0"}}).get()));
}

TEST(DrawTextCustom, RectangleOfALiveSurfaceIsDrawnAtTheMargin) {
  ScopedDC src = Source();
  ScopedDC img = Render(Custom(src.get(), "0;0;9;9"));
  ASSERT_EQ(SizeOf(img), (BitmapSize{40, 40}));
  EXPECT_EQ(Extent(img.get()), (Box{15, 15, 24, 24}));
  EXPECT_EQ(At(img.get(), 15, 15), At(src.get(), 0, 0));
  EXPECT_EQ(At(img.get(), 24, 24), At(src.get(), 9, 9));
  // An offset rectangle, blanks around the form.
  ScopedDC moved = Render("  " + Custom(src.get(), "5;6;14;19") + " ");
  ASSERT_EQ(SizeOf(moved), (BitmapSize{40, 44}));
  EXPECT_EQ(At(moved.get(), 15, 15), At(src.get(), 5, 6));
}

TEST(DrawTextCustom, AnythingButALiveSurfaceWithARectangleInsideIsPlainText) {
  ScopedDC src = Source();
  ScopedDC src24 = Make24(20, 20);
  const std::string bad[] = {
      Custom(src.get(), "0;0;20;9"),      // beyond the right edge
      Custom(src.get(), "0;-1;9;9"),      // above the top
      Custom(src.get(), "3;0;3;9"),       // a single column
      Custom(src.get(), "0;0;9"),         // four fields
      Custom(src.get(), "0;0;9;9;1"),     // six fields
      Custom(src24.get(), "0;0;9;9"),     // not a 32-bit surface
      "-CustomTextDC:123456789;0;0;9;9",  // no such surface
      "-CustomTextDC:0;0;0;9;9",         "-CustomTextDC:",
  };
  for (const std::string& text : bad) {
    ScopedDC img = Render(text);
    const win::SIZE e = Extent(text);
    EXPECT_EQ(SizeOf(img), (BitmapSize{int(e.cx) + 30, int(e.cy) + 30})) << text;
  }
}

// Fill modes on the custom picture: rows 15 to 15 + h - 1 hold the picture.
TEST(DrawTextCustom, TwoColourFillSplitsTheImageAtItsRoundedHalf) {
  ScopedDC src = Source();
  const uint32_t upper = Px(0, 0, 255, 255);  // red (colour 255)
  const uint32_t lower = Px(255, 0, 0, 255);  // blue (colour 16711680)
  struct Case {
    std::string rect;
    std::string offset;
    int firstLowerRow;
  } cases[] = {
      {"0;0;9;9", "0", 20},   // 40 rows: half 20
      {"0;0;9;9", "2", 22},   // boundary moved down
      {"0;0;9;9", "-3", 17},  // and up
      {"0;0;9;16", "0", 23},  // 47 rows: half 24, the lower colour from row 23
  };
  for (const Case& c : cases) {
    ScopedDC img = Render(Custom(src.get(), c.rect),
                          {{22, "1"}, {23, "255"}, {24, "16711680"}, {25, c.offset}});
    const Box box = Extent(img.get());
    for (int y = box.t; y <= box.b; ++y) {
      // Native premultiplication of an opaque colour: 255 becomes 254, twice 253.
      const uint32_t p = At(img.get(), 17, y);
      const uint32_t want = y < c.firstLowerRow ? upper : lower;
      EXPECT_EQ(p >> 24, 255u) << c.rect << " row " << y;
      EXPECT_EQ((p & 0xFFFFFF) != 0, true);
      EXPECT_EQ((p & 0x0000FF) > 200, (want & 0xFF) != 0) << c.rect << " row " << y;
      EXPECT_EQ((p & 0xFF0000) > (200u << 16), (want & 0xFF0000) != 0) << c.rect << " row " << y;
    }
  }
}

TEST(DrawTextCustom, PatternFillTilesThePatternInsideTheShape) {
  ScopedDC src = Source();
  // A 2 x 1 pattern: white then black.
  ScopedDC pattern = Make24(2, 1, {Px(255, 255, 255, 0), Px(0, 0, 0, 0)});
  ScopedDC img = Render(Custom(src.get(), "0;0;9;9"), {{22, "2"}}, 0, 0, pattern.get());
  EXPECT_EQ(Extent(img.get()), (Box{15, 15, 24, 24}));
  EXPECT_GT(At(img.get(), 16, 20) & 0xFF, 200u);    // even column: white
  EXPECT_EQ(At(img.get(), 17, 20) & 0xFFFFFF, 0u);  // odd column: black
  EXPECT_EQ(At(img.get(), 17, 20) >> 24, 255u);
}

TEST(DrawTextCustom, ReflectionMirrorsTheTextBelowItAndFades) {
  ScopedDC src = Source();
  struct Case {
    std::string height, offset;
    int first, last;  // rows that the reflection covers
  } cases[] = {
      // The gradient starts black, so the picture's top row mirrors as transparent.
      {"100", "0", 25, 33},
      {"100", "-5", 20, 28},
      {"50", "0", 25, 28},    // only the lower half of the picture is mirrored
      {"100", "12", 37, 39},  // cut at the bottom edge
  };
  for (const Case& c : cases) {
    // Text opacity 0: the image holds the reflection alone.
    ScopedDC img = Render(Custom(src.get(), "0;0;9;9"),
                          {{10, "0"}, {28, c.height}, {29, c.offset}, {30, "255"}});
    const Box box = Extent(img.get());
    EXPECT_EQ(box, (Box{15, c.first, 24, c.last})) << c.height << "/" << c.offset;
    // Most opaque next to the text, fading downwards.
    if (c.last > c.first + 2) {
      EXPECT_GT(Alpha(img.get(), 20, c.first), Alpha(img.get(), 20, c.last));
    }
  }
  // Text of more than one line gets no reflection.
  EXPECT_EQ(Extent(Render("Ab\r\nCd", {{10, "0"}, {28, "100"}, {30, "255"}}).get()), Box{});
  ScopedDC single = Render("Ab", {{10, "0"}, {28, "100"}, {30, "255"}});
  EXPECT_GE(Extent(single.get()).t, 15 + Extent("Ab").cy - 1);
}

}  // namespace
