// The control side of the hint protocol, through labels on a window with a hint window:
// the hover poll, the delay that counts from the move after entering, one hint at a
// time, and what hides a hint.
#include "HintsTestFixture.h"
#include "controls/menus/cAlphaLabel.h"

namespace hints_test {
namespace {

constexpr win::DWORD kTick = 10;

class LabelWindow : public TestWindow {
 public:
  FakeSkinner ucAlphaSkinner1{*this, nullptr};
  cAlphaLabel lbl1{*this, "lbl1"};
  cAlphaLabel lbl2{*this, "lbl2"};
};

class HintClientTest : public HintsFixture {
 protected:
  void SetUp() override {
    HintsFixture::SetUp();
    window.ucAlphaSkinner1.set_Hints(&hints);
    window.lbl1.Move(10, 10, 80, 20);
    window.lbl2.Move(10, 50, 80, 20);
    window.lbl1.set_HintText("  First hint ");
    window.lbl2.set_HintText("Second hint");
    window.lbl1.set_HintDelay(300);
    window.lbl2.set_HintDelay(300);
    ShowWindowWithHints(window, hints, 100, 100, 300, 200);
  }
  // Screen point inside a label (the window's client area starts at 100, 100).
  static void MoveOver(const cAlphaLabel& l, int dx = 5, int dy = 5) {
    MoveCursor(100 + l.Left() + dx, 100 + l.Top() + dy);
  }
  // Enters a label and moves once more, which starts the delay.
  void Hover(const cAlphaLabel& l) {
    MoveOver(l);
    hl::Advance(kTick);
    MoveOver(l, 6, 6);
  }
  win::HDC Picture(cAlphaLabel& l) { return l.HintPicture(); }

  LabelWindow window;
  frmHints hints;
};

TEST_F(HintClientTest, TextIsTrimmedAndRenderedIntoAPicture) {
  EXPECT_EQ(window.lbl1.HintText(), "First hint");
  EXPECT_NE(window.lbl1.HintPicture(), 0u);
  window.lbl1.set_HintText("   ");
  EXPECT_EQ(window.lbl1.HintPicture(), 0u);
}

TEST_F(HintClientTest, DelayCountsFromTheMoveAfterEntering) {
  MoveOver(window.lbl1);
  hl::Advance(kTick);  // the poll takes the hover, which stops the delay
  EXPECT_EQ(window.lbl1.MouseOver(), std::optional<bool>(true));
  hl::Advance(1000);
  EXPECT_FALSE(*hints.IsHintShowed());
  MoveOver(window.lbl1, 6, 6);
  hl::Advance(290);
  EXPECT_FALSE(*hints.IsHintShowed());
  hl::Advance(20);
  EXPECT_TRUE(*hints.IsHintShowed());
  EXPECT_EQ(hints.ShownDC(), Picture(window.lbl1));
}

TEST_F(HintClientTest, OneHintAtATimeUntilTheFirstHasFadedOut) {
  Hover(window.lbl1);
  hl::Advance(400);
  ASSERT_EQ(hints.ShownDC(), Picture(window.lbl1));
  // The second label takes the hover (the first fades out) and its short delay runs out
  // while the first hint is still fading: refused.
  window.lbl2.set_HintDelay(50);
  Hover(window.lbl2);
  EXPECT_EQ(window.lbl1.MouseOver(), std::optional<bool>(false));
  EXPECT_TRUE(hints.IsHiding());
  hl::Advance(60);
  EXPECT_TRUE(hints.IsHiding());
  hl::Advance(300);
  EXPECT_FALSE(*hints.IsHintShowed());
  EXPECT_FALSE(window.lbl2.DelayRunning());
  // Its next delay shows its own hint.
  MoveOver(window.lbl2, 7, 7);
  hl::Advance(60);
  EXPECT_TRUE(*hints.IsHintShowed());
  EXPECT_EQ(hints.ShownDC(), Picture(window.lbl2));
  // A direct ShowHint of the other label is refused while one is shown.
  window.lbl1.ShowHint();
  EXPECT_EQ(hints.ShownDC(), Picture(window.lbl2));
}

TEST_F(HintClientTest, LeavingFadesTheHintOutAndStopsThePoll) {
  Hover(window.lbl1);
  hl::Advance(400);
  ASSERT_TRUE(*hints.IsHintShowed());
  MoveCursor(100 + 200, 100 + 150);
  hl::Advance(kTick);
  EXPECT_EQ(window.lbl1.MouseOver(), std::optional<bool>(false));
  EXPECT_TRUE(hints.IsHiding());
  EXPECT_FALSE(window.lbl1.PollRunning());
  hl::Advance(300);
  EXPECT_FALSE(*hints.IsHintShowed());
}

TEST_F(HintClientTest, APressHidesTheHintAtOnce) {
  Hover(window.lbl1);
  hl::Advance(400);
  ASSERT_TRUE(*hints.IsHintShowed());
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_FALSE(*hints.IsHintShowed());
  EXPECT_EQ(hints.Alpha(), 0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
}

TEST_F(HintClientTest, DelayOutOfRangeIsIgnoredAndZeroNeverShows) {
  window.lbl1.set_HintDelay(70000);
  EXPECT_EQ(window.lbl1.HintDelay(), 300);
  window.lbl1.set_HintDelay(-1);
  EXPECT_EQ(window.lbl1.HintDelay(), 300);
  window.lbl1.set_HintDelay(0);
  EXPECT_EQ(window.lbl1.HintDelay(), 0);
  Hover(window.lbl1);
  hl::Advance(5000);
  EXPECT_FALSE(*hints.IsHintShowed());
}

TEST_F(HintClientTest, NoHintWhileTheWindowIsInactiveOrWithoutASkinner) {
  TestWindow other;
  other.Show();
  Hover(window.lbl1);
  win::SetActiveWindow(other.hWnd());
  hl::Advance(400);
  EXPECT_FALSE(*hints.IsHintShowed());
  EXPECT_FALSE(window.lbl1.DelayRunning());
  // A window without a hint window: every step is skipped.
  win::SetActiveWindow(window.hWnd());
  window.ucAlphaSkinner1.set_Hints(nullptr);
  Hover(window.lbl2);
  hl::Advance(400);
  window.lbl2.ShowHint();
  window.lbl2.set_HintText("changed");
  EXPECT_FALSE(*hints.IsHintShowed());
}

TEST_F(HintClientTest, ADisabledControlDropsItsHoverAtTheNextPoll) {
  Hover(window.lbl1);
  hl::Advance(400);
  ASSERT_TRUE(*hints.IsHintShowed());
  window.lbl1.set_Enabled(false);
  hl::Advance(kTick);
  EXPECT_EQ(window.lbl1.MouseOver(), std::optional<bool>(false));
  EXPECT_TRUE(hints.IsHiding());
}

TEST_F(HintClientTest, SettingTheTextHidesAShownHintAtOnce) {
  Hover(window.lbl1);
  hl::Advance(400);
  ASSERT_TRUE(*hints.IsHintShowed());
  window.lbl1.set_HintText("New text");
  EXPECT_FALSE(*hints.IsHintShowed());
  EXPECT_FALSE(hints.IsHiding());
}

TEST_F(HintClientTest, OverTheControlIncludesBothFarEdges) {
  const cAlphaLabel& l = window.lbl1;  // at 110, 110 on the screen, 80 x 20
  struct Case {
    int x, y;
    bool over;
  } cases[] = {
      {110, 110, true},  {109, 115, false}, {110, 109, false}, {190, 130, true},
      {191, 120, false}, {150, 131, false}, {150, 130, true},
  };
  for (const Case& c : cases) {
    MoveCursor(c.x, c.y);
    EXPECT_EQ(l.IsMouseOverTheControl(), c.over) << c.x << "," << c.y;
  }
}

TEST_F(HintClientTest, TakingTheHoverClearsItOnEveryOtherControl) {
  window.lbl1.set_MouseOver(true);
  window.lbl2.set_MouseOver(true);
  EXPECT_EQ(window.lbl1.MouseOver(), std::optional<bool>(false));
  EXPECT_EQ(window.lbl2.MouseOver(), std::optional<bool>(true));
}

}  // namespace
}  // namespace hints_test
