// Text is checked by its extent and its place, not by glyph pixels (those depend on the
// installed fonts).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/GdiTestUtil.h"
#include "platform/GdiText.h"

namespace win {
namespace {

using test::MemDC;

// A DC with a font selected; the font is freed with the fixture.
class TextDC : public ::testing::Test {
 protected:
  void SetUp() override { use(-13, FW_NORMAL, "Tahoma"); }
  void TearDown() override {
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    DeleteObject(font_);
  }
  void use(LONG height, LONG weight, const char* face) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, face);
    HFONT f = CreateFontIndirectW(&lf);
    SelectObject(dc_, f);
    if (font_) DeleteObject(font_);
    font_ = f;
  }
  SIZE extent(const std::string& s) {
    SIZE sz;
    EXPECT_TRUE(GetTextExtentPoint32W(dc_, s, -1, &sz));
    return sz;
  }
  RECT calc(const std::string& s, UINT format, LONG width = 1000) {
    RECT r{10, 20, 10 + width, 500};
    DrawTextW(dc_, s, -1, &r, format | DT_CALCRECT);
    return r;
  }
  // The bounding box of the pixels text drew on a cleared surface.
  static RECT inkBox(const MemDC& dc) {
    const Surface& s = dc.surface();
    RECT box{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (dc.at(x, y) != 0) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }

  MemDC dc_{200, 60};
  HFONT font_ = 0;
};

TEST_F(TextDC, HeightConventionAndMetrics) {
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  // Negative height: the character height, so cell height minus internal leading.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // Positive height: the cell height.
  use(20, FW_NORMAL, "Arial");
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  // Points to pixels at 96 dpi, rounded: 8 pt -> 11 px, 10 pt -> 13 px, 9 pt -> 12 px.
  EXPECT_EQ(PointsToPixels(8), 11);
  EXPECT_EQ(PointsToPixels(10), 13);
  EXPECT_EQ(PointsToPixels(9), 12);
  EXPECT_EQ(MulDiv(-10, 96, 72), -13);
}

TEST_F(TextDC, ExtentsAddUpAndDependOnStyle) {
  SIZE empty = extent(""), a = extent("a"), b = extent("Wb"), ab = extent("aWb");
  TEXTMETRICW tm;
  GetTextMetricsW(dc_, &tm);
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, tm.tmHeight);
  EXPECT_GT(a.cx, 0);
  EXPECT_EQ(ab.cx, a.cx + b.cx) << "no kerning: advances add up";
  // count limits the characters (not bytes): "é" is one character of two bytes.
  SIZE one;
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, "\xC3\xA9x", 1, &one));
  EXPECT_EQ(one.cx, extent("\xC3\xA9").cx);
  // A malformed byte counts as one replacement character.
  EXPECT_GT(extent("\xFF").cx, 0);
  SIZE regular = extent("Calculator");
  use(-13, FW_BOLD, "Tahoma");
  EXPECT_GT(extent("Calculator").cx, regular.cx);
  // Monospaced face: every character the same width.
  use(-13, FW_NORMAL, "Courier New");
  EXPECT_EQ(extent("iiii").cx, extent("WWWW").cx);
}

TEST_F(TextDC, CalcRectLinesWrapAndPrefixes) {
  TEXTMETRICW tm;
  GetTextMetricsW(dc_, &tm);
  const LONG h = tm.tmHeight;
  struct Case {
    const char* text;
    UINT format;
    LONG width;          // of the layout rectangle
    const char* widest;  // the line that sets the width
    int lines;
  } cases[] = {
      {"Memory", DT_SINGLELINE, 1000, "Memory", 1},
      {"one\r\ntwo lines", 0, 1000, "two lines", 2},
      {"a\rb\nc", 0, 1000, "a", 3},
      {"one\r\ntwo", DT_SINGLELINE, 1000, "onetwo", 1},  // breaks ignored
      {"&File", 0, 1000, "File", 1},
      {"&File", DT_NOPREFIX, 1000, "&File", 1},
      {"Save && Exit", 0, 1000, "Save & Exit", 1},
      {"", 0, 1000, "", 1},
  };
  for (const Case& c : cases) {
    RECT r = calc(c.text, c.format, c.width);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, extent(c.widest).cx) << c.text;
    EXPECT_EQ(r.bottom - r.top, c.lines * h) << c.text;
  }
  // Word wrapping at a width that holds two words: the third goes to the next line and
  // the blank at the break is dropped.
  LONG twoWords = extent("alpha beta").cx;
  RECT r = calc("alpha beta gamma", DT_WORDBREAK, twoWords);
  EXPECT_EQ(r.bottom - r.top, 2 * h);
  EXPECT_EQ(r.right - r.left, twoWords);
  // A word longer than the line stays whole, or is broken with DT_EDITCONTROL.
  LONG narrow = extent("abc").cx;
  r = calc("abcdefghij", DT_WORDBREAK, narrow);
  EXPECT_EQ(r.bottom - r.top, h);
  EXPECT_EQ(r.right - r.left, extent("abcdefghij").cx);
  r = calc("abcdefghij", DT_WORDBREAK | DT_EDITCONTROL, narrow);
  EXPECT_GE(r.bottom - r.top, 3 * h);
  EXPECT_LE(r.right - r.left, narrow);
  // Tabs expand to stops of eight average character widths.
  TEXTMETRICW m;
  GetTextMetricsW(dc_, &m);
  r = calc("a\tb", DT_EXPANDTABS | DT_SINGLELINE);
  EXPECT_EQ(r.right - r.left, 8 * m.tmAveCharWidth + extent("b").cx);
  // The return value is the text height.
  RECT rr{0, 0, 100, 100};
  EXPECT_EQ(DrawTextW(dc_, "x\r\ny", -1, &rr, DT_CALCRECT), 2 * h);
}

TEST_F(TextDC, AlignmentPlacesTheText) {
  SetTextColor(dc_, RGB(255, 255, 255));
  SetBkMode(dc_, TRANSPARENT);
  const std::string text = "MMMM";
  const LONG w = extent(text).cx;
  TEXTMETRICW tm;
  GetTextMetricsW(dc_, &tm);
  RECT area{20, 5, 180, 55};
  struct Case {
    UINT format;
    LONG left;  // where the text's advance box starts
    LONG top;   // where its line starts
  } cases[] = {
      {DT_LEFT | DT_TOP | DT_SINGLELINE, 20, 5},
      {DT_CENTER | DT_SINGLELINE, 20 + (160 - w) / 2, 5},
      {DT_RIGHT | DT_SINGLELINE, 180 - w, 5},
      {DT_VCENTER | DT_SINGLELINE, 20, 5 + (50 - tm.tmHeight) / 2},
      {DT_BOTTOM | DT_RIGHT | DT_SINGLELINE, 180 - w, 55 - tm.tmHeight},
  };
  for (const Case& c : cases) {
    MemDC target(200, 60);
    HGDIOBJ old = SelectObject(target, font_);
    SetTextColor(target, RGB(255, 255, 255));
    SetBkMode(target, TRANSPARENT);
    RECT r = area;
    DrawTextW(target, text, -1, &r, c.format);
    RECT ink = inkBox(target);
    SelectObject(target, old);
    // The ink of "M" sits within a pixel or two of its advance box, inside the line.
    EXPECT_NEAR(ink.left, c.left, 2) << c.format;
    EXPECT_NEAR(ink.right, c.left + w, 2) << c.format;
    EXPECT_GE(ink.top, c.top) << c.format;
    EXPECT_LE(ink.bottom, c.top + tm.tmHeight) << c.format;
    EXPECT_GT(ink.bottom - ink.top, tm.tmHeight / 2) << c.format;
  }
}

TEST_F(TextDC, ClippingBackgroundAndAlpha) {
  SetTextColor(dc_, RGB(255, 255, 255));
  SetBkMode(dc_, TRANSPARENT);
  // Clipped to the rectangle unless DT_NOCLIP.
  RECT r{10, 10, 20, 40};
  DrawTextW(dc_, "Wide text here", -1, &r, DT_SINGLELINE);
  RECT ink = inkBox(dc_);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 20);
  dc_.fill(0);
  DrawTextW(dc_, "Wide text here", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(inkBox(dc_).right, 40);
  // On a transparent surface the text is a premultiplied picture: no colour above its
  // alpha, solid stems opaque.
  bool opaque = false;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      uint32_t p = dc_.at(x, y), a = p >> 24;
      ASSERT_LE((p >> 16) & 0xFF, a);
      opaque = opaque || a == 255;
    }
  EXPECT_TRUE(opaque);
  // An opaque background fills the text's cell in the background colour.
  dc_.fill(0);
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(0, 0, 255));
  RECT line{0, 0, 200, 60};
  DrawTextW(dc_, "ab", -1, &line, DT_SINGLELINE);
  TEXTMETRICW tm;
  GetTextMetricsW(dc_, &tm);
  EXPECT_EQ(dc_.at(0, tm.tmHeight - 1), 0xFF0000FFu);
  EXPECT_EQ(dc_.at(0, tm.tmHeight), 0u);
  EXPECT_EQ(dc_.at(extent("ab").cx, 0), 0u);
}

TEST_F(TextDC, TextOutDrawsFromItsTopLeftCorner) {
  SetTextColor(dc_, RGB(255, 255, 255));
  SetBkMode(dc_, TRANSPARENT);
  ASSERT_TRUE(TextOutW(dc_, 30, 12, "HH", -1));
  RECT ink = inkBox(dc_);
  TEXTMETRICW tm;
  GetTextMetricsW(dc_, &tm);
  EXPECT_NEAR(ink.left, 30, 2);
  EXPECT_NEAR(ink.right, 30 + extent("HH").cx, 2);
  EXPECT_GE(ink.top, 12);
  EXPECT_LE(ink.bottom, 12 + tm.tmAscent);  // capitals stand on the baseline
}

TEST_F(TextDC, EllipsisKeepsTheLineInside) {
  SetTextColor(dc_, RGB(255, 255, 255));
  SetBkMode(dc_, TRANSPARENT);
  RECT r{0, 0, 60, 30};
  DrawTextW(dc_, "A rather long caption", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  RECT ink = inkBox(dc_);
  EXPECT_LE(ink.right, 60);
  EXPECT_GT(ink.right, 30) << "the text fills the line up to the dots";
}

TEST(Fonts, FaceNamesAreCutAndStored) {
  LOGFONTW lf;
  lf.lfHeight = -11;
  lf.lfItalic = 1;
  std::string longName(40, 'x');
  std::strcpy(lf.lfFaceName, longName.c_str());
  HFONT f = CreateFontIndirectW(&lf);
  ASSERT_NE(f, 0u);
  LOGFONTW back;
  ASSERT_EQ(GetObject(f, sizeof back, &back), int(sizeof back));
  EXPECT_EQ(std::string(back.lfFaceName), std::string(LF_FACESIZE - 1, 'x'));
  EXPECT_EQ(back.lfHeight, -11);
  EXPECT_EQ(back.lfItalic, 1);
  DeleteObject(f);
  HFONT g = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 1, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  ASSERT_EQ(GetObject(g, sizeof back, &back), int(sizeof back));
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(back.lfUnderline, 1);
  EXPECT_STREQ(back.lfFaceName, "Arial");
  DeleteObject(g);
}

}  // namespace
}  // namespace win
