// The skinned label: sizes from its text picture, the kept edge or centre when the text
// changes, the disabled picture, the pictures' place when painted, and mouse pass-through.
#include "HintsTestFixture.h"
#include "controls/menus/cAlphaLabel.h"
#include "graphics/DrawPieces.h"
#include "graphics/ScopedDC.h"
#include "graphics/SurfaceAccess.h"

namespace hints_test {
namespace {

// Checks a skinned label by its measured size, the calls to its handlers and its pixels on the
// headless screen. One fixture holds a window with a single label and the hints form; a test sets
// the label up, changes a property and looks again. Painting is judged by comparing two pixel
// lists of the label's size: one read from the screen, one built by blending the label's own
// picture over the window's background. Both helpers rely on Show placing the window at (100,
// 100).
class OneLabelWindow : public TestWindow {
 public:
  FakeSkinner ucAlphaSkinner1{*this, nullptr};
  cAlphaLabel lbl{*this, "lblTest"};
};

class LabelTest : public HintsFixture {
 protected:
  void Show() { ShowWindowWithHints(window, hints, 100, 100, 400, 200); }
  // The screen pixels of the label's rectangle.
  std::vector<uint32_t> ScreenOfLabel() {
    std::vector<uint32_t> px;
    const cAlphaLabel& l = window.lbl;
    // Pending paints must reach the screen first, or the pixels could predate the last property
    // change.
    hl::Pump();
    for (int y = 0; y < l.Height(); ++y)
      for (int x = 0; x < l.Width(); ++x)
        px.push_back(hl::Screen().pixel(100 + l.Left() + x, 100 + l.Top() + y));
    return px;
  }
  // The label as it should look: the window's plain background with the picture blended
  // at (x, y) of the label.
  std::vector<uint32_t> Expected(win::HDC picture, int x, int y) {
    const cAlphaLabel& l = window.lbl;
    // This point lies 10 pixels inside the window's right and bottom edges. A label that covered
    // it would have its own picture taken for the background.
    const uint32_t background = hl::Screen().pixel(100 + 390, 100 + 190);
    ScopedDC ref(mBuildCopy24to32::Create32BitDC(l.Width(), l.Height()));
    win::Surface* s = surfaceaccess::Surface32(ref.get());
    for (int yy = 0; yy < l.Height(); ++yy)
      for (int xx = 0; xx < l.Width(); ++xx) s->setPixel(xx, yy, background);
    const int w = window.lbl.PictureWidth(), h = window.lbl.PictureHeight();
    drawpieces::Blend(ref.get(), x, y, w, h, picture, 0, 0, w, h, 255);
    std::vector<uint32_t> px;
    // Rows outside, columns inside, as in ScreenOfLabel, because the two lists are compared
    // element by element.
    for (int yy = 0; yy < l.Height(); ++yy)
      for (int xx = 0; xx < l.Width(); ++xx) px.push_back(s->pixel(xx, yy));
    return px;
  }

  OneLabelWindow window;
  frmHints hints;
};

TEST_F(LabelTest, AutoSizeIsThePictureLess16EachWay) {
  window.lbl.Move(20, 20, 10, 10);
  window.lbl.set_AutoSize(true);
  window.lbl.set_Caption("Units");
  Show();
  const cAlphaLabel& l = window.lbl;
  ASSERT_GT(l.PictureWidth(), 30);
  // The picture overhangs the label. Painted at -7, a 60-pixel picture on a 44-pixel label loses 7
  // pixels on the left and 9 on the right.
  EXPECT_EQ(l.Width(), l.PictureWidth() - 16);
  EXPECT_EQ(l.Height(), l.PictureHeight() - 16);
  EXPECT_EQ(l.Left(), 20);
  // A caption with a line break gives a higher picture.
  const int oneLine = l.Height();
  window.lbl.set_Caption("Units\r\nand more");
  EXPECT_GT(l.Height(), oneLine + 5);
}

TEST_F(LabelTest, AGrowingCaptionKeepsTheAlignedEdgeOrCentre) {
  struct Case {
    int alignment;
  } cases[] = {{cAlphaLabel::kAlignLeft}, {cAlphaLabel::kAlignRight}, {cAlphaLabel::kAlignCenter}};
  for (const Case& c : cases) {
    cAlphaLabel& l = window.lbl;
    // One label serves all the cases, so each goes back to the same rectangle with automatic
    // sizing off.
    l.set_AutoSize(false);
    l.Move(100, 20, 60, 20);
    l.set_Alignment(c.alignment);
    l.set_AutoSize(true);
    l.set_Caption("Short");
    // Measured after the short caption has sized the label. centre2 is twice the centre, which
    // keeps it whole: left 100 and width 61 give 261, not 130.5.
    const int left = l.Left(), right = l.Left() + l.Width(), centre2 = 2 * l.Left() + l.Width();
    const int width = l.Width();
    l.set_Caption("A much longer caption");
    EXPECT_GT(l.Width(), width) << c.alignment;
    if (c.alignment == cAlphaLabel::kAlignLeft) {
      EXPECT_EQ(l.Left(), left);
    } else if (c.alignment == cAlphaLabel::kAlignRight) {
      EXPECT_EQ(l.Left() + l.Width(), right);
    } else {
      // 2 in doubled units allows the real centre to shift by one pixel.
      EXPECT_LE(std::abs(2 * l.Left() + l.Width() - centre2), 2);
    }
  }
}

TEST_F(LabelTest, GrowingLabelRaisesResize) {
  int resizes = 0;
  window.lbl.Resize = [&] { ++resizes; };
  window.lbl.set_AutoSize(true);
  Show();
  // Leaves out resizes raised by set_AutoSize or Show.
  const int before = resizes;
  window.lbl.set_Caption("A longer caption than the name");
  EXPECT_GT(resizes, before);
}

TEST_F(LabelTest, PaintsThePictureAtItsAlignedPlace) {
  window.lbl.Move(20, 20, 150, 30);
  window.lbl.set_Caption("Text");
  Show();
  const cAlphaLabel& l = window.lbl;
  ASSERT_NE(l.EnabledPicture(), 0u);
  EXPECT_EQ(ScreenOfLabel(), Expected(l.EnabledPicture(), -7, -7));
  window.lbl.set_Alignment(cAlphaLabel::kAlignRight);
  // A 60-pixel picture starts at 150 - 60 + 7 = 97 and ends at 157, 7 pixels past the label's
  // right edge.
  EXPECT_EQ(ScreenOfLabel(), Expected(l.EnabledPicture(), 150 - l.PictureWidth() + 7, -7));
  window.lbl.set_Alignment(cAlphaLabel::kAlignCenter);
  // Halves go to the even number: a 61-pixel picture gives 44.5 and starts at 44, a 63-pixel one
  // gives 43.5 and also starts at 44.
  EXPECT_EQ(ScreenOfLabel(),
            Expected(l.EnabledPicture(), RoundHalfEven((150 - l.PictureWidth()) / 2.0), -7));
}

TEST_F(LabelTest, DisabledShowsTheOtherPictureAndLetsClicksThrough) {
  int clicks = 0;
  window.lbl.Click = [&](int16_t) { ++clicks; };
  window.lbl.Move(20, 20, 150, 30);
  window.lbl.set_Caption("Text");
  Show();
  const int renders = window.lbl.RenderCount();
  hl::Click(100 + 40, 100 + 30, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(clicks, 1);
  window.lbl.set_Enabled(false);
  // Disabling only switches to a picture that is already rendered.
  EXPECT_EQ(window.lbl.RenderCount(), renders);
  EXPECT_EQ(ScreenOfLabel(), Expected(window.lbl.DisabledPicture(), -7, -7));
  // If the two pictures were equal, the check above could not tell which one was painted.
  EXPECT_NE(ScreenOfLabel(), Expected(window.lbl.EnabledPicture(), -7, -7));
  EXPECT_EQ(win::WindowFromPoint(win::POINT{100 + 40, 100 + 30}), window.hWnd());
  hl::Click(100 + 40, 100 + 30, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(LabelTest, ClickCarriesTheReleasedButton) {
  std::vector<int> buttons;
  window.lbl.Click = [&](int16_t b) { buttons.push_back(b); };
  window.lbl.Move(20, 20, 150, 30);
  Show();
  hl::Click(100 + 40, 100 + 30, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_EQ(buttons, std::vector<int>{2});
}

TEST_F(LabelTest, FontParamsChangeOnlyWhatTheyName) {
  Show();
  cAlphaLabel& l = window.lbl;
  const ControlFont before = l.Font();
  const int renders = l.RenderCount();
  l.FontParams("  ", -1, -1, -1, -1, -1);
  EXPECT_EQ(l.RenderCount(), renders);
  EXPECT_EQ(l.Font(), before);
  l.FontParams("", 0, 1, -1, 0, -1);
  // Several settings in one call cost one render, and size 0 keeps the old size just as -1 does.
  EXPECT_EQ(l.RenderCount(), renders + 1);
  EXPECT_TRUE(l.Font().Bold);
  EXPECT_EQ(l.Font().Name, before.Name);
  EXPECT_EQ(l.Font().Size, before.Size);
  // Here -1 keeps the Bold set by the call before, and 5 turns Italic on as 1 did for Bold.
  l.FontParams("Arial", 12, -1, 5, -1, -1);
  EXPECT_EQ(l.Font().Name, "Arial");
  EXPECT_EQ(l.Font().Size, 12);
  EXPECT_TRUE(l.Font().Bold);
  EXPECT_TRUE(l.Font().Italic);
}

TEST_F(LabelTest, WordWrapBreaksAtTheControlWidth) {
  cAlphaLabel& l = window.lbl;
  l.Move(20, 20, 80, 20);
  l.set_Caption("several words that cannot stand on one line");
  Show();
  const int oneLineHeight = l.PictureHeight();
  l.set_WordWrap(true);
  EXPECT_GT(l.PictureHeight(), oneLineHeight + 10);
  // Compared with the literal 80 because wrapping has already changed the label's own width.
  EXPECT_LE(l.PictureWidth() - 30, 80 - cAlphaLabel::kWrapInset);
  // Wrapped labels take the wrapped width.
  EXPECT_EQ(l.Width(), l.PictureWidth() - 16);
}

TEST_F(LabelTest, AMalformedStyleLeavesThatPictureEmpty) {
  // Entry 1 of the label styles feeds the disabled picture only; it is cut short before Show so
  // that the pictures are made from it.
  std::string* style =
      mSkinModule::g_SkinStore.TextStyles.Find(mSkinModule::TextStyleGroup::Label, 1);
  ASSERT_NE(style, nullptr);
  *style = "Tahoma;8;0";
  Show();
  EXPECT_NE(window.lbl.EnabledPicture(), 0u);
  EXPECT_EQ(window.lbl.DisabledPicture(), 0u);
  window.lbl.set_Enabled(false);  // paints nothing but the background
}

}  // namespace
}  // namespace hints_test
