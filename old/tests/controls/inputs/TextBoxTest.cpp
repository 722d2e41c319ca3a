// The Unicode text box: typing and its events in order, the KeyPress filter, Locked,
// Ctrl+A, the context-menu switch, the text limit, selection members, multi-line
// scrolling with its own scroll bar, the fade scroll and the owner guard.
#include <cstring>

#include "InputsFixture.h"
#include "controls/inputs/ucAlphaScrollbar.h"
#include "controls/inputs/ucTextBoxExW.h"
#include "platform/Clipboard.h"
#include "platform/Edit.h"
#include "platform/SystemClasses.h"
#include "platform/WindowQueue.h"

namespace inputs_test {
namespace {

using inputs::ucTextBoxExW;

class TextBoxTest : public InputsFixture {
 protected:
  void Make(bool multiLine = false, int height = 80) {
    box = std::make_unique<ucTextBoxExW>(form, "txtInput");
    box->Move(20, 20, 200, height);
    box->set_MultiLine(multiLine);
    box->Change = [this] { events.push_back("Change"); };
    box->KeyDown = [this](int16_t k, int16_t s) {
      events.push_back("KeyDown " + std::to_string(k) + (s ? " " + std::to_string(s) : ""));
    };
    box->KeyUp = [this](int16_t k, int16_t) { events.push_back("KeyUp " + std::to_string(k)); };
    box->KeyPress = [this](int32_t& a, int16_t) {
      events.push_back("KeyPress " + std::to_string(a));
      if (keyPress) keyPress(a);
    };
    box->MouseDown = [this](int16_t b, int16_t, float, float) {
      events.push_back("MouseDown " + std::to_string(b));
    };
    box->MouseUp = [this](int16_t b, int16_t, float, float) {
      events.push_back("MouseUp " + std::to_string(b));
    };
    box->Click = [this](int16_t b) { events.push_back("Click " + std::to_string(b)); };
    box->MouseWheel = [this](int32_t d) { events.push_back("MouseWheel " + std::to_string(d)); };
    form.Show();
    box->UpdateControlStyle();  // as the form skinner does once at start
    hl::Pump();
    win::SetFocus(box->EditHWnd());
    hl::Pump();
    events.clear();
  }
  void TearDown() override {
    box.reset();
    InputsFixture::TearDown();
  }
  void Type(const std::string& text) {
    hl::TypeText(text);
    hl::Pump();
  }
  void Press(int vk, int modifier = 0) {
    if (modifier) hl::KeyDown(modifier);
    hl::KeyPress(vk);
    if (modifier) hl::KeyUp(modifier);
    hl::Pump();
  }
  int FirstLine() {
    return static_cast<int>(win::SendMessage(box->EditHWnd(), win::EM_GETFIRSTVISIBLELINE, 0, 0));
  }

  TestForm form;
  std::unique_ptr<ucTextBoxExW> box;
  Events events;
  std::function<void(int32_t&)> keyPress;
};

TEST_F(TextBoxTest, TypingRaisesKeyEventsAroundTheChange) {
  Make();
  Press('A');
  EXPECT_EQ(box->Text(), "a");
  EXPECT_EQ(events, (Events{"KeyDown 65", "KeyPress 97", "Change", "KeyUp 65"}));
}

TEST_F(TextBoxTest, KeyPressHandlerFiltersAndReplacesCharacters) {
  Make();
  // A numeric field: letters dropped, the comma made a point.
  keyPress = [](int32_t& a) {
    if ((a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z')) a = 0;
    if (a == ',') a = '.';
  };
  Type("1x2,5");
  EXPECT_EQ(box->Text(), "12.5");
  // A character beyond 16 bits reaches the handler and the text whole.
  keyPress = nullptr;
  Type("\xF0\x9F\x98\x80");  // U+1F600
  EXPECT_EQ(box->Text(), "12.5\xF0\x9F\x98\x80");
  EXPECT_EQ(events.back(), "Change");
  EXPECT_NE(std::find(events.begin(), events.end(), "KeyPress 128512"), events.end());
}

TEST_F(TextBoxTest, LockedBoxRefusesEveryChangeButKeepsItsKeyEvents) {
  Make();
  box->set_Text("hello");
  box->set_Locked(true);
  win::SendMessage(box->EditHWnd(), win::EM_SETSEL, 0, 0);
  events.clear();
  Press('A');
  EXPECT_EQ(events, (Events{"KeyDown 65", "KeyUp 65"}));  // no KeyPress
  events.clear();
  Press(win::VK_DELETE);
  EXPECT_EQ(events, (Events{"KeyDown 46", "KeyUp 46"}));  // KeyDown once, nothing deleted
  events.clear();
  Press(win::VK_INSERT, win::VK_SHIFT);  // no paste, and no KeyDown for it
  EXPECT_EQ(events, (Events{"KeyDown 16 1", "KeyUp 45", "KeyUp 16"}));
  win::OpenClipboard(0);
  win::EmptyClipboard();
  const win::HGLOBAL block = win::GlobalAlloc(0, 7);
  std::memcpy(win::GlobalLock(block), "pasted", 7);
  win::GlobalUnlock(block);
  win::SetClipboardData(win::CF_TEXT, block);
  win::CloseClipboard();
  Press('V', win::VK_CONTROL);  // Ctrl+V: its character is dropped with the others
  win::SendMessage(box->EditHWnd(), win::WM_PASTE, 0, 0);
  win::SendMessage(box->EditHWnd(), win::WM_CLEAR, 0, 0);
  EXPECT_EQ(box->Text(), "hello");
  // Code may still append to a locked log.
  box->set_TextAppend(" world");
  EXPECT_EQ(box->Text(), "hello world");
}

TEST_F(TextBoxTest, CtrlASelectsEverythingAndTypesNothing) {
  Make();
  box->set_Text("abc");
  Press('A', win::VK_CONTROL);
  EXPECT_EQ(box->Text(), "abc");
  EXPECT_EQ(box->SelStart(), 0);
  EXPECT_EQ(box->SelLength(), 3);
  // The key release gives the Edit back its editable state.
  Press('X');
  EXPECT_EQ(box->Text(), "x");
  box->set_Locked(true);
  box->set_Text("abc");
  events.clear();
  Press('A', win::VK_CONTROL);
  EXPECT_EQ(box->SelLength(), 3);
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.rfind("KeyPress", 0) == 0; }),
            0);
}

TEST_F(TextBoxTest, RightClickWithoutContextMenuRaisesItsEventsOnly) {
  Make();
  box->set_ContextMenu(false);
  const win::POINT p = ScreenPoint(box->EditHWnd(), 10, 5);
  hl::Click(p.x, p.y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseDown 2", "MouseUp 2", "Click 2"}));
  // Nothing asks the filter for the Apps key while no filter listens; the key itself
  // opens no menu either.
  int swallowed = 0;
  const auto filter = inputs::g_SetKeyToSwallowOnce;
  inputs::g_SetKeyToSwallowOnce = [&](int vk) { swallowed = vk; };
  Press(win::VK_APPS);
  inputs::g_SetKeyToSwallowOnce = filter;
  EXPECT_EQ(swallowed, 93);
  hl::Pump();
}

TEST_F(TextBoxTest, MaxLengthLimitsTypingAndZeroMeansNone) {
  Make();
  for (int v : {0, -3, 2147483647}) {
    box->set_MaxLength(v);
    EXPECT_EQ(box->MaxLength(), 2147483647) << v;
  }
  box->set_MaxLength(5);
  Type("abcdefg");
  EXPECT_EQ(box->Text(), "abcde");
}

TEST_F(TextBoxTest, SelectionMembers) {
  Make();
  box->set_Text("abcdef");
  box->SelectText(3, 2);
  EXPECT_EQ(box->SelStart(), 3);
  EXPECT_EQ(box->SelLength(), 2);
  EXPECT_EQ(box->SelText(), "de");
  box->set_SelStart(1);
  EXPECT_EQ(box->SelText(), "");  // nothing selected
  box->set_SelText("XY");         // inserted at the caret
  EXPECT_EQ(box->Text(), "aXYbcdef");
  box->set_SelLength(3);
  EXPECT_EQ(box->SelText(), "bcd");
  box->set_Text("\xC3\xA9t\xC3\xA9");  // positions count characters, not bytes
  box->SelectText(1, 2);
  EXPECT_EQ(box->SelText(), "t\xC3\xA9");
  EXPECT_EQ(box->TextLength(), 3);
}

TEST_F(TextBoxTest, FontParamsChangeOnlyWhatIsGiven) {
  Make();
  box->FontParams("", -1, -1, -1);
  EXPECT_EQ(box->FontName(), "MS Sans Serif");
  EXPECT_EQ(box->FontSize(), 8);
  EXPECT_FALSE(box->FontBold());
  box->FontParams("", 0, 1, -1);
  EXPECT_TRUE(box->FontBold());
  EXPECT_EQ(box->FontSize(), 8);
  box->FontParams("Tahoma", 12, -1, 1);
  EXPECT_EQ(box->FontName(), "Tahoma");
  EXPECT_EQ(box->FontSize(), 12);
  EXPECT_TRUE(box->FontBold());
  EXPECT_TRUE(box->FontItalic());
}

TEST_F(TextBoxTest, FrozenOrDisabledFormRefusesKeysWithoutEvents) {
  Make();
  form.skinner.frozen = true;
  Type("abc");
  Press(win::VK_DELETE);
  EXPECT_EQ(box->Text(), "");
  EXPECT_TRUE(events.empty());
}

TEST_F(TextBoxTest, MultiLineScrollBarFollowsTheEditAndScrollsIt) {
  Make(true, 80);
  inputs::ucAlphaScrollbar& bar = box->ScrollBar();
  EXPECT_TRUE(bar.Visible());
  box->set_Text("one line");
  hl::Advance(50);
  EXPECT_FALSE(bar.Enabled());  // the whole text fits
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  box->set_Text(text);
  hl::Advance(50);
  ASSERT_TRUE(bar.Enabled());
  EXPECT_EQ(bar.Max(), 30);  // 31 lines with the empty last one
  const int page = bar.LargeChange();
  EXPECT_GT(page, 1);
  // The bar scrolls the Edit.
  bar.set_Value(10);
  EXPECT_EQ(FirstLine(), 10);
  // A wheel turn towards the user scrolls the Edit, and the bar follows.
  const win::POINT p = ScreenPoint(box->EditHWnd(), 10, 10);
  hl::MouseMove(p.x, p.y);
  hl::Wheel(-120);
  hl::Advance(50);
  EXPECT_GT(FirstLine(), 10);
  EXPECT_EQ(bar.Value(), FirstLine());
  EXPECT_NE(std::find(events.begin(), events.end(), "MouseWheel 1"), events.end());
  // It stands over the Edit's own scroll bar, along its right edge.
  win::RECT editRect{}, barRect{};
  win::GetWindowRect(box->EditHWnd(), &editRect);
  win::GetWindowRect(bar.hWnd(), &barRect);
  EXPECT_EQ(barRect.right, editRect.right);
  box->set_Enabled(false);
  EXPECT_FALSE(bar.Enabled());
}

TEST_F(TextBoxTest, SwitchingToMultiLineKeepsTheTextAndEnterStartsALine) {
  Make();
  box->set_Text("first");
  box->set_MultiLine(true);
  EXPECT_EQ(box->Text(), "first");
  EXPECT_TRUE(box->ScrollBar().Visible());
  win::SetFocus(box->EditHWnd());
  box->set_SelStart(5);
  Press(win::VK_RETURN);
  Type("second");
  EXPECT_EQ(box->Text(), "first\r\nsecond");
  EXPECT_EQ(box->LineCount(), 2);
}

TEST_F(TextBoxTest, FadeScrollStartsWithOneLineAndRunsOnWithQuickTurns) {
  Make(true, 80);
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  box->set_Text(text);
  win::SendMessage(box->EditHWnd(), win::EM_LINESCROLL, 0, 150);
  hl::Advance(3000);  // the fade scroller comes to rest
  ASSERT_EQ(box->ScrollDelay(), ucTextBoxExW::kScrollStopped);
  EXPECT_FALSE(box->FadeScrollerRuns()) << "its timers rest while stopped";
  const int start = FirstLine();
  box->ScrollText(1, true);  // one turn away from the user: one line up at once
  EXPECT_EQ(FirstLine(), start - 1);
  EXPECT_EQ(box->ScrollDelay(), 35);
  EXPECT_TRUE(box->FadeScrollerRuns());
  hl::Advance(3000);
  EXPECT_EQ(FirstLine(), start - 1);  // a single turn scrolls no further
  EXPECT_EQ(box->ScrollDelay(), ucTextBoxExW::kScrollStopped);
  EXPECT_FALSE(box->FadeScrollerRuns());

  // Three quick turns: the scroller keeps going up, then slows down and stops.
  box->ScrollText(1, true);
  box->ScrollText(1, true);
  box->ScrollText(1, true);
  EXPECT_EQ(box->ScrollDelay(), 5);
  const int afterTurns = FirstLine();
  hl::Advance(500);
  const int moving = FirstLine();
  EXPECT_LT(moving, afterTurns);
  // Reversing stops the upward run and scrolls one line down at once.
  box->ScrollText(-1, true);
  EXPECT_EQ(FirstLine(), moving + 1);
  hl::Advance(3000);
  EXPECT_GE(FirstLine(), moving + 1);
  EXPECT_EQ(box->ScrollDelay(), ucTextBoxExW::kScrollStopped);
}

TEST_F(TextBoxTest, DeleteDblClickAndScrollEvents) {
  Make(true);
  box->set_Text("abc");
  box->set_SelStart(0);
  events.clear();
  Press(win::VK_DELETE);  // KeyDown once, and the character goes
  EXPECT_EQ(box->Text(), "bc");
  EXPECT_EQ(std::count(events.begin(), events.end(), "KeyDown 46"), 1);
  Events clicks;
  box->DblClick = [&](int16_t b) { clicks.push_back("DblClick " + std::to_string(b)); };
  box->VScroll = [&] { clicks.push_back("VScroll"); };
  const win::POINT p = ScreenPoint(box->EditHWnd(), 10, 5);
  hl::DoubleClick(p.x, p.y, win::VK_LBUTTON);
  hl::Pump();
  win::SendMessage(box->EditHWnd(), win::WM_VSCROLL, win::SB_LINEDOWN, 0);
  EXPECT_EQ(clicks, (Events{"DblClick 1", "VScroll"}));
}

}  // namespace
}  // namespace inputs_test
