// The text box over the "Edit" class: text and selection in UTF-8, Change only for real
// changes, keys the host swallows or replaces, Locked, MaxLength, lines, focus order,
// colours, and the members reached by name.
#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "platform/Clipboard.h"
#include "platform/Compositor.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/WindowQueue.h"
#include "runtime/TextBox.h"

namespace runtime_test {
namespace {

namespace hl = win::headless;
using win::HWND;

using TextBoxTest = RuntimeFixture;

// A form with one text box at (10, 10), 120 x 24 pixels, shown and focused.
struct OneBox {
  LoggingForm form;
  vb::TextBox box{form, "txtInput"};
  int changes = 0;
  OneBox() {
    box.Move(10, 10, 120, 24);
    box.Change = [this] { ++changes; };
    form.Move(0, 0, 200 * 15, 100 * 15);
  }
  void show() {
    form.Show();
    hl::Pump();
  }
};

TEST_F(TextBoxTest, TextAndSelectionRoundTripInUtf8) {
  OneBox f;
  // Set before the window exists, kept when it is made.
  f.box.set_Text("Grüße, 日本 €");
  f.show();
  ASSERT_NE(f.box.hWnd(), 0u);
  EXPECT_EQ(f.box.Text(), "Grüße, 日本 €");
  EXPECT_EQ(f.box.TextLength(), 11);  // characters, not bytes
  EXPECT_EQ(f.changes, 0);            // the starting text is no change

  // Positions count characters.
  f.box.set_SelStart(2);
  f.box.set_SelLength(3);
  EXPECT_EQ(f.box.SelStart(), 2);
  EXPECT_EQ(f.box.SelLength(), 3);
  EXPECT_EQ(f.box.SelText(), "üße");
  f.box.set_SelText("ö");
  EXPECT_EQ(f.box.Text(), "Grö, 日本 €");
  EXPECT_EQ(f.box.SelStart(), 3);  // the caret after the insertion
  EXPECT_EQ(f.box.SelLength(), 0);

  // Past the end is cut to the end; negative values are refused.
  f.box.set_SelStart(100);
  EXPECT_EQ(f.box.SelStart(), 9);
  f.box.set_SelStart(5);
  f.box.set_SelLength(100);
  EXPECT_EQ(f.box.SelText(), "日本 €");
  f.box.set_SelStart(-1);
  f.box.set_SelLength(-4);
  EXPECT_EQ(f.box.SelStart(), 5);
  EXPECT_EQ(f.box.SelLength(), 4);

  // The text survives an unload and a new load.
  f.form.Unload();
  EXPECT_EQ(f.box.hWnd(), 0u);
  EXPECT_EQ(f.box.Text(), "Grö, 日本 €");
  f.show();
  EXPECT_EQ(f.box.Text(), "Grö, 日本 €");
}

TEST_F(TextBoxTest, ChangeOnlyForRealChanges) {
  OneBox f;
  f.show();
  f.box.set_Text("abc");
  EXPECT_EQ(f.changes, 1);
  f.box.set_Text("abc");  // the same text
  EXPECT_EQ(f.changes, 1);
  f.box.set_SelStart(1);
  f.box.set_SelText("");  // nothing selected, nothing inserted
  EXPECT_EQ(f.changes, 1);
  hl::TypeText("d");
  hl::Pump();
  EXPECT_EQ(f.box.Text(), "adbc");
  EXPECT_EQ(f.changes, 2);
  // An undo that restores the earlier text is a change too.
  hl::KeyDown(win::VK_CONTROL);
  hl::KeyPress('Z');
  hl::KeyUp(win::VK_CONTROL);
  hl::Pump();
  EXPECT_EQ(f.box.Text(), "abc");
  EXPECT_EQ(f.changes, 3);
  f.box.set_Text("");
  EXPECT_EQ(f.changes, 4);
}

TEST_F(TextBoxTest, KeyHandlersSwallowAndReplaceCharactersAndKeys) {
  OneBox f;
  Events events;
  f.box.KeyDown = [&](int& key, int shift) {
    events.push_back("KeyDown " + std::to_string(key) + " " + std::to_string(shift));
    if (key == win::VK_DELETE) key = 0;  // the Edit never sees Delete
  };
  f.box.KeyPress = [&](int& ascii) {
    events.push_back("KeyPress " + std::to_string(ascii));
    if (ascii == 'x') ascii = 0;
    if (ascii == 'a') ascii = 'B';
    if (ascii == U'é') ascii = U'É';
    if (ascii == '\b') ascii = 0;  // Backspace arrives as a character too
  };
  f.box.KeyUp = [&](int& key, int shift) {
    events.push_back("KeyUp " + std::to_string(key) + " " + std::to_string(shift));
  };
  f.show();
  ASSERT_EQ(win::GetFocus(), f.box.hWnd());
  hl::KeyPress('A');  // KeyDown 65, WM_CHAR 'a', KeyUp 65
  hl::Pump();
  EXPECT_EQ(events, (Events{"KeyDown 65 0", "KeyPress 97", "KeyUp 65 0"}));
  hl::TypeText("1x2é");
  hl::KeyPress(win::VK_BACK);
  hl::Pump();
  f.box.set_SelStart(0);
  hl::KeyPress(win::VK_DELETE);
  hl::Pump();
  EXPECT_EQ(f.box.Text(), "B12É");
  EXPECT_EQ(f.changes, 4);  // B, 1, 2 and É; not the dropped x, Backspace or Delete
}

TEST_F(TextBoxTest, LockedRefusesEditingButAllowsCopying) {
  OneBox f;
  f.box.set_Text("fixed");
  f.box.set_Locked(true);
  f.show();
  win::SetClipboardText("pasted");
  f.box.set_SelStart(0);
  f.box.set_SelLength(3);
  hl::TypeText("zz");
  hl::KeyPress(win::VK_DELETE);
  hl::KeyDown(win::VK_CONTROL);
  hl::KeyPress('X');  // cut: refused
  hl::KeyPress('V');  // paste: refused
  hl::Pump();
  EXPECT_EQ(f.box.Text(), "fixed");
  EXPECT_EQ(win::GetClipboardText(), "pasted");
  hl::KeyPress('C');  // copy: allowed
  hl::KeyUp(win::VK_CONTROL);
  hl::Pump();
  EXPECT_EQ(win::GetClipboardText(), "fix");
  EXPECT_EQ(f.changes, 0);
  // The program may still write into it; unlocking lets the user type again.
  f.box.set_Text("new");
  EXPECT_EQ(f.changes, 1);
  f.box.set_Locked(false);
  f.box.set_SelStart(3);
  hl::TypeText("!");
  hl::Pump();
  EXPECT_EQ(f.box.Text(), "new!");
}

TEST_F(TextBoxTest, MaxLengthLimitsTypingInCharacters) {
  OneBox f;
  f.box.set_MaxLength(3);
  f.show();
  hl::TypeText("äöüß");
  hl::Pump();
  EXPECT_EQ(f.box.Text(), "äöü");
  // The program's own text is not cut; 0 lifts the limit.
  f.box.set_Text("abcdef");
  EXPECT_EQ(f.box.Text(), "abcdef");
  f.box.set_MaxLength(0);
  f.box.set_SelStart(6);
  hl::TypeText("gh");
  hl::Pump();
  EXPECT_EQ(f.box.Text(), "abcdefgh");
}

TEST_F(TextBoxTest, MultiLineBoxesKeepLinesAndSingleLineBoxesTheFirst) {
  OneBox f;
  vb::TextBox memo(f.form, "txtMemo");
  memo.set_MultiLine(true);
  memo.set_ScrollBars(vb::TextBox::kScrollVertical);
  memo.Move(10, 40, 150, 50);
  f.show();
  EXPECT_TRUE(win::GetWindowLongPtr(memo.hWnd(), win::GWL_STYLE) & win::ES_MULTILINE);
  memo.set_Text("one\r\ntwo\r\nthree");
  EXPECT_EQ(memo.LineCount(), 3);
  memo.set_SelStart(memo.TextLength());
  memo.SetFocus();
  hl::KeyPress(win::VK_RETURN);
  hl::TypeText("four");
  hl::Pump();
  EXPECT_EQ(memo.Text(), "one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(memo.LineCount(), 4);
  // MultiLine shapes the window as it is made only.
  memo.set_MultiLine(false);
  EXPECT_TRUE(memo.MultiLine());

  f.box.set_Text("one\r\ntwo");
  EXPECT_EQ(f.box.Text(), "one");
  EXPECT_EQ(f.box.LineCount(), 1);
}

TEST_F(TextBoxTest, FocusEventsFollowTheTabOrderWithOtherControls) {
  LoggingForm form;
  vb::TextBox first(form, "txtFirst");
  LoggingControl middle(form, "ucMiddle", form.events);
  vb::TextBox last(form, "txtLast");
  first.Move(0, 0, 80, 20);
  middle.Move(0, 30, 80, 20);
  last.Move(0, 60, 80, 20);
  for (vb::TextBox* t : {&first, &last}) {
    t->GotFocus = [&form, t] { form.events.push_back(t->Name() + ".GotFocus"); };
    t->LostFocus = [&form, t] { form.events.push_back(t->Name() + ".LostFocus"); };
  }
  // The last box comes first in the tab order.
  last.set_TabIndex(0);
  form.Show();
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), last.hWnd());
  form.events.clear();
  hl::KeyPress(win::VK_TAB);
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), first.hWnd());
  hl::KeyPress(win::VK_TAB);
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), middle.hWnd());
  hl::KeyDown(win::VK_SHIFT);
  hl::KeyPress(win::VK_TAB);
  hl::KeyUp(win::VK_SHIFT);
  hl::Pump();
  EXPECT_EQ(win::GetFocus(), first.hWnd());
  EXPECT_EQ(form.events,
            (Events{"txtLast.LostFocus", "txtFirst.GotFocus", "txtFirst.LostFocus",
                    "ucMiddle.KeyDown 16 1", "txtFirst.GotFocus"}));
  // Tab inserts no character into the box it leaves or reaches.
  EXPECT_EQ(first.Text(), "");
  EXPECT_EQ(form.ActiveControl(), &first);
}

TEST_F(TextBoxTest, MouseEventsReachTheHostAndTheEdit) {
  OneBox f;
  Events events;
  f.box.MouseDown = [&](int b, int s, float x, float y) {
    events.push_back(MouseText("MouseDown", b, s, x, y));
  };
  f.box.MouseUp = [&](int b, int s, float x, float y) {
    events.push_back(MouseText("MouseUp", b, s, x, y));
  };
  f.box.Click = [&] { events.push_back("Click"); };
  f.box.DblClick = [&] { events.push_back("DblClick"); };
  f.box.set_Text("word another");
  f.box.set_SelStart(0);
  f.show();
  win::POINT origin{0, 0};
  win::ClientToScreen(f.box.hWnd(), &origin);
  // A click far right of the text puts the caret at the end.
  hl::Click(origin.x + 115, origin.y + 10, 1);
  hl::Pump();
  EXPECT_EQ(events, (Events{"MouseDown 1 0 115,10", "MouseUp 1 0 115,10", "Click"}));
  EXPECT_EQ(f.box.SelStart(), 12);
  // A double click selects a word in the Edit and raises DblClick.
  events.clear();
  hl::Pause(1000);
  hl::DoubleClick(origin.x + 4, origin.y + 10, 1);
  hl::Pump();
  EXPECT_NE(std::find(events.begin(), events.end(), "DblClick"), events.end());
  EXPECT_EQ(f.box.SelText(), "word");
}

TEST_F(TextBoxTest, ColoursComeFromTheBoxAndFontsReachTheEdit) {
  OneBox f;
  f.box.set_BorderStyle(0);
  f.box.set_BackColor(win::RGB(0, 0, 255));
  f.box.set_FontSize(20);
  f.box.set_FontBold(true);
  f.show();
  EXPECT_EQ(win::GetComposedScreen().pixel(100, 20), 0xFF0000FFu);
  // A read-only box keeps its colours too.
  f.box.set_Locked(true);
  f.box.set_BackColor(win::RGB(255, 0, 0));
  hl::Pump();
  EXPECT_EQ(win::GetComposedScreen().pixel(100, 20), 0xFFFF0000u);
  // The Edit draws with the box's font.
  win::HFONT font = static_cast<win::HFONT>(win::SendMessage(f.box.hWnd(), win::WM_GETFONT, 0, 0));
  ASSERT_NE(font, 0u);
  win::LOGFONTW lf;
  ASSERT_NE(win::GetObject(font, sizeof(lf), &lf), 0);
  EXPECT_EQ(lf.lfHeight, -win::PointsToPixels(20));
  EXPECT_EQ(lf.lfWeight, win::FW_BOLD);
}

TEST_F(TextBoxTest, MembersAreReachedByName) {
  OneBox f;
  f.show();
  const vb::MemberTable& m = f.box.Members();
  EXPECT_TRUE(m.set("Text", "héllo").ok);
  EXPECT_EQ(f.box.Text(), "héllo");
  EXPECT_EQ(m.get("TextLength").value, "5");
  EXPECT_TRUE(m.set("SelStart", "1").ok);
  EXPECT_TRUE(m.set("SelLength", "2").ok);
  EXPECT_EQ(m.get("SelText").value, "él");
  EXPECT_TRUE(m.set("Locked", "True").ok);
  EXPECT_TRUE(f.box.Locked());
  EXPECT_EQ(m.get("hWnd").value, std::to_string(f.box.hWnd()));
  EXPECT_EQ(f.changes, 1);
}

}  // namespace
}  // namespace runtime_test
