// The cursor over forms and controls: the standard pointer values, the custom pointer
// with its icon, the screen's pointer above both, and the form's icon on its taskbar
// button.
#include <algorithm>

#include "RuntimeFixture.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/Surface.h"
#include "platform/Taskbar.h"
#include "platform/TaskbarStrip.h"
#include "platform/WindowQueue.h"
#include "runtime/PictureBox.h"
#include "runtime/Screen.h"

namespace runtime_test {
namespace {

namespace hl = win::headless;
using MousePointerTest = RuntimeFixture;

// A form at (0, 0), 200 x 100, with a picture box at (100, 20), 50 x 50.
struct PointerForm {
  LoggingForm form;
  vb::PictureBox box{form, "picBox"};
  PointerForm() {
    form.Move(0, 0, 200 * 15, 100 * 15);
    box.Move(100, 20, 50, 50);
  }
  // The current cursor after the pointer moved over (x, y).
  win::HCURSOR over(int x, int y) {
    hl::MouseMove(x + 1, y + 1);  // always a real move first
    hl::MouseMove(x, y);
    hl::Pump();
    return win::GetCursor();
  }
};

TEST_F(MousePointerTest, PointerValuesShowTheirCursorsAndCustomShowsTheIcon) {
  PointerForm f;
  const win::HCURSOR mine = win::CopyCursor(win::LoadCursor(0, win::IDC_CROSS));
  const win::HCURSOR other = win::CopyCursor(win::LoadCursor(0, win::IDC_HAND));
  ASSERT_NE(mine, 0u);
  f.form.Show();
  hl::Pump();
  const win::HCURSOR arrow = win::LoadCursor(0, win::IDC_ARROW);
  EXPECT_EQ(f.over(20, 20), arrow);  // the class cursor by default

  struct Case {
    int pointer;
    win::HCURSOR expected;
  };
  const Case cases[] = {
      {vb::vbHourglass, win::LoadCursor(0, win::IDC_WAIT)},
      {vb::vbSizeWE, win::LoadCursor(0, win::IDC_SIZEWE)},
      {vb::vbIbeam, win::LoadCursor(0, win::IDC_IBEAM)},
      {vb::vbCustom, mine},
  };
  f.form.set_MouseIcon(mine);
  f.box.set_MouseIcon(other);
  for (const Case& c : cases) {
    f.form.set_MousePointer(c.pointer);
    EXPECT_EQ(f.over(20, 20), c.expected) << c.pointer;
    // The control keeps its own pointer.
    f.box.set_MousePointer(vb::vbCustom);
    EXPECT_EQ(f.over(120, 40), other) << c.pointer;
    f.box.set_MousePointer(vb::vbDefault);
  }

  // Custom without a live icon shows the class cursor rather than none.
  win::DestroyCursor(mine);
  EXPECT_EQ(f.over(20, 20), arrow);
  f.form.set_MouseIcon(0);
  EXPECT_EQ(f.over(21, 20), arrow);

  // The screen's pointer overrides every window's own.
  f.box.set_MousePointer(vb::vbCustom);
  vb::Screen::set_MousePointer(vb::vbHourglass);
  EXPECT_EQ(f.over(120, 40), win::LoadCursor(0, win::IDC_WAIT));
  vb::Screen::set_MousePointer(vb::vbDefault);
  EXPECT_EQ(f.over(121, 40), other);

  // Reached by name, as handle numbers.
  EXPECT_TRUE(f.form.Members().set("MousePointer", "99").ok);
  EXPECT_TRUE(f.form.Members().set("MouseIcon", std::to_string(other)).ok);
  EXPECT_EQ(f.over(22, 20), other);
  win::DestroyCursor(other);
}

// The screen's busy pointer let go: the pointer where the mouse rests is the one of what
// lies under it at once, without a move of the mouse.
TEST_F(MousePointerTest, TheScreensPointerLetGoIsReplacedWithoutAMove) {
  PointerForm f;
  f.form.Show();
  hl::Pump();
  const win::HCURSOR cross = win::LoadCursor(0, win::IDC_CROSS);
  f.box.set_MousePointer(vb::vbCrosshair);
  struct Case {
    const char* where;
    int x, y;
    win::HCURSOR expected;
  };
  const Case cases[] = {
      {"the form", 20, 20, win::LoadCursor(0, win::IDC_ARROW)},
      {"the picture box", 120, 40, cross},
      {"the desktop", 400, 300, win::LoadCursor(0, win::IDC_ARROW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(f.over(c.x, c.y), c.expected) << "before the busy pointer";
    vb::Screen::set_MousePointer(vb::vbArrowHourglass);
    hl::Pump();
    EXPECT_EQ(win::GetCursor(), win::LoadCursor(0, win::IDC_APPSTARTING));
    vb::Screen::set_MousePointer(vb::vbDefault);
    hl::Pump();
    EXPECT_EQ(win::GetCursor(), c.expected);
  }
}

TEST_F(MousePointerTest, FormIconGoesToItsWindowAndTaskbarButton) {
  win::Surface picture;
  picture.create(16, 16, 32);
  const win::HICON icon = win::CreateIconFromSurface(picture);
  ASSERT_NE(icon, 0u);
  LoggingForm form;
  form.set_Icon(icon);  // before the window exists: given to it as it is made
  form.Show();
  hl::Pump();
  EXPECT_EQ(win::SendMessage(form.hWnd(), win::WM_GETICON, win::ICON_BIG, 0),
            static_cast<win::LRESULT>(icon));
  EXPECT_EQ(win::SendMessage(form.hWnd(), win::WM_GETICON, win::ICON_SMALL, 0),
            static_cast<win::LRESULT>(icon));
  win::SyncTaskbar();
  const auto& buttons = win::TaskbarButtons();
  auto it = std::find_if(buttons.begin(), buttons.end(),
                         [&](const win::TaskbarButton& b) { return b.hwnd == form.hWnd(); });
  ASSERT_NE(it, buttons.end());
  EXPECT_EQ(it->icon, icon);
  form.set_Icon(0);
  EXPECT_EQ(win::SendMessage(form.hWnd(), win::WM_GETICON, win::ICON_SMALL, 0), 0);
  win::DestroyIcon(icon);
}

}  // namespace
}  // namespace runtime_test
