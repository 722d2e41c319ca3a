// The "ListBox" class: the answers of its messages (with the -1 error codes), owner
// drawing, integral height, selection by keys and mouse, scrolling, and notifications
// that come only from what the user does.
#include "SystemClassTestSupport.h"
#include "platform/ListBox.h"

namespace win::test {
namespace {

using ListBox = SystemClassTest;

// LBS_HASSTRINGS makes the list keep the strings itself, so the item data of a row stays free for
// the caller even though the parent draws it.
constexpr DWORD kOwnerDrawn = WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;

LRESULT send(HWND l, UINT m, WPARAM w = 0, LPARAM lp = 0) {
  return SendMessage(l, m, w, lp);
}
LRESULT add(HWND l, const char* s) {
  return send(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
}
// Asks for the length first, which also catches a missing row before any buffer is passed. The
// buffer has one character more than the length for the terminating zero, and the resize cuts that
// off again.
std::string text(HWND l, int i) {
  LRESULT n = send(l, LB_GETTEXTLEN, static_cast<WPARAM>(i));
  if (n < 0) return "<err>";
  std::string s(static_cast<size_t>(n) + 1, '\0');
  send(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}
// Widening through intptr_t keeps the sign, so -1 arrives as a WPARAM with all bits set, the form
// in which the messages take "no row" or "at the end".
WPARAM idx(int i) {
  return static_cast<WPARAM>(static_cast<intptr_t>(i));
}

TEST_F(ListBox, MessagesAnswerErrorsForRowsThatDoNotExist) {
  HWND h = host();
  HWND l = control(h, "ListBox", LBS_HASSTRINGS, 10, 10, 150, 100);
  RECT r;
  const char* key = "a";
  struct Case {
    const char* what;
    UINT msg;
    WPARAM w;
    LPARAM lp;
  };
  // The list is still empty here, so even row 0 is out of range and a search has nothing to find.
  // Inserting at 1 fails because it would leave a gap. The heights 0 and 256 lie just outside the
  // accepted range, and LB_SETSEL and LB_GETSELCOUNT fail because the list has single selection.
  const Case errors[] = {
      {"text length", LB_GETTEXTLEN, 0, 0},
      {"text", LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&r)},
      {"delete", LB_DELETESTRING, 0, 0},
      {"select", LB_SETCURSEL, 0, 0},
      {"select none", LB_SETCURSEL, idx(-1), 0},
      {"current", LB_GETCURSEL, 0, 0},
      {"item data", LB_GETITEMDATA, 0, 0},
      {"set item data", LB_SETITEMDATA, 0, 5},
      {"top row", LB_SETTOPINDEX, 3, 0},
      {"find", LB_FINDSTRING, idx(-1), reinterpret_cast<LPARAM>(key)},
      {"find exact", LB_FINDSTRINGEXACT, idx(-1), reinterpret_cast<LPARAM>(key)},
      {"insert past the end", LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(key)},
      {"row height 0", LB_SETITEMHEIGHT, 0, 0},
      {"row height 256", LB_SETITEMHEIGHT, 0, 256},
      {"multiple selection only", LB_SETSEL, 1, 0},
      {"selected count", LB_GETSELCOUNT, 0, 0},
      {"is selected", LB_GETSEL, 0, 0},
      {"row rectangle", LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)},
  };
  for (const Case& c : errors) EXPECT_EQ(send(l, c.msg, c.w, c.lp), LB_ERR) << c.what;
  EXPECT_EQ(send(l, LB_GETCOUNT), 0);

  EXPECT_EQ(add(l, "Alpha"), 0);
  EXPECT_EQ(add(l, "beta"), 1);
  EXPECT_EQ(add(l, "Gamma"), 2);
  // Goes in before "beta", giving Alpha, Between, beta, Gamma. Index -1 in the next call appends,
  // so "Last" becomes row 4.
  EXPECT_EQ(send(l, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("Between")), 1);
  EXPECT_EQ(send(l, LB_INSERTSTRING, idx(-1), reinterpret_cast<LPARAM>("Last")), 4);
  EXPECT_EQ(send(l, LB_GETCOUNT), 5);
  EXPECT_EQ(text(l, 1), "Between");
  EXPECT_EQ(text(l, 2), "beta");
  EXPECT_EQ(send(l, LB_GETTEXTLEN, 4), 4);
  EXPECT_EQ(text(l, 5), "<err>");

  struct Find {
    UINT msg;
    int start;
    const char* key;
    LRESULT row;
  };
  // A search begins on the row after start, runs to the end, goes on from the top and tries the
  // start row last. From 2, "be" is compared with rows 3, 4 and 0 before it matches "Between" in
  // row 1.
  const Find finds[] = {
      {LB_FINDSTRING, -1, "BE", 1},  // prefix, any case
      {LB_FINDSTRING, 1, "be", 2},   // starts after row 1
      {LB_FINDSTRING, 2, "be", 1},   // wraps round to the top
      {LB_FINDSTRINGEXACT, -1, "BETA", 2}, {LB_FINDSTRINGEXACT, -1, "bet", LB_ERR},
      {LB_FINDSTRINGEXACT, 2, "beta", 2},  // the start row itself comes last
      {LB_FINDSTRING, 99, "alpha", 0},     // a start outside the list searches it all
      {LB_FINDSTRING, -1, "zeta", LB_ERR},
  };
  for (const Find& f : finds)
    EXPECT_EQ(send(l, f.msg, idx(f.start), reinterpret_cast<LPARAM>(f.key)), f.row)
        << f.key << " from " << f.start;

  // The value 42 marks "beta" in row 2, and row 3, "Gamma", gets selected. Once row 0 is deleted
  // they must be found at rows 1 and 2, which shows that data and selection follow their rows.
  // LB_DELETESTRING answers with the number of rows left.
  EXPECT_EQ(send(l, LB_SETITEMDATA, 2, 42), LB_OKAY);
  EXPECT_EQ(send(l, LB_GETITEMDATA, 2), 42);
  EXPECT_EQ(send(l, LB_SETCURSEL, 3), 3);
  EXPECT_EQ(send(l, LB_GETCURSEL), 3);
  EXPECT_EQ(send(l, LB_GETSEL, 3), 1);
  EXPECT_EQ(send(l, LB_GETSEL, 2), 0);
  // Deleting a row before the selection moves the selection with its row.
  EXPECT_EQ(send(l, LB_DELETESTRING, 0), 4);
  EXPECT_EQ(send(l, LB_GETCURSEL), 2);
  EXPECT_EQ(send(l, LB_GETITEMDATA, 1), 42);
  // Deleting the selected row leaves none selected.
  EXPECT_EQ(send(l, LB_DELETESTRING, 2), 3);
  EXPECT_EQ(send(l, LB_GETCURSEL), LB_ERR);
  send(l, LB_SETCURSEL, 0);
  EXPECT_EQ(send(l, LB_SETCURSEL, idx(-1)), LB_ERR);  // clears, and says LB_ERR
  EXPECT_EQ(send(l, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(send(l, LB_RESETCONTENT), LB_OKAY);
  EXPECT_EQ(send(l, LB_GETCOUNT), 0);
}

// A parent that answers WM_MEASUREITEM and records WM_DRAWITEM.
std::vector<DRAWITEMSTRUCT> g_draws;
// The structure as it arrived, copied before OwnerProc writes its own height into it, so a test
// can see the height the list proposed.
MEASUREITEMSTRUCT g_measured;
int g_measureCount = 0;
UINT g_rowHeight = 20;

// Takes the place of the host's window procedure. It answers the two owner-draw messages and
// passes the rest to HostProc. Draw requests are only copied, so the hDC in a recorded entry is
// good for comparing, not for drawing later.
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
    g_measured = *mis;
    ++g_measureCount;
    mis->itemHeight = g_rowHeight;
    return TRUE;
  }
  if (m == WM_DRAWITEM) {
    g_draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
    return TRUE;
  }
  return HostProc(h, m, w, l);
}

TEST_F(ListBox, OwnerDrawingStructures) {
  HWND h = host();
  // Must come before the list is created, because the list sends its WM_MEASUREITEM during
  // creation and a later change of procedure would miss it.
  SetWindowLongPtr(h, GWL_WNDPROC, LONG_PTR(&OwnerProc));
  g_measureCount = 0;
  g_draws.clear();
  g_rowHeight = 20;  // other tests of the program answer other heights
  HWND l = control(h, "ListBox", kOwnerDrawn, 10, 10, 150, 100, 33);
  EXPECT_EQ(g_measureCount, 1);  // once, when the list is made
  EXPECT_EQ(g_measured.CtlType, ODT_LISTBOX);
  EXPECT_EQ(g_measured.CtlID, 33u);
  EXPECT_GT(g_measured.itemHeight, 0u);
  EXPECT_EQ(send(l, LB_GETITEMHEIGHT), 20);
  for (const char* s : {"one", "two", "three"}) add(l, s);
  send(l, LB_SETITEMDATA, 1, 77);
  send(l, LB_SETCURSEL, 1);
  // Drops what was drawn while the rows were added and selected, so the three entries below come
  // from the forced repaint alone. UpdateWindow paints before it returns, so no message loop is
  // needed.
  g_draws.clear();
  InvalidateRect(l, nullptr, FALSE);
  UpdateWindow(l);
  ASSERT_EQ(g_draws.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    const DRAWITEMSTRUCT& d = g_draws[i];
    EXPECT_EQ(d.CtlType, ODT_LISTBOX);
    EXPECT_EQ(d.CtlID, 33u);
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(d.hwndItem, l);
    EXPECT_NE(d.hDC, 0u);
    RECT r;
    send(l, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(d.rcItem, r);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ(static_cast<bool>(d.itemState & ODS_SELECTED), i == 1);
  }
  EXPECT_EQ(g_draws[1].itemData, 77u);
  // A change of the selection draws the two rows concerned at once.
  g_draws.clear();
  send(l, LB_SETCURSEL, 2);
  // No UpdateWindow comes before this check: both rows must be drawn inside LB_SETCURSEL itself,
  // first the row that loses the selection, then the one that gains it.
  ASSERT_EQ(g_draws.size(), 2u);
  EXPECT_EQ(g_draws[0].itemID, 1u);
  EXPECT_EQ(g_draws[0].itemAction, ODA_SELECT);
  EXPECT_FALSE(g_draws[0].itemState & ODS_SELECTED);
  EXPECT_EQ(g_draws[1].itemID, 2u);
  EXPECT_TRUE(g_draws[1].itemState & ODS_SELECTED);
  // Disabled lists draw their rows disabled.
  EnableWindow(l, FALSE);
  // Cleared after EnableWindow, so the entries checked come from the repaint that disabling the
  // list left pending.
  g_draws.clear();
  UpdateWindow(l);
  ASSERT_FALSE(g_draws.empty());
  EXPECT_TRUE(g_draws[0].itemState & ODS_DISABLED);
}

TEST_F(ListBox, HeightIsAWholeNumberOfRowsUnlessAskedOtherwise) {
  HWND h = host();
  SetWindowLongPtr(h, GWL_WNDPROC, LONG_PTR(&OwnerProc));
  // Both lists ask for their row height while they are created and keep the 13. The change to 20
  // further down comes too late to affect them.
  g_rowHeight = 13;
  HWND integral = control(h, "ListBox", kOwnerDrawn, 10, 10, 150, 100, 1);
  HWND free = control(h, "ListBox", kOwnerDrawn | LBS_NOINTEGRALHEIGHT, 200, 10, 150, 100, 2);
  g_rowHeight = 20;
  RECT r;
  GetClientRect(integral, &r);
  EXPECT_EQ(r.bottom, 91);  // 7 rows of 13
  GetClientRect(free, &r);
  EXPECT_EQ(r.bottom, 100);
  MoveWindow(integral, 10, 10, 150, 60, TRUE);
  GetClientRect(integral, &r);
  // Four rows of 13 make 52, and a fifth would need 65 of the 60 asked for. With rows of 25 the
  // same request gives two rows, 50.
  EXPECT_EQ(r.bottom, 52);
  send(integral, LB_SETITEMHEIGHT, 0, 25);
  MoveWindow(integral, 10, 10, 150, 60, TRUE);
  GetClientRect(integral, &r);
  EXPECT_EQ(r.bottom, 50);
}

TEST_F(ListBox, UserSelectionNotifiesAndCodeSelectionDoesNot) {
  HWND h = host();
  HWND l = control(h, "ListBox", LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL, 10, 10, 150, 100);
  // The temporary string lives only until the end of this statement. That is enough because
  // SendMessage returns after the list has handled the text.
  for (int i = 0; i < 20; ++i) add(l, ("row " + std::to_string(i)).c_str());
  SCROLLINFO si;
  si.fMask = SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
  const int page = static_cast<int>(si.nPage) - 1;  // Page Down keeps one row in view
  // Cleared before SetFocus, so that the focus notification is the first one recorded and the
  // check below can show that LB_SETCURSEL added none.
  received().clear();
  SetFocus(l);
  send(l, LB_SETCURSEL, 4);  // by code: no notification
  struct Step {
    int vk;
    int sel;
    bool notified;
  };
  // The steps build on each other, starting from row 4. The second End and the Up on row 0 leave
  // the selection where it is and so must not notify. Page Down starts from row 0, so it lands on
  // row number page.
  const Step steps[] = {
      {VK_DOWN, 5, true}, {VK_UP, 4, true},  {VK_END, 19, true},    {VK_END, 19, false},
      {VK_HOME, 0, true}, {VK_UP, 0, false}, {VK_NEXT, page, true},
  };
  EXPECT_EQ(notifications(l), std::vector<WORD>{LBN_SETFOCUS});
  for (const Step& s : steps) {
    received().clear();
    press(s.vk);
    EXPECT_EQ(send(l, LB_GETCURSEL), s.sel) << "key " << s.vk;
    EXPECT_EQ(notifications(l).size(), s.notified ? 1u : 0u) << "key " << s.vk;
  }
  // Typing a letter jumps to the next row that starts with it.
  received().clear();
  type("r");
  // Every row starts with "r", so the search that begins after the current row stops at the very
  // next one.
  EXPECT_EQ(send(l, LB_GETCURSEL), page + 1);
  EXPECT_EQ(notifications(l), std::vector<WORD>{LBN_SELCHANGE});

  // Clicks: a change notifies once the button is released; the same row again does not.
  send(l, LB_SETTOPINDEX, 0);
  // The rectangle depends on the top row, so it is read after scrolling to 0. It is in client
  // coordinates, while the simulated mouse takes screen coordinates.
  RECT r;
  send(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(l, &p);
  received().clear();
  // The pause before each click keeps it from being paired with an earlier one as a double click.
  headless::Pause(1000);
  headless::Click(p.x, p.y, VK_LBUTTON);
  headless::Pump();
  EXPECT_EQ(send(l, LB_GETCURSEL), 2);
  EXPECT_EQ(notifications(l), std::vector<WORD>{LBN_SELCHANGE});
  received().clear();
  headless::Pause(1000);
  headless::Click(p.x, p.y, VK_LBUTTON);
  headless::Pump();
  EXPECT_TRUE(notifications(l).empty());
  // A double click reports LBN_DBLCLK.
  headless::Pause(1000);
  // Row 2 is already selected, so the first of the two clicks changes nothing and LBN_DBLCLK comes
  // alone.
  headless::DoubleClick(p.x, p.y, VK_LBUTTON);
  headless::Pump();
  EXPECT_EQ(notifications(l), std::vector<WORD>{LBN_DBLCLK});
  received().clear();
  SetFocus(h);
  EXPECT_EQ(notifications(l), std::vector<WORD>{LBN_KILLFOCUS});

  // Without LBS_NOTIFY only the focus is reported.
  HWND quiet = control(h, "ListBox", LBS_HASSTRINGS, 200, 10, 150, 100, 8);
  add(quiet, "a");
  add(quiet, "b");
  received().clear();
  SetFocus(quiet);
  press(VK_DOWN);
  press(VK_DOWN);
  // The keys did move the selection to the last row, so the missing LBN_SELCHANGE is due to the
  // style and not to an idle list.
  EXPECT_EQ(send(quiet, LB_GETCURSEL), 1);
  EXPECT_EQ(notifications(quiet), std::vector<WORD>{LBN_SETFOCUS});
}

TEST_F(ListBox, ScrollInformationTopRowAndWheel) {
  HWND h = host();
  SetWindowLongPtr(h, GWL_WNDPROC, LONG_PTR(&OwnerProc));
  g_rowHeight = 13;
  HWND l = control(h, "ListBox", kOwnerDrawn, 10, 10, 150, 100);
  for (int i = 0; i < 20; ++i) add(l, "x");
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(l, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 19);
  // The control is cut to 91 pixels, which is 7 rows of 13. With 20 rows the highest top row is
  // therefore 20 - 7 = 13.
  EXPECT_EQ(si.nPage, 7u);
  EXPECT_EQ(si.nPos, 0);

  EXPECT_EQ(send(l, LB_SETTOPINDEX, 5), LB_OKAY);
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 5);
  EXPECT_EQ(send(l, LB_SETTOPINDEX, 19), LB_OKAY);
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 13);  // the last page stays full
  // Row 19 exists, so it was accepted and limited to 13. Row 20 does not exist, so the message
  // fails and leaves the top row alone.
  EXPECT_EQ(send(l, LB_SETTOPINDEX, 20), LB_ERR);
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 13);
  // Selecting a row out of view by code scrolls it into view.
  send(l, LB_SETCURSEL, 2);
  // Row 2 lay above the view and becomes its first row. Row 15 then lies below rows 2 to 8 and
  // becomes the last one in view, so the top is 15 - 7 + 1 = 9.
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 2);
  send(l, LB_SETCURSEL, 15);
  EXPECT_EQ(send(l, LB_GETTOPINDEX), 9);

  SetFocus(l);
  send(l, LB_SETTOPINDEX, 0);
  POINT c = centre(l);
  // The pointer is put over the list, which also has the focus, so the wheel message reaches it by
  // either rule. A negative delta scrolls towards the end.
  headless::MouseMove(c.x, c.y);
  headless::Wheel(-WHEEL_DELTA);
  headless::Pump();
  EXPECT_EQ(send(l, LB_GETTOPINDEX), kListWheelRows);
  si.fMask = SIF_POS;
  GetScrollInfo(l, SB_VERT, &si);
  EXPECT_EQ(si.nPos, kListWheelRows);

  // Rows from points: the low word is the nearest row, the high word says "outside".
  RECT r;
  send(l, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r));
  LRESULT hit = send(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(r.left + 2, r.top + 1));
  EXPECT_EQ(LOWORD(hit), 5);
  EXPECT_EQ(HIWORD(hit), 0);
  // The -5 is packed into 16 bits as 0xFFFB and means a point above the list only when the word is
  // read as signed.
  hit = send(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(r.left + 2, -5));
  EXPECT_EQ(HIWORD(hit), 1);
}

TEST_F(ListBox, OwnerDrawnListWithoutStringsKeepsValues) {
  HWND h = host();
  SetWindowLongPtr(h, GWL_WNDPROC, LONG_PTR(&OwnerProc));
  // Without LBS_HASSTRINGS the lParam is the row's value and not a pointer to text. 1234 must be
  // stored and compared as a number, since reading a string at that address would crash.
  HWND l = control(h, "ListBox", WS_VSCROLL | LBS_OWNERDRAWFIXED, 10, 10, 150, 100);
  EXPECT_EQ(send(l, LB_ADDSTRING, 0, 1234), 0);
  EXPECT_EQ(send(l, LB_GETITEMDATA, 0), 1234);
  EXPECT_EQ(send(l, LB_FINDSTRINGEXACT, idx(-1), 1234), 0);
  EXPECT_EQ(send(l, LB_FINDSTRINGEXACT, idx(-1), 99), LB_ERR);
}

}  // namespace
}  // namespace win::test
