// The window manager connected to the services and the drawing layer: tray icons, the
// taskbar strip, clipboard viewers, screen reads, layered windows from a DC and the class
// cursor, each driven through the headless presenter as the program would meet them.
#include <algorithm>

#include "WmTestSupport.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/GdiStats.h"
#include "platform/ServiceMessageSink.h"
#include "platform/Taskbar.h"
#include "platform/TaskbarStrip.h"
#include "platform/Tray.h"

namespace win::test {
namespace {

// Lies in the range from WM_APP up that is left to programs, so it cannot be mistaken for a system
// message.
constexpr UINT kTrayCallback = WM_APP + 7;
// Reaches a window when its taskbar button is clicked with the right button, with the screen point
// in lParam.
constexpr UINT kWindowMenuRequest = 0x313;

POINT centre(const RECT& r) {
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class Wiring : public WmTest {
 protected:
  // The services first: the window system's start connects them to itself again.
  void SetUp() override {
    ResetTray();
    ResetClipboard();
    WmTest::SetUp();
  }
  void TearDown() override {
    ResetTray();
    ResetClipboard();
    WmTest::TearDown();
  }
  void addTrayIcon(HWND w, UINT id) {
    NOTIFYICONDATA d;
    d.hWnd = w;
    d.uID = id;
    d.uFlags = NIF_MESSAGE | NIF_TIP;
    d.uCallbackMessage = kTrayCallback;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  }
  // The mouse messages the tray callback carried for the window, in order.
  std::vector<LPARAM> trayEvents(HWND w) {
    std::vector<LPARAM> out;
    for (const Logged& l : log().of(w))
      if (l.msg == kTrayCallback) out.push_back(l.lParam);
    return out;
  }
  void click(POINT p, int button) {
    headless::Click(p.x, p.y, button);
    headless::Pump();
    DoEvents();  // what the input posted (tray callbacks)
  }
};

TEST_F(Wiring, TrayIconMouseEventsReachTheWindowsCallback) {
  HWND w = top(100, 100, 50, 50, WS_POPUP | WS_VISIBLE);
  HWND other = top(200, 100, 50, 50, WS_POPUP | WS_VISIBLE);
  addTrayIcon(w, 1);
  addTrayIcon(other, 2);
  RECT r1, r2;
  ASSERT_TRUE(GetTrayIconRect(w, 1, &r1));
  ASSERT_TRUE(GetTrayIconRect(other, 2, &r2));
  EXPECT_LT(r1.right, r2.right) << "icons are kept in the order they were added";
  EXPECT_GE(r1.top, 800 - kTaskbarHeight) << "in the taskbar strip";
  SetActiveWindow(w);
  log().clear();

  click(centre(r1), VK_LBUTTON);
  EXPECT_EQ(trayEvents(w), (std::vector<LPARAM>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  ASSERT_TRUE(log().has(w, kTrayCallback));
  // Entry 0 is the WM_MOUSEMOVE from the cursor reaching the icon, so entry 1 is the button press.
  EXPECT_EQ(log().only({kTrayCallback})[1].wParam, 1u) << "the icon's id";
  EXPECT_TRUE(trayEvents(other).empty());
  EXPECT_EQ(GetActiveWindow(), w) << "a click on a tray icon is no click on another program";

  // A second press soon after is a double click; a right click is reported as such.
  click(centre(r1), VK_LBUTTON);
  click(centre(r1), VK_RBUTTON);
  // The log was not cleared after the first click, so its three entries lead the list. In the
  // second click WM_LBUTTONDBLCLK takes the place of the second WM_LBUTTONDOWN.
  EXPECT_EQ(trayEvents(w), (std::vector<LPARAM>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                                WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP}));

  // The icons of a destroyed window go with it, and the strip forgets them.
  DestroyWindow(w);
  ASSERT_EQ(TrayIcons().size(), 1u);
  EXPECT_EQ(TrayIcons()[0].hwnd, other);
  EXPECT_FALSE(GetTrayIconRect(w, 1, nullptr));
}

TEST_F(Wiring, TrayIconsAreDrawnAndRedrawnWhenTheyChange) {
  HWND w = top(100, 100, 50, 50, WS_POPUP | WS_VISIBLE);
  RECT empty{0, 800 - kTaskbarHeight, 1280, 800};
  // Samples the strip near its right end while it has no icon, as the colour to compare with. One
  // differing pixel inside the icon's rectangle is enough to pass.
  uint32_t before = headless::Screen().pixel(empty.right - 12, empty.top + 20);
  addTrayIcon(w, 1);
  RECT r;
  ASSERT_TRUE(GetTrayIconRect(w, 1, &r));
  const Surface& s = headless::Screen();
  bool drawn = false;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) drawn |= s.pixel(x, y) != before;
  EXPECT_TRUE(drawn) << "the new icon shows without anything else changing";
}

TEST_F(Wiring, ClipboardViewersHearOfChangesThroughTheWindowManager) {
  HWND first = top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  HWND second = top(20, 0, 10, 10, WS_POPUP | WS_VISIBLE);
  log().setFilter({service_message::kDrawClipboard, service_message::kChangeClipboardChain});
  log().clear();
  // The result is the viewer that was first in the chain before: none, then first. The newest
  // viewer stands at the head.
  EXPECT_EQ(SetClipboardViewer(first), 0u);
  EXPECT_EQ(SetClipboardViewer(second), first);
  ASSERT_TRUE(SetClipboardText("12.5", first));
  ChangeClipboardChain(first, 0);
  // Each window hears once when it joins. The new text goes only to second, the head of the chain,
  // since passing it along is the viewer's own task. Removing first is likewise announced to the
  // head, with the window that leaves and the one after it, 0.
  expectLog({first, second},
            {M(0, service_message::kDrawClipboard), M(1, service_message::kDrawClipboard),
             M(1, service_message::kDrawClipboard),
             MWL(1, service_message::kChangeClipboardChain, first, 0)},
            "viewer chain");
}

TEST_F(Wiring, TaskbarButtonsFollowTheWindowsThatShowInTheTaskbar) {
  HWND app = top(0, 0, 100, 80, WS_POPUP | WS_VISIBLE);
  HWND tool = top(0, 0, 100, 80, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW);
  HWND owned = top(0, 0, 100, 80, WS_POPUP | WS_VISIBLE, 0, app);
  HWND ownedApp = top(0, 0, 100, 80, WS_POPUP | WS_VISIBLE, WS_EX_APPWINDOW, app);
  HWND hidden = top(0, 0, 100, 80, WS_POPUP);
  (void)tool;
  (void)owned;
  SetWindowText(app, "Calculator");
  auto shown = [] {
    // The list is brought up to date before it is read, so each call reflects the window changes
    // made just before it.
    SyncTaskbar();
    std::vector<HWND> out;
    for (const TaskbarButton& b : TaskbarButtons()) out.push_back(b.hwnd);
    return out;
  };
  // The tool window and the plain owned window are left out, and so is the hidden one. The owned
  // window with WS_EX_APPWINDOW gets a button despite its owner.
  EXPECT_EQ(shown(), (std::vector<HWND>{app, ownedApp}));
  ASSERT_FALSE(TaskbarButtons().empty());
  EXPECT_EQ(TaskbarButtons()[0].caption, "Calculator");
  ShowWindow(hidden, SW_SHOWNA);
  ShowWindow(ownedApp, SW_HIDE);
  EXPECT_EQ(shown(), (std::vector<HWND>{app, hidden})) << "a window shown later comes last";
  // Hiding gave up its place: shown again, the window comes after hidden instead of returning to
  // second position.
  ShowWindow(ownedApp, SW_SHOWNA);
  EXPECT_EQ(shown(), (std::vector<HWND>{app, hidden, ownedApp}));

  // The strip shows the button: its pixels differ from the bare strip.
  RECT r;
  ASSERT_TRUE(GetTaskbarButtonRect(app, &r));
  const Surface& s = headless::Screen();
  // One pixel near the right end of the strip stands for its bare colour. Along the middle row of
  // the button, more than half of the pixels must differ from it.
  uint32_t bare = s.pixel(1279 - kTaskbarHeight, 799 - 2);
  int differing = 0;
  for (int x = r.left; x < r.right; ++x) differing += s.pixel(x, centre(r).y) != bare;
  EXPECT_GT(differing, (r.right - r.left) / 2);
}

TEST_F(Wiring, ClicksOnTaskbarButtonsActMinimiseRestoreAndAskForTheWindowMenu) {
  HWND a = top(10, 10, 100, 80, WS_POPUP | WS_VISIBLE);
  HWND b = top(200, 10, 100, 80, WS_POPUP | WS_VISIBLE);
  SetActiveWindow(a);
  RECT ra, rb;
  ASSERT_TRUE(GetTaskbarButtonRect(a, &ra));
  ASSERT_TRUE(GetTaskbarButtonRect(b, &rb));
  log().setFilter({kWindowMenuRequest, WM_SYSCOMMAND});
  log().clear();

  // The same button does three things in turn, depending on the state of b: it activates b while a
  // is active, minimises it once b is active, and restores it when minimised.
  click(centre(rb), VK_LBUTTON);
  EXPECT_EQ(GetActiveWindow(), b) << "another window's button brings it to the front";
  click(centre(rb), VK_LBUTTON);
  EXPECT_TRUE(IsIconic(b)) << "the active window's button minimises it";
  click(centre(rb), VK_LBUTTON);
  EXPECT_FALSE(IsIconic(b)) << "a minimised window's button restores it";
  POINT p = centre(ra);
  click(p, VK_RBUTTON);
  // Index 1 is b and index 0 is a. The first click has no entry, because activation does not go
  // through WM_SYSCOMMAND.
  expectLog({a, b},
            {MW(1, WM_SYSCOMMAND, SC_MINIMIZE), MW(1, WM_SYSCOMMAND, SC_RESTORE),
             MWL(0, kWindowMenuRequest, 0, MAKELPARAM(p.x, p.y))},
            "taskbar clicks");

  // A press on the bare strip is a press on another program.
  SetForegroundWindow(a);
  click(POINT{1279 - 200, 799 - 5}, VK_LBUTTON);
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_TRUE(IsOtherProgramForeground());
  click(centre(ra), VK_LBUTTON);
  EXPECT_EQ(GetActiveWindow(), a) << "its button brings the program back";
}

TEST_F(Wiring, TheScreenDcReadsTheComposedScreen) {
  headless::ResizeScreen(640, 480);
  HWND w = top(30, 40, 20, 20, WS_POPUP | WS_VISIBLE);
  HDC wdc = GetDC(w);
  HBRUSH red = CreateSolidBrush(RGB(200, 10, 20));
  RECT all{0, 0, 20, 20};
  FillRect(wdc, &all, red);
  ReleaseDC(w, wdc);
  DeleteObject(red);
  HDC screen = GetDC(0);
  // The window stands at 30, 40, so this is its own pixel 5, 5, painted through the window's DC
  // and read back through the screen's.
  EXPECT_EQ(GetPixel(screen, 35, 45), RGB(200, 10, 20));
  EXPECT_EQ(GetPixel(screen, 5, 5), RGB(0x3A, 0x4A, 0x5C)) << "the desktop";
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
  ReleaseDC(0, screen);
  HDC desktop = GetDC(GetDesktopWindow());
  EXPECT_EQ(GetPixel(desktop, 35, 45), RGB(200, 10, 20)) << "the desktop window's DC is the screen";
  ReleaseDC(GetDesktopWindow(), desktop);
}

TEST_F(Wiring, ABitmapOnTheClipboardIsReadAsADibAndFreedWithTheContents) {
  // Counted before the bitmap exists, so equal counts at the end show that nothing created here is
  // left.
  const GdiObjectCounts before = GetGdiObjectCounts();
  HBITMAP bitmap = CreateCompatibleBitmap(0, 3, 2);
  // Refers to the bitmap's own pixels, so they are filled in before the bitmap is handed to the
  // clipboard.
  Surface& s = *SurfaceFromBitmap(bitmap);
  // The blue byte tells each pixel's place: the top row holds 0, 1, 2 and the bottom row 16, 17,
  // 18.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) s.setPixel(x, y, 0xFF000000u | uint32_t(y * 16 + x));
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  // From here the clipboard owns the bitmap; deleting it in the test as well would free it twice.
  SetClipboardData(CF_BITMAP, bitmap);
  CloseClipboard();
  EXPECT_EQ(CountClipboardFormats(), 2) << "the bitmap and the DIB made from it";
  ASSERT_TRUE(OpenClipboard(0));
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_NE(dib, 0u);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
  // Puts a little-endian number together byte by byte, whatever the alignment of the address.
  auto u32 = [bytes](int at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  };
  // BITMAPINFOHEADER: size 40, width 3, height 2 (bottom-up), 1 plane, 24 bits, BI_RGB,
  // 2 rows of 12 bytes (9 padded to 4).
  EXPECT_EQ(u32(0), 40u);
  EXPECT_EQ(u32(4), 3u);
  EXPECT_EQ(u32(8), 2u);
  EXPECT_EQ(bytes[12] | bytes[13] << 8, 1);
  EXPECT_EQ(bytes[14] | bytes[15] << 8, 24);
  EXPECT_EQ(u32(16), 0u);
  EXPECT_EQ(u32(20), 24u);
  EXPECT_EQ(GlobalSize(dib), 40u + 24u);
  // The first row stored is the picture's bottom row: blue 16, 17, 18.
  EXPECT_EQ(bytes[40], 16);
  // Three bytes per pixel put the second pixel's blue at 40 + 3.
  EXPECT_EQ(bytes[43], 17);
  EXPECT_EQ(bytes[52], 0) << "the top row starts after 12 bytes";
  GlobalUnlock(dib);
  CloseClipboard();
  // New text replaces the old contents, and that is the moment the bitmap is deleted.
  ASSERT_TRUE(SetClipboardText("gone"));
  EXPECT_EQ(GetGdiObjectCounts(), before) << "the clipboard deleted the bitmap it was given";
}

TEST_F(Wiring, UpdateLayeredWindowTakesItsPictureFromADc) {
  HWND l = top(0, 0, 10, 10, WS_POPUP, WS_EX_LAYERED);
  Surface pic;
  ASSERT_TRUE(pic.create(8, 6, 32, true));
  // Columns 0 to 3 are opaque green. The others have alpha 0x80 and blue 0x80, which is full blue
  // already multiplied by its alpha, as AC_SRC_ALPHA expects.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) pic.setPixel(x, y, x < 4 ? 0xFF00FF00u : 0x80000080u);
  HDC dc = CreateCompatibleDC(0);
  // The surface is moved into the bitmap, so pic must not be used after this line.
  HBITMAP bm = CreateBitmapFromSurface(std::move(pic));
  HGDIOBJ old = SelectObject(dc, bm);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  POINT dst{100, 50}, src{0, 0};
  SIZE size{8, 6};
  // The call also places and sizes the window: made 10 x 10 at 0, 0, it becomes 8 x 6 at 100, 50.
  // It is still hidden here and is shown only afterwards.
  ASSERT_TRUE(UpdateLayeredWindow(l, 0, &dst, &size, dc, &src, 0, &bf, ULW_ALPHA));
  ShowWindow(l, SW_SHOWNA);
  const Surface& s = headless::Screen();
  EXPECT_EQ(s.pixel(101, 51), 0xFF00FF00u);
  // The translucent half is blended over the desktop (blue 0x5C).
  EXPECT_EQ(s.pixel(106, 51) & 0xFF, 0x80u + ((0x5Cu * 0x7Fu + 127) / 255u));
  EXPECT_FALSE(UpdateLayeredWindow(l, 0, &dst, &size, 0x12345678, &src, 0, &bf, ULW_ALPHA))
      << "no picture behind an unknown DC";
  // The old bitmap goes back first, because a bitmap must not be deleted while it is selected into
  // a DC.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

LRESULT CaptionStripProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCHITTEST) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    // Hit-test points come in screen coordinates. With the window at 100, 100, the point 130, 103
    // becomes 30, 3 and counts as caption, while 130, 140 becomes 30, 40 and is left to
    // DefWindowProc.
    ScreenToClient(hwnd, &p);
    if (p.y < 10) return HTCAPTION;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(Wiring, TheClassCursorBecomesTheCursorOverTheClientArea) {
  HCURSOR hand = LoadCursor(0, IDC_HAND), ibeam = LoadCursor(0, IDC_IBEAM);
  WNDCLASS wc;
  wc.lpfnWndProc = CaptionStripProc;
  wc.lpszClassName = "WiringCursor";
  wc.hCursor = hand;
  ASSERT_NE(RegisterClass(wc), 0);
  HWND w = CreateWindowEx(0, "WiringCursor", "", WS_POPUP | WS_VISIBLE, 100, 100, 60, 60, 0);
  ASSERT_NE(w, 0u);
  headless::MouseMove(130, 140);
  headless::Pump();
  EXPECT_EQ(GetCursor(), hand) << "client area: the class cursor";
  headless::MouseMove(130, 103);
  headless::Pump();
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW)) << "caption: the arrow";
  SetClassLongPtr(w, GCL_HCURSOR, LONG_PTR(ibeam));
  // The new class cursor is looked for after another mouse move, back over the client area.
  headless::MouseMove(131, 141);
  headless::Pump();
  EXPECT_EQ(GetCursor(), ibeam) << "a changed class cursor";
  EXPECT_EQ(GetCurrentCursor(), ibeam) << "one current cursor for the window manager and drawing";
}

}  // namespace
}  // namespace win::test
