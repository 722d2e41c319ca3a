// Forms: the order of their events, unloading with Cancel, modal owners, key routing with
// KeyPreview, mouse Button and Shift, the controls' list and the tab order.
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "platform/Compositor.h"
#include "runtime/Label.h"
#include "runtime/PictureBox.h"

namespace runtime_test {
namespace {

namespace hl = win::headless;
using win::DWORD;
using win::HWND;
using win::RECT;

using FormTest = RuntimeFixture;

TEST_F(FormTest, ShowLoadsResizesAndActivatesInThatOrder) {
  LoggingForm form;
  Events controlEvents;
  LoggingControl box(form, "box", controlEvents);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(vb::Forms::Find("frmTest"), nullptr);

  form.Show();
  EXPECT_EQ(form.events, (Events{"frmTest.Load", "frmTest.Resize", "frmTest.Activate"}));
  // The control read its properties before the form's load handler ran.
  EXPECT_EQ(controlEvents, (Events{"box.ReadProperties"}));
  EXPECT_EQ(vb::Forms::Find("FRMTEST"), &form);
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(win::GetActiveWindow(), form.hWnd());
  EXPECT_EQ(win::GetParent(box.hWnd()), form.hWnd());

  // A second Show neither loads again nor resizes.
  form.events.clear();
  form.Show();
  EXPECT_EQ(form.events, Events{});
}

TEST_F(FormTest, ActivationMovesBetweenForms) {
  LoggingForm a("frmA"), b("frmB");
  a.Show();
  b.Show();
  a.events.clear();
  b.events.clear();
  a.SetFocus();
  EXPECT_EQ(b.events, (Events{"frmB.Deactivate"}));
  EXPECT_EQ(a.events, (Events{"frmA.Activate"}));
}

TEST_F(FormTest, UnloadAsksQueryUnloadThenUnloadAndEitherMayCancel) {
  struct Case {
    int queryCancel, unloadCancel;
    bool viaCloseCommand;
    Events expected;
    bool stillLoaded;
  };
  const std::vector<Case> cases = {
      {0, 0, false, {"frmTest.QueryUnload 1", "frmTest.Unload"}, false},
      {1, 0, false, {"frmTest.QueryUnload 1"}, true},
      {0, 1, false, {"frmTest.QueryUnload 1", "frmTest.Unload"}, true},
      {0, 0, true, {"frmTest.QueryUnload 0", "frmTest.Unload"}, false},
      {-1, 0, true, {"frmTest.QueryUnload 0"}, true},
  };
  for (const Case& c : cases) {
    LoggingForm form;
    form.Show();
    form.events.clear();
    form.queryCancel = c.queryCancel;
    form.unloadCancel = c.unloadCancel;
    if (c.viaCloseCommand)
      win::SendMessage(form.hWnd(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    else
      EXPECT_EQ(form.Unload(), !c.stillLoaded);
    EXPECT_EQ(form.events, c.expected) << c.queryCancel << " " << c.unloadCancel;
    EXPECT_EQ(form.IsLoaded(), c.stillLoaded);
    EXPECT_EQ(vb::Forms::Find("frmTest") != nullptr, c.stillLoaded);
    form.Discard();
  }
}

TEST_F(FormTest, AnUnloadedFormIsNotFoundAndNotLoadedAgainByUse) {
  LoggingForm form;
  Events controlEvents;
  LoggingControl box(form, "box", controlEvents);
  form.Show();
  ASSERT_TRUE(form.Unload());
  EXPECT_EQ(vb::FindObject("frmTest"), nullptr);
  EXPECT_EQ(vb::FindObject("frmTest.box"), nullptr);
  form.events.clear();
  form.set_Caption("still here");
  form.Move(1500, 1500, 3000, 3000);
  form.Refresh();
  box.set_Left(5);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(form.events, Events{});
  EXPECT_EQ(box.hWnd(), 0u);
  // An explicit Load brings it back at the place it was given meanwhile.
  ASSERT_TRUE(form.Load());
  EXPECT_EQ(form.events, (Events{"frmTest.Load"}));
  EXPECT_EQ(form.Left(), 1500);
  EXPECT_EQ(form.ScaleWidth(), 200);
  EXPECT_EQ(vb::FindObject("frmTest.BOX"), &box);
}

TEST_F(FormTest, ModalFormDisablesItsOwnerUntilItGoes) {
  LoggingForm owner("frmOwner"), dialog("frmDialog");
  owner.Show();
  // Shown modal: the call returns at once, the owner is disabled.
  dialog.Show(vb::vbModal, &owner);
  EXPECT_TRUE(dialog.Visible());
  EXPECT_FALSE(owner.Enabled());
  EXPECT_EQ(win::GetWindow(dialog.hWnd(), win::GW_OWNER), owner.hWnd());
  // Clicks on the disabled owner reach no handler.
  owner.events.clear();
  hl::Click(5, 5, win::VK_LBUTTON);
  dialog.Move(30000, 30000);  // out of the way first
  hl::Click(5, 5, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(owner.events, Events{});
  // Unloading the dialog gives the owner back.
  ASSERT_TRUE(dialog.Unload());
  EXPECT_TRUE(owner.Enabled());

  // Without an owner a modal form takes the active form; hiding also gives it back.
  owner.SetFocus();
  dialog.Show(vb::vbModal);
  EXPECT_EQ(dialog.Owner(), &owner);
  EXPECT_FALSE(owner.Enabled());
  dialog.Hide();
  EXPECT_TRUE(owner.Enabled());

  // A modeless owned form leaves its owner enabled.
  dialog.Show(vb::vbModeless, &owner);
  EXPECT_TRUE(owner.Enabled());
}

TEST_F(FormTest, UnloadingAnOwnerUnloadsItsOwnedFormsFirst) {
  LoggingForm owner("frmOwner"), tool("frmTool");
  owner.Show();
  tool.Show(vb::vbModeless, &owner);
  owner.events.clear();
  tool.events.clear();
  // An owned form that refuses keeps its owner too.
  tool.queryCancel = 1;
  EXPECT_FALSE(owner.Unload());
  EXPECT_TRUE(owner.IsLoaded());
  EXPECT_EQ(tool.events, (Events{"frmTool.QueryUnload 5"}));
  tool.queryCancel = 0;
  tool.events.clear();
  owner.events.clear();
  EXPECT_TRUE(owner.Unload());
  EXPECT_EQ(owner.events, (Events{"frmOwner.QueryUnload 1", "frmOwner.Unload"}));
  EXPECT_EQ(tool.events, (Events{"frmTool.QueryUnload 5", "frmTool.Unload"}));
  EXPECT_FALSE(tool.IsLoaded());
}

TEST_F(FormTest, KeyPreviewLetsTheFormSeeAndStopAControlsKeys) {
  struct Case {
    bool preview;
    int swallowCode, swallowAscii;
    Events expected;
  };
  // "A" pressed: WM_KEYDOWN 65, WM_CHAR 97, WM_KEYUP 65.
  const std::vector<Case> cases = {
      {false, 0, 0, {"box.KeyDown 65 0", "box.KeyPress 97", "box.KeyUp 65 0"}},
      {true,
       0,
       0,
       {"frmTest.KeyDown 65 0", "box.KeyDown 65 0", "frmTest.KeyPress 97", "box.KeyPress 97",
        "frmTest.KeyUp 65 0", "box.KeyUp 65 0"}},
      {true,
       65,
       97,
       {"frmTest.KeyDown 65 0", "frmTest.KeyPress 97", "frmTest.KeyUp 65 0", "box.KeyUp 65 0"}},
  };
  for (const Case& c : cases) {
    LoggingForm form;
    LoggingControl box(form, "box", form.events);
    form.set_KeyPreview(c.preview);
    form.swallowKeyCode = c.swallowCode;
    form.swallowKeyAscii = c.swallowAscii;
    form.Show();
    ASSERT_EQ(win::GetFocus(), box.hWnd());
    form.events.clear();
    hl::KeyPress('A');
    hl::Pump();
    EXPECT_EQ(form.events, c.expected) << "preview " << c.preview;
    form.Discard();
  }
}

TEST_F(FormTest, KeysOfAFormWithoutFocusableControlsGoToTheForm) {
  LoggingForm form;
  vb::Label caption(form, "lblCaption");
  form.Show();
  form.events.clear();
  hl::KeyDown(win::VK_CONTROL);
  hl::KeyPress('C');
  hl::KeyUp(win::VK_CONTROL);
  hl::Pump();
  // Ctrl alone, then C with Shift = 2.
  EXPECT_EQ(form.events,
            (Events{"frmTest.KeyDown 17 2", "frmTest.KeyDown 67 2", "frmTest.KeyPress 3",
                    "frmTest.KeyUp 67 2", "frmTest.KeyUp 17 0"}));
}

TEST_F(FormTest, MouseEventsCarryButtonAndShift) {
  struct Case {
    std::vector<int> modifiers;
    int button;  // VK_ of the button
    int expectedButton, expectedShift;
  };
  const std::vector<Case> cases = {
      {{}, win::VK_LBUTTON, 1, 0},
      {{}, win::VK_RBUTTON, 2, 0},
      {{}, win::VK_MBUTTON, 4, 0},
      {{win::VK_SHIFT}, win::VK_LBUTTON, 1, 1},
      {{win::VK_CONTROL}, win::VK_LBUTTON, 1, 2},
      {{win::VK_MENU}, win::VK_RBUTTON, 2, 4},
      {{win::VK_SHIFT, win::VK_CONTROL, win::VK_MENU}, win::VK_LBUTTON, 1, 7},
  };
  LoggingForm form;
  form.Move(100 * 15, 50 * 15, 200 * 15, 100 * 15);
  form.Show();
  for (const Case& c : cases) {
    hl::Advance(1000);  // far apart, so that no two clicks make a double click
    for (int m : c.modifiers) hl::KeyDown(m);
    hl::Pump();
    form.events.clear();
    hl::Click(110, 70, c.button);
    hl::Pump();
    for (int m : c.modifiers) hl::KeyUp(m);
    hl::Pump();
    const std::string b = std::to_string(c.expectedButton), s = std::to_string(c.expectedShift);
    Events mouse;
    for (const std::string& e : form.events)
      if (e.find("Mouse") != std::string::npos || e.find("Click") != std::string::npos)
        mouse.push_back(e);
    EXPECT_EQ(mouse, (Events{"frmTest.MouseDown " + b + " " + s + " 10,20",
                             "frmTest.MouseUp " + b + " " + s + " 10,20", "frmTest.Click"}))
        << "button " << c.button << " shift " << c.expectedShift;
  }
  // A move with the left button held reports the buttons held.
  form.logMoves = true;
  form.events.clear();
  hl::MouseMove(120, 60);
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseMove(130, 60);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(form.events,
            (Events{"frmTest.MouseMove 0 0 20,10", "frmTest.MouseDown 1 0 20,10",
                    "frmTest.MouseMove 1 0 30,10", "frmTest.MouseUp 1 0 30,10", "frmTest.Click"}));
}

TEST_F(FormTest, DoubleClickReplacesTheSecondPress) {
  LoggingForm form;
  form.Show();
  form.events.clear();
  hl::DoubleClick(10, 10, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(form.events,
            (Events{"frmTest.MouseDown 1 0 10,10", "frmTest.MouseUp 1 0 10,10", "frmTest.Click",
                    "frmTest.DblClick", "frmTest.MouseUp 1 0 10,10"}));
}

TEST_F(FormTest, ControlsAreListedInOrderAndFoundByName) {
  LoggingForm form;
  Events events;
  LoggingControl first(form, "cmdFirst", events);
  vb::Label label(form, "lblMiddle");
  LoggingControl last(form, "cmdLast", events);
  ASSERT_EQ(form.Controls().Count(), 3);
  EXPECT_EQ(form.Controls()[0], &first);
  EXPECT_EQ(form.Controls()[1], &label);
  EXPECT_EQ(form.Controls()[2], &last);
  EXPECT_EQ(form.Controls()[3], nullptr);
  EXPECT_EQ(form.Controls()["CMDLAST"], &last);
  EXPECT_EQ(form.Controls()["cmdNone"], nullptr);
  // Added at run time: joins the end, its window made at once on a loaded form; a name
  // already in use is refused.
  form.Show();
  vb::Label* added = form.AddControl<vb::Label>("tempMenuBarDrawer");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(form.Controls()[3], added);
  EXPECT_NE(added->hWnd(), 0u);
  EXPECT_EQ(form.AddControl<vb::Label>("lblMiddle"), nullptr);
  {
    LoggingControl passing(form, "passing", events);
    EXPECT_EQ(form.Controls().Count(), 5);
  }
  EXPECT_EQ(form.Controls().Count(), 4);
  EXPECT_EQ(&added->Container(), &form);
}

TEST_F(FormTest, TabMovesTheFocusInTabIndexOrder) {
  LoggingForm form;
  Events events;
  LoggingControl a(form, "a", events), b(form, "b", events), c(form, "c", events),
      d(form, "d", events);
  c.set_TabIndex(0);
  EXPECT_EQ((std::vector<int>{a.TabIndex(), b.TabIndex(), c.TabIndex(), d.TabIndex()}),
            (std::vector<int>{1, 2, 0, 3}));
  b.set_TabStop(false);
  d.set_Enabled(false);
  form.Show();
  EXPECT_EQ(win::GetFocus(), c.hWnd());  // first in tab order
  std::vector<HWND> seen;
  for (int i = 0; i < 3; ++i) {
    hl::KeyPress(win::VK_TAB);
    hl::Pump();
    seen.push_back(win::GetFocus());
  }
  // b has no tab stop and d is disabled: c -> a -> c -> a.
  EXPECT_EQ(seen, (std::vector<HWND>{a.hWnd(), c.hWnd(), a.hWnd()}));
  hl::KeyDown(win::VK_SHIFT);
  hl::KeyPress(win::VK_TAB);
  hl::KeyUp(win::VK_SHIFT);
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), c.hWnd());
  EXPECT_EQ(form.ActiveControl(), &c);
  // No key event of the Tab key reached a control.
  for (const std::string& e : events) EXPECT_EQ(e.find(" 9 "), std::string::npos) << e;
  // A click gives the focus to the control clicked, even one without a tab stop.
  b.Move(150, 100, 40, 20);
  hl::Click(155, 105, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), b.hWnd());
}

TEST_F(FormTest, PlacesAreTwipsForFormsAndPixelsForControls) {
  LoggingForm form;
  Events events;
  LoggingControl box(form, "box", events);
  box.Move(7, 8, 30, 20);
  form.Move(1500, 750, 4500, 3000);
  form.Show();
  RECT r{};
  win::GetWindowRect(form.hWnd(), &r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<int>{100, 50, 300, 200}));
  EXPECT_EQ(form.ScaleWidth(), 300);
  EXPECT_EQ(form.Height(), 3000);
  // Twips between pixels go to the nearest pixel.
  form.set_Left(1522);    // 101.47 -> 101
  form.set_Top(757);      // 50.47 -> 50
  form.set_Width(4507);   // 300.47 -> 300
  form.set_Height(3008);  // 200.53 -> 201
  win::GetWindowRect(form.hWnd(), &r);
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<int>{101, 50, 300, 201}));
  win::POINT p{0, 0};
  win::ClientToScreen(box.hWnd(), &p);
  EXPECT_EQ(p.x, 108);
  EXPECT_EQ(p.y, 58);
}

TEST_F(FormTest, PaintFillsTheBackColourUnderTheControlsPictures) {
  LoggingForm form;
  vb::PictureBox picture(form, "picBox");
  picture.Move(10, 10, 20, 20);
  picture.set_BackColor(win::RGB(0, 0, 255));
  int painted = 0;
  picture.Paint = [&] { ++painted; };
  form.set_BackColor(win::RGB(200, 100, 50));
  form.Move(0, 0, 100 * 15, 60 * 15);
  form.Show();
  hl::Pump();
  const win::Surface& screen = win::GetComposedScreen();
  EXPECT_EQ(screen.pixel(50, 50), 0xFFC86432u);  // the form's colour
  EXPECT_EQ(screen.pixel(15, 15), 0xFF0000FFu);  // the picture box over it
  EXPECT_EQ(painted, 1);
  // A new colour shows after the next pump.
  form.set_BackColor(win::RGB(0, 255, 0));
  hl::Pump();
  EXPECT_EQ(win::GetComposedScreen().pixel(50, 50), 0xFF00FF00u);
}

}  // namespace
}  // namespace runtime_test
