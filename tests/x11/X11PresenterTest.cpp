// The x11 presenter on a real (virtual) X server: run by run_x11_tests.sh under Xvfb,
// bare, with a window manager, and with a window manager and a compositing manager
// (ORVEL_X11_SETUP names which). The tests look at the desktop through a connection of
// their own, as another program would, and press keys and buttons through XTEST, as the
// user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Compositor.h"
#include "platform/Cursor.h"
#include "platform/HotKey.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/MessageBox.h"
#include "platform/Metrics.h"
#include "platform/Taskbar.h"
#include "platform/Timer.h"
#include "platform/Tray.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowSystem.h"
#include "platform/present/x11/X11Connection.h"
#include "platform/present/x11/X11Presenter.h"

#include "calculator/CalcClipboard.h"
#include "skin/BuiltinResources.h"

// X headers last: their macros must not meet the platform's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace win::test {

namespace {

// How long a test waits for the desktop to answer: generous, for a loaded machine running
// the sanitizer build (as long as the display scripts wait); a passing wait ends as soon
// as the answer is there.
constexpr auto kPatience = std::chrono::milliseconds(40000);
// How long a test lets the desktop run before it looks for what must not have happened.
constexpr int kMomentMs = 3000;
// The root's colour in these tests, as 0xRRGGBB.
constexpr unsigned long kRootColour = 0x336699;

std::string Setup() {
  const char* s = std::getenv("ORVEL_X11_SETUP");
  return s ? s : "";
}
bool WithWindowManager() {
  return Setup().find("wm") != std::string::npos;
}
bool WithCompositor() {
  return Setup().find("cm") != std::string::npos;
}

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;
// Every place the window system gave a window whose procedure is PlaceRecordingProc
// (its WM_WINDOWPOSCHANGED moves).
std::vector<POINT> g_placed;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_HOTKEY:
    case WM_APP:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
      g_seen.push_back({hwnd, msg, wParam, lParam});
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr const char* kClass = "X11TestWindow";

// Another program on the same desktop.
class Observer {
 public:
  Observer() { dpy_ = XOpenDisplay(nullptr); }
  ~Observer() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  Display* dpy() const { return dpy_; }
  Window root() const { return DefaultRootWindow(dpy_); }
  Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }
  // Another program's window, out of the window manager's hands, mapped on top.
  Window otherProgramWindow(int x, int y, unsigned w, unsigned h) const {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    Window other = XCreateWindow(dpy_, root(), x, y, w, h, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect, &a);
    XMapRaised(dpy_, other);
    XSync(dpy_, False);
    return other;
  }

  // The window's place on the root and whether it is viewable.
  bool geometry(Window w, RECT& out, bool& viewable) const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy_, w, &a)) return false;
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(dpy_, w, root(), 0, 0, &x, &y, &child);
    out = RECT{x, y, x + a.width, y + a.height};
    viewable = a.map_state == IsViewable;
    return true;
  }
  std::vector<Atom> atoms(Window w, const char* property) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> out;
    if (XGetWindowProperty(dpy_, w, atom(property), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      for (unsigned long i = 0; i < count; ++i) out.push_back(Atom(v[i]));
    }
    if (data) XFree(data);
    return out;
  }
  bool hasAtom(Window w, const char* property, const char* value) const {
    for (Atom a : atoms(w, property))
      if (a == atom(value)) return true;
    return false;
  }
  unsigned long pixel(int x, int y) const {
    XImage* image = XGetImage(dpy_, root(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }
  // Index of the root's child that holds w, bottom first.
  int stackIndex(Window w) const {
    Window top = w;
    for (;;) {
      Window r = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy_, top, &r, &parent, &children, &n)) return -1;
      if (children) XFree(children);
      if (parent == root() || !parent) break;
      top = parent;
    }
    Window r = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(dpy_, root(), &r, &parent, &children, &n);
    int at = -1;
    for (unsigned i = 0; i < n; ++i)
      if (children[i] == top) at = int(i);
    if (children) XFree(children);
    return at;
  }
  void click(int x, int y, unsigned button) {
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XFlush(dpy_);
  }
  void key(unsigned keycode, bool down) {
    XTestFakeKeyEvent(dpy_, keycode, down ? True : False, CurrentTime);
    XFlush(dpy_);
  }
  KeyCode keycode(KeySym sym) const { return XKeysymToKeycode(dpy_, sym); }

 private:
  Display* dpy_ = nullptr;
};

class X11PresenterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    started_ = x11::Start(x11::Options{}, startError_);
  }
  static void TearDownTestSuite() { x11::Stop(); }

  void SetUp() override {
    // Without a display (run by hand) there is nothing to test on; a display the
    // presenter cannot use is a failure.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run_x11_tests.sh starts one)";
    ASSERT_TRUE(started_) << "the x11 presenter did not start: " << startError_;
    ResetWindowSystemForTests();
    ResetClipboard();
    ResetTray();
    x11::Resync();
    WNDCLASS wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = kClass;
    RegisterClass(wc);
    g_seen.clear();
    ASSERT_NE(observer_.dpy(), nullptr);
  }
  void TearDown() override {
    if (!started_) return;
    // The windows go; the presenter takes their X windows down.
    ResetWindowSystemForTests();
    x11::Resync();
    x11::Pump();
    // The window manager is done with the windows the test made before the observer's
    // connection closes: the next test's connection may be given the same window ids, and a
    // late step of the window manager on an old window would fall on a new one.
    EXPECT_TRUE(desktopCaughtUp());
  }

  HWND makeWindow(RECT r, DWORD style = WS_POPUP, DWORD ex = 0, HWND owner = 0,
                  const char* title = "X11 test window") {
    HWND h = CreateWindowEx(ex, kClass, title, style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, owner);
    return h;
  }
  // A layered window showing a picture: opaque `argb` everywhere but a fully transparent
  // square of `hole` pixels at its top-left corner.
  HWND makeLayered(RECT r, uint32_t argb, int hole, DWORD ex = 0, HWND owner = 0) {
    HWND h = makeWindow(r, WS_POPUP, WS_EX_LAYERED | ex, owner);
    Surface pic;
    pic.create(r.right - r.left, r.bottom - r.top, 32, true);
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) pic.setPixel(x, y, (x < hole && y < hole) ? 0 : argb);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    POINT at{r.left, r.top};
    SIZE size{pic.width, pic.height};
    EXPECT_TRUE(UpdateLayeredWindow(h, &at, &size, pic, nullptr, &blend, ULW_ALPHA));
    return h;
  }

  // Lets the presenter and the program run until pred holds (true) or time is up.
  bool runUntil(const std::function<bool()>& pred) {
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      DoEvents();
      x11::Pump();
      if (extra_) extra_();
      XSync(observer_.dpy(), False);
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Whether the window manager has handled everything asked of it so far (the program's
  // requests to activate or map a window, and the focus it gives a window as it maps it):
  // it answers a frame-extents request for a window of the observer's, and it handles
  // what it is sent in turn. A test that hands the keyboard to another program right after
  // one of the program's windows took it waits for this, or the window manager's late
  // focus would take it back.
  bool desktopCaughtUp() {
    if (!WithWindowManager()) return true;
    Display* d = observer_.dpy();
    Window probe = XCreateSimpleWindow(d, observer_.root(), 0, 0, 1, 1, 0, 0, 0);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe;
    e.xclient.message_type = observer_.atom("_NET_REQUEST_FRAME_EXTENTS");
    e.xclient.format = 32;
    XSendEvent(d, observer_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
    const Atom extents = observer_.atom("_NET_FRAME_EXTENTS");
    const bool answered = runUntil([&] {
      int count = 0;
      Atom* props = XListProperties(d, probe, &count);
      bool found = false;
      for (int i = 0; i < count; ++i) found = found || props[i] == extents;
      if (props) XFree(props);
      return found;
    });
    XDestroyWindow(d, probe);
    XSync(d, False);
    return answered;
  }
  // Lets the presenter and the program run for ms milliseconds.
  void settle(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    runUntil([&] { return std::chrono::steady_clock::now() >= end; });
  }
  // The window system placed window h (X window w) nowhere but at `at` since g_placed was
  // cleared (its procedure records its moves there), and h and w stand at `at` now.
  void expectOnlyEverAt(HWND h, Window w, RECT at) {
    for (const POINT& p : g_placed)
      EXPECT_TRUE(p.x == at.left && p.y == at.top) << p.x << "," << p.y;
    RECT r{}, onScreen{};
    bool shown = false;
    GetWindowRect(h, &r);
    EXPECT_TRUE(r == at) << r.left << "," << r.top;
    ASSERT_TRUE(observer_.geometry(w, onScreen, shown));
    EXPECT_TRUE(onScreen == r) << onScreen.left << "," << onScreen.top;
  }
  // Whether the presenter's stacking comes to rest: no restack for half a second, within
  // the patience (a window manager still framing new windows makes it restack meanwhile;
  // a presenter that keeps asking never rests).
  bool stackingRests() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    do {
      const uint64_t restacks = x11::GetStats().restacks;
      settle(500);
      if (x11::GetStats().restacks == restacks) return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  Window xwindow(HWND h) {
    Window w = 0;
    runUntil([&] { return (w = x11::XWindowOf(h)) != 0; });
    return w;
  }
  // Whether the X focus is on w.
  bool hasFocus(Window w) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(observer_.dpy(), &focus, &revert);
    return focus == w;
  }
  bool viewable(HWND h) {
    RECT r;
    bool v = false;
    Window w = x11::XWindowOf(h);
    return w && observer_.geometry(w, r, v) && v;
  }
  // Whether another client could take the keyboard now (nobody holds a grab on it).
  bool othersCanGrabTheKeyboard() {
    Display* d = observer_.dpy();
    int grab = XGrabKeyboard(d, observer_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    return grab == GrabSuccess;
  }
  // Opens a menu window as the program's popup menus are (top-most, never active) and
  // gives it the capture; true once it is shown and holds the keyboard.
  bool openMenuHoldingTheKeyboard(HWND& menu) {
    menu = makeLayered(RECT{500, 400, 600, 500}, 0xFFF0F0F0, 0, WS_EX_TOPMOST);
    SetWindowLong(menu, GWL_STYLE, GetWindowLong(menu, GWL_STYLE) | WS_CHILD);
    ShowWindow(menu, SW_SHOWNOACTIVATE);
    if (!runUntil([&] { return viewable(menu); })) return false;
    SetCapture(menu);
    return runUntil([&] { return !othersCanGrabTheKeyboard(); });
  }
  bool seen(HWND h, UINT msg, const std::function<bool(const Seen&)>& also = nullptr) {
    for (const Seen& s : g_seen)
      if (s.hwnd == h && s.msg == msg && (!also || also(s))) return true;
    return false;
  }
  // Gives the root a known colour, as a desktop background does (compositing managers
  // read it from the root pixmap's property).
  void paintRoot() {
    Display* d = observer_.dpy();
    Window root = observer_.root();
    Pixmap p = XCreatePixmap(d, root, 1, 1, unsigned(DefaultDepth(d, DefaultScreen(d))));
    GC gc = XCreateGC(d, p, 0, nullptr);
    XSetForeground(d, gc, kRootColour);
    XFillRectangle(d, p, gc, 0, 0, 1, 1);
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, root, p);
    for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"})
      XChangeProperty(d, root, observer_.atom(name), XA_PIXMAP, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&p), 1);
    XSetCloseDownMode(d, RetainPermanent);
    XClearWindow(d, root);
    XSync(d, False);
  }

  static bool started_;
  static std::string startError_;
  Observer observer_;
  std::function<void()> extra_;
};

bool X11PresenterTest::started_ = false;
std::string X11PresenterTest::startError_;

TEST_F(X11PresenterTest, EachShownTopLevelWindowIsOneXWindowAtItsRectangle) {
  EXPECT_EQ(x11::IsCompositing(), WithCompositor());
  EXPECT_EQ(x11::HasWindowManager(), WithWindowManager());
  struct Case {
    RECT rect;
    bool layered;
  };
  const Case cases[] = {{{40, 50, 240, 200}, false}, {{300, 80, 420, 260}, true}};
  std::vector<HWND> windows;
  for (const Case& c : cases) {
    HWND h = c.layered ? makeLayered(c.rect, 0xFF20A040, 0) : makeWindow(c.rect);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    windows.push_back(h);
  }
  HWND hidden = makeWindow(RECT{500, 500, 600, 600});
  for (size_t i = 0; i < windows.size(); ++i) {
    Window w = xwindow(windows[i]);
    ASSERT_NE(w, 0u);
    RECT got{};
    bool isViewable = false;
    ASSERT_TRUE(runUntil([&] {
      return observer_.geometry(w, got, isViewable) && isViewable && got == cases[i].rect;
    })) << "window " << i << " at " << got.left << "," << got.top << " " << got.right << ","
        << got.bottom;
  }
  // One X window each, and none for a window that was never shown.
  EXPECT_NE(x11::XWindowOf(windows[0]), x11::XWindowOf(windows[1]));
  EXPECT_EQ(x11::XWindowOf(hidden), 0u);

  // The program's own move, size and hide reach the X window.
  SetWindowPos(windows[0], 0, 60, 70, 150, 120, SWP_NOZORDER | SWP_NOACTIVATE);
  Window w0 = x11::XWindowOf(windows[0]);
  RECT got{};
  bool isViewable = false;
  EXPECT_TRUE(runUntil([&] {
    return observer_.geometry(w0, got, isViewable) && got == RECT{60, 70, 210, 190};
  }));
  ShowWindow(windows[0], SW_HIDE);
  EXPECT_TRUE(runUntil([&] { return !viewable(windows[0]); }));
  // And a destroyed window's X window goes.
  DestroyWindow(windows[1]);
  EXPECT_TRUE(runUntil([&] { return x11::XWindowOf(windows[1]) == 0; }));
}

TEST_F(X11PresenterTest, WindowManagerHintsFollowTheStyles) {
  HWND main = makeWindow(RECT{50, 50, 250, 200}, WS_POPUP, WS_EX_APPWINDOW, 0, "Main window");
  ShowWindow(main, SW_SHOWNOACTIVATE);
  HWND owned = makeWindow(RECT{80, 80, 200, 160}, WS_POPUP, 0, main);
  ShowWindow(owned, SW_SHOWNOACTIVATE);
  HWND glow = makeLayered(RECT{60, 60, 90, 90}, 0x80FFFFFF, 0, WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, main);
  ShowWindow(glow, SW_SHOWNOACTIVATE);
  HWND frame = makeLayered(RECT{40, 40, 260, 210}, 0xFF808080, 4, WS_EX_TOOLWINDOW, main);
  SetWindowLong(frame, GWL_STYLE, GetWindowLong(frame, GWL_STYLE) | WS_CHILD);
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  Window xMain = xwindow(main), xOwned = xwindow(owned), xGlow = xwindow(glow),
         xFrame = xwindow(frame);
  ASSERT_TRUE(xMain && xOwned && xGlow && xFrame);
  ASSERT_TRUE(runUntil([&] { return viewable(main) && viewable(owned) && viewable(frame); }));
  Display* d = observer_.dpy();

  // Names and class.
  XClassHint cls{};
  ASSERT_TRUE(XGetClassHint(d, xMain, &cls));
  EXPECT_STREQ(cls.res_class, "OrvelCalc");
  XFree(cls.res_name);
  XFree(cls.res_class);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, xMain, observer_.atom("_NET_WM_NAME"), 0, 64, False,
                     observer_.atom("UTF8_STRING"), &type, &format, &count, &after, &data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "Main window");
  XFree(data);

  // Kinds, owners, taskbar.
  struct Case {
    Window w;
    const char* type;
    bool overrideRedirect;
    Window transientFor;
    bool skipTaskbar;
  };
  const Case cases[] = {
      {xMain, "_NET_WM_WINDOW_TYPE_NORMAL", false, 0, false},
      {xOwned, "_NET_WM_WINDOW_TYPE_DIALOG", false, xMain, true},
      {xFrame, "_NET_WM_WINDOW_TYPE_UTILITY", false, xMain, true},
      {xGlow, "_NET_WM_WINDOW_TYPE_UTILITY", true, xMain, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_TRUE(observer_.hasAtom(c.w, "_NET_WM_WINDOW_TYPE", c.type));
    XWindowAttributes a{};
    XGetWindowAttributes(d, c.w, &a);
    EXPECT_EQ(a.override_redirect != 0, c.overrideRedirect);
    Window t = 0;
    XGetTransientForHint(d, c.w, &t);
    EXPECT_EQ(t, c.transientFor);
    if (!c.overrideRedirect) {
      EXPECT_EQ(observer_.hasAtom(c.w, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"),
                c.skipTaskbar);
    }
  }
  // No decorations: the _MOTIF_WM_HINTS decorations field is 0.
  XGetWindowProperty(d, xMain, observer_.atom("_MOTIF_WM_HINTS"), 0, 5, False, AnyPropertyType,
                     &type, &format, &count, &after, &data);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(count, 5u);
  EXPECT_EQ(reinterpret_cast<long*>(data)[2], 0);
  XFree(data);
}

// What the desktop draws for a window in its taskbar and task switcher: every size of
// its icon in _NET_WM_ICON, each once, straight alpha; a window without an icon of its
// own shows the program's icon (here the program's own, drawn at 16, 32 and 48 pixels).
TEST_F(X11PresenterTest, AWindowShowsItsIconsOrTheProgramsAtEverySize) {
  const std::span<const uint8_t> file = resources::FindResource("ICON", "PROGRAM");
  const HICON program = CreateIconFromBytes(file.data(), file.size());
  ASSERT_NE(program, 0u);
  SetProgramIcon(program);
  Surface own;
  own.create(20, 20, 32, true);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) own.setPixel(x, y, 0x80402010);  // half-covering dark red
  const HICON ownIcon = CreateIconFromSurface(own);
  HWND plain = makeWindow(RECT{50, 50, 250, 200}, WS_POPUP, WS_EX_APPWINDOW, 0, "Plain");
  HWND withIcon = makeWindow(RECT{300, 50, 500, 200}, WS_POPUP, WS_EX_APPWINDOW, 0, "Own icon");
  SendMessage(withIcon, WM_SETICON, ICON_BIG, static_cast<LPARAM>(ownIcon));
  ShowWindow(plain, SW_SHOWNOACTIVATE);
  ShowWindow(withIcon, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(plain) && viewable(withIcon); }));

  // The pictures of _NET_WM_ICON as width, height and pixels.
  struct Picture {
    long width, height;
    std::vector<unsigned long> argb;
  };
  auto pictures = [&](HWND h) {
    std::vector<Picture> out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(observer_.dpy(), xwindow(h), observer_.atom("_NET_WM_ICON"), 0, 1 << 16,
                       False, XA_CARDINAL, &type, &format, &count, &after, &data);
    const long* v = reinterpret_cast<const long*>(data);
    for (unsigned long at = 0; data && at + 2 <= count;) {
      Picture p{v[at], v[at + 1], {}};
      at += 2;
      for (long i = 0; i < p.width * p.height && at < count; ++i)
        p.argb.push_back(v[at++] & 0xFFFFFFFF);
      out.push_back(std::move(p));
    }
    if (data) XFree(data);
    return out;
  };
  // Straight alpha back to the premultiplied pixel it came from.
  auto premultiplied = [](unsigned long argb) {
    const uint32_t a = uint32_t(argb >> 24);
    auto mul = [&](int shift) { return (uint32_t((argb >> shift) & 0xFF) * a + 127) / 255; };
    return (a << 24) | (mul(16) << 16) | (mul(8) << 8) | mul(0);
  };
  auto near = [](uint32_t p, uint32_t q) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 1) return false;
    return true;
  };

  std::vector<Picture> shown = pictures(plain);
  std::vector<long> sizes;
  for (const Picture& p : shown) sizes.push_back(p.width * 1000 + p.height);
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<long>{16016, 32032, 48048}));
  for (const Surface* image : GetIconImages(program)) {
    SCOPED_TRACE(image->width);
    auto it = std::find_if(shown.begin(), shown.end(),
                           [&](const Picture& p) { return p.width == image->width; });
    ASSERT_NE(it, shown.end());
    ASSERT_EQ(it->argb.size(), size_t(image->width) * size_t(image->height));
    int differing = 0;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        if (!near(premultiplied(it->argb[size_t(y * image->width + x)]), image->pixel(x, y)))
          ++differing;
    EXPECT_EQ(differing, 0);
  }

  shown = pictures(withIcon);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].width, 20);
  EXPECT_EQ(shown[0].argb[0], 0x80804020u);

  SetProgramIcon(0);
  DestroyIcon(program);
  DestroyIcon(ownIcon);
}

TEST_F(X11PresenterTest, TopMostWindowKeepsAbove) {
  HWND low = makeWindow(RECT{100, 100, 300, 300});
  HWND top = makeWindow(RECT{150, 150, 350, 350});
  ShowWindow(top, SW_SHOWNOACTIVATE);
  ShowWindow(low, SW_SHOWNOACTIVATE);
  SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Window xLow = xwindow(low), xTop = xwindow(top);
  ASSERT_TRUE(runUntil([&] { return viewable(low) && viewable(top); }));
  EXPECT_TRUE(runUntil([&] { return observer_.stackIndex(xTop) > observer_.stackIndex(xLow); }));
  if (WithWindowManager()) {
    EXPECT_TRUE(runUntil(
        [&] { return observer_.hasAtom(xTop, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
  }
  // Raised in the window system, the ordinary window still stays under the top-most one.
  BringWindowToTop(low);
  for (int i = 0; i < 10; ++i) runUntil([] { return true; });
  EXPECT_GT(observer_.stackIndex(xTop), observer_.stackIndex(xLow));
  // Out of the top-most band, the window manager hears of it too.
  SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (WithWindowManager()) {
    EXPECT_TRUE(runUntil(
        [&] { return !observer_.hasAtom(xTop, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
  }
}

// A message box opened while a top-most window of the program stands (the splash window
// of a start that fails) stands above it on the desktop, where the user can read it.
struct BoxWatch {
  std::function<void(HWND)> look;
};
BoxWatch* g_boxWatch = nullptr;

TEST_F(X11PresenterTest, AMessageBoxStandsAboveTheProgramsTopMostWindow) {
  // The splash window: a layered picture, shown without activation, kept on top.
  HWND splash = makeLayered(RECT{400, 300, 700, 420}, 0xFF808080, 0);
  ShowWindow(splash, SW_SHOWNOACTIVATE);
  SetWindowPos(splash, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const Window xSplash = xwindow(splash);
  ASSERT_TRUE(runUntil([&] { return viewable(splash); }));
  bool above = false, looked = false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  BoxWatch watch;
  // Looked at from a timer while the box waits: once it shows, until it stands above the
  // splash window or the patience is spent; then OK answers it.
  watch.look = [&](HWND box) {
    x11::Pump();
    XSync(observer_.dpy(), False);
    const Window xBox = x11::XWindowOf(box);
    if (xBox && viewable(box)) {
      looked = true;
      above = observer_.stackIndex(xBox) > observer_.stackIndex(xSplash);
    }
    if (above || std::chrono::steady_clock::now() > deadline)
      PostMessage(box, WM_COMMAND, IDOK, 0);
  };
  g_boxWatch = &watch;
  const UINT_PTR timer = SetTimer(0, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    if (HWND box = GetActiveWindow(); g_boxWatch && box) g_boxWatch->look(box);
  });
  EXPECT_EQ(MessageBox(0, "The program cannot start.", "Start-up error", MB_OK | MB_ICONEXCLAMATION),
            IDOK);
  KillTimer(0, timer);
  g_boxWatch = nullptr;
  EXPECT_TRUE(looked) << "the box showed";
  EXPECT_TRUE(above) << "the box stood above the top-most window";
}

TEST_F(X11PresenterTest, AnUnmanagedWindowBelowAManagedOneGoesUnderItAndTheStackingRests) {
  // A glow window (not managed by the desktop) that lies lowest in the program's order but
  // comes on the screen last, on top of everything: it is put under the managed window
  // above it, and the stacking then stays put (no request is repeated every few
  // milliseconds against a window manager that keeps its own order).
  HWND glow = makeLayered(RECT{80, 80, 160, 160}, 0x80FFFFFF, 0, WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW);
  HWND main = makeWindow(RECT{100, 100, 300, 260});
  ShowWindow(main, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(main); }));
  ShowWindow(glow, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(glow); }));
  Window xGlow = xwindow(glow), xMain = xwindow(main);
  EXPECT_TRUE(
      runUntil([&] { return observer_.stackIndex(xGlow) < observer_.stackIndex(xMain); }));
  EXPECT_TRUE(stackingRests());
  EXPECT_LT(observer_.stackIndex(xGlow), observer_.stackIndex(xMain));
}

TEST_F(X11PresenterTest, ButtonsAboveAFrameStayAboveItUnderAManagedWindowOverThem) {
  // A tool window with its frame and the frame's buttons (windows the desktop does not
  // manage), and a dialog of the tool whose own frame stands above them all in the
  // program's order: the buttons stay over the tool's frame, under the dialog's frame,
  // and the stacking rests.
  if (!WithWindowManager()) GTEST_SKIP() << "needs a window manager";
  HWND tool = makeWindow(RECT{100, 100, 400, 300});
  HWND dialog = makeWindow(RECT{150, 150, 250, 250}, WS_POPUP, 0, tool);
  HWND frame = makeWindow(RECT{90, 80, 410, 310}, WS_POPUP, WS_EX_NOACTIVATE, tool);
  HWND button = makeLayered(RECT{380, 84, 398, 102}, 0xFF2040A0, 0,
                            WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, frame);
  HWND dialogFrame = makeWindow(RECT{140, 140, 260, 260}, WS_POPUP, WS_EX_NOACTIVATE, dialog);
  for (HWND h : {tool, dialog, frame, button, dialogFrame}) ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] {
    return viewable(tool) && viewable(dialog) && viewable(frame) && viewable(button) &&
           viewable(dialogFrame);
  }));
  Window xFrame = xwindow(frame), xButton = xwindow(button), xDialog = xwindow(dialogFrame);
  ASSERT_TRUE(stackingRests());
  const uint64_t restacks = x11::GetStats().restacks;
  for (int look = 0; look < 10; ++look) {
    settle(50);
    EXPECT_LT(observer_.stackIndex(xFrame), observer_.stackIndex(xButton)) << look;
    EXPECT_LT(observer_.stackIndex(xButton), observer_.stackIndex(xDialog)) << look;
  }
  EXPECT_EQ(x11::GetStats().restacks, restacks) << "the stacking rests";
}

TEST_F(X11PresenterTest, AButtonOverAFrameTheDesktopRaisedComesBackAsSoonAsTheProgramHearsOfIt) {
  // The desktop raises a tool's frame over the frame's button (a window it does not
  // manage), as it raises the windows of a program it activates (Alt+Tab). The button goes
  // back over the frame as the program reads the desktop's restack, with no later step of
  // the program: not only at its next full look at the stacking, which waits a while after
  // the last one (the button was seen gone for half a second). Each round comes right
  // after such a look, made for another window of the desktop that moved.
  if (!WithWindowManager()) GTEST_SKIP() << "needs a window manager";
  HWND tool = makeWindow(RECT{100, 100, 400, 300});
  HWND frame = makeWindow(RECT{90, 80, 410, 310}, WS_POPUP, WS_EX_NOACTIVATE, tool);
  HWND button = makeLayered(RECT{380, 84, 398, 102}, 0xFF2040A0, 0,
                            WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, frame);
  for (HWND h : {tool, frame, button}) ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(tool) && viewable(frame) && viewable(button); }));
  const Window xFrame = xwindow(frame), xButton = xwindow(button);
  ASSERT_TRUE(stackingRests());
  ASSERT_LT(observer_.stackIndex(xFrame), observer_.stackIndex(xButton));
  Display* d = observer_.dpy();
  // What the observer sees, with the program left alone meanwhile.
  auto seenWithoutTheProgram = [&](const std::function<bool()>& pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      XSync(d, False);
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  };
  auto buttonOverFrame = [&] {
    return observer_.stackIndex(xFrame) < observer_.stackIndex(xButton);
  };
  const Window other = observer_.otherProgramWindow(700, 600, 20, 20);
  for (int round = 0; round < 3; ++round) {
    XMoveWindow(d, other, 700 + round, 600);
    XSync(d, False);
    x11::Pump();
    XRaiseWindow(d, xFrame);
    ASSERT_TRUE(seenWithoutTheProgram([&] { return !buttonOverFrame(); }))
        << "the window manager raised the frame, round " << round;
    x11::Pump();
    EXPECT_TRUE(seenWithoutTheProgram(buttonOverFrame)) << "round " << round;
    ASSERT_TRUE(runUntil(buttonOverFrame));
  }
  XDestroyWindow(d, other);
  XSync(d, False);
}

TEST_F(X11PresenterTest, TransparentCornerShowsTheDesktop) {
  paintRoot();
  const uint32_t red = 0xFFE02020;
  HWND h = makeLayered(RECT{200, 150, 360, 270}, red, 20);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  // Inside the picture its colour, in the transparent corner the root's (through the
  // compositing manager's alpha or through the shape).
  EXPECT_TRUE(runUntil([&] { return observer_.pixel(280, 210) == 0xE02020; }))
      << std::hex << observer_.pixel(280, 210);
  EXPECT_TRUE(runUntil([&] { return observer_.pixel(205, 155) == kRootColour; }))
      << std::hex << observer_.pixel(205, 155);
  // A click there falls through to what lies below: the window hears nothing.
  observer_.click(205, 155, Button1);
  settle(kMomentMs);
  EXPECT_FALSE(seen(h, WM_LBUTTONDOWN));
  // The screen reads of the program see the desktop under the window.
  Surface under;
  ComposeScreen(under, h);
  ASSERT_FALSE(under.empty());
  EXPECT_EQ(under.pixel(205, 155) & 0xFFFFFF, kRootColour);
}

// The screen reads of the program (a frame's glass, ten times a second) over the real
// desktop: a read takes only the area asked for, asks the server again only for what
// changed since (where the server reports changes), sees another program's window that
// came there, and never reads the program's own window back as desktop.
TEST_F(X11PresenterTest, DesktopReadsTakeOnlyTheAreaAndOnlyWhatChanged) {
  paintRoot();
  const RECT strip{400, 300, 700, 330};
  Surface out;
  auto pixelAt = [&](int x, int y, HWND below = 0) {
    ComposeScreenArea(out, below, strip);
    return out.empty() ? 0u : out.pixel(x - strip.left, y - strip.top) & 0xFFFFFF;
  };
  ASSERT_TRUE(runUntil([&] { return pixelAt(450, 310) == kRootColour; }))
      << std::hex << pixelAt(450, 310);
  const int screenPixels = GetSystemMetrics(SM_CXSCREEN) * GetSystemMetrics(SM_CYSCREEN);
  // What one read of the strip may ask for: the 64-pixel tiles it touches.
  const uint64_t stripTiles = uint64_t(((700 + 63) / 64 - 400 / 64) * 64) *
                              uint64_t(((330 + 63) / 64 - 300 / 64) * 64);
  // What came before (the windows of the last test going) is read once more.
  settle(300);
  pixelAt(450, 310);
  x11::Stats before = x11::GetStats();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(pixelAt(450, 310), kRootColour);
    x11::Pump();
  }
  x11::Stats after = x11::GetStats();
  if (after.desktopTracksChanges) {
    EXPECT_EQ(after.desktopReads, before.desktopReads) << "nothing changed, nothing is read";
  }
  EXPECT_LE(after.desktopPixelsRead - before.desktopPixelsRead, 20 * stripTiles)
      << "a read asks for its own area, not for the screen of " << screenPixels << " pixels";

  // Another program's window comes over part of the strip.
  Display* d = observer_.dpy();
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0x20C040;
  Window other = XCreateWindow(d, observer_.root(), 420, 280, 100, 80, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(d, other);
  XSync(d, False);
  before = x11::GetStats();
  EXPECT_TRUE(runUntil([&] { return pixelAt(450, 310) == 0x20C040; }))
      << std::hex << pixelAt(450, 310);
  EXPECT_EQ(pixelAt(600, 310), kRootColour);
  after = x11::GetStats();
  EXPECT_LT(after.desktopPixelsRead - before.desktopPixelsRead, uint64_t(screenPixels) / 4);

  // The program's own window over the strip: what lies beneath it is what lay there,
  // never the window itself.
  const uint32_t red = 0xFFE02020;
  HWND h = makeLayered(RECT{380, 260, 720, 360}, red, 0);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(h) && observer_.pixel(600, 310) == 0xE02020; }));
  settle(300);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pixelAt(450, 310, h), 0x20C040u);
    EXPECT_EQ(pixelAt(600, 310, h), kRootColour);
    settle(50);
  }
  XDestroyWindow(d, other);
  XSync(d, False);
}

TEST_F(X11PresenterTest, AHollowFrameAboveItsWindowLetsTheWindowsClicksThrough) {
  // A skinned window's frame: a never-activated layered window owned by the window, above
  // it, with a fully transparent centre over it. A window manager that puts a frame of its
  // own around it must take the input shape over, or that frame would swallow every click
  // meant for the window.
  HWND main = makeWindow(RECT{100, 100, 300, 260});
  ShowWindow(main, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(main); }));
  const RECT r{90, 90, 310, 270};
  constexpr int kRing = 10;
  HWND frame = makeWindow(r, WS_POPUP, WS_EX_LAYERED, main);
  SetWindowLong(frame, GWL_STYLE, GetWindowLong(frame, GWL_STYLE) | WS_CHILD);
  Surface pic;
  pic.create(r.right - r.left, r.bottom - r.top, 32, true);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      bool ring = x < kRing || y < kRing || x >= pic.width - kRing || y >= pic.height - kRing;
      pic.setPixel(x, y, ring ? 0xFF2040A0 : 0);
    }
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  POINT at{r.left, r.top};
  SIZE size{pic.width, pic.height};
  ASSERT_TRUE(UpdateLayeredWindow(frame, &at, &size, pic, nullptr, &blend, ULW_ALPHA));
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(frame); }));
  // The window manager frames it meanwhile.
  settle(300);

  observer_.click(200, 180, Button1);
  EXPECT_TRUE(runUntil([&] { return seen(main, WM_LBUTTONDOWN); }));
}

TEST_F(X11PresenterTest, ClickAndTypedKeyReachTheWindow) {
  HWND h = makeWindow(RECT{120, 120, 320, 280});
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  observer_.click(170, 150, Button1);
  ASSERT_TRUE(runUntil([&] { return seen(h, WM_LBUTTONDOWN); }));
  EXPECT_TRUE(seen(h, WM_LBUTTONDOWN, [](const Seen& s) {
    return GET_X_LPARAM(s.lParam) == 50 && GET_Y_LPARAM(s.lParam) == 30;
  }));
  EXPECT_EQ(WindowFromPoint(POINT{170, 150}), h);
  EXPECT_EQ(GetActiveWindow(), h);
  // The click gave the window the keyboard; a typed 7 arrives with its scan code and
  // its character, once.
  ASSERT_TRUE(runUntil([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(observer_.dpy(), &focus, &revert);
    return focus == x11::XWindowOf(h);
  }));
  SetFocus(h);
  unsigned seven = observer_.keycode(XK_7);
  observer_.key(seven, true);
  observer_.key(seven, false);
  ASSERT_TRUE(runUntil([&] { return seen(h, WM_CHAR); }));
  EXPECT_TRUE(seen(h, WM_KEYDOWN, [](const Seen& s) {
    return s.wParam == '7' && ((s.lParam >> 16) & 0xFF) == 0x08;
  }));
  int chars = 0;
  for (const Seen& s : g_seen) chars += s.hwnd == h && s.msg == WM_CHAR && s.wParam == '7';
  EXPECT_EQ(chars, 1);
}

TEST_F(X11PresenterTest, OwnedWindowIsTransientForItsOwner) {
  HWND owner = makeWindow(RECT{100, 100, 400, 300});
  HWND owned = makeWindow(RECT{150, 150, 300, 250}, WS_POPUP, WS_EX_TOOLWINDOW, owner);
  ShowWindow(owned, SW_SHOWNOACTIVATE);
  // The owner is not shown: it still gets an X window to be named by its owned one.
  Window xOwned = xwindow(owned);
  Window t = 0;
  ASSERT_TRUE(runUntil([&] { return XGetTransientForHint(observer_.dpy(), xOwned, &t) != 0; }));
  EXPECT_EQ(t, x11::XWindowOf(owner));
  EXPECT_NE(t, 0u);
}

TEST_F(X11PresenterTest, WindowManagerMovesReachTheWindowSystem) {
  if (!WithWindowManager()) GTEST_SKIP() << "needs a window manager";
  HWND h = makeWindow(RECT{100, 100, 300, 250});
  ShowWindow(h, SW_SHOWNOACTIVATE);
  Window w = xwindow(h);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  // Another program (a pager, a tiling key) moves the window through the window manager.
  XMoveWindow(observer_.dpy(), w, 330, 210);
  XFlush(observer_.dpy());
  RECT r{};
  EXPECT_TRUE(runUntil([&] {
    GetWindowRect(h, &r);
    return r == RECT{330, 210, 530, 360};
  })) << r.left << "," << r.top;
}

LRESULT PlaceRecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (!(pos->flags & SWP_NOMOVE)) g_placed.push_back(POINT{pos->x, pos->y});
  }
  return CallWindowProc(RecordingProc, hwnd, msg, wParam, lParam);
}

// The window manager's word on a window's place that the X server sent before it took the
// program's next request in (the place it gave the window as it mapped it, on a slow
// desktop) comes to the program after that request: it is an older place, not the window
// manager's answer, and the window does not go there.
TEST_F(X11PresenterTest, APlaceTheDesktopToldBeforeTheProgramsMoveIsNotFollowed) {
  if (!WithWindowManager()) GTEST_SKIP() << "needs a window manager";
  HWND h = makeWindow(RECT{100, 100, 300, 250});
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&PlaceRecordingProc));
  ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  ASSERT_TRUE(desktopCaughtUp());
  Display* d = observer_.dpy();
  const Window w = xwindow(h);
  XEvent old{};
  old.xconfigure.type = ConfigureNotify;
  old.xconfigure.event = w;
  old.xconfigure.window = w;
  old.xconfigure.x = 0;
  old.xconfigure.y = 0;
  old.xconfigure.width = 200;
  old.xconfigure.height = 150;
  XSendEvent(d, w, False, StructureNotifyMask, &old);
  XSync(d, False);
  // The program moves the window; its request goes out before it reads what came meanwhile.
  g_placed.clear();
  SetWindowPos(h, 0, 420, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  WaitFor(0, false);
  ASSERT_TRUE(desktopCaughtUp());
  settle(300);
  expectOnlyEverAt(h, w, RECT{420, 260, 620, 410});
}

// A window manager of the test's own on a desktop without one, on the observer's
// connection: the windows' map and configure requests come to it, and it acts on them
// when the test says, so that the program meets a window manager's steps in an order
// that a busy desktop gives only now and then.
class StepWindowManager {
 public:
  explicit StepWindowManager(Observer& o) : o_(o) {
    Display* d = o_.dpy();
    check_ = XCreateSimpleWindow(d, o_.root(), -10, -10, 1, 1, 0, 0, 0);
    for (Window w : {o_.root(), check_})
      XChangeProperty(d, w, o_.atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
    XSelectInput(d, o_.root(), SubstructureRedirectMask | SubstructureNotifyMask);
    XSetSelectionOwner(d, o_.atom("WM_S0"), check_, CurrentTime);
    XSync(d, False);
  }
  ~StepWindowManager() {
    Display* d = o_.dpy();
    XSelectInput(d, o_.root(), NoEventMask);
    XSetSelectionOwner(d, o_.atom("WM_S0"), None, CurrentTime);
    XDeleteProperty(d, o_.root(), o_.atom("_NET_SUPPORTING_WM_CHECK"));
    XDestroyWindow(d, check_);
    XSync(d, False);
  }
  // The next request of that type for window w, as the program sent it.
  template <typename Run>
  bool take(int type, Window w, XEvent& out, Run run) {
    return run([&] {
      XSync(o_.dpy(), False);
      while (XCheckTypedEvent(o_.dpy(), type, &out)) {
        const Window of = type == MapRequest ? out.xmaprequest.window : out.xconfigurerequest.window;
        if (of == w) return true;
      }
      return false;
    });
  }

 private:
  Observer& o_;
  Window check_ = 0;
};

// The X server's word on a window moved before a window manager framed it tells its place
// on the root, even when the program reads it only after the window manager has put the
// window into a frame that does not stand at the window's place yet (the window manager's
// first steps with a new window, on a busy desktop): the window keeps its place. The
// program used to read the place in the frame there (the frame's corner) and took it for
// the window manager's: its main window went to 0,0 while the X window stood at its
// place, and the menu bar followed it there.
TEST_F(X11PresenterTest, AMoveToldBeforeTheWindowManagerFramedTheWindowKeepsItsPlace) {
  if (WithWindowManager()) GTEST_SKIP() << "plays the window manager itself";
  Display* d = observer_.dpy();
  StepWindowManager wm(observer_);
  ASSERT_TRUE(runUntil([] { return x11::HasWindowManager(); }));
  HWND h = makeWindow(RECT{0, 0, 200, 150});
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&PlaceRecordingProc));
  ShowWindow(h, SW_SHOWNOACTIVATE);
  const Window w = xwindow(h);
  XEvent map{}, move{};
  ASSERT_TRUE(wm.take(MapRequest, w, map, [&](auto p) { return runUntil(p); }));
  g_placed.clear();
  SetWindowPos(h, 0, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(wm.take(ConfigureRequest, w, move, [&](auto p) { return runUntil(p); }));
  // The window manager grants the move, then frames the window in a frame still at 0,0
  // and maps both, before the program reads any of it.
  XMoveWindow(d, w, move.xconfigurerequest.x, move.xconfigurerequest.y);
  Window frame = XCreateSimpleWindow(d, observer_.root(), 0, 0, 200, 150, 0, 0, 0);
  XAddToSaveSet(d, w);
  XReparentWindow(d, w, frame, 0, 0);
  XMapWindow(d, w);
  XMapWindow(d, frame);
  XSync(d, False);
  // The program looks at the stacking (it finds the window framed) before it reads the
  // events, as it does in a fade that shows its steps without taking input.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  WaitFor(0, false);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  // Then the frame goes to the window's place.
  XMoveWindow(d, frame, 300, 200);
  XSync(d, False);
  settle(300);
  expectOnlyEverAt(h, w, RECT{300, 200, 500, 350});
  // The window leaves the frame before the test's window manager goes.
  DestroyWindow(h);
  x11::Pump();
  XDestroyWindow(d, frame);
  XSync(d, False);
}

// A window that fades out before it minimises, as a skinned window does.
LRESULT SlowMinimizeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  constexpr UINT_PTR kFade = 77;
  if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
    SetTimer(hwnd, kFade, 300, nullptr);
    return 0;
  }
  if (msg == WM_TIMER && wParam == kFade) {
    KillTimer(hwnd, kFade);
    ShowWindow(hwnd, SW_MINIMIZE);
    return 0;
  }
  return CallWindowProc(RecordingProc, hwnd, msg, wParam, lParam);
}

TEST_F(X11PresenterTest, TheWindowManagerMinimisesAndRestoresAWindowWithItsOwnedWindow) {
  if (!WithWindowManager()) GTEST_SKIP() << "needs a window manager";
  HWND owner = makeWindow(RECT{100, 100, 300, 250});
  SetWindowLongPtr(owner, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SlowMinimizeProc));
  HWND owned = makeWindow(RECT{320, 100, 420, 200}, WS_POPUP, WS_EX_TOOLWINDOW, owner);
  ShowWindow(owner, SW_SHOW);
  ShowWindow(owned, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(owner) && viewable(owned); }));
  Display* d = observer_.dpy();
  Window xOwner = xwindow(owner), xOwned = xwindow(owned);
  ASSERT_TRUE(observer_.hasAtom(xOwned, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  // The desktop's taskbar minimises the window. While it fades out it stays minimised on
  // the desktop; then the window system follows, hiding the owned window with its owner
  // rather than minimising it on its own.
  // The taskbar's click comes once the window has come up and taken the keyboard, as a
  // person's does: the program's request for the focus of the window it just showed may
  // still be on its way to the window manager, which restores a minimised window it is
  // asked to activate.
  ASSERT_TRUE(runUntil([&] { return hasFocus(xOwner); }));
  ASSERT_TRUE(desktopCaughtUp());
  // The taskbar's click comes once the window has come up and taken the keyboard, as a
  // person's does: the program's request for the focus of the window it just showed may
  // still be on its way to the window manager, which restores a minimised window it is
  // asked to activate.
  ASSERT_TRUE(runUntil([&] { return hasFocus(xOwner); }));
  ASSERT_TRUE(desktopCaughtUp());
  XIconifyWindow(d, xOwner, DefaultScreen(d));
  XFlush(d);
  ASSERT_TRUE(runUntil([&] { return !viewable(owner); }));
  bool undone = false;
  EXPECT_TRUE(runUntil([&] {
    undone = undone || viewable(owner);
    return IsIconic(owner) != FALSE;
  }));
  EXPECT_FALSE(undone) << "the desktop's minimising was undone while the window faded out";
  EXPECT_FALSE(IsIconic(owned));
  // Restored from the taskbar: both come back, the owned one still off the taskbar.
  XMapWindow(d, xOwner);
  XFlush(d);
  EXPECT_TRUE(runUntil([&] { return !IsIconic(owner) && viewable(owner) && viewable(owned); }));
  EXPECT_FALSE(IsIconic(owned));
  EXPECT_TRUE(runUntil(
      [&] { return observer_.hasAtom(xOwned, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"); }));
}

TEST_F(X11PresenterTest, CaptureGrabsThePointer) {
  HWND h = makeWindow(RECT{100, 100, 200, 200});
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  SetCapture(h);
  // While the window holds the capture, a move far outside it still reaches it.
  int x = 600;
  ASSERT_TRUE(runUntil([&] {
    x = x == 600 ? 601 : 600;
    XTestFakeMotionEvent(observer_.dpy(), -1, x, 500, CurrentTime);
    XFlush(observer_.dpy());
    return seen(h, WM_MOUSEMOVE, [](const Seen& s) { return GET_X_LPARAM(s.lParam) >= 500; });
  }));
  // And another program cannot grab the pointer meanwhile.
  auto othersCanGrab = [&] {
    int grab = XGrabPointer(observer_.dpy(), observer_.root(), False, ButtonPressMask,
                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (grab == GrabSuccess) XUngrabPointer(observer_.dpy(), CurrentTime);
    XSync(observer_.dpy(), False);
    return grab == GrabSuccess;
  };
  EXPECT_FALSE(othersCanGrab());
  // Released, the pointer is free again.
  ReleaseCapture();
  EXPECT_TRUE(runUntil(othersCanGrab));
}

TEST_F(X11PresenterTest, HotKeyIsGrabbedOnTheRootAndReleased) {
  HWND h = makeWindow(RECT{10, 10, 50, 50});
  Display* d = observer_.dpy();
  unsigned k = observer_.keycode(XK_k);
  auto othersCanGrab = [&](unsigned keycode, unsigned mods) {
    XSync(d, False);
    bool ok = true;
    XSetErrorHandler([](Display*, XErrorEvent*) -> int { return 0; });
    // BadAccess comes back when another client holds the combination.
    static bool failed;
    failed = false;
    XSetErrorHandler([](Display*, XErrorEvent* e) -> int {
      if (e->error_code == BadAccess) failed = true;
      return 0;
    });
    XGrabKey(d, int(keycode), mods, observer_.root(), False, GrabModeAsync, GrabModeAsync);
    XSync(d, False);
    ok = !failed;
    if (ok) XUngrabKey(d, int(keycode), mods, observer_.root());
    XSync(d, False);
    return ok;
  };
  ASSERT_TRUE(RegisterHotKey(h, 0xC001, MOD_CONTROL | MOD_SHIFT, 'K'));
  EXPECT_FALSE(othersCanGrab(k, ControlMask | ShiftMask));
  // Pressed anywhere, it reaches the window as WM_HOTKEY.
  unsigned ctrl = observer_.keycode(XK_Control_L), shift = observer_.keycode(XK_Shift_L);
  observer_.key(ctrl, true);
  observer_.key(shift, true);
  observer_.key(k, true);
  observer_.key(k, false);
  observer_.key(shift, false);
  observer_.key(ctrl, false);
  EXPECT_TRUE(runUntil([&] { return seen(h, WM_HOTKEY, [](const Seen& s) { return s.wParam == 0xC001; }); }));
  ASSERT_TRUE(UnregisterHotKey(h, 0xC001));
  runUntil([] { return true; });
  EXPECT_TRUE(othersCanGrab(k, ControlMask | ShiftMask));

  // A combination another program holds: the registration fails, quietly.
  unsigned j = observer_.keycode(XK_j);
  XGrabKey(d, int(j), ControlMask | Mod1Mask, observer_.root(), False, GrabModeAsync,
           GrabModeAsync);
  XSync(d, False);
  EXPECT_FALSE(RegisterHotKey(h, 0xC002, MOD_CONTROL | MOD_ALT, 'J'));
  XUngrabKey(d, int(j), ControlMask | Mod1Mask, observer_.root());
  XSync(d, False);
  EXPECT_TRUE(RegisterHotKey(h, 0xC002, MOD_CONTROL | MOD_ALT, 'J'));
  // Its window destroyed, the hot key is given back.
  DestroyWindow(h);
  EXPECT_TRUE(othersCanGrab(j, ControlMask | Mod1Mask));
}

TEST_F(X11PresenterTest, PointerAndFocusLeavingForAnotherProgram) {
  HWND h = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  observer_.click(150, 150, Button1);
  ASSERT_TRUE(runUntil([&] { return seen(h, WM_LBUTTONDOWN); }));
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = h;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  ASSERT_TRUE(desktopCaughtUp());
  // Another program's window beside it takes the pointer, then the keyboard.
  Display* d = observer_.dpy();
  Window other = observer_.otherProgramWindow(400, 100, 200, 200);
  XTestFakeMotionEvent(d, -1, 450, 150, CurrentTime);
  XFlush(d);
  EXPECT_TRUE(runUntil([&] { return seen(h, WM_MOUSELEAVE); }));
  ASSERT_EQ(GetActiveWindow(), h);
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  EXPECT_TRUE(runUntil([&] { return IsOtherProgramForeground(); }));
  EXPECT_EQ(GetActiveWindow(), 0u);
  // A click brings the program back.
  observer_.click(150, 150, Button1);
  EXPECT_TRUE(runUntil([&] { return !IsOtherProgramForeground() && GetActiveWindow() == h; }));
  XDestroyWindow(d, other);
  XSync(d, False);
}

// A menu for a window in the notification area: the hidden owner is brought to the
// foreground while another program has the focus, and the open menu, holding the capture,
// takes the keys until it lets go.
TEST_F(X11PresenterTest, AMenuHoldingTheCaptureTakesTheKeysWhileAnotherProgramHasTheFocus) {
  Display* d = observer_.dpy();
  HWND owner = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(owner, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(owner); }));
  // The owner has the focus before another program takes it.
  const Window ownerX = xwindow(owner);
  ASSERT_TRUE(runUntil([&] { return hasFocus(ownerX); }));
  ASSERT_TRUE(desktopCaughtUp());
  Window other = observer_.otherProgramWindow(400, 100, 200, 200);
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(runUntil([&] { return IsOtherProgramForeground(); }));
  // The owner goes to the notification area, then its menu is asked for there.
  ShowWindow(owner, SW_HIDE);
  ASSERT_TRUE(runUntil([&] { return !viewable(owner); }));
  ASSERT_TRUE(SetForegroundWindow(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  HWND menu = 0;
  ASSERT_TRUE(openMenuHoldingTheKeyboard(menu));
  GetAsyncKeyState(VK_DOWN);
  unsigned down = observer_.keycode(XK_Down);
  observer_.key(down, true);
  observer_.key(down, false);
  EXPECT_TRUE(runUntil([] { return GetAsyncKeyState(VK_DOWN) != 0; }));
  // The grab moved no focus: the owner is still the foreground window.
  EXPECT_FALSE(IsOtherProgramForeground());
  EXPECT_EQ(GetActiveWindow(), owner);
  // Let go, the keyboard is free again, and the focus is found with the other program.
  ReleaseCapture();
  EXPECT_TRUE(runUntil([&] { return othersCanGrabTheKeyboard(); }));
  EXPECT_TRUE(runUntil([&] { return IsOtherProgramForeground(); }));
  XDestroyWindow(d, other);
  XSync(d, False);
}

TEST_F(X11PresenterTest, ThePointerIsFollowedWhereNoWindowOfTheProgramTakesIt) {
  // A window that lets the mouse through (a skinned frame's edges) hears nothing of the
  // pointer over it, nor does the program over other programs' windows; the pointer's
  // place still reaches the program, which decides from it when to take the mouse again.
  HWND h = makeLayered(RECT{100, 100, 300, 300}, 0xFF2040A0, 0, WS_EX_TRANSPARENT);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  Display* d = observer_.dpy();
  Window other = observer_.otherProgramWindow(400, 100, 200, 200);
  for (POINT p : {POINT{450, 150}, POINT{550, 250}, POINT{150, 150}, POINT{20, 20}}) {
    XTestFakeMotionEvent(d, -1, p.x, p.y, CurrentTime);
    XFlush(d);
    EXPECT_TRUE(runUntil([&] {
      POINT at{};
      GetCursorPos(&at);
      return at.x == p.x && at.y == p.y;
    })) << p.x << "," << p.y;
  }
  EXPECT_FALSE(seen(h, WM_MOUSEMOVE)) << "the window lets the mouse through";
  XDestroyWindow(d, other);
  XSync(d, False);
}

// A skinned frame lets the mouse through its shadowed edges only; the caption and the
// buttons over it take the pointer as soon as it arrives, whichever way it came: a warp
// or an absolute device's move gives no raw motion, so the program may not have looked
// at the pointer's place before the press.
TEST_F(X11PresenterTest, AFrameLettingTheMouseThroughItsEdgesTakesAPointerArrivingOnItsCaption) {
  Display* d = observer_.dpy();
  Window other = observer_.otherProgramWindow(60, 60, 300, 300);
  XSelectInput(d, other, ButtonPressMask);
  const RECT r{100, 100, 300, 300};
  constexpr int kEdge = 20;
  HWND frame = makeLayered(r, 0xC02040A0, 0, WS_EX_TRANSPARENT);
  const RECT margins{kEdge, kEdge, kEdge, kEdge};
  ASSERT_TRUE(SetWindowMouseThroughMargins(frame, &margins));
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  // The close button: a window of its own over the frame's caption.
  HWND button = makeLayered(RECT{260, 125, 275, 140}, 0xFFE04040, 0, 0, frame);
  ShowWindow(button, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(frame) && viewable(button); }));
  XLowerWindow(d, other);
  XSync(d, False);
  settle(200);

  struct Case {
    const char* how;
    POINT at;
    HWND takes;  // 0: the other program's window below
  };
  const Case cases[] = {{"caption", {180, 130}, frame},
                        {"close button", {267, 132}, button},
                        {"shadowed edge", {110, 200}, 0}};
  for (bool warp : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.how) + (warp ? " by a warp" : " by an absolute move"));
      // From the other program's window, then straight on and pressed at once.
      XTestFakeMotionEvent(d, -1, 70, 70, CurrentTime);
      XSync(d, False);
      runUntil([] { return true; });
      g_seen.clear();
      if (warp)
        XWarpPointer(d, None, observer_.root(), 0, 0, 0, 0, c.at.x, c.at.y);
      else
        XTestFakeMotionEvent(d, -1, c.at.x, c.at.y, CurrentTime);
      XTestFakeButtonEvent(d, Button1, True, CurrentTime);
      XTestFakeButtonEvent(d, Button1, False, CurrentTime);
      XSync(d, False);
      XEvent e;
      if (c.takes) {
        EXPECT_TRUE(runUntil([&] { return seen(c.takes, WM_LBUTTONDOWN); }));
      } else {
        EXPECT_TRUE(runUntil([&] { return XCheckWindowEvent(d, other, ButtonPressMask, &e); }));
        EXPECT_FALSE(seen(frame, WM_LBUTTONDOWN));
      }
      while (XCheckWindowEvent(d, other, ButtonPressMask, &e)) {
      }
    }
  }
  XDestroyWindow(d, other);
  XSync(d, False);
}

// A pointer that jumps by a warp makes no raw motion; when a window of the program is
// shown or hidden (a restore from the panel, a minimise) the program still finds the
// pointer where it is, so hover states and hints let go of it.
TEST_F(X11PresenterTest, AWindowShownAgainFindsAPointerThatJumpedMeanwhile) {
  Display* d = observer_.dpy();
  HWND h = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  auto cursorAt = [](POINT p) {
    POINT at{};
    GetCursorPos(&at);
    return at.x == p.x && at.y == p.y;
  };
  XWarpPointer(d, None, observer_.root(), 0, 0, 0, 0, 150, 150);
  XSync(d, False);
  ASSERT_TRUE(runUntil([&] { return cursorAt(POINT{150, 150}); }));
  ShowWindow(h, SW_HIDE);
  ASSERT_TRUE(runUntil([&] { return !viewable(h); }));
  XWarpPointer(d, None, observer_.root(), 0, 0, 0, 0, 600, 500);
  XSync(d, False);
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  EXPECT_TRUE(runUntil([&] { return cursorAt(POINT{600, 500}); }));
}

// The desktop moves the focus between the program's windows (Alt+Tab, the taskbar): the
// program's active window follows it, and the keys with it; a window that cannot be
// active (disabled under a modal window) hands the focus back.
TEST_F(X11PresenterTest, TheDesktopActivatingAnotherWindowOfTheProgramMakesItActive) {
  Display* d = observer_.dpy();
  HWND a = makeWindow(RECT{100, 100, 300, 300}, WS_POPUP, 0, 0, "Window A");
  HWND b = makeWindow(RECT{400, 100, 600, 300}, WS_POPUP, 0, 0, "Window B");
  ShowWindow(a, SW_SHOW);
  ShowWindow(b, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(a) && viewable(b); }));
  const Window xa = xwindow(a), xb = xwindow(b);
  ASSERT_TRUE(runUntil([&] { return GetActiveWindow() == b && hasFocus(xb); }));
  // A went up without activation: a focus the desktop gives it before the user has done
  // anything is the window manager's rule for new windows. A person choosing A presses
  // something first (a click on the taskbar, Alt+Tab).
  const unsigned shift = observer_.keycode(XK_Shift_L);
  observer_.key(shift, true);
  observer_.key(shift, false);
  XSetInputFocus(d, xa, RevertToParent, CurrentTime);
  XSync(d, False);
  EXPECT_TRUE(runUntil([&] { return GetActiveWindow() == a; }));
  // A key now reaches A.
  g_seen.clear();
  unsigned seven = observer_.keycode(XK_7);
  observer_.key(seven, true);
  observer_.key(seven, false);
  EXPECT_TRUE(runUntil([&] { return seen(a, WM_KEYDOWN); }));
  EXPECT_FALSE(seen(b, WM_KEYDOWN));
  // A disabled window given the focus hands it back to the active window.
  ASSERT_TRUE(runUntil([&] { return hasFocus(xa); }));
  EnableWindow(b, FALSE);
  XSetInputFocus(d, xb, RevertToParent, CurrentTime);
  XSync(d, False);
  EXPECT_TRUE(runUntil([&] { return hasFocus(xa); }));
  EXPECT_EQ(GetActiveWindow(), a);
}

// The person chooses another window of the program on the taskbar while the program,
// busy, has not read of it yet and then activates a window of its own accord (the owner
// of a window it closed): the program reads the choice first and follows it, and the
// focus stays with the chosen window.
TEST_F(X11PresenterTest, ThePersonsChoiceOnTheTaskbarOutweighsTheProgramsOlderActivation) {
  Display* d = observer_.dpy();
  HWND main = makeWindow(RECT{100, 100, 300, 300}, WS_POPUP, 0, 0, "Main");
  HWND tool = makeWindow(RECT{400, 100, 600, 300}, WS_POPUP, 0, 0, "Tool");
  HWND box = makeWindow(RECT{250, 350, 450, 450}, WS_POPUP, 0, 0, "Box");
  for (HWND h : {main, tool, box}) ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(main) && viewable(tool) && viewable(box); }));
  const Window xtool = xwindow(tool), xbox = xwindow(box);
  ASSERT_TRUE(runUntil([&] { return GetActiveWindow() == box && hasFocus(xbox); }));
  ASSERT_TRUE(desktopCaughtUp());
  // Earlier input of the person's, read by the program (the windows are no longer new).
  const unsigned shift = observer_.keycode(XK_Shift_L);
  observer_.key(shift, true);
  observer_.key(shift, false);
  settle(200);
  // The taskbar asks for the tool, as a pager does (the window manager and the program
  // hear it); without a window manager the test moves the focus in its place. The program
  // runs meanwhile no further than its window manager's work takes.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xtool;
  e.xclient.message_type = observer_.atom("_NET_ACTIVE_WINDOW");
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // a pager
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, observer_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  if (!WithWindowManager()) XSetInputFocus(d, xtool, RevertToParent, CurrentTime);
  XSync(d, False);
  const auto end = std::chrono::steady_clock::now() + kPatience;
  Window focus = 0;
  int revert = 0;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    XGetInputFocus(d, &focus, &revert);
  } while (focus != xtool && std::chrono::steady_clock::now() < end);
  ASSERT_EQ(focus, xtool);
  // The program, not yet having read of it, activates its main window, and rests: its
  // wait sends what changed before it reads the queue again.
  SetActiveWindow(main);
  WaitFor(1, false);
  settle(kMomentMs);
  EXPECT_TRUE(hasFocus(xtool));
  EXPECT_EQ(GetActiveWindow(), tool);
}

// The person's choice of another program stands against the program's own presses by the
// server's time, not by the order the program reads them in: a press the window manager
// held back behind its grab (a click on OK) reaches the program after the raw report of a
// later press elsewhere (at once on a taskbar), and does not end that later choice.
TEST(X11ChoiceTest, AChoiceElsewhereEndsOnlyWithAnOwnPressThatIsNotOlder) {
  struct Case {
    const char* what;
    Time choice;  // the raw press elsewhere (CurrentTime: not told)
    Time own;     // the program's own press read after it
    bool elsewhere;
  };
  const Case cases[] = {
      {"the program's own press, reported first on the root", 1000, 1000, false},
      {"an own press after the choice", 1000, 1200, false},
      {"an own press held back, older than the choice", 1000, 950, true},
      {"older across the clock's wrap", 5, 0xFFFFFFF0, true},
      {"newer across the clock's wrap", 0xFFFFFFF0, 5, false},
      {"a choice without a time", CurrentTime, 950, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x11::Connection conn;
    conn.ownPress(900);
    EXPECT_FALSE(conn.choiceElsewhere);
    conn.choseElsewhere(c.choice);
    EXPECT_TRUE(conn.choiceElsewhere);
    conn.ownPress(c.own);
    EXPECT_EQ(conn.choiceElsewhere, c.elsewhere);
    EXPECT_EQ(conn.lastUserTime, c.own) << "a request names the person's latest act on the program";
  }
}

// The person chooses another program (a click on its window, or its entry on the
// taskbar) while a window of the program is closing, and the closed window's focus events
// are gone with it: the program, activating the closed window's owner, asks for no focus
// (its wish is older than the person's choice) and leaves the foreground to the other
// program. Without a window manager no other program takes the focus on a press.
TEST_F(X11PresenterTest, AClosingWindowsOwnerLeavesTheFocusWithTheProgramThePersonChose) {
  if (!WithWindowManager()) GTEST_SKIP() << "the window manager moves the focus on a choice";
  Display* d = observer_.dpy();
  // Another program's window, managed by the window manager.
  const Window other = XCreateSimpleWindow(d, observer_.root(), 700, 400, 200, 150, 0, 0, 0);
  XStoreName(d, other, "Other program");
  XMapWindow(d, other);
  XSync(d, False);
  struct Choice {
    const char* how;
    bool click;  // a click on the other program's window, else its taskbar entry
  };
  for (const Choice& choice : {Choice{"a click", true}, Choice{"the taskbar", false}}) {
    SCOPED_TRACE(choice.how);
    HWND main = makeWindow(RECT{100, 100, 300, 300}, WS_POPUP, 0, 0, "Main");
    ShowWindow(main, SW_SHOW);
    ASSERT_TRUE(runUntil([&] { return viewable(main) && GetActiveWindow() == main; }));
    // The person's press on the main window opens the box.
    g_seen.clear();
    observer_.click(200, 120, Button1);
    ASSERT_TRUE(runUntil([&] { return seen(main, WM_LBUTTONDOWN); }));
    HWND box = makeWindow(RECT{150, 150, 350, 250}, WS_POPUP, 0, main, "Box");
    ShowWindow(box, SW_SHOW);
    const Window xbox = xwindow(box);
    ASSERT_TRUE(runUntil([&] { return GetActiveWindow() == box && hasFocus(xbox); }));
    ASSERT_TRUE(desktopCaughtUp());
    // A press of the person's on the box, read by the program: the program's latest act.
    g_seen.clear();
    observer_.click(250, 200, Button1);
    ASSERT_TRUE(runUntil([&] { return seen(box, WM_LBUTTONDOWN); }));
    settle(200);
    // The person's choice, which the program does not read until the box is gone.
    if (choice.click) {
      RECT at{};
      bool shown = false;
      ASSERT_TRUE(observer_.geometry(other, at, shown) && shown);
      observer_.click((at.left + at.right) / 2, (at.top + at.bottom) / 2, Button1);
    } else {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = other;
      e.xclient.message_type = observer_.atom("_NET_ACTIVE_WINDOW");
      e.xclient.format = 32;
      e.xclient.data.l[0] = 2;  // a pager
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, observer_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XSync(d, False);
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!hasFocus(other) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(hasFocus(other));
    // The box closes; the window system activates its owner. The presenter brings its X
    // windows in step (the box's X window goes) before it reads the queue again.
    DestroyWindow(box);
    WaitFor(1, false);
    settle(kMomentMs);
    EXPECT_TRUE(hasFocus(other));
    EXPECT_EQ(GetActiveWindow(), HWND(0));
    // The person's next press on the program brings it back.
    observer_.click(200, 150, Button1);
    EXPECT_TRUE(runUntil([&] { return GetActiveWindow() == main && hasFocus(xwindow(main)); }));
    DestroyWindow(main);
    ASSERT_TRUE(runUntil([&] { return x11::XWindowOf(main) == 0; }));
  }
  XDestroyWindow(d, other);
  XSync(d, False);
}

// The window manager's key grab (Alt+F4 and the like) takes the release of a modifier
// the program saw go down; when the keyboard comes back, the program lets go of it too,
// or every later key would come with Alt.
TEST_F(X11PresenterTest, AKeyReleasedWhileAnotherClientHeldTheKeyboardIsLetGo) {
  Display* d = observer_.dpy();
  HWND h = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  const Window xh = xwindow(h);
  ASSERT_TRUE(runUntil([&] { return hasFocus(xh) && GetActiveWindow() == h; }));
  const unsigned alt = observer_.keycode(XK_Alt_L);
  observer_.key(alt, true);
  ASSERT_TRUE(runUntil([] { return (GetKeyState(VK_MENU) & 0x8000) != 0; }));
  ASSERT_EQ(XGrabKeyboard(d, observer_.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(d, False);
  observer_.key(alt, false);
  XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  EXPECT_TRUE(runUntil([] { return (GetAsyncKeyState(VK_MENU) & 0x8000) == 0; }));
  // A key typed now comes without Alt.
  g_seen.clear();
  unsigned seven = observer_.keycode(XK_7);
  observer_.key(seven, true);
  observer_.key(seven, false);
  EXPECT_TRUE(runUntil([&] { return seen(h, WM_KEYDOWN); }));
  EXPECT_FALSE(seen(h, WM_SYSKEYDOWN));
}

// A window shown without being activated keeps no focus the window manager gives it as
// it maps (a window manager that focuses new windows): the active window keeps the
// keyboard.
TEST_F(X11PresenterTest, AWindowShownWithoutActivationIsNotFocusedByTheWindowManager) {
  Display* d = observer_.dpy();
  HWND main = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(main, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(main); }));
  const Window xmain = xwindow(main);
  ASSERT_TRUE(runUntil([&] { return hasFocus(xmain); }));
  ASSERT_TRUE(desktopCaughtUp());
  HWND other = makeWindow(RECT{400, 100, 600, 300}, WS_POPUP, 0, 0, "Shown quietly");
  ShowWindow(other, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(other); }));
  if (WithWindowManager()) {
    // The window manager focuses the new window as it maps it (openbox focuses new
    // windows): done once it has caught up. (Focusing it here as well would race with the
    // program's request to give the focus back, which the window manager makes with an
    // older time stamp than this focus change.)
    ASSERT_TRUE(desktopCaughtUp());
  } else {
    // Without a window manager, the test gives the new window the focus in its place.
    XSetInputFocus(d, xwindow(other), RevertToParent, CurrentTime);
    XSync(d, False);
  }
  EXPECT_TRUE(runUntil([&] { return hasFocus(xmain); }));
  EXPECT_EQ(GetActiveWindow(), main);
  // And it stays there.
  settle(500);
  EXPECT_TRUE(hasFocus(xmain));
  EXPECT_EQ(GetActiveWindow(), main);
}

// With no active window to give the focus back to, the window the desktop focused becomes
// the active one: the keys typed into it reach it.
TEST_F(X11PresenterTest, AWindowShownWithoutActivationWhileNoneIsActiveFollowsTheDesktopsFocus) {
  Display* d = observer_.dpy();
  HWND h = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_EQ(GetActiveWindow(), 0u);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  ASSERT_TRUE(desktopCaughtUp());
  const Window xh = xwindow(h);
  if (!hasFocus(xh)) {
    XSetInputFocus(d, xh, RevertToParent, CurrentTime);
    XSync(d, False);
  }
  EXPECT_TRUE(runUntil([&] { return GetActiveWindow() == h; }));
  g_seen.clear();
  unsigned seven = observer_.keycode(XK_7);
  observer_.key(seven, true);
  observer_.key(seven, false);
  EXPECT_TRUE(runUntil([&] { return seen(h, WM_KEYDOWN); }));
}

// The program that received the latest input may take the foreground: its hot key pressed
// while another program has the keyboard lets it give its window the keyboard afterwards
// (the window manager is asked with the hot key's time stamp).
TEST_F(X11PresenterTest, AfterItsHotKeyTheProgramTakesTheKeyboardFromAnotherProgram) {
  Display* d = observer_.dpy();
  HWND h = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  const Window xh = xwindow(h);
  ASSERT_TRUE(runUntil([&] { return hasFocus(xh); }));
  ASSERT_TRUE(RegisterHotKey(h, 0xC001, MOD_CONTROL | MOD_SHIFT, 'K'));
  ASSERT_TRUE(desktopCaughtUp());
  Window other = observer_.otherProgramWindow(400, 100, 200, 200);
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(runUntil([&] { return IsOtherProgramForeground(); }));
  // Without input of its own the program cannot take the keyboard back.
  SetFocus(h);
  EXPECT_EQ(GetActiveWindow(), 0u);
  unsigned ctrl = observer_.keycode(XK_Control_L), shift = observer_.keycode(XK_Shift_L),
           k = observer_.keycode(XK_k);
  for (unsigned key : {ctrl, shift, k}) observer_.key(key, true);
  for (unsigned key : {k, shift, ctrl}) observer_.key(key, false);
  ASSERT_TRUE(runUntil([&] { return seen(h, WM_HOTKEY); }));
  // The hot key's action, as the program has it: its window gets the focus.
  SetFocus(h);
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_TRUE(runUntil([&] { return hasFocus(xh); }));
  EXPECT_FALSE(IsOtherProgramForeground());
  XDestroyWindow(d, other);
  XSync(d, False);
}

// A window that shows nothing (faded out to hide it) is hidden for the desktop once it is
// not the active window: unmapped, so it holds no focus and stands in no task switcher. The
// active window stays mapped while it shows nothing for a moment (frozen behind its frame),
// unless it takes no activation any more (closing behind its fading frame).
TEST_F(X11PresenterTest, AWindowThatShowsNothingIsUnmappedUnlessItIsActive) {
  HWND owner = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(owner, SW_SHOW);
  HWND owned = makeWindow(RECT{150, 150, 350, 350}, WS_POPUP, 0, owner, "Faded");
  ShowWindow(owned, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(owner) && viewable(owned); }));
  ASSERT_EQ(GetActiveWindow(), owned);
  const Window xowner = xwindow(owner), xowned = xwindow(owned);
  ASSERT_TRUE(runUntil([&] { return hasFocus(xowned); }));
  SetWindowLong(owned, GWL_EXSTYLE, GetWindowLong(owned, GWL_EXSTYLE) | WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(owned, 0, 0, LWA_ALPHA));
  // Still the active window: it stays.
  settle(kMomentMs);
  EXPECT_TRUE(viewable(owned));
  // The activation goes to the owner: the window is hidden, the owner has the keyboard.
  SetActiveWindow(owner);
  EXPECT_TRUE(runUntil([&] { return !viewable(owned); }));
  EXPECT_TRUE(runUntil([&] { return hasFocus(xowner); }));
  // Shown again by its fade-in.
  ASSERT_TRUE(SetLayeredWindowAttributes(owned, 0, 40, LWA_ALPHA));
  EXPECT_TRUE(runUntil([&] { return viewable(owned); }));
  // Active again, then closing: it shows nothing and takes no activation, and leaves the
  // window manager's window order (and the focus) at once though it is still the active
  // window. (Without a window manager there is no such order, and the active window keeps
  // the focus until it goes.)
  if (!WithWindowManager()) return;
  SetActiveWindow(owned);
  ASSERT_TRUE(runUntil([&] { return hasFocus(xowned); }));
  SetWindowLong(owned, GWL_EXSTYLE, GetWindowLong(owned, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
  ASSERT_TRUE(SetLayeredWindowAttributes(owned, 0, 0, LWA_ALPHA));
  EXPECT_TRUE(runUntil([&] { return !viewable(owned); }));
  EXPECT_FALSE(hasFocus(xowned));
}

// A window that never takes the activation (a frame, a glow around a window) and shows
// nothing, faded out or with every pixel transparent, leaves the screen whatever window is
// active: kept on it, a compositing manager drew its shadow where it stood. Shown again,
// it comes back. Under a compositing manager each window on the screen has its opacity
// told, fully opaque (the compositing manager then drops a shadow it made before it knew
// the window's alpha); elsewhere the window has none.
TEST_F(X11PresenterTest, AWindowNeverActiveThatShowsNothingLeavesTheScreen) {
  HWND owner = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(owner, SW_SHOW);
  HWND frame = makeLayered(RECT{90, 90, 310, 310}, 0xFF204060, 0, WS_EX_NOACTIVATE, owner);
  HWND glow = makeLayered(RECT{80, 80, 320, 320}, 0x80FFFFFF, 0,
                          WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_TOPMOST, owner);
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  ShowWindow(glow, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(owner) && viewable(frame) && viewable(glow); }));
  ASSERT_EQ(GetActiveWindow(), owner);
  // The opacity each window on the screen has told, as the X server has it (-1: none).
  auto opacity = [&](HWND h) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(observer_.dpy(), x11::XWindowOf(h),
                           observer_.atom("_NET_WM_WINDOW_OPACITY"), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
      value = long(uint32_t(*reinterpret_cast<unsigned long*>(data)));
    if (data) XFree(data);
    return value;
  };
  const long told = WithCompositor() ? long(0xFFFFFFFFu) : -1;
  EXPECT_TRUE(runUntil([&] {
    return opacity(owner) == told && opacity(frame) == told && opacity(glow) == told;
  })) << opacity(owner) << " " << opacity(frame) << " " << opacity(glow);
  // Faded out, and a picture wholly transparent: both leave, the owner stays.
  ASSERT_TRUE(SetLayeredWindowAttributes(frame, 0, 0, LWA_ALPHA));
  Surface clear;
  clear.create(240, 240, 32, true);
  for (int y = 0; y < clear.height; ++y)
    for (int x = 0; x < clear.width; ++x) clear.setPixel(x, y, 0);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  POINT at{80, 80};
  SIZE size{clear.width, clear.height};
  ASSERT_TRUE(UpdateLayeredWindow(glow, &at, &size, clear, nullptr, &blend, ULW_ALPHA));
  EXPECT_TRUE(runUntil([&] { return !viewable(frame) && !viewable(glow); }));
  EXPECT_TRUE(viewable(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // Shown again: the frame by its fade-in, the glow by a picture that shows.
  ASSERT_TRUE(SetLayeredWindowAttributes(frame, 0, 40, LWA_ALPHA));
  EXPECT_TRUE(runUntil([&] { return viewable(frame); }));
  clear.setPixel(10, 10, 0x80FFFFFF);
  ASSERT_TRUE(UpdateLayeredWindow(glow, &at, &size, clear, nullptr, &blend, ULW_ALPHA));
  EXPECT_TRUE(runUntil([&] { return viewable(glow); }));
  // Holding the capture, a window that shows nothing stays on the screen.
  SetCapture(frame);
  ASSERT_TRUE(SetLayeredWindowAttributes(frame, 0, 0, LWA_ALPHA));
  settle(500);
  EXPECT_TRUE(viewable(frame));
  ReleaseCapture();
  EXPECT_TRUE(runUntil([&] { return !viewable(frame); }));
}

// Under a compositing manager a window newly on the screen is drawn into only once the
// compositing manager knows its alpha: its opacity told, and its top window (the window
// manager's frame, where one frames it) carrying it. A compositing manager paints a window
// only once something was drawn into it; drawn into at once, xcompmgr -c showed the shadow
// it had made before it knew the window's alpha, a dark block under the still transparent
// window, until the opacity reached it. Shown again after its withdrawal (a new frame), the
// same. Without a compositing manager the picture is in from the map on.
TEST_F(X11PresenterTest, AWindowIsDrawnIntoOnlyOnceTheCompositingManagerKnowsItsAlpha) {
  paintRoot();
  Display* d = observer_.dpy();
  const uint32_t green = 0xFF20A040;
  HWND h = makeLayered(RECT{220, 160, 380, 280}, green, 0);
  // The opacity the window's top window carries (-1: none).
  auto topOpacity = [&](Window w) {
    for (;;) {
      Window r = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (!XQueryTree(d, w, &r, &parent, &children, &n)) return -1L;
      if (children) XFree(children);
      if (parent == observer_.root() || !parent) break;
      w = parent;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(d, w, observer_.atom("_NET_WM_WINDOW_OPACITY"), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
      value = long(uint32_t(*reinterpret_cast<unsigned long*>(data)));
    if (data) XFree(data);
    return value;
  };
  // What the X window itself holds in its middle (its picture, once drawn into).
  auto holds = [&](Window w) {
    XImage* image = XGetImage(d, w, 80, 60, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  };
  for (int showing = 0; showing < 2; ++showing) {
    ShowWindow(h, SW_SHOWNOACTIVATE);
    int drawnEarly = 0, looks = 0;
    EXPECT_TRUE(runUntil([&] {
      const Window w = x11::XWindowOf(h);
      if (!w || !viewable(h)) return false;
      const bool drawn = holds(w) == (green & 0xFFFFFF);
      const bool told = topOpacity(w) == long(0xFFFFFFFFu);
      ++looks;
      if (drawn && !told && WithCompositor()) ++drawnEarly;
      return drawn;
    })) << "showing " << showing << ": the window was never drawn into";
    EXPECT_EQ(drawnEarly, 0) << "showing " << showing << ": drawn into before its opacity was "
                             << "told, at " << drawnEarly << " of " << looks << " looks";
    // On the screen as drawn.
    EXPECT_TRUE(runUntil([&] { return observer_.pixel(300, 220) == (green & 0xFFFFFF); }))
        << std::hex << observer_.pixel(300, 220);
    ShowWindow(h, SW_HIDE);
    ASSERT_TRUE(runUntil([&] { return !viewable(h); }));
  }
}

// A key pressed while an open menu held the keyboard and released after the menu let it
// go (the release goes to the program in front): the program lets the key go too, or the
// next menu would read it as held.
TEST_F(X11PresenterTest, AKeyReleasedAfterAMenuLetTheKeyboardGoIsLetGo) {
  Display* d = observer_.dpy();
  HWND owner = makeWindow(RECT{100, 100, 300, 300});
  ShowWindow(owner, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(owner) && hasFocus(xwindow(owner)); }));
  ASSERT_TRUE(desktopCaughtUp());
  Window other = observer_.otherProgramWindow(400, 100, 200, 200);
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(runUntil([&] { return IsOtherProgramForeground(); }));
  // The owner stands in the notification area; its menu opens there.
  ShowWindow(owner, SW_HIDE);
  ASSERT_TRUE(runUntil([&] { return !viewable(owner); }));
  ASSERT_TRUE(SetForegroundWindow(owner));
  HWND menu = 0;
  ASSERT_TRUE(openMenuHoldingTheKeyboard(menu));
  unsigned escape = observer_.keycode(XK_Escape);
  observer_.key(escape, true);
  ASSERT_TRUE(runUntil([] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }));
  // The menu closes on the key and lets the keyboard go; the key comes up afterwards.
  ReleaseCapture();
  ShowWindow(menu, SW_HIDE);
  ASSERT_TRUE(runUntil([&] { return othersCanGrabTheKeyboard(); }));
  ASSERT_TRUE(runUntil([&] { return IsOtherProgramForeground(); }));
  observer_.key(escape, false);
  EXPECT_TRUE(runUntil([] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0; }));
  XDestroyWindow(d, other);
  XSync(d, False);
}

// A minimised window shown without activation (SW_SHOWNOACTIVATE, as a click on the tray
// icon does for a minimised calculator) comes back and leaves the keyboard where it is.
TEST_F(X11PresenterTest, AMinimisedWindowRestoredWithoutActivationLeavesTheKeyboardElsewhere) {
  if (!WithWindowManager()) GTEST_SKIP() << "minimising is the window manager's";
  Display* d = observer_.dpy();
  HWND h = makeWindow(RECT{100, 100, 300, 300}, WS_POPUP | WS_MINIMIZEBOX);
  ShowWindow(h, SW_SHOW);
  ASSERT_TRUE(runUntil([&] { return viewable(h) && hasFocus(xwindow(h)); }));
  ShowWindow(h, SW_MINIMIZE);
  ASSERT_TRUE(runUntil([&] { return !viewable(h); }));
  // Another program's window that the window manager manages and knows as focused.
  Window other = XCreateSimpleWindow(d, observer_.root(), 400, 100, 200, 200, 0, 0, 0xFFFFFF);
  XMapRaised(d, other);
  XSync(d, False);
  ASSERT_TRUE(runUntil([&] {
    RECT r;
    bool v = false;
    return observer_.geometry(other, r, v) && v;
  }));
  ASSERT_TRUE(desktopCaughtUp());
  XSetInputFocus(d, other, RevertToParent, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(runUntil([&] { return IsOtherProgramForeground() && hasFocus(other); }));
  ShowWindow(h, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(runUntil([&] { return viewable(h); }));
  // A moment for a window manager that would focus it as it comes back.
  settle(kMomentMs);
  EXPECT_TRUE(hasFocus(other));
  EXPECT_TRUE(IsOtherProgramForeground());
  XDestroyWindow(d, other);
  XSync(d, False);
}

// A tiny system tray: owns the tray selection, announces itself, and takes in every
// icon that asks to dock.
class TestTray {
 public:
  explicit TestTray(Observer& o) : o_(o) {
    Display* d = o_.dpy();
    // Out of the window manager's hands, so it stays where the test looks for it.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x202020;
    window_ = XCreateWindow(d, o_.root(), 900, 0, 120, 30, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, window_);
    Atom selection = o_.atom("_NET_SYSTEM_TRAY_S0");
    XSetSelectionOwner(d, selection, window_, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = o_.root();
    e.xclient.message_type = o_.atom("MANAGER");
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = long(selection);
    e.xclient.data.l[2] = long(window_);
    XSendEvent(d, o_.root(), False, StructureNotifyMask, &e);
    XSync(d, False);
  }
  ~TestTray() {
    XDestroyWindow(o_.dpy(), window_);
    XSync(o_.dpy(), False);
  }
  // Answers dock requests.
  void service() {
    Display* d = o_.dpy();
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ClientMessage && e.xclient.message_type == o_.atom("_NET_SYSTEM_TRAY_OPCODE") &&
          e.xclient.data.l[1] == 0) {
        Window icon = Window(e.xclient.data.l[2]);
        XReparentWindow(d, icon, window_, 4 + 26 * int(docked_.size()), 3);
        XResizeWindow(d, icon, 24, 24);
        XMapWindow(d, icon);
        docked_.push_back(icon);
      }
    }
    XFlush(d);
  }
  Window window() const { return window_; }
  const std::vector<Window>& docked() const { return docked_; }

 private:
  Observer& o_;
  Window window_ = 0;
  std::vector<Window> docked_;
};

TEST_F(X11PresenterTest, TrayIconDocksAndItsClicksReachTheProgram) {
  TestTray tray(observer_);
  extra_ = [&] { tray.service(); };
  HWND h = makeWindow(RECT{10, 10, 50, 50});
  Surface pic;
  pic.create(16, 16, 32, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pic.setPixel(x, y, 0xFF2080E0);
  NOTIFYICONDATA nid;
  nid.hWnd = h;
  nid.uID = 1;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = WM_APP;
  nid.hIcon = CreateIconFromSurface(pic);
  std::snprintf(nid.szTip, sizeof nid.szTip, "%s", "Orvel Calculator");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
  ASSERT_TRUE(runUntil([&] { return !tray.docked().empty(); }));
  Window icon = tray.docked()[0];
  EXPECT_EQ(icon, x11::TrayIconWindow(h, 1));
  Window r = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  XQueryTree(observer_.dpy(), icon, &r, &parent, &children, &n);
  if (children) XFree(children);
  EXPECT_EQ(parent, tray.window());
  // The icon's picture shows in the tray.
  EXPECT_TRUE(runUntil([&] { return observer_.pixel(900 + 4 + 12, 3 + 12) == 0x2080E0; }))
      << std::hex << observer_.pixel(916, 15);
  // A right click on it reaches the program as the icon's callback message.
  observer_.click(900 + 4 + 12, 3 + 12, Button3);
  ASSERT_TRUE(runUntil([&] {
    return seen(h, WM_APP, [](const Seen& s) { return s.wParam == 1 && s.lParam == WM_RBUTTONUP; });
  }));
  EXPECT_TRUE(seen(h, WM_APP, [](const Seen& s) { return s.lParam == WM_RBUTTONDOWN; }));
  POINT at{};
  GetCursorPos(&at);
  EXPECT_EQ(at.x, 916);
  // Removed from the program's tray, it leaves the desktop's.
  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
  EXPECT_TRUE(runUntil([&] { return x11::TrayIconWindow(h, 1) == 0; }));
  extra_ = nullptr;
}

TEST_F(X11PresenterTest, ClipboardTextGoesBothWays) {
  HWND h = makeWindow(RECT{10, 10, 50, 50});
  Display* d = observer_.dpy();
  Atom clipboard = observer_.atom("CLIPBOARD"), utf8 = observer_.atom("UTF8_STRING");
  Atom property = observer_.atom("TEST_PROPERTY");
  Window w = XCreateSimpleWindow(d, observer_.root(), 0, 0, 1, 1, 0, 0, 0);
  // The program copies; another program pastes.
  ASSERT_TRUE(SetClipboardText("3,14 \xC3\xA9", h));
  std::string pasted;
  ASSERT_TRUE(runUntil([&] {
    return XGetSelectionOwner(d, clipboard) != 0 && XGetSelectionOwner(d, clipboard) != w;
  }));
  XConvertSelection(d, clipboard, utf8, property, w, CurrentTime);
  XFlush(d);
  bool answered = runUntil([&] {
    XEvent e;
    if (!XCheckTypedWindowEvent(d, w, SelectionNotify, &e)) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    if (data) pasted.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return true;
  });
  ASSERT_TRUE(answered);
  EXPECT_EQ(pasted, "3,14 \xC3\xA9");

  // Another program copies; the program's clipboard follows.
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  XFlush(d);
  const std::string text = "from the desktop";
  EXPECT_TRUE(runUntil([&] {
    XEvent e;
    while (XCheckTypedWindowEvent(d, w, SelectionRequest, &e)) {
      XSelectionRequestEvent& r = e.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = r.requestor;
      reply.selection = r.selection;
      reply.target = r.target;
      reply.time = r.time;
      reply.property = None;
      if (r.target == utf8) {
        XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        reply.property = r.property;
      }
      XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
      XFlush(d);
    }
    std::optional<std::string> now = GetClipboardText();
    return now && *now == text;
  }));
  XDestroyWindow(d, w);
}

// Another program holding the desktop's clipboard: it answers from a thread and a
// connection of its own while the program waits for its answers, offering each target
// named with its bytes (and TARGETS). It lets go when it ends: its window goes, the
// clipboard has no owner.
class ClipboardOwner {
 public:
  explicit ClipboardOwner(std::vector<std::pair<std::string, std::string>> offers)
      : offers_(std::move(offers)) {
    dpy_ = XOpenDisplay(nullptr);
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    XSetSelectionOwner(dpy_, clipboard_, window_, CurrentTime);
    XSync(dpy_, False);
    thread_ = std::thread([this] { serve(); });
  }
  ~ClipboardOwner() {
    stop_ = true;
    thread_.join();
    XDestroyWindow(dpy_, window_);
    XCloseDisplay(dpy_);
  }
  Window window() const { return window_; }

 private:
  void serve() {
    Atom targets = XInternAtom(dpy_, "TARGETS", False);
    while (!stop_) {
      if (!XPending(dpy_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type != SelectionRequest) continue;
      XSelectionRequestEvent& r = e.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = r.requestor;
      reply.selection = r.selection;
      reply.target = r.target;
      reply.time = r.time;
      reply.property = None;
      if (r.target == targets) {
        std::vector<long> list{long(targets)};
        for (auto& [name, bytes] : offers_)
          list.push_back(long(XInternAtom(dpy_, name.c_str(), False)));
        XChangeProperty(dpy_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()), int(list.size()));
        reply.property = r.property;
      }
      for (auto& [name, bytes] : offers_)
        if (r.target == XInternAtom(dpy_, name.c_str(), False)) {
          XChangeProperty(dpy_, r.requestor, r.property, r.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
          reply.property = r.property;
        }
      ++answered;
      XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
      XFlush(dpy_);
    }
  }

  std::vector<std::pair<std::string, std::string>> offers_;
  Display* dpy_ = nullptr;
  Window window_ = 0;
  Atom clipboard_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;

 public:
  std::atomic<int> answered{0};
};

// The text the desktop's clipboard holds as another program pastes it (UTF8_STRING).
std::optional<std::string> PastedElsewhere(
    Observer& o, const std::function<bool(const std::function<bool()>&)>& runUntil) {
  Display* d = o.dpy();
  Window w = XCreateSimpleWindow(d, o.root(), 0, 0, 1, 1, 0, 0, 0);
  Atom property = o.atom("TEST_PASTE");
  XConvertSelection(d, o.atom("CLIPBOARD"), o.atom("UTF8_STRING"), property, w, CurrentTime);
  XFlush(d);
  std::optional<std::string> pasted;
  bool answered = runUntil([&] {
    XEvent e;
    if (!XCheckTypedWindowEvent(d, w, SelectionNotify, &e)) return false;
    if (e.xselection.property == None) return true;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    pasted = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
    if (data) XFree(data);
    return true;
  });
  XDestroyWindow(d, w);
  EXPECT_TRUE(answered) << "the clipboard's owner did not answer";
  return pasted;
}

// What Paste, CLR and the clipboard viewer see of the clipboard.
struct ProgramView {
  std::string pasteText;  // Paste's text
  bool clrHasText;        // CLR asks to clear a clipboard with text
  bool viewerText;        // the viewer counts symbols
  bool viewerPicture;     // the viewer says it holds a picture
  bool operator==(const ProgramView&) const = default;
};
ProgramView ViewOfProgram() {
  ProgramView v;
  v.pasteText = calc_clipboard::GetText();
  v.clrHasText = calc_clipboard::HasText();
  v.viewerText = IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
  v.viewerPicture = calc_clipboard::HasBitmap();
  return v;
}
void PrintTo(const ProgramView& v, std::ostream* os) {
  *os << "{paste \"" << v.pasteText << "\", clr " << v.clrHasText << ", viewer text "
      << v.viewerText << ", viewer picture " << v.viewerPicture << "}";
}

TEST_F(X11PresenterTest, TheProgramsClipboardIsTheDesktopsAsItIsAtEachRead) {
  HWND h = makeWindow(RECT{10, 10, 50, 50});
  Display* d = observer_.dpy();
  Atom clipboard = observer_.atom("CLIPBOARD");
  auto run = [this](const std::function<bool()>& pred) { return runUntil(pred); };
  struct Step {
    const char* what;
    std::vector<std::pair<std::string, std::string>> offers;  // empty: the owner goes
    ProgramView expected;
  };
  const std::vector<Step> steps = {
      {"another program copies 42", {{"UTF8_STRING", "42"}}, {"42", true, true, false}},
      {"its owner goes away", {}, {"", false, false, false}},
      {"another program copies text again",
       {{"UTF8_STRING", "17"}, {"STRING", "17"}},
       {"17", true, true, false}},
      {"a program offering only a PNG picture",
       {{"image/png", "\x89PNG\r\n\x1a\n"}},
       {"", false, false, true}},
      {"its owner goes away", {}, {"", false, false, false}},
  };
  std::unique_ptr<ClipboardOwner> owner;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    owner.reset();
    if (!step.offers.empty()) owner = std::make_unique<ClipboardOwner>(step.offers);
    Window expectedOwner = owner ? owner->window() : None;
    ASSERT_TRUE(run([&] { return XGetSelectionOwner(d, clipboard) == expectedOwner; }));
    // Read at once: no event of the desktop has been waited for.
    EXPECT_EQ(ViewOfProgram(), step.expected);
    if (step.offers.empty()) {
      // Copy takes the desktop's clipboard, whatever was there before.
      for (const char* copied : {"42", "5"}) {
        ASSERT_TRUE(SetClipboardText(copied, h));
        EXPECT_TRUE(run([&] { return XGetSelectionOwner(d, clipboard) != None; }));
        EXPECT_EQ(PastedElsewhere(observer_, run), std::optional<std::string>(copied));
        EXPECT_EQ(ViewOfProgram(), (ProgramView{copied, true, true, false}));
      }
    }
  }
  // CLR's clearing empties the desktop's clipboard too, whoever held it.
  owner = std::make_unique<ClipboardOwner>(
      std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "99"}});
  ASSERT_TRUE(run([&] { return XGetSelectionOwner(d, clipboard) == owner->window(); }));
  EXPECT_EQ(ViewOfProgram(), (ProgramView{"99", true, true, false}));
  ASSERT_TRUE(ClearClipboard(h));
  EXPECT_TRUE(run([&] { return XGetSelectionOwner(d, clipboard) != owner->window(); }));
  EXPECT_EQ(ViewOfProgram(), (ProgramView{"", false, false, false}));
  EXPECT_EQ(PastedElsewhere(observer_, run), std::nullopt);
}

TEST_F(X11PresenterTest, TextCrossesWithTheDesktopsLineEnds) {
  HWND h = makeWindow(RECT{10, 10, 50, 50});
  Display* d = observer_.dpy();
  Atom clipboard = observer_.atom("CLIPBOARD");
  auto run = [this](const std::function<bool()>& pred) { return runUntil(pred); };
  // The program's CR LF leave as LF.
  ASSERT_TRUE(SetClipboardText("3+3=6\r\n4+4=8\r\n", h));
  ASSERT_TRUE(run([&] { return XGetSelectionOwner(d, clipboard) != None; }));
  EXPECT_EQ(PastedElsewhere(observer_, run), std::optional<std::string>("3+3=6\n4+4=8\n"));
  // The desktop's LF arrive as CR LF.
  {
    ClipboardOwner owner(
        std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "1\n2\r\n3"}});
    ASSERT_TRUE(run([&] { return XGetSelectionOwner(d, clipboard) == owner.window(); }));
    EXPECT_EQ(GetClipboardText(), std::optional<std::string>("1\r\n2\r\n3"));
  }
}

}  // namespace

}  // namespace win::test
