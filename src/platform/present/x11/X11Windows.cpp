#include "Product.h"
#include "platform/Compositor.h"
#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SessionEnd.h"
#include "platform/Taskbar.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"

// X headers last: they define macros (None, Bool, Status) the platform's names must not
// meet.
#include "platform/present/x11/X11Windows.h"
#include "platform/present/ChangedPixels.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstring>

namespace win::x11 {

using detail::getWnd;
using detail::Wnd;
using detail::wm;

namespace {

// Where no compositing manager runs, a pixel shows when its alpha (times the window's
// constant alpha) reaches half.
constexpr int kShapeThreshold = 128;
// Requests for a place that the window manager has not answered yet; older ones are
// forgotten (an answer to them no longer matters).
constexpr size_t kMaxPendingConfigures = 16;
// The _MOTIF_WM_HINTS record: flags, functions, decorations, input mode, status.
constexpr long kMotifHintsDecorations = 2;
// Stacking is looked at again after a desktop restack no sooner than this.
constexpr uint64_t kRestackIntervalMs = 50;
// After asking the window manager for the focus, other focus changes are not taken as
// the user's until the asked-for window has it or the user presses something, and at
// most for this long (a window manager may refuse the request).
constexpr uint64_t kFocusRequestMs = 5000;
// A focus the window manager gives a window mapped without activation before the user
// presses anything is the window manager's own doing (focus-new-windows rules), not the
// user's: choosing a window takes a click or a key. A desktop that activates windows
// without input (a pager driven by a script) is followed again after this long.
constexpr uint64_t kQuietMapMs = 5000;
// The opacity a window is given before it is mapped under a compositing manager (see
// holdPicture): one step below fully opaque, which no compositing manager shows otherwise.
constexpr long kNearlyOpaque = long(0xFFFFFFFEu);
// _NET_WM_STATE actions.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// _NET_ACTIVE_WINDOW source: a normal application.
constexpr long kSourceApplication = 1;
// _NET_ACTIVE_WINDOW source: a taskbar or pager, at the person's request.
constexpr long kSourcePager = 2;

// Whether the person's latest choice waits in Xlib's queue (read from the server, not yet
// handled): a press anywhere on the desktop (the raw events of XInput 2), or a taskbar's
// or pager's request to activate a window (sent to the root window, where the program
// hears it too).
struct ChoiceLook {
  Atom activeWindow;
  int xiOpcode;
  bool found;
};
bool choiceQueued(const Connection& c) {
  ChoiceLook look{c.atoms.netActiveWindow, c.haveXi2 ? c.xiOpcode : -1, false};
  XEvent e;
  // The predicate takes no event: the queue stays as it is.
  XCheckIfEvent(
      c.dpy, &e,
      [](Display*, XEvent* event, XPointer arg) -> Bool {
        auto& l = *reinterpret_cast<ChoiceLook*>(arg);
        if (event->type == GenericEvent && event->xcookie.extension == l.xiOpcode &&
            (event->xcookie.evtype == XI_RawKeyPress || event->xcookie.evtype == XI_RawButtonPress))
          l.found = true;
        if (event->type == ClientMessage && event->xclient.message_type == l.activeWindow &&
            event->xclient.data.l[0] == kSourcePager)
          l.found = true;
        return False;
      },
      reinterpret_cast<XPointer>(&look));
  return look.found;
}

inline uint32_t div255(uint32_t x) {
  uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

bool isEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// The kind of X window a top-level window gets.
enum class Kind { Normal, Dialog, Frame, Menu, Tooltip, Glow };

Kind kindOf(const Wnd& w) {
  bool transparent = (w.exStyle & WS_EX_TRANSPARENT) != 0;
  bool neverActive = (w.style & WS_CHILD) || (w.exStyle & WS_EX_NOACTIVATE);
  bool topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
  if (transparent) return topmost ? Kind::Tooltip : Kind::Glow;
  if (neverActive) return topmost ? Kind::Menu : Kind::Frame;
  return w.owner ? Kind::Dialog : Kind::Normal;
}

bool overrideRedirect(Kind k) {
  return k == Kind::Tooltip || k == Kind::Glow || k == Kind::Menu;
}

// Rows of a mask as rectangles: runs of set pixels, rows with the same runs joined. A
// pixel is set where its alpha (faded by the constant alpha) reaches the threshold.
std::vector<XRectangle> maskRects(const Surface& s, bool opaque, BYTE ca, int threshold) {
  std::vector<XRectangle> out;
  std::vector<std::pair<int, int>> runs, prev;
  size_t prevStart = 0;
  for (int y = 0; y < s.height; ++y) {
    runs.clear();
    const uint8_t* row = s.row(y);
    int start = -1;
    for (int x = 0; x <= s.width; ++x) {
      bool on = false;
      if (x < s.width) {
        uint32_t a = opaque ? 255u : row[size_t(x) * 4 + 3];
        on = int(div255(a * ca)) >= threshold;
      }
      if (on && start < 0) start = x;
      if (!on && start >= 0) {
        runs.emplace_back(start, x);
        start = -1;
      }
    }
    if (y > 0 && runs == prev) {
      for (size_t i = prevStart; i < out.size(); ++i) ++out[i].height;
      continue;
    }
    prevStart = out.size();
    for (auto [a, b] : runs)
      out.push_back(XRectangle{short(a), short(y), (unsigned short)(b - a), 1});
    prev = runs;
  }
  return out;
}

// Cuts rectangles down to their parts inside r, dropping those wholly outside.
void clipRects(std::vector<XRectangle>& rects, const RECT& r) {
  size_t kept = 0;
  for (const XRectangle& x : rects) {
    int l = std::max<int>(x.x, r.left), t = std::max<int>(x.y, r.top);
    int rt = std::min<int>(x.x + x.width, r.right), b = std::min<int>(x.y + x.height, r.bottom);
    if (rt <= l || b <= t) continue;
    rects[kept++] =
        XRectangle{short(l), short(t), (unsigned short)(rt - l), (unsigned short)(b - t)};
  }
  rects.resize(kept);
}

bool sameRects(const std::vector<XRectangle>& a, const std::vector<XRectangle>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
        a[i].height != b[i].height)
      return false;
  return true;
}

// Brings `shown`, the copy of the pixels last uploaded, in step with `src` and returns the
// rectangle that changed: the whole picture when `whole`, else the changed rows and the
// columns that changed in them (empty when nothing did).
RECT TakeChangedPixels(Surface& shown, const Surface& src, bool whole) {
  if (!whole) return win::TakeChangedPixels(shown, src);
  shown = src;
  return RECT{0, 0, src.width, src.height};
}

// Writes the pixels of `src` inside `dirty` into `image` as the window shows them: on the
// alpha visual premultiplied and faded by the constant alpha `ca`; else with the alpha
// left to the window's shape.
void ConvertPixels(XImage* image, const Surface& src, const RECT& dirty, bool argb, BYTE ca,
                   bool opaque) {
  bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (int y = dirty.top; y < dirty.bottom; ++y) {
    const uint8_t* s = src.row(y) + size_t(dirty.left) * 4;
    uint32_t* d =
        reinterpret_cast<uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line)) +
        dirty.left;
    for (int x = dirty.left; x < dirty.right; ++x, s += 4) {
      uint32_t b = s[0], g = s[1], r = s[2], a = opaque ? 255u : s[3];
      uint32_t px;
      if (argb) {
        // Premultiplied, faded by the constant alpha.
        if (ca != 255) {
          b = div255(b * ca);
          g = div255(g * ca);
          r = div255(r * ca);
          a = div255(a * ca);
        }
        px = (a << 24) | (r << 16) | (g << 8) | b;
      } else if (a == 0) {
        px = 0;
      } else {
        // The shape decides what shows; shown pixels get their own colour back.
        if (a != 255) {
          b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
          g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
          r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        }
        px = (r << 16) | (g << 8) | b;
      }
      if (direct)
        *d++ = px;
      else
        XPutPixel(image, x, y, px);
    }
  }
}

// Whether a picture shows nothing: a constant alpha of 0, or every pixel fully
// transparent.
bool PictureShowsNothing(const Surface& s, BYTE alpha, bool opaque) {
  if (alpha == 0) return true;
  if (opaque) return s.width <= 0 || s.height <= 0;
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* row = s.row(y);
    for (int x = 0; x < s.width; ++x)
      if (row[size_t(x) * 4 + 3] != 0) return false;
  }
  return true;
}

// Whether the window stands in the band of top-most windows.
bool topmostBand(HWND h) {
  Wnd* w = getWnd(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

}  // namespace

// The shared-memory (or plain) image a window's changes are staged in.
struct WindowMirror::Staging {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
  int width = 0;
  int height = 0;
};

struct WindowMirror::Mirror {
  HWND hwnd = 0;
  Window xid = 0;
  Pixmap content = 0;
  GC gc = nullptr;
  int pixW = 0, pixH = 0;
  Kind kind = Kind::Normal;
  bool argb = false;
  bool mapped = false;      // asked to be mapped (and not withdrawn)
  bool viewable = false;    // the server says it is mapped
  bool wantIconic = false;  // minimised, as last told to the desktop
  // Until then the window manager's minimising or restoring waits for the program to
  // follow it (a skinned window fades out first) instead of being undone.
  uint64_t desktopStateUntil = 0;
  // A restore without activation asked of the window manager (leaving the hidden state),
  // until then; a window manager that has not restored the window by then is sent the
  // map request instead.
  uint64_t quietRestoreUntil = 0;
  // A withdrawn window is mapped again only once the window manager has let it go (or
  // this time has passed): mapped earlier, the window manager's late clean-up of the
  // withdrawal would take the state it was given for the new mapping away.
  uint64_t withdrawnUntil = 0;
  // A window with per-pixel alpha that a window manager framed is made fully transparent
  // (_NET_WM_WINDOW_OPACITY 0, which the window manager gives its frame) before it is
  // withdrawn, and withdrawn once its frame says so and the compositing manager has taken
  // that in, or at this time: withdrawn at once, the frame stood a moment longer than the
  // window, and a compositing manager showed its empty inside as a black block; withdrawn
  // before the compositing manager read the frame's transparency, it read it from a frame
  // already gone, took the frame as opaque and showed the same block.
  bool veiled = false;
  uint64_t veilUntil = 0;
  // The compositing manager's catching up, once asked for (see veilTaken).
  std::optional<uint64_t> veilTicket;
  uint64_t mappedAt = 0;  // when the map was asked for
  // Under a compositing manager a window newly on the screen has its opacity told (fully
  // opaque, which changes nothing of its look) once the compositing manager watches its
  // top window and has caught up (the ticket), and its place is painted again once the
  // top window carries it, until this time at most (0: nothing to do). xcompmgr makes a
  // shadow for a window it meets before it knows the window's alpha (a window manager's
  // frame placed before it is mapped), keeps it while the window shows, however faded,
  // and draws it under the window's see-through pixels (a calculator dimmed by its own
  // shadow); told the opacity, it looks at the window again and drops that shadow.
  uint64_t tellOpacityUntil = 0;
  std::optional<uint64_t> opacityTicket;
  bool opacityTold = false;
  // Under a compositing manager a window newly mapped has no background (nothing is drawn
  // into it, so the compositing manager, which paints a window only once something was
  // drawn into it, shows nothing of it, its shadow neither) until its opacity has been
  // told and taken in (see tellOpacity); then its picture is put in. Drawn at once, it
  // showed for up to a second on a busy machine as a dark block (the shadow made for the
  // window, or the window manager's frame, before the compositing manager knew its alpha,
  // under the still transparent window), and a window shown faded (the splash, its glow)
  // stood dimmed. A window the desktop does not manage waits one round of the compositing
  // manager's (a few milliseconds).
  bool pictureHeld = false;
  // The compositing manager's catching up with the picture put in (see releasePicture).
  std::optional<uint64_t> drawnTicket;
  Window frame = 0;       // the root's child that holds it (0: not known)
  // The parent as the events read so far tell it: the root until a ReparentNotify says
  // otherwise. An event tells of the window as it stood when the X server made it; the
  // X server's tree now may differ (a window manager may have framed the window since).
  Window parent = 0;
  RECT sent{};              // place and size as last asked for, root coordinates
  // The request number of the last place asked for: an event the X server made before it
  // took that request in tells an older place.
  unsigned long sentSerial = 0;
  // Places asked of the window manager and not answered yet, with their request numbers.
  struct Request {
    RECT rect;
    unsigned long serial;
  };
  std::deque<Request> pending;
  // Hints as last set.
  bool hintsSet = false;
  std::string title;
  Window transientFor = 0;
  bool above = false;
  bool skipTaskbar = false;
  bool sizable = false;
  bool normalHintsSet = false;
  HICON icon = 0;  // the big and small icons last written into _NET_WM_ICON
  HICON smallIcon = 0;
  bool acceptsFocus = true;
  // Pixels as last uploaded.
  uint64_t generation = 0;
  Surface shown;
  BYTE shownAlpha = 255;
  bool shownOpaque = true;
  bool haveShown = false;
  // Every pixel of the picture as last uploaded is fully transparent (or its constant
  // alpha is 0): the window shows nothing.
  bool shownNothing = false;
  std::vector<XRectangle> bounding, input;
  bool boundingSet = false, inputSet = false;
  // Until when a focus the window manager gives the window is its own doing: the window
  // was mapped without being the program's active window, and the user has pressed
  // nothing since.
  uint64_t quietMapUntil = 0;
  // The window's latest focus came within that span.
  bool quietFocus = false;
  // Mapped without activation and not yet seen mapped: the span is counted again from the
  // map itself, since the window manager focuses a new window as it maps it, which on a
  // loaded desktop comes well after the request.
  bool quietMapPending = false;
  // Whether the shapes were made for a window that lets the mouse through, and the part
  // that still takes it then.
  bool shapedTransparent = false;
  RECT shapedMouseRect{};
  // The shapes are to be given again: a window manager took the window into a frame of
  // its own and follows the shapes it is told of from then on.
  bool reshape = false;
  // The program placed the window wholly outside the screen: the X window stays where it
  // was and shows nothing (see parks).
  bool parked = false;
  Staging staging;
};

WindowMirror::~WindowMirror() {
  destroyAll();
}

void WindowMirror::setCompositing(bool on) {
  if (on == compositing_ && !mirrors_.empty()) return;
  compositing_ = on;
  barrier_.enable(compositing_ && rootChangesTold_);
  // The visual is fixed when a window is made: make them all again.
  destroyAll();
  stackingDirty_ = true;
}

void WindowMirror::setRootChangesTold(bool told) {
  rootChangesTold_ = told;
  barrier_.enable(compositing_ && rootChangesTold_);
}

void WindowMirror::destroyAll() {
  barrier_.stop();
  for (auto& [h, m] : mirrors_) {
    destroy(*m);
    delete m;
  }
  mirrors_.clear();
  finishVeiledDestroys(true);
  finishRepaints(true);
  byXid_.clear();
  lastOrder_.clear();
  lastSeen_.clear();
  lastRequested_ = false;
  releaseGrabs();
}

void WindowMirror::releaseGrabs() {
  if (grabbed_ && c_.live()) XUngrabPointer(c_.dpy, CurrentTime);
  if (keyboardGrabbed_ && c_.live()) XUngrabKeyboard(c_.dpy, CurrentTime);
  grabbed_ = 0;
  keyboardGrabbed_ = false;
}

HWND WindowMirror::hwndOf(Window xid) const {
  auto it = byXid_.find(xid);
  return it == byXid_.end() ? 0 : it->second;
}

Window WindowMirror::xidOf(HWND hwnd) const {
  auto it = mirrors_.find(hwnd);
  return it == mirrors_.end() ? 0 : it->second->xid;
}

HWND WindowMirror::windowOfFocus(Window focus) const {
  return hwndOf(focus);
}

bool WindowMirror::focusedQuietly(HWND hwnd) const {
  auto it = mirrors_.find(hwnd);
  return it != mirrors_.end() && it->second->quietFocus;
}

void WindowMirror::focusSeen(Window xid) {
  lastFocusIn_ = xid;
  if (xid == focusAsked_) focusAsked_ = 0;
  HWND hwnd = hwndOf(xid);
  if (!hwnd) return;
  Mirror& m = *mirrors_.at(hwnd);
  m.quietFocus = GetTickCount64() < m.quietMapUntil;
}

void WindowMirror::userPressed() {
  // The press comes before any focus change it causes: from here on, focus changes may
  // be the user's choice.
  focusAsked_ = 0;
  for (auto& [h, m] : mirrors_)
    if (!m->quietMapPending) m->quietMapUntil = 0;
}

bool WindowMirror::focusRequestPending(Window focus) {
  if (!focusAsked_) return false;
  if (focus == focusAsked_ || GetTickCount64() >= focusAskedUntil_) {
    focusAsked_ = 0;
    return false;
  }
  return true;
}

uint64_t WindowMirror::framesDeliveredFor(HWND hwnd) const {
  auto it = deliveredPerWindow_.find(hwnd);
  return it == deliveredPerWindow_.end() ? 0 : it->second;
}

void WindowMirror::coverage(std::vector<uint8_t>& mask, const RECT& area) const {
  const int width = std::max<int>(0, area.right - area.left);
  const int height = std::max<int>(0, area.bottom - area.top);
  mask.assign(size_t(width) * size_t(height), 0);
  for (auto& [h, m] : mirrors_) {
    if (!m->mapped || m->wantIconic || !m->haveShown) continue;
    const RECT& r = m->sent;
    const int x0 = std::max<int>(r.left, area.left);
    const int x1 = std::min({int(r.right), int(area.right), int(r.left) + m->shown.width});
    const int y0 = std::max<int>(r.top, area.top);
    const int y1 = std::min({int(r.bottom), int(area.bottom), int(r.top) + m->shown.height});
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = m->shown.row(y - r.top);
      uint8_t* out = mask.data() + size_t(y - area.top) * size_t(width);
      for (int x = x0; x < x1; ++x)
        if (m->shownOpaque || row[size_t(x - r.left) * 4 + 3] != 0) out[x - area.left] = 1;
    }
  }
}

void WindowMirror::setCursor(::Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (!c_.live()) return;
  for (auto& [h, m] : mirrors_)
    if (m->xid) XDefineCursor(c_.dpy, m->xid, cursor);
}

WindowMirror::Mirror* WindowMirror::ensure(HWND hwnd) {
  auto it = mirrors_.find(hwnd);
  if (it != mirrors_.end()) return it->second;
  Wnd* w = getWnd(hwnd);
  if (!w || w->parent) return nullptr;
  auto* m = new Mirror;
  m->hwnd = hwnd;
  m->kind = kindOf(*w);
  mirrors_[hwnd] = m;
  create(*m);
  return m;
}

void WindowMirror::create(Mirror& m) {
  if (!c_.live()) return;
  Wnd* w = getWnd(m.hwnd);
  RECT r = w ? w->rect : RECT{0, 0, 1, 1};
  int width = std::max<int>(1, r.right - r.left), height = std::max<int>(1, r.bottom - r.top);
  if (w && (w->style & WS_MINIMIZE)) {
    r = w->normalRect;
    width = std::max<int>(1, r.right - r.left);
    height = std::max<int>(1, r.bottom - r.top);
  }
  m.argb = compositing_ && c_.argbVisual;
  XSetWindowAttributes a{};
  a.override_redirect = overrideRedirect(m.kind) ? True : False;
  a.background_pixmap = None;
  a.border_pixel = 0;
  a.colormap = m.argb ? c_.argbColormap : c_.defaultColormap;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = StructureNotifyMask | PropertyChangeMask | ButtonPressMask |
                 ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                 KeyPressMask | KeyReleaseMask | FocusChangeMask;
  m.xid = XCreateWindow(c_.dpy, c_.root, r.left, r.top, unsigned(width), unsigned(height), 0,
                        m.argb ? 32 : c_.defaultDepth, InputOutput,
                        m.argb ? c_.argbVisual : c_.defaultVisual,
                        CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWColormap |
                            CWBitGravity | CWEventMask,
                        &a);
  m.sent = RECT{r.left, r.top, r.left + width, r.top + height};
  m.frame = 0;
  m.parent = c_.root;
  m.parked = parks(m, m.sent);
  if (!c_.live()) return;
  byXid_[m.xid] = m.hwnd;
  m.gc = XCreateGC(c_.dpy, m.xid, 0, nullptr);
  if (cursor_) XDefineCursor(c_.dpy, m.xid, cursor_);

  setFixedProperties(m);
  m.hintsSet = false;
  m.normalHintsSet = false;
  m.haveShown = false;
  m.shownNothing = false;
  m.pictureHeld = false;
  m.drawnTicket.reset();
  m.generation = 0;
  m.mapped = m.viewable = false;
  m.wantIconic = false;
  m.pending.clear();
  m.boundingSet = m.inputSet = false;
  m.bounding.clear();
  m.input.clear();
  if (m.parked) updateShapes(m);
  updateHints(m, true);
}

// What never changes for the window: its class, protocols, process, program handle, group
// leader, decorations and type.
void WindowMirror::setFixedProperties(Mirror& m) {
  XClassHint cls{};
  std::string name = Product::kProgramName, klass = Product::kWindowClass;
  cls.res_name = name.data();
  cls.res_class = klass.data();
  XSetClassHint(c_.dpy, m.xid, &cls);
  Atom protocols[] = {c_.atoms.wmDeleteWindow, c_.atoms.netWmPing};
  XSetWMProtocols(c_.dpy, m.xid, protocols, 2);
  c_.setCardinals(m.xid, c_.atoms.netWmPid, {long(getpid())});
  c_.setCardinals(m.xid, c_.atoms.orvelHwnd, {long(m.hwnd)});
  c_.setWindowProperty(m.xid, c_.atoms.wmClientLeader, c_.leader);
  // No decorations: every window of the program draws its own frame.
  const long motif[5] = {kMotifHintsDecorations, 0, 0, 0, 0};
  c_.setProperty32(m.xid, c_.atoms.motifWmHints, c_.atoms.motifWmHints, motif, 5);
  Atom type = c_.atoms.typeNormal;
  switch (m.kind) {
    case Kind::Normal:
      type = c_.atoms.typeNormal;
      break;
    case Kind::Dialog:
      type = c_.atoms.typeDialog;
      break;
    case Kind::Frame:
    case Kind::Glow:
      type = c_.atoms.typeUtility;
      break;
    case Kind::Menu:
      type = c_.atoms.typePopupMenu;
      break;
    case Kind::Tooltip:
      type = c_.atoms.typeTooltip;
      break;
  }
  c_.setAtoms(m.xid, c_.atoms.netWmWindowType, {type});
}

bool WindowMirror::parks(const Mirror& m, const RECT& r) const {
  if (overrideRedirect(m.kind) || !windowManager_ || !c_.haveShape) return false;
  RECT screen{0, 0, DisplayWidth(c_.dpy, c_.screen), DisplayHeight(c_.dpy, c_.screen)};
  return r.right <= screen.left || r.left >= screen.right || r.bottom <= screen.top ||
         r.top >= screen.bottom;
}

void WindowMirror::destroy(Mirror& m) {
  if (!c_.dpy) return;
  releaseStaging(m.staging);
  // On a lost connection only the program's side is let go of. A GC is memory of Xlib's
  // that only a request frees: it stays, reachable, until the process ends.
  const bool live = c_.live();
  static auto* abandonedGcs = new std::vector<GC>;  // never destroyed: reachable at exit
  if (m.gc && live) XFreeGC(c_.dpy, m.gc);
  if (m.gc && !live) abandonedGcs->push_back(m.gc);
  if (m.content && live) XFreePixmap(c_.dpy, m.content);
  if (m.xid) {
    if (grabbed_ == m.xid) releaseGrabs();
    if (live) handFocusOn(m);
    if (live && m.mapped) repaintAround(m.sent, managedFrame(m));
    if (live && !veilBeforeDestroy(m)) XDestroyWindow(c_.dpy, m.xid);
    byXid_.erase(m.xid);
  }
  m.gc = nullptr;
  m.content = 0;
  m.xid = 0;
}

void WindowMirror::setState(Mirror& m, Atom state, bool on) {
  if (overrideRedirect(m.kind) || !c_.live()) return;
  if (m.mapped && windowManager_) {
    // A mapped window's state belongs to the window manager: ask it.
    c_.sendClientMessage(c_.root, m.xid, c_.atoms.netWmState, on ? kStateAdd : kStateRemove,
                         long(state), 0, 1);
    return;
  }
  std::vector<long> now = c_.getCardinals(m.xid, c_.atoms.netWmState, XA_ATOM);
  std::vector<Atom> next;
  for (long a : now)
    if (Atom(a) != state) next.push_back(Atom(a));
  if (on) next.push_back(state);
  c_.setAtoms(m.xid, c_.atoms.netWmState, next);
}

void WindowMirror::updateHints(Mirror& m, bool force) {
  Wnd* w = getWnd(m.hwnd);
  if (!w || !c_.live()) return;
  if (force || m.title != w->text || !m.hintsSet) {
    m.title = w->text;
    c_.setUtf8(m.xid, c_.atoms.netWmName, m.title);
    c_.setUtf8(m.xid, c_.atoms.netWmIconName, m.title);
    c_.setUtf8(m.xid, XA_WM_NAME, m.title);
  }
  bool acceptsFocus = m.kind == Kind::Normal || m.kind == Kind::Dialog;
  if (force || !m.hintsSet || acceptsFocus != m.acceptsFocus) {
    m.acceptsFocus = acceptsFocus;
    XWMHints hints{};
    hints.flags = InputHint | WindowGroupHint | StateHint;
    hints.input = acceptsFocus ? True : False;
    hints.window_group = c_.leader;
    hints.initial_state = (w->style & WS_MINIMIZE) ? IconicState : NormalState;
    XSetWMHints(c_.dpy, m.xid, &hints);
  }
  Mirror* owner = w->owner ? ensure(w->owner) : nullptr;
  if (!c_.live()) return;
  Window transientFor = owner ? owner->xid : 0;
  if (force || !m.hintsSet || transientFor != m.transientFor) {
    m.transientFor = transientFor;
    if (transientFor)
      XSetTransientForHint(c_.dpy, m.xid, transientFor);
    else
      XDeleteProperty(c_.dpy, m.xid, XA_WM_TRANSIENT_FOR);
  }
  bool above = (w->exStyle & WS_EX_TOPMOST) != 0;
  if (force || !m.hintsSet || above != m.above) {
    m.above = above;
    setState(m, c_.atoms.stateAbove, above);
  }
  bool skip = !ShowsInTaskbar(true, true, w->owner, w->exStyle);
  if (force || !m.hintsSet || skip != m.skipTaskbar) {
    m.skipTaskbar = skip;
    setState(m, c_.atoms.stateSkipTaskbar, skip);
    setState(m, c_.atoms.stateSkipPager, skip);
  }
  HICON big = DesktopIconOf(m.hwnd, false), small = DesktopIconOf(m.hwnd, true);
  if (force || !m.hintsSet || big != m.icon || small != m.smallIcon) {
    m.icon = big;
    m.smallIcon = small;
    const std::vector<uint32_t> pixels = DesktopIconData(big, small);
    const std::vector<long> data(pixels.begin(), pixels.end());
    if (!data.empty())
      c_.setCardinals(m.xid, c_.atoms.netWmIcon, data);
    else if (c_.live())
      XDeleteProperty(c_.dpy, m.xid, c_.atoms.netWmIcon);
  }
  m.hintsSet = c_.live();
}

void WindowMirror::updateGeometry(Mirror& m) {
  Wnd* w = getWnd(m.hwnd);
  if (!w || (w->style & WS_MINIMIZE) || !c_.live()) return;  // a minimised window keeps its X place
  RECT r = w->rect;
  if (isEmpty(r)) return;
  bool sizable = (w->style & WS_THICKFRAME) != 0;
  int width = r.right - r.left, height = r.bottom - r.top;
  bool sized = width != m.sent.right - m.sent.left || height != m.sent.bottom - m.sent.top;
  if (!overrideRedirect(m.kind) && (sized || sizable != m.sizable || !m.normalHintsSet)) {
    // The program sizes its windows itself; a window manager may size only those the
    // window system lets the user size.
    m.sizable = sizable;
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | PPosition | USSize | PSize;
    hints->x = r.left;
    hints->y = r.top;
    hints->width = width;
    hints->height = height;
    if (!sizable) {
      hints->flags |= PMinSize | PMaxSize;
      hints->min_width = hints->max_width = width;
      hints->min_height = hints->max_height = height;
    }
    XSetWMNormalHints(c_.dpy, m.xid, hints);
    XFree(hints);
    m.normalHintsSet = true;
  }
  if (r == m.sent) return;
  const bool park = parks(m, r);
  if (park != m.parked) {
    m.parked = park;
    m.pending.clear();
    updateShapes(m);
  }
  if (park) {
    m.sent = r;
    return;
  }
  m.sentSerial = NextRequest(c_.dpy);
  XMoveResizeWindow(c_.dpy, m.xid, r.left, r.top, unsigned(width), unsigned(height));
  m.sent = r;
  if (!overrideRedirect(m.kind) && windowManager_ && m.mapped) {
    m.pending.push_back(Mirror::Request{r, m.sentSerial});
    if (m.pending.size() > kMaxPendingConfigures) m.pending.pop_front();
  }
}

void WindowMirror::updateMapping(Mirror& m, bool hasPicture) {
  if (!c_.live()) return;
  Wnd* w = getWnd(m.hwnd);
  bool shown = w && (w->style & WS_VISIBLE) && !w->destroying;
  bool minimized = w && (w->style & WS_MINIMIZE);
  bool managed = !overrideRedirect(m.kind) && windowManager_;
  // A window that shows nothing (faded out to hide it; one that never takes the focus, a
  // frame or a glow, also with a picture wholly transparent) is hidden for the desktop:
  // unmapped, so that nothing of it is seen (a compositing manager draws a mapped window's
  // shadow whatever its pixels, and may keep one it made before it knew the window's
  // alpha), it holds no focus and stands in no task switcher. Its transparent pixels took
  // no input, so unmapped it takes none either. Two windows keep
  // their mapping while they show nothing for a moment: the one holding the capture (a
  // grab needs a window on the screen), and the active window (frozen behind its frame
  // during a move), unless it takes no activation any more (it is closing behind its
  // fading frame) and a window manager runs: its task switcher and focus then go to the
  // windows that stay, at once. (With none, the window keeps the focus until it goes,
  // when the program gives it to the next window.)
  const bool closing = w && (w->exStyle & WS_EX_NOACTIVATE) && managed;
  const bool showsNothing =
      shown && (((w->exStyle & WS_EX_LAYERED) && detail::layeredShowsNothing(*w)) ||
                (!m.acceptsFocus && hasPicture && m.shownNothing));
  const bool keepsActive = m.acceptsFocus && wm().active == m.hwnd && !closing;
  const bool holdsCapture = wm().capture && detail::rootOf(wm().capture) == m.hwnd;
  bool hidden = showsNothing && !keepsActive && !holdsCapture;
  if (!shown || hidden || (!minimized && !hasPicture) || (minimized && !managed)) {
    if (!m.mapped) return;
    if (managed && waitsForVeil(m)) return;
    unmapWindow(m, managed);
    return;
  }
  if (m.veiled) liftVeil(m);
  if (!m.mapped) {
    mapWindow(m, (w->exStyle & WS_EX_TOPMOST) != 0, minimized, managed);
    return;
  }
  followMinimized(m, minimized, managed);
}

void WindowMirror::unmapWindow(Mirror& m, bool managed) {
  constexpr uint64_t kWithdrawWaitMs = 500;
  handFocusOn(m);
  repaintAround(m.sent, managed ? managedFrame(m) : 0);
  if (managed) {
    XWithdrawWindow(c_.dpy, m.xid, c_.screen);
    m.withdrawnUntil = GetTickCount64() + kWithdrawWaitMs;
  } else {
    XUnmapWindow(c_.dpy, m.xid);
  }
  m.mapped = false;
  m.pending.clear();
  stackingDirty_ = true;
  // A focus asked for the window can no longer come: focus changes are the desktop's again.
  if (focusAsked_ == m.xid) focusAsked_ = 0;
}

void WindowMirror::handFocusOn(const Mirror& m) {
  if (!m.viewable || !m.acceptsFocus || !c_.live()) return;
  const HWND active = wm().otherProgramForeground ? 0 : wm().active;
  auto it = active && active != m.hwnd ? mirrors_.find(active) : mirrors_.end();
  if (it == mirrors_.end()) return;
  const Mirror& next = *it->second;
  if (!next.mapped || !next.viewable || next.wantIconic || !next.acceptsFocus) return;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(c_.dpy, &focus, &revert);
  if (focus != m.xid) return;
  // Asked of the server, which moves the focus at once (the window manager follows it): a
  // request to the window manager would leave the keyboard with the going window until
  // the window manager has taken it in.
  XSetInputFocus(c_.dpy, next.xid, RevertToParent, CurrentTime);
}

namespace {
// How long a window waits for its frame to take its transparency (and the compositing
// manager to take that in: a busy one may be a few hundred milliseconds behind).
constexpr uint64_t kVeilWaitMs = 500;
}  // namespace

Window WindowMirror::veilFrame(Mirror& m) {
  if (!m.argb || !compositing_ || !m.viewable) return 0;
  const Window frame = topOf(m);
  return frame == m.xid ? 0 : frame;
}

void WindowMirror::veil(Mirror& m) {
  if (!m.veiled) {
    c_.setCardinals(m.xid, c_.atoms.netWmWindowOpacity, {0});
    XFlush(c_.dpy);
  }
  m.veiled = true;
}

bool WindowMirror::frameTransparent(Window frame) const {
  const std::vector<long> opacity =
      c_.getCardinals(frame, c_.atoms.netWmWindowOpacity, XA_CARDINAL);
  return !opacity.empty() && opacity[0] == 0;
}

bool WindowMirror::veilTaken(Window frame, std::optional<uint64_t>& ticket) {
  if (!frameTransparent(frame)) return false;
  if (!ticket) ticket = barrier_.ask();
  return barrier_.passed(*ticket);
}

bool WindowMirror::waitsForVeil(Mirror& m) {
  const Window frame = veilFrame(m);
  if (!frame) return false;
  if (!m.veiled) {
    veil(m);
    m.veilUntil = GetTickCount64() + kVeilWaitMs;
    m.veilTicket.reset();
  } else if (GetTickCount64() >= m.veilUntil || veilTaken(frame, m.veilTicket)) {
    return false;
  }
  veilWaiting_ = true;
  return true;
}

bool WindowMirror::veilBeforeDestroy(Mirror& m) {
  if (!m.mapped || !windowManager_ || overrideRedirect(m.kind)) return false;
  const Window frame = veilFrame(m);
  if (!frame) return false;
  veil(m);
  veiledDestroys_.push_back(VeiledDestroy{m.xid, frame, GetTickCount64() + kVeilWaitMs, {}});
  return true;
}

void WindowMirror::finishVeiledDestroys(bool now) {
  for (auto it = veiledDestroys_.begin(); it != veiledDestroys_.end();) {
    if (!now && GetTickCount64() < it->until && !veilTaken(it->frame, it->ticket)) {
      veilWaiting_ = true;
      ++it;
      continue;
    }
    if (c_.live()) XDestroyWindow(c_.dpy, it->xid);
    it = veiledDestroys_.erase(it);
  }
}

void WindowMirror::holdPicture(Mirror& m) {
  if (!m.argb || !compositing_ || !c_.live()) return;
  m.pictureHeld = true;
  XSetWindowBackgroundPixmap(c_.dpy, m.xid, None);
  // A window manager that hands the window's opacity on to its frame does so as it frames
  // the window: told "nearly opaque" now (it looks the same), the frame shows whether the
  // window manager does, and the opacity told later (fully opaque) is a change the
  // compositing manager hears of.
  c_.setCardinals(m.xid, c_.atoms.netWmWindowOpacity, {kNearlyOpaque});
}

void WindowMirror::releasePicture(Mirror& m) {
  if (!m.pictureHeld) return;
  m.pictureHeld = false;
  if (!c_.live() || !m.content) return;
  XSetWindowBackgroundPixmap(c_.dpy, m.xid, m.content);
  XClearWindow(c_.dpy, m.xid);
  XFlush(c_.dpy);
  // The picture comes on the screen only now: a frame delivered (the frame shot follows)
  // once the compositing manager has painted it.
  m.drawnTicket = barrier_.ask();
}

void WindowMirror::tellOpacity(Mirror& m) {
  if (m.drawnTicket && c_.live()) {
    if (barrier_.passed(*m.drawnTicket)) {
      m.drawnTicket.reset();
      ++stats_.framesDelivered;
      ++deliveredPerWindow_[m.hwnd];
    } else {
      repaintWaiting_ = true;
    }
  }
  if (!m.tellOpacityUntil || !c_.live()) {
    releasePicture(m);
    return;
  }
  if (!m.mapped || m.wantIconic || m.veiled || !compositing_ ||
      GetTickCount64() >= m.tellOpacityUntil) {
    m.tellOpacityUntil = 0;
    releasePicture(m);
    return;
  }
  // The top window: the window manager's frame, or the window itself. The compositing
  // manager hears of its property changes only once it has seen it mapped.
  const Window top = m.viewable ? topOf(m) : 0;
  if (!top || offScreen(top)) {
    repaintWaiting_ = true;
    return;
  }
  // A frame that did not take the opacity told before the map: its window manager does not
  // hand it on, and whether the compositing manager has dropped a wrong shadow cannot be
  // seen. The picture waits no longer.
  if (m.pictureHeld && top != m.xid &&
      c_.getCardinals(top, c_.atoms.netWmWindowOpacity, XA_CARDINAL).empty())
    releasePicture(m);
  if (!m.opacityTicket) m.opacityTicket = barrier_.ask();
  if (!barrier_.passed(*m.opacityTicket)) {
    repaintWaiting_ = true;
    return;
  }
  constexpr long kOpaque = 0xFFFFFFFFL;
  if (!m.opacityTold) {
    c_.setCardinals(m.xid, c_.atoms.netWmWindowOpacity, {kOpaque});
    m.opacityTold = true;
  }
  // A window manager gives its frame the window's opacity when it hears of it.
  if (top != m.xid) {
    const std::vector<long> opacity =
        c_.getCardinals(top, c_.atoms.netWmWindowOpacity, XA_CARDINAL);
    if (opacity.empty() || uint32_t(opacity[0]) != uint32_t(kOpaque)) {
      repaintWaiting_ = true;
      return;
    }
  }
  // The shadow dropped, the compositing manager repaints only the window's own extents:
  // the shadow's outline is painted over too.
  m.tellOpacityUntil = 0;
  repaintAround(m.sent, 0);
  // The window's frame took the opacity before this request: the compositing manager
  // hears of it, and drops the shadow, before it hears of the picture.
  releasePicture(m);
}

Window WindowMirror::managedFrame(Mirror& m) {
  if (!m.viewable || overrideRedirect(m.kind) || !windowManager_) return 0;
  const Window frame = topOf(m);
  return frame == m.xid ? 0 : frame;
}

void WindowMirror::repaintAround(const RECT& place, Window frame) {
  // xcompmgr's shadow reaches 15 pixels left of and above a window and 21 right of and
  // below it with its default radius and offsets; the room allows for larger ones.
  constexpr int kShadowRoom = 64;
  // A window manager on a busy machine lets a frame go seconds late.
  constexpr uint64_t kFrameWaitMs = 5000;
  if (!compositing_ || !c_.live()) return;
  const RECT screen{0, 0, DisplayWidth(c_.dpy, c_.screen), DisplayHeight(c_.dpy, c_.screen)};
  const RECT area{std::max<int>(place.left - kShadowRoom, screen.left),
                  std::max<int>(place.top - kShadowRoom, screen.top),
                  std::min<int>(place.right + kShadowRoom, screen.right),
                  std::min<int>(place.bottom + kShadowRoom, screen.bottom)};
  if (isEmpty(area)) return;  // a window parked off the screen
  repaints_.push_back(Repaint{area, frame, GetTickCount64() + kFrameWaitMs});
}

bool WindowMirror::offScreen(Window window) const {
  ErrorTrap trap(c_.dpy);
  XWindowAttributes a{};
  const Status known = XGetWindowAttributes(c_.dpy, window, &a);
  const int error = trap.end();
  return !known || error != 0 || a.map_state != IsViewable;
}

void WindowMirror::finishRepaints(bool now) {
  for (auto it = repaints_.begin(); it != repaints_.end();) {
    if (!c_.live()) {
      repaints_.clear();
      return;
    }
    // The frame is looked at after the window went: once the server has it off the screen,
    // the compositing manager hears of that before it hears of the exposure sent next.
    if (!now && it->frame && GetTickCount64() < it->until && !offScreen(it->frame)) {
      repaintWaiting_ = true;
      ++it;
      continue;
    }
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.send_event = True;
    e.xexpose.display = c_.dpy;
    e.xexpose.window = c_.root;
    e.xexpose.x = it->area.left;
    e.xexpose.y = it->area.top;
    e.xexpose.width = it->area.right - it->area.left;
    e.xexpose.height = it->area.bottom - it->area.top;
    e.xexpose.count = 0;
    XSendEvent(c_.dpy, c_.root, False, ExposureMask, &e);
    it = repaints_.erase(it);
  }
}

void WindowMirror::liftVeil(Mirror& m) {
  XDeleteProperty(c_.dpy, m.xid, c_.atoms.netWmWindowOpacity);
  m.veiled = false;
  m.veilUntil = 0;
  m.veilTicket.reset();
}

bool WindowMirror::waitsForOwner(const Mirror& m) {
  constexpr uint64_t kOwnerMapWaitMs = 1000;
  const Wnd* w = getWnd(m.hwnd);
  if (!w || !w->owner || !windowManager_) return false;
  auto it = mirrors_.find(w->owner);
  if (it == mirrors_.end()) return false;
  const Mirror& owner = *it->second;
  if (overrideRedirect(owner.kind) || !owner.mapped || owner.viewable ||
      GetTickCount64() >= owner.mappedAt + kOwnerMapWaitMs)
    return false;
  ownerWaiting_ = true;
  return true;
}

void WindowMirror::mapWindow(Mirror& m, bool topmost, bool minimized, bool managed) {
  if (overrideRedirect(m.kind) && waitsForOwner(m)) return;
  if (managed && m.withdrawnUntil) {
    if (GetTickCount64() < m.withdrawnUntil) {
      withdrawWaiting_ = true;
      return;
    }
    m.withdrawnUntil = 0;
  }
  if (managed && m.hintsSet) {
    // The window manager takes a withdrawn window's state away: it is given again, or
    // an owned window shown again after its owner was restored would stand in the
    // taskbar and lose its place above others.
    setState(m, c_.atoms.stateAbove, m.above);
    setState(m, c_.atoms.stateSkipTaskbar, m.skipTaskbar);
    setState(m, c_.atoms.stateSkipPager, m.skipTaskbar);
  }
  XWMHints* hints = XGetWMHints(c_.dpy, m.xid);
  if (hints) {
    hints->flags |= StateHint;
    hints->initial_state = minimized ? IconicState : NormalState;
    XSetWMHints(c_.dpy, m.xid, hints);
    XFree(hints);
  }
  // Once the end of the session is asked for, nothing new comes on the screen: a window
  // the start made just before (the main window, still showing nothing) goes unseen. The
  // flag is read right before the map, which goes out at once, so that an end asked for
  // during this update leaves the window off the screen and out of the taskbar.
  if (SessionEndRequested()) return;
  // A window the program shows without activating it (a log, a keypad, a window at
  // alpha 0 before its fade) may be given the focus by the window manager as it maps;
  // that focus is no user's choice and goes back to the active window.
  m.quietMapUntil = wm().active != m.hwnd ? GetTickCount64() + kQuietMapMs : 0;
  m.quietMapPending = m.quietMapUntil != 0;
  holdPicture(m);
  XMapWindow(c_.dpy, m.xid);
  if (overrideRedirect(m.kind) && topmost) XRaiseWindow(c_.dpy, m.xid);
  XFlush(c_.dpy);
  // A window manager on a busy machine maps its frame seconds late.
  constexpr uint64_t kTellOpacityMs = 5000;
  m.tellOpacityUntil = m.argb && compositing_ ? GetTickCount64() + kTellOpacityMs : 0;
  m.opacityTicket.reset();
  m.opacityTold = false;
  m.mapped = true;
  m.mappedAt = GetTickCount64();
  m.wantIconic = minimized;
  stackingDirty_ = true;
}

void WindowMirror::followMinimized(Mirror& m, bool minimized, bool managed) {
  if (m.quietRestoreUntil) {
    if (minimized || GetTickCount64() >= m.quietRestoreUntil) {
      if (!minimized) XMapWindow(c_.dpy, m.xid);
      m.quietRestoreUntil = 0;
    } else {
      restoreWaiting_ = true;
    }
  }
  if (minimized == m.wantIconic) {
    m.desktopStateUntil = 0;
  } else if (GetTickCount64() >= m.desktopStateUntil) {
    m.wantIconic = minimized;
    if (minimized) {
      XIconifyWindow(c_.dpy, m.xid, c_.screen);
    } else if (managed && wm().active != m.hwnd) {
      // Restored without activation: a window manager takes a map request of a minimised
      // window for its activation; leaving the hidden state restores it and leaves the
      // focus where it is.
      constexpr uint64_t kQuietRestoreMs = 500;
      setState(m, c_.atoms.stateHidden, false);
      m.quietRestoreUntil = GetTickCount64() + kQuietRestoreMs;
      restoreWaiting_ = true;
    } else {
      XMapWindow(c_.dpy, m.xid);
    }
    stackingDirty_ = true;
  }
}

void WindowMirror::releaseStaging(Staging& s) {
  if (!s.image) return;
  if (s.shared)
    c_.destroySharedImage(s.image, s.shm);
  else
    XDestroyImage(s.image);
  s = Staging{};
}

bool WindowMirror::ensureStaging(Mirror& m) {
  Staging& s = m.staging;
  if (s.image && s.width == m.pixW && s.height == m.pixH) return true;
  releaseStaging(s);
  Visual* visual = m.argb ? c_.argbVisual : c_.defaultVisual;
  int depth = m.argb ? 32 : c_.defaultDepth;
  s.image = c_.createSharedImage(visual, depth, m.pixW, m.pixH, s.shm);
  s.shared = s.image != nullptr;
  if (!s.image) {
    XImage* image = XCreateImage(c_.dpy, visual, unsigned(depth), ZPixmap, 0, nullptr,
                                 unsigned(m.pixW), unsigned(m.pixH), 32, 0);
    if (!image) return false;
    image->data = static_cast<char*>(calloc(size_t(image->bytes_per_line), size_t(m.pixH)));
    if (!image->data) {
      XDestroyImage(image);
      return false;
    }
    s.image = image;
    s.shared = false;
  }
  s.width = m.pixW;
  s.height = m.pixH;
  return true;
}

void WindowMirror::waitForUploads() {
  // Shared images are read by the server when it gets to the request: wait until it has
  // before writing into them again.
  if (!uploadsInFlight_ || !c_.live()) return;
  XSync(c_.dpy, False);
  uploadsInFlight_ = false;
}

bool WindowMirror::upload(Mirror& m) {
  if (!c_.live()) return false;
  WindowPicture pic;
  if (!GetWindowPicture(m.hwnd, pic) || !pic.pixels) return false;
  const Surface& src = *pic.pixels;
  uint64_t generation = GetWindowContentGeneration(m.hwnd);
  bool resized = src.width != m.pixW || src.height != m.pixH || !m.content;
  if (!resized && m.haveShown && generation == m.generation && pic.alpha == m.shownAlpha &&
      pic.opaque == m.shownOpaque)
    return true;
  m.generation = generation;

  if (resized) {
    Pixmap next = XCreatePixmap(c_.dpy, m.xid, unsigned(src.width), unsigned(src.height),
                                unsigned(m.argb ? 32 : c_.defaultDepth));
    if (m.content) XFreePixmap(c_.dpy, m.content);
    m.content = next;
    m.pixW = src.width;
    m.pixH = src.height;
    m.haveShown = false;
  }
  const bool whole = !m.haveShown || pic.alpha != m.shownAlpha || pic.opaque != m.shownOpaque;
  const RECT dirty = TakeChangedPixels(m.shown, src, whole);
  m.shownAlpha = pic.alpha;
  m.shownOpaque = pic.opaque;
  m.haveShown = true;
  if (whole || !isEmpty(dirty))
    m.shownNothing = PictureShowsNothing(m.shown, pic.alpha, pic.opaque);
  if (isEmpty(dirty)) {
    // The same pixels, but the window may have come to let the mouse through or stopped.
    Wnd* w = getWnd(m.hwnd);
    if (w && (((w->exStyle & WS_EX_TRANSPARENT) != 0) != m.shapedTransparent ||
              !(GetWindowMouseRectWhileTransparent(m.hwnd) == m.shapedMouseRect)))
      updateShapes(m);
    return true;
  }
  waitForUploads();
  if (!ensureStaging(m)) return false;

  XImage* image = m.staging.image;
  ConvertPixels(image, src, dirty, m.argb, pic.alpha, pic.opaque);
  int w = dirty.right - dirty.left, h = dirty.bottom - dirty.top;
  if (m.staging.shared) {
    XShmPutImage(c_.dpy, m.content, m.gc, image, dirty.left, dirty.top, dirty.left, dirty.top,
                 unsigned(w), unsigned(h), False);
    uploadsInFlight_ = true;
  } else {
    XPutImage(c_.dpy, m.content, m.gc, image, dirty.left, dirty.top, dirty.left, dirty.top,
              unsigned(w), unsigned(h));
  }
  if (m.pictureHeld) {
    // Put in once the hold ends (see releasePicture).
  } else if (resized) {
    XSetWindowBackgroundPixmap(c_.dpy, m.xid, m.content);
    XClearWindow(c_.dpy, m.xid);
  } else {
    XClearArea(c_.dpy, m.xid, dirty.left, dirty.top, unsigned(w), unsigned(h), False);
  }
  ++stats_.framesDelivered;
  ++deliveredPerWindow_[m.hwnd];
  stats_.pixelsUploaded += uint64_t(w) * uint64_t(h);
  updateShapes(m);
  return true;
}

void WindowMirror::updateShapes(Mirror& m) {
  if (!c_.live()) return;
  if (!c_.haveShape) return;
  Wnd* w = getWnd(m.hwnd);
  if (!w) return;
  if (m.parked) {
    // Out of sight: nothing shows and nothing takes the mouse.
    if (!m.boundingSet || !m.bounding.empty())
      XShapeCombineRectangles(c_.dpy, m.xid, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    m.bounding.clear();
    m.boundingSet = true;
    if (c_.haveShapeInput && (!m.inputSet || !m.input.empty()))
      XShapeCombineRectangles(c_.dpy, m.xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    m.input.clear();
    m.inputSet = c_.haveShapeInput;
    return;
  }
  const Surface& s = m.shown;
  bool transparent = (w->exStyle & WS_EX_TRANSPARENT) != 0;
  // The part of a window letting the mouse through that still takes it: the X server
  // routes the pointer there by itself, so its arrival reaches the program however the
  // pointer moved (also by a warp or an absolute device, which give no raw motion).
  RECT keep = GetWindowMouseRectWhileTransparent(m.hwnd);
  m.shapedTransparent = transparent;
  m.shapedMouseRect = keep;
  bool fullInput = m.shownOpaque && m.shownAlpha != 0 && !transparent;
  // What shows: everything with a compositing manager; the thresholded alpha without.
  if (m.argb && m.boundingSet) {
    XShapeCombineMask(c_.dpy, m.xid, ShapeBounding, 0, 0, None, ShapeSet);
    m.boundingSet = false;
  }
  if (!m.argb) {
    // A see-through pixel cannot be blended without a compositing manager: the threshold
    // shows it in its full colour from half opacity on, or not at all, wherever it lies
    // (over the desktop or over the program's own windows). Leaving out more over the
    // program's own windows takes away faces drawn at less than full opacity (a caption
    // button of an inactive window, a window the program shows faded).
    bool full = m.shownOpaque && m.shownAlpha >= kShapeThreshold;
    std::vector<XRectangle> rects;
    if (!full) rects = maskRects(s, m.shownOpaque, m.shownAlpha, kShapeThreshold);
    if (full) {
      if (m.boundingSet) XShapeCombineMask(c_.dpy, m.xid, ShapeBounding, 0, 0, None, ShapeSet);
      m.boundingSet = false;
    } else if (!m.boundingSet || !sameRects(rects, m.bounding)) {
      XShapeCombineRectangles(c_.dpy, m.xid, ShapeBounding, 0, 0, rects.data(), int(rects.size()),
                              ShapeSet, Unsorted);
      m.bounding = std::move(rects);
      m.boundingSet = true;
    }
  }
  if (!c_.haveShapeInput) return;
  // What takes the mouse: every pixel that is not fully transparent, none for windows
  // that let the mouse through.
  if (fullInput) {
    if (m.inputSet) XShapeCombineMask(c_.dpy, m.xid, ShapeInput, 0, 0, None, ShapeSet);
    m.inputSet = false;
    return;
  }
  std::vector<XRectangle> rects;
  if (m.shownAlpha != 0 && (!transparent || !isEmpty(keep))) {
    rects = maskRects(s, m.shownOpaque, m.shownAlpha, 1);
    if (transparent) clipRects(rects, keep);
  }
  if (m.inputSet && sameRects(rects, m.input)) return;
  XShapeCombineRectangles(c_.dpy, m.xid, ShapeInput, 0, 0, rects.data(), int(rects.size()),
                          ShapeSet, Unsorted);
  m.input = std::move(rects);
  m.inputSet = true;
}

Window WindowMirror::topOf(Mirror& m) {
  if (m.frame || !c_.live()) return m.frame;
  Window w = m.xid;
  for (int guard = 0; guard < 16; ++guard) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c_.dpy, w, &rootReturn, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == c_.root || parent == 0) break;
    w = parent;
  }
  m.frame = w;
  return w;
}

void WindowMirror::desktopWindowStacked(Window window, Window above) {
  auto [it, added] = desktopAbove_.emplace(window, above);
  // Moved or resized in place: the same sibling below it as before, not one of the
  // program's windows (which may have moved in the stacking since, the desktop window
  // now standing over a window of the program it did not cover before).
  if (!added && it->second == above && !hwndOf(above)) return;
  it->second = above;
  desktopRestacked_ = true;
}

void WindowMirror::followDesktopRestack() {
  if (!desktopRestacked_) return;
  desktopRestacked_ = false;
  // Without a window manager nothing of the desktop stacks the program's windows; with
  // one, a window it raises (an activation from another program, Alt+Tab) comes over the
  // program's unmanaged windows (caption buttons, a frame's edges, a menu bar), which stay
  // covered until the program's next full look, after it has drawn the activation.
  if (windowManager_) restack(true);
}

void WindowMirror::restack(bool unmanagedOnly) {
  if (!c_.live()) return;
  std::vector<HWND> order = shownOrder();  // bottom first
  bool sameOrder = order == lastOrder_;
  if (!unmanagedOnly) {
    if (sameOrder && !stackingDirty_) return;
    uint64_t now = GetTickCount64();
    if (sameOrder && now - lastRestackCheck_ < kRestackIntervalMs) return;
    lastRestackCheck_ = now;
    lastOrder_ = order;
    stackingDirty_ = false;
  }
  if (order.size() < 1) return;

  std::vector<double> seen;
  if (!placesAmongRoot(order, seen)) return;
  // The requests of the last look changed nothing: the desktop keeps its own order (a
  // window manager that does not stack a managed window above one it does not manage).
  // Asking again would only start the same round again; the next change of either order
  // is looked at afresh.
  if (!unmanagedOnly) {
    if (sameOrder && lastRequested_ && seen == lastSeen_) {
      lastRequested_ = false;
      return;
    }
    lastSeen_ = seen;
    lastRequested_ = false;
  }
  // The lowest window the desktop manages anchors the others: the window manager decides
  // where it stands. Windows it does not manage below it in the program's order go right
  // under it, the lowest last; the windows above it follow it upwards.
  size_t anchor = stackAnchor(order);
  stackBelowAnchor(order, seen, anchor, unmanagedOnly);
  stackAboveAnchor(order, seen, anchor, unmanagedOnly);
}

std::vector<HWND> WindowMirror::shownOrder() {
  std::vector<HWND> order;
  const auto& tops = wm().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    auto m = mirrors_.find(*it);
    if (m != mirrors_.end() && m->second->mapped && !m->second->wantIconic) order.push_back(*it);
  }
  return order;
}

bool WindowMirror::placesAmongRoot(const std::vector<HWND>& order, std::vector<double>& seen) {
  Window rootReturn = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(c_.dpy, c_.root, &rootReturn, &parent, &children, &count)) return false;
  std::map<Window, unsigned> index;
  for (unsigned i = 0; i < count; ++i) index[children[i]] = i;
  if (children) XFree(children);

  // Where each window stands among the root's children now (-1: not a child of the root
  // yet, reparented meanwhile; looked at again next time).
  seen.reserve(order.size());
  for (HWND h : order) {
    Mirror& m = *mirrors_[h];
    auto it = index.find(topOf(m));
    if (it == index.end()) {
      m.frame = 0;
      stackingDirty_ = true;
    }
    seen.push_back(it == index.end() ? -1 : double(it->second));
  }
  return true;
}

// A request of the full pass is remembered, to tell whether the desktop took it.
void WindowMirror::noteRestackRequest(bool unmanagedOnly) {
  ++stats_.restacks;
  if (!unmanagedOnly) lastRequested_ = true;
}

bool WindowMirror::unmanaged(const Mirror& m) const {
  return overrideRedirect(m.kind) || !windowManager_;
}

size_t WindowMirror::stackAnchor(const std::vector<HWND>& order) {
  size_t anchor = 0;
  while (anchor < order.size() && unmanaged(*mirrors_[order[anchor]])) ++anchor;
  if (anchor == order.size()) anchor = 0;
  return anchor;
}

void WindowMirror::stackBelowAnchor(const std::vector<HWND>& order, std::vector<double>& seen,
                                    size_t anchor, bool unmanagedOnly) {
  for (size_t i = anchor; i-- > 0;) {
    Mirror& m = *mirrors_[order[i]];
    Mirror& next = *mirrors_[order[i + 1]];
    if (seen[i] < 0 || seen[i + 1] < 0) continue;
    if (seen[i] == seen[i + 1] - 1 && !topmostBand(order[i])) continue;
    if (seen[i] < seen[i + 1] && topmostBand(order[i])) continue;
    XWindowChanges ch{};
    ch.stack_mode = Below;
    ch.sibling = topOf(next);
    XConfigureWindow(c_.dpy, m.xid, CWSibling | CWStackMode, &ch);
    noteRestackRequest(unmanagedOnly);
    seen[i] = seen[i + 1] - 0.5;
  }
}

void WindowMirror::stackAboveAnchor(const std::vector<HWND>& order, const std::vector<double>& seen,
                                    size_t anchor, bool unmanagedOnly) {
  double below = -1;
  Mirror* previous = nullptr;
  Mirror* previousManaged = nullptr;
  size_t previousManagedAt = 0;  // its index in `order`
  for (size_t i = anchor; i < order.size(); ++i) {
    HWND h = order[i];
    Mirror& m = *mirrors_[h];
    double at = seen[i];
    if (at < 0) continue;
    bool wrong = previous && at <= below;
    // A window the desktop does not manage sits right on top of the one below it, so
    // that other programs' windows do not come between them.
    if (previous && unmanaged(m) && !topmostBand(h) && at != below + 1) wrong = true;
    if (wrong && !unmanaged(m) && previousManaged && seen[previousManagedAt] >= 0 &&
        seen[previousManagedAt] < at) {
      // The managed window already stands above the managed one below it: what still
      // stands above it is the program's unmanaged windows between the two (a top-most
      // glow around a splash, under a message box that came later). A window manager
      // never stacks its windows above those; they go down under this one, in order.
      for (size_t k = previousManagedAt + 1; k < i; ++k) {
        if (seen[k] <= at) continue;
        XWindowChanges ch{};
        ch.stack_mode = Below;
        ch.sibling = topOf(m);
        XConfigureWindow(c_.dpy, mirrors_[order[k]]->xid, CWSibling | CWStackMode, &ch);
        noteRestackRequest(unmanagedOnly);
      }
      wrong = false;
    }
    // Where the window manager put a managed window, it stays in the quick pass: the
    // windows above it in the program's order that it does not manage follow it there.
    if (wrong && !unmanaged(m) && unmanagedOnly) wrong = false;
    if (wrong) {
      XWindowChanges ch{};
      ch.stack_mode = Above;
      if (unmanaged(m)) {
        ch.sibling = topOf(*previous);
        XConfigureWindow(c_.dpy, m.xid, CWSibling | CWStackMode, &ch);
      } else {
        // The window manager stacks its windows against its own windows only: asked to go
        // above one it does not manage it raises the window (and its owners) to the top,
        // over the unmanaged windows that must stay above those owners, and the two
        // orders fight. The managed window goes above the nearest managed one below it;
        // the unmanaged ones between follow it up.
        ch.sibling = previousManaged ? previousManaged->xid : previous->xid;
        XReconfigureWMWindow(c_.dpy, m.xid, c_.screen, CWSibling | CWStackMode, &ch);
      }
      noteRestackRequest(unmanagedOnly);
      at = below + 0.5;
    }
    below = at;
    previous = &m;
    if (!unmanaged(m)) {
      previousManaged = &m;
      previousManagedAt = i;
    }
  }
}

void WindowMirror::requestFocus() {
  if (!c_.live()) return;
  refocus_ = false;
  HWND active = wm().otherProgramForeground ? 0 : wm().active;
  bool other = wm().otherProgramForeground;
  if (active == lastActive_ && other == lastOtherProgram_) return;
  if (active) {
    auto it = mirrors_.find(active);
    if (it != mirrors_.end()) {
      Mirror& m = *it->second;
      if (!m.mapped || m.wantIconic || !m.acceptsFocus) return;  // asked again when it shows
      // Without a window manager the window must be on the screen to take the focus.
      if (!windowManager_ && !m.viewable) return;
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(c_.dpy, &focus, &revert);
      if (!c_.live()) return;
      if (focus != m.xid) {
        // The person chose (a press, Alt+Tab, the taskbar) after the events read last:
        // the choice waits in the queue, and the desktop may act on it before this
        // request or already has. The program's wish is older (a window closed just
        // before, a busy machine), and asked for now it would take the focus back from
        // the window the person chose. The events are read first and the wish looked at
        // again after them; the same wish waits once.
        if (!(focusDeferredFor_ == active && eventsReadSinceDeferral_) && choiceQueued(c_)) {
          if (focusDeferredFor_ != active) {
            focusDeferredFor_ = active;
            eventsReadSinceDeferral_ = false;
          }
          refocus_ = true;
          return;
        }
        focusDeferredFor_ = 0;
        // The person chose another program after the program's own latest press, which
        // the request would name as its time: the wish is older than that choice and
        // goes; the program follows the desktop's focus instead.
        if (choiceElsewhere(focus))
          yielded_ = true;
        else
          askFocus(m.xid, focus);
      }
    }
  }
  lastActive_ = active;
  lastOtherProgram_ = other;
}

bool WindowMirror::choiceElsewhere(Window focus) const {
  // Without a window manager no other program takes the focus from the program's windows
  // on a press: the program's focus is its own to set.
  if (!windowManager_ || !c_.choiceElsewhere || focus == c_.leader) return false;
  // The focus may still stand on a window the program has withdrawn (one closing with its
  // fade, which gave its activation to its owner): the window manager moves it on by
  // itself, and the person's choice comes after the program's wish.
  const HWND hwnd = windowOfFocus(focus);
  if (!hwnd) return true;
  auto it = mirrors_.find(hwnd);
  return it != mirrors_.end() && !it->second->mapped;
}

void WindowMirror::askFocus(Window xid, Window focus) {
  focusAsked_ = xid;
  focusAskedUntil_ = GetTickCount64() + kFocusRequestMs;
  if (windowManager_)
    c_.sendClientMessage(c_.root, xid, c_.atoms.netActiveWindow, kSourceApplication,
                         long(c_.lastUserTime), long(focus));
  else
    XSetInputFocus(c_.dpy, xid, RevertToParent, CurrentTime);
}

void WindowMirror::syncCapture() {
  if (!c_.live()) return;
  HWND capture = wm().capture;
  Window want = 0;
  bool menu = false;
  if (capture) {
    auto it = mirrors_.find(detail::rootOf(capture));
    if (it != mirrors_.end() && it->second->viewable) {
      want = it->second->xid;
      menu = it->second->kind == Kind::Menu;
    }
  }
  captureWaiting_ = false;
  if (want == grabbed_) return;
  if (!want) {
    if (grabbed_) letGoOfGrabs(true);
    captureWaiting_ = capture != 0;
    return;
  }
  // A grab of the program's replaces the one it holds at once: the capture passes from one
  // of its windows to another (an open menu's bar to its popup as the pointer leaves the
  // bar) with no moment in between in which a press would go past the program to the
  // window under the pointer.
  unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                  LeaveWindowMask;
  if (XGrabPointer(c_.dpy, want, False, mask, GrabModeAsync, GrabModeAsync, None, None,
                   CurrentTime) != GrabSuccess) {
    if (grabbed_) letGoOfGrabs(true);
    captureWaiting_ = true;  // the window manager holds the pointer a moment: again later
    return;
  }
  grabbed_ = want;
  if (menu)
    keyboardGrabbed_ =
        XGrabKeyboard(c_.dpy, want, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
        GrabSuccess;
  else if (keyboardGrabbed_)
    letGoOfGrabs(false);
}

void WindowMirror::letGoOfGrabs(bool pointerToo) {
  const bool keyboardWasGrabbed = keyboardGrabbed_;
  if (pointerToo) {
    releaseGrabs();
  } else {
    XUngrabKeyboard(c_.dpy, CurrentTime);
    keyboardGrabbed_ = false;
  }
  if (!c_.live()) return;
  // Free for other programs by the time the release returns.
  XSync(c_.dpy, False);
  if (keyboardWasGrabbed) {
    // The grab's end reaches only the windows that took part in it: where the focus
    // went back to is asked here.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(c_.dpy, &focus, &revert);
    if (!windowOfFocus(focus) && focus != c_.leader && !IsOtherProgramForeground())
      SetOtherProgramForeground(true);
  }
}

void WindowMirror::sync() {
  if (!c_.live()) return;
  withdrawWaiting_ = false;
  restoreWaiting_ = false;
  ownerWaiting_ = false;
  veilWaiting_ = false;
  repaintWaiting_ = false;
  finishVeiledDestroys(false);
  // Windows that are gone, or no longer top-level, lose their X windows.
  for (auto it = mirrors_.begin(); it != mirrors_.end();) {
    Wnd* w = getWnd(it->first);
    if (!w || w->parent) {
      destroy(*it->second);
      delete it->second;
      it = mirrors_.erase(it);
      stackingDirty_ = true;
    } else {
      ++it;
    }
  }
  const std::vector<HWND> tops = wm().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    // The connection may be lost in any request: the rest of the pass waits for nothing.
    if (!c_.live()) return;
    Wnd* w = getWnd(*it);
    if (!w) continue;
    bool shown = (w->style & WS_VISIBLE) && !w->destroying;
    Mirror* m = nullptr;
    if (shown) {
      m = ensure(*it);
    } else {
      auto found = mirrors_.find(*it);
      if (found != mirrors_.end()) m = found->second;
    }
    if (!m) continue;
    if (shown) {
      updateHints(*m, false);
      updateGeometry(*m);
    }
    bool hasPicture = shown && upload(*m);
    if (hasPicture && m->reshape && m->haveShown) {
      m->reshape = false;
      m->boundingSet = m->inputSet = false;
      updateShapes(*m);
    }
    updateMapping(*m, hasPicture);
    tellOpacity(*m);
  }
  restack();
  requestFocus();
  syncCapture();
  finishRepaints(false);
}

void WindowMirror::configured(Mirror& m, const XConfigureEvent& e) {
  if (overrideRedirect(m.kind) || !windowManager_) return;
  // A parked window waits out of sight for the program to place it again: where the
  // window manager puts it meanwhile (back onto the screen's edge) is not followed.
  if (m.parked) return;
  RECT r{e.x, e.y, e.x + e.width, e.y + e.height};
  if (!e.send_event && m.parent != c_.root) {
    // A real event of a window inside a frame tells its place in the frame. (A real
    // event made before the window manager framed the window tells its place on the
    // root, even when the frame is there by the time it is read: the frame may not stand
    // at its place yet.)
    Window child = 0;
    int x = 0, y = 0;
    if (c_.live() && XTranslateCoordinates(c_.dpy, m.xid, c_.root, 0, 0, &x, &y, &child)) {
      r = RECT{x, y, x + e.width, y + e.height};
    }
  }
  // An answer to a request comes after the X server took the request in.
  auto match = std::find_if(m.pending.begin(), m.pending.end(), [&](const Mirror::Request& q) {
    return q.rect == r && e.serial >= q.serial;
  });
  if (match != m.pending.end()) {
    m.pending.erase(m.pending.begin(), match + 1);
    return;
  }
  // Made before the last request was taken in (the window manager's word on the window as
  // it mapped it, say): an older place, which that request's answer replaces.
  if (e.serial < m.sentSerial) return;
  if (!m.pending.empty()) {
    // The window manager changed a request of ours; the answer to the last one decides.
    m.pending.pop_front();
    if (!m.pending.empty()) return;
  }
  if (r == m.sent) return;
  // The window manager moved or sized the window: the window system follows.
  Wnd* w = getWnd(m.hwnd);
  if (!w || (w->style & WS_MINIMIZE) || !m.mapped) return;
  // The program has placed the window again since its last request went out: that place
  // goes out at the next look, and the window manager's answer to it decides.
  if (!(w->rect == m.sent)) return;
  m.sent = r;
  SetWindowPos(m.hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowMirror::stateChanged(Mirror& m) {
  std::vector<long> state = c_.getCardinals(m.xid, c_.atoms.wmState, c_.atoms.wmState);
  if (!m.mapped && (state.empty() || state[0] == WithdrawnState)) {
    m.withdrawnUntil = 0;  // the window manager has let the window go
    return;
  }
  if (state.empty() || !m.mapped) return;
  bool iconic = state[0] == IconicState;
  if (!iconic) m.quietRestoreUntil = 0;  // restored as asked
  if (iconic == m.wantIconic) return;
  // An owned window goes with its owner: the window manager minimises and restores it
  // together with the owner, and the window system hides and shows owned windows with
  // their owner itself. Minimising it on its own would take it out of that.
  if (GetWindow(m.hwnd, GW_OWNER)) return;
  // The window manager minimised or restored the window (its taskbar, its keys): the
  // window system is asked to do the same, and given a moment to do it.
  constexpr uint64_t kFollowMs = 2000;
  m.wantIconic = iconic;
  m.desktopStateUntil = GetTickCount64() + kFollowMs;
  PostMessage(m.hwnd, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
}

bool WindowMirror::handleEvent(const XEvent& e) {
  HWND hwnd = hwndOf(e.xany.window);
  if (!hwnd) return false;
  auto it = mirrors_.find(hwnd);
  if (it == mirrors_.end()) return false;
  Mirror& m = *it->second;
  switch (e.type) {
    case ConfigureNotify:
      configured(m, e.xconfigure);
      stackingDirty_ = true;
      break;
    case ReparentNotify:
      m.parent = e.xreparent.parent;
      m.frame = 0;
      m.reshape = true;
      stackingDirty_ = true;
      break;
    case MapNotify:
      m.viewable = true;
      if (m.quietMapPending) {
        m.quietMapPending = false;
        m.quietMapUntil = GetTickCount64() + kQuietMapMs;
      }
      m.reshape = true;
      stackingDirty_ = true;
      break;
    case UnmapNotify:
      m.viewable = false;
      break;
    case PropertyNotify:
      if (e.xproperty.atom == c_.atoms.wmState) stateChanged(m);
      break;
    case ClientMessage:
      if (e.xclient.message_type == c_.atoms.wmProtocols) {
        Atom protocol = Atom(e.xclient.data.l[0]);
        if (protocol == c_.atoms.wmDeleteWindow) {
          // Closing from the desktop (its close button, its keys): the window's own close.
          PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (protocol == c_.atoms.netWmPing) {
          XEvent reply = e;
          reply.xclient.window = c_.root;
          if (c_.live())
            XSendEvent(c_.dpy, c_.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &reply);
        }
      }
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace win::x11
