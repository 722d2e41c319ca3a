// Activation, focus and the enabled state.
//
// One top-level window of the program is active while the program is in the foreground;
// the keyboard focus is that window or one of its descendants. Changing the active window
// sends, in this order: WM_NCACTIVATE(FALSE) and WM_ACTIVATE(WA_INACTIVE) to the old one,
// WM_ACTIVATEAPP to every top-level window when the program as a whole gains or loses the
// foreground, WM_NCACTIVATE(TRUE) and WM_ACTIVATE to the new one, and then WM_KILLFOCUS /
// WM_SETFOCUS as the focus moves into the new window.
#include <algorithm>

#include "platform/Input.h"
#include "platform/Window.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"

namespace win {

using namespace detail;

namespace {

void broadcastActivateApp(bool active) {
  std::vector<HWND> tops = wm().topLevels;
  for (HWND h : tops)
    if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

WPARAM activateParam(WORD state, HWND hwnd) {
  return MAKEWPARAM(state, IsIconic(hwnd) ? 1 : 0);
}

void setFocusInternal(HWND hwnd) {
  WmState& s = wm();
  HWND old = s.focus;
  if (old == hwnd) return;
  s.focus = hwnd;
  if (hwnd) {
    if (Wnd* r = getWnd(rootOf(hwnd))) r->lastFocus = hwnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  if (hwnd && s.focus == hwnd && IsWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, old, 0);
}

}  // namespace

namespace detail {

void noteOwnInput(uint64_t seq) {
  WmState& s = wm();
  s.ownInputSeq = std::max(s.ownInputSeq, seq);
}

bool mayTakeForeground() {
  const WmState& s = wm();
  return s.ownInputSeq > s.otherInputSeq;
}

HWND focusToGiveBack(HWND hwnd) {
  const Wnd* w = getWnd(hwnd);
  const Wnd* f = w ? getWnd(w->lastFocus) : nullptr;
  if (f && isDescendant(hwnd, f->self) && IsWindowVisible(f->self) && !(f->style & WS_DISABLED))
    return f->self;
  return hwnd;
}

void focusLost(HWND goingAway) {
  WmState& s = wm();
  if (!s.focus || !isDescendant(goingAway, s.focus)) return;
  HWND old = s.focus;
  s.focus = 0;
  if (IsWindow(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
}

void activateWindow(HWND hwnd, WORD how, bool hiddenAllowed) {
  WmState& s = wm();
  noteChange();
  Wnd* w = getWnd(hwnd);
  if (hwnd && (!w || !canActivate(*w, hiddenAllowed))) return;
  if (s.otherProgramForeground) {
    // Another program has the foreground: unless the program received the latest input,
    // remember the wish and change nothing on screen.
    if (how != WA_CLICKACTIVE && (!hwnd || !mayTakeForeground())) {
      s.activeBeforeOtherProgram = hwnd;
      return;
    }
    // A click on one of the program's windows, or an activation after the program's own
    // input (its hot key, its tray icon, a press on a window that never takes the
    // activation itself), brings the program back with that window.
    s.otherProgramForeground = false;
    s.activeBeforeOtherProgram = 0;
  }
  HWND old = s.active;
  if (old == hwnd) return;
  if (hwnd) bringToTopForActivation(hwnd);
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, static_cast<LPARAM>(hwnd));
    SendMessage(old, WM_ACTIVATE, activateParam(WA_INACTIVE, old), static_cast<LPARAM>(hwnd));
  }
  if (hwnd && !IsWindow(hwnd)) hwnd = 0;
  s.active = hwnd;
  if (!hwnd) {
    if (s.appActive) {
      s.appActive = false;
      broadcastActivateApp(false);
    }
    if (s.focus) {
      HWND f = s.focus;
      s.focus = 0;
      if (IsWindow(f)) SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    return;
  }
  if (!s.appActive) {
    s.appActive = true;
    broadcastActivateApp(true);
  }
  if (s.active != hwnd) return;
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, static_cast<LPARAM>(old));
  if (s.active != hwnd) return;
  SendMessage(hwnd, WM_ACTIVATE, activateParam(how, hwnd), static_cast<LPARAM>(old));
  // The focus follows the activation when the window's procedure did not place it.
  if (s.active == hwnd && IsWindow(hwnd) && !IsIconic(hwnd) &&
      !(s.focus && rootOf(s.focus) == hwnd))
    setFocusInternal(hwnd);
}

void activateOtherWindow(HWND leaving) {
  WmState& s = wm();
  if (s.otherProgramForeground) {
    if (s.activeBeforeOtherProgram == leaving) s.activeBeforeOtherProgram = 0;
    return;
  }
  if (s.active != leaving && !(s.active && isDescendant(leaving, s.active))) return;
  HWND next = 0;
  Wnd* w = getWnd(leaving);
  auto eligible = [&](Wnd* c) {
    return c && c->self != leaving && canActivate(*c) && !(c->style & WS_MINIMIZE) &&
           !(c->owner && isDescendant(leaving, c->owner));
  };
  if (w && eligible(getWnd(w->owner))) next = w->owner;
  if (!next) {
    for (HWND h : s.topLevels) {
      Wnd* c = getWnd(h);
      bool ownedByLeaving = false;
      for (Wnd* o = c ? getWnd(c->owner) : nullptr; o; o = getWnd(o->owner))
        if (o->self == leaving) ownedByLeaving = true;
      if (!ownedByLeaving && eligible(c)) {
        next = h;
        break;
      }
    }
  }
  activateWindow(next, WA_ACTIVE);
}

}  // namespace detail

HWND SetActiveWindow(HWND hwnd) {
  ensureInit();
  WmState& s = wm();
  HWND old = s.otherProgramForeground ? 0 : s.active;
  Wnd* w = getWnd(hwnd);
  if (hwnd && (!w || !canActivate(*w))) return 0;
  activateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  ensureInit();
  return wm().otherProgramForeground ? 0 : wm().active;
}

HWND GetForegroundWindow() {
  return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd) {
  ensureInit();
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  HWND root = rootOf(hwnd);
  Wnd* r = getWnd(root);
  // A hidden window too: a program brings its window from the notification area to the
  // foreground before it shows a menu for it there.
  if (!r || !canActivate(*r, true)) return FALSE;
  if (wm().otherProgramForeground) SetOtherProgramForeground(false);
  activateWindow(root, WA_ACTIVE, true);
  return wm().active == root ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
  ensureInit();
  WmState& s = wm();
  HWND old = s.focus;
  if (!hwnd) {
    setFocusInternal(0);
    return old;
  }
  Wnd* w = getWnd(hwnd);
  if (!w) return 0;
  HWND root = rootOf(hwnd);
  Wnd* r = getWnd(root);
  // Top-level windows that carry WS_CHILD (and what they contain) never take the focus.
  if (!r || (r->style & WS_CHILD)) return 0;
  if (s.otherProgramForeground && !mayTakeForeground()) {
    r->lastFocus = hwnd;
    return 0;
  }
  if (s.active != root || s.otherProgramForeground) {
    if (!canActivate(*r)) return 0;
    activateWindow(root, WA_ACTIVE);
    if (s.active != root || !IsWindow(hwnd)) return 0;
    old = s.focus;
  }
  setFocusInternal(hwnd);
  return old;
}

HWND GetFocus() {
  ensureInit();
  return wm().otherProgramForeground ? 0 : wm().focus;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Wnd* w = getWnd(hwnd);
  if (!w) return FALSE;
  WmState& s = wm();
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    // Disabled while it was the active window, the window lost the focus (below) and kept
    // the activation: keys then reach it only as system keys, which make no characters. A
    // window disabled for a moment (while its menu is open) and enabled again while it is
    // still active and nothing else took the focus takes it back, as its activation gives
    // it.
    if (s.active == hwnd && !s.focus && !s.otherProgramForeground && IsWindow(hwnd) &&
        !IsIconic(hwnd))
      setFocusInternal(focusToGiveBack(hwnd));
  } else if (!enable && !wasDisabled) {
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if (s.focus == hwnd) setFocusInternal(0);
    w = getWnd(hwnd);
    if (!w) return FALSE;
    w->style |= WS_DISABLED;
    if (s.capture && isDescendant(hwnd, s.capture)) ReleaseCapture();
    SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

void SetOtherProgramForeground(bool other) {
  ensureInit();
  WmState& s = wm();
  if (other == s.otherProgramForeground) return;
  noteChange();
  if (other) {
    // The other program received input the program did not.
    s.otherInputSeq = nextSeq();
    HWND prev = s.active;
    s.activeBeforeOtherProgram = prev;
    if (s.capture) ReleaseCapture();
    if (prev && IsWindow(prev)) {
      SendMessage(prev, WM_NCACTIVATE, FALSE, 0);
      SendMessage(prev, WM_ACTIVATE, activateParam(WA_INACTIVE, prev), 0);
    }
    s.active = 0;
    if (s.appActive) {
      s.appActive = false;
      broadcastActivateApp(false);
    }
    if (s.focus) {
      HWND f = s.focus;
      s.focus = 0;
      if (Wnd* r = getWnd(rootOf(f))) r->lastFocus = f;
      if (IsWindow(f)) SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    s.otherProgramForeground = true;
  } else {
    s.otherProgramForeground = false;
    HWND target = s.activeBeforeOtherProgram;
    s.activeBeforeOtherProgram = 0;
    Wnd* t = getWnd(target);
    if (!t || !canActivate(*t)) {
      target = 0;
      for (HWND h : s.topLevels) {
        Wnd* c = getWnd(h);
        if (c && canActivate(*c) && !(c->style & WS_MINIMIZE)) {
          target = h;
          break;
        }
      }
    }
    if (target) activateWindow(target, WA_ACTIVE);
  }
}

void NoteOtherProgramInput() {
  ensureInit();
  wm().otherInputSeq = nextSeq();
}

bool IsOtherProgramForeground() {
  ensureInit();
  return wm().otherProgramForeground;
}

}  // namespace win
