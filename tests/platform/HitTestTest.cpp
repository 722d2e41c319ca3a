// Which window takes the mouse: layered transparency, hidden and disabled windows,
// WS_EX_TRANSPARENT and HTTRANSPARENT.
#include <functional>

#include "WmTestSupport.h"

namespace win::test {
namespace {

using HitTest = WmTest;

// A 100 x 100 premultiplied picture: the left half fully transparent, the right half
// half-transparent red.
Surface halfPicture() {
  Surface s;
  s.create(100, 100, 32, false);
  // Only x from 50 up is written, so the clear left half rests on the zero pixels create() leaves.
  // The colour is premultiplied: red 0x40 under alpha 0x80 stands for a straight red of about
  // 0x80.
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) s.setPixel(x, y, 0x80400000u);
  return s;
}

// Puts the window at (0, 0) and gives it the picture's size, so a screen point is also the
// picture's pixel: (10, 50) falls in the clear half, (90, 50) in the red one.
BOOL give(HWND w, const Surface& pic, BYTE constantAlpha) {
  BLENDFUNCTION bf;
  bf.SourceConstantAlpha = constantAlpha;
  POINT dst{0, 0};
  SIZE size{pic.width, pic.height};
  return UpdateLayeredWindow(w, &dst, &size, pic, nullptr, &bf, ULW_ALPHA);
}

TEST_F(HitTest, WhatLetsTheMouseThroughToTheWindowBelow) {
  struct Case {
    const char* name;
    DWORD exStyle;
    // Runs on the upper window once it exists and is shown.
    std::function<void(HWND)> setup;
    POINT pt;
    bool overTakes;  // true: the upper window takes the point; false: the one below
  };
  const Surface pic = halfPicture();
  // The picture and 10-pixel margins that let the mouse through.
  const auto withMargins = [&](HWND w) {
    // The picture comes first as it sets the 100 x 100 size the margins are measured in: x = 95
    // then lies in the right margin, x = 80 inside it.
    give(w, pic, 255);
    const RECT m{10, 10, 10, 10};
    SetWindowMouseThroughMargins(w, &m);
  };
  const Case cases[] = {
      {"transparent pixel of a layered picture",
       WS_EX_LAYERED,
       [&](HWND w) { give(w, pic, 255); },
       {10, 50},
       false},
      {"half-transparent pixel", WS_EX_LAYERED, [&](HWND w) { give(w, pic, 255); }, {90, 50}, true},
      {"constant alpha 0", WS_EX_LAYERED, [&](HWND w) { give(w, pic, 0); }, {90, 50}, false},
      {"faded to 0",
       WS_EX_LAYERED,
       [](HWND w) { SetLayeredWindowAttributes(w, 0, 0, LWA_ALPHA); },
       {10, 50},
       false},
      {"faded to 1",
       WS_EX_LAYERED,
       [](HWND w) { SetLayeredWindowAttributes(w, 0, 1, LWA_ALPHA); },
       {10, 50},
       true},
      {"layered, never given content", WS_EX_LAYERED, [](HWND) {}, {10, 50}, false},
      {"WS_EX_TRANSPARENT",
       WS_EX_LAYERED | WS_EX_TRANSPARENT,
       [&](HWND w) { give(w, pic, 255); },
       {90, 50},
       false},
      {"WS_EX_TRANSPARENT, in the margins that let the mouse through",
       WS_EX_LAYERED | WS_EX_TRANSPARENT, withMargins, {95, 50}, false},
      {"WS_EX_TRANSPARENT, inside its margins", WS_EX_LAYERED | WS_EX_TRANSPARENT, withMargins,
       {80, 50}, true},
      {"WS_EX_TRANSPARENT, inside its margins on a transparent pixel",
       WS_EX_LAYERED | WS_EX_TRANSPARENT, withMargins, {20, 50}, false},
      {"WS_EX_TRANSPARENT, margins taken back",
       WS_EX_LAYERED | WS_EX_TRANSPARENT,
       [&](HWND w) {
         // With the margins set, (80, 50) is taken, as the case above shows; null must undo that,
         // so the style lets the whole window through again.
         withMargins(w);
         SetWindowMouseThroughMargins(w, nullptr);
       },
       {80, 50},
       false},
      {"margins on a window that takes the mouse", WS_EX_LAYERED, withMargins, {95, 50}, true},
      {"ordinary window", 0, [](HWND) {}, {10, 50}, true},
      {"hidden", 0, [](HWND w) { ShowWindow(w, SW_HIDE); }, {10, 50}, false},
      {"minimised", 0, [](HWND w) { ShowWindow(w, SW_SHOWMINNOACTIVE); }, {10, 50}, false},
  };
  for (const Case& c : cases) {
    // The fixture is set up once per test, not per case, so each case resets the window system and
    // calls SetUp() itself; windows of an earlier case would otherwise still lie under the point.
    ResetWindowSystemForTests();
    SetUp();
    // Both windows cover the same rectangle and the later one lies on top, so the point is lost to
    // the lower window only if the upper one lets it through.
    HWND below = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    HWND over = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, c.exStyle);
    c.setup(over);
    EXPECT_EQ(WindowFromPoint(c.pt), c.overTakes ? over : below) << c.name;
    // The same through real input: the click lands on the window that takes it.
    log().setFilter({WM_LBUTTONDOWN});
    log().clear();
    headless::Click(c.pt.x, c.pt.y, VK_LBUTTON);
    headless::Pump();
    // Exactly one press: it must neither vanish nor reach both windows. The check also guards the
    // index below.
    ASSERT_EQ(log().entries().size(), 1u) << c.name;
    EXPECT_EQ(log().entries()[0].hwnd, c.overTakes ? over : below) << c.name;
  }
}

// Answers the hit test for itself without recording it; other messages are logged as usual.
LRESULT TransparentChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCHITTEST) return HTTRANSPARENT;
  return RecordingProc(h, m, w, l);
}

// Child a covers x 0 to 49 and b x 50 to 99, both down to y 49; below that there is only the
// parent. The window inner lies within a.
TEST_F(HitTest, ChildrenDisabledOrAnsweringTransparentLeaveThePointToTheirParent) {
  HWND p = top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND a = child(p, 0, 0, 50, 50);
  HWND b = child(p, 50, 0, 50, 50);
  HWND inner = child(a, 10, 10, 10, 10);
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), inner);
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{15, 15}), a) << "one level only";
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{200, 15}), 0u);
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{99, 99}), p);
  // Only a is disabled, yet inner no longer gets the point either: a disabled window takes its
  // children out of the search.
  EnableWindow(a, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), p);
  EXPECT_EQ(ChildWindowFromPointEx(p, POINT{15, 15}, CWP_SKIPDISABLED), p);
  EXPECT_EQ(ChildWindowFromPointEx(p, POINT{15, 15}, CWP_ALL), a);
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{60, 15}), p);
  EXPECT_EQ(ChildWindowFromPointEx(p, POINT{60, 15}, CWP_SKIPINVISIBLE), p);
  // Visible again, so that b's HTTRANSPARENT answer alone sends the click to the parent.
  ShowWindow(b, SW_SHOW);
  SetWindowLongPtr(b, GWL_WNDPROC, LONG_PTR(&TransparentChildProc));
  log().setFilter({WM_LBUTTONDOWN});
  log().clear();
  headless::Click(60, 15, VK_LBUTTON);
  headless::Pump();
  ASSERT_EQ(log().entries().size(), 1u);
  EXPECT_EQ(log().entries()[0].hwnd, p);
  // The position is in the parent's client area; relative to b it would have been (10, 15).
  EXPECT_EQ(log().entries()[0].lParam, MAKELPARAM(60, 15));
}

}  // namespace
}  // namespace win::test
