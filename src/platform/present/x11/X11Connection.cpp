#include "platform/present/x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/shm.h>

#include "platform/present/QuietStderr.h"
#include "platform/present/x11/X11OutputBuffer.h"

namespace win::x11 {

namespace {

// The error caught while a trap is set; X calls its error handler with no context.
int g_trapError = 0;
int g_trapDepth = 0;
XErrorHandler g_previousHandler = nullptr;

int trapHandler(Display*, XErrorEvent* e) {
  if (!g_trapError) g_trapError = e->error_code;
  return 0;
}

// Errors outside a trap: the server refused something of the presenter's (a window gone
// in between, a grab taken by another program). Never worth ending the program for.
int quietHandler(Display*, XErrorEvent*) {
  return 0;
}

// A broken connection: Xlib calls the I/O error handler and then the display's exit
// handler, and by default each ends the process. Both return here; the display is marked
// as broken inside Xlib, and every later call on it returns at once without a reply.
int connectionBroken(Display*) {
  return 0;
}

void connectionLost(Display* dpy, void* data) {
  // Xlib is inside a request or a flush: the requests waiting in its buffer can never be
  // sent, and with the buffer emptied the one under way finishes instead of waiting for
  // room.
  DropPendingOutput(dpy);
  auto* c = static_cast<Connection*>(data);
  if (c->lost) return;
  c->lost = true;
  if (c->onLost) c->onLost(c->onLostContext);
}

Atom intern(Display* dpy, const char* name) {
  return XInternAtom(dpy, name, False);
}

}  // namespace

ErrorTrap::ErrorTrap(Display* dpy) : dpy_(dpy) {
  XSync(dpy_, False);
  if (g_trapDepth++ == 0) {
    g_trapError = 0;
    g_previousHandler = XSetErrorHandler(trapHandler);
  }
}

ErrorTrap::~ErrorTrap() {
  end();
}

int ErrorTrap::end() {
  if (ended_) return 0;
  ended_ = true;
  XSync(dpy_, False);
  int error = g_trapError;
  if (--g_trapDepth == 0) {
    XSetErrorHandler(g_previousHandler);
    g_trapError = 0;
  }
  return error;
}

namespace {

// XOpenDisplay, with what Xlib itself prints meanwhile on standard error (the server's
// reason for refusing the connection) taken into `said` instead.
Display* OpenDisplayQuietly(const char* name, std::string& said) {
  return present::CallQuietly([name] { return XOpenDisplay(name); }, said);
}

// Whether something listens on the local X socket of display number `number` (the
// abstract name Linux servers use, or the file).
bool LocalServerListens(const std::string& number, std::string& socketPath, int& connectError) {
  socketPath = "/tmp/.X11-unix/X" + number;
  connectError = 0;
  for (bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, socketPath.c_str(), socketPath.size());
    const socklen_t size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socketPath.size() + (abstract ? 0 : 1));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    if (!abstract || connectError == 0) connectError = ok ? 0 : errno;
    close(fd);
    if (ok) return true;
  }
  return false;
}

// Why the display `name` could not be opened, naming it, for the message that says so.
std::string DisplayFailure(const std::string& name, const std::string& xlibSaid) {
  const std::string shown = "the X display \"" + name + "\"";
  if (!xlibSaid.empty()) return shown + " refused the connection (" + xlibSaid + ")";
  // host:number[.screen]; a local display has no host (or "unix").
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos || colon + 1 >= name.size())
    return "DISPLAY=\"" + name + "\" names no X display (a display name reads like :0)";
  const std::string host = name.substr(0, colon);
  std::string number = name.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return "DISPLAY=\"" + name + "\" names no X display (a display name reads like :0)";
  if (!host.empty() && host != "unix" && host.front() != '/')
    return "no X server at " + host + " accepted the connection to " + shown;
  std::string socketPath;
  int connectError = 0;
  if (LocalServerListens(number, socketPath, connectError))
    return shown + " refused the connection (its X server runs, but does not let this user in)";
  return "no X server answers for " + shown + " (" + socketPath + ": " + std::strerror(connectError) +
         ")";
}

}  // namespace

namespace {

// The screen's depth-32 TrueColor visual with the alpha in the top byte; null when it has
// none.
Visual* FindArgbVisual(Display* dpy, int screen) {
  XVisualInfo want{};
  want.screen = screen;
  want.depth = 32;
  want.c_class = TrueColor;
  int count = 0;
  Visual* found = nullptr;
  XVisualInfo* infos =
      XGetVisualInfo(dpy, VisualScreenMask | VisualDepthMask | VisualClassMask, &want, &count);
  for (int i = 0; infos && i < count; ++i) {
    // Red, green and blue in the low three bytes leave the alpha in the top one.
    if (infos[i].red_mask == 0xFF0000 && infos[i].green_mask == 0xFF00 &&
        infos[i].blue_mask == 0xFF) {
      found = infos[i].visual;
      break;
    }
  }
  if (infos) XFree(infos);
  return found;
}

// Which of the extensions the presenter uses the server offers, and their event numbers.
void QueryExtensions(Connection& c) {
  Display* dpy = c.dpy;
  int ev = 0, err = 0;
  c.haveShape = XShapeQueryExtension(dpy, &ev, &err);
  int major = 0, minor = 0;
  c.haveShapeInput = c.haveShape && XShapeQueryVersion(dpy, &major, &minor) &&
                     (major > 1 || (major == 1 && minor >= 1));
  c.haveShm = XShmQueryExtension(dpy);
  if (c.haveShm) c.shmCompletionEvent = XShmGetEventBase(dpy) + ShmCompletion;
  c.haveXfixes = XFixesQueryExtension(dpy, &c.xfixesEventBase, &err);
  c.haveRandr = XRRQueryExtension(dpy, &c.randrEventBase, &err);
  int xiEvent = 0, xiMajor = 2, xiMinor = 0;
  c.haveXi2 = XQueryExtension(dpy, "XInputExtension", &c.xiOpcode, &xiEvent, &err) &&
              XIQueryVersion(dpy, &xiMajor, &xiMinor) == Success && xiMajor >= 2;
  int xtestOpcode = 0, xtestEvent = 0;
  c.haveXtest = XQueryExtension(dpy, "XTEST", &xtestOpcode, &xtestEvent, &err);
}

// The atoms the presenter names, the screen's selections among them.
void InternAtoms(Display* dpy, int screen, Atoms& a) {
  std::string sn = std::to_string(screen);
  a.wmProtocols = intern(dpy, "WM_PROTOCOLS");
  a.wmDeleteWindow = intern(dpy, "WM_DELETE_WINDOW");
  a.wmState = intern(dpy, "WM_STATE");
  a.wmChangeState = intern(dpy, "WM_CHANGE_STATE");
  a.wmTakeFocus = intern(dpy, "WM_TAKE_FOCUS");
  a.netWmPing = intern(dpy, "_NET_WM_PING");
  a.netWmName = intern(dpy, "_NET_WM_NAME");
  a.netWmIconName = intern(dpy, "_NET_WM_ICON_NAME");
  a.utf8String = intern(dpy, "UTF8_STRING");
  a.netWmPid = intern(dpy, "_NET_WM_PID");
  a.netWmIcon = intern(dpy, "_NET_WM_ICON");
  a.netWmWindowType = intern(dpy, "_NET_WM_WINDOW_TYPE");
  a.typeNormal = intern(dpy, "_NET_WM_WINDOW_TYPE_NORMAL");
  a.typeDialog = intern(dpy, "_NET_WM_WINDOW_TYPE_DIALOG");
  a.typeUtility = intern(dpy, "_NET_WM_WINDOW_TYPE_UTILITY");
  a.typePopupMenu = intern(dpy, "_NET_WM_WINDOW_TYPE_POPUP_MENU");
  a.typeDropdownMenu = intern(dpy, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
  a.typeTooltip = intern(dpy, "_NET_WM_WINDOW_TYPE_TOOLTIP");
  a.netWmState = intern(dpy, "_NET_WM_STATE");
  a.stateAbove = intern(dpy, "_NET_WM_STATE_ABOVE");
  a.stateSkipTaskbar = intern(dpy, "_NET_WM_STATE_SKIP_TASKBAR");
  a.stateSkipPager = intern(dpy, "_NET_WM_STATE_SKIP_PAGER");
  a.stateHidden = intern(dpy, "_NET_WM_STATE_HIDDEN");
  a.stateModal = intern(dpy, "_NET_WM_STATE_MODAL");
  a.motifWmHints = intern(dpy, "_MOTIF_WM_HINTS");
  a.netActiveWindow = intern(dpy, "_NET_ACTIVE_WINDOW");
  a.netWorkarea = intern(dpy, "_NET_WORKAREA");
  a.netSupportingWmCheck = intern(dpy, "_NET_SUPPORTING_WM_CHECK");
  a.netClientList = intern(dpy, "_NET_CLIENT_LIST");
  a.netWmCm = intern(dpy, ("_NET_WM_CM_S" + sn).c_str());
  a.wmS = intern(dpy, ("WM_S" + sn).c_str());
  a.trayS = intern(dpy, ("_NET_SYSTEM_TRAY_S" + sn).c_str());
  a.trayOpcode = intern(dpy, "_NET_SYSTEM_TRAY_OPCODE");
  a.trayVisual = intern(dpy, "_NET_SYSTEM_TRAY_VISUAL");
  a.xembed = intern(dpy, "_XEMBED");
  a.xembedInfo = intern(dpy, "_XEMBED_INFO");
  a.manager = intern(dpy, "MANAGER");
  a.clipboard = intern(dpy, "CLIPBOARD");
  a.targets = intern(dpy, "TARGETS");
  a.incr = intern(dpy, "INCR");
  a.text = intern(dpy, "TEXT");
  a.string = XA_STRING;
  a.textPlainUtf8 = intern(dpy, "text/plain;charset=utf-8");
  a.imageBmp = intern(dpy, "image/bmp");
  a.multiple = intern(dpy, "MULTIPLE");
  a.timestamp = intern(dpy, "TIMESTAMP");
  a.selectionProperty = intern(dpy, "_ORVEL_SELECTION");
  a.orvelHwnd = intern(dpy, "_ORVEL_HWND");
  a.xrootpmapId = intern(dpy, "_XROOTPMAP_ID");
  a.wmClientLeader = intern(dpy, "WM_CLIENT_LEADER");
  a.netWmWindowOpacity = intern(dpy, "_NET_WM_WINDOW_OPACITY");
}

}  // namespace

bool Connection::open(const char* displayName, std::string& error) {
  const char* env = std::getenv("DISPLAY");
  const std::string name = displayName ? displayName : env ? env : "";
  if (name.empty()) {
    error = "no display available (DISPLAY is not set)";
    return false;
  }
  std::string xlibSaid;
  dpy = OpenDisplayQuietly(name.c_str(), xlibSaid);
  if (!dpy) {
    error = DisplayFailure(name, xlibSaid);
    return false;
  }
  XSetErrorHandler(quietHandler);
  XSetIOErrorHandler(connectionBroken);
  XSetIOErrorExitHandler(dpy, connectionLost, this);
  screen = DefaultScreen(dpy);
  root = RootWindow(dpy, screen);
  defaultVisual = DefaultVisual(dpy, screen);
  defaultDepth = DefaultDepth(dpy, screen);
  defaultColormap = DefaultColormap(dpy, screen);
  if (Visual* visual = FindArgbVisual(dpy, screen)) argbVisual = visual;
  if (argbVisual) argbColormap = XCreateColormap(dpy, root, argbVisual, AllocNone);
  QueryExtensions(*this);
  InternAtoms(dpy, screen, atoms);

  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  leader = XCreateWindow(dpy, root, -10, -10, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWEventMask, &attrs);
  return true;
}

void Connection::close() {
  if (!dpy) return;
  if (lost) {
    // Xlib would send the last requests and wait for the server's answer: nothing is
    // called on the display any more. It stays reachable, for a leak check's sake, until
    // the process ends.
    static Display* abandoned = nullptr;
    abandoned = dpy;
    (void)abandoned;
    dpy = nullptr;
    lost = false;
    leader = 0;
    argbColormap = 0;
    argbVisual = nullptr;
    return;
  }
  if (leader) XDestroyWindow(dpy, leader);
  if (argbColormap) XFreeColormap(dpy, argbColormap);
  XCloseDisplay(dpy);
  dpy = nullptr;
  lost = false;
  leader = 0;
  argbColormap = 0;
  argbVisual = nullptr;
}

void Connection::setProperty32(Window w, Atom property, Atom type, const long* values,
                               size_t count) const {
  // A ChangeProperty request's fixed part, in bytes.
  constexpr size_t kRequestBytes = 24;
  // Xlib copies each 32-bit item into its buffer as 4 bytes.
  constexpr size_t kItemBytes = 4;
  const size_t capacity = OutputCapacity(dpy);
  const size_t maxItems =
      capacity > 2 * kRequestBytes ? (capacity - 2 * kRequestBytes) / kItemBytes : 1;
  size_t done = 0;
  int mode = PropModeReplace;
  do {
    if (!live()) return;
    const size_t part = std::min(count - done, maxItems);
    if (OutputRoom(dpy) < kRequestBytes + part * kItemBytes) {
      XFlush(dpy);
      if (!live()) return;
    }
    XChangeProperty(dpy, w, property, type, 32, mode,
                    reinterpret_cast<const unsigned char*>(values + done), int(part));
    mode = PropModeAppend;
    done += part;
  } while (done < count);
}

void Connection::setCardinals(Window w, Atom property, const std::vector<long>& values) const {
  setProperty32(w, property, XA_CARDINAL, values.data(), values.size());
}

void Connection::setAtoms(Window w, Atom property, const std::vector<Atom>& values) const {
  static_assert(sizeof(Atom) == sizeof(long));
  setProperty32(w, property, XA_ATOM, reinterpret_cast<const long*>(values.data()), values.size());
}

void Connection::setWindowProperty(Window w, Atom property, Window value) const {
  static_assert(sizeof(Window) == sizeof(long));
  setProperty32(w, property, XA_WINDOW, reinterpret_cast<const long*>(&value), 1);
}

void Connection::setUtf8(Window w, Atom property, std::string_view text) const {
  // Text goes into the buffer whole or is sent on its own: no wait for room.
  if (!live()) return;
  XChangeProperty(dpy, w, property, atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

std::vector<long> Connection::getCardinals(Window w, Atom property, Atom type) const {
  // Longest property read: plenty for the work areas of many desktops.
  constexpr long kMaxItems = 4096;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (!live()) return out;
  if (XGetWindowProperty(dpy, w, property, 0, kMaxItems, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    const long* items = reinterpret_cast<const long*>(data);
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

void Connection::sendClientMessage(Window to, Window about, Atom type, long d0, long d1, long d2,
                                   long d3, long d4, long mask) const {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = about;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = d0;
  e.xclient.data.l[1] = d1;
  e.xclient.data.l[2] = d2;
  e.xclient.data.l[3] = d3;
  e.xclient.data.l[4] = d4;
  if (mask < 0) mask = SubstructureRedirectMask | SubstructureNotifyMask;
  if (live()) XSendEvent(dpy, to, False, mask, &e);
}

XImage* Connection::createSharedImage(Visual* visual, int depth, int width, int height,
                                      XShmSegmentInfo& shm) {
  if (!haveShm || !live()) return nullptr;
  XImage* image = XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &shm,
                                  unsigned(width), unsigned(height));
  if (!image) return nullptr;
  const size_t bytes = size_t(image->bytes_per_line) * size_t(image->height);
  shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* addr = shm.shmid >= 0 ? shmat(shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (addr == reinterpret_cast<void*>(-1)) {
    if (shm.shmid >= 0) shmctl(shm.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    shm = XShmSegmentInfo{};
    return nullptr;
  }
  shm.shmaddr = image->data = static_cast<char*>(addr);
  shm.readOnly = False;
  ErrorTrap trap(dpy);
  XShmAttach(dpy, &shm);
  const bool attached = trap.end() == 0;
  // The segment goes when both sides have let go of it.
  shmctl(shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(addr);
    image->data = nullptr;
    XDestroyImage(image);
    shm = XShmSegmentInfo{};
    // The server cannot reach this process's memory (another machine): plain images.
    haveShm = false;
    return nullptr;
  }
  return image;
}

void Connection::destroySharedImage(XImage* image, XShmSegmentInfo& shm) {
  if (!image) return;
  if (dpy && !lost) {
    XShmDetach(dpy, &shm);
    XSync(dpy, False);
  }
  shmdt(shm.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  shm = XShmSegmentInfo{};
}

}  // namespace win::x11
