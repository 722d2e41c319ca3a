// The text box inside its frame: Tab routing on the real control, hover across its
// windows with MouseEnter and MouseLeave, the hint asked for and hidden, and the Edit
// painted in the skin's colours.
#include "InputsFixture.h"
#include "controls/inputs/ucAlphaScrollbar.h"
#include "controls/inputs/ucListBox.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "platform/Edit.h"
#include "platform/WindowQueue.h"

namespace inputs_test {
namespace {

using inputs::ucTextBoxExW;

class TextBoxFrameTest : public InputsFixture {
 protected:
  void Make(bool multiLine) {
    box = std::make_unique<ucTextBoxExW>(form, "txtInput");
    box->Move(20, 20, 200, 80);
    box->set_MultiLine(multiLine);
    box->KeyDown = [this](int16_t k, int16_t) { events.push_back("KeyDown " + std::to_string(k)); };
    box->MouseEnter = [this] { events.push_back("MouseEnter"); };
    box->MouseLeave = [this] { events.push_back("MouseLeave"); };
    next = std::make_unique<vb::UserControl>(form, "ctlNext");
    next->Move(20, 150, 50, 20);
    form.Show();
    box->UpdateControlStyle();
    hl::Pump();
    win::SetFocus(box->EditHWnd());
    hl::Pump();
    events.clear();
  }
  void TearDown() override {
    box.reset();
    next.reset();
    InputsFixture::TearDown();
  }
  void MoveTo(win::HWND hwnd, int x, int y) {
    const win::POINT p = ScreenPoint(hwnd, x, y);
    hl::MouseMove(p.x, p.y);
    hl::Advance(30);
  }

  TestForm form;
  std::unique_ptr<ucTextBoxExW> box;
  std::unique_ptr<vb::UserControl> next;
  Events events;
};

TEST_F(TextBoxFrameTest, TabMovesOnFromASingleLineBoxUnlessTrapped) {
  Make(false);
  box->set_Text("ab");
  box->set_SelStart(2);
  hl::KeyPress(win::VK_TAB);
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), next->hWnd());
  EXPECT_EQ(box->Text(), "ab");
  EXPECT_TRUE(events.empty());

  box->set_TrapTabKey(true);
  box->set_Locked(true);  // a hot-key field: KeyDown 9, nothing typed
  win::SetFocus(box->EditHWnd());
  hl::KeyPress(win::VK_TAB);
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), box->EditHWnd());
  EXPECT_EQ(box->Text(), "ab");
  EXPECT_EQ(events, (Events{"KeyDown 9"}));
}

TEST_F(TextBoxFrameTest, TabInAMultiLineBoxTypesATabAndResynchronisesTheBar) {
  Make(true);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "line\r\n";
  box->set_Text(text);
  hl::Advance(50);
  box->set_SelStart(0);
  hl::KeyPress(win::VK_TAB);
  hl::Pump();
  EXPECT_EQ(box->Text().substr(0, 5), "\tline");
  EXPECT_EQ(events, (Events{"KeyDown 9"}));
  // Page Down reaches the Edit (not the form), and the bar follows the scrolled text.
  hl::KeyPress(win::VK_NEXT);
  hl::Advance(50);
  const int first =
      static_cast<int>(win::SendMessage(box->EditHWnd(), win::EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_GT(first, 0);
  EXPECT_EQ(box->ScrollBar().Value(), first);
}

TEST_F(TextBoxFrameTest, HoverSpansTheEditAndItsScrollBar) {
  Make(true);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line\r\n";
  box->set_Text(text);
  hl::Advance(50);
  MoveTo(box->EditHWnd(), 20, 20);
  MoveTo(box->ScrollerHWnd(), 8, 30);  // onto the scroll bar: still over the box
  MoveTo(box->EditHWnd(), 30, 20);
  EXPECT_EQ(box->MouseOver(), true);
  EXPECT_EQ(box->Frame().HotAlpha(), 255);  // the skin switches the hot face at once
  MoveTo(form.hWnd(), 290, 190);
  EXPECT_EQ(box->MouseOver(), false);
  EXPECT_EQ(box->Frame().HotAlpha(), 0);
  EXPECT_EQ(events, (Events{"MouseEnter", "MouseLeave"}));
}

TEST_F(TextBoxFrameTest, TheGlowTimerRestsWhileTheHotAlphaStandsAtItsEnd) {
  for (const char* animate : {"0", "1"}) {
    SCOPED_TRACE(animate);
    Make(false);
    mSkinModule::g_SkinStore.TextBoxParams.Set(2, 2, animate);
    box->UpdateControlStyle();
    hl::Advance(100);
    EXPECT_FALSE(box->GlowTimerRuns()) << "at rest after the load";
    EXPECT_EQ(box->Frame().HotAlpha(), 0);

    // The hover wakes it; the fade runs to its end, and the timer rests there.
    const bool fades = animate[0] == '1';
    MoveTo(box->EditHWnd(), 20, 10);
    EXPECT_EQ(box->GlowTimerRuns(), fades);
    if (fades) {
      EXPECT_LT(box->Frame().HotAlpha(), 255);
    }
    hl::Advance(300);
    EXPECT_EQ(box->Frame().HotAlpha(), 255);
    EXPECT_FALSE(box->GlowTimerRuns());

    // Leaving wakes it again; back at 0 it rests.
    MoveTo(form.hWnd(), 290, 190);
    EXPECT_EQ(box->GlowTimerRuns(), fades);
    hl::Advance(300);
    EXPECT_EQ(box->MouseOver(), false);
    EXPECT_EQ(box->Frame().HotAlpha(), 0);
    EXPECT_FALSE(box->GlowTimerRuns());

    // A skin that turns the fade on or off wakes it for a look.
    mSkinModule::g_SkinStore.TextBoxParams.Set(2, 2, fades ? "0" : "1");
    box->UpdateControlStyle();
    EXPECT_TRUE(box->GlowTimerRuns());
    hl::Advance(100);
    EXPECT_FALSE(box->GlowTimerRuns());
    box.reset();
    next.reset();
    form.Unload();
  }
}

TEST_F(TextBoxFrameTest, HintIsAskedForAfterItsDelayAndHiddenByAPress) {
  Make(false);
  box->set_HintText("Type a number");
  MoveTo(box->EditHWnd(), 20, 10);
  hl::Advance(box->HintDelay() + 50);
  ASSERT_FALSE(form.hints.calls.empty());
  EXPECT_EQ(form.hints.calls.back(), "ShowHint");
  EXPECT_TRUE(form.hints.shown);
  form.hints.calls.clear();
  hl::MouseDown(win::VK_LBUTTON);
  hl::MouseUp(win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(form.hints.calls.front(), "HideHint now");
  EXPECT_FALSE(form.hints.shown);
}

TEST_F(TextBoxFrameTest, EditIsPaintedInTheSkinColours) {
  Make(false);
  mSkinModule::g_SkinStore.TextBoxParams.Set(2, 1, std::to_string(win::RGB(250, 240, 200)));
  box->UpdateControlStyle();
  hl::Pump();
  EXPECT_EQ(box->BackColor(), win::RGB(250, 240, 200));
  win::RECT client{};
  win::GetClientRect(box->EditHWnd(), &client);
  EXPECT_EQ(WindowPixel(box->EditHWnd(), client.right - 2, client.bottom - 2), 0xFFFAF0C8u);
}

}  // namespace
}  // namespace inputs_test

namespace inputs_test {
namespace {

// A tool window as the program declares one: the controls are members of the form.
class ToolForm : public TestForm {
 public:
  inputs::ucTextBoxExW txtInput{*this, "txtInput"};
  inputs::ucListBox lstUnits{*this, "lstUnits"};
};

TEST_F(InputsFixture, ControlsEndWithTheirFormWhetherUnloadedOrDestroyed) {
  ToolForm form;
  form.txtInput.Move(10, 10, 150, 60);
  form.txtInput.set_MultiLine(true);
  form.lstUnits.Move(10, 80, 150, 100);
  form.Show();
  form.txtInput.set_Text("kept?");
  form.lstUnits.AddItem("Metre", 1);
  hl::Advance(50);
  ASSERT_TRUE(form.Unload());
  hl::Pump();
  EXPECT_EQ(form.txtInput.EditHWnd(), 0u);
  EXPECT_EQ(form.lstUnits.ListHWnd(), 0u);
  // Loaded again, the controls make new inner windows.
  form.Show();
  hl::Advance(50);
  EXPECT_NE(form.txtInput.EditHWnd(), 0u);
  EXPECT_EQ(form.lstUnits.Count(), 0);
  form.lstUnits.AddItem("Foot", 2);
  EXPECT_EQ(form.lstUnits.ItemData(0), 2);
  // The form goes while loaded: the controls end with it.
}

}  // namespace
}  // namespace inputs_test
