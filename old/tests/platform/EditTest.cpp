// The "Edit" class: editing by keys and messages, selection, undo, the clipboard, the
// read-only state, wrapping, line counts, scrolling and the notifications to the parent.
#include "SystemClassTestSupport.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"

namespace win::test {
namespace {

using Edit = SystemClassTest;

// The two ends come back through pointers as full DWORDs, since the message's return value has
// just 16 bits for each. They are character positions with the smaller first, whatever direction
// the selection was made in.
std::pair<DWORD, DWORD> sel(HWND e) {
  DWORD a = 0, b = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return {a, b};
}

// a is the anchor and b the end that moves with the caret. b = -1 stands for the end of the text,
// and a = -1 drops the selection.
void setSel(HWND e, int a, int b) {
  SendMessage(e, EM_SETSEL, static_cast<WPARAM>(a), static_cast<LPARAM>(b));
}

void replaceSel(HWND e, const char* s, bool undoable = true) {
  SendMessage(e, EM_REPLACESEL, undoable, reinterpret_cast<LPARAM>(s));
}

TEST_F(Edit, TypingNotifiesUpdateThenChangeAndFocusBothWays) {
  HWND h = host();
  HWND e = control(h, "Edit", WS_TABSTOP, 10, 10, 200, 24);
  // Creating the control may already have notified the parent, so the record starts empty here.
  received().clear();
  SetFocus(e);
  type("ab");
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("xyz"));
  SetFocus(h);
  // Between the focus codes stand three pairs of update and change: one for each of the two typed
  // characters and one for WM_SETTEXT, which replaces the whole text at once.
  const std::vector<WORD> expected = {EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE,
                                      EN_CHANGE,   EN_UPDATE, EN_CHANGE, EN_KILLFOCUS};
  EXPECT_EQ(notifications(e), expected);
  EXPECT_EQ(GetWindowText(e), "xyz");
  EXPECT_EQ(GetWindowLongPtr(e, GWL_ID), 7);
  // Moving the caret or selecting is no change.
  received().clear();
  SetFocus(e);
  press(VK_END, {VK_SHIFT});
  press(VK_LEFT);
  EXPECT_EQ(notifications(e), std::vector<WORD>{EN_SETFOCUS});
}

TEST_F(Edit, UnicodeTextCountsCharactersAndGetTextCountsBytes) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 200, 24);
  SetWindowText(e, "h\xC3\xA9llo \xE2\x82\xAC");  // "héllo €"
  EXPECT_EQ(GetWindowTextLength(e), 10);          // bytes of UTF-8
  setSel(e, 0, -1);
  // The text is h, é, l, l, o, space, €: seven characters in 1 + 2 + 4 + 3 = 10 bytes.
  EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(7)));  // characters
  // A buffer too small for the whole text is cut at a character boundary.
  char buf[4];
  // Four bytes leave room for three and the terminator, which "h" and the two bytes of é fill
  // exactly.
  EXPECT_EQ(SendMessage(e, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_STREQ(buf, "h\xC3\xA9");
  char tiny[3];
  // Two usable bytes would split é after its first byte, so the copy stops after "h".
  EXPECT_EQ(SendMessage(e, WM_GETTEXT, sizeof tiny, reinterpret_cast<LPARAM>(tiny)), 1);
  EXPECT_STREQ(tiny, "h");
  SetFocus(e);
  setSel(e, 1, 2);
  type("\xC3\xBC");  // ü replaces é
  EXPECT_EQ(GetWindowText(e), "h\xC3\xBCllo \xE2\x82\xAC");
  // The caret stands after ü. The first Backspace removes both of its bytes as one character, the
  // second removes "h".
  press(VK_BACK);
  press(VK_BACK);
  EXPECT_EQ(GetWindowText(e), "llo \xE2\x82\xAC");
}

TEST_F(Edit, KeyboardSelection) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24, 7, "one two  three");
  SetFocus(e);
  // One key press with its modifiers, and the selection expected after it.
  struct Step {
    int vk;
    std::vector<int> mods;
    DWORD start, end;
  };
  // The steps build on each other: each starts from the selection the one before it left, so their
  // order matters. In the text, "two" starts at 4, "three" at 9, and the end is 14.
  const Step steps[] = {
      {VK_HOME, {}, 0, 0},
      {VK_RIGHT, {VK_CONTROL}, 4, 4},            // start of "two"
      {VK_RIGHT, {VK_CONTROL, VK_SHIFT}, 4, 9},  // "two  "
      {VK_LEFT, {}, 4, 4},                       // a selection collapses to its start
      {VK_END, {VK_SHIFT}, 4, 14},
      {VK_HOME, {VK_SHIFT}, 0, 4},  // the anchor stays at 4
      {VK_RIGHT, {}, 4, 4},
      {VK_LEFT, {VK_CONTROL}, 0, 0},
      {VK_RIGHT, {VK_SHIFT}, 0, 1},
      {VK_END, {}, 14, 14},
      {VK_LEFT, {VK_CONTROL}, 9, 9},  // start of "three"
  };
  for (const Step& s : steps) {
    press(s.vk, s.mods);
    EXPECT_EQ(sel(e), std::make_pair(s.start, s.end)) << "key " << s.vk;
  }
  // Ctrl+A selects everything and types nothing.
  press('A', {VK_CONTROL});
  // Ctrl+A also yields a control character on the keyboard path; the text check below makes sure
  // it is not inserted over the selection.
  EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(14)));
  EXPECT_EQ(GetWindowText(e), "one two  three");
}

TEST_F(Edit, SetSelAndReplaceSel) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24, 7, "abcdef");
  struct Case {
    int a, b;
    DWORD start, end;
  };
  // Reversed ends come back sorted, -1 as the end means the whole rest, and 100 is cut to the
  // length 6. The last case depends on the one before it: the selection 2 to 6 is dropped, leaving
  // the caret at 6.
  const Case cases[] = {{3, 5, 3, 5}, {5, 3, 3, 5}, {0, -1, 0, 6}, {2, 100, 2, 6}, {-1, 0, 6, 6}};
  setSel(e, 6, 6);
  for (const Case& c : cases) {
    setSel(e, c.a, c.b);
    EXPECT_EQ(sel(e), std::make_pair(c.start, c.end)) << c.a << "," << c.b;
  }
  setSel(e, 3, 5);
  // "de" gives way to three characters, so the caret lands behind them at 3 + 3 = 6 with nothing
  // selected.
  replaceSel(e, "XY-");
  EXPECT_EQ(GetWindowText(e), "abcXY-f");
  EXPECT_EQ(sel(e), std::make_pair(DWORD(6), DWORD(6)));
  // Going right from a reversed selection leaves the caret at its end.
  setSel(e, 5, 1);
  SetFocus(e);
  // The anchor is 5 and the caret 1. Shift+Right moves the caret to 2 and shrinks the selection to
  // 2 to 5; with the ends swapped it would have grown to 1 to 6.
  press(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(sel(e), std::make_pair(DWORD(2), DWORD(5)));
}

// Undo exchanges the current text with the one remembered state, so repeating it switches between
// the two.
TEST_F(Edit, OneLevelUndoThatRedoes) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24);
  SetFocus(e);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  type("abc");  // one typing run is one change
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(GetWindowText(e), "");
  SendMessage(e, WM_UNDO, 0, 0);  // undoing the undo brings the text back
  EXPECT_EQ(GetWindowText(e), "abc");
  press('Z', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "");
  // Another undo brings "abc" back, which the deletion below needs as its starting text.
  press('Z', {VK_CONTROL});
  setSel(e, 0, 1);
  press(VK_DELETE);
  EXPECT_EQ(GetWindowText(e), "bc");
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(GetWindowText(e), "abc");
  // The undo restores the selection that was deleted as well as the text.
  EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(1)));

  replaceSel(e, "Q", true);
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  // The first replacement left the caret at 1, so "R" is inserted there, giving "QRbc". Keeping
  // the older undo state would let an undo bring back a text that no longer fits this one.
  replaceSel(e, "R", false);  // not undoable: forgets the undo
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(GetWindowText(e), "QRbc");
  // Typing creates a new undo state, so the next line really has something to forget.
  type("x");
  SetWindowText(e, "new");  // setting the text forgets the undo
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
}

TEST_F(Edit, ClipboardCommandsByKeysAndMessages) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24, 7, "hello world");
  SetFocus(e);
  setSel(e, 0, 5);
  press('C', {VK_CONTROL});
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>("hello"));
  press(VK_END);
  press('V', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "hello worldhello");
  // Positions 5 to 11 of "hello worldhello" hold " world", with its leading space.
  setSel(e, 5, 11);
  press(VK_DELETE, {VK_SHIFT});  // cut
  EXPECT_EQ(GetWindowText(e), "hellohello");
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>(" world"));
  setSel(e, 0, 0);
  press(VK_INSERT, {VK_SHIFT});  // paste
  EXPECT_EQ(GetWindowText(e), " worldhellohello");
  setSel(e, 0, 6);
  press('X', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "hellohello");
  setSel(e, 0, 5);
  // The selected "hello" differs from the " world" on the clipboard, so a clear that copied would
  // be noticed below.
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(GetWindowText(e), "hello");
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>(" world"));  // clear does not copy

  // A single-line field pastes only the first line.
  SetClipboardText("first\r\nsecond");
  SetWindowText(e, "");
  // The paste stops at the line break: "second" and the break itself are dropped.
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowText(e), "first");
}

// The field's own window procedure, kept so that the replacement below can forward to it.
WNDPROC g_editProc = nullptr;
std::vector<UINT> g_swallowed;

// Records the four editing commands and answers them without forwarding, so the field does not
// carry them out. Other messages reach the original procedure.
LRESULT SwallowClipboardProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PASTE || m == WM_CUT || m == WM_CLEAR || m == WM_UNDO) {
    g_swallowed.push_back(m);
    return 0;
  }
  return CallWindowProc(g_editProc, h, m, w, l);
}

// The shortcuts must send the messages to the field's window procedure instead of editing
// directly, so that a program which replaces the procedure can intercept them.
TEST_F(Edit, EditingCommandsPassThroughTheWindowProcedure) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24, 7, "abc");
  SetFocus(e);
  press(VK_END);
  // Typed before the procedure is replaced, so that Ctrl+Z would have a visible change to undo.
  type("d");
  g_swallowed.clear();
  g_editProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(e, GWL_WNDPROC, LONG_PTR(&SwallowClipboardProc)));
  SetClipboardText("zz");
  // With a selected character and text on the clipboard, any paste or cut that got through would
  // change "abcd".
  setSel(e, 0, 1);
  press('V', {VK_CONTROL});
  press(VK_INSERT, {VK_SHIFT});
  press('X', {VK_CONTROL});
  press(VK_DELETE, {VK_SHIFT});
  press('Z', {VK_CONTROL});
  EXPECT_EQ(GetWindowText(e), "abcd");
  // Both shortcuts for paste and both for cut arrive as the same message, in the order of the
  // keys.
  EXPECT_EQ(g_swallowed, (std::vector<UINT>{WM_PASTE, WM_PASTE, WM_CUT, WM_CUT, WM_UNDO}));
  // Puts the original procedure back, so that later messages to the field no longer run through
  // this test's globals.
  SetWindowLongPtr(e, GWL_WNDPROC, LONG_PTR(g_editProc));
}

TEST_F(Edit, ReadOnlyRefusesEditsButCopiesAndTakesReplaceSel) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24, 7, "locked text");
  EXPECT_TRUE(SendMessage(e, EM_SETREADONLY, TRUE, 0));
  EXPECT_TRUE(GetWindowLongPtr(e, GWL_STYLE) & ES_READONLY);
  SetFocus(e);
  SetClipboardText("pasted");
  // The selection gives each of the following edits something to remove or replace.
  setSel(e, 0, 6);
  type("x");
  press(VK_BACK);
  press(VK_DELETE);
  press('V', {VK_CONTROL});
  press('X', {VK_CONTROL});
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(GetWindowText(e), "locked text");
  // The refused cut did not copy either; it would have put "locked" here.
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>("pasted"));
  press('C', {VK_CONTROL});
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>("locked"));
  // The program's own insertion still works (a log appends to a locked box).
  setSel(e, 11, 11);
  // Position 11 is the end of the text, so this appends. The caret ends up behind the insertion,
  // where "!" is typed later.
  replaceSel(e, " +more");
  EXPECT_EQ(GetWindowText(e), "locked text +more");
  // Read-only fields ask for the static colour.
  received().clear();
  UpdateWindow(e);
  // Invalidating the whole field makes sure there is a paint, and with it a colour request, even
  // if none was pending.
  InvalidateRect(e, nullptr, FALSE);
  UpdateWindow(e);
  EXPECT_TRUE(got(h, WM_CTLCOLORSTATIC));
  EXPECT_FALSE(got(h, WM_CTLCOLOREDIT));
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  type("!");
  EXPECT_EQ(GetWindowText(e), "locked text +more!");
}

TEST_F(Edit, LimitCutsTypingAndPastingButNotSetText) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24);
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 5);
  SetFocus(e);
  received().clear();
  type("abcdefg");
  EXPECT_EQ(GetWindowText(e), "abcde");
  auto n = notifications(e);
  EXPECT_NE(std::find(n.begin(), n.end(), EN_MAXTEXT), n.end());
  SetClipboardText("123");
  // Replacing one selected character in a full field frees one place, so just the "1" of "123"
  // goes in and "a1cde" is again five long.
  setSel(e, 1, 2);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowText(e), "a1cde");
  // The limit applies to what the user enters; a text set by the program may be longer.
  SetWindowText(e, "longer than five");
  EXPECT_EQ(GetWindowText(e), "longer than five");
  // A limit of 0 selects the default limit, not an empty field.
  SendMessage(e, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), kEditDefaultLimit);
}

// The lines of a field as texts, from EM_LINEINDEX and EM_LINELENGTH.
std::vector<std::string> lines(HWND e) {
  std::vector<std::string> out;
  // Line positions and lengths count characters, so the text is cut as code points; byte offsets
  // would go wrong after the first non-ASCII character.
  std::u32string text = Utf8ToCodePoints(GetWindowText(e));
  LRESULT count = SendMessage(e, EM_GETLINECOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT start = SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    // EM_LINELENGTH takes a character position inside the line, not the line's number. The length
    // leaves out the line break.
    LRESULT len = SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    out.push_back(
        CodePointsToUtf8(text.substr(static_cast<size_t>(start), static_cast<size_t>(len))));
  }
  return out;
}

TEST_F(Edit, LinesBreakAtLineBreaksAndWrapAtSpaces) {
  HWND h = host();
  HWND plain =
      control(h, "Edit", ES_MULTILINE | ES_AUTOHSCROLL, 10, 10, 300, 100, 1, "a\r\nbb\ncc\rd\r\n");
  // CR LF, a lone LF and a lone CR each end a line, and the break at the very end opens an empty
  // fifth line.
  EXPECT_EQ(lines(plain), (std::vector<std::string>{"a", "bb", "cc", "d", ""}));
  // The five lines have the numbers 0 to 4, so 5 is the first one that does not exist.
  EXPECT_EQ(SendMessage(plain, EM_LINEINDEX, 5, 0), -1);
  EXPECT_EQ(SendMessage(plain, EM_LINEFROMCHAR, 4, 0), 1);  // "a\r\n" is three characters

  HWND single = control(h, "Edit", 0, 10, 120, 300, 24, 2, "one");
  EXPECT_EQ(SendMessage(single, EM_GETLINECOUNT, 0, 0), 1);

  // A narrow wrapping field: every word fits on a line of its own at least.
  HWND wrap = control(h, "Edit", ES_MULTILINE, 10, 150, 80, 100, 3);
  SetWindowText(wrap, "the quick brown fox jumps over the lazy dog again and again");
  std::vector<std::string> got = lines(wrap);
  ASSERT_GT(got.size(), 3u);
  std::string joined;
  RECT fmt;
  SendMessage(wrap, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
  HDC dc = CreateCompatibleDC(0);
  // The field was given no font of its own, so the words are measured in the default one; another
  // font would make the width check meaningless.
  SelectObject(dc, DefaultGuiFont());
  for (const std::string& l : got) {
    joined += l;
    // Must come before front(), which is undefined for an empty string.
    ASSERT_FALSE(l.empty());
    EXPECT_NE(l.front(), ' ') << l;  // breaks come after spaces
    // Spaces at the break stay on the line they end and may hang over the right edge, so the width
    // is checked without them.
    std::string trimmed = l.substr(0, l.find_last_not_of(' ') + 1);
    SIZE sz;
    GetTextExtentPoint32W(dc, trimmed, -1, &sz);
    EXPECT_LE(sz.cx, fmt.right - fmt.left) << trimmed;
  }
  DeleteDC(dc);
  EXPECT_EQ(joined, GetWindowText(wrap));  // no character lost or doubled
  // A word longer than the line is broken inside.
  SetWindowText(wrap, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop");
  // The 42 letters contain no space to break at, so the field has to split between letters.
  EXPECT_GT(SendMessage(wrap, EM_GETLINECOUNT, 0, 0), 1);
  // The same text in a field that scrolls across stays on one line.
  HWND across = control(h, "Edit", ES_MULTILINE | ES_AUTOHSCROLL, 100, 150, 80, 100, 4);
  SetWindowText(across, "the quick brown fox jumps over the lazy dog");
  EXPECT_EQ(SendMessage(across, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(Edit, VerticalScrollInformationFollowsScrolling) {
  HWND h = host();
  HWND e = control(h, "Edit", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 10, 10, 200, 80);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + (i < 19 ? "\r\n" : "");
  SetWindowText(e, text);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 19);
  int page = static_cast<int>(si.nPage);
  // The page size depends on the font. It must lie strictly between 1 and the 20 lines for the
  // scroll positions below to mean anything.
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 20);
  EXPECT_EQ(si.nPos, 0);

  received().clear();
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, 3));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  SendMessage(e, EM_LINESCROLL, 0, 100);  // no further than the last page
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 20 - page);
  SendMessage(e, EM_LINESCROLL, 0, -100);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_TRUE(notifications(e).empty());  // scrolling by message notifies nothing

  // The wheel scrolls three lines a notch and tells the parent first.
  SetFocus(e);
  received().clear();
  POINT c = centre(e);
  headless::MouseMove(c.x, c.y);
  // A negative delta turns the wheel towards the user, which scrolls down. The pointer has been
  // moved over the field first.
  headless::Wheel(-WHEEL_DELTA);
  headless::Pump();
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  EXPECT_EQ(notifications(e), std::vector<WORD>{EN_VSCROLL});
  si.fMask = SIF_POS | SIF_TRACKPOS;
  GetScrollInfo(e, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 3);
  EXPECT_EQ(si.nTrackPos, 3);
  SendMessage(e, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(e, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 7);

  // The caret scrolled into view.
  setSel(e, static_cast<int>(Utf8ToCodePoints(text).size()), -1);
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 20 - page);
  setSel(e, 0, 0);
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Typing past the bottom scrolls by itself.
  SetFocus(e);
  press(VK_END, {VK_CONTROL});
  press(VK_RETURN);
  type("x");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 21);
  // Enter made a 21st line, and the view moved along just far enough to show it at the bottom.
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 21 - page);
  // A single-line field has no vertical scroll information.
  HWND single = control(h, "Edit", 0, 10, 200, 100, 24, 2);
  // The field has neither the scroll bar style nor several lines, so the call fails and there is
  // nothing to read from si.
  EXPECT_FALSE(GetScrollInfo(single, SB_VERT, &si));
}

TEST_F(Edit, EnterAndTabInsertOnlyInMultiLineFields) {
  HWND h = host();
  HWND multi = control(h, "Edit", ES_MULTILINE | ES_WANTRETURN, 10, 10, 200, 80, 1);
  HWND single = control(h, "Edit", 0, 10, 100, 200, 24, 2);
  SetFocus(multi);
  type("a");
  press(VK_RETURN);
  press(VK_TAB);
  type("b");
  EXPECT_EQ(GetWindowText(multi), "a\r\n\tb");
  press(VK_BACK);
  press(VK_BACK);
  // The three presses remove "b", the tab, and CR LF together; taking the break in halves would
  // leave a stray CR in the text.
  press(VK_BACK);  // the line break goes as one
  EXPECT_EQ(GetWindowText(multi), "a");
  SetFocus(single);
  type("a");
  press(VK_RETURN);
  press(VK_TAB);
  // Enter and Tab have reached the field as keys but add no characters to its text.
  EXPECT_EQ(GetWindowText(single), "a");
}

TEST_F(Edit, MouseSelectsByDraggingAndWordsByDoubleClick) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24, 7, "alpha beta gamma");
  // Gives the screen point of a character. The message packs client x and y into one value; 4
  // pixels more in y move the point from the top edge into the line, and the mouse functions take
  // screen coordinates.
  auto at = [&](int pos) {
    LRESULT p = SendMessage(e, EM_POSFROMCHAR, static_cast<WPARAM>(pos), 0);
    POINT pt{GET_X_LPARAM(p), GET_Y_LPARAM(p) + 4};
    ClientToScreen(e, &pt);
    return pt;
  };
  POINT from = at(2), to = at(8);
  headless::MouseMove(from.x, from.y);
  headless::MouseDown(VK_LBUTTON);
  headless::MouseMove(to.x, to.y);
  headless::MouseUp(VK_LBUTTON);
  headless::Pump();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(sel(e), std::make_pair(DWORD(2), DWORD(8)));
  // Dragging captures the mouse so that it can go on outside the field; releasing the button must
  // give the capture back.
  EXPECT_EQ(GetCapture(), 0u);
  // Lets enough time pass that the press above does not count as part of the double click.
  headless::Pause(1000);
  // "gamma" covers 11 to 15, so 12 lies inside the word and the selection has to grow in both
  // directions.
  POINT word = at(12);
  headless::DoubleClick(word.x, word.y, VK_LBUTTON);
  headless::Pump();
  EXPECT_EQ(sel(e), std::make_pair(DWORD(11), DWORD(16)));  // "gamma"
  LRESULT hit = SendMessage(e, EM_CHARFROMPOS, 0,
                            MAKELPARAM(GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 6, 0)) + 1, 5));
  EXPECT_EQ(LOWORD(hit), 6);
  EXPECT_EQ(HIWORD(hit), 0);
}

TEST_F(Edit, ContextMenuSendsTheChosenCommand) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 300, 24, 7, "some text");
  SetFocus(e);
  setSel(e, 0, 4);
  POINT c = centre(e);
  // Right click opens the menu; the underlined letter of Copy chooses it.
  headless::Click(c.x, c.y, VK_RBUTTON);
  headless::TypeText("c");
  headless::Pump();
  // This also shows that the right click kept the selection 0 to 4, since Copy would otherwise
  // have had other text or none.
  EXPECT_EQ(GetClipboardText(), std::optional<std::string>("some"));
  // The Apps key opens it too; Esc closes it without a command.
  headless::KeyPress(VK_APPS);
  headless::KeyPress(VK_ESCAPE);
  headless::Pump();
  EXPECT_EQ(GetWindowText(e), "some text");
  // Select All from the keyboard: Up from nothing lands on the last item.
  headless::Click(c.x, c.y, VK_RBUTTON);
  headless::KeyPress(VK_UP);
  headless::KeyPress(VK_RETURN);
  headless::Pump();
  EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(9)));
  // Paste is refused by a read-only field's menu: the item is disabled.
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  headless::Click(c.x, c.y, VK_RBUTTON);
  // The whole text is still selected and the clipboard holds "some", so a paste that went through
  // would replace everything. The disabled item leaves the menu open, and Esc then closes it.
  headless::TypeText("p");
  headless::KeyPress(VK_ESCAPE);
  headless::Pump();
  EXPECT_EQ(GetWindowText(e), "some text");
}

TEST_F(Edit, AlignmentAndTheScrollBarSidePlaceTheText) {
  HWND h = host();
  // One field style with the extended style that puts the scroll bar on the left where wanted.
  struct Case {
    const char* what;
    DWORD style;
    DWORD ex;
  };
  const Case cases[] = {
      {"left", ES_MULTILINE, 0},
      {"centre", ES_MULTILINE | ES_CENTER, 0},
      {"right", ES_MULTILINE | ES_RIGHT, 0},
      {"scroll bar on the left", ES_MULTILINE | WS_VSCROLL, WS_EX_LEFTSCROLLBAR},
      {"scroll bar on the right", ES_MULTILINE | WS_VSCROLL, 0},
  };
  int x[5], right[5];
  for (int i = 0; i < 5; ++i) {
    // The fields are 50 high and 60 apart, so they do not overlap, and they get the ids 1 to 5.
    HWND e = CreateWindowEx(cases[i].ex, "Edit", "ab", cases[i].style | WS_CHILD | WS_VISIBLE, 10,
                            10 + 60 * i, 200, 50, h, static_cast<HMENU>(i + 1));
    x[i] = GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, 0, 0));
    RECT fmt;
    SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
    right[i] = fmt.right;
  }
  EXPECT_LT(x[0], 5);
  // In a field 200 wide, centred text starts at 100 less half its width. The range leaves room for
  // different fonts.
  EXPECT_GT(x[1], 80);
  EXPECT_LT(x[1], 110);
  EXPECT_GT(x[2], 170);
  // A scroll bar on the left pushes the text over by at least its own width, while the right edge
  // stays one pixel inside the field's 200.
  EXPECT_GE(x[3], kSystemScrollBarWidth);
  EXPECT_EQ(right[3], 199);
  EXPECT_LE(right[4], 200 - kSystemScrollBarWidth);
}

TEST_F(Edit, CaretBlinksWhileFocused) {
  HWND h = host();
  HWND e = control(h, "Edit", 0, 10, 10, 100, 24);
  SetFocus(e);
  headless::Pump();
  // The caret column at the start of the text: dark while on, background while off.
  LRESULT p = SendMessage(e, EM_POSFROMCHAR, 0, 0);
  // Five pixels below the top of the line, so the sampled point lies within the caret's height and
  // not on its edge.
  POINT at{GET_X_LPARAM(p), GET_Y_LPARAM(p) + 5};
  ClientToScreen(e, &at);
  auto pixel = [&] {
    // The screen has four bytes per pixel in the order blue, green, red, so the bytes are turned
    // round for RGB.
    const uint8_t* px = headless::Screen().row(at.y) + 4 * at.x;
    return RGB(px[2], px[1], px[0]);
  };
  COLORREF on = pixel();
  // The extra 10 ms carry the clock clearly past the moment of the switch. The next step adds one
  // full interval and so lands at the same distance after the second switch.
  headless::Advance(kCaretBlinkMs + 10);
  COLORREF off = pixel();
  headless::Advance(kCaretBlinkMs);
  COLORREF onAgain = pixel();
  SetFocus(h);
  headless::Pump();
  COLORREF unfocused = pixel();
  EXPECT_NE(on, off);
  EXPECT_EQ(on, onAgain);
  // Once the focus is gone the column shows the plain background, the same as in the dark phase of
  // the blinking.
  EXPECT_EQ(off, unfocused);
}

}  // namespace
}  // namespace win::test
