// The skinned tab strip: staged edits and their one-second window, the row layout
// (table of equal tabs), the front row, its pictures by tab kind, the composed strip, and
// selection and tab hints by mouse.
#include "HintsTestFixture.h"
#include "controls/menus/cAlphaTabStrip.h"
#include "graphics/SurfaceAccess.h"

namespace hints_test {
namespace {

constexpr win::DWORD kTick = 10;

class TabWindow : public TestWindow {
 public:
  FakeSkinner ucAlphaSkinner1{*this, nullptr};
  cAlphaTabStrip tabs{*this, "tabMain"};
};

uint32_t PixelOf(win::HDC dc, int x, int y) {
  return surfaceaccess::Surface32(dc)->pixel(x, y);
}

class TabStripTest : public HintsFixture {
 protected:
  void SetUp() override {
    HintsFixture::SetUp();
    window.ucAlphaSkinner1.set_Hints(&hints);
    strip().Move(10, 10, 300, 200);
    ShowWindowWithHints(window, hints, 100, 100, 400, 300);
  }
  cAlphaTabStrip& strip() { return window.tabs; }
  // n tabs of the same caption, applied.
  void AddEqualTabs(int n) {
    for (int i = 0; i < n; ++i)
      strip().AddTab("Tabs", "k" + std::to_string(i), "hint " + std::to_string(i));
    strip().ApplyChanges();
  }
  // The natural width of a tab of the equal set.
  int Natural() const { return window.tabs.Tabs()[0].TextWidth + 12; }
  std::vector<int> Rows() const {
    std::vector<int> r;
    for (const auto& t : window.tabs.Tabs()) r.push_back(t.Row);
    return r;
  }
  std::vector<int> DisplayRows() const {
    std::vector<int> r;
    for (const auto& t : window.tabs.Tabs()) r.push_back(t.DisplayRow);
    return r;
  }
  // Screen point of a control point of the strip.
  static void MoveTo(int x, int y) { MoveCursor(100 + 10 + x, 100 + 10 + y); }

  TabWindow window;
  frmHints hints;
};

TEST_F(TabStripTest, StagedCaptionsAreTrimmedAndCut) {
  cAlphaTabStrip& s = strip();
  EXPECT_EQ(s.TabCount(), 0);
  s.AddTab("", "first");
  s.AddTab("  " + std::string(40, 'x') + "  ", " key ", " tip ");
  EXPECT_EQ(s.StagedTabs().size(), 1u);  // the empty record 0 was overwritten
  EXPECT_EQ(s.GetTabText(0), std::string(32, 'x'));
  EXPECT_EQ(s.TabKeyByIndex(0), "key");
  EXPECT_EQ(s.TabToolTipText(0), "tip");
  s.AddTab("Ünïcödé caption that is rather long here", "u");
  EXPECT_EQ(s.GetTabText(1), "Ünïcödé caption that is rather l");
  EXPECT_EQ(s.TabTextByKey(" u "), s.GetTabText(1));
  EXPECT_EQ(s.TabTextByKey("U"), "");
  EXPECT_EQ(s.GetTabText(5), "");
  s.SetTabText(7, "ignored");
  s.ApplyChanges();
  EXPECT_EQ(s.TabCount(), 2);
  for (int i = 0; i < 200; ++i) s.AddTab("T" + std::to_string(i), "");
  EXPECT_EQ(s.StagedTabs().size(), 128u);
}

TEST_F(TabStripTest, UnappliedEditsAreRevertedAfterOneSecond) {
  AddEqualTabs(3);
  strip().SetTabText(1, "Changed");
  EXPECT_EQ(strip().GetTabText(1), "Changed");
  // Removal is refused while edits are staged.
  strip().RemoveTab(0);
  strip().RemoveAllTabs();
  EXPECT_EQ(strip().Tabs().size(), 3u);
  hl::Advance(990);
  EXPECT_EQ(strip().GetTabText(1), "Changed");
  hl::Advance(20);
  EXPECT_EQ(strip().GetTabText(1), "Tabs");
  EXPECT_FALSE(strip().ChangesPending());
}

TEST_F(TabStripTest, RowsOfEqualTabs) {
  AddEqualTabs(1);
  const int a = Natural();
  struct Case {
    int tabs;
    int perRow;  // tabs that fit one row
    std::vector<int> rows;
  } cases[] = {
      {4, 4, {1, 1, 1, 1}},
      {5, 4, {1, 1, 2, 2, 2}},           // two tabs flow into the short last row
      {8, 3, {1, 1, 1, 2, 2, 3, 3, 3}},  // only between the last two rows
      {6, 2, {1, 1, 2, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabs);
    strip().RemoveAllTabs();
    strip().Move(10, 10, c.perRow * a + 3 + 4, 200);  // usable width: perRow tabs + 3
    AddEqualTabs(c.tabs);
    EXPECT_EQ(Rows(), c.rows);
    const int U = strip().Width() - 4;
    if (c.rows.back() == 1) {
      for (const auto& t : strip().Tabs()) EXPECT_EQ(t.SpaceLeft + t.SpaceRight, 12);
      continue;
    }
    // Several rows: each is justified to the usable width, the spare pixels spent left to
    // right, one on each side per tab.
    for (int row = 1; row <= c.rows.back(); ++row) {
      int sum = 0;
      std::vector<std::pair<int, int>> spaces;
      for (const auto& t : strip().Tabs())
        if (t.Row == row) {
          sum += t.Width();
          spaces.push_back({t.SpaceLeft, t.SpaceRight});
        }
      EXPECT_EQ(sum, U) << row;
      for (size_t i = 1; i < spaces.size(); ++i) {
        EXPECT_GE(spaces[i - 1].first + spaces[i - 1].second, spaces[i].first + spaces[i].second);
        EXPECT_GE(spaces[i].first, spaces[i].second);
      }
    }
  }
}

TEST_F(TabStripTest, ThreeTabRowOfSpareThreePixels) {
  AddEqualTabs(1);
  const int a = Natural();
  strip().RemoveAllTabs();
  strip().Move(10, 10, 3 * a + 3 + 4, 200);
  AddEqualTabs(6);  // rows of 3 and 3, each 3 pixels short
  std::vector<std::pair<int, int>> spaces;
  for (int i = 0; i < 3; ++i)
    spaces.push_back({strip().Tabs()[i].SpaceLeft, strip().Tabs()[i].SpaceRight});
  EXPECT_EQ(spaces, (std::vector<std::pair<int, int>>{{7, 7}, {7, 6}, {6, 6}}));
}

TEST_F(TabStripTest, TheSelectedRowComesToTheFront) {
  AddEqualTabs(1);
  const int a = Natural();
  strip().RemoveAllTabs();
  strip().Move(10, 10, 2 * a + 3 + 4, 200);
  AddEqualTabs(6);  // rows 1, 2, 3 with tab 0 selected: its row is the front row
  EXPECT_EQ(strip().RowCount(), 3);
  EXPECT_EQ(DisplayRows(), (std::vector<int>{3, 3, 1, 1, 2, 2}));
  std::vector<int> clicks;
  strip().TabClick = [&](int16_t t) { clicks.push_back(t); };
  strip().set_SelectedTab(3);
  EXPECT_EQ(DisplayRows(), (std::vector<int>{2, 2, 3, 3, 1, 1}));
  // Out of range: the selection stays, yet the host hears of it.
  strip().set_SelectedTab(9);
  EXPECT_EQ(strip().SelectedTab(), 3);
  EXPECT_EQ(clicks, (std::vector<int>{3, 9}));
}

TEST_F(TabStripTest, ALongCaptionWidensTheControl) {
  strip().Move(10, 10, 40, 200);
  strip().AddTab("A rather long caption", "long");
  strip().ApplyChanges();
  EXPECT_EQ(strip().MinimumWidth(), strip().Tabs()[0].TextWidth + 16);
  EXPECT_EQ(strip().Width(), strip().MinimumWidth());
}

TEST_F(TabStripTest, RemovingTabsKeepsASelectionAndEndsEmpty) {
  AddEqualTabs(3);
  strip().set_SelectedTab(1);
  strip().RemoveTab(1);
  EXPECT_EQ(strip().Tabs().size(), 2u);
  EXPECT_EQ(strip().SelectedTab(), 1);  // the tab that followed it
  EXPECT_EQ(strip().TabKeyByIndex(1), "k2");
  strip().RemoveTab(1);
  EXPECT_EQ(strip().SelectedTab(), 0);
  strip().RemoveTab(0);
  EXPECT_EQ(strip().TabCount(), 0);
  EXPECT_EQ(strip().RowCount(), 0);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(strip().PaneDC()), (BitmapSize{300, 200}));
}

TEST_F(TabStripTest, TabKindsAndPictureSizes) {
  AddEqualTabs(1);
  EXPECT_EQ(strip().KindOf(0), cAlphaTabStrip::TabKind::LeftMost);
  const int a = Natural();
  strip().RemoveAllTabs();
  strip().Move(10, 10, 3 * a + 3 + 4, 200);
  AddEqualTabs(5);  // rows [0, 1] and [2, 3, 4]
  using K = cAlphaTabStrip::TabKind;
  const std::vector<K> kinds{K::LeftMost, K::RightMost, K::LeftMost, K::Middle, K::RightMost};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(strip().KindOf(i), kinds[static_cast<size_t>(i)]) << i;
  const auto& t = strip().Tabs()[3];
  const int w = t.Width();
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(t.TabImageDC[0]), (BitmapSize{w, 18}));
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(t.TabImageDC[1]), (BitmapSize{w, 18}));
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(t.TabImageDC[2]), (BitmapSize{w + 4, 22}));
  // Corners come 1:1 from the state's third of the skin picture: the left-most picture for
  // tab 0, the middle one for tab 3.
  const auto& left = mSkinModule::g_SkinPictures("TabStrip", "LeftMostTabImage").Column[0];
  const auto& middle = mSkinModule::g_SkinPictures("TabStrip", "TabsImage").Column[0];
  ASSERT_NE(left.DC, 0u);
  ASSERT_NE(middle.DC, 0u);
  EXPECT_EQ(PixelOf(strip().Tabs()[0].TabImageDC[0], 0, 0), PixelOf(left.DC, 0, 0));
  EXPECT_EQ(PixelOf(t.TabImageDC[1], 0, 17),
            PixelOf(middle.DC, RoundHalfEven(middle.Width / 3.0), middle.Height - 1));
  EXPECT_EQ(PixelOf(t.TabImageDC[2], w + 3, 0), PixelOf(middle.DC, middle.Width - 1, 0));
}

TEST_F(TabStripTest, ComposedStripPlacesPaneAndTabs) {
  AddEqualTabs(3);
  hl::Pump();
  const win::HDC ucdc = strip().UserControlDC();
  ASSERT_NE(ucdc, 0u);
  EXPECT_EQ(mBuildCopy24to32::GetDCBitmapSize(ucdc), (BitmapSize{300, 200}));
  const int R = strip().RowCount();
  ASSERT_EQ(R, 1);
  // The pane from y = R*18 + 2; its bottom-left corner pixel is the pane picture's.
  const BitmapSize pane = mBuildCopy24to32::GetDCBitmapSize(strip().PaneDC());
  EXPECT_EQ(pane, (BitmapSize{300, 200 - 18 - 2}));
  EXPECT_EQ(PixelOf(ucdc, 0, 199), PixelOf(strip().PaneDC(), 0, pane.Height - 1));
  // Tab 1 (normal) at (x + 2, 2); the selected tab 0 at (0, 0), drawn last.
  const win::RECT r1 = strip().TabRect(1);
  EXPECT_EQ(r1.left, strip().Tabs()[0].Width() + 2);
  EXPECT_EQ(r1.top, 2);
  EXPECT_EQ(PixelOf(ucdc, r1.left + r1.right / 2, 2 + 1),
            PixelOf(strip().Tabs()[1].TabImageDC[0], r1.right / 2, 1));
  EXPECT_EQ(PixelOf(ucdc, 1, 0), PixelOf(strip().Tabs()[0].TabImageDC[2], 1, 0));
}

TEST_F(TabStripTest, PressOnATabClicksBeforeSelecting) {
  AddEqualTabs(3);
  std::vector<std::pair<int, int>> seen;  // new tab, selection seen in the handler
  strip().TabClick = [&](int16_t t) { seen.push_back({t, strip().SelectedTab()}); };
  int downs = 0;
  strip().MouseDown = [&](int16_t, int16_t, float, float) { ++downs; };
  const win::RECT r2 = strip().TabRect(2);
  MoveTo(r2.left + 5, r2.top + 5);
  EXPECT_EQ(strip().HotTab(), 2);
  // The right button neither selects nor clicks a tab.
  hl::MouseDown(win::VK_RBUTTON);
  hl::MouseUp(win::VK_RBUTTON);
  hl::Pump();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(strip().SelectedTab(), 0);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 0}}));
  EXPECT_EQ(strip().SelectedTab(), 2);
  EXPECT_EQ(downs, 2);
  // Pressing the selected tab again raises no TabClick.
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(seen.size(), 1u);
  // Leaving the rows drops the hot tab.
  MoveTo(150, 150);
  EXPECT_EQ(strip().HotTab(), -1);
}

TEST_F(TabStripTest, TabHintsFollowTheTabUnderTheCursor) {
  AddEqualTabs(3);
  strip().set_TabHintDelay(500);
  const win::RECT r0 = strip().TabRect(0), r1 = strip().TabRect(1);
  MoveTo(r0.left + 5, 8);
  hl::Advance(300);
  // Moving to the next tab within the delay does not restart it.
  MoveTo(r1.left + 5, 8);
  hl::Advance(220);
  ASSERT_TRUE(*hints.IsHintShowed());
  EXPECT_EQ(hints.ShownDC(), strip().Tabs()[1].ToolTipDC);
  // From 300 ms up, a tab change fades the previous tab's hint out.
  MoveTo(r0.left + 5, 8);
  EXPECT_TRUE(hints.IsHiding());
  hl::Advance(600);
  EXPECT_EQ(hints.ShownDC(), strip().Tabs()[0].ToolTipDC);
  // Below 300 ms it goes at once.
  strip().set_TabHintDelay(100);
  MoveTo(r1.left + 5, 8);
  EXPECT_FALSE(*hints.IsHintShowed());
  EXPECT_FALSE(hints.IsHiding());
}

TEST_F(TabStripTest, OwnHintOnlyOverThePane) {
  AddEqualTabs(2);
  strip().set_HintText("Strip hint");
  strip().set_HintDelay(200);
  strip().set_ShowTabHints(false);
  MoveTo(150, 100);  // enters: the poll takes the hover
  hl::Advance(kTick);
  MoveTo(151, 100);  // over the pane: the delay runs
  hl::Advance(100);
  MoveTo(strip().TabRect(1).left + 3, 5);  // over the rows: stopped
  EXPECT_FALSE(strip().DelayRunning());
  hl::Advance(300);
  EXPECT_FALSE(*hints.IsHintShowed());
  MoveTo(150, 120);
  hl::Advance(210);
  EXPECT_TRUE(*hints.IsHintShowed());
  EXPECT_EQ(hints.ShownDC(), strip().HintPicture());
}

}  // namespace
}  // namespace hints_test

namespace hints_test {
namespace {

TEST_F(TabStripTest, PublicMembersByName) {
  AddEqualTabs(3);
  const vb::MemberTable& m = strip().Members();
  EXPECT_EQ(m.get("TabCount").value, std::optional<std::string>("3"));
  EXPECT_TRUE(m.set("SelectedTab", "2").ok);
  EXPECT_EQ(strip().SelectedTab(), 2);
  EXPECT_EQ(m.call("TabKeyByIndex", {"1"}).value, std::optional<std::string>("k1"));
  EXPECT_TRUE(m.set("HintText", "  By name ").ok);
  EXPECT_EQ(strip().HintText(), "By name");
  EXPECT_EQ(hints.Members().get("IsHintShowed").ok, true);
}

}  // namespace
}  // namespace hints_test

namespace hints_test {
namespace {

TEST_F(TabStripTest, DisabledStripLetsPressesThroughItsEmptyParts) {
  AddEqualTabs(2);
  int downs = 0;
  strip().MouseDown = [&](int16_t, int16_t, float, float) { ++downs; };
  const win::RECT r1 = strip().TabRect(1);
  const int emptyX = r1.left + r1.right + 20;  // beside the last tab, above the pane
  hl::Pump();
  ASSERT_EQ(PixelOf(strip().UserControlDC(), emptyX, 5) >> 24, 0u);
  MoveTo(emptyX, 5);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(downs, 1);  // enabled: the whole strip takes the mouse
  EXPECT_EQ(window.mouseDowns, 0);
  strip().set_Enabled(false);
  hl::Pump();
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(window.mouseDowns, 1);
  EXPECT_EQ(strip().MouseOver(), std::optional<bool>(false));
}

}  // namespace
}  // namespace hints_test
