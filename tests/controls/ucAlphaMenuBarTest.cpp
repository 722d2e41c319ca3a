// The menu bar on a form: opening drop-downs with the mouse, switching between bar
// items, the fade-in on the virtual clock, choosing rows with the mouse and the keys,
// the ways a menu closes, popups opened anywhere on screen, and the chosen row's
// fade-out in the glow window.
#include <algorithm>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "controls/TimerRests.h"
#include "controls/menus/frmPopupMenu.h"
#include "controls/menus/ucAlphaMenuBar.h"
#include "platform/Compositor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Surface.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "runtime/FormClasses.h"
#include "services/mSkinModuleServices.h"

namespace {

namespace hl = win::headless;
using Events = std::vector<std::string>;
using controls_test::TimerRests;

// The host form's place on the screen, in pixels.
constexpr int kFormX = 100, kFormY = 100, kFormW = 400, kFormH = 300;

// A glow window as the menu bar sees it: records the alphas it is shown with.
class FakeGlow : public vb::Form {
 public:
  FakeGlow() : vb::Form("frmGlowing") { set_BorderStyle(0); }
  static std::vector<int>& Alphas() {
    static std::vector<int> alphas;
    return alphas;
  }
  void RenderButtonGlow(win::HDC, int32_t, int32_t, int32_t, int32_t, uint8_t a) override {
    Alphas().push_back(a);
  }

 protected:
  // Like the real glow window, it lets the mouse through.
  void Form_Load() override {
    win::SetWindowLong(hWnd(), win::GWL_EXSTYLE,
                       win::GetWindowLong(hWnd(), win::GWL_EXSTYLE) | win::WS_EX_TRANSPARENT);
  }
};

class HostForm : public vb::Form {
 public:
  HostForm() : vb::Form("frmHost") {
    set_BorderStyle(0);
    Move(kFormX * vb::kTwipsPerPixel, kFormY * vb::kTwipsPerPixel, kFormW * vb::kTwipsPerPixel,
         kFormH * vb::kTwipsPerPixel);
    bar.Move(0, 0, kFormW, 19);
    bar.MenuItemClick = [this](int32_t s, int32_t i) {
      events.push_back("MenuItemClick " + std::to_string(s) + " " + std::to_string(i));
    };
    bar.MenuBarItemClick = [this](int32_t s) {
      events.push_back("MenuBarItemClick " + std::to_string(s));
    };
  }
  ucAlphaMenuBar bar{*this, "ucAlphaMenuBar1"};
  Events events;

 protected:
  void Form_MouseDown(int b, int, float x, float y) override {
    events.push_back("Form.MouseDown " + std::to_string(b) + " " + std::to_string(int(x)) + "," +
                     std::to_string(int(y)));
  }
  void Form_MouseUp(int b, int, float, float) override {
    events.push_back("Form.MouseUp " + std::to_string(b));
  }
};

class MenuBar : public menus_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    vb::FormClasses::ResetForTests();
    vb::FormClasses::Register<FakeGlow>("frmGlowing");
    FakeGlow::Alphas().clear();
    host_ = &vb::NewForm<HostForm>();
    ucAlphaMenuBar& b = host_->bar;
    b.InitializeMode();
    b.AddMenu("Edit");  // 0
    b.AddMenuItem(0, "Copy", "Ctrl+C");
    b.AddMenuItem(0, "Paste", "Ctrl+V", false);
    b.AddSeparator(0);
    b.AddMenuItem(0, "Convert to...", "");
    b.AddMenu("View");  // 1
    b.AddMenuItem(1, "Standard", "");
    b.AddMenuItem(1, "Scientific", "", true, true);
    b.AddMenu("Tools");  // 2: empty
    b.AddMenu("Help");   // 3: begins with a separator
    b.AddSeparator(3);
    b.AddMenuItem(3, "About", "");
    b.AddMenu("");  // 4: a popup only
    b.AddMenuItem(4, "Show", "");
    b.AddMenuItem(4, "Exit", "");
    b.ApplyChanges();
    host_->Show();
    hl::Advance(20);  // the bar window is taken out of the form
    // The form skinner's part: the bar over the top of the form, opaque, active look.
    mSkinModule::SetWindowAlpha(b.hWnd(), 255);
    win::SetWindowPos(b.hWnd(), 0, kFormX, kFormY, kFormW, 19,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    b.set_IsParentWindowActive(true);
    b.UpdateControlStyle();
    hl::Advance(200);
    host_->events.clear();
  }
  ucAlphaMenuBar& bar() { return host_->bar; }
  frmPopupMenu& popup() { return *bar().PopupWindow(); }
  // Screen point of the middle of bar item s.
  win::POINT ItemPoint(int s) {
    int x = kFormX;
    for (int i = 0; i < s; ++i) x += bar().BarItemSize(i).Width;
    return {x + bar().BarItemSize(s).Width / 2, kFormY + 9};
  }
  // Screen point of the middle of row r of the open popup (built-in row geometry).
  win::POINT RowPoint(int r, const std::vector<int>& heights) {
    win::RECT pr{};
    win::GetWindowRect(popup().hWnd(), &pr);
    int y = 17;
    for (int i = 0; i < r; ++i) y += heights[size_t(i)] + 1;
    return {pr.left + 60, pr.top + y + heights[size_t(r)] / 2};
  }
  bool PopupShown() { return win::IsWindowVisible(popup().hWnd()) != 0; }
  void OpenByPress(int s) {
    const win::POINT p = ItemPoint(s);
    hl::MouseMove(p.x, p.y);
    hl::MouseDown(win::VK_LBUTTON);
    hl::Pump();
  }
  // Moves the pointer there and lets the popup's edge and capture checks see it.
  void PointAt(win::POINT p) {
    hl::MouseMove(p.x, p.y);
    hl::Advance(20);
    hl::MouseMove(p.x, p.y);
    hl::Advance(20);
  }
  void ReleaseAt(win::POINT p) {
    PointAt(p);
    hl::MouseUp(win::VK_LBUTTON);
    hl::Pump();
  }

  HostForm* host_ = nullptr;
};

const std::vector<int> kEditRows = {21, 21, 2, 21};

TEST_F(MenuBar, BarWindowIsTakenOutOfTheFormWithItsPictureBox) {
  const win::HWND h = bar().hWnd();
  EXPECT_FALSE(win::GetWindowLong(h, win::GWL_STYLE) & win::WS_CHILD);
  EXPECT_EQ(static_cast<win::HWND>(win::GetWindowLongPtr(h, win::GWL_HWNDPARENT)), host_->hWnd());
  auto* drawer = host_->Controls()["tempMenuBarDrawer"];
  ASSERT_NE(drawer, nullptr);
  EXPECT_FALSE(drawer->Enabled());
  EXPECT_EQ(drawer->Width(), kFormW);
  EXPECT_EQ(drawer->Height(), 19);
}

TEST_F(MenuBar, PressOpensAtOnceReleaseKeepsOpenAndThePopupFadesIn) {
  OpenByPress(0);
  EXPECT_TRUE(bar().IsMenuOpen());
  EXPECT_TRUE(PopupShown());
  EXPECT_FALSE(host_->Enabled());
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 0"}));
  // The drop-down sits under its item, moved by the skin's offsets (-14, -14).
  win::RECT pr{};
  win::GetWindowRect(popup().hWnd(), &pr);
  EXPECT_EQ(pr.left, kFormX - 14);
  EXPECT_EQ(pr.top, kFormY + 19 - 14);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_TRUE(bar().IsMenuOpen());
  // 17 more every 10 ms up to 255, then one last drawing at full alpha.
  std::vector<int> alphas;
  for (int i = 0; i < 17; ++i) {
    hl::Advance(10);
    alphas.push_back(bar().PopupAlpha());
  }
  std::vector<int> want;
  for (int a = 17; a <= 255; a += 17) want.push_back(a);
  const auto first = std::find(alphas.begin(), alphas.end(), 17);
  ASSERT_NE(first, alphas.end());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), first));
  EXPECT_FALSE(bar().IsTimerRunning(ucAlphaMenuBar::TimerShowMenu));
  // The popup window took the section's size.
  win::GetWindowRect(popup().hWnd(), &pr);
  EXPECT_EQ(pr.right - pr.left, bar().PopupSize(0).Width);
  EXPECT_EQ(pr.bottom - pr.top, bar().PopupSize(0).Height);
  // The open item is pressed, the others normal.
  EXPECT_EQ(bar().BarItemAlphas()[0].Pressed, 255);
  EXPECT_EQ(bar().BarItemAlphas()[1].Normal, 255);
}

TEST_F(MenuBar, APressOpensTheItemAtItsOwnPlaceWhateverMoveWasSeenLast) {
  // The pointer last seen over the first item; a press over the second arrives without the
  // move onto it (a busy desktop), and the second item's menu opens.
  PointAt(ItemPoint(0));
  const win::POINT second = ItemPoint(1);
  win::POINT client = second;
  win::ScreenToClient(bar().hWnd(), &client);
  win::SendMessage(bar().hWnd(), win::WM_LBUTTONDOWN, win::MK_LBUTTON,
                   win::MAKELPARAM(client.x, client.y));
  hl::Pump();
  EXPECT_TRUE(bar().IsMenuOpen());
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 1"}));
}

TEST_F(MenuBar, EmptySectionsAndSectionsBeginningWithASeparatorOpenNothing) {
  for (int s : {2, 3}) {
    OpenByPress(s);
    EXPECT_FALSE(bar().IsMenuOpen()) << s;
    EXPECT_FALSE(PopupShown()) << s;
    hl::MouseUp(win::VK_LBUTTON);
    hl::Advance(30);
  }
  EXPECT_EQ(host_->events, Events{});
  EXPECT_TRUE(host_->Enabled());
}

TEST_F(MenuBar, DragFromTheBarOntoARowChoosesItOnceWithSeparatorsCounted) {
  OpenByPress(0);
  hl::Advance(200);
  ReleaseAt(RowPoint(3, kEditRows));
  EXPECT_FALSE(PopupShown());
  EXPECT_FALSE(bar().IsMenuOpen());
  EXPECT_TRUE(host_->Enabled());
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 0"}));  // raised a tick later
  hl::Advance(100);
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 0", "MenuItemClick 0 3"}));
}

TEST_F(MenuBar, ChosenRowFadesOutInTheGlowWindowWhileTheEventIsRaised) {
  OpenByPress(0);
  hl::Advance(200);
  const win::POINT p = RowPoint(0, kEditRows);
  ReleaseAt(p);
  // The glow picture is the row as drawn at full alpha, at the row's screen place.
  EXPECT_EQ(bar().ChosenRowGlowPosition().y, p.y - 10);
  hl::Advance(10);
  EXPECT_EQ(host_->events.back(), "MenuItemClick 0 0");
  hl::Advance(300);
  const std::vector<int>& a = FakeGlow::Alphas();
  ASSERT_GE(a.size(), 17u);
  // 255 when chosen, then 255, 238, ..., 17 one per tick, and 0 at the end.
  std::vector<int> want = {255};
  for (int v = 255; v >= 17; v -= 17) want.push_back(v);
  want.push_back(0);
  EXPECT_EQ(a, want);
  EXPECT_FALSE(bar().IsTimerRunning(ucAlphaMenuBar::TimerRenderMenuItemFading));
}

TEST_F(MenuBar, AClickOnADisabledRowOrASeparatorKeepsTheMenuOpen) {
  OpenByPress(0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(200);
  for (int r : {1, 2}) {
    PointAt(RowPoint(r, kEditRows));
    hl::MouseDown(win::VK_LBUTTON);
    hl::MouseUp(win::VK_LBUTTON);
    hl::Advance(600);
    EXPECT_TRUE(bar().IsMenuOpen()) << r;
    EXPECT_EQ(win::GetCapture(), popup().hWnd()) << r;
  }
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 0"}));
}

TEST_F(MenuBar, MovingOntoAnotherItemSwitchesTheDropDown) {
  OpenByPress(0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(50);
  const win::POINT view = ItemPoint(1);
  hl::MouseMove(view.x, view.y);
  hl::Advance(30);
  hl::MouseMove(view.x + 2, view.y);  // within the same item: nothing restarts
  hl::Advance(200);
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 0", "MenuBarItemClick 1"}));
  EXPECT_EQ(bar().OpenSection(), 1);
  EXPECT_EQ(bar().PopupAlpha(), 255);
  win::RECT pr{};
  win::GetWindowRect(popup().hWnd(), &pr);
  EXPECT_EQ(pr.left, kFormX + bar().BarItemSize(0).Width - 14);
  EXPECT_EQ(pr.bottom - pr.top, bar().PopupSize(1).Height);
  // Onto the empty Tools item: no popup shows, the menu mode goes on.
  const win::POINT tools = ItemPoint(2);
  hl::MouseMove(tools.x, tools.y);
  hl::Advance(50);
  EXPECT_TRUE(bar().IsMenuOpen());
  EXPECT_EQ(bar().PopupAlpha(), 0);
  EXPECT_EQ(host_->events.size(), 2u);
}

TEST_F(MenuBar, EscClosesAndEnterChoosesTheActiveRow) {
  OpenByPress(0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(200);
  PointAt(RowPoint(0, kEditRows));
  EXPECT_EQ(bar().ActiveRow(), 0);
  hl::KeyDown(win::VK_ESCAPE);
  hl::Advance(20);
  hl::KeyUp(win::VK_ESCAPE);
  EXPECT_FALSE(bar().IsMenuOpen());
  EXPECT_TRUE(host_->Enabled());
  // The hover state comes back once the pointer is on the bar again.
  const win::POINT edit = ItemPoint(0);
  hl::MouseMove(edit.x, edit.y);
  hl::Advance(200);
  EXPECT_EQ(bar().HotSection(), 0);
  EXPECT_EQ(bar().BarItemAlphas()[0].Hover, 255);

  hl::Advance(600);  // not a double click
  OpenByPress(0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(200);
  // Off the bar the popup holds the mouse and reads the keys.
  PointAt({kFormX + 300, kFormY + 250});
  hl::KeyDown(win::VK_DOWN);
  hl::Advance(10);
  hl::KeyUp(win::VK_DOWN);
  hl::Advance(20);
  EXPECT_EQ(bar().ActiveRow(), 0);
  hl::KeyDown(win::VK_RETURN);
  hl::Advance(30);
  hl::KeyUp(win::VK_RETURN);
  hl::Advance(30);
  EXPECT_EQ(host_->events,
            (Events{"MenuBarItemClick 0", "MenuBarItemClick 0", "MenuItemClick 0 0"}));
}

TEST_F(MenuBar, APressOutsideOrOnThePopupEdgeClosesAndReachesTheWindowUnderIt) {
  OpenByPress(0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(200);
  win::RECT pr{};
  win::GetWindowRect(popup().hWnd(), &pr);
  // Move through the popup into its 14-pixel right edge, then press there.
  PointAt({pr.left + 40, pr.top + 40});
  PointAt({pr.right - 5, pr.top + 40});
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(30);
  EXPECT_FALSE(bar().IsMenuOpen());
  EXPECT_FALSE(PopupShown());
  ASSERT_EQ(host_->events.size(), 3u);
  EXPECT_EQ(host_->events[1], "Form.MouseDown 1 " + std::to_string(pr.right - 5 - kFormX) + "," +
                                  std::to_string(pr.top + 40 - kFormY));
  EXPECT_EQ(host_->events[2], "Form.MouseUp 1");
}

// A quick click outside the open menu (its release already waiting when the menu takes
// the press) reaches the window under the pointer as a whole click: the press, then the
// release. Nothing holds the mouse or the button afterwards, so the next click anywhere
// (another program's window, the tray icon) goes where it is made.
TEST_F(MenuBar, AQuickClickOutsideReachesTheWindowUnderItAsAWholeClick) {
  for (int button : {win::VK_LBUTTON, win::VK_RBUTTON}) {
    SCOPED_TRACE(button == win::VK_LBUTTON ? "left" : "right");
    OpenByPress(0);
    hl::MouseUp(win::VK_LBUTTON);
    hl::Advance(200);
    PointAt({kFormX + 200, kFormY + 200});
    host_->events.clear();
    hl::MouseDown(button);
    hl::MouseUp(button);
    hl::Advance(30);
    EXPECT_FALSE(bar().IsMenuOpen());
    const std::string b = button == win::VK_LBUTTON ? "1" : "2";
    EXPECT_EQ(host_->events, (Events{"Form.MouseDown " + b + " 200,200", "Form.MouseUp " + b}));
    EXPECT_EQ(win::GetCapture(), 0u);
    EXPECT_GE(win::GetKeyState(button), 0);
    EXPECT_EQ(win::GetAsyncKeyState(button) & 0x8000, 0);
  }
}

// A click outside the open menu that comes right after the pointer left the bar (the move
// and the press taken in one go by a busy program, before the bar's capture poll has
// looked again) closes the menu and reaches the window under the pointer, whether or not
// the poll saw the pointer on the bar after the release. Nothing held the mouse there
// before: the press went to the form, disabled while the menu is open, and was lost
// with the menu left open.
TEST_F(MenuBar, AClickRightAfterThePointerLeftTheBarClosesTheMenuAndReachesTheForm) {
  for (bool pollLooked : {false, true}) {
    SCOPED_TRACE(pollLooked ? "the poll saw the pointer on the bar" : "no look of the poll");
    OpenByPress(0);
    hl::MouseUp(win::VK_LBUTTON);
    if (pollLooked) hl::Advance(200);
    host_->events.clear();
    hl::MouseMove(kFormX + 200, kFormY + 200);
    hl::MouseDown(win::VK_LBUTTON);
    hl::MouseUp(win::VK_LBUTTON);
    hl::Advance(30);
    EXPECT_FALSE(bar().IsMenuOpen());
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(host_->events, (Events{"Form.MouseDown 1 200,200", "Form.MouseUp 1"}));
    EXPECT_EQ(win::GetCapture(), 0u);
  }
}

TEST_F(MenuBar, ReleasingRightOfTheLastItemCloses) {
  OpenByPress(0);
  ReleaseAt({kFormX + kFormW - 20, kFormY + 9});
  EXPECT_FALSE(bar().IsMenuOpen());
  EXPECT_TRUE(host_->Enabled());
}

TEST_F(MenuBar, LosingActivationClosesAtTheNextTick) {
  OpenByPress(0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(50);
  auto& other = vb::NewForm<vb::Form>("frmOther");
  other.Show();
  hl::Advance(20);
  EXPECT_FALSE(bar().IsMenuOpen());
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(host_->Enabled());
}

TEST_F(MenuBar, ShowMenuOpensAnywhereAndFlipsNearTheScreenEdges) {
  const BitmapSize size = bar().PopupSize(4);
  // The tray opens it as the form's control found by name, through the common contract.
  host_->Controls()[bar().Name()]->ShowMenu(4, 600, 300);
  win::RECT pr{};
  win::GetWindowRect(popup().hWnd(), &pr);
  EXPECT_EQ(pr.left, 600 - 14);
  EXPECT_EQ(pr.top, 300 - 14);
  EXPECT_EQ(win::GetCapture(), popup().hWnd());
  EXPECT_FALSE(host_->Enabled());
  hl::Advance(200);
  PointAt(RowPoint(1, {21, 21}));
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(50);
  EXPECT_EQ(host_->events, (Events{"MenuItemClick 4 1"}));  // no MenuBarItemClick
  host_->events.clear();

  // Near the bottom-right corner the popup ends at the point.
  bar().ShowMenu(4, 1270, 790);
  win::GetWindowRect(popup().hWnd(), &pr);
  EXPECT_EQ(pr.left, 1270 - 14 - size.Width + 28);
  EXPECT_EQ(pr.top, 790 - 14 - size.Height + 28);
  // Moving onto a bar item replaces it by that item's drop-down.
  PointAt(ItemPoint(1));
  hl::Advance(200);
  EXPECT_EQ(bar().OpenSection(), 1);
  PointAt(RowPoint(0, {21, 21}));
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(50);
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 1", "MenuItemClick 1 0"}));
  bar().ShowMenu(5, 10, 10);  // no such section
  EXPECT_FALSE(bar().IsMenuOpen());
}

// The tray menu opened again at once after Esc closed it (a quick hand, a slow machine):
// the bar's hover poll that the close started must not take the new menu's section away,
// or the popup is parked out of sight while the menu still holds the mouse and the keys.
TEST_F(MenuBar, AMenuShownRightAfterEscClosedTheLastOneOpensAndShows) {
  PointAt({600, 300});
  bar().ShowMenu(4, 600, 300);
  hl::Advance(200);
  ASSERT_TRUE(PopupShown());
  // Esc closes it, and the menu is asked for again before the next input.
  hl::KeyDown(win::VK_ESCAPE);
  for (int ms = 0; ms < 50 && bar().IsMenuOpen(); ++ms) hl::Advance(1);
  ASSERT_FALSE(bar().IsMenuOpen());
  ASSERT_TRUE(bar().IsTimerRunning(ucAlphaMenuBar::TimerGetCursorPos));
  bar().ShowMenu(4, 600, 300);
  // The click that opened it is input: resting timers wake.
  win::WakeRestingTimers();
  hl::KeyUp(win::VK_ESCAPE);
  hl::Advance(200);
  EXPECT_TRUE(bar().IsMenuOpen());
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(bar().HotSection(), 4);
  win::RECT pr{};
  win::GetWindowRect(popup().hWnd(), &pr);
  EXPECT_EQ(pr.left, 600 - 14);
  EXPECT_EQ(win::GetCapture(), popup().hWnd());
  hl::KeyDown(win::VK_ESCAPE);
  hl::Advance(20);
  hl::KeyUp(win::VK_ESCAPE);
  EXPECT_FALSE(bar().IsMenuOpen());
}

TEST_F(MenuBar, ADropDownNearTheBottomOfTheScreenOpensAboveTheBar) {
  host_->Move(kFormX * vb::kTwipsPerPixel, 760 * vb::kTwipsPerPixel);
  win::SetWindowPos(bar().hWnd(), 0, kFormX, 760, kFormW, 19,
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  const win::POINT edit{kFormX + 10, 769};
  hl::MouseMove(edit.x, edit.y);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  win::RECT pr{};
  win::GetWindowRect(popup().hWnd(), &pr);
  EXPECT_EQ(pr.top, 760 - bar().PopupSize(0).Height + 14);
}

TEST_F(MenuBar, ABarUnderAnotherNameKeepsItsModelButNeverDraws) {
  auto& form = vb::NewForm<vb::Form>("frmSecond");
  auto* other = form.AddControl<ucAlphaMenuBar>("ucAlphaMenuBar2");
  ASSERT_TRUE(form.Load());
  other->AddMenu("File");
  other->AddMenuItem(0, "Open", "");
  other->ApplyChanges();
  EXPECT_EQ(other->MenuCount(), 1);
  EXPECT_EQ(other->PopupWindow(), nullptr);
  EXPECT_FALSE(other->IsTimerRunning(ucAlphaMenuBar::TimerMenuBarItemsStates));
  hl::Advance(50);
  EXPECT_EQ(form.Controls()["tempMenuBarDrawer"], nullptr);
  EXPECT_TRUE(win::GetWindowLong(other->hWnd(), win::GWL_STYLE) & win::WS_CHILD);
}

}  // namespace

namespace {

TEST_F(MenuBar, HoverFadesTheItemInBy30PerStepAndEndsWhenThePointerLeaves) {
  const win::POINT view = ItemPoint(1);
  hl::MouseMove(view.x, view.y);
  hl::Pump();
  EXPECT_EQ(bar().HotSection(), 1);
  // The resting state timer wakes with the move and may take its first step at once.
  std::vector<int> hover = {bar().BarItemAlphas()[1].Hover};
  for (int i = 0; i < 10; ++i) {
    hl::Advance(10);
    hover.push_back(bar().BarItemAlphas()[1].Hover);
    if (i == 2) {
      EXPECT_FALSE(TimerRests(bar().hWnd(), ucAlphaMenuBar::TimerMenuBarItemsStates));
    }
  }
  // 30, 60, ..., 240, then 255 (above 224); the normal layer goes the other way.
  const auto first = std::find(hover.begin(), hover.end(), 30);
  ASSERT_NE(first, hover.end());
  const std::vector<int> want = {30, 60, 90, 120, 150, 180, 210, 240, 255};
  ASSERT_GE(hover.end() - first, 9);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), first));
  EXPECT_EQ(bar().BarItemAlphas()[1].Normal, 0);
  EXPECT_EQ(bar().BarItemAlphas()[0].Hover, 0);
  // Off the bar: the hover poll ends the hover state.
  hl::MouseMove(kFormX + 200, kFormY + 200);
  hl::Advance(300);
  EXPECT_EQ(bar().HotSection(), -1);
  EXPECT_EQ(bar().BarItemAlphas()[1].Hover, 0);
  EXPECT_EQ(bar().BarItemAlphas()[1].Normal, 255);
  EXPECT_FALSE(bar().IsTimerRunning(ucAlphaMenuBar::TimerGetCursorPos));
  // Settled with no menu open: the state timer runs on but rests until input comes.
  EXPECT_TRUE(bar().IsTimerRunning(ucAlphaMenuBar::TimerMenuBarItemsStates));
  EXPECT_TRUE(TimerRests(bar().hWnd(), ucAlphaMenuBar::TimerMenuBarItemsStates));
}

TEST_F(MenuBar, TheFormsPictureBoxShowsTheComposedBarAndHeightIsClamped) {
  win::Surface barPicture, drawerPicture;
  ASSERT_TRUE(win::PrintWindow(bar().hWnd(), barPicture));
  auto* drawer = host_->Controls()["tempMenuBarDrawer"];
  ASSERT_NE(drawer, nullptr);
  ASSERT_TRUE(win::PrintWindow(drawer->hWnd(), drawerPicture));
  ASSERT_EQ(barPicture.width, drawerPicture.width);
  for (int x = 0; x < barPicture.width; x += 7)
    EXPECT_EQ(barPicture.pixel(x, 9), drawerPicture.pixel(x, 9)) << x;
  // The inactive look is another picture.
  bar().set_IsParentWindowActive(false);
  bar().UserControl_Paint();
  win::Surface inactive;
  ASSERT_TRUE(win::PrintWindow(bar().hWnd(), inactive));
  bool differs = false;
  for (int x = 0; x < inactive.width; ++x)
    differs = differs || inactive.pixel(x, 9) != barPicture.pixel(x, 9);
  EXPECT_TRUE(differs);

  bar().set_Height(60);
  EXPECT_EQ(bar().Height(), 40);
  bar().set_Height(3);
  EXPECT_EQ(bar().Height(), 15);
}

TEST_F(MenuBar, ARightClickOnThePopupKeepsItOpenAndItsCapture) {
  OpenByPress(0);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Advance(200);
  PointAt(RowPoint(0, kEditRows));
  hl::MouseDown(win::VK_RBUTTON);
  hl::MouseUp(win::VK_RBUTTON);
  hl::Advance(100);
  EXPECT_TRUE(bar().IsMenuOpen());
  EXPECT_EQ(win::GetCapture(), popup().hWnd());
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 0"}));
}

TEST_F(MenuBar, AChoiceRaisesNothingWhileTheFormIsDisabledByThen) {
  OpenByPress(0);
  hl::Advance(200);
  ReleaseAt(RowPoint(0, kEditRows));
  ASSERT_FALSE(bar().IsMenuOpen());
  host_->set_Enabled(false);  // a modal window opened before the event's tick
  hl::Advance(50);
  EXPECT_EQ(host_->events, (Events{"MenuBarItemClick 0"}));
  EXPECT_FALSE(bar().IsTimerRunning(ucAlphaMenuBar::TimerRaiseEvent));
  // The late check of the press's release closes nothing and leaves the form disabled.
  EXPECT_FALSE(host_->Enabled());
}

}  // namespace
