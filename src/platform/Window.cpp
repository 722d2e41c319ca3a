// Windows: the registry, classes, creation and destruction, window values, relations, text
// and geometry.
#include "platform/Window.h"

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "platform/Input.h"
#include "platform/PlatformWiring.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"

namespace win {

namespace detail {

WmState& wm() {
  static WmState* state = new WmState();  // lives for the whole run; never destroyed
  return *state;
}

// Null means there is no such window. Look the pointer up again after sending a message: the
// handler may have destroyed the window, which is why the code below calls this repeatedly for the
// same handle.
Wnd* getWnd(HWND hwnd) {
  ensureInit();
  return wm().windows.get(hwnd);
}

// Climbs parents only, not owners, so an owned dialog is its own root. Gives 0 for 0 or an unknown
// handle.
HWND rootOf(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  while (w && w->parent) w = getWnd(w->parent);
  return w ? w->self : 0;
}

// A window counts as its own descendant; DestroyWindow and SetParent rely on that.
bool isDescendant(HWND ancestor, HWND hwnd) {
  for (Wnd* w = getWnd(hwnd); w; w = getWnd(w->parent))
    if (w->self == ancestor) return true;
  return false;
}

// Each rect is relative to the parent, so the corners are summed up the chain: a child at (10, 20)
// in a top-level window at (100, 50) starts at (110, 70) on the screen.
POINT clientOriginOf(const Wnd& w) {
  POINT p{w.rect.left, w.rect.top};
  for (Wnd* p2 = getWnd(w.parent); p2; p2 = getWnd(p2->parent)) {
    p.x += p2->rect.left;
    p.y += p2->rect.top;
  }
  return p;
}

RECT screenRectOf(const Wnd& w) {
  POINT o = clientOriginOf(w);
  return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

bool isVisibleChain(const Wnd& w) {
  for (const Wnd* p = &w; p; p = getWnd(p->parent))
    if (!(p->style & WS_VISIBLE)) return false;
  return true;
}

// Returns the live list, ordered from the top of the z-order down. The choice follows w.parent, so
// take a window off its old list before changing its parent.
std::vector<HWND>& siblingsOf(const Wnd& w) {
  if (Wnd* p = getWnd(w.parent)) return p->children;
  return wm().topLevels;
}

// The walk over the owners starts at the window itself. A window whose owner is being destroyed is
// refused too, since DestroyWindow takes owned windows down with their owner.
bool canActivate(const Wnd& w, bool hiddenAllowed) {
  if (w.parent || (w.style & WS_CHILD)) return false;
  if ((!hiddenAllowed && !(w.style & WS_VISIBLE)) || (w.style & WS_DISABLED)) return false;
  if (w.exStyle & WS_EX_NOACTIVATE) return false;
  for (const Wnd* o = &w; o; o = getWnd(o->owner))
    if (o->destroying) return false;
  return true;
}

// One counter serves waiting timers, paints and input alike, so their numbers can be compared to
// tell which came first.
uint64_t nextSeq() {
  return wm().seq++;
}

}  // namespace detail

using namespace detail;

namespace {

// Default places for CW_USEDEFAULT, staggered like the system's cascade.
constexpr int kDefaultPlaceStep = 26;
// Index 8 wraps back to the first place; the last step is 7 * 26 = 182, which puts a window at
// 222.
constexpr int kDefaultPlaceCount = 8;
constexpr int kDefaultPlaceOrigin = 40;

// Names match without regard to case. The list holds pointers to the records, so a window's cls
// stays good when the list grows.
WndClass* findClass(const char* name) {
  if (!name) return nullptr;
  for (auto& c : wm().classes)
    if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
  return nullptr;
}

void removeFromList(std::vector<HWND>& list, HWND hwnd) {
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// Runs before DestroyWindow sends its first message, so a handler that calls DestroyWindow again
// on one of these windows gets FALSE and canActivate turns them down.
void markSubtreeDestroying(Wnd& w) {
  w.destroying = true;
  for (HWND c : w.children)
    if (Wnd* cw = getWnd(c)) markSubtreeDestroying(*cw);
}

// The parent hears WM_DESTROY while its children still exist; they follow. The child list is
// copied because a handler may change it, and a child that has gone by its turn is skipped by the
// check at the top.
void sendDestroyTree(HWND hwnd) {
  if (!getWnd(hwnd)) return;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  Wnd* w = getWnd(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) sendDestroyTree(c);
}

// Works in the opposite order to sendDestroyTree: children are freed first, so WM_NCDESTROY
// reaches the parent last. That also keeps the parent registered while each child is taken off its
// list.
void freeWindow(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) freeWindow(c);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  w = getWnd(hwnd);
  if (!w) return;
  WmState& s = wm();
  removeFromList(siblingsOf(*w), hwnd);
  if (w->cls) --w->cls->windows;
  // The shared state must let go of the handle before the registry does, or later input, timers
  // and activation would be aimed at a window that no longer exists.
  if (s.focus == hwnd) s.focus = 0;
  if (s.active == hwnd) s.active = 0;
  if (s.capture == hwnd) s.capture = 0;
  if (s.mouseOver == hwnd) s.mouseOver = 0;
  if (s.trackLeave == hwnd) s.trackLeave = 0;
  if (s.trackHover == hwnd) s.trackHover = 0;
  if (s.activeBeforeOtherProgram == hwnd) s.activeBeforeOtherProgram = 0;
  if (s.lastClick.hwnd == hwnd) s.lastClick.valid = false;
  dropTimersOf(hwnd);
  dropHotKeysOf(hwnd);
  dropInputOf(hwnd);
  std::erase_if(s.posted, [&](const QueuedMsg& q) { return q.msg.hwnd == hwnd; });
  // Other windows may still name this one as their owner or as the place to return the focus to.
  s.windows.forEach([&](HANDLE, Wnd& o) {
    if (o.owner == hwnd) o.owner = 0;
    if (o.lastFocus == hwnd) o.lastFocus = 0;
  });
  // The record is gone after this, so only the handle is used from here on.
  s.windows.remove(hwnd);
  s.screenValid = false;
  noteChange();
  windowDestroyed(hwnd);
}

// Negative sizes become 0, and the upper bound is the largest side a surface may have.
int clampSide(int v) {
  return std::clamp(v, 0, kMaxSurfaceSide);
}

}  // namespace

// ---- Classes -----------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& wc) {
  ensureInit();
  if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc) return 0;
  // A second class under the same name is refused, even if the case differs.
  if (findClass(wc.lpszClassName)) return 0;
  auto c = std::make_unique<WndClass>();
  c->name = wc.lpszClassName;
  c->atom = wm().nextClassAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  c->icon = wc.hIcon;
  // Read before the move below, which leaves c empty.
  ATOM atom = c->atom;
  wm().classes.push_back(std::move(c));
  return atom;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
  ensureInit();
  WndClass* c = findClass(className);
  // Windows hold a plain pointer to their class, so it must outlive the last of them.
  // CreateWindowEx raises the count and freeWindow lowers it.
  if (!c || c->windows > 0) return FALSE;
  auto& v = wm().classes;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }), v.end());
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
  ensureInit();
  WndClass* c = findClass(className);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->hIcon = c->icon;
  // Points into the class record, so it holds only until the class is unregistered.
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

std::string GetClassName(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  return w && w->cls ? w->cls->name : std::string();
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  Wnd* w = getWnd(hwnd);
  if (!w || !w->cls) return 0;
  switch (index) {
    case GCL_HCURSOR:
      return w->cls->cursor;
    case GCL_HBRBACKGROUND:
      return w->cls->background;
    case GCL_STYLE:
      return w->cls->style;
    default:
      return 0;
  }
}

// Changes the class record, and with it what each window of that class sees, not just hwnd. An
// unknown index changes nothing and gives 0.
LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Wnd* w = getWnd(hwnd);
  if (!w || !w->cls) return 0;
  LONG_PTR old = GetClassLongPtr(hwnd, index);
  switch (index) {
    case GCL_HCURSOR:
      w->cls->cursor = static_cast<HCURSOR>(value);
      break;
    case GCL_HBRBACKGROUND:
      w->cls->background = static_cast<HBRUSH>(value);
      break;
    case GCL_STYLE:
      w->cls->style = static_cast<UINT>(value);
      break;
    default:
      return 0;
  }
  return old;
}

// ---- Creation and destruction ---------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
  ensureInit();
  WmState& s = wm();
  WndClass* cls = findClass(className);
  if (!cls) return 0;
  bool child = (style & WS_CHILD) != 0;
  // The desktop stands for no parent: a top-level window then has no owner, and a child is refused
  // just below.
  if (parent == GetDesktopWindow()) parent = 0;
  if (parent && !getWnd(parent)) return 0;
  // A child window needs a parent; a top-level window given a "parent" is owned by that
  // window's top-level window.
  if (child && !parent) return 0;
  HWND owner = child ? 0 : rootOf(parent);
  if (!child) parent = 0;

  if (!child) {
    // Only x is tested, and it decides y as well; width does the same for height. With an index of
    // 2 the step is 2 * 26 = 52, so the window goes to (92, 92).
    if (x == CW_USEDEFAULT) {
      int step = (s.defaultPlaceIndex++ % kDefaultPlaceCount) * kDefaultPlaceStep;
      x = y = kDefaultPlaceOrigin + step;
    }
    if (width == CW_USEDEFAULT) {
      width = s.screenW / 2;
      height = s.screenH / 2;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  width = clampSide(width);
  height = clampSide(height);

  auto w = std::make_unique<Wnd>();
  w->cls = cls;
  w->proc = cls->proc;
  // The window starts out hidden and in its normal state whatever was asked; ShowWindow applies
  // these bits at the end, once the procedure has handled WM_CREATE.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->parent = parent;
  w->owner = owner;
  w->rect = RECT{x, y, x + width, y + height};
  w->normalRect = w->rect;
  w->id = child ? static_cast<LONG_PTR>(menu) : 0;
  w->text = windowName ? windowName : "";
  // The registry takes the record over and w is empty afterwards, so the window is fetched again
  // through its handle.
  HWND hwnd = s.windows.add(std::move(w));
  if (!hwnd) return 0;
  Wnd* nw = getWnd(hwnd);
  nw->self = hwnd;
  ++cls->windows;
  resizeBacking(*nw);
  // Must come before zInsert, which is given the band according to this bit. An owned window thus
  // joins the top-most band of its owner.
  if (Wnd* o = getWnd(owner); o && (o->exStyle & WS_EX_TOPMOST)) nw->exStyle |= WS_EX_TOPMOST;
  // New windows go to the top of their siblings (of their band for top-level windows).
  zInsert(hwnd, (nw->exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP, false);

  // Carries the place and size after defaults and clamping, but the style as the caller gave it,
  // WS_VISIBLE included. It lives on the stack, so a handler may read it only during the two
  // messages below.
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = child ? parent : owner;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // Refusing here frees the window at once, with WM_NCDESTROY but no WM_DESTROY. A -1 from
  // WM_CREATE goes through DestroyWindow instead and sends both.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    freeWindow(hwnd);
    return 0;
  }
  // The handler may have destroyed the window itself even though it returned success.
  if (!getWnd(hwnd)) return 0;
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  nw = getWnd(hwnd);
  if (!nw) return 0;
  nw->created = true;
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) {
    if (style & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE)
      ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else
      ShowWindow(hwnd, SW_SHOW);
  }
  return IsWindow(hwnd) ? hwnd : 0;
}

// Takes the window down in stages: mark, hide, pass activation on, destroy owned windows, give up
// capture and focus, then send WM_DESTROY and free. Handlers run along the way, so the window is
// looked up again between stages. FALSE means it was unknown or already being destroyed.
BOOL DestroyWindow(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  if (!w || w->destroying) return FALSE;
  WmState& s = wm();
  markSubtreeDestroying(*w);

  // Hide first (which passes activation on), then destroy owned windows.
  if (w->style & WS_VISIBLE) {
    UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, flags);
  }
  // A handler may have destroyed the parent and this window with it, in which case the work is
  // done.
  if (!getWnd(hwnd)) return TRUE;
  if (s.active == hwnd || isDescendant(hwnd, s.active)) activateOtherWindow(hwnd);
  if (!getWnd(hwnd)) return TRUE;
  if (!getWnd(hwnd)->parent) {
    // Collected first, because destroying windows changes the registry being walked. One that has
    // gone by its turn, say because another owned it, just gets FALSE.
    std::vector<HWND> owned;
    s.windows.forEach([&](HANDLE h, Wnd& o) {
      if (o.owner == hwnd) owned.push_back(h);
    });
    for (HWND o : owned) DestroyWindow(o);
  }
  // Capture and focus may sit on a child, so the whole subtree is checked while it is still
  // registered.
  if (s.capture && isDescendant(hwnd, s.capture)) ReleaseCapture();
  if (s.focus && isDescendant(hwnd, s.focus)) focusLost(hwnd);

  // Two full passes: the whole subtree hears WM_DESTROY before the first of its windows is freed.
  sendDestroyTree(hwnd);
  freeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return getWnd(hwnd) != nullptr;
}

// ---- Window procedures and values -------------------------------------------------------

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_USERDATA:
      return w->userData;
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_ID:
      return w->id;
    case GWL_HWNDPARENT:
      // Gives the owner of a top-level window whatever its style, while GetParent does so only for
      // WS_POPUP.
      return w->parent ? w->parent : w->owner;
    case GWL_HINSTANCE:
      return 0;
    default:
      return 0;
  }
}

namespace {

// Sent by pointer with both style messages. A WM_STYLECHANGING handler may rewrite styleNew, and
// setStyle then applies the rewritten value.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

LONG_PTR setStyle(HWND hwnd, int index, DWORD value) {
  Wnd* w = getWnd(hwnd);
  DWORD old = index == GWL_STYLE ? w->style : w->exStyle;
  STYLESTRUCT ss{old, value};
  SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  // The handler may have destroyed the window, and the old pointer with it.
  w = getWnd(hwnd);
  if (!w) return old;
  if (index == GWL_STYLE) {
    // Visibility, enabled state and minimised / maximised state change only through their
    // own calls; a style write keeps them as they are.
    const DWORD kept = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;
    // For example, writing plain WS_POPUP to a visible window leaves WS_POPUP | WS_VISIBLE, and
    // writing WS_VISIBLE to a hidden one does not show it.
    w->style = (ss.styleNew & ~kept) | (w->style & kept);
  } else {
    DWORD nv = ss.styleNew;
    bool wasLayered = (w->exStyle & WS_EX_LAYERED) != 0;
    // Top-most membership changes only through SetWindowPos.
    nv = (nv & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
    w->exStyle = nv;
    if (wasLayered && !(nv & WS_EX_LAYERED)) {
      // Removing the layered style drops the picture and the constant alpha.
      w->layeredPicture = false;
      w->layeredOpaque = false;
      w->layered = Surface();
      w->layeredAlpha = 255;
      w->layeredFlags = 0;
    }
    markDirty(hwnd);
  }
  noteChange();
  SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  return old;
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // A window always keeps a procedure, so null is refused and the present one stays.
      if (!value) return 0;
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_USERDATA:
      w->userData = value;
      return old;
    case GWL_ID:
      w->id = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return setStyle(hwnd, index, static_cast<DWORD>(value));
    case GWL_HWNDPARENT: {
      // For a top-level window this changes the owner; it is kept above its new owner.
      if (w->parent) return old;
      HWND newOwner = rootOf(static_cast<HWND>(value));
      if (newOwner == hwnd) return old;
      // If A owns B, making B the owner of A climbs from B to A and stops here. With a cycle,
      // walks along the owners, as in canActivate or GA_ROOTOWNER, would not end.
      for (Wnd* o = getWnd(newOwner); o; o = getWnd(o->owner))
        if (o->self == hwnd) return old;  // would make an ownership cycle
      w->owner = newOwner;
      if (newOwner) {
        // Below its new owner, it goes directly above it (with the windows it owns),
        // not to the top, where it would stand over the owner's other windows.
        auto& list = wm().topLevels;
        auto pos = std::find(list.begin(), list.end(), hwnd);
        auto opos = std::find(list.begin(), list.end(), newOwner);
        // A larger index is lower in the z-order. With the list X, owner, hwnd the positions are 1
        // and 2, so hwnd is inserted after X and lands just above the owner. An owner at the front
        // has nothing before it, hence HWND_TOP.
        if (pos != list.end() && opos != list.end() && pos > opos)
          zInsert(hwnd, opos == list.begin() ? HWND_TOP : *(opos - 1), true);
      }
      markDirty(hwnd);
      return old;
    }
    default:
      return 0;
  }
}

void SetWindowContext(HWND hwnd, void* context) {
  if (Wnd* w = getWnd(hwnd)) w->context = context;
}

void* GetWindowContext(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  return w ? w->context : nullptr;
}

BOOL SetProp(HWND hwnd, const char* name, HANDLE value) {
  Wnd* w = getWnd(hwnd);
  if (!w || !name) return FALSE;
  w->props[name] = value;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, const char* name) {
  Wnd* w = getWnd(hwnd);
  if (!w || !name) return 0;
  auto it = w->props.find(name);
  // A property stored as 0 looks the same as a missing one.
  return it == w->props.end() ? 0 : it->second;
}

HANDLE RemoveProp(HWND hwnd, const char* name) {
  Wnd* w = getWnd(hwnd);
  if (!w || !name) return 0;
  auto it = w->props.find(name);
  if (it == w->props.end()) return 0;
  HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

// ---- Relations ------------------------------------------------------------------------------

HWND GetDesktopWindow() {
  // A window-kind handle with slot 0, which the registry never hands out.
  return static_cast<HWND>(HandleKind::Window) << 24;
}

// The style decides: a child gives its parent, a popup its owner. A top-level window without
// WS_POPUP gives 0 even if it has an owner.
HWND GetParent(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  if (w->parent) return (w->style & WS_CHILD) ? w->parent : 0;
  return (w->style & WS_POPUP) ? w->owner : 0;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  if (newParent == GetDesktopWindow()) newParent = 0;
  // Since a window counts as its own descendant, this refuses the window itself as well as those
  // inside it; either would close the parent chain into a loop.
  if (newParent && (!getWnd(newParent) || isDescendant(hwnd, newParent))) return 0;
  HWND old = w->parent ? w->parent : GetDesktopWindow();
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Marked here for the old place and again at the end for the new one.
  if (visible) markDirty(hwnd);
  // Has to precede the change of parent, because siblingsOf finds the old list through it.
  removeFromList(siblingsOf(*w), hwnd);
  w->parent = newParent;
  // A window has either a parent or an owner, never both.
  if (newParent) w->owner = 0;
  zInsert(hwnd, HWND_TOP, false);
  if (!newParent && wm().focus && isDescendant(hwnd, wm().focus) && !canActivate(*w)) {
    // A window that leaves its top-level window takes no focus along.
  }
  markDirty(hwnd);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  if (relation == GW_OWNER) return w->owner;
  // The front of the list is the topmost child.
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  const std::vector<HWND>& list = siblingsOf(*w);
  if (list.empty()) return 0;
  auto it = std::find(list.begin(), list.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    case GW_HWNDNEXT:
      // Next means one step down the z-order, previous one step up; past either end the answer is
      // 0.
      return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV:
      return (it == list.end() || it == list.begin()) ? 0 : *(it - 1);
    default:
      return 0;
  }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  switch (flags) {
    case GA_PARENT:
      // Unlike GetParent, this never gives an owner; a top-level window has the desktop as its
      // parent.
      return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT:
      return rootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND r = rootOf(hwnd);
      // Goes on to the last owner: for a dialog owned by a dialog owned by the main window, the
      // result is the main window.
      for (Wnd* o = getWnd(r); o && o->owner; o = getWnd(o->owner)) r = o->owner;
      return r;
    }
    default:
      return 0;
  }
}

HWND GetTopWindow(HWND parent) {
  ensureInit();
  if (!parent || parent == GetDesktopWindow())
    return wm().topLevels.empty() ? 0 : wm().topLevels.front();
  return GetWindow(parent, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  if (!w || !getWnd(parent)) return FALSE;
  // Each link must carry WS_CHILD, so the climb stops at a window without it. A window is not its
  // own child.
  for (Wnd* p = w; p && p->parent && (p->style & WS_CHILD); p = getWnd(p->parent))
    if (p->parent == parent) return TRUE;
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  return w && isVisibleChain(*w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  // Looks at the window's own bit only; a disabled parent does not count, whereas IsWindowVisible
  // checks the whole chain.
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// ---- Text ------------------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, std::string_view text) {
  if (!getWnd(hwnd)) return FALSE;
  // A string_view need not end in a null, and WM_SETTEXT passes a plain C string.
  std::string copy(text);
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) != 0;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
  if (!getWnd(hwnd) || !buffer || size <= 0) return 0;
  // Leaves an empty string if the procedure writes nothing.
  buffer[0] = 0;
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

std::string GetWindowText(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  if (n <= 0) return {};
  // One extra character for the terminator. The count comes from the window procedure, so it is
  // clamped: with a length of 5, an answer of 9 is cut to 5 and -1 becomes an empty text.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(hwnd, out.data(), n + 1);
  out.resize(static_cast<size_t>(std::clamp(got, 0, n)));
  return out;
}

int GetWindowTextLength(HWND hwnd) {
  if (!getWnd(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Geometry -------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* out) {
  if (hwnd == GetDesktopWindow() && out) {
    ensureInit();
    *out = RECT{0, 0, wm().screenW, wm().screenH};
    return TRUE;
  }
  Wnd* w = getWnd(hwnd);
  if (!w || !out) return FALSE;
  *out = screenRectOf(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
  if (hwnd == GetDesktopWindow() && out) {
    ensureInit();
    *out = RECT{0, 0, wm().screenW, wm().screenH};
    return TRUE;
  }
  Wnd* w = getWnd(hwnd);
  if (!w || !out) return FALSE;
  // A minimised window keeps its rect but has an empty client area. Otherwise the client area is
  // the whole window, with no frame taken off.
  if (w->style & WS_MINIMIZE)
    *out = RECT{};
  else
    *out = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

namespace {
// Both 0 and the desktop stand for the screen, with origin (0, 0). False means an unknown window.
bool originOf(HWND hwnd, POINT& o) {
  if (!hwnd || hwnd == GetDesktopWindow()) {
    o = POINT{};
    return true;
  }
  Wnd* w = getWnd(hwnd);
  if (!w) return false;
  o = clientOriginOf(*w);
  return true;
}
}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  POINT o;
  // originOf accepts 0 as the screen, so a null window is refused separately here.
  if (!pt || !originOf(hwnd, o) || !hwnd) return FALSE;
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  POINT o;
  if (!pt || !originOf(hwnd, o) || !hwnd) return FALSE;
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a, b;
  if (!originOf(from, a) || !originOf(to, b)) return 0;
  // From a window at (100, 50) to one at (30, 20) each point moves by (70, 30).
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed into the result, so 0 can mean a failure or two equal origins.
  return static_cast<int>(MAKELPARAM(dx, dy));
}

HWND WindowFromPoint(POINT screenPt) {
  return hitTestDeep(screenPt, true);
}

BOOL SetWindowMouseThroughMargins(HWND hwnd, const RECT* margins) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  RECT m = margins ? *margins : RECT{};
  if (m.left < 0 || m.top < 0 || m.right < 0 || m.bottom < 0) return FALSE;
  bool has = margins != nullptr;
  // Setting the same margins again causes no repaint or change notice. Null margins turn the
  // feature off, which differs from margins of zero.
  if (has == w->hasMouseThroughMargins && m == w->mouseThroughMargins) return TRUE;
  w->hasMouseThroughMargins = has;
  w->mouseThroughMargins = m;
  // A presenter's mouse area follows (the window is looked at again).
  markDirty(hwnd);
  noteChange();
  return TRUE;
}

RECT GetWindowMouseRectWhileTransparent(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  if (!w || !w->hasMouseThroughMargins) return RECT{};
  const RECT& m = w->mouseThroughMargins;
  // A 200 by 100 window with margins of 10 gives (10, 10, 190, 90). Margins that meet or cross
  // leave no area, and the result is empty.
  RECT r{m.left, m.top, (w->rect.right - w->rect.left) - m.right,
         (w->rect.bottom - w->rect.top) - m.bottom};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{};
  return r;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  return ChildWindowFromPointEx(parent, pt, CWP_ALL);
}

// Takes pt relative to the parent and looks at direct children only. The list runs from the top
// down, so the first hit is the one in front. A point on no child gives the parent; one outside
// the parent gives 0.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Wnd* p = getWnd(parent);
  if (!p) return 0;
  LONG w = p->rect.right - p->rect.left, h = p->rect.bottom - p->rect.top;
  if (pt.x < 0 || pt.y < 0 || pt.x >= w || pt.y >= h) return 0;
  for (HWND c : p->children) {
    Wnd* cw = getWnd(c);
    if (!cw) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(cw->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (cw->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (cw->exStyle & WS_EX_TRANSPARENT)) continue;
    const RECT& r = cw->rect;
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return c;
  }
  return parent;
}

// ---- Painting bookkeeping ----------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  RECT full{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  RECT r = rect ? *rect : full;
  r.left = std::max(r.left, full.left);
  r.top = std::max(r.top, full.top);
  r.right = std::min(r.right, full.right);
  r.bottom = std::min(r.bottom, full.bottom);
  // Nothing inside the window is left to paint, which still counts as success.
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  wm().paintIdle = false;
  // Only the first invalidation counts the window as pending and takes a sequence number; later
  // ones keep that place in the order. ValidateRect lowers the count under the same flag.
  if (!w->needsPaint) {
    w->updateRect = r;
    w->needsPaint = true;
    ++wm().paintPending;
    w->paintSeq = nextSeq();
  } else {
    // Grows one bounding box: (0, 0, 10, 10) and (50, 50, 60, 60) become (0, 0, 60, 60), including
    // the part between them.
    w->updateRect.left = std::min(w->updateRect.left, r.left);
    w->updateRect.top = std::min(w->updateRect.top, r.top);
    w->updateRect.right = std::max(w->updateRect.right, r.right);
    w->updateRect.bottom = std::max(w->updateRect.bottom, r.bottom);
  }
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    if (w->needsPaint && wm().paintPending) --wm().paintPending;
    w->needsPaint = false;
    w->updateRect = RECT{};
    return TRUE;
  }
  // One bounding rectangle: validating a part that covers it clears it.
  const RECT& u = w->updateRect;
  if (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right &&
      rect->bottom >= u.bottom) {
    if (w->needsPaint && wm().paintPending) --wm().paintPending;
    w->needsPaint = false;
    w->updateRect = RECT{};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  // Only reports the area; the window stays due for painting.
  if (out) *out = w->needsPaint ? w->updateRect : RECT{};
  return w->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  // Sent directly, so the paint is done before this returns. A hidden window keeps its update area
  // for later.
  if (w->needsPaint && isVisibleChain(*w)) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

}  // namespace win
