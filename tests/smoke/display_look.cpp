// The display tests' looks at the desktop and at the program's frame shots, as one small
// program: each look costs a few milliseconds, so the tests' polls can ask as often as
// they like however busy the machine is.
//
//   display_look selection-owned NAME        status 0 when a client owns the X selection
//   display_look keyboard-grabbed            status 0 when a client holds the keyboard
//   display_look viewable WINDOW             status 0 when the window is mapped and viewable
//   display_look holds-keyboard WINDOW [MS]  status 0 when the window is the desktop's active
//                                            window (_NET_ACTIVE_WINDOW) and has the keyboard
//                                            focus (the focus taken to its client window: the
//                                            nearest one with WM_STATE above or below it);
//                                            with MS, at every look (5 ms apart) for MS ms
//   display_look corner WINDOW               its outer corner on the root: X Y
//   display_look same-corner WINDOW WINDOW   status 0 when both windows' outer corners stand
//                                            at one place
//   display_look shows WINDOW                status 0 when the window is viewable with a
//                                            shape that is not empty
//   display_look shown CLASS                 the windows of that class (WM_CLASS, either
//                                            part, any case) that show something: viewable,
//                                            a shape that is not empty, and larger than
//                                            10 x 10; a line each: ID X Y WxH
//   display_look titled CLASS                the desktop's windows (_NET_CLIENT_LIST) of that
//                                            class (as for shown) with a title (WM_NAME not
//                                            empty) that show something (see shows): a line
//                                            each, the id in hex
//   display_look typed CLASS TYPE            the desktop's windows of that class whose
//                                            _NET_WM_WINDOW_TYPE holds _NET_WM_WINDOW_TYPE_TYPE
//                                            (NORMAL, DIALOG, ...): a line each, the id in hex
//   display_look tasks                       the desktop's windows that do not skip the
//                                            taskbar (the task switcher's): the id in hex
//   display_look frame CLASS WINDOW          the id (hex) of the frame a skinned window of that
//                                            class draws around the window: untitled,
//                                            transient for it, around it; status 1 when none
//   display_look popup CLASS                 the id of the viewable popup-menu window of
//                                            that class wider than 40 pixels (an open
//                                            menu); status 1 when there is none
//   display_look close-at-keyboard NAME      waits (60 s at most) until the window whose
//                                            WM_NAME begins with NAME holds the keyboard
//                                            focus, and presses Alt+F4 at once; prints
//                                            "hidden" when the window showed nothing then
//                                            (see shows), else "shown"; status 1 when no
//                                            such window took the keyboard in time
//   display_look close-then WINDOW HOW KEYS...
//                                            closes WINDOW as a person does (HOW: a click,
//                                            "click:X,Y" on the root, or keys as xdotool
//                                            names them, "alt+F4"), waits (60 s at most)
//                                            until WINDOW no longer holds the keyboard focus
//                                            and types KEYS ("alt+Tab", "1 2 ctrl+2") at
//                                            once; prints what WINDOW was then: "fading"
//                                            (still there, but out of the window manager's
//                                            list), "listed" (still in it) or "gone";
//                                            status 1 when it kept the focus
//   display_look copy                        presses Ctrl+C with the desktop's clipboard held
//                                            by this look, and prints what the client that
//                                            took the clipboard then gives for it (as text);
//                                            status 1 when no client took it within 40 s
//   display_look root-pixels X Y [X Y ...]   the colours the screen shows there: RRGGBB
//                                            in hex, a line each
//   display_look root-shot FILE.png          writes what the whole screen shows as a PNG
//                                            (for `shot`, below, and for a person's look)
//   display_look root-colours X0 Y0 X1 Y1    how many colours the screen shows in that box
//   display_look root-unlike RRGGBB X0 Y0 X1 Y1 [X0 Y0 X1 Y1]...
//                                            how many pixels of the box (cut to the screen)
//                                            the screen shows in another colour than
//                                            RRGGBB, leaving out the further boxes
//   display_look icon WINDOW FILE.png...     the window's _NET_WM_ICON has a picture of each
//                                            file's size that shows it (prints the sizes)
//   display_look shot SHOT.png MODE ARGS     reads a frame shot (a PNG the program writes of
//                                            what it presents):
//     size                   its width and height
//     pixel X Y [X Y ...]    its width and height, then the red, green and blue of each
//                            pixel named, a line each
//     corner FX FY CX CY     status 0 when the frame's corner FX,FY shows the desktop (as
//                            the shot's bottom right corner does, far from every window)
//                            and its caption CX,CY does not
//     crop X0 Y0 X1 Y1       a digest of that part of the screen
//     colours X0 Y0 X1 Y1    how many different colours that part shows
//     still X0 Y0 X1 Y1      reads the shot as the program keeps writing it and prints the
//                            part's digest once it has stayed the same for 0.6 s; status 1
//                            when it keeps changing for 40 s
//
// Status 2 with a word on standard error when the question cannot be asked (no display,
// an unreadable shot).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A picture as rows of RGBA bytes.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

bool readPng(const char* path, Picture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// The program replaces its shot by a rename, so a shot read is whole; it may still be
// missing for a moment at the start, or be replaced while it is opened.
bool readShot(const char* path, Picture& out) {
  for (int i = 0; i < 40; ++i) {
    if (readPng(path, out)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

[[noreturn]] void cannot(const std::string& why) {
  std::fprintf(stderr, "display_look: %s\n", why.c_str());
  std::exit(2);
}

std::vector<int> numbers(int argc, char** argv, int from) {
  std::vector<int> out;
  for (int i = from; i < argc; ++i) {
    char* end = nullptr;
    long v = std::strtol(argv[i], &end, 0);
    if (!*argv[i] || *end) cannot(std::string("not a number: ") + argv[i]);
    out.push_back(int(v));
  }
  return out;
}

// A box X0 Y0 X1 Y1 within the picture.
struct Box {
  int x0, y0, x1, y1;
};
Box boxOf(const std::vector<int>& n, const Picture& p) {
  if (n.size() != 4) cannot("a box is X0 Y0 X1 Y1");
  Box b{n[0], n[1], n[2], n[3]};
  if (b.x0 < 0 || b.y0 < 0 || b.x1 > p.width || b.y1 > p.height || b.x0 >= b.x1 || b.y0 >= b.y1)
    cannot("the box lies outside the shot");
  return b;
}

// FNV-1a over the box's colours.
uint64_t digest(const Picture& p, const Box& b) {
  uint64_t h = 1469598103934665603ull;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x)
      for (int c = 0; c < 3; ++c) h = (h ^ p.at(x, y)[c]) * 1099511628211ull;
  return h;
}

uint32_t rgb(const Picture& p, int x, int y) {
  const uint8_t* px = p.at(x, y);
  return uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
}

// How many different colours the box shows.
size_t colours(const Picture& p, const Box& b) {
  std::set<uint32_t> seen;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) seen.insert(rgb(p, x, y));
  return seen.size();
}

int shot(int argc, char** argv) {
  if (argc < 4) cannot("usage: shot SHOT.png MODE ARGS");
  const char* path = argv[2];
  const std::string mode = argv[3];
  const std::vector<int> n = numbers(argc, argv, 4);
  Picture p;
  if (!readShot(path, p)) cannot(std::string("the shot cannot be read: ") + path);
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < p.width && y < p.height; };

  if (mode == "size") {
    std::printf("%d %d\n", p.width, p.height);
  } else if (mode == "pixel") {
    if (n.empty() || n.size() % 2) cannot("pixel takes X Y pairs");
    std::printf("%d %d\n", p.width, p.height);
    for (size_t i = 0; i < n.size(); i += 2) {
      if (!inside(n[i], n[i + 1])) cannot("a pixel lies outside the shot");
      const uint8_t* px = p.at(n[i], n[i + 1]);
      std::printf("%d %d %d\n", px[0], px[1], px[2]);
    }
  } else if (mode == "corner") {
    if (n.size() != 4 || !inside(n[0], n[1]) || !inside(n[2], n[3])) cannot("corner takes FX FY CX CY");
    const uint32_t desktop = rgb(p, p.width - 2, p.height - 2);
    const uint32_t corner = rgb(p, n[0], n[1]), caption = rgb(p, n[2], n[3]);
    if (corner != desktop) {
      std::fprintf(stderr, "the corner shows #%06x, the desktop #%06x\n", corner, desktop);
      return 1;
    }
    if (caption == desktop) {
      std::fprintf(stderr, "the caption shows the desktop's #%06x\n", desktop);
      return 1;
    }
  } else if (mode == "crop") {
    std::printf("%016llx\n", static_cast<unsigned long long>(digest(p, boxOf(n, p))));
  } else if (mode == "colours") {
    std::printf("%zu\n", colours(p, boxOf(n, p)));
  } else if (mode == "still") {
    // Longer than a fade step on a loaded machine (the program presents a fade step every
    // few tens of milliseconds, and writes the shot at most every 100 ms).
    using clock = std::chrono::steady_clock;
    const auto span = std::chrono::milliseconds(600), gap = std::chrono::milliseconds(100);
    const auto until = clock::now() + std::chrono::seconds(40);
    const Box b = boxOf(n, p);
    uint64_t before = digest(p, b);
    auto since = clock::now();
    while (clock::now() < until) {
      std::this_thread::sleep_for(gap);
      const auto looked = clock::now();
      if (!readShot(path, p)) cannot(std::string("the shot cannot be read: ") + path);
      const uint64_t now = digest(p, boxOf(n, p));
      if (now != before) {
        before = now;
        since = looked;
      } else if (looked - since >= span) {
        std::printf("%016llx\n", static_cast<unsigned long long>(now));
        return 0;
      }
    }
    return 1;
  } else {
    cannot("unknown shot look " + mode);
  }
  return 0;
}

Display* openDisplay() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) cannot("no X display");
  return d;
}

int selectionOwned(const char* name) {
  Display* d = openDisplay();
  const Window owner = XGetSelectionOwner(d, XInternAtom(d, name, False));
  XCloseDisplay(d);
  return owner != None ? 0 : 1;
}

// Another client's grab of the keyboard is refused while a client holds it.
int keyboardGrabbed() {
  Display* d = openDisplay();
  const int result = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XCloseDisplay(d);
  return result != GrabSuccess ? 0 : 1;
}

Window windowOf(const char* text) {
  char* end = nullptr;
  const unsigned long id = std::strtoul(text, &end, 0);
  if (!*text || *end || id == 0) cannot(std::string("not a window id: ") + text);
  return Window(id);
}

// A window that went away (or never was) is neither viewable nor anywhere: X errors are
// answers here, not faults.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

int viewable(const char* window) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  XWindowAttributes a;
  const bool shown = XGetWindowAttributes(d, windowOf(window), &a) && a.map_state == IsViewable;
  XCloseDisplay(d);
  return shown ? 0 : 1;
}

bool cornerOf(Display* d, Window w, int& x, int& y) {
  XWindowAttributes a;
  Window child = None;
  return XGetWindowAttributes(d, w, &a) &&
         XTranslateCoordinates(d, w, a.root, -a.border_width, -a.border_width, &x, &y, &child);
}

int corner(const char* window) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  int x = 0, y = 0;
  const bool known = cornerOf(d, windowOf(window), x, y);
  XCloseDisplay(d);
  if (!known) return 1;
  std::printf("%d %d\n", x, y);
  return 0;
}

// Whether two windows stand with their outer corners at one place (one look at both).
int sameCorner(const char* first, const char* second) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const bool same = cornerOf(d, windowOf(first), x1, y1) && cornerOf(d, windowOf(second), x2, y2) &&
                    x1 == x2 && y1 == y2;
  XCloseDisplay(d);
  return same ? 0 : 1;
}

void windowsBelow(Display* d, Window w, std::vector<Window>& out) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    out.push_back(children[i]);
    windowsBelow(d, children[i], out);
  }
  if (children) XFree(children);
}

bool hasProperty(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type,
                                        &format, &count, &after, &data) == Success &&
                     type != None;
  if (data) XFree(data);
  return found;
}

// The client window a focus window belongs to: itself or its nearest ancestor that the
// window manager gave WM_STATE, else the first such window below it (a frame that holds
// the focus for its client); the window itself where there is none.
Window clientOf(Display* d, Window focus) {
  const Atom state = XInternAtom(d, "WM_STATE", False);
  for (Window w = focus; w != None;) {
    if (hasProperty(d, w, state)) return w;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    w = w == root ? None : parent;
  }
  std::vector<Window> below;
  windowsBelow(d, focus, below);
  for (Window w : below)
    if (hasProperty(d, w, state)) return w;
  return focus;
}

// Whether window W is the desktop's active window and has the focus: one process looks
// at both, so a poll of the keyboard's holder costs a few milliseconds, not the start of
// two tools, and a watch over a span of time sees every change that lasts.
bool holdsKeyboard(Display* d, Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window active = None;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    active = Window(*reinterpret_cast<const unsigned long*>(data));
  if (data) XFree(data);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return active == w && focus != None && focus != PointerRoot && clientOf(d, focus) == w;
}

// holds-keyboard WINDOW [MS]: at one look, or at every look (5 ms apart) for MS ms.
int holdsKeyboard(int argc, char** argv) {
  using clock = std::chrono::steady_clock;
  const std::vector<int> span = numbers(argc, argv, 3);
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  const Window w = windowOf(argv[2]);
  const auto until = clock::now() + std::chrono::milliseconds(span.empty() ? 0 : span[0]);
  bool holds = holdsKeyboard(d, w);
  while (holds && clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    holds = holdsKeyboard(d, w);
  }
  XCloseDisplay(d);
  return holds ? 0 : 1;
}

// Whether a viewable window shows something: a window with an empty bounding shape (the
// program's hidden windows, kept mapped) shows nothing, and neither does one that went
// since it was looked at (the query fails): a window the program destroys while it is
// being looked at was viewable a moment ago, and is not shown for that.
bool emptyShape(Display* d, Window w) {
  int shapeEvent = 0, shapeError = 0;
  if (!XShapeQueryExtension(d, &shapeEvent, &shapeError)) return false;
  Bool bounding = False, clip = False;
  int bx = 0, by = 0, cx = 0, cy = 0;
  unsigned bw = 0, bh = 0, cw = 0, ch = 0;
  if (!XShapeQueryExtents(d, w, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch))
    return true;
  return bounding && (bw == 0 || bh == 0);
}

// The first window below the root whose WM_NAME (of any text type) begins with `prefix`.
Window windowNamed(Display* d, const std::string& prefix) {
  std::vector<Window> all;
  windowsBelow(d, DefaultRootWindow(d), all);
  for (Window w : all) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
      continue;
    const bool match = data && format == 8 && count >= prefix.size() &&
                       std::memcmp(data, prefix.data(), prefix.size()) == 0;
    if (data) XFree(data);
    if (match) return w;
  }
  return None;
}

// The close a person gives the window the moment it takes the keyboard: a shell's poll
// of the focus starts a few programs a look, which on a busy machine takes longer than
// the start's splash, so the look, the question whether the window shows and the key
// come from this one process, a few milliseconds apart.
int closeAtKeyboard(const char* prefix) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  Window w = None;
  for (;;) {
    if (w == None) w = windowNamed(d, prefix);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (w != None && focus == w) break;
    if (std::chrono::steady_clock::now() > until) {
      XCloseDisplay(d);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  XWindowAttributes a;
  const bool shown = XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && !emptyShape(d, w);
  const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L), f4 = XKeysymToKeycode(d, XK_F4);
  XTestFakeKeyEvent(d, alt, True, CurrentTime);
  XTestFakeKeyEvent(d, f4, True, CurrentTime);
  XTestFakeKeyEvent(d, f4, False, CurrentTime);
  XTestFakeKeyEvent(d, alt, False, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
  std::printf("%s\n", shown ? "shown" : "hidden");
  return 0;
}

// Whether an event for window W of type TYPE came within the deadline; takes it into E.
bool eventBefore(Display* d, Window w, int type, XEvent& e,
                 std::chrono::steady_clock::time_point until) {
  while (!XCheckTypedWindowEvent(d, w, type, &e)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The clipboard's text as the client that owns it gives it (UTF8_STRING, else STRING).
bool clipboardText(Display* d, Window w, Atom clipboard, std::string& text,
                   std::chrono::steady_clock::time_point until) {
  const Atom into = XInternAtom(d, "DISPLAY_LOOK_CLIPBOARD", False);
  for (const Atom target : {XInternAtom(d, "UTF8_STRING", False), XA_STRING}) {
    XConvertSelection(d, clipboard, target, into, w, CurrentTime);
    XEvent e;
    if (!eventBefore(d, w, SelectionNotify, e, until)) return false;
    if (e.xselection.property == None) continue;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, into, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8) {
      text.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
      return true;
    }
    if (data) XFree(data);
  }
  return false;
}

// The display's number read back as a person copies it: this look holds the clipboard
// (it answers no one), presses Ctrl+C and waits until another client takes the clipboard,
// then asks that client for its text; one process, where a shell would start a tool to
// hold the clipboard, one for the key and one for every look at the clipboard.
int copy() {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  if (XGetSelectionOwner(d, clipboard) != w) cannot("could not take the clipboard");
  const KeyCode control = XKeysymToKeycode(d, XK_Control_L), c = XKeysymToKeycode(d, XK_c);
  XTestFakeKeyEvent(d, control, True, CurrentTime);
  XTestFakeKeyEvent(d, c, True, CurrentTime);
  XTestFakeKeyEvent(d, c, False, CurrentTime);
  XTestFakeKeyEvent(d, control, False, CurrentTime);
  XSync(d, False);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  XEvent e;
  std::string text;
  // A request for the mark while this look holds the clipboard is refused.
  while (!XCheckTypedWindowEvent(d, w, SelectionClear, &e)) {
    if (XCheckTypedWindowEvent(d, w, SelectionRequest, &e)) {
      XEvent answer{};
      answer.xselection.type = SelectionNotify;
      answer.xselection.requestor = e.xselectionrequest.requestor;
      answer.xselection.selection = e.xselectionrequest.selection;
      answer.xselection.target = e.xselectionrequest.target;
      answer.xselection.property = None;
      answer.xselection.time = e.xselectionrequest.time;
      XSendEvent(d, e.xselectionrequest.requestor, False, 0, &answer);
      XFlush(d);
    }
    if (std::chrono::steady_clock::now() > until) {
      XCloseDisplay(d);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const bool read = clipboardText(d, w, clipboard, text, until);
  XCloseDisplay(d);
  if (!read) return 1;
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int shows(const char* window) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  const Window w = windowOf(window);
  XWindowAttributes a;
  const bool yes = XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && !emptyShape(d, w);
  XCloseDisplay(d);
  return yes ? 0 : 1;
}

// Whether a window is of a class (either part of WM_CLASS, any case).
bool ofClass(Display* d, Window w, const char* windowClass) {
  XClassHint hint{};
  if (!XGetClassHint(d, w, &hint)) return false;
  const bool ours = (hint.res_name && strcasecmp(hint.res_name, windowClass) == 0) ||
                    (hint.res_class && strcasecmp(hint.res_class, windowClass) == 0);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return ours;
}

// The viewable windows of a class (either part of WM_CLASS, any case).
std::vector<Window> viewableOfClass(Display* d, const char* windowClass) {
  std::vector<Window> all, out;
  windowsBelow(d, DefaultRootWindow(d), all);
  for (Window w : all) {
    XWindowAttributes a;
    if (ofClass(d, w, windowClass) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
      out.push_back(w);
  }
  return out;
}

bool hasWindowType(Display* d, Window w, const char* type) {
  Atom kind = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 16, False, XA_ATOM,
                         &kind, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const Atom wanted = XInternAtom(d, type, False);
    const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

int popup(const char* windowClass) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  int status = 1;
  for (Window w : viewableOfClass(d, windowClass)) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.width > 40 &&
        hasWindowType(d, w, "_NET_WM_WINDOW_TYPE_POPUP_MENU")) {
      std::printf("%lu\n", w);
      status = 0;
      break;
    }
  }
  XCloseDisplay(d);
  return status;
}

int shown(const char* windowClass) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  for (Window w : viewableOfClass(d, windowClass)) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || emptyShape(d, w)) continue;
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(d, w, a.root, -a.border_width, -a.border_width, &x, &y, &child);
    if (a.width > 10 || a.height > 10) std::printf("%lu %d %d %dx%d\n", w, x, y, a.width, a.height);
  }
  XCloseDisplay(d);
  return 0;
}

bool titled(Display* d, Window w, Atom name = XA_WM_NAME) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named = XGetWindowProperty(d, w, name, 0, 1, False, AnyPropertyType, &type, &format,
                                        &count, &after, &data) == Success &&
                     data && format == 8 && count > 0;
  if (data) XFree(data);
  return named;
}

// The desktop's windows (_NET_CLIENT_LIST), in its order.
std::vector<Window> clientList(Display* d) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> out;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0,
                         4096, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32)
    for (unsigned long i = 0; i < count; ++i)
      out.push_back(Window(reinterpret_cast<const unsigned long*>(data)[i]));
  if (data) XFree(data);
  return out;
}

// The desktop's windows of a class that pass `keep`, as hex ids.
template <typename Keep>
int clientsOfClass(const char* windowClass, Keep keep) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  for (Window w : clientList(d))
    if (ofClass(d, w, windowClass) && keep(d, w)) std::printf("0x%lx\n", w);
  XCloseDisplay(d);
  return 0;
}

int titledWindows(const char* windowClass) {
  return clientsOfClass(windowClass, [](Display* d, Window w) {
    XWindowAttributes a;
    return titled(d, w) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
           !emptyShape(d, w);
  });
}

// The desktop's windows that its task switcher lists: those not skipping the taskbar.
int tasks() {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom skip = XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False);
  for (Window w : clientList(d)) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool skips = false;
    if (XGetWindowProperty(d, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
      for (unsigned long i = 0; i < count; ++i)
        skips = skips || reinterpret_cast<const unsigned long*>(data)[i] == skip;
    if (data) XFree(data);
    if (!skips) std::printf("0x%lx\n", w);
  }
  XCloseDisplay(d);
  return 0;
}

// A key or a combination named as xdotool names it ("Return", "alt+F4"), pressed and
// released a few milliseconds apart, as a person's (and xdotool's) keys come.
constexpr unsigned long kKeyGapMs = 12;
void pressKeys(Display* d, const std::string& combination) {
  static const std::map<std::string, std::string> kModifiers = {
      {"alt", "Alt_L"}, {"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"super", "Super_L"}};
  std::vector<KeyCode> codes;
  size_t start = 0;
  for (;;) {
    const size_t plus = combination.find('+', start);
    std::string name = combination.substr(start, plus == std::string::npos ? plus : plus - start);
    if (auto it = kModifiers.find(name); it != kModifiers.end()) name = it->second;
    const KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol) cannot("no such key: " + name);
    codes.push_back(XKeysymToKeycode(d, sym));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  for (KeyCode code : codes) XTestFakeKeyEvent(d, code, True, kKeyGapMs);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it)
    XTestFakeKeyEvent(d, *it, False, kKeyGapMs);
}

// The keys a person types right after closing a window (Alt+Tab, or the next number): a
// shell that waits for the window to give up the keyboard and then starts a tool for the
// keys takes longer on a busy machine than the window's whole closing fade, so the close,
// the watch and the keys come from this one process, a few milliseconds apart.
int closeThen(int argc, char** argv) {
  const std::string how = argc > 3 ? argv[3] : "";
  int x = 0, y = 0;
  const bool click = std::sscanf(how.c_str(), "click:%d,%d", &x, &y) == 2;
  if (argc < 5 || how.empty()) cannot("usage: close-then WINDOW click:X,Y|KEYS KEYS...");
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  const Window w = windowOf(argv[2]);
  if (click) {
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
  } else {
    pressKeys(d, how);
  }
  XSync(d, False);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == None || focus == PointerRoot || clientOf(d, focus) != w) break;
    if (std::chrono::steady_clock::now() > until) {
      XCloseDisplay(d);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The window manager hands the focus on first and then updates its list, in one go.
  bool exists = true, listed = true;
  const auto listUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (exists && listed && std::chrono::steady_clock::now() < listUntil) {
    XWindowAttributes a;
    exists = XGetWindowAttributes(d, w, &a) != 0;
    const std::vector<Window> list = clientList(d);
    listed = std::find(list.begin(), list.end(), w) != list.end();
    if (exists && listed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 4; i < argc; ++i) pressKeys(d, argv[i]);
  XSync(d, False);
  XCloseDisplay(d);
  std::printf("%s\n", !exists ? "gone" : listed ? "listed" : "fading");
  return 0;
}

int typedWindows(const char* windowClass, const char* windowType) {
  const std::string type = std::string("_NET_WM_WINDOW_TYPE_") + windowType;
  return clientsOfClass(windowClass,
                        [&](Display* d, Window w) { return hasWindowType(d, w, type.c_str()); });
}

// A window's rectangle on the root: X Y W H (false for a window that is not there).
bool rectangleOf(Display* d, Window w, int box[4]) {
  XWindowAttributes a;
  Window child = None;
  if (!XGetWindowAttributes(d, w, &a) ||
      !XTranslateCoordinates(d, w, a.root, 0, 0, &box[0], &box[1], &child))
    return false;
  box[2] = a.width;
  box[3] = a.height;
  return true;
}

// The frame a skinned window of a class draws around window W: an untitled window of the
// class, transient for W, whose rectangle holds W's with room on every side (the frame's
// buttons are untitled and transient for W too, but small).
int frameOf(const char* windowClass, const char* window) {
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  const Window w = windowOf(window);
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  int inner[4];
  std::vector<Window> all;
  if (rectangleOf(d, w, inner)) windowsBelow(d, DefaultRootWindow(d), all);
  int status = 1;
  for (Window f : all) {
    Window owner = None;
    int box[4];
    if (!ofClass(d, f, windowClass) || !XGetTransientForHint(d, f, &owner) || owner != w ||
        titled(d, f, XA_WM_NAME) || titled(d, f, netName) || !rectangleOf(d, f, box))
      continue;
    if (box[0] < inner[0] && box[1] < inner[1] && box[0] + box[2] > inner[0] + inner[2] &&
        box[1] + box[3] > inner[1] + inner[3]) {
      std::printf("0x%lx\n", f);
      status = 0;
      break;
    }
  }
  XCloseDisplay(d);
  return status;
}

int rootPixels(int argc, char** argv) {
  const std::vector<int> n = numbers(argc, argv, 2);
  if (n.empty() || n.size() % 2) cannot("root-pixels takes X Y pairs");
  Display* d = openDisplay();
  XSetErrorHandler(ignoreErrors);
  int status = 0;
  for (size_t i = 0; i < n.size(); i += 2) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), n[i], n[i + 1], 1, 1, AllPlanes, ZPixmap);
    if (!image) {
      std::printf("-\n");
      status = 1;
      continue;
    }
    std::printf("%06lx\n", XGetPixel(image, 0, 0) & 0xFFFFFFul);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return status;
}

// What the screen shows in the box at X, Y of W x H (clipped to the screen), as a picture.
void readRoot(Display* d, int x, int y, int w, int h, Picture& out) {
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a{};
  XGetWindowAttributes(d, root, &a);
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > a.width || y + h > a.height)
    cannot("the box lies outside the screen");
  XImage* image = XGetImage(d, root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!image) cannot("the screen cannot be read");
  out.width = w;
  out.height = h;
  out.rgba.assign(size_t(w) * size_t(h) * 4, 255);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const unsigned long px = XGetPixel(image, col, row);
      uint8_t* o = &out.rgba[(size_t(row) * size_t(w) + size_t(col)) * 4];
      o[0] = uint8_t(px >> 16);
      o[1] = uint8_t(px >> 8);
      o[2] = uint8_t(px);
    }
  XDestroyImage(image);
}

int rootShot(const char* path) {
  Display* d = openDisplay();
  XWindowAttributes a{};
  XGetWindowAttributes(d, DefaultRootWindow(d), &a);
  Picture p;
  readRoot(d, 0, 0, a.width, a.height, p);
  XCloseDisplay(d);
  png_image out;
  std::memset(&out, 0, sizeof out);
  out.version = PNG_IMAGE_VERSION;
  out.width = png_uint_32(p.width);
  out.height = png_uint_32(p.height);
  out.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&out, path, 0, p.rgba.data(), 0, nullptr))
    cannot(std::string("cannot write ") + path);
  return 0;
}

// How many colours the screen shows in the box X0 Y0 X1 Y1, read straight from the
// screen (as `shot FILE colours` counts them in a root shot, without writing one).
int rootColours(int argc, char** argv) {
  const std::vector<int> n = numbers(argc, argv, 2);
  if (n.size() != 4) cannot("a box is X0 Y0 X1 Y1");
  Display* d = openDisplay();
  Picture p;
  readRoot(d, n[0], n[1], n[2] - n[0], n[3] - n[1], p);
  XCloseDisplay(d);
  std::printf("%zu\n", colours(p, Box{0, 0, p.width, p.height}));
  return 0;
}

int rootUnlike(int argc, char** argv) {
  if (argc < 7) cannot("usage: root-unlike RRGGBB X0 Y0 X1 Y1 [X0 Y0 X1 Y1]...");
  char* end = nullptr;
  const unsigned long colour = std::strtoul(argv[2], &end, 16);
  if (!*argv[2] || *end) cannot(std::string("not a colour: ") + argv[2]);
  const std::vector<int> n = numbers(argc, argv, 3);
  if (n.size() % 4) cannot("a box is X0 Y0 X1 Y1");
  Display* d = openDisplay();
  XWindowAttributes a{};
  XGetWindowAttributes(d, DefaultRootWindow(d), &a);
  const int x0 = std::max(n[0], 0), y0 = std::max(n[1], 0);
  const int x1 = std::min(n[2], a.width), y1 = std::min(n[3], a.height);
  if (x1 <= x0 || y1 <= y0) cannot("the box lies outside the screen");
  Picture p;
  readRoot(d, x0, y0, x1 - x0, y1 - y0, p);
  XCloseDisplay(d);
  size_t unlike = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      bool left = false;
      for (size_t i = 4; i < n.size() && !left; i += 4)
        left = x >= n[i] && x < n[i + 2] && y >= n[i + 1] && y < n[i + 3];
      const uint8_t* px = p.at(x - x0, y - y0);
      const unsigned long rgb = (unsigned long)px[0] << 16 | (unsigned long)px[1] << 8 | px[2];
      if (!left && rgb != colour) ++unlike;
    }
  std::printf("%zu\n", unlike);
  return 0;
}

// Straight-alpha colours compared premultiplied, within one step of rounding, as a
// picture that went through premultiplied storage comes back; alpha exactly.
void premultiply(uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t out[4]) {
  out[0] = (r * a + 127) / 255;
  out[1] = (g * a + 127) / 255;
  out[2] = (b * a + 127) / 255;
  out[3] = a;
}

int icon(int argc, char** argv) {
  if (argc < 3) cannot("usage: icon WINDOW FILE.png...");
  const Window window = Window(std::strtoul(argv[2], nullptr, 0));
  Display* d = openDisplay();
  // A 256-pixel picture and a few smaller ones.
  const long maxItems = 1L << 18;
  Atom kind = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::map<std::pair<unsigned long, unsigned long>, std::vector<uint32_t>> pictures;
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, maxItems, False,
                         XA_CARDINAL, &kind, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Format 32 comes as C longs.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    unsigned long at = 0;
    while (at + 2 <= count) {
      const unsigned long w = items[at], h = items[at + 1];
      at += 2;
      if (w == 0 || h == 0 || w > 4096 || h > 4096 || w * h > count - at) break;
      std::vector<uint32_t>& px = pictures[{w, h}];
      px.assign(w * h, 0);
      for (unsigned long i = 0; i < w * h; ++i) px[i] = uint32_t(items[at + i]);
      at += w * h;
    }
  }
  if (data) XFree(data);
  XCloseDisplay(d);
  std::printf("sizes");
  for (const auto& [size, px] : pictures) std::printf(" %lux%lu", size.first, size.second);
  std::printf("\n");
  for (int f = 3; f < argc; ++f) {
    Picture want;
    if (!readPng(argv[f], want)) cannot(std::string("cannot read ") + argv[f]);
    auto found = pictures.find({unsigned(want.width), unsigned(want.height)});
    if (found == pictures.end()) {
      std::fprintf(stderr, "no %dx%d picture for %s\n", want.width, want.height, argv[f]);
      return 1;
    }
    for (int y = 0; y < want.height; ++y) {
      for (int x = 0; x < want.width; ++x) {
        const uint8_t* w = want.at(x, y);
        const uint32_t p = found->second[size_t(y) * size_t(want.width) + size_t(x)];
        uint32_t a[4], b[4];
        premultiply(w[0], w[1], w[2], w[3], a);
        premultiply(p >> 16 & 255, p >> 8 & 255, p & 255, p >> 24, b);
        bool same = a[3] == b[3];
        for (int c = 0; c < 3; ++c) same = same && (a[c] > b[c] ? a[c] - b[c] : b[c] - a[c]) <= 1;
        if (!same) {
          std::fprintf(stderr, "%dx%d differs from %s at %d,%d: %u %u %u %u against %u %u %u %u\n",
                       want.width, want.height, argv[f], x, y, b[0], b[1], b[2], b[3], a[0], a[1],
                       a[2], a[3]);
          return 1;
        }
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) cannot("usage: display_look selection-owned|keyboard-grabbed|icon|shot ...");
  const std::string what = argv[1];
  if (what == "selection-owned" && argc == 3) return selectionOwned(argv[2]);
  if (what == "keyboard-grabbed" && argc == 2) return keyboardGrabbed();
  if (what == "viewable" && argc == 3) return viewable(argv[2]);
  if (what == "holds-keyboard" && (argc == 3 || argc == 4)) return holdsKeyboard(argc, argv);
  if (what == "corner" && argc == 3) return corner(argv[2]);
  if (what == "same-corner" && argc == 4) return sameCorner(argv[2], argv[3]);
  if (what == "shows" && argc == 3) return shows(argv[2]);
  if (what == "close-at-keyboard" && argc == 3) return closeAtKeyboard(argv[2]);
  if (what == "popup" && argc == 3) return popup(argv[2]);
  if (what == "shown" && argc == 3) return shown(argv[2]);
  if (what == "titled" && argc == 3) return titledWindows(argv[2]);
  if (what == "tasks" && argc == 2) return tasks();
  if (what == "frame" && argc == 4) return frameOf(argv[2], argv[3]);
  if (what == "typed" && argc == 4) return typedWindows(argv[2], argv[3]);
  if (what == "close-then") return closeThen(argc, argv);
  if (what == "copy" && argc == 2) return copy();
  if (what == "root-pixels") return rootPixels(argc, argv);
  if (what == "root-shot" && argc == 3) return rootShot(argv[2]);
  if (what == "root-colours") return rootColours(argc, argv);
  if (what == "root-unlike") return rootUnlike(argc, argv);
  if (what == "icon") return icon(argc, argv);
  if (what == "shot") return shot(argc, argv);
  cannot("unknown look " + what);
}
