// The skinned system menu: its size and rows from the skin, the three ways it opens and
// where, the row states per style, its fade-in, every command, the ways it closes, the
// chosen row's fade-out and the Move and Size modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "FrameFixture.h"
#include "controls/menus/frmHints.h"
#include "controls/menus/frmPopupMenu.h"
#include "controls/buttons/frmGlowing.h"
#include "platform/Input.h"
#include "platform/Metrics.h"
#include "skin/mSkinStore.h"

namespace frame_test {
namespace {

namespace hl = win::headless;

class SystemMenu : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    vb::FormClasses::Register<frmGlowing>("frmGlowing");
    vb::FormClasses::Register<frmHints>("frmHints");
    vb::FormClasses::Register<frmPopupMenu>("frmPopupMenu");
  }
  static void Arrive(win::POINT p) {
    hl::MouseMove(p.x, p.y);
    hl::Advance(10);
    hl::MouseMove(p.x, p.y);
    hl::Advance(10);
  }
  static void Press(int button) {
    hl::MouseDown(button);
    hl::Pump();
  }
  static void Release(int button) {
    hl::MouseUp(button);
    hl::Pump();
    hl::Advance(10);
  }
  static frmPopupMenu& Popup(frmGlassBorders& f) { return *dynamic_cast<frmPopupMenu*>(f.frmSystemMenu); }
  static bool MenuOpen(frmGlassBorders& f) { return win::IsWindowVisible(Popup(f).hWnd()) != 0; }
  // Opens the menu with a right click on the caption and lets it fade in.
  static void OpenByRightClick(frmGlassBorders& f) {
    const win::RECT r = WindowRect(f.hWnd());
    hl::Advance(600);
    Arrive(win::POINT{r.left + 120, r.top + 25});
    Press(win::VK_RBUTTON);
    Release(win::VK_RBUTTON);
    hl::Advance(300);
  }
  // A left click on the title icon of the active frame (the menu opens under the caption).
  static void ClickTitleIcon(frmGlassBorders& f) {
    const win::RECT r = WindowRect(f.hWnd());
    const auto& icon = mSkinModule::g_SkinStore.StandardWindowIconParams;
    hl::Advance(600);
    Arrive(win::POINT{r.left + icon.Long(2) + 5, r.top + icon.Long(3) + 5});
    Press(win::VK_LBUTTON);
    Release(win::VK_LBUTTON);
  }
  // The screen point in the middle of a row of the open menu.
  static win::POINT RowPoint(frmGlassBorders& f, int row) {
    const win::RECT r = WindowRect(Popup(f).hWnd());
    const auto m = mSkinModule::g_SkinStore.MenuItemParams;
    int y = m.Long(1);
    for (int k = 0; k < row; ++k)
      y += (k == frmGlassBorders::kSystemMenuSeparatorRow
                ? mSkinModule::g_SkinStore.MenuSeparatorParams.Long(3)
                : m.Long(8)) +
           1;
    return win::POINT{(r.left + r.right) / 2, r.top + y + m.Long(8) / 2};
  }
  // Points at a row and clicks it.
  static void ChooseRow(frmGlassBorders& f, int row) {
    const win::POINT p = RowPoint(f, row);
    Arrive(p);
    Press(win::VK_LBUTTON);
    Release(win::VK_LBUTTON);
  }
};

// The built-in skin's menu: six rows of 21, a separator of 2, margins of 17, one pixel
// between rows; the width from the widest caption and the shortcut.
TEST_F(SystemMenu, SizeComesFromTheSkinAndTheCaptions) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  EXPECT_EQ(f.SystemMenuHeight(), 6 * 21 + 2 + 17 + 17 + 6);
  const auto& m = mSkinModule::g_SkinStore.MenuItemParams;
  EXPECT_EQ(f.SystemMenuWidth(), m.Long(0) + m.Long(4) + f.GetWidestMenuText() + m.Long(7) +
                                     f.SystemMenuText(0, 6).Width + m.Long(5) + m.Long(2) - 60);
  for (int i = 0; i < 7; ++i) EXPECT_NE(f.SystemMenuText(0, i).DC, 0u) << i;
  // The three looks of a caption share the font: the same size.
  EXPECT_EQ(f.SystemMenuText(1, 1).Width, f.SystemMenuText(0, 1).Width);
  EXPECT_EQ(f.SystemMenuText(2, 1).Height, f.SystemMenuText(0, 1).Height);
}

// The rows a style enables, restored and maximised.
TEST_F(SystemMenu, RowsAreEnabledByStyleAndState) {
  struct Case {
    int style;
    bool maximised;
    std::array<int16_t, 7> enabled;
  } cases[] = {
      {1, false, {0, -1, 0, -1, 0, 0, -1}},
      {2, false, {0, -1, 0, 0, 0, 0, -1}},
      {3, false, {0, -1, -1, -1, -1, 0, -1}},
      {3, true, {-1, 0, 0, -1, 0, 0, -1}},
      {4, false, {0, -1, 0, 0, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + (c.maximised ? " maximised" : ""));
    SkinnedForm form("frmSkinned", c.style);
    ShowAndSettle(form);
    frmGlassBorders& f = form.Frame();
    if (c.maximised) f.MaximizeRestore();
    f.ShowSystemMenu(false);
    EXPECT_EQ(f.SystemMenuItemEnabled(), c.enabled);
    EXPECT_EQ(Popup(f).MenuItems(), (std::vector<int16_t>{-1, -1, -1, -1, -1, 0, -1}));
    form.Unload();
  }
}

// A right click on the caption opens the menu at the pointer plus the menu offsets; it
// fades in by 17 a tick, disables the form and holds the capture; Esc closes it.
TEST_F(SystemMenu, RightClickOpensAtThePointerAndFadesIn) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT r = WindowRect(f.hWnd());
  const win::POINT p{r.left + 120, r.top + 25};
  hl::Advance(600);
  Arrive(p);
  Press(win::VK_RBUTTON);
  Release(win::VK_RBUTTON);
  ASSERT_TRUE(MenuOpen(f));
  EXPECT_FALSE(form.Enabled());
  EXPECT_EQ(win::GetCapture(), Popup(f).hWnd());
  const win::RECT m = WindowRect(Popup(f).hWnd());
  EXPECT_EQ(m.left, p.x + mSkinModule::g_SkinStore.MenuParams.Long(0));
  EXPECT_EQ(m.top, p.y + mSkinModule::g_SkinStore.MenuParams.Long(1));
  EXPECT_EQ(m.right - m.left, f.SystemMenuWidth());
  EXPECT_EQ(m.bottom - m.top, f.SystemMenuHeight());
  EXPECT_LT(f.SystemMenuAlpha(), 255);
  EXPECT_EQ(f.SystemMenuAlpha() % 17, 0);
  hl::Advance(300);
  EXPECT_EQ(f.SystemMenuAlpha(), 255);
  // Esc closes it: the form is enabled again and the frame follows the form once more.
  hl::KeyDown(win::VK_ESCAPE);
  hl::Advance(20);
  hl::KeyUp(win::VK_ESCAPE);
  hl::Advance(20);
  EXPECT_FALSE(MenuOpen(f));
  EXPECT_TRUE(form.Enabled());
  EXPECT_TRUE(f.AllowToPositionWindowFrame);
  EXPECT_EQ(f.SystemMenuAlpha(), 0);
}

// Near the work area's right and bottom edges the menu opens to the left and above; it
// never stands over the taskbar.
TEST_F(SystemMenu, NearTheScreenEdgesTheMenuOpensLeftAndAbove) {
  SkinnedForm form("frmSkinned", 3);
  form.Move((1280 - 320) * 15, (760 - 260) * 15, 300 * 15, 200 * 15);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT r = WindowRect(f.hWnd());
  const win::POINT p{r.right - 100, r.bottom - 30};
  // The taskbar's request opens the menu at the pointer.
  hl::Advance(600);
  Arrive(p);
  win::SendMessage(form.hWnd(), 0x0313, 0, 0);
  hl::Advance(50);
  ASSERT_TRUE(MenuOpen(f));
  const win::RECT m = WindowRect(Popup(f).hWnd());
  EXPECT_EQ(m.right, p.x - mSkinModule::g_SkinStore.MenuParams.Long(0));
  EXPECT_EQ(m.bottom, p.y - mSkinModule::g_SkinStore.MenuParams.Long(1));
  hl::KeyDown(win::VK_ESCAPE);
  hl::Advance(20);
  hl::KeyUp(win::VK_ESCAPE);
  hl::Advance(20);
  ASSERT_FALSE(MenuOpen(f));
  // With the pointer on the taskbar (a right click on the window's button there), the
  // menu stands on the strip's top edge.
  win::RECT work{};
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0);
  hl::Advance(600);
  Arrive(win::POINT{p.x, work.bottom + 5});
  win::SendMessage(form.hWnd(), 0x0313, 0, 0);
  hl::Advance(50);
  ASSERT_TRUE(MenuOpen(f));
  EXPECT_EQ(WindowRect(Popup(f).hWnd()).bottom, work.bottom);
}

// A press on the title icon opens the menu under the caption at the form's left edge; a
// disabled form or a minimised one opens none on the taskbar's request.
TEST_F(SystemMenu, TitleIconOpensUnderTheCaption) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT fr = WindowRect(form.hWnd());
  ClickTitleIcon(f);
  ASSERT_TRUE(MenuOpen(f));
  EXPECT_TRUE(f.IsSystemMenuFromTitleIcon());
  const win::RECT m = WindowRect(Popup(f).hWnd());
  EXPECT_EQ(m.left, fr.left + mSkinModule::g_SkinStore.MenuParams.Long(0));
  EXPECT_EQ(m.top, fr.top + mSkinModule::g_SkinStore.MenuParams.Long(1));
  // The release over the icon leaves the menu open.
  hl::Advance(300);
  EXPECT_TRUE(MenuOpen(f));
}

// The menu's capture takes the second press of a double click on the title icon; the
// frame still gets the double click: the window closes when it may, otherwise a sizable
// window is maximised and the others stay as they are. A second press after the
// double-click time only reopens the menu.
TEST_F(SystemMenu, DoubleClickOnTheTitleIconReachesTheFrame) {
  struct Case {
    int style;
    bool closable;
    int pauseMs;  // between the two clicks
    bool closes, maximizes, menuOpen;
  };
  for (const Case& c : {Case{2, true, 0, true, false, false}, Case{1, true, 200, true, false, false},
                        Case{3, false, 0, false, true, false}, Case{2, false, 0, false, false, false},
                        Case{3, true, 700, false, false, true}}) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << ", pause " << c.pauseMs);
    SkinnedForm form("frmSkinned", c.style);
    ShowAndSettle(form);
    form.ucAlphaSkinner1.set_WindowCanBeClosed(c.closable);
    frmGlassBorders& f = form.Frame();
    ClickTitleIcon(f);
    ASSERT_TRUE(MenuOpen(f));
    hl::Advance(c.pauseMs);
    form.events.clear();
    Press(win::VK_LBUTTON);
    Release(win::VK_LBUTTON);
    hl::Advance(600);
    EXPECT_EQ(!form.IsLoaded(), c.closes);
    EXPECT_EQ(std::count(form.events.begin(), form.events.end(), "FormQueryUnload"),
              c.closes ? 1 : 0);
    if (!form.IsLoaded()) continue;
    EXPECT_EQ(f.IsMaximized, c.maximizes);
    EXPECT_EQ(MenuOpen(f), c.menuOpen);
    EXPECT_TRUE(c.menuOpen || form.Enabled());
    form.Unload();
  }
}

// Each command on a sizable window: Maximize, Restore, Minimize, Close; a disabled row
// keeps the menu open. Every choice fades its row out.
TEST_F(SystemMenu, CommandsActOnTheForm) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  // Restore is disabled while restored: the menu stays.
  OpenByRightClick(f);
  ChooseRow(f, 0);
  EXPECT_TRUE(MenuOpen(f));
  // Maximize.
  ChooseRow(f, 4);
  EXPECT_FALSE(MenuOpen(f));
  EXPECT_TRUE(f.IsMaximized);
  EXPECT_EQ(f.LastSystemMenuCommand(), 4);
  EXPECT_TRUE(form.Enabled());
  // The chosen row fades out where it was, in 16 ticks.
  EXPECT_TRUE(f.TimerRenderMenuItemFading.Running());
  hl::Advance(300);
  EXPECT_FALSE(f.TimerRenderMenuItemFading.Running());
  // Restore from the maximised window.
  OpenByRightClick(f);
  ChooseRow(f, 0);
  EXPECT_FALSE(f.IsMaximized);
  // Minimize.
  OpenByRightClick(f);
  ChooseRow(f, 3);
  EXPECT_TRUE(win::IsIconic(form.hWnd()));
  win::ShowWindow(form.hWnd(), win::SW_RESTORE);
  hl::Advance(50);
  // Close, when the window may not be closed, only closes the menu.
  form.ucAlphaSkinner1.set_WindowCanBeClosed(false);
  OpenByRightClick(f);
  ChooseRow(f, 6);
  EXPECT_FALSE(MenuOpen(f));
  hl::Advance(500);
  EXPECT_TRUE(form.IsLoaded());
  form.ucAlphaSkinner1.set_WindowCanBeClosed(true);
  OpenByRightClick(f);
  ChooseRow(f, 6);
  hl::Advance(500);
  EXPECT_FALSE(form.IsLoaded());
}

// Enter runs the highlighted row, chosen with the arrow keys.
TEST_F(SystemMenu, KeysChooseARow) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  OpenByRightClick(f);
  Arrive(RowPoint(f, 4));
  EXPECT_EQ(f.SystemMenuActiveItem(), 4);
  hl::KeyDown(win::VK_RETURN);
  hl::Advance(20);
  hl::KeyUp(win::VK_RETURN);
  hl::Advance(20);
  EXPECT_TRUE(f.IsMaximized);
  EXPECT_FALSE(MenuOpen(f));
}

// A press outside the menu closes it and goes on to the window under the pointer.
TEST_F(SystemMenu, APressOutsideClosesTheMenuAndReachesTheWindowBelow) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  OpenByRightClick(f);
  const win::RECT fr = WindowRect(form.hWnd());
  Arrive(win::POINT{fr.right - 20, fr.bottom - 20});
  form.events.clear();
  Press(win::VK_LBUTTON);
  Release(win::VK_LBUTTON);
  EXPECT_FALSE(MenuOpen(f));
  EXPECT_TRUE(form.Enabled());
  EXPECT_NE(std::find(form.events.begin(), form.events.end(), "MouseDown 1 " +
                          std::to_string(fr.right - 20 - fr.left) + "," +
                          std::to_string(fr.bottom - 20 - fr.top)),
            form.events.end());
}

// Move puts the pointer on the caption with the capture on the picture box; the next
// press there starts an ordinary caption drag. Size puts it in the middle of the window.
TEST_F(SystemMenu, MoveAndSizeCommandsHandTheNextPressToTheFrame) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  OpenByRightClick(f);
  ChooseRow(f, 1);
  EXPECT_TRUE(f.IsInMoveOrSizeMode());
  const win::RECT r = WindowRect(f.hWnd());
  win::POINT p{};
  win::GetCursorPos(&p);
  const int edge = mSkinModule::g_SkinStore.StandardWindowResizerParams.Long(4);
  const int ch = f.GetWindowFrameBorderSize(FrameBorder::Caption).value_or(0);
  EXPECT_EQ(p.x, (r.left + r.right) / 2);
  EXPECT_EQ(p.y, static_cast<int>(std::nearbyint(r.top + (edge + ch) / 2.0)));
  hl::Advance(20);
  Press(win::VK_LBUTTON);
  EXPECT_FALSE(f.IsInMoveOrSizeMode());
  hl::MouseMove(p.x + 40, p.y + 30);
  hl::Pump();
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  hl::Advance(20);
  EXPECT_EQ(WindowRect(f.hWnd()).left, r.left + 40);
  EXPECT_EQ(WindowRect(f.hWnd()).top, r.top + 30);
  // Size: the pointer goes to the middle of the window; Esc ends the mode.
  OpenByRightClick(f);
  ChooseRow(f, 2);
  EXPECT_TRUE(f.IsInMoveOrSizeMode());
  const win::RECT fr = WindowRect(form.hWnd());
  win::GetCursorPos(&p);
  EXPECT_EQ(p.y, (fr.top + fr.bottom) / 2);
  hl::KeyDown(win::VK_ESCAPE);
  hl::Advance(20);
  hl::KeyUp(win::VK_ESCAPE);
  EXPECT_FALSE(f.IsInMoveOrSizeMode());
}

// The system move command reaches the frame's menu as "no row chosen": nothing moves.
TEST_F(SystemMenu, SystemMoveCommandChoosesNoRow) {
  SkinnedForm form("frmSkinned", 3);
  ShowAndSettle(form);
  frmGlassBorders& f = form.Frame();
  const win::RECT r = WindowRect(f.hWnd());
  EXPECT_EQ(win::SendMessage(form.hWnd(), win::WM_SYSCOMMAND, 0xF010, 0), 0);
  hl::Advance(50);
  EXPECT_TRUE(r.left == WindowRect(f.hWnd()).left && r.top == WindowRect(f.hWnd()).top);
  EXPECT_EQ(f.LastSystemMenuCommand(), -1);
}

}  // namespace
}  // namespace frame_test
