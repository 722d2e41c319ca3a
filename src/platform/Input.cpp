// The input stream and its conversion to window messages.
//
// Keys: the low-level keyboard filters see each key first and may swallow it; a registered
// hot key becomes WM_HOTKEY; otherwise the key goes to the focus window (to the active
// window as WM_SYSKEYDOWN / WM_SYSKEYUP when nothing has the focus). Alt held (without
// Ctrl) and F10 make system keys. Keys reach no window while another program is in the
// foreground, and none reaches a disabled window.
//
// Mouse: the target is the capture window, or the window under the cursor after
// WM_NCHITTEST (HTTRANSPARENT passes the point to what lies below). A press on an inactive
// top-level window asks it with WM_MOUSEACTIVATE and activates it; WM_SETCURSOR follows;
// then the client message (client coordinates) or, for any other hit-test code, the
// non-client message (screen coordinates, wParam the hit-test code). A disabled top-level
// window receives only WM_SETCURSOR with HTERROR. Two presses of one button within the
// double-click time and distance on one window make a double click when the class has
// CS_DBLCLKS (non-client double clicks need no class style).
#include "platform/Input.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/HotKey.h"
#include "platform/Metrics.h"
#include "platform/WindowQueue.h"
#include "platform/WindowState.h"
#include "platform/WindowSystem.h"

namespace win {

using namespace detail;

namespace {

// The system's double-click time.
constexpr UINT kDoubleClickTimeMs = 500;
// Hover time for TME_HOVER with HOVER_DEFAULT.
constexpr DWORD kDefaultHoverTimeMs = 400;
// Bits of a key message's lParam.
constexpr LPARAM kExtendedBit = LPARAM(1) << 24;
constexpr LPARAM kContextBit = LPARAM(1) << 29;
constexpr LPARAM kPreviousStateBit = LPARAM(1) << 30;
constexpr LPARAM kTransitionBit = LPARAM(1) << 31;

bool down(int vk) {
  return (wm().asyncState[vk & 0xFF] & 0x80) != 0;
}

WPARAM mouseKeyFlags() {
  WPARAM f = 0;
  if (down(VK_LBUTTON)) f |= MK_LBUTTON;
  if (down(VK_RBUTTON)) f |= MK_RBUTTON;
  if (down(VK_MBUTTON)) f |= MK_MBUTTON;
  if (down(VK_SHIFT)) f |= MK_SHIFT;
  if (down(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// ---- The asynchronous key state ----------------------------------------------------------
// GetAsyncKeyState reports the keys' changes in the order they came, each press as one
// press however short: a program polling a few keys (an open menu reading Up, Down and
// Enter every few milliseconds) sees Down, Down, Enter typed within one poll as two steps
// and a choice, in that order. A press of a watched key (one asked about lately) is
// shown, and the changes after it wait, until a query has read it; the next press shows
// from the next message the program takes, so that one poll (one timer message) sees one
// press. Changes of keys nobody watches are reported at once, as are the mouse buttons.
// The key state of the messages (GetKeyState) and the state the window system converts
// keys with are the keys' own, never held back.

// A key asked about lately is watched: a poll comes back for it. A poll that stops looking
// is told by the program's idle time since its last look, not by the clock alone: on a busy
// machine a poll on a timer of a few milliseconds can wait far longer than its interval
// for its turn (a menu's redraw, the display server), and its keys must stay held back for
// it meanwhile, or two quick presses would show as one (a menu's redraw of the sanitizer
// build on a machine with every core busy was seen to keep the program from idling for
// 2.5 s). However busy the program, a look older than kAsyncBusyWatchMs ends the watch.
constexpr uint64_t kAsyncWatchIdleMs = 250;
constexpr uint64_t kAsyncBusyWatchMs = 10000;

bool isMouseButton(int vk) {
  return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON;
}

bool asyncWatched(const WmState& s, int vk) {
  if (s.asyncAskedAt[vk] == 0 || nowMs() - s.asyncAskedAt[vk] > kAsyncBusyWatchMs) return false;
  return s.idleMicros - s.asyncIdleAtAsk[vk] <= kAsyncWatchIdleMs * 1000;
}

// Whether a shown press still holds the next one back: not read yet by a poll that still
// looks, or read within the message being handled now.
bool asyncHeldBack(WmState& s) {
  if (s.asyncUnread < 0) return false;
  const bool held =
      s.asyncUnreadTaken ? s.asyncTakenAt == s.messagesTaken : asyncWatched(s, s.asyncUnread);
  if (!held) s.asyncUnread = -1;
  return held;
}

void showKeyChange(WmState& s, int vk, bool isDown) {
  const bool press = isDown && !(s.asyncShown[vk] & 0x80);
  if (isDown)
    s.asyncShown[vk] |= 0x80;
  else
    s.asyncShown[vk] &= ~0x80;
  if (!press) return;
  s.asyncPressed[vk] = 1;
  if (asyncWatched(s, vk)) {
    s.asyncUnread = vk;
    s.asyncUnreadTaken = false;
  }
}

// Reports the waiting changes that may show now, oldest first. A change waits while an
// older change of the same key waits; a press of a watched key waits while a shown press
// holds it back.
void settleAsyncKeys() {
  WmState& s = wm();
  if (s.asyncBacklog.empty()) return;
  bool waiting[256] = {};
  std::deque<WmState::KeyChange> still;
  for (const WmState::KeyChange& c : s.asyncBacklog) {
    const bool press = c.down && !(s.asyncShown[c.vk] & 0x80);
    if (waiting[c.vk] || (press && asyncWatched(s, c.vk) && asyncHeldBack(s))) {
      waiting[c.vk] = true;
      still.push_back(c);
      continue;
    }
    showKeyChange(s, c.vk, c.down);
  }
  s.asyncBacklog.swap(still);
}

void setKey(int vk, bool isDown) {
  WmState& s = wm();
  auto apply = [&](int k) {
    k &= 0xFF;
    if (isDown) {
      if (!(s.asyncState[k] & 0x80)) s.keyState[k] ^= 0x01;  // toggles on each press
      s.asyncState[k] |= 0x80;
      s.keyState[k] |= 0x80;
    } else {
      s.asyncState[k] &= ~0x80;
      s.keyState[k] &= ~0x80;
    }
    if (isMouseButton(k))
      showKeyChange(s, k, isDown);
    else
      s.asyncBacklog.push_back(WmState::KeyChange{uint8_t(k), isDown});
  };
  apply(vk);
  // The generic shift keys follow their left and right keys and the other way round.
  struct Pair {
    int generic, left, right;
  };
  static constexpr Pair kPairs[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                                    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                    {VK_MENU, VK_LMENU, VK_RMENU}};
  for (const Pair& p : kPairs) {
    if (vk == p.left || vk == p.right) {
      bool other = down(vk == p.left ? p.right : p.left);
      if (isDown || !other) apply(p.generic);
    } else if (vk == p.generic) {
      apply(p.left);
    }
  }
  settleAsyncKeys();
}

void pushMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const RawInput& in) {
  QueuedMsg q;
  q.msg.hwnd = hwnd;
  q.msg.message = message;
  q.msg.wParam = wParam;
  q.msg.lParam = lParam;
  q.msg.time = in.time;
  q.msg.pt = wm().cursor;
  q.seq = in.seq;
  wm().inputMsgs.push_back(q);
}

bool keyTargetDisabled(HWND hwnd) {
  Wnd* w = getWnd(hwnd);
  Wnd* r = getWnd(rootOf(hwnd));
  return !w || !r || (w->style & WS_DISABLED) || (r->style & WS_DISABLED);
}

bool isAltKey(int vk) {
  return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
}

void convertKey(const RawInput& in) {
  WmState& s = wm();
  bool altKey = isAltKey(in.vk);
  // Releasing Alt after it was used with another key is an ordinary key release; released
  // alone it stays a system key.
  bool altDown = down(VK_MENU) || (in.down && altKey);
  if (!in.down && altKey) altDown = !s.altUsedInCombination;
  bool ctrlDown = down(VK_CONTROL);
  bool sys = (altDown && !ctrlDown) || in.vk == VK_F10;
  UINT message = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  DWORD llFlags = (in.extended ? LLKHF_EXTENDED : 0) | (in.injected ? LLKHF_INJECTED : 0) |
                  (altDown ? LLKHF_ALTDOWN : 0) | (in.down ? 0 : LLKHF_UP);
  if (callKeyboardHooks(in, message, llFlags)) return;
  bool wasDown = down(in.vk);
  // A key that reaches the program's input stream is its input (the desktop gives it a
  // key only while it has the keyboard, or for its hot key): it may take the foreground.
  if (in.down) noteOwnInput(in.seq);
  if (in.down) {
    if (const HotKeyRec* h = findHotKey(in)) {
      if (!(wasDown && (h->mods & MOD_NOREPEAT)))
        pushMessage(h->hwnd, WM_HOTKEY, static_cast<WPARAM>(h->id),
                    MAKELPARAM(int(h->mods & kHotKeyModifierMask), int(h->vk)), in);
      setKey(in.vk, true);
      return;
    }
  }
  if (in.down && altKey && !wasDown) s.altUsedInCombination = false;
  if (in.down && !altKey && down(VK_MENU)) s.altUsedInCombination = true;
  setKey(in.vk, in.down);
  if (s.otherProgramForeground) return;
  HWND target = s.focus;
  if (!target) {
    // Without a focus window, keys go to the active window as system keys.
    target = s.active;
    message = in.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  }
  if (!target || keyTargetDisabled(target)) return;
  int& repeat = s.repeatCount[in.vk & 0xFF];
  repeat = in.down && wasDown ? repeat + 1 : 0;
  LPARAM lp = 1 | (LPARAM(in.scan & 0xFF) << 16);
  if (in.extended) lp |= kExtendedBit;
  if (altDown) lp |= kContextBit;
  if (wasDown || !in.down) lp |= kPreviousStateBit;
  if (!in.down) lp |= kTransitionBit;
  pushMessage(target, message, static_cast<WPARAM>(in.vk), lp, in);
}

void convertChar(const RawInput& in) {
  WmState& s = wm();
  if (s.otherProgramForeground || !s.focus || keyTargetDisabled(s.focus)) return;
  pushMessage(s.focus, WM_CHAR, in.ch, 1, in);
}

// Sends WM_MOUSELEAVE (through the queue) to a tracked window the mouse has left.
void checkLeave(HWND newTarget, bool client, const RawInput& in) {
  WmState& s = wm();
  if (s.trackLeave && (s.trackLeave != newTarget || !client)) {
    HWND h = s.trackLeave;
    s.trackLeave = 0;
    pushMessage(h, WM_MOUSELEAVE, 0, 0, in);
  }
  if (s.trackHover && s.trackHover != newTarget) s.trackHover = 0;
}

struct ButtonMessages {
  UINT down, up, dbl;
};

ButtonMessages clientButtons(int vk) {
  if (vk == VK_RBUTTON) return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
  if (vk == VK_MBUTTON) return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
  return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
}

UINT toNonClient(UINT m) {
  return m - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

// The target window and hit-test code for a mouse event at pt.
HWND mouseTarget(POINT pt, LRESULT& hit) {
  WmState& s = wm();
  if (s.capture) {
    hit = HTCLIENT;
    return s.capture;
  }
  std::vector<HWND> passed;
  for (int guard = 0; guard < 64; ++guard) {
    HWND h = hitTestDeepExcluding(pt, passed);
    if (!h) return 0;
    hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    if (hit != HTTRANSPARENT) return IsWindow(h) ? h : 0;
    passed.push_back(h);
  }
  return 0;
}

void convertMouse(const RawInput& in) {
  WmState& s = wm();
  POINT pt{std::clamp<LONG>(in.pt.x, 0, s.screenW - 1),
           std::clamp<LONG>(in.pt.y, 0, s.screenH - 1)};
  s.cursor = pt;
  UINT base = WM_MOUSEMOVE;
  bool press = false;
  if (in.kind == RawInput::MouseButton) {
    ButtonMessages b = clientButtons(in.vk);
    base = in.down ? b.down : b.up;
    press = in.down;
    setKey(in.vk, in.down);
  }
  if (in.kind == RawInput::MouseWheel) {
    HWND target = s.focus ? s.focus : s.active;
    if (s.otherProgramForeground || !target || keyTargetDisabled(target)) return;
    WPARAM wp = MAKEWPARAM(int(mouseKeyFlags()), in.wheel);
    pushMessage(target, WM_MOUSEWHEEL, wp, MAKELPARAM(pt.x, pt.y), in);
    return;
  }
  LRESULT hit = HTNOWHERE;
  if (in.elsewhere && !s.capture) {
    // Over another program's window: nothing of the program is under the pointer (a
    // window holding the capture still hears of it).
    checkLeave(0, false, in);
    s.mouseOver = 0;
    return;
  }
  HWND target = mouseTarget(pt, hit);
  // A press on a window of the program is its input, also on one that never takes the
  // activation (a frame, whose press then gives its owner the focus).
  if (press && target) noteOwnInput(in.seq);
  if (!target) {
    checkLeave(0, false, in);
    // Over the desktop: the desktop's own pointer.
    if (!in.elsewhere) SetCursor(LoadCursor(0, IDC_ARROW));
    // A press outside every window of the program goes to another program. One the program
    // injected over a desktop that is another's (a menu handing on the press that closed
    // it) is handed to the presenter, which passes it on to the window under the pointer.
    if (press && !callDesktopMouseHandler(base, pt)) {
      if (!(in.injected && s.desktopIsOthers)) {
        const bool wasOthers = s.otherProgramForeground;
        SetOtherProgramForeground(true);
        // The other program's input is this press, in its place in the stream: a press on a
        // window of the program that came after it still brings the program back.
        if (!wasOthers) s.otherInputSeq = in.seq;
      } else if (s.desktopPress) {
        s.desktopPress(in.vk, pt, s.desktopPressContext);
      }
    }
    if (!press) callDesktopMouseHandler(base, pt);
    return;
  }
  HWND root = rootOf(target);
  Wnd* r = getWnd(root);
  if (r && (r->style & WS_DISABLED) && !s.capture) {
    SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(int(HTERROR), int(base)));
    return;
  }
  // A press that arrived before another program took the foreground was made before the
  // person chose that program (OK clicked, then at once the other program's taskbar
  // entry): a busy program reads it only after the window manager's word of the choice.
  // It is the press it was, on the window it was made on, and brings nothing back over
  // the person's later choice.
  const bool madeBeforeOtherProgram = s.otherProgramForeground && in.seq < s.otherInputSeq;
  bool eat = false;
  if (press && r && !s.capture && (root != s.active || s.otherProgramForeground) &&
      canActivate(*r) && !madeBeforeOtherProgram) {
    LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, root, MAKELPARAM(int(hit), int(base)));
    if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
      // Also brings the program back when another one was in front.
      activateWindow(root, WA_CLICKACTIVE);
    }
    eat = ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT;
  }
  if (!IsWindow(target)) return;
  if (!s.capture) SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(int(hit), int(base)));
  if (eat || !IsWindow(target)) return;
  bool client = hit == HTCLIENT;
  checkLeave(target, client, in);

  UINT message = base;
  if (press) {
    Wnd* tw = getWnd(target);
    bool classDbl = tw && tw->cls && (tw->cls->style & CS_DBLCLKS);
    ClickRec& last = s.lastClick;
    int halfW = GetSystemMetrics(SM_CXDOUBLECLK) / 2, halfH = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool isDouble = last.valid && last.vk == in.vk && last.hwnd == target &&
                    (last.hit == HTCLIENT) == client && (client ? classDbl : true) &&
                    in.time - last.time <= GetDoubleClickTime() &&
                    std::abs(pt.x - last.pt.x) <= halfW && std::abs(pt.y - last.pt.y) <= halfH;
    if (isDouble) {
      message = clientButtons(in.vk).dbl;
      last.valid = false;
    } else {
      last = ClickRec{in.vk, target, hit, pt, in.time, true};
    }
  }
  Wnd* tw = getWnd(target);
  if (!tw) return;
  s.mouseOver = target;
  if (client) {
    POINT o = clientOriginOf(*tw);
    pushMessage(target, message, mouseKeyFlags(), MAKELPARAM(pt.x - o.x, pt.y - o.y), in);
  } else {
    pushMessage(target, toNonClient(message), static_cast<WPARAM>(hit), MAKELPARAM(pt.x, pt.y), in);
  }
  if (s.trackHover == target && in.kind == RawInput::MouseMove) s.hoverDue = nowMs() + s.hoverTime;
}

void convert(RawInput in) {
  // Input is stamped with the time it is taken: on the virtual clock the pauses before it
  // in the stream have moved the clock by then.
  in.time = GetTickCount();
  switch (in.kind) {
    case RawInput::Key:
      convertKey(in);
      break;
    case RawInput::Char:
      convertChar(in);
      break;
    default:
      convertMouse(in);
      break;
  }
}

// An event joins the stream: it is stamped with its arrival and the program wakes for it.
void stampInput(RawInput& in) {
  noteActivity();
  in.time = GetTickCount();
  in.seq = nextSeq();
}

bool carriesPosition(const RawInput& r) {
  return r.kind == RawInput::MouseMove || r.kind == RawInput::MouseButton ||
         r.kind == RawInput::MouseWheel;
}

// A press injected while its button is down and the button's release already waits in the
// stream is the program passing on the press it is handling (a menu closed by a press
// outside it hands that press to the window under the pointer): it goes in front of the
// release, where the pointer is at that point, so that window gets the whole click and
// the button ends up, as it is. Behind the release the press would leave the button held
// for good, and the window that took it would keep the mouse. False when there is no
// such release (the button is still held: the press goes to the end as usual).
bool injectPressBeforeWaitingRelease(int vk) {
  WmState& s = wm();
  if (!down(vk)) return false;
  POINT at = s.cursor;
  for (auto it = s.rawInput.begin(); it != s.rawInput.end(); ++it) {
    if (it->kind == RawInput::MouseButton && it->vk == vk) {
      if (it->down) return false;
      RawInput in;
      in.kind = RawInput::MouseButton;
      in.vk = vk;
      in.down = true;
      in.pt = at;
      in.injected = true;
      stampInput(in);
      s.rawInput.insert(it, in);
      return true;
    }
    if (carriesPosition(*it)) at = it->pt;
  }
  return false;
}

DWORD absoluteToScreen(DWORD v, int size) {
  return static_cast<DWORD>((uint64_t(v) * uint64_t(size)) / 65536u);
}

}  // namespace

namespace detail {

void pushRawInput(RawInput in) {
  ensureInit();
  WmState& s = wm();
  stampInput(in);
  // Mouse moves coalesce: only the latest position of a run of moves matters.
  if (in.kind == RawInput::MouseMove && !s.rawInput.empty() &&
      s.rawInput.back().kind == RawInput::MouseMove) {
    s.rawInput.back().pt = in.pt;
    s.rawInput.back().time = in.time;
    s.rawInput.back().elsewhere = in.elsewhere;
    return;
  }
  s.rawInput.push_back(in);
}

bool takeInputMessage(MSG* msg, HWND filter, UINT min, UINT max, uint64_t limit, bool remove,
                      bool keys) {
  WmState& s = wm();
  bool any = min == 0 && max == 0;
  bool wantsKeys = keys && (any || (min <= WM_KEYLAST && max >= WM_KEYFIRST));
  bool wantsMouse = any || (min <= WM_MOUSELAST && max >= WM_NCMOUSEMOVE) || max >= WM_HOTKEY;
  for (int guard = 0; guard < 100000; ++guard) {
    if (!s.inputMsgs.empty()) {
      QueuedMsg& q = s.inputMsgs.front();
      if (q.seq >= limit) return false;
      bool hw = filter == 0 || filter == q.msg.hwnd || isDescendant(filter, q.msg.hwnd);
      bool rg = any || (q.msg.message >= min && q.msg.message <= max);
      bool key = q.msg.message >= WM_KEYFIRST && q.msg.message <= WM_KEYLAST;
      if (!hw || !rg || (key && !keys)) return false;
      *msg = q.msg;
      if (remove) s.inputMsgs.pop_front();
      return true;
    }
    if (s.rawInput.empty()) return false;
    RawInput& front = s.rawInput.front();
    if (front.seq >= limit) return false;
    if (front.kind == RawInput::Pause) {
      if (nextInputDue() > nowMs()) return false;  // what follows has not arrived yet
      s.rawInput.pop_front();
      continue;
    }
    bool isKey = front.kind == RawInput::Key || front.kind == RawInput::Char;
    if (isKey ? !wantsKeys : !wantsMouse) return false;
    RawInput in = front;
    s.rawInput.pop_front();
    convert(in);
  }
  return false;
}

uint64_t nextInputDue() {
  WmState& s = wm();
  if (!s.inputMsgs.empty()) return nowMs();
  if (s.rawInput.empty()) return UINT64_MAX;
  RawInput& front = s.rawInput.front();
  if (front.kind != RawInput::Pause) return nowMs();
  if (front.until == 0) front.until = nowMs() + uint64_t(std::max(front.wheel, 0));
  return front.until;
}

bool keyInputNext() {
  WmState& s = wm();
  if (!s.inputMsgs.empty()) {
    const UINT m = s.inputMsgs.front().msg.message;
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
  }
  if (s.rawInput.empty()) return false;
  const RawInput& front = s.rawInput.front();
  return front.kind == RawInput::Key || front.kind == RawInput::Char;
}

void dropInputOf(HWND hwnd) {
  std::erase_if(wm().inputMsgs, [&](const QueuedMsg& q) { return q.msg.hwnd == hwnd; });
}

namespace {

// The character key VK makes with the modifiers given, 0 for none.
uint32_t charForKeyWith(int vk, bool shift, bool ctrl, bool alt, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl && !alt) return uint32_t(vk - 'A' + 1);  // Ctrl+letter: control character
    bool upper = shift != caps;
    return uint32_t(upper ? vk : vk + 32);
  }
  if (ctrl && !alt) {
    if (vk == VK_BACK) return 0x7F;
    if (vk == VK_RETURN) return 0x0A;
    if (vk == VK_ESCAPE) return 0x1B;
    return 0;
  }
  if (vk >= '0' && vk <= '9') {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    return shift ? uint32_t(kShifted[vk - '0']) : uint32_t(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return uint32_t('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 0x1B;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    case VK_OEM_1:
      return shift ? ':' : ';';
    case VK_OEM_PLUS:
      return shift ? '+' : '=';
    case VK_OEM_COMMA:
      return shift ? '<' : ',';
    case VK_OEM_MINUS:
      return shift ? '_' : '-';
    case VK_OEM_PERIOD:
      return shift ? '>' : '.';
    case VK_OEM_2:
      return shift ? '?' : '/';
    case VK_OEM_3:
      return shift ? '~' : '`';
    case VK_OEM_4:
      return shift ? '{' : '[';
    case VK_OEM_5:
      return shift ? '|' : '\\';
    case VK_OEM_6:
      return shift ? '}' : ']';
    case VK_OEM_7:
      return shift ? '"' : '\'';
    default:
      return 0;
  }
}

}  // namespace

uint32_t charForKey(int vk) {
  return charForKeyWith(vk, down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU),
                        (wm().keyState[VK_CAPITAL] & 0x01) != 0);
}

bool keyMakesChars(int vk) {
  // Every key that makes a character makes one without modifiers.
  return charForKeyWith(vk, false, false, false, false) != 0;
}

}  // namespace detail

// ---- Key state ----------------------------------------------------------------------------

int16_t GetKeyState(int vk) {
  ensureInit();
  uint8_t st = wm().keyState[vk & 0xFF];
  return static_cast<int16_t>(((st & 0x80) ? 0x8000 : 0) | (st & 0x01));
}

int16_t GetAsyncKeyState(int vk) {
  ensureInit();
  WmState& s = wm();
  int k = vk & 0xFF;
  s.asyncAskedAt[k] = std::max<uint64_t>(nowMs(), 1);
  s.asyncIdleAtAsk[k] = s.idleMicros;
  settleAsyncKeys();
  int r = (s.asyncShown[k] & 0x80) ? 0x8000 : 0;
  if (s.asyncPressed[k]) {
    r |= 0x0001;
    if (k == s.asyncUnread && !s.asyncUnreadTaken) {
      s.asyncUnreadTaken = true;
      s.asyncTakenAt = s.messagesTaken;
    }
  }
  s.asyncPressed[k] = 0;
  return static_cast<int16_t>(r);
}

// ---- Injection ------------------------------------------------------------------------------

void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t) {
  RawInput in;
  in.kind = RawInput::Key;
  in.vk = vk;
  in.scan = scan;
  in.down = !(flags & KEYEVENTF_KEYUP);
  in.extended = (flags & KEYEVENTF_EXTENDEDKEY) != 0;
  in.injected = true;
  pushRawInput(in);
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, uintptr_t) {
  ensureInit();
  WmState& s = wm();
  // Where the cursor will be once everything queued before has been taken.
  POINT pt = s.cursor;
  for (const RawInput& r : s.rawInput)
    if (carriesPosition(r)) pt = r.pt;
  if (flags & MOUSEEVENTF_MOVE) {
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      pt.x = LONG(absoluteToScreen(dx, s.screenW));
      pt.y = LONG(absoluteToScreen(dy, s.screenH));
    } else {
      pt.x += static_cast<int32_t>(dx);
      pt.y += static_cast<int32_t>(dy);
    }
    RawInput in;
    in.kind = RawInput::MouseMove;
    in.pt = pt;
    in.injected = true;
    pushRawInput(in);
  }
  struct Bit {
    DWORD flag;
    int vk;
    bool down;
  };
  static constexpr Bit kBits[] = {
      {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, true},   {MOUSEEVENTF_LEFTUP, VK_LBUTTON, false},
      {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, true},  {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, false},
      {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, true}, {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, false}};
  for (const Bit& b : kBits) {
    if (!(flags & b.flag)) continue;
    if (b.down && !(flags & MOUSEEVENTF_MOVE) && injectPressBeforeWaitingRelease(b.vk)) continue;
    RawInput in;
    in.kind = RawInput::MouseButton;
    in.vk = b.vk;
    in.down = b.down;
    in.pt = pt;
    in.injected = true;
    pushRawInput(in);
  }
  if (flags & MOUSEEVENTF_WHEEL) {
    RawInput in;
    in.kind = RawInput::MouseWheel;
    in.wheel = static_cast<int16_t>(data & 0xFFFF);
    in.pt = pt;
    in.injected = true;
    pushRawInput(in);
  }
}

void InjectChar(uint32_t codePoint) {
  RawInput in;
  in.kind = RawInput::Char;
  in.ch = codePoint;
  pushRawInput(in);
}

// ---- Cursor -----------------------------------------------------------------------------

BOOL GetCursorPos(POINT* pt) {
  ensureInit();
  if (!pt) return FALSE;
  *pt = wm().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  ensureInit();
  WmState& s = wm();
  s.cursor = POINT{std::clamp(x, 0, s.screenW - 1), std::clamp(y, 0, s.screenH - 1)};
  RawInput in;
  in.kind = RawInput::MouseMove;
  in.pt = s.cursor;
  in.injected = true;
  pushRawInput(in);
  return TRUE;
}

// One cursor is current for the whole program: the one Cursor.h keeps.
HCURSOR SetCurrentCursor(HCURSOR cursor) {
  return SetCursor(cursor);
}

HCURSOR GetCurrentCursor() {
  return GetCursor();
}

void RefreshCursor() {
  ensureInit();
  WmState& s = wm();
  if (s.capture || s.otherProgramForeground) return;
  LRESULT hit = HTNOWHERE;
  HWND target = mouseTarget(s.cursor, hit);
  if (!target) {
    SetCursor(LoadCursor(0, IDC_ARROW));
    return;
  }
  Wnd* r = getWnd(rootOf(target));
  if (r && (r->style & WS_DISABLED)) hit = HTERROR;
  SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(int(hit), int(WM_MOUSEMOVE)));
}

UINT GetDoubleClickTime() {
  return kDoubleClickTimeMs;
}

void SetDesktopMouseHandler(DesktopMouseHandler handler, void* context) {
  ensureInit();
  wm().desktopMouse = handler;
  wm().desktopMouseContext = context;
}

void SetDesktopIsOthers(bool others) {
  ensureInit();
  wm().desktopIsOthers = others;
}

void SetDesktopPressHandler(DesktopPressHandler handler, void* context) {
  ensureInit();
  wm().desktopPress = handler;
  wm().desktopPressContext = context;
}

namespace detail {
bool callDesktopMouseHandler(UINT message, POINT pt) {
  WmState& s = wm();
  return s.desktopMouse && s.desktopMouse(message, pt, s.desktopMouseContext);
}
}  // namespace detail

// ---- Capture ----------------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
  ensureInit();
  WmState& s = wm();
  HWND old = s.capture;
  if (!IsWindow(hwnd)) return 0;
  s.capture = hwnd;
  noteChange();
  if (old && old != hwnd && IsWindow(old))
    SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  ensureInit();
  WmState& s = wm();
  HWND old = s.capture;
  s.capture = 0;
  noteChange();
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  ensureInit();
  return wm().capture;
}

// ---- Mouse-leave tracking ------------------------------------------------------------------

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  ensureInit();
  WmState& s = wm();
  if (!tme) return FALSE;
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = (s.trackLeave ? TME_LEAVE : 0) | (s.trackHover ? TME_HOVER : 0);
    tme->hwndTrack = s.trackLeave ? s.trackLeave : s.trackHover;
    tme->dwHoverTime = s.hoverTime;
    return TRUE;
  }
  if (!IsWindow(tme->hwndTrack)) return FALSE;
  if (tme->dwFlags & TME_CANCEL) {
    if ((tme->dwFlags & TME_LEAVE) && s.trackLeave == tme->hwndTrack) s.trackLeave = 0;
    if ((tme->dwFlags & TME_HOVER) && s.trackHover == tme->hwndTrack) s.trackHover = 0;
    return TRUE;
  }
  // Is the cursor over the window now?
  HWND under = WindowFromPoint(s.cursor);
  bool over = under == tme->hwndTrack || s.capture == tme->hwndTrack;
  if (tme->dwFlags & TME_LEAVE) {
    if (!over)
      PostMessage(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
    else
      s.trackLeave = tme->hwndTrack;
  }
  if ((tme->dwFlags & TME_HOVER) && over) {
    s.trackHover = tme->hwndTrack;
    s.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTimeMs : tme->dwHoverTime;
    s.hoverDue = nowMs() + s.hoverTime;
  }
  return TRUE;
}

}  // namespace win
