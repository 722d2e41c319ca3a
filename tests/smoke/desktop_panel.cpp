// A desktop panel for the display tests: a dock window along the bottom of the screen that
// reserves its strip (so the window manager leaves it out of the work area) and holds the
// system tray, into which it docks the icons programs send it.
//
// Usage: desktop_panel HEIGHT. It prints "ready" once it owns the tray and its strut is
// set, then "docked 0xID" for each icon it docks and "gone 0xID" when an icon leaves, one
// line each, and runs until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The panel's heights a test may ask for: the tray's icons need a strip at least this tall,
// and more than this would leave the windows under test little room.
constexpr int kMinHeight = 24;
constexpr int kMaxHeight = 200;
// An icon's place in the tray: a square inset by this margin, side by side.
constexpr int kIconMargin = 2;
// The system tray protocol's request to dock a window.
constexpr long kTrayRequestDock = 0;
// _NET_WM_STRUT_PARTIAL holds twelve values: the left, right, top and bottom widths, then
// the start and end of each strip along its edge.
constexpr int kStrutPartialCount = 12;
constexpr int kStrutBottom = 3;
constexpr int kStrutBottomStartX = 10;
constexpr int kStrutBottomEndX = 11;
// The panel's colour (dark grey, unlike the virtual screen's desktop and the program).
constexpr unsigned long kPanelColour = 0x303030;

Atom atom(Display* d, const char* name) {
  return XInternAtom(d, name, False);
}

// An icon may go away before the panel has docked it: errors about it are no reason to end.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int height = argc > 1 ? std::atoi(argv[1]) : 0;
  if (height < kMinHeight || height > kMaxHeight) {
    std::fprintf(stderr, "usage: desktop_panel HEIGHT (%d to %d pixels)\n", kMinHeight, kMaxHeight);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "desktop_panel: no X display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  const int width = DisplayWidth(d, screen), top = DisplayHeight(d, screen) - height;

  XSetWindowAttributes a{};
  a.background_pixel = kPanelColour;
  a.event_mask = SubstructureNotifyMask;
  const Window panel =
      XCreateWindow(d, root, 0, top, unsigned(width), unsigned(height), 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &a);
  XStoreName(d, panel, "desktop panel");
  Atom dock = atom(d, "_NET_WM_WINDOW_TYPE_DOCK");
  XChangeProperty(d, panel, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dock), 1);
  long strut[kStrutPartialCount] = {};
  strut[kStrutBottom] = height;
  strut[kStrutBottomStartX] = 0;
  strut[kStrutBottomEndX] = width - 1;
  XChangeProperty(d, panel, atom(d, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(strut), kStrutPartialCount);
  XChangeProperty(d, panel, atom(d, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(strut), 4);
  // Like a taskbar, it is no task of its own.
  Atom states[2] = {atom(d, "_NET_WM_STATE_SKIP_TASKBAR"), atom(d, "_NET_WM_STATE_SKIP_PAGER")};
  XChangeProperty(d, panel, atom(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states), 2);
  // Its place is its own: the window manager keeps it there.
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = 0;
  hints.y = top;
  hints.width = width;
  hints.height = height;
  XSetWMNormalHints(d, panel, &hints);
  XMapWindow(d, panel);

  // The system tray of screen 0: owned by the panel, announced to the programs waiting
  // for one.
  const Atom selection = atom(d, "_NET_SYSTEM_TRAY_S0");
  XSetSelectionOwner(d, selection, panel, CurrentTime);
  if (XGetSelectionOwner(d, selection) != panel) {
    std::fprintf(stderr, "desktop_panel: another program holds the system tray\n");
    return 1;
  }
  XEvent manager{};
  manager.xclient.type = ClientMessage;
  manager.xclient.window = root;
  manager.xclient.message_type = atom(d, "MANAGER");
  manager.xclient.format = 32;
  manager.xclient.data.l[0] = CurrentTime;
  manager.xclient.data.l[1] = long(selection);
  manager.xclient.data.l[2] = long(panel);
  XSendEvent(d, root, False, StructureNotifyMask, &manager);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);

  const Atom opcode = atom(d, "_NET_SYSTEM_TRAY_OPCODE");
  const int side = height - 2 * kIconMargin;
  std::vector<Window> docked;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == ClientMessage && e.xclient.message_type == opcode &&
        e.xclient.data.l[1] == kTrayRequestDock) {
      const Window icon = Window(e.xclient.data.l[2]);
      const int x = kIconMargin + (side + kIconMargin) * int(docked.size());
      XReparentWindow(d, icon, panel, x, kIconMargin);
      XResizeWindow(d, icon, unsigned(side), unsigned(side));
      XMapRaised(d, icon);
      XSync(d, False);
      docked.push_back(icon);
      std::printf("docked 0x%lx\n", icon);
      std::fflush(stdout);
    } else if (e.type == DestroyNotify ||
               (e.type == ReparentNotify && e.xreparent.parent != panel)) {
      const Window gone = e.type == DestroyNotify ? e.xdestroywindow.window : e.xreparent.window;
      for (auto it = docked.begin(); it != docked.end(); ++it)
        if (*it == gone) {
          docked.erase(it);
          std::printf("gone 0x%lx\n", gone);
          std::fflush(stdout);
          break;
        }
    }
  }
}
