// Placement, z-order, visibility and the minimised / maximised / normal states.
#include <algorithm>

#include "platform/Metrics.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"

namespace win {

using namespace detail;

namespace {

// Walks up the owner chain from w's own owner, so a window does not count as owned by itself, and
// an owner of an owner counts too. The walk ends at the first handle that no longer names a
// window.
bool isOwnedBy(const Wnd& w, HWND owner) {
  for (const Wnd* o = getWnd(w.owner); o; o = getWnd(o->owner))
    if (o->self == owner) return true;
  return false;
}

// Counts the run of topmost windows at the front and stops at the first other entry, a dead handle
// included. The result is the size of the band only while all topmost windows stand first, which
// zInsert ensures by partitioning the list before it calls this.
size_t topmostCount(const std::vector<HWND>& list) {
  size_t n = 0;
  for (HWND h : list) {
    Wnd* w = getWnd(h);
    if (!w || !(w->exStyle & WS_EX_TOPMOST)) break;
    ++n;
  }
  return n;
}

// The bit is set on w before its owned windows are visited, and only those whose bit differs are
// entered, so the recursion ends. An owned window that already agrees is skipped along with
// whatever it owns.
void setTopmostTree(Wnd& w, bool on) {
  if (on)
    w.exStyle |= WS_EX_TOPMOST;
  else
    w.exStyle &= ~WS_EX_TOPMOST;
  wm().windows.forEach([&](HANDLE, Wnd& o) {
    if (o.owner == w.self && o.self != w.self && ((o.exStyle & WS_EX_TOPMOST) != 0) != on)
      setTopmostTree(o, on);
  });
}

// Moves the windows owned by hwnd (and theirs) directly above it, keeping their order.
void raiseOwned(HWND hwnd) {
  auto& list = wm().topLevels;
  Wnd* w = getWnd(hwnd);
  if (!w) return;
  // Owned windows in the other band stay put, since moving them next to hwnd would mix the two
  // bands.
  bool band = (w->exStyle & WS_EX_TOPMOST) != 0;
  std::vector<HWND> owned;
  for (HWND h : list) {
    Wnd* o = getWnd(h);
    if (o && o->owner == hwnd && ((o->exStyle & WS_EX_TOPMOST) != 0) == band) owned.push_back(h);
  }
  if (owned.empty()) return;
  // All of them come out before hwnd is looked up, because each erase shifts the positions behind
  // it. With A and C owned by H, the list A, H, B, C becomes A, C, H, B.
  for (HWND h : owned) list.erase(std::find(list.begin(), list.end(), h));
  auto pos = std::find(list.begin(), list.end(), hwnd);
  list.insert(pos, owned.begin(), owned.end());
  for (HWND h : owned) raiseOwned(h);
}

// Whether hwnd is already at the top of its band, counting only visible windows it does
// not own.
bool atTopOfBand(const Wnd& w) {
  const auto& list = siblingsOf(w);
  bool band = (w.exStyle & WS_EX_TOPMOST) != 0;
  for (HWND h : list) {
    if (h == w.self) return true;
    Wnd* o = getWnd(h);
    if (!o || !(o->style & WS_VISIBLE)) continue;
    // A normal window can be at the top of its band while topmost windows stand above it. Children
    // have no bands, so for them any visible sibling in front counts.
    if (w.parent == 0 && ((o->exStyle & WS_EX_TOPMOST) != 0) != band) continue;
    if (w.parent == 0 && isOwnedBy(*o, w.self)) continue;
    return false;
  }
  return true;
}

}  // namespace

namespace detail {

// Takes hwnd out of its sibling list and puts it back at the place insertAfter asks for. Positions
// are worked out without hwnd in the list: moving A behind B in A, B, C first leaves B, C, finds B
// at 0 and inserts at 1, giving B, A, C.
void zInsert(HWND hwnd, HWND insertAfter, bool moveOwned) {
  Wnd* w = getWnd(hwnd);
  if (!w) return;
  auto& list = siblingsOf(*w);
  auto it = std::find(list.begin(), list.end(), hwnd);
  if (it != list.end()) list.erase(it);
  if (w->parent) {
    size_t pos = 0;
    if (insertAfter == HWND_BOTTOM) {
      pos = list.size();
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST &&
               insertAfter != HWND_NOTOPMOST) {
      auto a = std::find(list.begin(), list.end(), insertAfter);
      // An anchor that is not among the siblings puts the child at the front.
      pos = a == list.end() ? 0 : size_t(a - list.begin()) + 1;
    }
    list.insert(list.begin() + long(pos), hwnd);
    markDirty(hwnd);
    return;
  }
  // Only these special values change the band. HWND_TOP or another window's handle leaves the
  // topmost bit as it is.
  if (insertAfter == HWND_TOPMOST) setTopmostTree(*w, true);
  if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) setTopmostTree(*w, false);
  // Owned windows may have changed band with their owner: keep the band first.
  std::stable_partition(list.begin(), list.end(), [](HWND h) {
    Wnd* o = getWnd(h);
    return o && (o->exStyle & WS_EX_TOPMOST);
  });
  bool top = (w->exStyle & WS_EX_TOPMOST) != 0;
  // The range of places hwnd may take. With two topmost windows and three others in the list, a
  // topmost hwnd may go to 0 through 2 and a normal one to 2 through 5.
  size_t bandStart = top ? 0 : topmostCount(list);
  size_t bandEnd = top ? topmostCount(list) : list.size();
  size_t pos = bandStart;
  if (insertAfter == HWND_BOTTOM) {
    pos = bandEnd;
  } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST &&
             insertAfter != HWND_NOTOPMOST) {
    auto a = std::find(list.begin(), list.end(), insertAfter);
    // An anchor in the other band is pulled to the nearest edge of this one: a normal window
    // placed behind the first of two topmost windows gets clamp(1, 2, 5), so 2.
    if (a != list.end()) pos = std::clamp(size_t(a - list.begin()) + 1, bandStart, bandEnd);
  }
  // An owned window never goes below its owner.
  if (w->owner) {
    auto o = std::find(list.begin(), list.end(), w->owner);
    if (o != list.end()) pos = std::min(pos, size_t(o - list.begin()));
    // The band outweighs the owner's place. If a normal window's owner is at 0 among two topmost
    // windows, the line above gives 0 and this one brings it back to 2.
    pos = std::max(pos, top ? size_t(0) : topmostCount(list));
  }
  list.insert(list.begin() + long(pos), hwnd);
  // Must follow the insert, since the owned windows are placed relative to where hwnd now stands.
  if (moveOwned) raiseOwned(hwnd);
  markDirty(hwnd);
}

}  // namespace detail

// Most changes of place, order and visibility in this file come through here. The handlers of the
// messages sent on the way may destroy the window, so w is looked up again after each one. The
// result is FALSE if the window is gone before anything was changed and TRUE if it goes later.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  WmState& s = wm();
  WINDOWPOS wp;
  wp.hwnd = hwnd;
  wp.hwndInsertAfter = insertAfter;
  wp.flags = flags;
  // Parts the caller left out are filled with the present values, so a WM_WINDOWPOSCHANGING
  // handler sees a complete rectangle.
  wp.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
  wp.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
  wp.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : cx;
  wp.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : cy;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // Showing a visible window or hiding a hidden one is dropped before the handler sees the flags.
  if (wasVisible) wp.flags &= ~SWP_SHOWWINDOW;
  if (!wasVisible) wp.flags &= ~SWP_HIDEWINDOW;
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  w = getWnd(hwnd);
  if (!w) return FALSE;
  // Done after the message so that sizes set by the handler are bounded too. A negative size
  // becomes 0.
  wp.cx = std::clamp(wp.cx, 0, kMaxSurfaceSide);
  wp.cy = std::clamp(wp.cy, 0, kMaxSurfaceSide);

  // What really changes.
  bool moved = !(wp.flags & SWP_NOMOVE) && (wp.x != w->rect.left || wp.y != w->rect.top);
  bool sized = !(wp.flags & SWP_NOSIZE) &&
               (wp.cx != w->rect.right - w->rect.left || wp.cy != w->rect.bottom - w->rect.top);
  // A change of state (minimised, maximised, normal) always reports its new size.
  if (wp.flags & kSwpStateChanged) sized = true;
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  if (moved || sized) {
    // Marked while rect still holds the old place, and again below once it holds the new one.
    if (wasVisible) markDirty(hwnd);
    w->rect = RECT{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    // The normal place is recorded only in the normal state. changeState relies on this: it sets
    // the minimise or maximise bit before calling here, so that rectangle does not replace the one
    // to restore.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = w->rect;
    if (sized) resizeBacking(*w);
    markDirty(hwnd);
  }
  bool reordered = false;
  // Out of the top-most band is where a window already is that is not in it: it keeps its
  // place (raised to the top of the others, it would stand over windows it belongs under).
  if (wp.hwndInsertAfter == HWND_NOTOPMOST && !(w->exStyle & WS_EX_TOPMOST) && !w->parent)
    wp.flags |= SWP_NOZORDER;
  // A window named as its own anchor keeps its place. zInsert would already have removed it, fail
  // to find the anchor and move it to the front of its band.
  if (!(wp.flags & SWP_NOZORDER) && insertAfter != hwnd) {
    const std::vector<HWND> before = siblingsOf(*w);
    // The order alone does not tell: a lone window that becomes topmost leaves the list the same
    // but has changed band.
    const bool wasTopmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    zInsert(hwnd, wp.hwndInsertAfter, !(wp.flags & SWP_NOOWNERZORDER));
    w = getWnd(hwnd);
    if (!w) return TRUE;
    reordered = siblingsOf(*w) != before || wasTopmost != ((w->exStyle & WS_EX_TOPMOST) != 0);
  }
  bool shown = false, hidden = false;
  if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
    w->style |= WS_VISIBLE;
    // Once shown, the window no longer waits for its owner to be restored.
    w->hiddenByOwner = false;
    shown = true;
    markDirty(hwnd);
    if (!w->needsPaint) InvalidateRect(hwnd, nullptr, TRUE);
  } else if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
    // Marked before the visible bit goes, while the window still counts as shown.
    markDirty(hwnd);
    w->style &= ~WS_VISIBLE;
    hidden = true;
  }
  // A child that hides with the focus inside hands the focus back to its parent.
  if (hidden && w->parent && s.focus && isDescendant(hwnd, s.focus)) {
    SetFocus(w->parent);
    w = getWnd(hwnd);
    if (!w) return TRUE;
  }
  // A call that changes nothing (same place and size, same place in the z-order, no
  // show or hide) is not reported: the window has not moved.
  if (!reordered) wp.flags |= SWP_NOZORDER;
  const bool changed = moved || sized || reordered || shown || hidden ||
                       (wp.flags & SWP_FRAMECHANGED) != 0;
  // By now the flags tell what really happened, so the default handling in posChanged sends
  // WM_MOVE and WM_SIZE only for a real change or a change of state.
  if (changed) SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  w = getWnd(hwnd);
  if (!w) return TRUE;
  if (hidden && (s.active == hwnd)) activateOtherWindow(hwnd);
  // This does not depend on changed: without SWP_NOACTIVATE, even a call that alters nothing can
  // activate a top-level window.
  if (!hidden && !(wp.flags & SWP_NOACTIVATE) && !w->parent && canActivate(*w))
    activateWindow(hwnd, WA_ACTIVE);
  (void)shown;
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW);
  return SetWindowPos(hwnd, 0, x, y, width, height, flags);
}

// SWP_NOACTIVATE is left out, so raising a top-level window can also activate it.
BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The limits are filled with the system's defaults first, so a WM_GETMINMAXINFO handler need
// change only what it cares about. The handler may destroy the window, so callers look it up again
// before using it.
MINMAXINFO detail::queryMinMax(HWND hwnd) {
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO mmi;
  mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
  mmi.ptMaxPosition = POINT{work.left, work.top};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

namespace {

// Hides (or shows again) the windows owned by hwnd, as when it is minimised or restored.
void showOwnedForOwnerState(HWND hwnd, bool show) {
  // Collected first, because the messages sent below can create or destroy windows, which must not
  // happen during the walk.
  std::vector<HWND> owned;
  wm().windows.forEach([&](HANDLE h, Wnd& o) {
    if (o.owner == hwnd && !o.destroying) owned.push_back(h);
  });
  for (HWND h : owned) {
    Wnd* o = getWnd(h);
    if (!o) continue;
    if (!show && (o->style & WS_VISIBLE)) {
      SendMessage(h, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      SetWindowPos(h, 0, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Only windows hidden here get the mark. One that was already hidden stays hidden when the
      // owner is restored.
      if (Wnd* o2 = getWnd(h)) o2->hiddenByOwner = true;
      showOwnedForOwnerState(h, false);
    } else if (show && o->hiddenByOwner) {
      SendMessage(h, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      SetWindowPos(h, 0, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      showOwnedForOwnerState(h, true);
    }
  }
}

bool restoreToMaximized(const Wnd& w) {
  return w.restoreMaximized;
}
void setRestoreToMaximized(Wnd& w, bool on) {
  w.restoreMaximized = on;
}

enum class Target { Minimized, Maximized, Normal };

// Changes the window's state; extraFlags adds SWP_SHOWWINDOW and the like. Returns false
// when the window went away.
bool changeState(HWND hwnd, Target target, UINT extraFlags) {
  // The caller must pass a live window, as w is used at once.
  Wnd* w = getWnd(hwnd);
  bool wasMin = (w->style & WS_MINIMIZE) != 0;
  RECT r = w->rect;
  if (target == Target::Minimized) {
    if (!wasMin) {
      // Remembered only on the way into the minimised state, so minimising again does not lose it.
      setRestoreToMaximized(*w, (w->style & WS_MAXIMIZE) != 0);
      showOwnedForOwnerState(hwnd, false);
      w = getWnd(hwnd);
      if (!w) return false;
    }
    w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    r = RECT{kIconicPosition, kIconicPosition, kIconicPosition + cx, kIconicPosition + cy};
  } else if (target == Target::Maximized) {
    // Coming from the minimised state the normal place is already kept.
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = w->rect;
    MINMAXINFO mmi = queryMinMax(hwnd);
    w = getWnd(hwnd);
    if (!w) return false;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A width of 1920 with limits 200 and 1000 gives 1000; with limits 200 and 100 it
    // gives 200.
    int cx = std::clamp(mmi.ptMaxSize.x, mmi.ptMinTrackSize.x,
                        std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    int cy = std::clamp(mmi.ptMaxSize.y, mmi.ptMinTrackSize.y,
                        std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    r = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + cx,
             mmi.ptMaxPosition.y + cy};
  } else {
    if (wasMin && restoreToMaximized(*w)) {
      setRestoreToMaximized(*w, false);
      // The window still has WS_MINIMIZE here, so the nested call sees it as minimised and shows
      // its owned windows again.
      return changeState(hwnd, Target::Maximized, extraFlags);
    }
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    r = w->normalRect;
  }
  // The style is already set, so posChanging leaves a minimised or maximised size alone and
  // applies the tracking limits only to a normal one that keeps them.
  SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | kSwpStateChanged | extraFlags);
  if (!getWnd(hwnd)) return false;
  if (wasMin && target != Target::Minimized) showOwnedForOwnerState(hwnd, true);
  return getWnd(hwnd) != nullptr;
}

}  // namespace

// The result tells whether the window was visible before, not whether the command worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  WmState& s = wm();
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  bool activate = false;
  bool show = true;
  Target target = Target::Normal;
  bool changeTarget = false;
  switch (cmd) {
    case SW_HIDE:
      show = false;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      activate = true;
      changeTarget = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
      break;
    case SW_SHOWNOACTIVATE:
      changeTarget = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
      break;
    case SW_SHOW:
      activate = true;
      break;
    case SW_SHOWNA:
      break;
    case SW_SHOWMINIMIZED:
      activate = true;
      // Differs from the two commands below only in asking for activation.
      [[fallthrough]];
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      target = Target::Minimized;
      changeTarget = !(w->style & WS_MINIMIZE);
      break;
    case SW_SHOWMAXIMIZED:
      activate = true;
      target = Target::Maximized;
      changeTarget = !(w->style & WS_MAXIMIZE);
      break;
    default:
      return wasVisible;
  }
  if (!show) {
    if (!wasVisible) return FALSE;
    SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    if (!getWnd(hwnd)) return TRUE;
    bool wasActive = s.active == hwnd;
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos already passes the activation on when it hides the active window; this acts
    // only if the window is still the active one.
    if (wasActive && s.active == hwnd) activateOtherWindow(hwnd);
    return TRUE;
  }
  if (!wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!getWnd(hwnd)) return FALSE;
  }
  bool wasActive = s.active == hwnd;
  if (changeTarget) {
    // One call changes the state and shows the window, so it does not appear in its old place
    // first.
    if (!changeState(hwnd, target, SWP_SHOWWINDOW)) return wasVisible;
  } else if (!wasVisible) {
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  w = getWnd(hwnd);
  if (!w) return wasVisible;
  // SW_MINIMIZE hands the activation to another window, while SW_SHOWMINIMIZED asks for it and
  // SW_SHOWMINNOACTIVE does neither.
  if (cmd == SW_MINIMIZE && (wasActive || s.active == hwnd)) {
    activateOtherWindow(hwnd);
  } else if (activate && !w->parent && canActivate(*w)) {
    activateWindow(hwnd, WA_ACTIVE);
  }
  return wasVisible;
}

BOOL OpenIcon(HWND hwnd) {
  return IsIconic(hwnd) ? (ShowWindow(hwnd, SW_RESTORE), TRUE) : FALSE;
}

// Minimises the window; it is not destroyed.
BOOL CloseWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  ShowWindow(hwnd, SW_MINIMIZE);
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* out) {
  Wnd* w = getWnd(hwnd);
  if (!w || !out) return FALSE;
  out->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                 : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
  // The place to restore to, which differs from the present rectangle while the window is
  // minimised or maximised.
  out->rcNormalPosition = w->normalRect;
  out->ptMinPosition = POINT{kIconicPosition, kIconicPosition};
  out->ptMaxPosition = POINT{};
  return TRUE;
}

namespace detail {
// Used by activation: brings a top-level window up (with its owned windows) when it is
// not already at the top of its band.
void bringToTopForActivation(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  if (!w || atTopOfBand(*w)) return;
  // SWP_NOACTIVATE keeps SetWindowPos from starting another activation from within this one.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
}  // namespace detail

}  // namespace win
