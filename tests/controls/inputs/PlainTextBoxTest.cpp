// The plain text box: typing and its events in order, the KeyPress filter, Esc and
// Ctrl+A, Locked, the text limit, the context-menu switch, the wheel, the layout inside
// the skin's margins, the skin's colours, the owner guard, the surface's clicks, hover
// and the hover across the control and Text1.
#include <algorithm>

#include "InputsFixture.h"
#include "controls/inputs/ucTextBoxA.h"
#include "platform/Edit.h"
#include "platform/WindowQueue.h"

namespace inputs_test {
namespace {

using inputs::ucTextBoxA;

// Rows of the TextBox section's table.
constexpr int kTextColorRow = 0, kBackgroundRow = 1;
// The tests write these rows as text into column 2 of the table, and do so before Make, so that
// the values are in place when the box is created and styled.
constexpr int kLeftMarginRow = 3, kTopMarginRow = 4, kRightMarginRow = 5, kBottomMarginRow = 6;

// Every handler of the box appends a line to events, so a test can compare the exact order of a
// whole sequence. Make has to run first in a test: box is null until then.
class PlainTextBoxTest : public InputsFixture {
 protected:
  // The start order matters: the form is shown and the box styled before the focus moves, and
  // events is cleared last, so a test's record begins empty. The default 166 x 24 suits the margin
  // sums further down.
  void Make(int width = 166, int height = 24) {
    box = std::make_unique<ucTextBoxA>(form, "txtA");
    box->Move(20, 20, width, height);
    box->Change = [this] { events.push_back("Change"); };
    // The modifier state is added only when it is not 0, so a plain A reads "KeyDown 65" with
    // nothing behind it.
    box->KeyDown = [this](int16_t& k, int16_t s) {
      events.push_back("KeyDown " + std::to_string(k) + (s ? " " + std::to_string(s) : ""));
    };
    box->KeyUp = [this](int16_t k, int16_t) { events.push_back("KeyUp " + std::to_string(k)); };
    // The character is recorded before the test's own filter runs. A comma that keyPress turns
    // into a point therefore still appears as "KeyPress 44".
    box->KeyPress = [this](int16_t& a) {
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
    box->DblClick = [this](int16_t b) { events.push_back("DblClick " + std::to_string(b)); };
    box->MouseWheel = [this](int32_t d) { events.push_back("MouseWheel " + std::to_string(d)); };
    box->MouseEnter = [this] { events.push_back("MouseEnter"); };
    box->MouseLeave = [this] { events.push_back("MouseLeave"); };
    form.Show();
    box->UpdateControlStyle();  // as the form skinner does once at start
    hl::Pump();
    // The keys go to the inner edit window, so that one needs the focus, not the control's own
    // window.
    win::SetFocus(box->EditHWnd());
    hl::Pump();
    events.clear();
  }
  // Members are destroyed in reverse order, which would end events and keyPress before box.
  // Resetting the box first keeps its handlers from reaching them after their end, and it also
  // goes before the form it was built on.
  void TearDown() override {
    box.reset();
    InputsFixture::TearDown();
  }
  void Type(const std::string& text) {
    hl::TypeText(text);
    hl::Pump();
  }
  // Presses the modifiers in order, then the key, and releases them in reverse. A modifier of 0
  // means none. The messages are handled in one Pump after the last release.
  void Press(int vk, int modifier = 0, int modifier2 = 0) {
    if (modifier) hl::KeyDown(modifier);
    if (modifier2) hl::KeyDown(modifier2);
    hl::KeyPress(vk);
    if (modifier2) hl::KeyUp(modifier2);
    if (modifier) hl::KeyUp(modifier);
    hl::Pump();
    // The modifier keys' own events are left out of the record.
    events.erase(
        std::remove_if(events.begin(), events.end(),
                       [](const std::string& e) {
                         // Compares only the start of each line, because a KeyDown line may carry
                         // the modifier state after the key code.
                         for (const char* k : {"KeyDown 16", "KeyDown 17", "KeyUp 16", "KeyUp 17"})
                           if (e.rfind(k, 0) == 0) return true;
                         return false;
                       }),
        events.end());
  }
  void MoveTo(win::HWND hwnd, int x, int y) {
    const win::POINT p = ScreenPoint(hwnd, x, y);
    hl::MouseMove(p.x, p.y);
    hl::Advance(30);
  }
  // Asks the live window for its style bit instead of the Locked property, so a test also sees a
  // read-only state that a key set for a moment.
  bool ReadOnly() {
    return (win::GetWindowLongPtr(box->EditHWnd(), win::GWL_STYLE) & win::ES_READONLY) != 0;
  }
  // Text1's rectangle in the control's client coordinates. Only the top left corner is converted;
  // the size comes from the screen edges, which gives for example 3, 2, 163, 20.
  win::RECT EditRect() {
    win::RECT r{};
    win::GetWindowRect(box->EditHWnd(), &r);
    win::POINT p{r.left, r.top};
    win::ScreenToClient(box->hWnd(), &p);
    return {p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top};
  }

  TestForm form;
  std::unique_ptr<ucTextBoxA> box;
  Events events;
  std::function<void(int16_t&)> keyPress;
};

TEST_F(PlainTextBoxTest, OneKeyRaisesKeyDownKeyPressChangeAndOneKeyUp) {
  Make();
  // Without Shift the A key types a small letter: KeyDown and KeyUp carry the key code 65,
  // KeyPress the character 97.
  Press('A');
  EXPECT_EQ(box->Text(), "a");
  EXPECT_EQ(events, (Events{"KeyDown 65", "KeyPress 97", "Change", "KeyUp 65"}));
  // A handler may change the character or swallow it.
  keyPress = [](int16_t& a) { a = a == 'x' ? 0 : (a == ',' ? '.' : a); };
  // The x becomes 0 and is dropped, the comma becomes a point, so "1.5" lands behind the "a"
  // already there.
  Type("1x,5");
  EXPECT_EQ(box->Text(), "a1.5");
  // Setting the text raises Change too.
  events.clear();
  box->set_Text("42");
  EXPECT_EQ(events, (Events{"Change"}));
}

TEST_F(PlainTextBoxTest, EscAndCtrlAChangeNothingAndCtrlASelectsAll) {
  Make();
  box->set_Text("abc");
  // The caret starts inside the text with nothing selected, so start 0 and length 3 below can only
  // come from Ctrl+A.
  box->set_SelStart(1);
  Press(win::VK_ESCAPE);
  EXPECT_EQ(box->Text(), "abc");
  EXPECT_FALSE(ReadOnly());  // editable again after the release
  Press('A', win::VK_CONTROL);
  EXPECT_EQ(box->Text(), "abc");
  EXPECT_EQ(box->SelStart(), 0);
  EXPECT_EQ(box->SelLength(), 3);
  EXPECT_FALSE(ReadOnly());
  // A locked box stays read-only after the keys.
  box->set_Locked(true);
  // Releasing the key must not lift the read-only state here, since Locked set it and not the key.
  Press('A', win::VK_CONTROL);
  EXPECT_TRUE(ReadOnly());
  Press(win::VK_ESCAPE);
  EXPECT_TRUE(ReadOnly());
  Type("zz");
  EXPECT_EQ(box->Text(), "abc");
}

TEST_F(PlainTextBoxTest, MaxLengthKeepsOneToTenAndMakesAnythingElseEleven) {
  Make();
  // Only 1 to 10 pass unchanged. Zero, negative and larger values, up to the largest int, all end
  // at 11.
  const std::pair<int, int> cases[] = {{1, 1},  {3, 3},   {10, 10},  {11, 11},
                                       {0, 11}, {-5, 11}, {100, 11}, {2147483647, 11}};
  for (const auto& [in, out] : cases) {
    box->set_MaxLength(in);
    EXPECT_EQ(box->MaxLength(), out) << in;
  }
  box->set_MaxLength(3);
  Type("12345");
  EXPECT_EQ(box->Text(), "123");
  // Zero does not mean unlimited: it becomes 11, so 11 of the 16 typed characters stay.
  box->set_MaxLength(0);
  box->set_Text("");
  Type("1234567890123456");
  EXPECT_EQ(box->Text(), "12345678901");
}

TEST_F(PlainTextBoxTest, ContextMenuFalseSwallowsTheRightReleaseAndWheelTellsDirection) {
  Make();
  // With the menu allowed the text box would open its (modal) menu here.
  const win::POINT p = ScreenPoint(box->EditHWnd(), 10, 5);
  box->set_ContextMenu(false);
  // The press is still reported, but the swallowed release brings neither MouseUp nor Click.
  hl::Click(p.x, p.y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseDown 2"}));
  EXPECT_EQ(win::SendMessage(box->EditHWnd(), win::WM_CONTEXTMENU,
                             static_cast<win::WPARAM>(box->EditHWnd()), 0),
            0);
  events.clear();
  win::SetFocus(box->EditHWnd());
  // Focus and pointer are both on Text1, so the wheel message reaches it whichever of the two
  // decides the target.
  hl::MouseMove(p.x, p.y);
  hl::Wheel(-120);  // toward the user
  hl::Wheel(120);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseWheel 1", "MouseWheel 0"}));
}

TEST_F(PlainTextBoxTest, TextSitsInsideTheMarginsAndTheControlGrowsToOneDigit) {
  for (int row : {kLeftMarginRow, kRightMarginRow})
    mSkinModule::g_SkinStore.TextBoxParams.Set(2, row, "3");
  mSkinModule::g_SkinStore.TextBoxParams.Set(2, kTopMarginRow, "2");
  mSkinModule::g_SkinStore.TextBoxParams.Set(2, kBottomMarginRow, "4");
  Make(166, 24);
  win::RECT r = EditRect();
  EXPECT_EQ(r.left, 3);
  // 166 less 3 on each side leaves 160; the height is 24 - 2 - 4 = 18.
  EXPECT_EQ(r.right - r.left, 160);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.bottom - r.top, 18);
  // Without a border Text1 covers the control.
  box->set_BorderStyle(0);
  r = EditRect();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right - r.left, 166);
  // Smaller than one digit and the margins: the control grows on its next resize.
  box->set_BorderStyle(1);
  box->Move(20, 20, 4, 4);
  // The 5 is a lower limit for a digit's size, not its exact measure, hence the comparison with
  // "at least". Both sums come to 11, well above the 4 asked for.
  EXPECT_GE(box->Width(), 3 + 3 + 5);
  EXPECT_GE(box->Height(), 2 + 4 + 5);
  r = EditRect();
  EXPECT_EQ(r.right - r.left, box->Width() - 6);
  EXPECT_GE(r.right - r.left, 5);
}

TEST_F(PlainTextBoxTest, StyleGivesTheSkinColoursOverTheHostsColours) {
  mSkinModule::g_SkinStore.TextBoxParams.Set(2, kTextColorRow,
                                             std::to_string(win::RGB(10, 20, 30)));
  mSkinModule::g_SkinStore.TextBoxParams.Set(2, kBackgroundRow,
                                             std::to_string(win::RGB(250, 240, 200)));
  Make();
  // The host's colours are set after Make has styled the box. They hold, and reach Text1, until
  // the next UpdateControlStyle puts the skin's colours back.
  box->set_ForeColor(win::RGB(255, 0, 0));
  box->set_BackColor(win::RGB(0, 255, 0));
  EXPECT_EQ(box->Text1().BackColor(), win::RGB(0, 255, 0));
  box->UpdateControlStyle();
  EXPECT_EQ(box->ForeColor(), win::RGB(10, 20, 30));
  EXPECT_EQ(box->BackColor(), win::RGB(250, 240, 200));
  EXPECT_EQ(box->Text1().ForeColor(), win::RGB(10, 20, 30));
}

TEST_F(PlainTextBoxTest, FrozenOwnerGetsNoKeysAndDisabledBoxTakesNone) {
  Make();
  box->set_Text("1");
  // With the caret behind the "1", Backspace would have something to delete if the key got
  // through.
  box->set_SelStart(1);
  events.clear();
  form.skinner.frozen = true;
  Press('A');
  Press(win::VK_BACK);
  EXPECT_EQ(box->Text(), "1");
  EXPECT_TRUE(events.empty());
  form.skinner.frozen = false;
  box->set_Enabled(false);
  EXPECT_FALSE(win::IsWindowEnabled(box->EditHWnd()));
  box->UpdateControlStyle();  // a restyle keeps Text1 disabled
  EXPECT_FALSE(win::IsWindowEnabled(box->EditHWnd()));
  box->set_Enabled(true);
  EXPECT_TRUE(win::IsWindowEnabled(box->EditHWnd()));
}

TEST_F(PlainTextBoxTest, SurfaceClicksReportTheirButtonAndHoverSpansBothWindows) {
  mSkinModule::g_SkinStore.TextBoxParams.Set(2, kLeftMarginRow, "5");
  Make();
  // The surface: the margin strip left of Text1.
  const win::POINT edge = ScreenPoint(box->hWnd(), 1, box->Height() / 2);
  // With a left margin of 5, x = 1 lies on the control's own surface and not on Text1.
  MoveTo(box->hWnd(), 1, box->Height() / 2);
  hl::Click(edge.x, edge.y, win::VK_RBUTTON);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseEnter", "Click 2"}));
  events.clear();
  hl::DoubleClick(edge.x, edge.y, win::VK_LBUTTON);
  hl::Pump();
  // The second press gives DblClick and its release another Click. The surface raises no MouseDown
  // or MouseUp in this record.
  EXPECT_EQ(events, (Events{"Click 1", "DblClick 1", "Click 1"}));
  // A click in Text1 reports button 0; the hover stays while the cursor crosses over.
  events.clear();
  MoveTo(box->EditHWnd(), 10, 5);
  const win::POINT in = ScreenPoint(box->EditHWnd(), 10, 5);
  hl::Click(in.x, in.y, win::VK_LBUTTON);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseDown 1", "MouseUp 1", "Click 0"}));
  EXPECT_EQ(box->MouseOver(), true);
  events.clear();
  // The box covers 20..186 by 20..44 of the form, so this point is outside both of its windows.
  MoveTo(form.hWnd(), 290, 190);
  EXPECT_EQ(box->MouseOver(), false);
  EXPECT_EQ(events, (Events{"MouseLeave"}));
}

TEST_F(PlainTextBoxTest, HintDelayIgnoresValuesOutOfRange) {
  Make();
  box->set_HintDelay(700);
  box->set_HintDelay(-1);
  box->set_HintDelay(70000);
  // Values out of range are dropped, not clamped: 700 stays, unlike MaxLength, which puts 11 in
  // their place.
  EXPECT_EQ(box->HintDelay(), 700);
}

}  // namespace
}  // namespace inputs_test
