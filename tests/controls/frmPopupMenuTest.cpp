// The popup-menu window: the row under the pointer, the keys it reads, the capture it
// watches, its click-through edges, and the reports to its owner in their order.
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "controls/menus/frmPopupMenu.h"
#include "graphics/ScopedDC.h"
#include "graphics/mBuildCopy24to32.h"
#include "platform/Compositor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Metrics.h"
#include "platform/Window.h"

namespace {

namespace hl = win::headless;
using menus_test::RecordingOwner;
using Events = std::vector<std::string>;

// The built-in skin: rows start at 17, items are 21 high, separators 2, one pixel apart;
// 14-pixel click-through edges.
constexpr int kLeft = 100, kTop = 100, kWidth = 200, kHeight = 102;

class PopupMenu : public menus_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    popup_ = &vb::NewForm<frmPopupMenu>();
    ASSERT_TRUE(popup_->Load());
    popup_->SetOwnerWindowHandle(&owner_);
    popup_->SetMenuItems({-1, 0, -1});
    // The owner's part: an opaque picture, placed and shown without activation.
    ScopedDC picture(mBuildCopy24to32::CreateSolidColorDC(kWidth, kHeight, 0xFFFFFFFF));
    win::POINT at{kLeft, kTop};
    win::SIZE size{kWidth, kHeight};
    win::POINT origin{0, 0};
    win::BLENDFUNCTION blend;
    win::UpdateLayeredWindow(popup_->hWnd(), 0, &at, &size, picture.get(), &origin, 0, &blend,
                             win::ULW_ALPHA);
    win::ShowWindow(popup_->hWnd(), win::SW_SHOWNOACTIVATE);
    win::SetCapture(popup_->hWnd());
    hl::Pump();
    owner_.Take();
  }
  // Moves to a client point and lets the edge check see it.
  void MoveTo(int x, int y) {
    hl::MouseMove(kLeft + x, kTop + y);
    hl::Advance(10);
    hl::MouseMove(kLeft + x, kTop + y);  // a second report now that the edge state is known
    hl::Pump();
  }

  frmPopupMenu* popup_ = nullptr;
  RecordingOwner owner_;
};

TEST_F(PopupMenu, WindowIsHiddenTopMostChildStyledAndLayered) {
  auto* fresh = &vb::NewForm<frmPopupMenu>();
  ASSERT_TRUE(fresh->Load());
  const win::HWND h = fresh->hWnd();
  EXPECT_FALSE(win::IsWindowVisible(h));
  EXPECT_TRUE(win::GetWindowLong(h, win::GWL_STYLE) & win::WS_CHILD);
  EXPECT_TRUE(win::GetWindowLong(h, win::GWL_EXSTYLE) & win::WS_EX_LAYERED);
  EXPECT_TRUE(win::GetWindowLong(h, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST);
}

TEST_F(PopupMenu, ActiveRowFollowsThePointerAndIsReportedOnlyWhenItChanges) {
  struct Case {
    int y;
    int row;  // the active row afterwards
    bool reported;
  };
  // Rows: 0 spans 17..38 (38 is the gap), 1 (separator) 39..41, 2 42..63; below: 3.
  const Case cases[] = {{20, 0, true},  {38, 0, false},  {39, 1, true}, {41, 1, false},
                        {42, 2, true},  {63, 2, false},  {64, 3, true}, {80, 3, false},
                        {16, -1, true}, {15, -1, false}, {17, 0, true}};
  for (const Case& c : cases) {
    MoveTo(50, c.y);
    EXPECT_EQ(popup_->CurrentActiveMenuItem, c.row) << c.y;
    const Events want =
        c.reported ? Events{"ActiveItemIndex " + std::to_string(c.row) + " 0,0 -1"} : Events{};
    EXPECT_EQ(owner_.Take(), want) << c.y;
  }
}

TEST_F(PopupMenu, ButtonsAreReportedWithThePointerAndTheActiveRow) {
  owner_.logMoves = true;
  MoveTo(50, 50);
  owner_.Take();
  popup_->DoNotLostCapture(true);  // the release gives the capture up; not asked here
  hl::MouseDown(win::VK_RBUTTON);
  hl::MouseUp(win::VK_RBUTTON);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(owner_.Take(), (Events{"MouseDown 2 50,50 -1", "MouseUp 2 50,50 2",
                                   "MouseDown 1 50,50 -1", "SelectedItemIndex 2 50,50 2"}));

  // A left release outside the client area chooses nothing.
  win::SetCapture(popup_->hWnd());
  MoveTo(50, 40);
  owner_.Take();
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseMove(kLeft + kWidth + 30, kTop + 40);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(owner_.Take(), (Events{"MouseDown 1 50,40 -1", "MouseMove 1 230,40 -1",
                                   "SelectedItemIndex -1 230,40 -1"}));
  EXPECT_EQ(popup_->CurrentActiveMenuItem, -1);
}

TEST_F(PopupMenu, EdgesLetTheMouseThroughAndKeepTheActiveRow) {
  MoveTo(50, 20);
  ASSERT_EQ(popup_->CurrentActiveMenuItem, 0);
  EXPECT_FALSE(popup_->IsClickThrough());
  EXPECT_EQ(win::WindowFromPoint({kLeft + 50, kTop + 20}), popup_->hWnd());
  owner_.Take();
  // x = 5 lies on the 14-pixel left edge: the window is skipped by the pointer look-up,
  // the row test is skipped, but a press (the popup holds the capture) still arrives.
  MoveTo(5, 20);
  EXPECT_TRUE(popup_->IsClickThrough());
  hl::MouseMove(kLeft + 5, kTop + 50);  // over row 2, but on the edge
  hl::Pump();
  EXPECT_NE(win::WindowFromPoint({kLeft + 5, kTop + 50}), popup_->hWnd());
  EXPECT_EQ(popup_->CurrentActiveMenuItem, 0);
  hl::MouseDown(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(owner_.Take(), (Events{"MouseDown 1 5,50 -1"}));
  // The inner rectangle's border itself is inside.
  MoveTo(14, 50);
  EXPECT_FALSE(popup_->IsClickThrough());
  EXPECT_EQ(popup_->CurrentActiveMenuItem, 2);
}

// A held key steps at once, waits the keyboard's repeat delay (the window system's
// default 500 ms here, the setting 1), and then steps every 20 ms.
TEST_F(PopupMenu,
       HeldDownStepsAtOnceThenAfterTheKeyboardDelayEvery20MsSkippingSeparatorsAndWrapping) {
  const win::DWORD start = win::GetTickCount();
  hl::KeyDown(win::VK_DOWN);
  hl::Advance(10);
  ASSERT_EQ(owner_.events, (Events{"ActiveItemIndex 0 0,0 -1"}));
  const win::DWORD first = owner_.times[0];
  EXPECT_LE(first - start, 10u);  // the first step at the first check
  hl::Advance(first + 499 - win::GetTickCount());
  EXPECT_EQ(owner_.events.size(), 1u) << "no repeat within the keyboard delay";
  hl::Advance(first + 545 - win::GetTickCount());
  hl::KeyUp(win::VK_DOWN);
  hl::Advance(50);
  EXPECT_EQ(owner_.events, (Events{"ActiveItemIndex 0 0,0 -1", "ActiveItemIndex 2 0,0 -1",
                                   "ActiveItemIndex 0 0,0 -1", "ActiveItemIndex 2 0,0 -1"}));
  ASSERT_EQ(owner_.times.size(), 4u);
  EXPECT_EQ(owner_.times[1] - owner_.times[0], 500u);
  for (size_t i = 2; i < owner_.times.size(); ++i)
    EXPECT_EQ(owner_.times[i] - owner_.times[i - 1], 20u);
  owner_.Take();

  // Up from row 0 wraps to the last selectable row; from "none" it takes the last too.
  for (int from : {0, -1}) {
    popup_->CurrentActiveMenuItem = static_cast<int16_t>(from);
    hl::KeyDown(win::VK_UP);
    hl::Advance(10);
    hl::KeyUp(win::VK_UP);
    hl::Advance(30);
    EXPECT_EQ(owner_.Take(), (Events{"ActiveItemIndex 2 0,0 -1"})) << from;
  }
  // Both keys held together move nothing: the first key's press steps, the second stops
  // the movement, and neither repeats.
  popup_->CurrentActiveMenuItem = 0;
  hl::KeyDown(win::VK_UP);
  hl::KeyDown(win::VK_DOWN);
  hl::Advance(700);
  EXPECT_EQ(owner_.Take(), (Events{"ActiveItemIndex 2 0,0 -1"}));
  EXPECT_FALSE(popup_->TimerKeyBoardEvents.Running());
}

// Presses as a person makes them: a press of about 100 ms moves one row, however often it
// is made; a key held longer than the keyboard's repeat delay repeats. The delay is the
// desktop's.
TEST_F(PopupMenu, AnOrdinaryPressMovesOneRowAndTheRepeatWaitsForTheDesktopsKeyboardDelay) {
  popup_->SetMenuItems({-1, -1, -1, -1, -1, -1, -1, -1});
  struct Case {
    int delayMs;   // the desktop's keyboard delay
    int heldMs;    // how long Down is held
    int expected;  // the active row after the press, from "none"
  };
  const Case cases[] = {{500, 100, 0},   {500, 450, 0}, {500, 535, 2}, {1000, 900, 0},
                        {1000, 1035, 2}, {250, 100, 0}, {250, 285, 2}};
  for (const Case& c : cases) {
    win::SetKeyboardDelay(c.delayMs);
    popup_->CurrentActiveMenuItem = -1;
    hl::KeyDown(win::VK_DOWN);
    hl::Advance(static_cast<win::DWORD>(c.heldMs));
    hl::KeyUp(win::VK_DOWN);
    hl::Advance(50);
    EXPECT_EQ(popup_->CurrentActiveMenuItem, c.expected)
        << "delay " << c.delayMs << " held " << c.heldMs;
  }
  // Five presses of 100 ms, 100 ms apart: five rows.
  win::SetKeyboardDelay(500);
  popup_->CurrentActiveMenuItem = -1;
  for (int i = 0; i < 5; ++i) {
    hl::KeyDown(win::VK_DOWN);
    hl::Advance(100);
    hl::KeyUp(win::VK_DOWN);
    hl::Advance(100);
  }
  EXPECT_EQ(popup_->CurrentActiveMenuItem, 4);
}

// Keys pressed and released faster than the menu looks (a few milliseconds each) act one
// by one in the order they came: Down, Down and Enter choose the second selectable row.
TEST_F(PopupMenu, QuickPressesBetweenTwoChecksActInTheirOrder) {
  popup_->SetMenuItems({-1, 0, -1, -1});
  for (int vk : {win::VK_DOWN, win::VK_DOWN, win::VK_RETURN}) {
    hl::KeyDown(vk);
    hl::KeyUp(vk);
  }
  hl::Advance(100);
  EXPECT_EQ(owner_.Take(),
            (Events{"ActiveItemIndex 0 0,0 -1", "ActiveItemIndex 2 0,0 -1", "KeyDown 13 0,0 2"}));
  // Up, Down, Up, Esc: each once.
  for (int vk : {win::VK_UP, win::VK_DOWN, win::VK_UP, win::VK_ESCAPE}) {
    hl::KeyDown(vk);
    hl::KeyUp(vk);
  }
  hl::Advance(100);
  EXPECT_EQ(owner_.Take(), (Events{"ActiveItemIndex 0 0,0 -1", "ActiveItemIndex 2 0,0 -1",
                                   "ActiveItemIndex 0 0,0 -1", "KeyDown 27 0,0 -1"}));
}

TEST_F(PopupMenu, KeysOnATableWithoutSelectableRowsMoveNothing) {
  popup_->SetMenuItems({0, 0});
  popup_->CurrentActiveMenuItem = 1;
  hl::KeyDown(win::VK_DOWN);
  hl::Advance(50);
  EXPECT_EQ(owner_.Take(), Events{});
  EXPECT_EQ(popup_->CurrentActiveMenuItem, 1);
}

TEST_F(PopupMenu, EscAndEnterRepeatWhileHeldAndStopTheStepTimer) {
  popup_->CurrentActiveMenuItem = 2;
  hl::KeyDown(win::VK_RETURN);
  hl::Advance(20);
  hl::KeyUp(win::VK_RETURN);
  hl::KeyDown(win::VK_ESCAPE);
  hl::Advance(10);
  hl::KeyUp(win::VK_ESCAPE);
  hl::Advance(20);
  EXPECT_EQ(owner_.Take(), (Events{"KeyDown 13 0,0 2", "KeyDown 13 0,0 2", "KeyDown 27 0,0 -1"}));
}

TEST_F(PopupMenu, LostCaptureRepeatsUnlessTheFlagIsOnAndNothingWhileHidden) {
  popup_->DoNotLostCapture(true);
  win::ReleaseCapture();
  hl::Advance(30);
  EXPECT_EQ(owner_.Take(), Events{});
  popup_->DoNotLostCapture(false);
  hl::Advance(20);
  EXPECT_EQ(owner_.Take(), (Events{"LostCapture 0 0,0 -1", "LostCapture 0 0,0 -1"}));
  win::ShowWindow(popup_->hWnd(), win::SW_HIDE);
  hl::Advance(30);
  EXPECT_EQ(owner_.Take(), Events{});
}

// The pointer resting on the menu bar that opened the menu: the bar holds the mouse for
// the menu, and a key pressed then acts on the menu at once.
TEST_F(PopupMenu, KeysActWhileTheOwnerHoldsTheMouseForIt) {
  popup_->DoNotLostCapture(true);
  win::ReleaseCapture();
  hl::KeyDown(win::VK_DOWN);
  hl::KeyUp(win::VK_DOWN);
  hl::Advance(10);
  hl::KeyDown(win::VK_ESCAPE);
  hl::KeyUp(win::VK_ESCAPE);
  hl::Advance(10);
  EXPECT_EQ(owner_.Take(), (Events{"ActiveItemIndex 0 0,0 -1", "KeyDown 27 0,0 -1"}));
  // With the capture lost for good the keys are not read.
  popup_->DoNotLostCapture(false);
  hl::KeyDown(win::VK_ESCAPE);
  hl::KeyUp(win::VK_ESCAPE);
  hl::Advance(10);
  EXPECT_EQ(owner_.Take(), (Events{"LostCapture 0 0,0 -1"}));
}

TEST_F(PopupMenu, ItsPollsRunOnlyWhileItIsShownBySetWindowPosAsByShowWindow) {
  auto* fresh = &vb::NewForm<frmPopupMenu>();
  ASSERT_TRUE(fresh->Load());
  EXPECT_FALSE(fresh->TimerCheckCapture.Running());
  EXPECT_FALSE(fresh->TimerSetTransparentBorders.Running());
  EXPECT_TRUE(popup_->TimerCheckCapture.Running());
  EXPECT_TRUE(popup_->TimerSetTransparentBorders.Running());

  win::ShowWindow(popup_->hWnd(), win::SW_HIDE);
  EXPECT_FALSE(popup_->TimerCheckCapture.Running());
  EXPECT_FALSE(popup_->TimerSetTransparentBorders.Running());
  win::SetWindowPos(popup_->hWnd(), 0, 0, 0, 0, 0,
                    win::SWP_SHOWWINDOW | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER |
                        win::SWP_NOACTIVATE);
  EXPECT_TRUE(popup_->TimerCheckCapture.Running());
  EXPECT_TRUE(popup_->TimerSetTransparentBorders.Running());
  win::ReleaseCapture();
  hl::Advance(20);
  EXPECT_EQ(owner_.Take(), (Events{"LostCapture 0 0,0 -1", "LostCapture 0 0,0 -1"}));
}

TEST_F(PopupMenu, WithoutAnOwnerItKeepsRunningAndUnloadReleasesTheOwner) {
  popup_->SetOwnerWindowHandle(nullptr);
  win::ReleaseCapture();
  hl::Advance(30);
  MoveTo(50, 20);
  EXPECT_EQ(popup_->CurrentActiveMenuItem, 0);
  popup_->SetOwnerWindowHandle(&owner_);
  ASSERT_TRUE(popup_->Unload());
  hl::Advance(30);
  EXPECT_EQ(owner_.Take(), Events{});
}

}  // namespace
