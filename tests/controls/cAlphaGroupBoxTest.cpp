// The skinned group box: the composed surface's size, where the border starts, where the
// header and its text go for each alignment, and its recomposition on every change.
#include "HintsTestFixture.h"
#include "controls/menus/ControlText.h"
#include "controls/menus/cAlphaGroupBox.h"
#include "controls/menus/cAlphaLabel.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"
#include "graphics/mDrawText.h"

namespace hints_test {
namespace {

class GroupBoxWindow : public TestWindow {
 public:
  FakeSkinner ucAlphaSkinner1{*this, nullptr};
  cAlphaGroupBox fra{*this, "fraTest"};
  cAlphaLabel lbl{*this, "lblOnFrame"};
};

uint32_t PixelOf(win::HDC dc, int x, int y) {
  return surfaceaccess::Surface32(dc)->pixel(x, y);
}
uint32_t AlphaOf(uint32_t px) {
  return px >> 24;
}

class GroupBoxTest : public HintsFixture {
 protected:
  void SetUp() override {
    HintsFixture::SetUp();
    // Header text margins L = R = 4, T = B = 2, offset X = 8.
    SetParam(0, "4");
    SetParam(1, "2");
    SetParam(2, "4");
    SetParam(3, "2");
    SetParam(4, "8");
    SetParam(5, "0");
    window.fra.Move(10, 10, 200, 120);
    window.fra.set_Caption("  Scale  ");
    window.lbl.Move(30, 60, 60, 20);
  }
  static void SetParam(int row, const char* value) {
    mSkinModule::g_SkinStore.GroupBoxParams.Set(mSkinModule::SkinParamTable::kValueColumn, row,
                                                value);
  }
  static void SetHeaderAlignment(int a) {
    std::string* style =
        mSkinModule::g_SkinStore.TextStyles.Find(mSkinModule::TextStyleGroup::GroupBoxHeader, 0);
    auto fields = *mDrawText::SplitTextStyle(*style);
    fields[7] = std::to_string(a);
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i ? ";" : "") + fields[i];
    *style = joined;
  }
  // The text block size of the caption in the header style.
  static win::SIZE TextSize(const cAlphaGroupBox& g) {
    ScopedDC text(CreateControlTextDC(
        g.Caption(),
        mSkinModule::g_SkinStore.TextStyles(mSkinModule::TextStyleGroup::GroupBoxHeader, 0), 0,
        g.Font(), std::nullopt, 0, 0));
    const BitmapSize s = mBuildCopy24to32::GetDCBitmapSize(text.get());
    return {s.Width - 30, s.Height - 30};
  }
  void Show() { ShowWindowWithHints(window, hints, 100, 100, 400, 300); }

  GroupBoxWindow window;
  frmHints hints;
};

TEST_F(GroupBoxTest, WithoutCaptionOnlyTheBorderFromTheTopEdge) {
  window.fra.set_Caption("   ");
  Show();
  const cAlphaGroupBox& g = window.fra;
  EXPECT_EQ(g.Caption(), "");
  ASSERT_NE(g.UserControlDC(), 0u);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(g.UserControlDC()), (BitmapSize{200, 120}));
  EXPECT_EQ(g.BorderTop(), 0);
  EXPECT_LT(g.HeaderRect().right, g.HeaderRect().left);
  // The border's corner picture stands at the top-left corner, 1:1.
  const auto& border = mSkinModule::g_SkinPictures("GroupBox", "BorderImage").Column[0];
  EXPECT_EQ(PixelOf(g.UserControlDC(), 0, 0), PixelOf(border.DC, 0, 0));
  EXPECT_EQ(PixelOf(g.UserControlDC(), 199, 119),
            PixelOf(border.DC, border.Width - 1, border.Height - 1));
}

TEST_F(GroupBoxTest, HeaderPlaceByAlignment) {
  Show();
  const int W = 200;
  struct Case {
    int alignment;
  } cases[] = {{0}, {1}, {2}};
  for (const Case& c : cases) {
    SetHeaderAlignment(c.alignment);
    window.fra.UpdateControlStyle();
    const cAlphaGroupBox& g = window.fra;
    const win::SIZE t = TextSize(g);
    const int w = t.cx, h = t.cy;
    SCOPED_TRACE(c.alignment);
    EXPECT_EQ(g.BorderTop(), RoundHalfEven(h / 2.0 + 4));
    const win::RECT r = g.HeaderRect();
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, h + 4 - 1);
    EXPECT_EQ(r.right - r.left + 1, 4 + w + 4);
    const int c2 = RoundHalfEven((W - w) / 2.0);
    const int wantLeft = c.alignment == 0 ? 8 : c.alignment == 1 ? c2 - 4 : W - 8 - (4 + 4 + w);
    EXPECT_EQ(r.left, wantLeft);
    const int wantTextX = c.alignment == 0   ? 8 + 4 - 15
                          : c.alignment == 1 ? RoundHalfEven((W - (w + 30)) / 2.0)
                                             : W - 8 - 4 - w - 15;
    EXPECT_EQ(g.TextPicturePlace().x, wantTextX);
    EXPECT_EQ(g.TextPicturePlace().y, 2 - 15);
    // The border is removed under the header (the built-in skin has no header picture):
    // the header's first column is transparent on the border's top row, while the border
    // shows just outside the header.
    EXPECT_EQ(AlphaOf(PixelOf(g.UserControlDC(), r.left, g.BorderTop())), 0u);
    EXPECT_GT(AlphaOf(PixelOf(g.UserControlDC(), r.left - 2, g.BorderTop())), 0u);
    // The text is there: some pixel of the text block is opaque.
    uint32_t maxAlpha = 0;
    for (int y = 2; y < 2 + h; ++y)
      for (int x = r.left + 4; x < r.left + 4 + w; ++x)
        maxAlpha = std::max(maxAlpha, AlphaOf(PixelOf(g.UserControlDC(), x, y)));
    EXPECT_GT(maxAlpha, 128u);
  }
}

TEST_F(GroupBoxTest, TopWideHeaderSpansTheWidthButKeepsTheTextPlace) {
  Show();
  const win::POINT before = window.fra.TextPicturePlace();
  SetParam(5, "1");
  window.fra.UpdateControlStyle();
  const win::RECT r = window.fra.HeaderRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 199);
  EXPECT_EQ(window.fra.TextPicturePlace().x, before.x);
  // The whole header band is cleared of the border.
  EXPECT_EQ(AlphaOf(PixelOf(window.fra.UserControlDC(), 199, window.fra.BorderTop())), 0u);
}

TEST_F(GroupBoxTest, RecomposesOnResizeDisableAndCaption) {
  Show();
  cAlphaGroupBox& g = window.fra;
  int resizes = 0;
  g.Resize = [&] {
    ++resizes;
    // Raised once the frame is composed again.
    EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(g.UserControlDC()).Width, g.Width());
  };
  g.Move(10, 10, 150, 90);
  EXPECT_GE(resizes, 1);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(g.UserControlDC()), (BitmapSize{150, 90}));
  // Disabled: the header text in the disabled style.
  const win::RECT r = g.HeaderRect();
  std::vector<uint32_t> enabledHeader, disabledHeader;
  for (int x = r.left; x <= r.right; ++x)
    for (int y = r.top; y <= r.bottom; ++y)
      enabledHeader.push_back(PixelOf(g.UserControlDC(), x, y));
  g.set_Enabled(false);
  for (int x = r.left; x <= r.right; ++x)
    for (int y = r.top; y <= r.bottom; ++y)
      disabledHeader.push_back(PixelOf(g.UserControlDC(), x, y));
  EXPECT_NE(enabledHeader, disabledHeader);
  // Reached through the common contract as the controls on it read it.
  vb::Object& asObject = g;
  EXPECT_EQ(asObject.UserControlDC(), g.UserControlDC());
}

TEST_F(GroupBoxTest, AControlOnItShowsTheFrameUnderItsTransparentParts) {
  window.lbl.set_Caption("");
  Show();
  // The label, with an empty caption, shows what lies beneath it: the frame's pixels
  // over the window's background. At the group box's left border column under the
  // label the screen matches the screen over the same border row outside the label.
  window.lbl.Move(5, 60, 30, 20);  // covers the frame's left border (x = 10..)
  window.lbl.Refresh();
  hl::Pump();
  const int borderX = 100 + 10;  // screen column of the frame's left edge
  const uint32_t underLabel = hl::Screen().pixel(borderX + 1, 100 + 70);
  const uint32_t besideLabel = hl::Screen().pixel(borderX + 1, 100 + 100);
  EXPECT_EQ(underLabel, besideLabel);
  // After a change of the caption the label still sees the new frame.
  window.fra.set_Caption("Other caption");
  window.lbl.Refresh();
  hl::Pump();
  EXPECT_EQ(hl::Screen().pixel(borderX + 1, 100 + 70), besideLabel);
}

}  // namespace
}  // namespace hints_test
