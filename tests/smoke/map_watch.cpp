// A helper of the display tests: watches every window that comes on the display from the
// moment it starts, so that a window shown for a few milliseconds between two looks of a
// poll is still seen. It follows each window's own structure events (wherever a window
// manager or a tray puts it), its bounding shape and its state, and prints a line for
// each change, the milliseconds since its start first:
//
//   MS map 0xID ...          the window was mapped (its details, below)
//   MS unmap 0xID
//   MS reparent 0xID 0xPARENT
//   MS shape 0xID empty|set  its bounding shape became empty (it shows nothing) or not
//   MS state 0xID ...        its _NET_WM_STATE or name changed (its details)
//   MS shows 0xID ...        a window of CLASS now shows something: mapped, a bounding
//                            shape that is not empty, larger than 10 x 10
//   MS hides 0xID            it no longer does
//
// Details: class=RES_CLASS name="NAME" pid=N skip-taskbar=0|1 override=0|1 size=WxH.
//
// Usage: map_watch CLASS [(--end-after MS | --end-at PATH) --program FILE]
//                  [--grab W H FIRST.png STILL.png] [--black W H OUT.png]
//                  [--dark PREFIX].
// It prints "ready" once it watches, and runs until it is ended or the display goes.
//   --end-after MS  reads a process id from its standard input (the program the test has
//                   just started: "MS started PID", or "MS no program WHY" where none
//                   comes) and sends it SIGTERM, a session end, MS milliseconds after the
//                   process runs the program FILE ("MS running PID"; "MS gone PID" where
//                   it ends before), so that the log tells what came after the end was
//                   asked for ("MS ended PID"). Until it runs FILE the process is the
//                   test's shell, just forked: a signal then would reach the shell, which
//                   may take it as its own end or lose it as it goes on to run the program.
//                   The program is stopped at that moment and the signal sent once the
//                   display has taken in all it asked for before: what comes after the
//                   line, it asked for after the signal. Each step of the end has its line,
//                   so that a program that did not end tells where the watch got to:
//                   "MS stopping PID", "MS stopped PID" (or "MS not stopped PID WHY"),
//                   "MS settled", "MS ended PID". Where the display does not answer for a
//                   long while the program gets the signal and goes on all the same, with
//                   "MS unsettled, signal sent to PID" instead of the last two lines.
//   --end-at PATH   the same, the moment PATH exists (looked at every millisecond): a
//                   step of the program's start that leaves a file or folder.
//   --grab W H ...  the first window of CLASS that shows at that size has its picture
//                   written to FIRST.png the moment it first shows (its first frame, read
//                   from the X server at once; under a compositing manager, which paints a
//                   window only once something was drawn into it, the moment it is first
//                   drawn into, where the watch met it before it was mapped), and then,
//                   read every 20 ms while it still
//                   shows, to STILL.png once it has stayed the same for 300 ms (its finished
//                   picture; the one it held longest where it went before, leaving out
//                   pictures wholly transparent):
//                   "MS grabbed first 0xID", "MS grabbed still 0xID". A window of depth 32
//                   is written with its alpha.
//   --black W H OUT.png  the first window of CLASS that shows at that size (for 0 0: the
//                   first larger than 100 x 50, a dialog) has its place on the screen
//                   watched, from then on until 2 s after it hides: the
//                   screen's picture there (what the person sees, composited or not) is
//                   read every 2 ms, and the first one that is mostly black (at least 80%
//                   of its pixels exactly black: a window left as a black block) is written
//                   to OUT.png: "MS black 0xID PERCENT% (shown|hidden)". Once the watch
//                   is over: "MS black-watch over 0xID READS reads at X Y W H" (the place
//                   watched). The root window is
//                   painted grey first (an X server's root is black), so that the desktop
//                   is told from a black block without a compositing manager too.
//   --dark PREFIX   every window of CLASS larger than 100 x 50 has its place, with room
//                   for a shadow around it, watched from its mapping until 2 s after it
//                   hides ("MS dark-watch began 0xID at X Y W H"): read every 4 ms, the
//                   screen there must show nothing darker than the window's own colours
//                   and the desktop's grey allow. A pixel shown darker than both, by more
//                   than a blend or a soft edge makes, is shadowed: a compositing manager's
//                   shadow standing where the window is about to show, under its see-through
//                   pixels, or left behind after it went. Pixels where another window of
//                   CLASS shows are not judged, and the place must show none of the
//                   desktop's other programs. The first read of a window's place with at
//                   least 5% of its judged pixels shadowed is written to PREFIX-0xID.png:
//                   "MS dark 0xID PERCENT% (shown|hidden)"; after its tenth read "MS
//                   dark-watch read 0xID 10 reads"; once a window's watch is over:
//                   "MS dark-watch over 0xID READS reads at X Y W H". The root is painted
//                   grey as for --black.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/shape.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
// The blank stand-ins the program keeps mapped for button, glow and menu windows that show
// nothing are at most this large.
constexpr int kBlankSide = 10;
// The finished picture: read this often, and the same for this long.
constexpr int kStillReadMs = 20;
constexpr int kStillForMs = 300;

Display* d = nullptr;
int shapeEvent = 0;
// The class (WM_CLASS's second part) of the windows judged for showing.
std::string watchedClass;

long Ms() {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kStart).count());
}

int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

Atom atom(const char* name) {
  return XInternAtom(d, name, False);
}

struct Watched {
  std::string klass;  // WM_CLASS's second part, as it was when the watch first met it
  bool mapped = false;
  bool shapeEmpty = false;
  bool shows = false;
  int width = 0, height = 0;
};
std::map<Window, Watched> windows;

// A window's text or atom list property.
std::string text(Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, property, 0, 256, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 8)
    out.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return out;
}

std::vector<unsigned long> longs(Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(d, w, property, 0, 64, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32)
    out.assign(reinterpret_cast<unsigned long*>(data),
               reinterpret_cast<unsigned long*>(data) + count);
  if (data) XFree(data);
  return out;
}

std::string classOf(Window w) {
  XClassHint hint{};
  if (!XGetClassHint(d, w, &hint)) return "";
  std::string out = hint.res_class ? hint.res_class : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return out;
}

std::string nameOf(Window w) {
  std::string name = text(w, atom("_NET_WM_NAME"));
  return name.empty() ? text(w, XA_WM_NAME) : name;
}

bool shapeIsEmpty(Window w) {
  Bool bounding = False, clip = False;
  int bx = 0, by = 0, cx = 0, cy = 0;
  unsigned bw = 0, bh = 0, cw = 0, ch = 0;
  return XShapeQueryExtents(d, w, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch) &&
         bounding && (bw == 0 || bh == 0);
}

std::string details(Window w) {
  const std::vector<unsigned long> pid = longs(w, atom("_NET_WM_PID"));
  bool skip = false;
  for (unsigned long a : longs(w, atom("_NET_WM_STATE")))
    skip = skip || a == atom("_NET_WM_STATE_SKIP_TASKBAR");
  XWindowAttributes a{};
  XGetWindowAttributes(d, w, &a);
  char line[160];
  std::snprintf(line, sizeof line, "pid=%lu skip-taskbar=%d override=%d size=%dx%d",
                pid.empty() ? 0ul : pid[0], skip ? 1 : 0, a.override_redirect ? 1 : 0, a.width,
                a.height);
  return "class=" + classOf(w) + " name=\"" + nameOf(w) + "\" " + line;
}

// A line of the log: the time, what happened, the window (where one did) and more.
void say(const char* what, Window w, const std::string& rest = "") {
  char window[24] = "";
  if (w != None) std::snprintf(window, sizeof window, " 0x%lx", w);
  std::printf("%ld %s%s%s%s\n", Ms(), what, window, rest.empty() ? "" : " ", rest.c_str());
  std::fflush(stdout);
}

void judge(Window w);
void darkMapped(Window w);
void followDrawing(Window w, int width, int height);
void take(const XEvent& e);

// Follows a window from now on: its own structure events, its properties and its shape.
void follow(Window w) {
  if (windows.count(w)) return;
  XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
  XShapeSelectInput(d, w, ShapeNotifyMask);
  Watched& watched = windows[w];
  watched.klass = classOf(w);
  // A window that was mapped before the watch saw it comes in as it stands.
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a)) {
    watched.mapped = a.map_state != IsUnmapped;
    watched.width = a.width;
    watched.height = a.height;
    // A window already mapped may have been drawn into already: it is read as it shows.
    if (!watched.mapped) followDrawing(w, a.width, a.height);
    watched.shapeEmpty = shapeIsEmpty(w);
    if (watched.mapped) say("map", w, details(w));
    if (watched.mapped) darkMapped(w);
    judge(w);
  }
}

void followTree(Window w) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    follow(children[i]);
    followTree(children[i]);
  }
  if (children) XFree(children);
}

// A window's picture as RGBA rows, read from the X server (alpha 255 where it has none).
bool readWindow(Window w, int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a)) return false;
  XImage* image = XGetImage(d, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return false;
  rgba.assign(size_t(width) * size_t(height) * 4, 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long px = XGetPixel(image, x, y);
      uint8_t* o = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      o[0] = uint8_t(px >> 16);
      o[1] = uint8_t(px >> 8);
      o[2] = uint8_t(px);
      if (a.depth == 32) o[3] = uint8_t(px >> 24);
    }
  XDestroyImage(image);
  return true;
}

bool writePng(const char* path, int width, int height, const std::vector<uint8_t>& rgba) {
  png_image out;
  std::memset(&out, 0, sizeof out);
  out.version = PNG_IMAGE_VERSION;
  out.width = png_uint_32(width);
  out.height = png_uint_32(height);
  out.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&out, path, 0, rgba.data(), 0, nullptr) != 0;
}

// The window of the size asked for: its first frame and its finished one.
struct Grab {
  int width = 0, height = 0;
  const char* first = nullptr;
  const char* still = nullptr;
  Window window = None;
  bool done = false;
  std::vector<uint8_t> last, best;
  long lastChange = 0, nextRead = 0, bestHeld = -1;
  // The drawing into each window of that size, followed from the moment the watch met the
  // window (the damage extension's reports), and the windows drawn into since. The report
  // the server makes as it maps a window (of a window manager's mapping it into its
  // frame: the same request, so the same serial as its map event) is no drawing.
  std::map<Window, Damage> damage;
  std::map<Window, bool> drawn;
  std::map<Window, unsigned long> mapSerial;
} grab;
int damageEvent = -1;  // -1: the server has no damage extension

// Follows the drawing into window w where it may be the grabbed one.
void followDrawing(Window w, int width, int height) {
  if (!grab.first || grab.window != None || damageEvent < 0 || width != grab.width ||
      height != grab.height || grab.damage.count(w))
    return;
  grab.damage[w] = XDamageCreate(d, w, XDamageReportNonEmpty);
}

bool compositing() {
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
  return XGetSelectionOwner(d, atom(name)) != None;
}

void grabFirst(Window w) {
  if (!grab.first || grab.window != None) return;
  const Watched& watched = windows[w];
  if (watched.width != grab.width || watched.height != grab.height) return;
  // Under a compositing manager, which paints a window only once something was drawn into
  // it, nothing of it is on the screen before (a window the watch met only once it showed
  // is read at once); without one, the server shows it as it maps it.
  if (compositing() && grab.damage.count(w) && !grab.drawn[w]) return;
  grab.window = w;
  if (!readWindow(w, 0, 0, grab.width, grab.height, grab.last)) {
    grab.done = true;
    return;
  }
  grab.lastChange = grab.nextRead = Ms();
  if (writePng(grab.first, grab.width, grab.height, grab.last)) say("grabbed first", w);
}

bool reading() {
  return grab.window != None && !grab.done;
}

// The finished picture: the one held longest, written once one has been held for the
// whole span or the window no longer shows (a fade changes every picture after it); one
// that shows nothing does not count.
void keepLongestHeld(long at) {
  if (at - grab.lastChange < grab.bestHeld) return;
  // A picture that shows nothing (the window faded out, waiting to go) is no finished one.
  bool showsSomething = false;
  for (size_t i = 3; i < grab.last.size() && !showsSomething; i += 4)
    showsSomething = grab.last[i] != 0;
  if (!showsSomething) return;
  grab.bestHeld = at - grab.lastChange;
  grab.best = grab.last;
}

void writeStill() {
  grab.done = true;
  if (!grab.best.empty() && writePng(grab.still, grab.width, grab.height, grab.best))
    say("grabbed still", grab.window);
}

void grabStill() {
  if (!reading() || Ms() < grab.nextRead) return;
  std::vector<uint8_t> now;
  if (!windows[grab.window].shows || !readWindow(grab.window, 0, 0, grab.width, grab.height, now)) {
    keepLongestHeld(Ms());
    writeStill();
    return;
  }
  const long at = Ms();
  grab.nextRead = at + kStillReadMs;
  if (now != grab.last) {
    keepLongestHeld(at);
    grab.last.swap(now);
    grab.lastChange = at;
  } else if (at - grab.lastChange >= kStillForMs) {
    keepLongestHeld(at);
    writeStill();
  }
}

// A window's place on the screen, read again and again from its first showing until a
// while after it hides, for a black block left where it stood.
struct Black {
  int width = 0, height = 0;
  const char* out = nullptr;
  Window window = None;
  int x = 0, y = 0;
  long hiddenAt = -1, nextRead = 0;
  long reads = 0;
  bool found = false, over = false;
} black;
constexpr long kBlackReadMs = 2;
constexpr long kBlackAfterHideMs = 2000;
constexpr int kBlackPercent = 80;

void blackStart(Window w) {
  if (!black.out || black.window != None) return;
  const Watched& watched = windows[w];
  constexpr int kAnyWidth = 100, kAnyHeight = 50;
  if (black.width && (watched.width != black.width || watched.height != black.height)) return;
  if (!black.width && (watched.width <= kAnyWidth || watched.height <= kAnyHeight)) return;
  Window child = None;
  if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &black.x, &black.y, &child)) return;
  black.window = w;
  black.width = watched.width;
  black.height = watched.height;
  black.nextRead = Ms();
}

bool blackWatching() {
  return black.window != None && !black.over;
}

void blackHidden(Window w) {
  if (w == black.window && black.hiddenAt < 0) black.hiddenAt = Ms();
}

void blackRead() {
  if (!blackWatching() || Ms() < black.nextRead) return;
  const long at = Ms();
  black.nextRead = at + kBlackReadMs;
  if (black.hiddenAt >= 0 && at - black.hiddenAt > kBlackAfterHideMs) {
    black.over = true;
    say("black-watch over", black.window,
        std::to_string(black.reads) + " reads at " + std::to_string(black.x) + " " +
            std::to_string(black.y) + " " + std::to_string(black.width) + " " +
            std::to_string(black.height));
    return;
  }
  if (black.found) return;
  std::vector<uint8_t> rgba;
  if (!readWindow(DefaultRootWindow(d), black.x, black.y, black.width, black.height, rgba)) return;
  ++black.reads;
  size_t dark = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    dark += rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
  const size_t percent = dark * 100 / (rgba.size() / 4);
  if (percent < size_t(kBlackPercent)) return;
  black.found = true;
  writePng(black.out, black.width, black.height, rgba);
  say("black", black.window,
      std::to_string(percent) + "% " + (black.hiddenAt >= 0 ? "hidden" : "shown"));
}

// Places watched for a shadow where none belongs (--dark).
struct Dark {
  Window window = None;
  int x = 0, y = 0;  // the window's corner on the root, as last seen
  int width = 0, height = 0;
  long hiddenAt = -1, nextRead = 0;
  long reads = 0;
  bool found = false, over = false;
};
const char* darkPrefix = nullptr;
std::vector<Dark> darks;
constexpr long kDarkReadMs = 4;
constexpr long kDarkAfterHideMs = 2000;
// Room around the window for a shadow: xcompmgr's reaches 15 pixels left and above and 21
// right and below it.
constexpr int kDarkRoom = 24;
// The desktop's grey (the root as the watch paints it, and as xcompmgr paints a root
// without a picture).
constexpr int kDesktopGrey = 0x80;
// A pixel is shadowed when each of its channels lies this far below both the desktop's
// grey and the window's own colour there; a blend of the two never does, whatever the
// window's alpha.
constexpr int kDarkMargin = 0x30;
// Below this alpha a window's colour is too faint to be known: the desktop's grey is
// expected there.
constexpr int kFaintAlpha = 16;
constexpr int kDarkPercent = 5;
constexpr size_t kDarkLeastPixels = 200;

// Whether window w is one of CLASS's windows that is mapped, other than `except`.
bool otherOfClass(Window w, const Watched& watched, Window except) {
  return w != except && watched.mapped && watched.klass == watchedClass;
}

void darkMapped(Window w) {
  const Watched& watched = windows[w];
  constexpr int kLeastWidth = 100, kLeastHeight = 50;
  if (!darkPrefix || watched.klass != watchedClass || watched.width <= kLeastWidth ||
      watched.height <= kLeastHeight)
    return;
  for (Dark& dark : darks)
    if (dark.window == w && !dark.over) {
      dark.hiddenAt = -1;  // shown again
      return;
    }
  Dark dark;
  Window child = None;
  if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &dark.x, &dark.y, &child)) return;
  dark.window = w;
  dark.width = watched.width;
  dark.height = watched.height;
  dark.nextRead = Ms();
  darks.push_back(dark);
  say("dark-watch began", w,
      "at " + std::to_string(dark.x) + " " + std::to_string(dark.y) + " " +
          std::to_string(dark.width) + " " + std::to_string(dark.height));
}

void darkHidden(Window w) {
  for (Dark& dark : darks)
    if (dark.window == w && dark.hiddenAt < 0) dark.hiddenAt = Ms();
}

// One window of CLASS's pixels over the area (root coordinates): where it shows (alpha at
// least kFaintAlpha, or any pixel of a window without alpha) `covered` is set; with
// `colour`, its colour there (unpremultiplied) is written, and kDesktopGrey where it is
// faint or absent.
void overlay(Window w, int ax, int ay, int aw, int ah, std::vector<uint8_t>& covered,
             std::vector<uint8_t>* colour) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return;
  int wx = 0, wy = 0;
  Window child = None;
  if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &wx, &wy, &child)) return;
  const int x0 = std::max(ax, wx), y0 = std::max(ay, wy);
  const int x1 = std::min(ax + aw, wx + a.width), y1 = std::min(ay + ah, wy + a.height);
  if (x1 <= x0 || y1 <= y0) return;
  XImage* image =
      XGetImage(d, w, x0 - wx, y0 - wy, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned long px = XGetPixel(image, x - x0, y - y0);
      const int alpha = a.depth == 32 ? int(px >> 24) : 255;
      const size_t i = size_t(y - ay) * size_t(aw) + size_t(x - ax);
      if (alpha < kFaintAlpha) continue;
      if (!colour) {
        covered[i] = 1;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const int premultiplied = int((px >> (16 - 8 * c)) & 0xff);
        (*colour)[i * 3 + size_t(c)] = uint8_t(std::min(255, premultiplied * 255 / alpha));
      }
    }
  XDestroyImage(image);
}

void darkRead(Dark& dark) {
  if (dark.over || Ms() < dark.nextRead) return;
  const long at = Ms();
  dark.nextRead = at + kDarkReadMs;
  if (dark.hiddenAt >= 0 && at - dark.hiddenAt > kDarkAfterHideMs) {
    dark.over = true;
    say("dark-watch over", dark.window,
        std::to_string(dark.reads) + " reads at " + std::to_string(dark.x) + " " +
            std::to_string(dark.y) + " " + std::to_string(dark.width) + " " +
            std::to_string(dark.height));
    return;
  }
  if (dark.found) return;
  // The window may have been placed since (a window manager's placement).
  if (dark.hiddenAt < 0) {
    Window child = None;
    XTranslateCoordinates(d, dark.window, DefaultRootWindow(d), 0, 0, &dark.x, &dark.y, &child);
  }
  const int screenW = DisplayWidth(d, DefaultScreen(d)), screenH = DisplayHeight(d, DefaultScreen(d));
  const int ax = std::max(0, dark.x - kDarkRoom), ay = std::max(0, dark.y - kDarkRoom);
  const int aw = std::min(screenW, dark.x + dark.width + kDarkRoom) - ax;
  const int ah = std::min(screenH, dark.y + dark.height + kDarkRoom) - ay;
  if (aw <= 0 || ah <= 0) return;
  std::vector<uint8_t> screen;
  if (!readWindow(DefaultRootWindow(d), ax, ay, aw, ah, screen)) return;
  constexpr long kReadsTold = 10;
  if (++dark.reads == kReadsTold)
    say("dark-watch read", dark.window, std::to_string(kReadsTold) + " reads");
  const size_t count = size_t(aw) * size_t(ah);
  std::vector<uint8_t> colour(count * 3, uint8_t(kDesktopGrey)), covered(count, 0);
  if (dark.hiddenAt < 0) overlay(dark.window, ax, ay, aw, ah, covered, &colour);
  for (const auto& [w, watched] : windows)
    if (otherOfClass(w, watched, dark.window)) overlay(w, ax, ay, aw, ah, covered, nullptr);
  size_t judged = 0, shadowed = 0;
  for (size_t i = 0; i < count; ++i) {
    if (covered[i]) continue;
    ++judged;
    bool below = true;
    for (int c = 0; c < 3 && below; ++c) {
      const int shown = screen[i * 4 + size_t(c)];
      below = shown + kDarkMargin < std::min<int>(kDesktopGrey, colour[i * 3 + size_t(c)]);
    }
    shadowed += below;
  }
  if (judged < kDarkLeastPixels || shadowed * 100 < judged * size_t(kDarkPercent)) return;
  dark.found = true;
  char path[4096];
  std::snprintf(path, sizeof path, "%s-0x%lx.png", darkPrefix, dark.window);
  writePng(path, aw, ah, screen);
  say("dark", dark.window,
      std::to_string(shadowed * 100 / judged) + "% " + (dark.hiddenAt >= 0 ? "hidden" : "shown"));
}

bool darkWatching() {
  for (const Dark& dark : darks)
    if (!dark.over) return true;
  return false;
}

long darkNextRead() {
  long next = -1;
  for (const Dark& dark : darks)
    if (!dark.over) next = next < 0 ? dark.nextRead : std::min(next, dark.nextRead);
  return next;
}

// The session end the test asks for: the program's id comes on standard input.
struct End {
  long afterMs = -1;
  const char* path = nullptr;
  struct stat program {};  // the program's file
  pid_t pid = 0;
  bool running = false;  // the process runs the program's file
  long at = 0;
  bool sent = false;
} end;

void readProgram() {
  char line[32] = {};
  const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
  if (n <= 0) {
    end.afterMs = -1;  // nobody will say: nothing to end
    say("no program", None, n < 0 ? std::strerror(errno) : "(its input ended)");
    return;
  }
  end.pid = pid_t(std::atol(line));
  say("started", None, std::to_string(end.pid));
}

// The process's state letter in /proc/PID/stat (T once it is stopped, Z once it has
// ended), or 'X' where it is gone.
char stateOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return 'X';
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* paren = read ? std::strrchr(line, ')') : nullptr;
  return paren && paren[1] == ' ' && paren[2] != '\0' ? paren[2] : 'X';
}

// Waits until the process has stopped (or is gone), for at most kMostMs: its state
// letter then.
char waitStopped(pid_t pid) {
  constexpr long kMostMs = 2000;
  const long began = Ms();
  char state = stateOf(pid);
  while (!std::strchr("TtZX", state) && Ms() - began < kMostMs) {
    usleep(1000);
    state = stateOf(pid);
  }
  return state;
}

// Whether the process runs the program's file (its executable is that file).
bool runsProgram(pid_t pid) {
  char exe[64];
  std::snprintf(exe, sizeof exe, "/proc/%d/exe", int(pid));
  struct stat file {};
  return stat(exe, &file) == 0 && file.st_dev == end.program.st_dev &&
         file.st_ino == end.program.st_ino;
}

// Looks whether the process the test started runs the program yet: the moment of the end
// is counted from then on.
void awaitProgram() {
  if (end.pid <= 0 || end.running) return;
  if (runsProgram(end.pid)) {
    end.running = true;
    end.at = Ms() + end.afterMs;
    say("running", None, std::to_string(end.pid));
  } else if (std::strchr("ZX", stateOf(end.pid))) {
    say("gone", None, std::to_string(end.pid));
    end.pid = 0;
    end.afterMs = -1;  // nothing to end
  }
}

// Takes in the display's events until none has come for a while (the server and the
// window manager have done what the stopped program asked for), at most a few seconds.
void settle() {
  constexpr long kQuietMs = 200;
  constexpr long kMostMs = 3000;
  const long began = Ms();
  long last = Ms();
  while (Ms() - last < kQuietMs && Ms() - began < kMostMs) {
    XSync(d, False);
    bool any = false;
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      take(e);
      any = true;
    }
    if (any) last = Ms();
    pollfd display{ConnectionNumber(d), POLLIN, 0};
    poll(&display, 1, 10);
  }
}

// The last resort of the end: where the display has not let the watch settle for this
// long (a client holds the server, or the server does not answer), a timer sends the
// program the signal and resumes it, so that it is never left stopped. The test reads
// the line that says so as a watch that could not do its work.
constexpr unsigned kUnsettledSeconds = 20;
volatile sig_atomic_t unsettledPid = 0;
volatile sig_atomic_t unsettledSent = 0;

// N's digits at OUT (N >= 0); the end of them. Safe in a signal handler.
char* putNumber(char* out, long n) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

void onUnsettled(int) {
  const int savedErrno = errno;
  const pid_t pid = pid_t(unsettledPid);
  if (pid > 0) {
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    unsettledSent = 1;
    static const char kWhat[] = " unsettled, signal sent to ";
    char line[96];
    char* at = putNumber(line, Ms());
    std::memcpy(at, kWhat, sizeof kWhat - 1);
    at = putNumber(at + sizeof kWhat - 1, pid);
    *at++ = '\n';
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line, size_t(at - line));
  }
  errno = savedErrno;
}

void endProgram() {
  if (end.pid <= 0 || !end.running || end.sent || Ms() < end.at) return;
  if (end.path && access(end.path, F_OK) != 0) {
    end.at = Ms() + 1;
    return;
  }
  end.sent = true;
  const std::string pid = std::to_string(end.pid);
  // The program is stopped first, and the display given time to take in everything the
  // program sent before (a window manager reparents and maps a window the program asked
  // to map some milliseconds later, longer on a busy machine). Only then is the end asked
  // for, and the program resumed: it takes the signal before it runs on. So every window
  // that comes after "ended" was asked for after the program got the signal, and one
  // asked for just before it never shows up after the line.
  say("stopping", None, pid);
  if (kill(end.pid, SIGSTOP) != 0) {
    say("not stopped", None, pid + " " + std::strerror(errno));
    return;
  }
  const char state = waitStopped(end.pid);
  if (state == 'T' || state == 't')
    say("stopped", None, pid);
  else
    say("not stopped", None, pid + " state " + state);
  unsettledSent = 0;
  unsettledPid = end.pid;
  alarm(kUnsettledSeconds);
  settle();
  alarm(0);  // a signal of the timer already due comes before this returns
  unsettledPid = 0;
  if (unsettledSent) return;
  say("settled", None);
  if (kill(end.pid, SIGTERM) == 0)
    say("ended", None, pid);
  else
    say("not ended", None, pid + " " + std::strerror(errno));
  kill(end.pid, SIGCONT);
}

// How long the main loop may wait for the display: until the next read of the grabbed
// window or the end's moment, else for ever.
int waitMs() {
  long until = -1;
  if (reading()) until = grab.nextRead;
  if (blackWatching()) until = until < 0 ? black.nextRead : std::min(until, black.nextRead);
  if (darkWatching()) until = until < 0 ? darkNextRead() : std::min(until, darkNextRead());
  if (end.pid > 0 && !end.sent) {
    // Until the process runs the program, looked at every millisecond.
    const long at = end.running ? end.at : Ms() + 1;
    until = until < 0 ? at : std::min(until, at);
  }
  return until < 0 ? -1 : int(std::max(0L, until - Ms()));
}

// Says when a window of the class comes to show something or stops.
void judge(Window w) {
  Watched& watched = windows[w];
  const bool shows = watched.mapped && !watched.shapeEmpty &&
                     (watched.width > kBlankSide || watched.height > kBlankSide) &&
                     classOf(w) == watchedClass;
  if (shows == watched.shows) return;
  watched.shows = shows;
  say(shows ? "shows" : "hides", w, shows ? details(w) : "");
  if (shows) grabFirst(w);
  if (shows) blackStart(w);
  if (!shows) blackHidden(w);
}

void take(const XEvent& e) {
  switch (e.type) {
    case CreateNotify:
      follow(e.xcreatewindow.window);
      break;
    case MapNotify:
      // Each window's own event; the same map seen by its parent is left out.
      if (e.xmap.event != e.xmap.window) break;
      windows[e.xmap.window].mapped = true;
      grab.mapSerial[e.xmap.window] = e.xmap.serial;
      windows[e.xmap.window].klass = classOf(e.xmap.window);
      say("map", e.xmap.window, details(e.xmap.window));
      darkMapped(e.xmap.window);
      judge(e.xmap.window);
      break;
    case UnmapNotify:
      if (e.xunmap.event != e.xunmap.window) break;
      windows[e.xunmap.window].mapped = false;
      say("unmap", e.xunmap.window);
      darkHidden(e.xunmap.window);
      judge(e.xunmap.window);
      break;
    case ReparentNotify:
      if (e.xreparent.event != e.xreparent.window) break;
      say("reparent", e.xreparent.window, [&] {
        char parent[24];
        std::snprintf(parent, sizeof parent, "0x%lx", e.xreparent.parent);
        return std::string(parent);
      }());
      break;
    case ConfigureNotify:
      if (e.xconfigure.event != e.xconfigure.window) break;
      windows[e.xconfigure.window].width = e.xconfigure.width;
      windows[e.xconfigure.window].height = e.xconfigure.height;
      if (!windows[e.xconfigure.window].mapped)
        followDrawing(e.xconfigure.window, e.xconfigure.width, e.xconfigure.height);
      judge(e.xconfigure.window);
      break;
    case DestroyNotify:
      if (e.xdestroywindow.event != e.xdestroywindow.window) break;
      if (windows[e.xdestroywindow.window].shows) say("hides", e.xdestroywindow.window);
      blackHidden(e.xdestroywindow.window);
      darkHidden(e.xdestroywindow.window);
      windows.erase(e.xdestroywindow.window);
      break;
    case PropertyNotify:
      if (e.xproperty.atom == atom("_NET_WM_STATE") || e.xproperty.atom == atom("_NET_WM_NAME"))
        say("state", e.xproperty.window, details(e.xproperty.window));
      break;
    default:
      if (damageEvent >= 0 && e.type == damageEvent + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(e);
        auto it = grab.damage.find(damage.drawable);
        if (it == grab.damage.end()) break;
        XDamageSubtract(d, it->second, None, None);
        if (grab.drawn[damage.drawable]) break;
        auto mapped = grab.mapSerial.find(damage.drawable);
        if (mapped != grab.mapSerial.end() && mapped->second == damage.serial) break;
        grab.drawn[damage.drawable] = true;
        if (windows[damage.drawable].shows) grabFirst(damage.drawable);
        break;
      }
      if (e.type == shapeEvent) {
        const auto& shape = reinterpret_cast<const XShapeEvent&>(e);
        if (shape.kind != ShapeBounding) break;
        Watched& watched = windows[shape.window];
        const bool empty = shapeIsEmpty(shape.window);
        if (empty == watched.shapeEmpty) break;
        watched.shapeEmpty = empty;
        say("shape", shape.window, empty ? "empty" : "set");
        judge(shape.window);
      }
  }
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: map_watch CLASS [(--end-after MS | --end-at PATH) --program FILE] [--grab "
               "W H FIRST.png STILL.png] [--black W H OUT.png] [--dark PREFIX]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) usage();
  watchedClass = argv[1];
  bool program = false;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--end-after" && i + 1 < argc) {
      end.afterMs = std::atol(argv[++i]);
      if (end.afterMs < 0) usage();
    } else if (option == "--end-at" && i + 1 < argc) {
      end.afterMs = 0;
      end.path = argv[++i];
    } else if (option == "--program" && i + 1 < argc) {
      if (stat(argv[++i], &end.program) != 0) usage();
      program = true;
    } else if (option == "--grab" && i + 4 < argc) {
      grab.width = std::atoi(argv[++i]);
      grab.height = std::atoi(argv[++i]);
      grab.first = argv[++i];
      grab.still = argv[++i];
      if (grab.width <= 0 || grab.height <= 0) usage();
    } else if (option == "--black" && i + 3 < argc) {
      black.width = std::atoi(argv[++i]);
      black.height = std::atoi(argv[++i]);
      black.out = argv[++i];
      if (black.width < 0 || black.height < 0 || (black.width == 0) != (black.height == 0)) usage();
    } else if (option == "--dark" && i + 1 < argc) {
      darkPrefix = argv[++i];
    } else {
      usage();
    }
  }
  if (end.afterMs >= 0 && !program) usage();
  struct sigaction unsettled {};
  unsettled.sa_handler = onUnsettled;
  sigemptyset(&unsettled.sa_mask);
  unsettled.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &unsettled, nullptr);
  d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "map_watch: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  int shapeError = 0;
  if (!XShapeQueryExtension(d, &shapeEvent, &shapeError)) {
    std::fprintf(stderr, "map_watch: the X server has no shape extension\n");
    return 2;
  }
  int damageError = 0;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) damageEvent = -1;
  const Window root = DefaultRootWindow(d);
  if (black.out || darkPrefix) {
    XColor grey{};
    grey.red = grey.green = grey.blue = 0x8000;
    if (XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &grey)) {
      XSetWindowBackground(d, root, grey.pixel);
      XClearWindow(d, root);
    }
  }
  XSelectInput(d, root, SubstructureNotifyMask);
  XGrabServer(d);  // the windows already there, and nothing made meanwhile missed
  followTree(root);
  XUngrabServer(d);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  pollfd watched[2] = {{ConnectionNumber(d), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      take(e);
    }
    grabStill();
    blackRead();
    for (Dark& dark : darks) darkRead(dark);
    awaitProgram();
    endProgram();
    const nfds_t count = end.afterMs >= 0 && end.pid == 0 ? 2 : 1;
    if (poll(watched, count, waitMs()) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if ((watched[0].revents & (POLLHUP | POLLERR)) != 0) return 0;
    if (count == 2 && watched[1].revents != 0) readProgram();
  }
}
